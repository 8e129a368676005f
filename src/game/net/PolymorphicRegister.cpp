/*
 * Fills PolymorphicTypeMapper with the protocol's message descriptors. Load runs FirstUse, which
 * registers the concrete types through a function-local static, and then Init, which adds the
 * Message base and sets the flag that IsRegistered returns. Init also calls FirstUse, so calling
 * it alone gives the same result, and later calls add nothing.
 */
#include "game/net/PolymorphicRegister.h"

#include "engine/Log.h"

#include "game/net/Messages.h"
#include "game/net/PolymorphicTypeMapper.h"

namespace driftholm::net {

const std::vector<const TypeDescriptor*>& PolymorphicRegister::MessageTypes() {
  static const std::vector<const TypeDescriptor*> types = {
      &NetConnectMessage::Descriptor(),   &NetDisConnectMessage::Descriptor(), &GameSaveRequest::Descriptor(),
      &GameSaveResponse::Descriptor(),    &GameLoadRequest::Descriptor(),      &GameLoadResponse::Descriptor(),
      &LoginRequest::Descriptor(),        &LoginResponse::Descriptor(),        &LoginBindingRequest::Descriptor(),
      &LoginBindingResponse::Descriptor(), &ErrorCodeResponse::Descriptor(),   &PromptResponse::Descriptor(),
      &HearBeat::Descriptor(),
  };
  return types;
}

void PolymorphicRegister::FirstUse() {
  // The initialiser of a local static runs once even if threads race here. Register must not call
  // FirstUse, since re-entering this initialiser is undefined.
  static const bool once = [] {
    engine::Log::Info("***PolymorphicRegister Init***");
    Register();
    return true;
  }();
  (void)once;
}

void PolymorphicRegister::Register() {
  for (const TypeDescriptor* type : MessageTypes()) PolymorphicTypeMapper::Register(*type);
}

void PolymorphicRegister::Load() {
  FirstUse();
  Init();
}

void PolymorphicRegister::Init() {
  FirstUse();
  if (serializerRegistered) return;
  // The message base is registered too, so declaring it writes and reads envelopes.
  PolymorphicTypeMapper::Register(Message::Descriptor());
  serializerRegistered = true;
}

}  // namespace driftholm::net

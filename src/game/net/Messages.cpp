/*
 * Defines one descriptor for each message type, tying its protocol names and C++ type to the
 * functions that write and read its body. The serializer reaches those functions through the
 * descriptors.
 */
#include "game/net/Messages.h"

#include "game/net/BodyFormatter.h"
#include "game/net/PolymorphicTypeMapper.h"

namespace driftholm::net {

// Stops the build if an id changes. The casts are needed because a value such as 0xE82A85CF is
// negative as an int32.
static_assert(LoginRequest::MsgID == static_cast<std::int32_t>(0xE82A85CFu));
static_assert(HearBeat::MsgID == static_cast<std::int32_t>(0xA04C98DBu));
static_assert(SaveData::Sid == static_cast<std::int32_t>(0x32E80868u));

const TypeDescriptor& Message::Descriptor() {
  // No base and no body functions: Message can be the declared type of a value but is never
  // encoded itself.
  static const TypeDescriptor d{std::string(FullName), std::string(FullName), nullptr, typeid(Message), nullptr,
                                nullptr};
  return d;
}

namespace {
template <class T>
const TypeDescriptor& MakeDescriptor() {
  // One static for each T, so a descriptor keeps the same address and can be compared by pointer.
  static const TypeDescriptor d{std::string(T::FullName), std::string(T::SimpleName), &Message::Descriptor(),
                                typeid(T), &SerializeBody<T>, &DeserializeBody<T>};
  return d;
}
}  // namespace

#define DRIFTHOLM_NET_DESCRIPTOR(Name) \
  const TypeDescriptor& Name::Descriptor() { return MakeDescriptor<Name>(); }
DRIFTHOLM_NET_DESCRIPTOR(LoginRequest)
DRIFTHOLM_NET_DESCRIPTOR(LoginResponse)
DRIFTHOLM_NET_DESCRIPTOR(LoginBindingRequest)
DRIFTHOLM_NET_DESCRIPTOR(LoginBindingResponse)
DRIFTHOLM_NET_DESCRIPTOR(GameLoadRequest)
DRIFTHOLM_NET_DESCRIPTOR(GameLoadResponse)
DRIFTHOLM_NET_DESCRIPTOR(GameSaveRequest)
DRIFTHOLM_NET_DESCRIPTOR(GameSaveResponse)
DRIFTHOLM_NET_DESCRIPTOR(ErrorCodeResponse)
DRIFTHOLM_NET_DESCRIPTOR(PromptResponse)
DRIFTHOLM_NET_DESCRIPTOR(HearBeat)
DRIFTHOLM_NET_DESCRIPTOR(NetConnectMessage)
DRIFTHOLM_NET_DESCRIPTOR(NetDisConnectMessage)
#undef DRIFTHOLM_NET_DESCRIPTOR

std::string_view MessageTypeName(std::int32_t msgId) {
  const TypeDescriptor* type = nullptr;
  // A view of the descriptor's own string, so nothing is copied.
  if (PolymorphicTypeMapper::TryGet(msgId, type)) return type->simpleName;
  return "?";
}

}  // namespace driftholm::net

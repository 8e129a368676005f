#pragma once
// Registers the server message types once at start-up, before any connection exists.
#include <vector>

namespace driftholm::net {

struct TypeDescriptor;

class PolymorphicRegister {
 public:
  static void Load();
  static void Init();
  static void Register();
  static bool IsRegistered() { return serializerRegistered; }
  // Every concrete message type of the protocol, in registration order.
  static const std::vector<const TypeDescriptor*>& MessageTypes();

 private:
  static void FirstUse();
  static inline bool serializerRegistered = false;
};

}  // namespace driftholm::net

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/net/MessagePackSerializer.h"
#include "game/net/PolymorphicRegister.h"

namespace driftholm::net::test {

inline void LoadProtocol() { PolymorphicRegister::Load(); }

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

inline void AppendText(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The uncompressed envelope of a message, for sizing and golden bytes.
inline std::vector<std::uint8_t> PlainEnvelope(const Message& msg) {
  std::vector<std::uint8_t> out;
  ByteSink sink{&out};
  Packer p(sink);
  MessagePackSerializer::WriteEnvelope(p, &msg);
  return out;
}

}  // namespace driftholm::net::test

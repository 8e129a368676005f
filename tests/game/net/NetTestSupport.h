#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/SavedKeys.h"
#include "game/net/MessagePackSerializer.h"
#include "game/net/PolymorphicRegister.h"

namespace driftholm::net::test {

// The made-up keys these tests save, as a family the download check knows (any type, any value),
// while one lives.
struct TestSavedKeys {
  static constexpr const char* kName = "keys of the network tests";
  TestSavedKeys() {
    SavedKeys::Register({kName,
                         {"A", "B", "C", "Z", "gone", "keep", "f", "s", "x", "t", "k", "fresh", "speed", "name", "motto"},
                         engine::PrefType::None,
                         KeyTravel::Uploaded,
                         nullptr});
  }
  ~TestSavedKeys() { SavedKeys::Unregister(kName); }
  TestSavedKeys(const TestSavedKeys&) = delete;
  TestSavedKeys& operator=(const TestSavedKeys&) = delete;
};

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

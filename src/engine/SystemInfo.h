#pragma once
// Facts about the machine the game runs on.
#include <cstdint>
#include <optional>
#include <string>

namespace driftholm::engine {

struct SystemInfo {
  // The device's name (the host name on a desktop); tests may set it.
  static std::string deviceName();
  static void SetDeviceName(std::optional<std::string> name);

  // Bytes the allocator has handed out and not taken back (read without trimming anything);
  // nothing where the allocator does not say.
  static std::optional<std::uint64_t> allocatedBytes();
  // Bytes of the process held in memory (its resident set); nothing where the system does not say.
  static std::optional<std::uint64_t> residentBytes();
};

}  // namespace driftholm::engine

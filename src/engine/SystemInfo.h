#pragma once
// Facts about the machine the game runs on.
#include <optional>
#include <string>

namespace driftholm::engine {

struct SystemInfo {
  // The device's name (the host name on a desktop); tests may set it.
  static std::string deviceName();
  static void SetDeviceName(std::optional<std::string> name);
};

}  // namespace driftholm::engine

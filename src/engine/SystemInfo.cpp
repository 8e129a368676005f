#include "engine/SystemInfo.h"

#include <unistd.h>

#include "engine/StaticState.h"

namespace driftholm::engine {
namespace {
std::optional<std::string>& Override() {
  static std::optional<std::string> name;
  return name;
}
}  // namespace

std::string SystemInfo::deviceName() {
  if (Override()) return *Override();
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

void SystemInfo::SetDeviceName(std::optional<std::string> name) { Override() = std::move(name); }

namespace {
[[maybe_unused]] const bool kSystemInfoReset = StaticState::Register("SystemInfo", [] { SystemInfo::SetDeviceName(std::nullopt); });
}  // namespace

}  // namespace driftholm::engine

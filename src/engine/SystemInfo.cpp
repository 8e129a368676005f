/*
 * Asks the operating system and the C library for the host name and memory figures, and reports
 * failure as an empty string or nullopt. A device name given to SetDeviceName takes precedence
 * until the reset registered at the bottom clears it.
 */
#include "engine/SystemInfo.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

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
  // Zero-filled and passed one byte short, so the name stays terminated even if the call truncates
  // it.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

void SystemInfo::SetDeviceName(std::optional<std::string> name) { Override() = std::move(name); }

std::optional<std::uint64_t> SystemInfo::allocatedBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  // Small blocks in use, plus the large ones the allocator maps on their own.
  return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
#else
  return std::nullopt;
#endif
}

std::optional<std::uint64_t> SystemInfo::residentBytes() {
  std::ifstream statm("/proc/self/statm");
  // The first two fields count pages, hence the page size below: 1000 resident pages of 4096 bytes
  // give 4096000.
  std::uint64_t size = 0, resident = 0;
  if (!(statm >> size >> resident)) return std::nullopt;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return std::nullopt;
  return resident * static_cast<std::uint64_t>(page);
}

namespace {
[[maybe_unused]] const bool kSystemInfoReset = StaticState::Register("SystemInfo", [] { SystemInfo::SetDeviceName(std::nullopt); });
}  // namespace

}  // namespace driftholm::engine

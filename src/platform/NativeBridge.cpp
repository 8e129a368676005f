/*
 * Gives the game a device id that lasts as long as its preference store, behind a bridge that can
 * be swapped. GetDeviceUnid reads the stored id, checks its form and calls NewUnid when it is
 * missing or malformed.
 */
#include "platform/NativeBridge.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/StaticState.h"

namespace driftholm::platform {

namespace {

NativeBridge* g_current = nullptr;
std::optional<std::uint64_t> g_seed;

[[maybe_unused]] const bool kNativeBridgeReset = engine::StaticState::Register("NativeBridge", [] { g_seed.reset(); });

}  // namespace

std::string DesktopNativeBridge::NewUnid() {
  // Not the game's seeded stream: the id must differ between devices, not repeat with the game's
  // rolls; only a run meant to repeat gives its own seed.
  std::random_device device;
  std::mt19937_64 seeded(g_seed.value_or(0));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string unid;
  while (unid.size() < DesktopNativeBridge::kUnidLength) {
    // The seeded generator is rebuilt on each call, so one seed gives the same id every time.
    std::uint32_t bits = g_seed ? static_cast<std::uint32_t>(seeded()) : device();
    // Each 32-bit draw gives eight digits, lowest four bits first: 0x1A becomes "a1000000". Four
    // draws fill the 32 digits.
    for (int i = 0; i < 8 && unid.size() < DesktopNativeBridge::kUnidLength; ++i, bits >>= 4) unid += kHex[bits & 0xF];
  }
  return unid;
}

void DesktopNativeBridge::SetReproducibleSeed(std::optional<std::uint64_t> seed) { g_seed = seed; }

NativeBridge& NativeBridge::Current() {
  static DesktopNativeBridge desktop;
  return g_current ? *g_current : desktop;
}

void NativeBridge::SetCurrent(NativeBridge* bridge) { g_current = bridge; }

void NativeBridge::OpenMarketPage(const std::string& appPackage, const std::string& marketPackage) {
  // No market on the desktop: what would open is logged.
  engine::Log::Info("market page: market://details?id=" + appPackage + " in " + marketPackage);
}

bool DesktopNativeBridge::IsWellFormed(const std::string& unid) {
  return unid.size() == kUnidLength &&
         std::all_of(unid.begin(), unid.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string DesktopNativeBridge::GetDeviceUnid() {
  engine::PrefStore* store = engine::PrefStore::Current();
  if (store == nullptr) {
    // Without a store the id is kept in the bridge object, so repeated calls still agree.
    if (unsaved_.empty()) unsaved_ = NewUnid();
    return unsaved_;
  }
  std::string unid = store->GetString(kDeviceUnidKey);
  if (IsWellFormed(unid)) return unid;
  // A missing key is a normal first run and stays quiet; just a present but malformed value is
  // logged before being replaced.
  if (store->HasKey(kDeviceUnidKey)) engine::Log::Error("设备 id 损坏，已重新生成");
  unid = NewUnid();
  store->SetString(kDeviceUnidKey, unid);
  return unid;
}

}  // namespace driftholm::platform

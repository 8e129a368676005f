#include "platform/NativeBridge.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace driftholm::platform {

namespace {

NativeBridge* g_current = nullptr;

std::string NewUnid() {
  // Not the game's seeded stream: the id must differ between devices, not repeat with a seed.
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string unid;
  while (unid.size() < DesktopNativeBridge::kUnidLength) {
    std::uint32_t bits = device();
    for (int i = 0; i < 8 && unid.size() < DesktopNativeBridge::kUnidLength; ++i, bits >>= 4) unid += kHex[bits & 0xF];
  }
  return unid;
}

}  // namespace

NativeBridge& NativeBridge::Current() {
  static DesktopNativeBridge desktop;
  return g_current ? *g_current : desktop;
}

void NativeBridge::SetCurrent(NativeBridge* bridge) { g_current = bridge; }

bool DesktopNativeBridge::IsWellFormed(const std::string& unid) {
  return unid.size() == kUnidLength &&
         std::all_of(unid.begin(), unid.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string DesktopNativeBridge::GetDeviceUnid() {
  engine::PrefStore* store = engine::PrefStore::Current();
  if (store == nullptr) {
    if (unsaved_.empty()) unsaved_ = NewUnid();
    return unsaved_;
  }
  std::string unid = store->GetString(kDeviceUnidKey);
  if (IsWellFormed(unid)) return unid;
  if (store->HasKey(kDeviceUnidKey)) engine::Log::Error("设备 id 损坏，已重新生成");
  unid = NewUnid();
  store->SetString(kDeviceUnidKey, unid);
  return unid;
}

}  // namespace driftholm::platform

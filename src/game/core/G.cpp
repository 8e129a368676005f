/*
 * Holds the wallet behind G::dc and turns configured names and number codes into typed values. The
 * wallet is made on first use and lives until ResetForTests, which is also registered with the
 * engine's static state, drops it. A name lookup that fails logs an error and gives None, so
 * callers always get a usable enum value.
 */
#include "game/core/G.h"

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/GameOutlets.h"

namespace driftholm {
namespace {
// A function-local static is built on the first call, so the order in which source files are
// initialised does not matter.
std::unique_ptr<DataCenter>& Wallet() {
  static std::unique_ptr<DataCenter> dc;
  return dc;
}
}  // namespace

DataCenter& G::dc() {
  auto& w = Wallet();
  if (!w) w = std::make_unique<DataCenter>();
  return *w;
}

void G::ResetForTests() { Wallet().reset(); }

ResourcesType G::GetEnumType(std::string_view resType) {
  if (resType.empty()) {
    engine::Log::Error("资源类型转换失败 ");
    return ResourcesType::None;
  }
  auto t = ResourcesTypeFromName(resType);
  if (!t) {
    engine::Log::Error("资源类型转换失败 " + std::string(resType));
    return ResourcesType::None;
  }
  return *t;
}

UIModelType G::GetUIModelType(std::string_view type) {
  if (type.empty()) {
    engine::Log::Error("资源类型转换失败 ");
    return UIModelType::None;
  }
  auto t = UIModelTypeFromName(type);
  if (!t) {
    engine::Log::Error("资源类型转换失败 " + std::string(type));
    return UIModelType::None;
  }
  return *t;
}

std::string G::GetResourcesLanguage(ResourcesType resources) {
  if (auto& f = GameOutlets::Get().resourcesLanguage) return f(resources);
  return std::string(ToName(resources));
}

float G::GetMarkupValue(int type, float value) {
  switch (type) {
    case 10: return value;
    case 11:
    case 42: return value / 10000.0f;
    case 40: return -value;
    case 41: return -value / 10000.0f;
    default: return 0;
  }
}

namespace {
// Registration happens as a side effect of initialising this constant; nothing reads it, hence
// maybe_unused.
[[maybe_unused]] const bool kGReset = engine::StaticState::Register("G", &G::ResetForTests);
}  // namespace

}  // namespace driftholm

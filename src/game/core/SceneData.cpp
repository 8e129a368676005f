/*
 * Turns the per-world scene asset from JSON text into records and keeps one parsed copy for the
 * current world. Instance() asks the world source on each call, and when the number differs from
 * the cached one it drops the copy and reads the new asset through Load. Button colours have their
 * own JSON functions because the shadow colour and size go through separate helpers.
 */
#include "game/core/SceneData.h"

#include <memory>
#include <optional>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/GameDataJson.h"

namespace driftholm {

// The records' readers and writers, declared with the records.
DH_JSON_RECORD_DEFINE(ButtonStyleColor, buttonSprite, buttonColors)
DH_JSON_RECORD_DEFINE(SceneData, worldId, upgradePathId, isShopNoAds, isShopAllinone, isShopSalesmanager,
                      isShopStarter, isShopDiamond, isShopTicket, isAdsUpgradeUnit, isCollectionActive,
                      buttonStyleColor)

void to_json(engine::Json& j, const ButtonColor& r) {
  j = engine::Json{{"key", r.key},
                   {"gradientColor", r.gradientColor},
                   {"pixelsPerUnitMultiplier", r.pixelsPerUnitMultiplier},
                   {"shadow", ColorJson(r.shadow)},
                   {"shadowSize", Vec2Json(r.shadowSize)},
                   {"isNeedUIShiny", r.isNeedUIShiny}};
}

void from_json(const engine::Json& j, ButtonColor& r) {
  if (!j.is_object()) {
    engine::Log::Error("json record ButtonColor is not an object");
    return;
  }
  engine::json_detail::ReadMember(j, "key", r.key);
  engine::json_detail::ReadMember(j, "gradientColor", r.gradientColor);
  engine::json_detail::ReadMember(j, "pixelsPerUnitMultiplier", r.pixelsPerUnitMultiplier);
  ReadColor(j, "shadow", r.shadow);
  ReadVec2(j, "shadowSize", r.shadowSize);
  engine::json_detail::ReadMember(j, "isNeedUIShiny", r.isNeedUIShiny);
}

// The pointer leads into buttonColors, so it lasts no longer than this record and its unchanged
// list.
const ButtonColor* ButtonStyleColor::GetButtonColor(std::string_view key) const {
  for (const auto& color : buttonColors) {
    if (color.key == key) return &color;
  }
  engine::Log::Error("没有找到需要的按钮颜色 " + std::string(key));
  return nullptr;
}

namespace {

// `world` is the number `asset` was loaded for; both are empty until the first Instance().
struct Cache {
  std::function<int()> worldSource;
  std::optional<int> world;
  std::unique_ptr<SceneData> asset;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::string SceneData::PathFor(int worldId) { return std::string(kPathPrefix) + std::to_string(worldId); }

bool SceneData::Load(int worldId, SceneData& out) {
  // Cleared first, so nothing of an earlier world stays in `out` and a missing asset leaves plain
  // defaults.
  out = SceneData{};
  auto text = engine::Resources::LoadText(PathFor(worldId));
  if (!text) return false;
  engine::ParseRecord(*text, out, PathFor(worldId));
  return true;
}

const SceneData& SceneData::Instance() {
  Cache& cache = TheCache();
  const int world = cache.worldSource ? cache.worldSource() : 1;
  // An empty `world` differs from every number, so the first call also takes this path.
  if (cache.world != world) cache.asset.reset();
  if (!cache.asset) {
    cache.world = world;
    cache.asset = std::make_unique<SceneData>();
    // After a failed load the defaults stay cached, so the error is logged once and not on each
    // call, until the world changes or Reset is called.
    if (!Load(world, *cache.asset)) engine::Log::Error("没有找到 SceneData");
  }
  return *cache.asset;
}

// Leaves the cached asset alone; the next Instance() compares the new source's world and reloads
// only if it differs.
void SceneData::SetWorldSource(std::function<int()> source) { TheCache().worldSource = std::move(source); }

void SceneData::Reset() {
  Cache& cache = TheCache();
  cache.worldSource = nullptr;
  cache.world.reset();
  cache.asset.reset();
}

}  // namespace driftholm

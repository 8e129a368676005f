#pragma once
// The per-world data asset "ScriptableObject/SceneData_" plus the world id: which shop offers and
// features the world has, its upgrade path and the project button's colour styles.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Gradient.h"
#include "engine/JsonRecord.h"
#include "engine/Math.h"

namespace driftholm {

struct ButtonColor {
  std::string key;  // a ButtonColorType name
  engine::Gradient gradientColor;
  float pixelsPerUnitMultiplier = 1.5f;
  engine::Color shadow{0, 0, 0, 0};
  engine::Vec2 shadowSize{1, -1};
  bool isNeedUIShiny = false;
};
void to_json(engine::Json& j, const ButtonColor& r);
void from_json(const engine::Json& j, ButtonColor& r);

struct ButtonStyle {};

struct ButtonStyleColor : ButtonStyle {
  std::string buttonSprite;  // sprite key, one sliced sprite for every style
  std::vector<ButtonColor> buttonColors;

  // The first style of that key; null with an error line when there is none.
  const ButtonColor* GetButtonColor(std::string_view key) const;
};
DH_JSON_RECORD_DECLARE(ButtonStyleColor)

struct SceneData {
  static constexpr std::string_view kPathPrefix = "ScriptableObject/SceneData_";
  static std::string PathFor(int worldId);

  int worldId = 1;
  int upgradePathId = 1;  // selects the world's upgrade file
  bool isShopNoAds = true;
  bool isShopAllinone = true;
  bool isShopSalesmanager = true;
  bool isShopStarter = true;
  bool isShopDiamond = true;
  bool isShopTicket = true;
  bool isAdsUpgradeUnit = true;
  bool isCollectionActive = true;
  ButtonStyleColor buttonStyleColor;

  // The asset of the current world, loaded on first use and again after the world changes. A
  // world without an asset gets the defaults (every feature on, upgrade path 1) after the error
  // line "没有找到 SceneData". The reference stays valid until the world changes.
  static const SceneData& Instance();
  // Where the current world comes from: the game manager's world while it runs, else the saved
  // "Now_World". Without a source the world is 1.
  static void SetWorldSource(std::function<int()> source);
  // Drops the cached asset and the world source (scene teardown, tests).
  static void Reset();

  // Reads one world's asset without caching; false (and the defaults) when it is missing.
  static bool Load(int worldId, SceneData& out);
};
DH_JSON_RECORD_DECLARE(SceneData)

}  // namespace driftholm

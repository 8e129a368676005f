#pragma once
// Where the green upgrade markers of a unit appear when it is upgraded: fixed positions, one per
// unit of a type, as many as the unit's level, or per level range. The green effect manager of
// the upgrade panel keeps the tags by unit id and asks them to place markers.
#include <vector>

#include "engine/GameObject.h"

namespace driftholm {

struct UnitFxLevelSetting {
  int Level = 0;
  std::vector<engine::Handle<engine::GameObject>> FxPoslist;
};

class UnitFxTag : public engine::Component {
 public:
  static constexpr const char* kPool = "UpgradeGreenFx";
  // Tags made while the building registry's barrier is closed, for the effect manager's start.
  inline static std::vector<engine::Handle<UnitFxTag>> startupTags;

  int UnitId = 0;
  int TargetId = -1;
  bool IsEasyMode = true;
  bool IsCreateOnTransform = false;
  engine::Handle<engine::GameObject> CreateTransform;
  engine::Handle<engine::GameObject> SizeTransform;
  bool IsAllShow = true;
  bool IsUseLevelNumber = true;
  bool IsUnitType = false;
  std::vector<engine::Handle<engine::GameObject>> FxPosList;
  std::vector<UnitFxLevelSetting> fxSettings;

  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;
  // Places the markers; how many markers it placed.
  int CreateFx();

 private:
  engine::GameObject* Marker(engine::GameObject* at, engine::Quat rotation);
};

}  // namespace driftholm

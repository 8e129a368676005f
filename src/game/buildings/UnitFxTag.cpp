/*
 * Places pooled marker objects at the spots configured for a unit's upgrade. Awake fills in
 * missing settings and puts the tag on a shared startup list while the building manager is absent
 * or not initialised. CreateFx then chooses the spots by mode and mostly hands them to Marker,
 * which copies position and scale onto a pool object. The modes are tested in a fixed order, so an
 * earlier flag makes the later ones irrelevant.
 */
#include "game/buildings/UnitFxTag.h"

#include <algorithm>
#include <cmath>

#include "engine/StaticState.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/PoolManager.h"

namespace driftholm {

namespace {
// Exists only for its initialiser, which registers the clearing of the static startup list, so
// that handles do not outlive a reset of static state.
[[maybe_unused]] const bool kUnitFxTagReset =
    engine::StaticState::Register("UnitFxTag", [] { UnitFxTag::startupTags.clear(); });

// A unit id (6 digits) or unit type (4 digits) names its building by its first two digits.
int BuildingOf(int id) {
  while (id >= 100) id /= 100;
  return id;
}
}  // namespace

void UnitFxTag::OnCloned(const engine::CloneMap& map) {
  CreateTransform = map.Remap(CreateTransform);
  SizeTransform = map.Remap(SizeTransform);
  for (auto& h : FxPosList) h = map.Remap(h);
  for (auto& s : fxSettings) {
    for (auto& h : s.FxPoslist) h = map.Remap(h);
  }
}

void UnitFxTag::Awake() {
  if (TargetId == -1) TargetId = UnitId;
  // Children serve as positions only when none were set by hand.
  if (FxPosList.empty()) {
    for (engine::Transform* child : transform()->children()) FxPosList.emplace_back(child->gameObject());
  }
  if (BuildManager::IsNull() || !BuildManager::Instance()->init) startupTags.emplace_back(this);
}

engine::GameObject* UnitFxTag::Marker(engine::GameObject* at, engine::Quat rotation) {
  if (!at) return nullptr;
  engine::GameObject* marker = PoolManager::Instance()->GetGameObject(kPool, at->transform()->parent(), 0);
  if (!marker) return nullptr;
  engine::Transform* m = marker->transform();
  m->SetPosition(at->transform()->position());
  m->SetRotation(rotation);
  // The marker becomes a sibling of the position object, so it does not inherit that object's
  // scale and has to copy it. A first child's scale is multiplied in: (2, 2, 2) with a child of
  // (0.5, 1, 1) gives (1, 2, 2).
  engine::Vec3 scale = at->transform()->localScale();
  if (at->transform()->childCount() > 0) {
    const engine::Vec3 s = at->transform()->GetChild(0)->localScale();
    scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
  }
  m->SetLocalScale(scale);
  return marker;
}

int UnitFxTag::CreateFx() {
  UpgradeManager* upgrades = UpgradeManager::Instance();
  int placed = 0;
  const auto place = [&](engine::GameObject* at, engine::Quat rotation) {
    if (Marker(at, rotation)) ++placed;
  };
  if (!IsEasyMode) {
    if (fxSettings.empty()) return 0;
    const int level = upgrades ? upgrades->GetUnitLevel(TargetId) : 0;
    // The first setting is the default when the level is below every range. Otherwise the search
    // from the back takes the last range reached, which needs ascending order: with ranges from 1,
    // 10 and 20, level 12 uses the one from 10.
    const UnitFxLevelSetting* setting = &fxSettings.front();
    for (auto it = fxSettings.rbegin(); it != fxSettings.rend(); ++it) {
      if (it->Level <= level) {
        setting = &*it;
        break;
      }
    }
    for (const auto& h : setting->FxPoslist) {
      if (engine::GameObject* at = h.get()) place(at, at->transform()->rotation());
    }
    return placed;
  }
  if (IsCreateOnTransform) {
    engine::GameObject* parent = CreateTransform.get();
    if (!parent) return 0;
    engine::GameObject* marker = PoolManager::Instance()->GetGameObject(kPool, parent->transform(), 0);
    if (!marker) return 0;
    // The local position and rotation are set explicitly so that the marker sits exactly on its
    // parent, whatever the pool object held before.
    marker->transform()->SetLocalPosition({0, 0, 0});
    marker->transform()->SetLocalRotation({});
    if (engine::GameObject* size = SizeTransform.get()) marker->transform()->SetLocalScale(size->transform()->localScale());
    return 1;
  }
  std::vector<engine::GameObject*> positions;
  for (const auto& h : FxPosList) {
    if (engine::GameObject* o = h.get()) positions.push_back(o);
  }
  if (positions.empty()) return 0;
  // Apart from the counting mode at the end, the modes below turn every marker like the first
  // position, so they all face the same way.
  const engine::Quat firstRotation = positions.front()->transform()->rotation();
  if (positions.size() == 1) {
    place(positions.front(), firstRotation);
  } else if (IsAllShow) {
    for (engine::GameObject* at : positions) place(at, firstRotation);
  } else if (IsUnitType) {
    BuildingModel* building = upgrades ? upgrades->GetBuildingData(BuildingOf(TargetId)) : nullptr;
    if (!building) return 0;
    std::size_t number = 0;
    for (int unit : building->lstAllUnits) {
      // TargetId is a unit type here, and dropping a unit's last two digits gives its type: 120302
      // becomes 1203.
      if (unit / 100 != TargetId) continue;
      if (number >= positions.size()) break;
      if (upgrades->GetUnitLevel(unit) > 0) place(positions[number], firstRotation);
      // Locked units advance the number too, so each unit keeps its own position. If the first
      // unit is at level 0 and the second at level 3, only the second position gets a marker.
      ++number;
    }
  } else {
    const int count = IsUseLevelNumber ? (upgrades ? upgrades->GetUnitLevel(TargetId) : 0)
                                       : static_cast<int>(upgrades ? upgrades->GetUnitValue(TargetId) : 0.0f);
    // A negative count is raised to 0 before the cast, since it would otherwise turn into a huge
    // unsigned number. A count of 5 with 3 positions places 3 markers.
    const std::size_t n = std::min(positions.size(), static_cast<std::size_t>(std::max(0, count)));
    for (std::size_t i = 0; i < n; ++i) place(positions[i], positions[i]->transform()->rotation());
  }
  return placed;
}

}  // namespace driftholm

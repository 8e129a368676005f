/*
 * Works out camera position and view size for building tags and keeps those tags registered by id.
 * A query goes from the registry to the tag, which picks the camera area for a level, measures it,
 * adjusts it for the purpose and then lets the building's scene change the result. Tags enter
 * through Collect or ResetCollider, and both run Init on a tag before they use its id as a key.
 * The registry holds handles, so an id whose handle no longer resolves is treated like an unknown
 * id.
 */
#include "game/buildings/ShotManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/GameOutlets.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {

std::string Vec3Text(engine::Vec3 v) {
  return "(" + engine::ToText(v.x) + ", " + engine::ToText(v.y) + ", " + engine::ToText(v.z) + ")";
}

void NotFound(int tagId) { engine::Log::Error("buildingTag 信息没有找到 " + std::to_string(tagId)); }

}  // namespace

// ---------------------------------------------------------------- a tag

void BuildingTag::OnCloned(const engine::CloneMap& map) {
  for (auto& area : cameraList) area.cameraArea = map.Remap(area.cameraArea);
  follow = map.Remap(follow);
}

void BuildingTag::Init() {
  if (targetUnitId == 0) targetUnitId = tagId;
  for (auto& area : cameraList) {
    engine::GameObject* box = area.cameraArea.get();
    if (!box) {
      engine::Log::Error("BuildingTag => tagId :" + std::to_string(tagId) + " ，cameraList.level:" +
                         std::to_string(area.level) + " 相机显示区域不能为空");
      continue;
    }
    // The area is a measure, never drawn.
    if (auto* renderer = box->GetComponent<engine::Renderer>()) engine::DestroyImmediate(renderer);
    box->SetActive(true);
  }
  const engine::Vec3 s = transform()->localScale();
  const float dx = s.x - 1, dy = s.y - 1, dz = s.z - 1;
  // Measures how far the scale lies from (1, 1, 1) as a distance, so tiny rounding errors pass:
  // (1.005, 1, 1) is 0.005 away and accepted, (1, 1, 1.02) is 0.02 away and reported. The tag
  // stays usable either way; the scale is not corrected here.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > 0.01f) {
    engine::Log::Error("BuildingTag => tagId :" + std::to_string(tagId) + " 在Scale有问题，现在是" + Vec3Text(s) +
                       ",应该是" + Vec3Text({1, 1, 1}) + "，请改正");
  }
}

// Building levels and unit levels come from different queries, so the kind of id decides which one
// is asked. The fallback to tagId is repeated here so the answer does not depend on Init having
// run. Without an UpgradeManager the level is 0.
int BuildingTag::GetCameraLevel() const {
  const int id = targetUnitId == 0 ? tagId : targetUnitId;
  UpgradeManager* upgrades = UpgradeManager::Instance();
  if (!upgrades) return 0;
  return IdBuildUnit::IsBuildingId(id) ? upgrades->GetBuildingLevel(id) : upgrades->GetUnitLevel(id);
}

LevelCamera* BuildingTag::AreaFor(int level) {
  if (cameraList.empty()) return nullptr;
  // Searching from the back finds the highest area already reached, provided cameraList is sorted
  // by ascending level. With areas for levels 1, 5 and 10, level 7 rejects 10 and returns 5. Only
  // an empty list yields null.
  for (auto it = cameraList.rbegin(); it != cameraList.rend(); ++it) {
    if (it->level <= level) return &*it;
  }
  return &cameraList.back();
}

float BuildingTag::ScreenWeight(LevelCamera& area) {
  // A negative cache means not measured yet. The factor is the cosine of 45 degrees, so the sum is
  // the box's width seen along the diagonal: x 10 and z 6 give about 7.07 + 4.24 = 11.31. A scale
  // changed after the first call is not picked up.
  if (area.cacheProjectionLength < 0) {
    engine::GameObject* box = area.cameraArea.get();
    const engine::Vec3 s = box ? box->transform()->localScale() : engine::Vec3{};
    area.cacheProjectionLength = std::fabs(s.x * 0.70710677f) + std::fabs(s.z * 0.70710677f);
  }
  return area.cacheProjectionLength;
}

void BuildingTag::GetCameraPos(CameraPosType posType, engine::Vec3& position, float& size) {
  curShowType = posType;
  GetCameraMsg(posType, GetCameraLevel(), position, size);
}

void BuildingTag::GetCameraPos(CameraPosType posType, int level, engine::Vec3& position, float& size) {
  curShowType = posType;
  GetCameraMsg(posType, level, position, size);
}

void BuildingTag::GetCameraMsg(CameraPosType posType, int level, engine::Vec3& position, float& size) {
  LevelCamera* area = AreaFor(level);
  if (!area) {
    position = transform()->position();
    size = defaultSize;
    engine::Log::Error("没有设置任何的相机显示区");
    return;
  }
  engine::GameObject* box = area->cameraArea.get();
  position = (box ? box->transform()->position() : transform()->position()) + area->offset;
  // The size must be known before the purpose is looked at, because the UIShow hook takes it as
  // its input.
  size = ScreenWeight(*area) + area->offsetSize;
  if (posType == CameraPosType::UIClose) {
    size = defaultSize;
  } else if (posType == CameraPosType::UIShow) {
    if (auto& offset = GameOutlets::Get().upgradePanelOffset) position = position + offset(size);
  }
  if (BuildManager::IsNull()) return;
  // The scene receives position and size by reference after everything else is settled, so
  // whatever it writes is what the caller gets.
  if (BuildSceneBase* scene = BuildManager::Instance()->GetBuild(buildId)) scene->GetCameraPos(tagId, *this, position, size);
}

void BuildingTag::SetFollow(engine::GameObject* tf, engine::Vec3 offset, bool rotate) {
  follow = engine::Handle<engine::GameObject>(tf);
  followOffset = offset;
  followRoate = rotate;
}

// Moves the camera area, not the camera: later position queries read the moved box. Only the area
// for the tag's current level is moved, and nothing happens without a target or a box.
void BuildingTag::FollowUpdate() {
  engine::GameObject* target = follow.get();
  if (!target) return;
  LevelCamera* area = AreaFor(GetCameraLevel());
  engine::GameObject* box = area ? area->cameraArea.get() : nullptr;
  if (!box) return;
  box->transform()->SetPosition(target->transform()->position() + followOffset);
  if (followRoate) box->transform()->SetRotation(target->transform()->rotation());
}

// ---------------------------------------------------------------- the registry

void ShotManager::Awake() {
  if (engine::GameObject* arrow = taskTipsPrefabs.get()) arrow->SetActive(false);
  if (lstBuildingTags.empty()) Collect(gameObject());
}

void ShotManager::Collect(engine::GameObject* root) {
  for (BuildingTag* tag : root->GetComponentsInChildren<BuildingTag>(true)) {
    // Compares the component itself, not its id, so collecting an overlapping root twice adds
    // nothing.
    if (std::any_of(lstBuildingTags.begin(), lstBuildingTags.end(), [tag](const auto& h) { return h.get() == tag; })) {
      continue;
    }
    tag->Init();
    lstBuildingTags.emplace_back(tag);
    // Two different tags with one id are reported but both stay in lstBuildingTags, while dicTags
    // ends up with the later one. The contains test comes first so that the index operator does
    // not insert an empty entry.
    if (dicTags.contains(tag->tagId) && dicTags[tag->tagId]) {
      engine::Log::Error("存在重复的 buildingTag ：" + std::to_string(tag->tagId) + " ");
    }
    dicTags[tag->tagId] = engine::Handle<BuildingTag>(tag);
  }
}

BuildingTag* ShotManager::Registered(int tagId) {
  auto it = dicTags.find(tagId);
  return it == dicTags.end() ? nullptr : it->second.get();
}

bool ShotManager::GetNowLevelPos(int tagId, CameraPosType posType, engine::Vec3& position, float& size) {
  // The outputs are filled before the lookup, so a caller that ignores a false result still reads
  // the default size and not leftover data.
  position = {};
  size = BuildingTag::defaultSize;
  BuildingTag* tag = Registered(tagId);
  if (!tag) {
    NotFound(tagId);
    return false;
  }
  tag->GetCameraPos(posType, position, size);
  return true;
}

bool ShotManager::GetTargetLevelPos(int tagId, int level, CameraPosType posType, engine::Vec3& position, float& size) {
  position = {};
  size = BuildingTag::defaultSize;
  BuildingTag* tag = Registered(tagId);
  if (!tag) {
    NotFound(tagId);
    return false;
  }
  tag->GetCameraPos(posType, level, position, size);
  return true;
}

BuildingTag* ShotManager::GetBuildingTag(int tagId) {
  BuildingTag* tag = Registered(tagId);
  if (!tag) engine::Log::Error("没有找到指定的 buildingTag " + std::to_string(tagId));
  return tag;
}

bool ShotManager::IsFollow(int tagId) {
  BuildingTag* tag = Registered(tagId);
  if (!tag) {
    NotFound(tagId);
    return false;
  }
  return tag->cameraFollow;
}

// Null can mean an unknown id, which is logged, or a tag without a usable area, which is not.
engine::GameObject* ShotManager::GetCameraFollow(int tagId) {
  BuildingTag* tag = Registered(tagId);
  if (!tag) {
    NotFound(tagId);
    return nullptr;
  }
  LevelCamera* area = tag->AreaFor(tag->GetCameraLevel());
  return area ? area->cameraArea.get() : nullptr;
}

void ShotManager::SetFollow(int tagId, engine::GameObject* tf, engine::Vec3 followOffset, bool followRoate) {
  BuildingTag* tag = Registered(tagId);
  if (!tag) {
    NotFound(tagId);
    return;
  }
  tag->SetFollow(tf, followOffset, followRoate);
}

void ShotManager::Update() {
  // Static, so the panel lookup is made once and reused by later frames. Tags follow their targets
  // only while this panel is shown.
  static PanelLookup<> upgradePanel("UpgradePanel");
  if (UIManager::IsNull() || !UIManager::Instance()->IsShowPanel(upgradePanel)) return;
  for (const auto& h : lstBuildingTags) {
    if (BuildingTag* tag = h.get()) tag->FollowUpdate();
  }
}

void ShotManager::ResetCollider(engine::GameObject* target) {
  if (!target) return;
  for (BuildingTag* tag : target->GetComponentsInChildren<BuildingTag>(true)) {
    tag->Init();
    auto it = dicTags.find(tag->tagId);
    if (it != dicTags.end()) {
      BuildingTag* old = it->second.get();
      // The registered tag is already gone, so there is no list slot to reuse. Dropping the dead
      // handles keeps the list from growing with each model swap.
      if (!old) std::erase_if(lstBuildingTags, [](const auto& h) { return !h; });
      auto place = std::find_if(lstBuildingTags.begin(), lstBuildingTags.end(),
                                [old](const auto& h) { return old && h.get() == old; });
      if (place != lstBuildingTags.end()) {
        *place = engine::Handle<BuildingTag>(tag);
      } else {
        lstBuildingTags.emplace_back(tag);
      }
      // The new tag has taken over the old one's slot by now. The comparison with tag matters when
      // the model was registered before: without it, a live tag would be switched off and
      // destroyed. If one model carries two tags with the same id, the second replaces the first.
      if (old && old != tag) {
        old->gameObject()->SetActive(false);
        engine::Destroy(old);
      }
    } else {
      lstBuildingTags.emplace_back(tag);
    }
    dicTags[tag->tagId] = engine::Handle<BuildingTag>(tag);
  }
  upgrade_outlets::ResetGreenFxTags(target);
}

}  // namespace driftholm

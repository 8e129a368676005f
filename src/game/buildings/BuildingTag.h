#pragma once
// A place of a building or unit in the world: what the camera frames for it (one area per level
// range, so the framing grows as the building grows), and what a tap on the world hits. Its tag id
// is a building id, a unit id, or minus the building id for the construction tip of a level model.
#include <vector>

#include "engine/GameObject.h"
#include "game/core/CameraPosType.h"

namespace driftholm {

// The layer of building objects that taps hit.
inline constexpr int kBuildingLayer = 10;

// A camera area of a tag, valid from its level on.
struct LevelCamera {
  int level = 0;
  engine::Handle<engine::GameObject> cameraArea;  // a box whose scale is the area's extent
  float offsetSize = 0;
  engine::Vec3 offset{};
  float cacheProjectionLength = -1;
};

class BuildingTag : public engine::Component {
 public:
  static constexpr float defaultSize = 20;

  BuildingTag() = default;
  BuildingTag(int building, int tag) : buildId(building), tagId(tag) {}

  int buildId = 0;
  int tagId = 0;
  // The building or unit whose level chooses the framing; 0: the tag id.
  int targetUnitId = 0;
  bool cameraFollow = false;
  std::vector<LevelCamera> cameraList;
  engine::Handle<engine::GameObject> follow;
  engine::Vec3 followOffset{};
  bool followRoate = false;
  CameraPosType curShowType = CameraPosType::Normal;

  void OnCloned(const engine::CloneMap& map) override;
  void Init();
  int GetCameraLevel() const;
  // The framing at the current camera level, or at `level`; the purpose is remembered.
  void GetCameraPos(CameraPosType posType, engine::Vec3& position, float& size);
  void GetCameraPos(CameraPosType posType, int level, engine::Vec3& position, float& size);
  void SetFollow(engine::GameObject* tf, engine::Vec3 offset, bool rotate);
  // The area of a level: the last one whose level is at most `level`, else the last one.
  LevelCamera* AreaFor(int level);
  // The area's extent seen along the 45 degree diagonal (kept once computed).
  static float ScreenWeight(LevelCamera& area);
  // Moves the current area after its follow object.
  void FollowUpdate();

 private:
  void GetCameraMsg(CameraPosType posType, int level, engine::Vec3& position, float& size);
};

}  // namespace driftholm

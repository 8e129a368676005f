#pragma once
// The registry of the world scene's building tags by tag id: answers the camera framing of a tag
// for a purpose, lets a tag's area follow a moving object, re-registers the tags of a new level
// model after a model swap, and holds the model of the task arrow building scenes copy.
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "game/buildings/BuildingTag.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class ShotManager : public SingleInstance<ShotManager> {
 public:
  std::vector<engine::Handle<BuildingTag>> lstBuildingTags;
  std::map<int, engine::Handle<BuildingTag>> dicTags;
  engine::Handle<engine::GameObject> taskTipsPrefabs;

  void Awake() override;
  void Update() override;

  bool GetNowLevelPos(int tagId, CameraPosType posType, engine::Vec3& position, float& size);
  bool GetTargetLevelPos(int tagId, int level, CameraPosType posType, engine::Vec3& position, float& size);
  BuildingTag* GetBuildingTag(int tagId);
  bool IsFollow(int tagId);
  engine::GameObject* GetCameraFollow(int tagId);
  void SetFollow(int tagId, engine::GameObject* tf, engine::Vec3 followOffset, bool followRoate);
  // Registers the tags under a newly made level model, replacing those of the same ids.
  void ResetCollider(engine::GameObject* target);
  // Registers the tags under `root` that are not registered yet (the world's buildings).
  void Collect(engine::GameObject* root);

 private:
  BuildingTag* Registered(int tagId);
};

}  // namespace driftholm

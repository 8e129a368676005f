#pragma once
// The object of one unit inside a building scene. Some units swap their visible model by level:
// each level's model is an asset loaded when the unit reaches it.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace driftholm {

class BuildSceneBase;

class BuildUnit : public engine::Component {
 public:
  int unitId = 0;
  engine::Handle<engine::GameObject> curAnimatorModelParent;  // the current model
  engine::Handle<engine::GameObject> modelParent;
  std::vector<std::string> modelNameList;  // the model's asset key of level 1, 2, ...
  std::vector<std::function<void()>> loadCompleAction;
  engine::Handle<BuildSceneBase> buildSceneBase;
  bool creating = false;

  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;
  // Shows the model of `level`; ignored during a load or without a model for that level.
  void DiamondUpgrade(int level);
  void AddLoadCompleAction(std::function<void()> action) { loadCompleAction.push_back(std::move(action)); }

 private:
  engine::Routine WatchLoad(std::string key);
};

// The task arrow placed above a building: it carries the mission it points to.
class UpgradeArrowSign : public engine::Component {
 public:
  int targetMission = 0;
};

}  // namespace driftholm

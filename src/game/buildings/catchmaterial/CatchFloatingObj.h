#pragma once
// The floating debris spawner on the material building's "FloatingObjParent": where debris starts
// upstream, where it stops, where it leaves, the nets (one waiting line per lane) and the storage
// lines behind them. How debris drifts comes with the floating debris.
#include <vector>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/CQueue.h"

namespace driftholm {

class CatchFloatingObj : public engine::Component {
 public:
  engine::Handle<engine::Transform> startPos, stopPos, OutPos;
  std::vector<engine::Handle<CQueue>> cQueues;
  std::vector<engine::Handle<CQueue>> storageCQueues;

  CatchFloatingObj() = default;
  CatchFloatingObj(const CatchFloatingObj&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
};

DH_SCENE_FIELDS(CatchFloatingObj, startPos, stopPos, OutPos, cQueues, storageCQueues)

}  // namespace driftholm

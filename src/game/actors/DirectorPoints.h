#pragma once
// The waypoints directors stroll between, grouped in sets by path id. The strolling itself comes
// with the directors in the world; these carry the layout.
#include <vector>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class DirectorPathPoint : public engine::Component {
 public:
  std::vector<engine::Handle<DirectorPathPoint>> CanWalkPoint;
  bool IsNav = false;
  // False for a pass-through point: nobody is placed there or waits there.
  bool CanReset = true;

  DirectorPathPoint() = default;
  DirectorPathPoint(const DirectorPathPoint&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
};

class DirectorPointParent : public engine::Component {
 public:
  int PathId = 0;
  std::vector<engine::Handle<DirectorPathPoint>> directorPathPoints;
  bool IsUseNav = true;

  DirectorPointParent() = default;
  DirectorPointParent(const DirectorPointParent&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
};

class DirectorPointAdd : public engine::Component {
 public:
  int Id = 0;
  std::vector<engine::Handle<DirectorPathPoint>> pointlist;

  DirectorPointAdd() = default;
  DirectorPointAdd(const DirectorPointAdd&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
};

DH_SCENE_FIELDS(DirectorPathPoint, CanWalkPoint, IsNav, CanReset)
DH_SCENE_FIELDS(DirectorPointParent, PathId, directorPathPoints, IsUseNav)
DH_SCENE_FIELDS(DirectorPointAdd, Id, pointlist)

}  // namespace driftholm

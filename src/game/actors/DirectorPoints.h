#pragma once
// The waypoints directors stroll between, grouped in sets by path id. A figure stays at a point
// for 5 to 10 s, then walks to a random free neighbour; on arrival it goes on at once one time in
// five. A point holds at most one figure, reserved from the moment a figure sets out for it.
#include <vector>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class DirectorAI;

class DirectorPathPoint : public engine::Component {
 public:
  static constexpr float kMinStay = 5;
  static constexpr float kMaxStay = 10;
  static constexpr int kGoOnPercent = 20;

  std::vector<engine::Handle<DirectorPathPoint>> CanWalkPoint;
  engine::Handle<DirectorAI> directorAI;
  bool IsNav = false;
  // False for a pass-through point: nobody is placed there or waits there.
  bool CanReset = true;

  DirectorPathPoint() = default;
  DirectorPathPoint(const DirectorPathPoint&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }

  void Update() override;
  void OnDestroy() override { DirectorStop(); }

  // Puts a figure on this point at once and starts its stay.
  void SetPos(DirectorAI* ai);
  // Sends a figure walking here; the point is reserved at once.
  void IntoPoint(DirectorAI* director);
  void GoToNextPoint();
  void JudgeReset();
  void DirectorReset();
  // After the point moved: its figure jumps to it.
  void UpdatePos();
  void ResetCanWalkPos(const std::vector<engine::Handle<DirectorPathPoint>>& list) { CanWalkPoint = list; }
  void DirectorStop();

  // The time left of the stay, or below 0 when none runs; a pass-through point whose neighbours
  // are all taken tries again on the next frame rather than at once.
  float stayLeft = -1;
  bool retryNextFrame = false;
};

class DirectorPointParent : public engine::Component {
 public:
  int PathId = 0;
  std::vector<engine::Handle<DirectorPathPoint>> directorPathPoints;
  std::vector<engine::Handle<DirectorAI>> directorsList;
  bool IsUseNav = true;

  DirectorPointParent() = default;
  DirectorPointParent(const DirectorPointParent&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }

  void Start() override;

  // Places a new figure on a random free point; false (and the figure is not placed) without one.
  bool CreateOne(DirectorAI* director);
  bool SetPos(DirectorAI* director);
  void AddPath(const std::vector<engine::Handle<DirectorPathPoint>>& list);
  void ResetPath(DirectorPointParent* pointParent);
  void UpdatePathPos();

 private:
  bool started_ = false;
};

class DirectorPointAdd : public engine::Component {
 public:
  int Id = 0;
  std::vector<engine::Handle<DirectorPathPoint>> pointlist;

  DirectorPointAdd() = default;
  DirectorPointAdd(const DirectorPointAdd&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
  void Start() override;
};

DH_SCENE_FIELDS(DirectorPathPoint, CanWalkPoint, IsNav, CanReset)
DH_SCENE_FIELDS(DirectorPointParent, PathId, directorPathPoints, IsUseNav)
DH_SCENE_FIELDS(DirectorPointAdd, Id, pointlist)

}  // namespace driftholm

#pragma once
// The floating debris on the material building's "FloatingObjParent": pieces made upstream drift
// in lanes to the stop line, are caught in nets (one waiting line per lane) and pushed on into
// storage lines behind them, from where catchers pull them in. What finds no free net drifts past
// and sinks. Ice floes drift by as scenery and are never hooked. Spawn intervals and waves follow
// the building level.
//
// Mended: a wave size of 0 (or less) means no wave rather than a division by zero, and a world
// without debris records keeps the default timings.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/Actor.h"
#include "game/actors/CQueue.h"

namespace driftholm {

struct CatchFloatingObjData;

class FloatingObj {
 public:
  explicit FloatingObj(engine::Transform* t);

  engine::Handle<engine::Transform> transform;
  int indexCQ = 0;
  bool hangUp = false;
  bool stopMove = false;
  bool noHangUp = false;
  bool down = false;
  std::unique_ptr<Actor> actor;
  float startPosY = 0;
  float moveTime = 0;

  void Update(float speed, float dt);
  void LineMove(engine::Vec3 point, std::function<void()> action);
  void LineMove(const std::vector<engine::Vec3>& points, std::function<void()> action);
  void LineMove(const std::vector<engine::Vec3>& points);
  void Clean();
};

class CatchFloatingObj : public engine::Component {
 public:
  engine::Handle<engine::Transform> startPos, stopPos, OutPos;
  std::vector<engine::Handle<CQueue>> cQueues;
  std::vector<engine::Handle<CQueue>> storageCQueues;

  std::vector<std::shared_ptr<FloatingObj>> floatingObjs;
  float moveSpeed = 1;
  float time = 0;
  int createTimeRange[2] = {10, 15};
  float createTimeR = 5;
  float urgentTime = 0;
  int urgentCreateTime[2] = {110, 120};
  int urgentCreateTimeR = 100;
  int urgentCreateCount[2] = {7, 8};
  int urgentCreateCountR = 7;
  int upgentCreateIndex = 0;
  float iceTime = 0;
  float iceCreateTime = 10;
  int cQueueCount = 0;
  int createPosIndex = 0;
  bool inited = false;
  // Pieces made since the scene started (debris, not ice).
  int created = 0;

  CatchFloatingObj() = default;
  CatchFloatingObj(const CatchFloatingObj& o)
      : engine::Component(o), startPos(o.startPos), stopPos(o.stopPos), OutPos(o.OutPos), cQueues(o.cQueues),
        storageCQueues(o.storageCQueues) {}
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
  void OnDestroy() override;

  void Init();
  void SetCatchMaterialCount(int level);
  // The record for a building level out of `records` (the last of that level, else the first).
  void ApplyLevelData(const std::vector<CatchFloatingObjData>& records, int level);
  void SetCollectNet(int value);
  void Update() override;
  void UpdateFloatingObjs(float t);
  void UpdateFloatingObjsMove(float dt);
  FloatingObj* CreateFloatingObj();
  FloatingObj* CreateIce();
  void EntenQueue(FloatingObj* piece);
  void PickupFloatingObj(FloatingObj* piece);
  void DiscardFloatingObj(engine::Transform* t);
  FloatingObj* Find(const engine::Transform* t) const;
  // The pieces a catcher may hook.
  int Hookable() const;

 private:
  float LaneX(int lane) const;
  float LaneSpan() const;
  engine::GameObject* RandomModel(const char* group);
  void Sink(FloatingObj* piece, engine::Vec3 from);
  void Remove(FloatingObj* piece, bool destroy);
  QueueMove MoveOf(FloatingObj* piece);
  std::shared_ptr<FloatingObj> Shared(const FloatingObj* piece) const;
};

DH_SCENE_FIELDS(CatchFloatingObj, startPos, stopPos, OutPos, cQueues, storageCQueues)

}  // namespace driftholm

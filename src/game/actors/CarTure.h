#pragma once
// Steers a vehicle model along world points like a thing with a front and a rear axle: three
// guide nodes run along their own copies of the path, and the model sits between them facing
// from the back node to the front one, so it cuts corners and turns about its own length.
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace driftholm {

class CarTure {
 public:
  virtual ~CarTure() = default;

  std::function<void()> arriveCallBack;
  engine::Handle<engine::GameObject> front, middle, back;
  engine::Handle<engine::GameObject> model;
  float lenghtPow = 0.5f;
  float lenght = 3;
  float ejectionStart = 1;
  std::vector<engine::Vec3> posFrontPath, posMiddlePath, posBackPath;
  bool isInit = false;
  bool isArrive = true;
  bool frontMove = true;
  float pathMoveDistance = 0;

  // The shared parent of every vehicle's guide nodes.
  static engine::GameObject* TureParent();

  virtual void Init();
  // `points` must hold at least one point.
  void SetPath(std::vector<engine::Vec3> points, bool frontMove);
  void AddPath(std::vector<engine::Vec3> points);
  // Every frame, with the owner's speed in world units per second.
  void Move(float speed);
  void Move(float speed, float frameTime);
  void ResetPath();
  void PathTureMove(engine::GameObject* node, std::vector<engine::Vec3>& path, float speed, float frameTime);
  void CleanPath();
  void Arrive();
  void Destory();
};

}  // namespace driftholm

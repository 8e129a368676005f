#pragma once
// One fish of the ice hole: it swims from border to border of the view, turns at them, is hooked
// when the hook's point lies in its hit rectangle, then hangs head up from the hook and swings.
// Templates (one per species) carry the hit box, the mouth point and the picture; the fish in
// the water are copies of the first template, dressed as the species they are drawn as.
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"

namespace driftholm::MInigame_Fishing {

class Fish : public engine::Component {
 public:
  // Species state.
  int id = 1;
  int expValue = 0;
  int skillValue = 0;
  int foodValue = 0;
  int dropValue = 0;

  bool hangUp = false;
  float roatteSpeed = 3;
  float speed = 1;
  int direction = 1;
  float smoothTime = 0.1f;
  float fishPosX = 0;
  float currentVelocity = 0;
  engine::Vec3 fishPos{};
  engine::Vec3 startPos{};
  engine::Quat rotate{};
  engine::Vec3 scale{1, 1, 1};
  engine::Handle<engine::Transform> parent;
  engine::Vec3 fishMouthPos{};
  float angle = 0;
  float hangUpTime = 0;
  // The hit box in the fish's local space (from its data) and the rectangle taken from it.
  engine::Vec3 boxCenter{0, 0, 0};
  engine::Vec3 boxSize{1, 1, 1};
  engine::Rect rect{};
  engine::Handle<engine::SpriteRenderer> spriteRenderer;

  // The view's left and right x, shared by every fish.
  inline static engine::Vec2 leftRightBorder{-4.5f, 4.5f};

  void OnEnable() override;
  void OnCloned(const engine::CloneMap& map) override;

  // Templates: reads the mouth point from the picture's child "MouthPos" and removes that child.
  void Init();
  // A new fish's place and heading, kept as the place a reset brings it back to.
  void SetStart(engine::Vec3 position, engine::Quat rotation);
  // One step of swimming. `parentIsWorld`: the fish's parent sits at the world's origin unturned
  // and unscaled, so its place is written as it is (the manager checks that once a frame).
  void FishUpdate(float dt, bool parentIsWorld = false);
  bool IsHungUp(engine::Vec3 point) const;
  void HungUp(engine::Vec3 point, bool fast, float dt);
  void ResetFish();
  // Takes the hit rectangle from a box (the species' template's).
  void TakeRect(engine::Vec3 center, engine::Vec3 size);

 private:
  bool activated_ = false;
};

}  // namespace driftholm::MInigame_Fishing

/*
 * Moves one fish through swimming, hanging and being put back. OnEnable and SetStart record the
 * resting pose; FishUpdate then advances a target x and eases the fish after it until `hangUp` is
 * set, which is left to the caller. HungUp places the hanging fish at a given point, and ResetFish
 * restores the recorded pose and clears the motion.
 */
#include "game/minigame/fishing/Fish.h"

#include <cmath>

#include "engine/SmoothDamp.h"
#include "game/minigame/fishing/FishingData.h"

namespace driftholm::MInigame_Fishing {

namespace {
// +1 for a fish facing +x (no turn about y), -1 for one turned round.
int Heading(engine::Quat q) { return (q * engine::Vec3::right()).x >= 0 ? 1 : -1; }

float RollFloat(float a, float b) {
  // Thousandths of the span from the fishing game's own rolls, so a seeded run swims alike.
  return a + (b - a) * static_cast<float>(FishingRoll(0, 1000)) / 1000.0f;
}
}  // namespace

void Fish::OnEnable() {
  engine::Transform* t = transform();
  if (!spriteRenderer && t->childCount() > 0) {
    spriteRenderer = t->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
  }
  roatteSpeed = RollFloat(2, 3);
  speed = RollFloat(0.5f, 2);
  scale = t->localScale();
  startPos = t->position();
  parent = t->parent();
  rotate = t->localRotation();
  fishPos = startPos;
  fishPosX = startPos.x;
  // The box is taken on the first activation only, so a rectangle set later for another species
  // survives the fish being switched off and on.
  if (!activated_) {
    activated_ = true;
    TakeRect(boxCenter, boxSize);
  }
  direction = Heading(rotate);
}

void Fish::OnCloned(const engine::CloneMap& map) {
  parent = map.Remap(parent);
  // OnEnable looks for a renderer only when the handle is empty, so a copy still holding the
  // template's handle would repaint the template.
  spriteRenderer = map.Remap(spriteRenderer);
}

void Fish::TakeRect(engine::Vec3 center, engine::Vec3 size) {
  rect = {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

void Fish::Init() {
  engine::Transform* t = transform();
  if (t->childCount() == 0) return;
  engine::Transform* sprite = t->GetChild(0);
  if (!spriteRenderer) spriteRenderer = sprite->gameObject()->GetComponent<engine::SpriteRenderer>();
  if (engine::Transform* mouth = sprite->Find("MouthPos")) {
    fishMouthPos = mouth->localPosition();
    // Removed at once, so copies made right after this carry no such child. A second Init finds
    // none and keeps the stored point.
    engine::DestroyImmediate(mouth->gameObject());
  }
}

void Fish::SetStart(engine::Vec3 position, engine::Quat rotation) {
  engine::Transform* t = transform();
  t->SetPosition(position);
  t->SetLocalRotation(rotation);
  startPos = fishPos = position;
  fishPosX = position.x;
  currentVelocity = 0;
  rotate = rotation;
  direction = Heading(rotation);
}

void Fish::FishUpdate(float dt, bool parentIsWorld) {
  if (hangUp) return;
  fishPosX += dt * speed * static_cast<float>(direction);
  fishPos.x = engine::SmoothDamp(fishPos.x, fishPosX, currentVelocity, smoothTime, dt);
  // The turn follows the target, not the smoothed place, so a fish turns once at a border.
  if ((fishPos.x < leftRightBorder.x && direction < 0) || (fishPos.x > leftRightBorder.y && direction > 0)) {
    direction = -direction;
    engine::Transform* t = transform();
    t->SetLocalRotation(t->localRotation() * engine::Quat::Euler(0, 180, 0));
  }
  if (parentIsWorld) {
    transform()->SetLocalPosition(fishPos);
  } else {
    transform()->SetPosition(fishPos);
  }
}

bool Fish::IsHungUp(engine::Vec3 point) const {
  // In local space the fish's turn and scale are accounted for: at scale 0.5, a box 1 wide covers
  // 0.5 in the world.
  const engine::Vec3 p = transform()->InverseTransformPoint(point);
  return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

void Fish::HungUp(engine::Vec3 point, bool fast, float dt) {
  angle += (fast ? 3.0f : 1.0f) * dt * roatteSpeed;
  if (hangUpTime > 0) {
    hangUpTime -= dt;
    const float a = 0.5f - hangUpTime;
    // The extra swing runs at 7 times `roatteSpeed` until 0.5 of the time is left, then fades:
    // with 0.25 left it is 7 - 6 * 0.25 = 5.5.
    const float s = a < 0 ? 7.0f : 7.0f - 6.0f * std::min(a, 1.0f);
    angle += dt * roatteSpeed * s;
  }
  engine::Transform* t = transform();
  t->SetPosition(point);
  // Shifting the picture back by the mouth point puts the mouth on the fish's origin, which is the
  // point it hangs from and swings about.
  if (t->childCount() > 0) t->GetChild(0)->SetLocalPosition(fishMouthPos * -1.0f);
  // Swings between 30 and 150 degrees, around 90.
  t->SetLocalEulerAngles({0, 0, std::sin(angle) * 60 + 90});
}

void Fish::ResetFish() {
  engine::Transform* t = transform();
  // The parent comes back first, because the rotation and scale restored below are relative to it.
  if (engine::Transform* p = parent.get(); p && t->parent() != p) t->SetParent(p, true);
  t->SetPosition(startPos);
  t->SetLocalRotation(rotate);
  t->SetLocalScale(scale);
  fishPos = startPos;
  if (t->childCount() > 0) {
    engine::Transform* sprite = t->GetChild(0);
    sprite->SetLocalPosition({0, 0, 0});
    sprite->SetLocalRotation({});
    sprite->SetLocalScale({1, 1, 1});
  }
  hangUp = false;
  fishPosX = startPos.x;
  currentVelocity = 0;
  angle = 0;
  hangUpTime = 0;
  direction = Heading(rotate);
}

}  // namespace driftholm::MInigame_Fishing

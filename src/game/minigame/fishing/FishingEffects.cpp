// What a cast shows besides the hook's run: the shield's sparkle while it dives and its blink
// while it slows, and the catch thrown up out of the hole with the experience each fish brings.
#include <algorithm>
#include <cmath>

#include "engine/Tween.h"
#include "game/minigame/fishing/Fish.h"
#include "game/minigame/fishing/FishingGameManager.h"

namespace driftholm::MInigame_Fishing {

namespace {
constexpr float kFixedStep = 0.02f;

float RollFloat(float a, float b) { return a + (b - a) * static_cast<float>(FishingRoll(0, 1000)) / 1000.0f; }

// The shield and its glow (its first child) at an alpha, keeping their colours.
void ShieldAlpha(engine::SpriteRenderer* shield, float alpha) {
  if (!shield) return;
  shield->color.a = alpha;
  engine::Transform* t = shield->transform();
  if (t->childCount() > 0) {
    if (auto* glow = t->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>()) glow->color.a = alpha;
  }
}

// The arc tangent gives -180 to 180, and negative angles are moved up a full turn. CatchDisplay
// relies on that: a fish at -30 comes back as 330 and so counts as being past 90.
float ZAngleOf(engine::Quat q) {
  const float a = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * engine::kRad2Deg;
  return a < 0 ? a + 360 : a;
}
}  // namespace

// Sideways offset and rise of fish i out of n. With n and spread both 4, the offsets are -2, -1, 0
// and 1 and the rises 6.95, 7.075, 7.2 and 7.075, so the middle flies highest. The guard keeps an
// empty catch or a zero spread from dividing by zero.
FishingGameManager::CatchPlace FishingGameManager::CatchDisplayPlace(int i, int n, float spread) {
  if (n <= 0 || spread <= 0) return {0, 7.2f};
  const float c = spread / static_cast<float>(n) * (static_cast<float>(i) - static_cast<float>(n) / 2);
  return {c, 7.2f - 0.5f * std::clamp(std::fabs(c) / spread, 0.0f, 1.0f)};
}

float FishingGameManager::CatchSpread(int n) const {
  return (leftRightBorder.y - leftRightBorder.x) * 0.8f * (0.4f + 0.6f * std::clamp(static_cast<float>(n) * 0.05f, 0.0f, 1.0f));
}

void FishingGameManager::StartShieldSparkle() {
  // Stopping first keeps two routines from writing the same alpha. A stopped sparkle leaves the
  // alpha where its last frame put it, hence the reset to 1 below.
  StopShieldSparkle();
  engine::Handle<engine::SpriteRenderer> shield = protectSprite;
  ShieldAlpha(shield.get(), 1);
  sparkle_ = StartCoroutine(SparkleRoutine(shield));
}

engine::Routine FishingGameManager::SparkleRoutine(engine::Handle<engine::SpriteRenderer> shield) {
  // Down to 0.4 and back, a fifth of a second each way with a fifth of a second held.
  float t = 0;
  while (shield) {
    // The cycle lasts 0.8 seconds, and its last fifth of a second falls through to full alpha. At
    // t = 0.9 the phase is 0.1 and the alpha 0.7.
    const float phase = std::fmod(t, 0.8f);
    float a = 1;
    if (phase < 0.2f) a = 1 - 0.6f * phase / 0.2f;
    else if (phase < 0.4f) a = 0.4f;
    else if (phase < 0.6f) a = 0.4f + 0.6f * (phase - 0.4f) / 0.2f;
    ShieldAlpha(shield.get(), a);
    co_await engine::NextFrame{};
    t += static_cast<float>(engine::Runtime::Current().deltaTime());
  }
}

void FishingGameManager::StopShieldSparkle() {
  if (sparkle_) StopCoroutine(sparkle_);
  sparkle_ = 0;
}

void FishingGameManager::StartShieldBlink() {
  StopShieldBlink();
  engine::Handle<engine::SpriteRenderer> shield = protectSprite;
  blink_ = StartCoroutine(BlinkRoutine(shield));
}

engine::Routine FishingGameManager::BlinkRoutine(engine::Handle<engine::SpriteRenderer> shield) {
  while (shield) {
    // The blink switches the whole object, not its alpha, so it does not disturb the value the
    // sparkle sets.
    shield->gameObject()->SetActive(false);
    co_await engine::WaitForSeconds{0.08f};
    // The shield can be destroyed during the wait, so the handle is tested again before it is
    // used.
    if (!shield) co_return;
    shield->gameObject()->SetActive(true);
    co_await engine::WaitForSeconds{0.08f};
  }
}

void FishingGameManager::StopShieldBlink() {
  // Zero means no blink is running. Stopping does not touch the active flag, which stays as the
  // last half blink left it.
  if (blink_) StopCoroutine(blink_);
  blink_ = 0;
}

void FishingGameManager::StartCatchDisplay(std::vector<engine::Handle<Fish>> fish, float delay) {
  // The routine gets a handle to the manager and owns the list of fish, so it can outlive either
  // and has to test the handles after every wait.
  StartCoroutine(CatchDisplay(engine::Handle<FishingGameManager>(this), std::move(fish), delay));
}

engine::Routine FishingGameManager::CatchDisplay(engine::Handle<FishingGameManager> self,
                                                 std::vector<engine::Handle<Fish>> fish, float delay) {
  {
    // Raised before the delay, so the flight counts as begun while the fish are still waiting.
    // This routine does not lower it again.
    if (FishingGameManager* m = self.get()) m->fishFly = true;
    co_await engine::WaitForSeconds{delay};
    FishingGameManager* m = self.get();
    if (!m) co_return;
    const float n = static_cast<float>(fish.size());
    const float t = 1.2f;
    const float s = m->CatchSpread(static_cast<int>(fish.size()));
    for (std::size_t i = 0; i < fish.size(); ++i) {
      Fish* f = fish[i].get();
      if (!f) continue;
      const float fi = static_cast<float>(i);
      const auto [c, h] = CatchDisplayPlace(static_cast<int>(i), static_cast<int>(fish.size()), s);
      const engine::Vec3 p = m->hangerStartPos + engine::Vec3{RollFloat(0, 0.5f) - 0.5f, RollFloat(0, 1) - 2, 0};
      engine::Transform* body = f->transform();
      body->SetPosition(p);
      engine::Transform* sprite = body->childCount() > 0 ? body->GetChild(0) : nullptr;
      if (sprite) engine::Tween::DOScale(sprite, 2.0f, 0.65f * t).SetEase(engine::Ease::Linear);
      // Works out as 0.1 * i / n, so fish 9 of 10 gets 0.09. It stretches the sideways move by 9
      // percent and delays the rise by 0.09 seconds, which keeps the fish from moving in step.
      const float q = kFixedStep * fi / (n * 0.2f);
      // The fish's own parent keeps the water's frame, so its local axes are the world's moved.
      engine::Transform* parent = body->parent();
      auto toLocal = [parent](engine::Vec3 w) { return parent ? parent->InverseTransformPoint(w) : w; };
      // The offset is subtracted, so the first fish, whose offset is negative, flies to the right.
      engine::Tween::DOLocalMoveX(body, toLocal({p.x - c - 0.2f, p.y, p.z}).x, t * (1 + q)).SetEase(engine::Ease::Linear);
      const float top = toLocal({p.x, p.y + h, p.z}).y;
      const float fall = toLocal({p.x, p.y + h - 1.2f - RollFloat(0.3f, 0.4f), p.z}).y;
      // The rise takes 0.78 seconds and the fall 0.42. The fall is started from the rise's
      // completion because both move the same axis.
      engine::Tween::DOLocalMoveY(body, top, 0.65f * t).SetDelay(q).SetEase(engine::Ease::OutQuad).OnComplete([body, sprite, fall, t] {
        engine::Tween::DOLocalMoveY(body, fall, 0.35f * t).SetEase(engine::Ease::InQuad);
        if (sprite) engine::Tween::DOScale(sprite, 0.4f, 0.35f).SetEase(engine::Ease::InQuad);
      });
      const engine::Vec3 local = body->localEulerAngles();
      const float worldZ = ZAngleOf(body->rotation());
      // Fish past 90 degrees settle near 180 and the others near 0: a local angle of 120 turns to
      // 177, one of 60 to 6.
      const engine::Vec3 turn = worldZ > 90 ? engine::Vec3{0, 0, 180 - 0.1f * (local.z - 90)} : local * 0.1f;
      engine::Tween::DOLocalRotate(body, turn, 1.2f * t);
    }
    co_await engine::WaitForSeconds{t};
    m = self.get();
    if (!m) co_return;
    engine::GameObject* label = m->expPrefab.get();
    for (std::size_t i = 0; i < fish.size(); ++i) {
      Fish* f = fish[i].get();
      if (!f) continue;
      engine::Transform* body = f->transform();
      engine::Transform* sprite = body->childCount() > 0 ? body->GetChild(0) : body;
      // Staggered fish are still moving when the 1.2 second wait ends; fish 9 of 10 needs 1.29.
      // Their tweens are ended before the position is read and the fish hidden.
      engine::Tween::Kill(body);
      engine::Tween::Kill(sprite);
      // A small depth step for each index keeps overlapping labels from sharing one plane.
      const engine::Vec3 at = sprite->position() + engine::Vec3{0, 0, -0.01f * static_cast<float>(i)};
      f->gameObject()->SetActive(false);
      if (!label) continue;
      engine::GameObject* copy = engine::Instantiate(label, label->transform()->parent());
      copy->SetActive(true);
      engine::Transform* ct = copy->transform();
      if (ct->childCount() > 1) {
        if (auto* text = ct->GetChild(1)->gameObject()->GetComponent<engine::WorldText>()) {
          text->text = "+" + std::to_string(f->expValue);
        }
      }
      ct->SetPosition(at);
      ct->SetLocalScale({0.1f, 0.1f, 0.1f});
      engine::Tween::DOScale(ct, 1.0f, 0.1f).SetEase(engine::Ease::InQuad);
      engine::Tween::DOMove(ct, at + engine::Vec3{0, 0.3f, 0}, 1).SetEase(engine::Ease::Linear);
      // The label is removed after one second, the length of its upward move.
      engine::Destroy(copy, 1);
    }
  }
}

}  // namespace driftholm::MInigame_Fishing

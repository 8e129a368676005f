/*
 * Plays a curve on a UI object by sampling it each frame and writing the result to the property
 * that animationType names. OnEnable sets the curve's wrap mode and starts ShowRoutine, which
 * passes each sample through ValueAt to Apply. InvertedRoutine runs the same path from the last
 * key back to zero and then switches the object off. The show routine carries a tag, by which it
 * is replaced and isPlaying finds it; the inverted and hide routines carry none.
 */
#include "game/ui/UIAnimation.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace driftholm {

namespace {
constexpr const char* kShow = "show";
}

void UIAnimation::Awake() { localInitialV3 = transform()->localPosition(); }

// Called from OnEnable only, so a new move type or a new curve gets its wrap mode at the next
// enable.
void UIAnimation::SetWrap() {
  engine::WrapMode mode = engine::WrapMode::Once;
  if (animationMoveType == AnimationMoveType::PingPong) mode = engine::WrapMode::PingPong;
  if (animationMoveType == AnimationMoveType::Loop) mode = engine::WrapMode::Loop;
  animationCurveShow.preWrapMode = mode;
  animationCurveShow.postWrapMode = mode;
}

void UIAnimation::OnEnable() {
  if (!enable) return;
  SetWrap();
  ShowUIAnimaition();
}

// With initial 10 and target 20, a curve value of 0.5 gives 15, 1.2 gives 22 and -0.3 gives -13:
// the negative case walks the range by the value's size, at most 1, and then flips the sign of the
// whole result.
engine::Vec3 UIAnimation::ValueAt(float time) const {
  const float v = animationCurveShow.Evaluate(time);
  const engine::Vec3 range = targetV3 - initialV3;
  if (v > 1) return initialV3 + range * v;
  if (v < 0) return (initialV3 + range * std::min(-v, 1.0f)) * -1.0f;
  return initialV3 + range * engine::Clamp01(v);
}

// The alpha case uses `clamped`, the other cases use `value`. An inverted play adds initialV3 to a
// world position and sets world angles where the forward play sets local ones.
void UIAnimation::Apply(engine::Vec3 value, float clamped, bool inverted) {
  engine::Transform* t = transform();
  switch (animationType) {
    case AnimationType::AnchoredPosition:
      if (inverted) return;  // the inverted play leaves an anchored position alone
      if (auto* r = gameObject()->rectTransform()) r->SetAnchoredPosition({value.x, value.y});
      break;
    case AnimationType::Position: t->SetPosition(inverted ? value + initialV3 : value); break;
    case AnimationType::LocalPositon: t->SetLocalPosition(value); break;
    case AnimationType::LocalScale: t->SetLocalScale(value); break;
    case AnimationType::LocalRotation:
      inverted ? t->SetEulerAngles(value) : t->SetLocalEulerAngles(value);
      break;
    case AnimationType::Alpha: {
      // From alpha 1 to 0, a clamped value of 0.25 gives 0.75. An image and a text on the same
      // object both take it.
      const float a = initialAlpha + clamped * (targetAlpha - initialAlpha);
      if (auto* img = GetComponent<engine::Image>()) img->color.a = a;
      if (auto* text = GetComponent<engine::Text>()) text->color.a = a;
      break;
    }
  }
}

engine::Routine ShowRoutine(engine::Handle<UIAnimation> self) {
  UIAnimation* a = self.get();
  if (!a || a->animationCurveShow.length() < 2) co_return;
  // The 5 only lets the first round of a ping-pong or loop begin; after that the end is kept one
  // second ahead of the time, so such a play runs until it is stopped.
  float end = a->animationMoveType == AnimationMoveType::Clamp ? a->animationCurveShow.lastKeyTime() : 5;
  float time = 0;
  while (end > time) {
    // While stopped, the time stands still but the routine lives on, so StarUI resumes at the same
    // point.
    if (!a->IsStop) {
      time += static_cast<float>(engine::Runtime::Current().deltaTime()) * a->speed;
      if (a->animationMoveType != AnimationMoveType::Clamp) end = time + 1;
      const float v = a->animationCurveShow.Evaluate(time);
      a->Apply(a->ValueAt(time), engine::Clamp01(v), false);
    }
    co_await engine::NextFrame{};
    a = self.get();
    if (!a) co_return;
  }
  co_await engine::NextFrame{};
}

void UIAnimation::ShowUIAnimaition() {
  IsStop = false;
  // Without this stop, a second call would leave two routines writing the same property.
  engine::Runtime::Current().StopRoutinesTagged(this, kShow);
  engine::Runtime::Current().StartRoutine(this, ShowRoutine(engine::Handle<UIAnimation>(this)),
                                          engine::RoutinePolicy::StopOnDeactivate, kShow);
}

bool UIAnimation::isPlaying() const { return engine::Runtime::Current().HasRoutineTagged(this, kShow); }

void UIAnimation::ShowAnimation(float waitTime) {
  if (!gameObject()->activeInHierarchy()) return;
  Invoke("ShowUIAnimaition", waitTime, [this] { ShowUIAnimaition(); });
}

engine::Routine InvertedRoutine(engine::Handle<UIAnimation> self) {
  UIAnimation* a = self.get();
  if (!a) co_return;
  if (a->animationCurveShow.length() < 2) {
    engine::Log::Info("时间过短");
    co_return;
  }
  // The other move types are refused, and the object then stays on.
  if (a->animationMoveType != AnimationMoveType::Clamp) {
    engine::Log::Info("AnimationType类型不对");
    co_return;
  }
  float time = a->animationCurveShow.lastKeyTime();
  while (time > 0) {
    // IsStop is not looked at here, so StopUI does not hold an inverted play.
    time -= static_cast<float>(engine::Runtime::Current().deltaTime()) * a->speed;
    a->Apply(a->ValueAt(time), engine::Clamp01(a->animationCurveShow.Evaluate(time)), true);
    co_await engine::NextFrame{};
    a = self.get();
    if (!a) co_return;
  }
  a->gameObject()->SetActive(false);
}

void UIAnimation::InvertedUIAnimation() {
  StartCoroutine(InvertedRoutine(engine::Handle<UIAnimation>(this)));
}

namespace {
engine::Routine HideRoutine(engine::Handle<UIAnimation> self) {
  co_await engine::NextFrame{};
  if (UIAnimation* a = self.get()) a->gameObject()->SetActive(false);
}
}  // namespace

void UIAnimation::HideUI() { StartCoroutine(HideRoutine(engine::Handle<UIAnimation>(this))); }

void UIAnimation::SetAnimationCurve(const engine::AnimationCurve& curve, bool play) {
  animationCurveShow = curve;
  if (play) ShowAnimation(0);
}

void UIAnimation::SetAnimationCurve(const engine::AnimationCurve& curve, AnimationType type, engine::Vec3 initial,
                                    engine::Vec3 target, bool play, float delaySeconds) {
  animationCurveShow = curve;
  animationType = type;
  initialV3 = initial;
  targetV3 = target;
  // Goes to Invoke directly, without the active check that ShowAnimation makes.
  if (play) Invoke("ShowUIAnimaition", delaySeconds, [this] { ShowUIAnimaition(); });
}

}  // namespace driftholm

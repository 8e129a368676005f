#pragma once
// A keyed curve played on a UI object when it is enabled: its anchored, world or local position,
// its scale, its rotation or its transparency moves from an initial to a target value, once, back
// and forth, or in a loop. Other code samples the curve too.
#include "engine/AnimationCurve.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace driftholm {

enum class AnimationType : int { AnchoredPosition = 0, Position = 1, LocalPositon = 2, LocalScale = 3, LocalRotation = 4, Alpha = 5 };
enum class AnimationMoveType : int { Clamp = 0, PingPong = 1, Loop = 2 };

class UIAnimation : public engine::Component {
 public:
  engine::AnimationCurve animationCurveShow;
  AnimationType animationType = AnimationType::Position;
  AnimationMoveType animationMoveType = AnimationMoveType::Clamp;
  engine::Vec3 initialV3{}, targetV3{};
  float initialAlpha = 0, targetAlpha = 1;
  bool enable = true;
  float speed = 1;
  bool IsStop = false;
  engine::AnimationCurve animationCurveHide;
  bool delay = false;
  float delayTime = 0;
  engine::Vec3 localInitialV3{};

  void Awake() override;
  void OnEnable() override;

  void ShowUIAnimaition();
  void ShowAnimation(float waitTime);
  void InvertedUIAnimation();
  void HideUI();
  void StarUI() { IsStop = false; }
  void StopUI() { IsStop = true; }
  void SetAnimationCurve(const engine::AnimationCurve& curve, bool play);
  void SetAnimationCurve(const engine::AnimationCurve& curve, AnimationType type, engine::Vec3 initial,
                         engine::Vec3 target, bool play, float delaySeconds);
  float GetAnimationTime() const { return animationCurveShow.lastKeyTime(); }
  engine::Vec3 GetAnimationValue(float ratio) const { return ValueAt(GetAnimationTime() * ratio); }

  // The value of the curve at a time: initial + (target - initial) x the curve's value, held to
  // [0, 1] except beyond the ends, where it overshoots (above 1) or mirrors (below 0).
  engine::Vec3 ValueAt(float time) const;
  // Whether the show routine is still playing.
  bool isPlaying() const;

 private:
  friend engine::Routine ShowRoutine(engine::Handle<UIAnimation> self);
  friend engine::Routine InvertedRoutine(engine::Handle<UIAnimation> self);
  void Apply(engine::Vec3 value, float clamped, bool inverted);
  void SetWrap();
};

}  // namespace driftholm

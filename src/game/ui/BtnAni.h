#pragma once
// Press feedback. A button with BtnAni shrinks and darkens, or sinks into its drop shadow, while
// the finger is down, or pulses once on a click; UIAniBase does the same for other selectables,
// with ToggleAni as the toggle's variant.
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "game/core/CallBack.h"

namespace driftholm {

enum class ButtonAnimationType : int { None = 0, Scale = 1, PressDown = 2 };

class BtnAni : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  ButtonAnimationType type = ButtonAnimationType::Scale;
  bool isPressing = true;
  engine::Handle<engine::GameObject> scaleElement;
  float ratio = 0.9f;
  engine::Handle<engine::Button> btn;
  engine::Handle<engine::Image> colorImg;
  engine::Handle<engine::RectTransform> scaleElementRectTransoform;
  engine::Vec3 baseScale{1, 1, 1};
  engine::Vec2 anchoredPosition{};
  engine::Color oldColor = engine::Color::white();
  float shadowHeight = 0;
  bool isOnBtn = false;
  bool isButtonDown = false;
  CallBack<> callBack;
  engine::Vec4 oldVec4{}, newVec4{};

  void Start() override;
  void OnEnable() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void SingleOnClickButton();
  void Animation(bool down);
  void Down();
  void Up();
  void PressDownAnimation_(bool down);

 private:
  friend engine::Routine BtnPressDown(engine::Handle<BtnAni> self, bool down);
  friend engine::Routine BtnPulse(engine::Handle<BtnAni> self);
  bool Interactable() const;
  engine::Shadow* ElementShadow() const;
  bool started_ = false;
};

class UIAniBase : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  ButtonAnimationType type = ButtonAnimationType::Scale;
  bool isPressing = true;
  engine::Handle<engine::GameObject> scaleElement;
  float ratio = 0.9f;
  engine::Handle<engine::Selectable> selectable;
  engine::Handle<engine::RectTransform> scaleRectTransform;
  engine::Handle<engine::Image> colorImg;
  engine::Vec3 baseScale{1, 1, 1};
  engine::Vec2 anchoredPosition{};
  engine::Color originalColor = engine::Color::white();
  float shadowHeight = 0;
  float AnimationTime = 0;

  void OnPointerDown(engine::PointerEventData& e) override = 0;
  void OnPointerUp(engine::PointerEventData& e) override = 0;
  void Start() override;
  virtual void PlayAnimation(bool isDown);
  virtual void HandleScaleAnimation(bool isDown);
  virtual void HandlePressDownAnimation(bool isDown);

 protected:
  engine::Shadow* ElementShadow() const;
};

class ToggleAni : public UIAniBase {
 public:
  engine::Handle<engine::Toggle> toggle;
  void Start() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnToggleChanged(bool isOn);
};

// Gives a button (or a toggle) the press feedback the interface's buttons carry, with the
// component's defaults; an existing one is kept. Returns it.
BtnAni* AddPressFeedback(engine::Button* button);
ToggleAni* AddPressFeedback(engine::Toggle* toggle);

}  // namespace driftholm

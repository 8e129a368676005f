/*
 * Drives the button, toggle and curve animation components through simulated frames and reads back
 * the scale, position, colour, padding and active state they leave behind. Elements are built
 * under one root canvas, and pointer handlers are called directly on the component with a default
 * event, so no raycasting takes part. Time passes just through Frames, whose count times step
 * gives the seconds an expectation rests on: five frames of 0.02 make 0.1 s.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "game/ui/BtnAni.h"
#include "game/ui/UIAnimation.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::GameObject;

namespace {
class UIAnimationTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    root = GameObject::Create("Canvas", true);
    root->AddComponent<engine::Canvas>();
  }
  // The 200 x 100 size is what the padding figures of the press test are derived from. Toggles and
  // plain animations pass false, so no Button sits beside the component being tested.
  GameObject* Element(const char* name, bool withButton = true) {
    auto* o = GameObject::Create(name, true);
    o->transform()->SetParent(root->transform(), false);
    o->rectTransform()->SetSizeDelta({200, 100});
    o->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
    if (withButton) o->AddComponent<engine::Button>();
    return o;
  }
  engine::PointerEventData e;
  GameObject* root = nullptr;
};
}  // namespace

// Tint and padding change inside the pointer handlers, with no frame in between, while the scale
// needs frames to arrive. That is why colour is read right after the call and scale 0.1 s later.
TEST_F(UIAnimationTest, AScaleButtonShrinksAndDarkensWhilePressedAndKeepsItsTapArea) {
  GameObject* o = Element("Btn");
  auto* ani = o->AddComponent<BtnAni>();
  Frames(1);
  ani->OnPointerDown(e);
  auto* img = o->GetComponent<engine::Image>();
  EXPECT_NEAR(img->color.r, 200.0f / 255.0f, 1e-5f);
  EXPECT_FLOAT_EQ(img->color.a, 1);
  EXPECT_FLOAT_EQ(img->raycastPadding.x, -10);  // -0.5 x (200 - 180): the shrunken button still takes taps
  // The vertical padding follows the same rule on the height: -0.5 x (100 - 90) = -5.
  EXPECT_FLOAT_EQ(img->raycastPadding.w, -5);
  Frames(5, 0.02);
  EXPECT_NEAR(o->transform()->localScale().x, 0.9f, 1e-4f);
  ani->OnPointerUp(e);
  EXPECT_FLOAT_EQ(img->color.r, 1);
  EXPECT_FLOAT_EQ(img->raycastPadding.x, 0);
  Frames(5, 0.02);
  EXPECT_NEAR(o->transform()->localScale().x, 1, 1e-4f);
}

// The second click comes 0.1 s into the pulse and must not reach the callback. By 0.3 s the pulse
// is over, isOnBtn has dropped, and the third click counts at once, without waiting for a frame.
TEST_F(UIAnimationTest, InClickModeASecondClickDuringThePulseIsIgnored) {
  GameObject* o = Element("Btn");
  auto* ani = o->AddComponent<BtnAni>();
  ani->isPressing = false;
  int clicks = 0;
  ani->callBack.Add([&clicks] { ++clicks; });
  Frames(1);
  ani->SingleOnClickButton();
  Frames(5, 0.02);
  ani->SingleOnClickButton();
  EXPECT_EQ(clicks, 1);
  Frames(10, 0.02);
  EXPECT_FALSE(ani->isOnBtn);
  ani->SingleOnClickButton();
  EXPECT_EQ(clicks, 2);
}

// The sink distance comes from the shadow's offset: 50 + (-8) = 42. The offset shrinks to 0
// meanwhile, so the shadow itself stays at 42 as the element moves onto it. Release must restore
// both values.
TEST_F(UIAnimationTest, APressDownElementSinksIntoItsShadowAndOneWithoutAShadowStays) {
  GameObject* plain = Element("Plain");
  auto* flat = plain->AddComponent<BtnAni>();
  flat->type = ButtonAnimationType::PressDown;
  GameObject* raised = Element("Raised");
  raised->rectTransform()->SetAnchoredPosition({0, 50});
  auto* shadow = raised->AddComponent<engine::Shadow>();
  shadow->effectDistance = {0, -8};
  auto* sink = raised->AddComponent<BtnAni>();
  sink->type = ButtonAnimationType::PressDown;
  Frames(3);
  flat->OnPointerDown(e);
  sink->OnPointerDown(e);
  Frames(10, 0.02);
  EXPECT_FLOAT_EQ(plain->rectTransform()->anchoredPosition().y, 0);
  EXPECT_NEAR(raised->rectTransform()->anchoredPosition().y, 42, 1e-3f);
  EXPECT_FLOAT_EQ(shadow->effectDistance.y, 0);
  sink->OnPointerUp(e);
  Frames(10, 0.02);
  EXPECT_NEAR(raised->rectTransform()->anchoredPosition().y, 50, 1e-3f);
  EXPECT_FLOAT_EQ(shadow->effectDistance.y, -8);
}

TEST_F(UIAnimationTest, AToggleGrowsWhenSwitchedOn) {
  GameObject* o = Element("Toggle", false);
  auto* toggle = o->AddComponent<engine::Toggle>();
  auto* ani = o->AddComponent<ToggleAni>();
  Frames(1);
  toggle->SetIsOn(true);
  Frames(15, 0.02);
  EXPECT_NEAR(o->transform()->localScale().x, 1.1f, 1e-3f);
  // Pressing from the grown state goes to 0.9 itself, not to 0.9 of the current 1.1, which would
  // be 0.99.
  ani->OnPointerDown(e);
  Frames(5, 0.02);
  EXPECT_NEAR(o->transform()->localScale().x, 0.9f, 1e-3f);
}

TEST_F(UIAnimationTest, AClampCurvePlaysOnceAndALoopNeverStops) {
  GameObject* once = Element("Once", false);
  // Activation starts the play, so the object stays inactive until its curve and end values are
  // set.
  once->SetActive(false);
  auto* a = once->AddComponent<UIAnimation>();
  a->animationType = AnimationType::LocalScale;
  a->initialV3 = {0, 0, 0};
  a->targetV3 = {2, 2, 2};
  a->animationCurveShow = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
  once->SetActive(true);
  // 10 x 0.025 = 0.25 s is half of the 0.5 s curve, so the scale is halfway from 0 to 2.
  Frames(10, 0.025);
  EXPECT_NEAR(once->transform()->localScale().x, 1, 1e-4f);
  Frames(10, 0.025);
  EXPECT_NEAR(once->transform()->localScale().x, 2, 1e-4f);
  Frames(2, 0.025);
  EXPECT_FALSE(a->isPlaying());
  GameObject* loop = Element("Loop", false);
  loop->SetActive(false);
  auto* b = loop->AddComponent<UIAnimation>();
  b->animationMoveType = AnimationMoveType::Loop;
  b->animationCurveShow = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
  loop->SetActive(true);
  // 15 s, thirty times the curve's length.
  Frames(600, 0.025);
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(UIAnimationTest, CurveValuesBeyondTheRangeOvershootOrMirror) {
  GameObject* o = Element("Anim", false);
  auto* a = o->AddComponent<UIAnimation>();
  a->enable = false;
  a->initialV3 = {0, 0, 0};
  a->targetV3 = {10, 0, 0};
  // A flat curve makes the sampling time irrelevant; the result is initial + 1.2 x (target -
  // initial), so the curve value must not be clamped to 0..1.
  a->animationCurveShow = engine::AnimationCurve::Linear(0, 1.2f, 1, 1.2f);
  EXPECT_NEAR(a->ValueAt(0.5f).x, 12, 1e-4f);  // 20 % past the target
  a->animationCurveShow = engine::AnimationCurve::Linear(0, -0.5f, 1, -0.5f);
  EXPECT_NEAR(a->ValueAt(0.5f).x, -5, 1e-4f);
  a->animationCurveShow = engine::AnimationCurve::Linear(0, 0, 2, 1);
  EXPECT_FLOAT_EQ(a->GetAnimationTime(), 2);
  // The argument is a share of the play, not seconds: 0.25 s on this 2 s curve would give 1.25.
  EXPECT_NEAR(a->GetAnimationValue(0.25f).x, 2.5f, 1e-4f);
}

// A refused call must leave the object active and just log. After the switch to Clamp the same
// call fades the image out and then deactivates the object.
TEST_F(UIAnimationTest, TheInvertedPlayNeedsAOnceCurveAndEndsHidden) {
  GameObject* o = Element("Anim", false);
  auto* a = o->AddComponent<UIAnimation>();
  a->enable = false;
  a->animationMoveType = AnimationMoveType::PingPong;
  a->animationCurveShow = engine::AnimationCurve::Linear(0, 0, 0.5f, 1);
  a->InvertedUIAnimation();
  Frames(2);
  EXPECT_TRUE(engine::Log::Contains("AnimationType类型不对"));
  EXPECT_TRUE(o->activeSelf());
  a->animationMoveType = AnimationMoveType::Clamp;
  a->animationType = AnimationType::Alpha;
  a->InvertedUIAnimation();
  Frames(40);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_NEAR(o->GetComponent<engine::Image>()->color.a, 0, 0.05f);
}

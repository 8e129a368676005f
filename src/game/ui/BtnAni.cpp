/*
 * Plays press feedback on buttons and toggles: depending on type, the element shrinks and darkens,
 * or it moves by its shadow's offset while the shadow closes. Start records the resting scale,
 * colour, shadow offset and, a moment later, position, and the animations work from those records.
 * In BtnAni, isPressing chooses between following the pointer down and up and a single pulse on
 * click, which also runs callBack. ToggleAni gets its press animations from UIAniBase and adds a
 * scale change when its value changes.
 */
#include "game/ui/BtnAni.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/ui/Delay.h"

namespace driftholm {

namespace {
// Up repeats this call with the same colour and factor and compares for exact equality, so both
// sides must use the same arithmetic. Alpha is left as it was.
engine::Color Darkened(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void TweenColor(engine::Image* img, engine::Color to, float seconds) {
  if (!img) return;
  engine::Tween::To<engine::Color>(img, [img] { return img->color; }, [img](engine::Color c) { img->color = c; }, to,
                                   seconds);
}

void ScaleTo(engine::GameObject* o, engine::Vec3 to, float seconds, bool linear = true) {
  if (!o) return;
  auto t = engine::Tween::DOScale(o->transform(), to, seconds);
  if (linear) t.SetEase(engine::Ease::Linear);
}
}  // namespace

// ---------------------------------------------------------------- BtnAni

engine::Shadow* BtnAni::ElementShadow() const {
  engine::GameObject* e = scaleElement.get();
  return e ? e->GetComponent<engine::Shadow>() : nullptr;
}

bool BtnAni::Interactable() const {
  engine::Button* b = btn.get();
  return b && b->IsInteractable();
}

void BtnAni::Start() {
  btn = engine::Handle<engine::Button>(GetComponent<engine::Button>());
  if (!scaleElement) scaleElement = engine::Handle<engine::GameObject>(gameObject());
  engine::GameObject* e = scaleElement.get();
  colorImg = engine::Handle<engine::Image>(e->GetComponent<engine::Image>());
  scaleElementRectTransoform = engine::Handle<engine::RectTransform>(e->rectTransform());
  baseScale = e->transform()->localScale();
  if (engine::Image* img = colorImg.get()) {
    const engine::Rect r = img->rectTransform() ? img->rectTransform()->rect() : engine::Rect{};
    const float w = r.width, h = r.height;
    // Half the size lost to the shrink, as a negative padding: width 100 at base scale 1 with
    // ratio 0.9 gives -0.5 * (100 - 90) = -5. OnPointerDown applies these paddings while the
    // button is held.
    const float side = -0.5f * (w * baseScale.x - w * ratio);
    const float top = -0.5f * (h * baseScale.y - h * ratio);
    const engine::Shadow* own = GetComponent<engine::Shadow>();
    // The bottom also takes this object's own shadow offset: a top of -2 and an offset of -4 give
    // -6.
    const float bottom = top + (own ? own->effectDistance.y : 0);
    newVec4 = {side, bottom, side, top};
    oldColor = img->color;
  }
  engine::Handle<BtnAni> self(this);
  // The position is read 0.03 seconds from now, by when the button may be gone, hence the handle
  // in place of this.
  UiDelay(this, 0.03f, [self] {
    if (BtnAni* b = self.get(); b && b->scaleElementRectTransoform) {
      b->anchoredPosition = b->scaleElementRectTransoform->anchoredPosition();
    }
  });
  if (const engine::Shadow* s = ElementShadow()) shadowHeight = s->effectDistance.y;
  // Only a button with isPressing off at this moment listens for clicks; SingleOnClickButton tests
  // the flag again at each click.
  if (!isPressing) {
    if (engine::Button* b = btn.get()) b->onClick.Add([this] { SingleOnClickButton(); }, this);
  }
  started_ = true;
}

void BtnAni::OnEnable() {
  // The flag is still set if the button went inactive during a press whose release was not
  // handled; colour and scale then return without a tween.
  if (!isButtonDown) return;
  if (engine::Image* img = colorImg.get()) img->color = oldColor;
  if (engine::GameObject* e = scaleElement.get()) e->transform()->SetLocalScale(baseScale);
  isButtonDown = false;
}

void BtnAni::OnPointerDown(engine::PointerEventData&) {
  if (!isPressing || !Interactable()) return;
  Down();
  isButtonDown = true;
  if (type == ButtonAnimationType::Scale) {
    if (engine::Image* img = colorImg.get()) {
      oldVec4 = img->raycastPadding;
      img->raycastPadding = newVec4;
    }
  }
}

void BtnAni::OnPointerUp(engine::PointerEventData&) {
  if (!isPressing || !Interactable()) return;
  Up();
  isButtonDown = false;
  if (type == ButtonAnimationType::Scale) {
    if (engine::Image* img = colorImg.get()) img->raycastPadding = oldVec4;
  }
}

void BtnAni::Down() {
  switch (type) {
    case ButtonAnimationType::PressDown: PressDownAnimation_(true); break;
    case ButtonAnimationType::Scale:
      if (engine::Image* img = colorImg.get()) {
        // Taken anew at each press, so a button restyled since Start returns to its newer colour.
        // Down must not run twice without an Up between, or the dark colour would be saved as the
        // resting one.
        oldColor = img->color;
        img->color = Darkened(img->color, 200.0f / 255.0f);
      }
      ScaleTo(scaleElement.get(), baseScale * ratio, 0.08f);
      break;
    case ButtonAnimationType::None: break;
  }
}

void BtnAni::Up() {
  if (type == ButtonAnimationType::Scale) {
    // Back to the colour before the press, unless the button was restyled while held (an
    // upgrade held until it can go no further turns its button grey).
    if (engine::Image* img = colorImg.get(); img && img->color == Darkened(oldColor, 200.0f / 255.0f)) img->color = oldColor;
    ScaleTo(scaleElement.get(), baseScale, 0.08f);
    return;
  }
  PressDownAnimation_(false);
}

void BtnAni::Animation(bool down) {
  down ? Down() : Up();
  isButtonDown = down;
}

engine::Routine BtnPressDown(engine::Handle<BtnAni> self, bool down) {
  BtnAni* b = self.get();
  engine::Shadow* shadow = b ? b->ElementShadow() : nullptr;
  engine::RectTransform* rect = b ? b->scaleElementRectTransoform.get() : nullptr;
  if (!shadow || !rect) co_return;
  engine::Handle<engine::Shadow> shadowHandle(shadow);
  if (b->anchoredPosition.x * b->anchoredPosition.x + b->anchoredPosition.y * b->anchoredPosition.y < 1e-10f) {
    b->anchoredPosition = rect->anchoredPosition();
  }
  // Measured from the recorded position, not the current one, so repeated presses do not add up.
  // With a recorded y of 100 and a shadowHeight of -6, a press moves to 94 and a release back to
  // 100.
  const float targetY = b->anchoredPosition.y + (down ? b->shadowHeight : 0);
  engine::Tween::DOAnchorPosY(rect, targetY, 0.1f).SetEase(engine::Ease::Linear);
  const engine::Vec2 D{0, b->shadowHeight};
  float remaining = 0.1f;
  while (true) {
    remaining -= static_cast<float>(engine::Runtime::Current().deltaTime());
    engine::Shadow* s = shadowHandle.get();
    if (!s) co_return;
    // k runs from 0 to 1 on a press and from 1 to 0 on a release, and the shadow gets D * (1 - k).
    // Halfway through a press with shadowHeight -6 it is at -3.
    const float k = engine::Clamp01(down ? 1 - remaining / 0.1f : remaining / 0.1f);
    if (remaining <= 0) {
      s->effectDistance = down ? engine::Vec2{0, 0} : D;
      co_return;
    }
    s->effectDistance = D * (1 - k);
    co_await engine::NextFrame{};
  }
}

void BtnAni::PressDownAnimation_(bool down) { StartCoroutine(BtnPressDown(engine::Handle<BtnAni>(this), down)); }

engine::Routine BtnPulse(engine::Handle<BtnAni> self) {
  BtnAni* b = self.get();
  if (!b) co_return;
  ScaleTo(b->gameObject(), b->baseScale * b->ratio, 0.08f);
  co_await engine::WaitForSeconds{0.08f};
  b = self.get();
  if (!b) co_return;
  ScaleTo(b->gameObject(), b->baseScale, 0.08f);
  co_await engine::WaitForSeconds{0.08f};
  if ((b = self.get())) b->isOnBtn = false;
}

void BtnAni::SingleOnClickButton() {
  if (isPressing || !Interactable() || isOnBtn) return;
  // Set before callBack runs, so a click raised from inside it is ignored, as are clicks during
  // the pulse of about 0.16 seconds.
  isOnBtn = true;
  if (!callBack.empty()) callBack.Invoke();
  // BtnPulse clears isOnBtn at its end. If hiding the button stopped the routine, the flag would
  // stay set and later clicks would do nothing.
  StartCoroutine(BtnPulse(engine::Handle<BtnAni>(this)), engine::RoutinePolicy::SurviveDeactivation);
}

// ---------------------------------------------------------------- UIAniBase and ToggleAni

engine::Shadow* UIAniBase::ElementShadow() const {
  engine::GameObject* e = scaleElement.get();
  return e ? e->GetComponent<engine::Shadow>() : nullptr;
}

void UIAniBase::Start() {
  selectable = engine::Handle<engine::Selectable>(GetComponent<engine::Selectable>());
  if (!scaleElement) scaleElement = engine::Handle<engine::GameObject>(gameObject());
  engine::GameObject* e = scaleElement.get();
  colorImg = engine::Handle<engine::Image>(e->GetComponent<engine::Image>());
  scaleRectTransform = engine::Handle<engine::RectTransform>(e->rectTransform());
  baseScale = e->transform()->localScale();
  if (engine::Image* img = colorImg.get()) originalColor = img->color;
  engine::Handle<UIAniBase> self(this);
  UiDelay(this, 0.03f, [self] {
    if (UIAniBase* a = self.get(); a && a->scaleRectTransform) a->anchoredPosition = a->scaleRectTransform->anchoredPosition();
  });
  if (const engine::Shadow* s = ElementShadow()) shadowHeight = s->effectDistance.y;
}

void UIAniBase::PlayAnimation(bool isDown) {
  engine::Selectable* s = selectable.get();
  if (!s || !s->IsInteractable()) return;
  switch (type) {
    case ButtonAnimationType::PressDown: HandlePressDownAnimation(isDown); break;
    case ButtonAnimationType::Scale: HandleScaleAnimation(isDown); break;
    case ButtonAnimationType::None: break;
  }
}

void UIAniBase::HandleScaleAnimation(bool isDown) {
  ScaleTo(scaleElement.get(), isDown ? baseScale * ratio : baseScale, 0.08f);
  engine::Color to = originalColor;
  // Alpha is dimmed along with the colour. Both directions start from the colour Start recorded,
  // so a release returns to that one even after a restyle in between.
  if (isDown) to = {originalColor.r * 0.784f, originalColor.g * 0.784f, originalColor.b * 0.784f, originalColor.a * 0.784f};
  TweenColor(colorImg.get(), to, 0.08f);
}

namespace {
// Works from copied numbers and two handles, so it reads nothing from the component once started.
// The shadow is looked up at each step because it can go away between frames.
engine::Routine UiPressDown(engine::Handle<engine::Shadow> shadow, engine::Handle<engine::RectTransform> rect,
                            float recordedY, float shadowHeight, bool isDown) {
  if (!shadow || !rect) co_return;
  engine::Tween::DOAnchorPosY(rect.get(), recordedY + (isDown ? shadowHeight : 0), 0.08f).SetEase(engine::Ease::Linear);
  const engine::Vec2 D{0, shadowHeight};
  float elapsed = 0;
  while (elapsed < 0.08f) {
    const float c = engine::Clamp01(elapsed / 0.08f);
    engine::Shadow* s = shadow.get();
    if (!s) co_return;
    s->effectDistance = isDown ? D * (1 - c) : D * c;
    elapsed += static_cast<float>(engine::Runtime::Current().deltaTime());
    co_await engine::NextFrame{};
  }
}
}  // namespace

void UIAniBase::HandlePressDownAnimation(bool isDown) {
  engine::Shadow* s = ElementShadow();
  if (!s) return;
  StartCoroutine(UiPressDown(engine::Handle<engine::Shadow>(s), scaleRectTransform, anchoredPosition.y, shadowHeight, isDown));
}

void ToggleAni::Start() {
  // The base records scaleElement and baseScale, which OnToggleChanged uses, so it runs before the
  // listener is added.
  UIAniBase::Start();
  toggle = engine::Handle<engine::Toggle>(GetComponent<engine::Toggle>());
  if (engine::Toggle* t = toggle.get()) t->onValueChanged.Add([this](bool on) { OnToggleChanged(on); }, this);
}

void ToggleAni::OnPointerDown(engine::PointerEventData&) {
  if (isPressing && toggle && toggle->IsInteractable()) PlayAnimation(true);
}

void ToggleAni::OnPointerUp(engine::PointerEventData&) {
  if (isPressing && toggle && toggle->IsInteractable()) PlayAnimation(false);
}

void ToggleAni::OnToggleChanged(bool isOn) {
  if (type != ButtonAnimationType::Scale) return;
  engine::GameObject* e = scaleElement.get();
  if (e) engine::Tween::DOScale(e->transform(), isOn ? baseScale * 1.1f : baseScale, 0.2f);
}

BtnAni* AddPressFeedback(engine::Button* button) {
  if (!button) return nullptr;
  // Returning the component already there keeps a repeated call from adding a second one that
  // would animate the same button.
  if (auto* own = button->gameObject()->GetComponent<BtnAni>()) return own;
  return button->gameObject()->AddComponent<BtnAni>();
}

ToggleAni* AddPressFeedback(engine::Toggle* toggle) {
  if (!toggle) return nullptr;
  if (auto* own = toggle->gameObject()->GetComponent<ToggleAni>()) return own;
  return toggle->gameObject()->AddComponent<ToggleAni>();
}

}  // namespace driftholm

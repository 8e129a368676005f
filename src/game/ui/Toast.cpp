/*
 * Builds the toast object and runs its one message at a time. ToastManager keeps static handles to
 * the toast: Show has Prepare find it, raises it among its siblings and passes the text to
 * Toast::ShowToast, which starts the ShowSequence coroutine. That routine drives the canvas
 * group's alpha and switches the object off at its end. The object's own active flag is the shared
 * busy mark: ShowToast refuses while it is set, and ShowExtraToast needs it set, so an extra line
 * must follow the message it belongs to.
 */
#include "game/ui/Toast.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/ui/UiServices.h"
#include "game/ui/UiText.h"

namespace driftholm {

namespace {
engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(parent->transform(), false);
  o->rectTransform()->SetSizeDelta(size);
  o->rectTransform()->SetAnchoredPosition(pos);
  return o;
}
}  // namespace

Toast* Toast::Build(engine::GameObject* interfaceRoot) {
  if (!interfaceRoot) return nullptr;
  engine::GameObject* o = Child(interfaceRoot, "Toast", {0, 200}, {640, 160});
  // Inactive is the idle state that ShowToast tests for; left active, the toast would refuse its
  // first message.
  o->SetActive(false);
  auto* toast = o->AddComponent<Toast>();
  auto* group = o->AddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  group->blocksRaycasts = false;
  toast->cg = group;
  auto* back = o->AddComponent<engine::Image>();
  back->color = {0, 0, 0, 0.6f};
  back->raycastTarget = false;

  auto* text = Child(o, "Text", {30, 20}, {520, 80})->AddComponent<engine::RichText>();
  text->alignment = engine::TextAlignmentOptions::Center;
  text->raycastTarget = false;
  toast->toastText = text;

  engine::GameObject* slot = Child(o, "Icons", {-270, 20}, {64, 64});
  auto* icons = slot->AddComponent<Icons>();
  // Each key serves three times: as the child's name, as its sprite and as the key stored in the
  // icon list. The two machine keys come on top of the resource names, and None gets no icon.
  std::vector<std::string> keys;
  for (const auto& entry : AllResourcesTypes()) {
    if (entry.type != ResourcesType::None) keys.emplace_back(entry.name);
  }
  keys.emplace_back("WoodMachine");
  keys.emplace_back("FoodMachine");
  for (const std::string& key : keys) {
    engine::GameObject* icon = Child(slot, key.c_str(), {0, 0}, {64, 64});
    auto* img = icon->AddComponent<engine::Image>();
    img->sprite = key;
    img->raycastTarget = false;
    icon->SetActive(false);
    icons->icons.push_back({key, img});
  }
  toast->icons = icons;

  engine::GameObject* extra = Child(o, "Extra", {0, -50}, {560, 40});
  auto* extraText = extra->AddComponent<engine::RichText>();
  extraText->fontSize = 24;
  extraText->alignment = engine::TextAlignmentOptions::Center;
  extraText->raycastTarget = false;
  toast->extraToast = extra;
  toast->extraToastText = extraText;
  extra->SetActive(false);
  return toast;
}

// The length counts UTF-16 units, so a character outside the basic plane counts twice. The sloped
// line meets the fixed size at the limit: 38 would give about 30.0, 39 gives about 29.6 and 72
// gives about 18.0.
float Toast::FontSizeFor(const std::string& text) {
  const int length = UiText::Utf16Length(text);
  if (length <= 38) return 30;
  return 43.4118f - 0.3529f * static_cast<float>(length);
}

// Handle and text are taken by value because the routine outlives the call that started it. The
// toast may be destroyed during a wait, so the handle is tested after each one before it is used
// again.
engine::Routine ShowSequence(engine::Handle<Toast> self, std::string text, float duration) {
  engine::RichText* label = self->toastText.get();
  // Put back at the end, so a colour given to the label while the message shows does not stay for
  // the next one.
  const engine::Color remembered = label ? label->color : engine::Color::white();
  if (label) {
    label->text = text;
    label->fontSize = Toast::FontSizeFor(text);
  }
  auto setAlpha = [&self](float a) {
    if (engine::CanvasGroup* g = self->cg.get()) g->alpha = a;
  };
  const float fade = self->fadeDuration;
  // Fade in, hold, fade out, all in frame time.
  float elapsed = 0;
  // Time is added before the alpha is set, so the first frame is already partly visible: with a
  // fade of 0.2 s and frames of 0.05 s the alpha runs 0.25, 0.5, 0.75, 1. The min holds a long
  // frame at 1. A fade of 0 skips the loop and with it the division.
  while (elapsed < fade) {
    elapsed += static_cast<float>(engine::Time::deltaTime());
    setAlpha(std::min(1.0f, elapsed / fade));
    co_await engine::NextFrame{};
    if (!self) co_return;
  }
  setAlpha(1);
  elapsed = 0;
  while (elapsed < duration) {
    elapsed += static_cast<float>(engine::Time::deltaTime());
    co_await engine::NextFrame{};
    if (!self) co_return;
  }
  elapsed = 0;
  while (elapsed < fade) {
    elapsed += static_cast<float>(engine::Time::deltaTime());
    setAlpha(1 - std::min(1.0f, elapsed / fade));
    co_await engine::NextFrame{};
    if (!self) co_return;
  }
  setAlpha(0);
  if (engine::RichText* l = self->toastText.get()) l->color = remembered;
  // Cleared before the object goes inactive, because inactive means free: the next ShowToast then
  // finds no old sequence to stop.
  self->sequence_ = 0;
  self->gameObject()->SetActive(false);
}

void Toast::ShowToast(const std::string& text, float duration, ResourcesType type) {
  if (gameObject()->activeSelf()) return;
  // A sequence left over from a toast switched off from outside would cut this one short.
  if (sequence_) StopCoroutine(sequence_);
  gameObject()->SetActive(true);
  SetText(type);
  // The routine keeps running when something else switches the object off, which is why a leftover
  // sequence can exist at the next call and is stopped above.
  sequence_ = StartCoroutine(ShowSequence(this, text, duration), engine::RoutinePolicy::SurviveDeactivation);
  // Hides the extra line of the previous message; ShowExtraToast turns it on again for this one.
  if (engine::GameObject* extra = extraToast.get()) extra->SetActive(false);
}

void Toast::SetText(ResourcesType type) {
  Icons* slot = icons.get();
  if (!slot) return;
  // A message without a resource hides the whole slot, so the icon of an earlier message cannot
  // show.
  if (type == ResourcesType::None) {
    slot->gameObject()->SetActive(false);
    return;
  }
  slot->gameObject()->SetActive(true);
  slot->ShowIcon(type);
}

void Toast::ShowExtraToast(const std::string& text) {
  if (!gameObject()->activeSelf()) return;
  if (engine::GameObject* extra = extraToast.get()) extra->SetActive(true);
  if (engine::TextGraphic* t = extraToastText.get()) t->text = text;
}

void ToastManager::Prepare() {
  // Both handles must still be live to skip the search. If either object is gone, all three are
  // cleared and looked up again, so no mix of old and new objects remains.
  if (canvas_ && curToast_) return;
  canvas_.reset();
  theToast_.reset();
  curToast_.reset();
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  engine::GameObject* toast = nullptr;
  if (engine::Transform* root = ui->transform()->parent()) {
    if (engine::Transform* t = root->Find("Toast")) toast = t->gameObject();
  }
  // The interface root may also be built under the panel manager itself.
  if (!toast) {
    if (Toast* inside = ui->gameObject()->GetComponentInChildren<Toast>(true)) toast = inside->gameObject();
  }
  // The handles stay empty here, so Show returns without a message and the next call searches
  // again.
  if (!toast) {
    engine::Log::Error("ToastManager: no \"Toast\" object beside the panel manager");
    return;
  }
  theToast_ = toast;
  if (engine::Transform* parent = toast->transform()->parent()) canvas_ = parent->gameObject();
  curToast_ = toast->GetComponent<Toast>();
  if (!curToast_) engine::Log::Error("ToastManager: the \"Toast\" object has no Toast");
}

void ToastManager::Show(const std::string& text, float duration, ResourcesType type) {
  Prepare();
  Toast* toast = curToast_.get();
  if (!toast) return;
  // The last sibling is drawn over the others, so panels added since the previous toast do not
  // cover it.
  toast->transform()->SetAsLastSibling();
  toast->ShowToast(text, duration, type);
}

const char* ToastManager::NotEnoughField(ResourcesType type) {
  switch (type) {
    case ResourcesType::Metal: return "Toast_NO_METAL";
    case ResourcesType::Coin: return "Toast_NO_COIN";
    case ResourcesType::Food: return "Toast_NO_FOOD";
    case ResourcesType::Diamond: return "Toast_NO_DIAMOND";
    case ResourcesType::Gear: return "Toast_NO_GEAR";
    case ResourcesType::Ticket: return "Toast_NO_TICKE";
    case ResourcesType::FishingExp: return "Toast_NO_FISHINGEXP";
    // Wood lands here, as do None and the types without a field of their own.
    default: return "Toast_NO_WOOD";
  }
}

void ToastManager::ShowNoEnoughtToast(ResourcesType type) {
  Show(UiText::Get("UIToastData", NotEnoughField(type)), kNotEnoughSeconds, type);
}

void ToastManager::ShowExtra(const std::string& text) {
  // Uses the handle as the last Prepare left it and does not search, so nothing happens before a
  // toast has been found.
  if (Toast* toast = curToast_.get()) toast->ShowExtraToast(text);
}

void ToastManager::ShowDirectorTips(int, engine::Vec3, float) { Prepare(); }

void ToastManager::ResetStatics() {
  canvas_.reset();
  theToast_.reset();
  curToast_.reset();
}

namespace {
// The variable exists for its initialiser, which registers the reset at program start; its value
// is not read.
[[maybe_unused]] const bool kToastManagerReset = engine::StaticState::Register("ToastManager", [] {
  ToastManager::ResetStatics();
});
}  // namespace

}  // namespace driftholm

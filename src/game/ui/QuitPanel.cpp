/*
 * Runs the quit dialog, builds its objects in code and holds a timed input mask. BuildQuitPanel
 * creates the hierarchy and fills the handles; ShowPanel wires the buttons through Start if that
 * has not happened, then shows backdrop and body, and HidePanel shrinks the body before switching
 * it off. Texts are set at wiring and again through the language manager's ReloadAction. MouseMask
 * is independent of the dialog and counts physics steps until it disables its image.
 */
#include "game/ui/QuitPanel.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/G.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

// The clone starts unwired: the handlers capture this, so it has to add its own, bound to its own
// remapped buttons.
void QuitPanel::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  panel = map.Remap(panel);
  noButton = map.Remap(noButton);
  yesbutton = map.Remap(yesbutton);
  closeBtn = map.Remap(closeBtn);
  topText = map.Remap(topText);
  briefText = map.Remap(briefText);
  wired_ = false;
}

// ShowPanel calls this as well as the engine; wired_ lets only the first call add handlers,
// otherwise one tap would run them twice.
void QuitPanel::Start() {
  if (wired_) return;
  wired_ = true;
  if (engine::Button* b = noButton.get()) b->onClick.Add([this] { NoButtClick(); }, this);
  if (engine::Button* b = closeBtn.get()) b->onClick.Add([this] { NoButtClick(); }, this);
  if (engine::Button* b = yesbutton.get()) b->onClick.Add([this] { YesButtonClick(); }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  ReloadLanguage();
}

void QuitPanel::ReloadLanguage() {
  const auto& keys = G::dc().Ltext.TextData;
  const auto childText = [](const engine::Handle<engine::Button>& b) -> engine::TextGraphic* {
    return b ? b->gameObject()->GetComponentInChildren<engine::TextGraphic>(true) : nullptr;
  };
  if (auto* t = childText(noButton)) t->text = Translate(keys.Return_No);
  if (auto* t = childText(yesbutton)) t->text = Translate(keys.Return_Yes);
  if (engine::TextGraphic* t = topText.get()) t->text = Translate(keys.Return_Title);
  if (engine::TextGraphic* t = briefText.get()) t->text = Translate(keys.Return_Content);
}

// Found by name on each call, so the name has to match the one BuildQuitPanel gives the backdrop.
// Callers skip a null result.
engine::GameObject* QuitPanel::MaskBg() const {
  engine::Transform* t = transform()->Find("MaskBg");
  return t ? t->gameObject() : nullptr;
}

void QuitPanel::ShowPanel() {
  // The handlers are wired before the first showing, whichever comes first.
  Start();
  if (engine::GameObject* bg = MaskBg()) bg->SetActive(true);
  if (engine::GameObject* body = panel.get()) {
    // Off and on again, so what plays when it is shown starts afresh.
    if (body->activeSelf()) body->SetActive(false);
    body->SetActive(true);
    // Ends a hide tween still running on the body; it would work against the scale set next and
    // switch the reopened body off when it completes.
    engine::Tween::Kill(body->transform());
    body->transform()->SetLocalScale({1, 1, 1});
  }
}

// The backdrop goes at once while the body takes 0.15 seconds to shrink to nothing.
void QuitPanel::HidePanel() {
  if (engine::GameObject* body = panel.get()) {
    // The callback holds a handle instead of the raw pointer because the body may be destroyed
    // before the tween completes.
    engine::Handle<engine::GameObject> ref(body);
    engine::Tween::DOScale(body->transform(), 0.0f, 0.15f).OnComplete([ref] {
      if (engine::GameObject* o = ref.get()) o->SetActive(false);
    });
  }
  if (engine::GameObject* bg = MaskBg()) bg->SetActive(false);
}

// Closes by name through the UI manager, since the panel stack is what runs HidePanel.
void QuitPanel::NoButtClick() { UIManager::Instance()->HideUI("QuitPanel"); }

void QuitPanel::YesButtonClick() {
  engine::Application::Quit();
  engine::Log::Info("退出游戏");
}

void MouseMask::Start() {
  if (!maskImage) maskImage = engine::Handle<engine::Image>(gameObject()->GetComponent<engine::Image>());
}

// Time counts only while the image is enabled. With steps of 0.02 seconds and a limit of 1, the
// mask goes off after about 50 steps.
void MouseMask::FixedUpdate() {
  engine::Image* image = maskImage.get();
  if (!image || !image->enabled()) return;
  time += static_cast<float>(engine::Runtime::Current().fixedDeltaTime());
  if (time >= maxHoldTime) {
    time = 0;
    image->SetEnabled(false);
  }
}

// Restarts the count, so a second call during a hold replaces the remaining time and does not add
// to it. It may come before the engine has run Start, hence the lookup here.
void MouseMask::ShowMouseMask(float holdTime) {
  maxHoldTime = holdTime;
  time = 0;
  if (!maskImage) Start();
  if (engine::Image* image = maskImage.get()) image->SetEnabled(true);
}

// Captions are created empty because ReloadLanguage fills them; only the close button's "X" is
// fixed. The handles must be set before the first ShowPanel, as wiring happens once and skips
// empty ones.
engine::GameObject* BuildQuitPanel(engine::Transform* parent) {
  using namespace uibuild;
  const engine::Color ink(0.2f, 0.15f, 0.1f, 1);
  auto* root = PanelRoot(parent, "QuitPanel", false);
  Backdrop(root->transform(), "MaskBg")->SetActive(false);
  auto* body = At(root->transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {560, 420});
  AddImage(body, "panel_frame", engine::Color(0.95f, 0.92f, 0.84f, 1), true);
  auto* top = AddText(At(body->transform(), "Title", {0.5f, 1}, {0, -55}, {480, 70}), "", 40,
                      engine::TextAnchor::MiddleCenter, ink);
  auto* brief = AddText(At(body->transform(), "Brief", {0.5f, 0.5f}, {0, 30}, {480, 120}), "", 28,
                        engine::TextAnchor::MiddleCenter, ink);
  auto* noObj = At(body->transform(), "No", {0.5f, 0}, {-130, 80}, {200, 90});
  auto* no = AddButton(noObj, "button_blue", engine::Color(0.3f, 0.5f, 0.85f, 1));
  Label(noObj, "Text", "", 32);
  auto* yesObj = At(body->transform(), "Yes", {0.5f, 0}, {130, 80}, {200, 90});
  auto* yes = AddButton(yesObj, "button_red", engine::Color(0.85f, 0.35f, 0.3f, 1));
  Label(yesObj, "Text", "", 32);
  auto* closeObj = At(body->transform(), "Close", {1, 1}, {-36, -36}, {64, 64});
  auto* close = AddButton(closeObj, "button_close", engine::Color(0.85f, 0.3f, 0.3f, 1));
  Label(closeObj, "X", "X", 34);
  auto* quit = root->AddComponent<QuitPanel>();
  quit->panel = engine::Handle<engine::GameObject>(body);
  quit->noButton = engine::Handle<engine::Button>(no);
  quit->yesbutton = engine::Handle<engine::Button>(yes);
  quit->closeBtn = engine::Handle<engine::Button>(close);
  quit->topText = engine::Handle<engine::TextGraphic>(top);
  quit->briefText = engine::Handle<engine::TextGraphic>(brief);
  return root;
}

}  // namespace driftholm

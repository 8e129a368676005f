/*
 * Covers the screen while an ad plays, showing the seconds left and a close button. Build creates
 * it once, hidden; Show ties it to the network that is playing, Update reads the remaining time
 * from that network each frame, and Hide lets go of it. The overlay keeps no time of its own.
 */
#include "game/sdk/AdOverlay.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoreLinks.h"
#include "platform/AdNetwork.h"

namespace driftholm {

namespace {
engine::GameObject* Rect(engine::Transform* parent, const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                         engine::Vec2 pos, engine::Vec2 size) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(parent, false);
  auto* r = o->rectTransform();
  r->SetAnchorMin(anchorMin);
  r->SetAnchorMax(anchorMax);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return o;
}
}  // namespace

// The small allowance keeps rounding noise from adding a second: 4.2 shows 5, and 5.00001 shows 5
// instead of 6. Zero or less shows 0.
int AdOverlay::SecondsShown(float secondsLeft) {
  return secondsLeft <= 0 ? 0 : static_cast<int>(std::ceil(secondsLeft - 1e-4f));
}

AdOverlay* AdOverlay::Build(engine::Transform* parent) {
  engine::GameObject* root = Rect(parent, "AdOverlay", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root->SetActive(false);
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {750, 1334};
  scaler->matchWidthOrHeight = 1;
  // Above every panel, the toast and the loading screens.
  root->AddComponent<engine::Canvas>()->sortingOrder = 30000;
  root->AddComponent<engine::GraphicRaycaster>();
  auto* overlay = root->AddComponent<AdOverlay>();

  auto* shade = Rect(root->transform(), "Shade", {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<engine::Image>();
  shade->color = {0.02f, 0.03f, 0.06f, 0.96f};
  shade->raycastTarget = true;  // nothing under the ad takes taps

  auto* title = Rect(root->transform(), "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {600, 80})->AddComponent<engine::Text>();
  title->fontSize = 44;
  title->alignment = engine::TextAnchor::MiddleCenter;
  title->raycastTarget = false;
  overlay->txtTitle = title;

  auto* count = Rect(root->transform(), "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {300, 160})->AddComponent<engine::Text>();
  count->fontSize = 120;
  count->alignment = engine::TextAnchor::MiddleCenter;
  count->raycastTarget = false;
  overlay->txtCountdown = count;

  engine::GameObject* close = Rect(root->transform(), "BtnClose", {1, 1}, {1, 1}, {-70, -70}, {90, 90});
  auto* closeBack = close->AddComponent<engine::Image>();
  closeBack->color = {1, 1, 1, 0.25f};
  auto* button = close->AddComponent<engine::Button>();
  button->targetGraphic = closeBack;
  auto* cross = Rect(close->transform(), "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<engine::Text>();
  cross->text.assign(1, 'X');
  cross->fontSize = 48;
  cross->alignment = engine::TextAnchor::MiddleCenter;
  cross->raycastTarget = false;
  overlay->btnClose = button;
  engine::Handle<AdOverlay> self(overlay);
  // The button only asks the network to close the ad and does not hide the overlay; that is left
  // to whoever calls Hide. With no ad showing, a tap does nothing.
  button->onClick.Add([self] {
    if (AdOverlay* o = self.get(); o && o->network) o->network->Close();
  }, overlay);
  return overlay;
}

// The pointer is not owned, so the network has to outlive the showing, up to Hide.
void AdOverlay::Show(platform::AdNetwork* showing) {
  network = showing;
  if (auto* t = txtTitle.get()) t->text = LinkText("Text_Video");
  gameObject()->SetActive(true);
  // Fills in the countdown at once, so the last ad's number is not seen first.
  Update();
}

void AdOverlay::Hide() {
  network = nullptr;
  gameObject()->SetActive(false);
}

void AdOverlay::Update() {
  if (!network) return;
  if (auto* t = txtCountdown.get()) t->text = std::to_string(SecondsShown(network->SecondsLeft()));
}

}  // namespace driftholm

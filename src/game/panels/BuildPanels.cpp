#include "game/panels/BuildPanels.h"

#include <any>

#include "engine/AssetsPrefabs.h"
#include "engine/ui/Graphic.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/core/StandIn.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {

void BuildPopupStandIn::ShowPanel(const PanelArgs& paramArray) {
  StandInCall(gameObject()->name() + ".ShowPanel");
  isShow = true;
  ++showCount;
  shownWith.clear();
  for (const auto& a : paramArray) {
    if (const int* v = std::any_cast<int>(&a)) shownWith.push_back(*v);
  }
}

void BuildPopupStandIn::HidePanel() {
  StandInCall(gameObject()->name() + ".HidePanel");
  isShow = false;
}

// ---------------------------------------------------------------- construction panel

namespace {
engine::Handle<engine::Text> Line(engine::Transform* parent, const char* name, float y, int size) {
  auto* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  auto* r = go->rectTransform();
  r->SetAnchorMin({0, 0.5f});
  r->SetAnchorMax({1, 0.5f});
  r->SetSizeDelta({-40, 70});
  r->SetAnchoredPosition({0, y});
  auto* text = go->AddComponent<engine::Text>();
  text->fontSize = size;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  return engine::Handle<engine::Text>(text);
}
}  // namespace

void BuildingMakePanel::Awake() { Build(); }

void BuildingMakePanel::Build() {
  if (transform()->Find("Window")) return;
  auto* window = engine::GameObject::Create("Window", true);
  window->transform()->SetParent(transform(), false);
  auto* r = window->rectTransform();
  r->SetSizeDelta({600, 420});
  auto* bg = window->AddComponent<engine::Image>();
  bg->color = {0.1f, 0.16f, 0.24f, 0.95f};
  title_ = Line(window->transform(), "Title", 140, 40);
  time_ = Line(window->transform(), "Time", 50, 48);
  skip_ = Line(window->transform(), "Skip", -50, 32);
  finish_ = Line(window->transform(), "Finish", -130, 32);
}

void BuildingMakePanel::ShowPanel(const PanelArgs& paramArray) {
  BuildPopupStandIn::ShowPanel(paramArray);
  Build();
  Unfollow();
  if (!shownWith.empty()) Follow(BuildingMakeTime::GetMakeTime(shownWith.front()));
  Refresh();
}

void BuildingMakePanel::HidePanel() {
  BuildPopupStandIn::HidePanel();
  Unfollow();
}

void BuildingMakePanel::OnDestroy() { Unfollow(); }

void BuildingMakePanel::Follow(const std::shared_ptr<BuildingMakeTime>& timer) {
  timer_ = timer;
  if (!timer) return;
  timeToken_ = timer->TimeUpdateAction.Add([this] { Refresh(); }, this);
  if (LanguageManager* language = LanguageManager::Instance()) {
    // The timer's texts first, whichever of the two joined the reload list first.
    languageToken_ = language->ReloadAction.Add(
        [this] {
          if (auto t = timer_.lock()) t->ReloadLanguage();
          Refresh();
        },
        this);
  }
}

void BuildingMakePanel::Unfollow() {
  if (auto t = timer_.lock(); t && timeToken_) t->TimeUpdateAction.Remove(timeToken_);
  if (languageToken_ && !LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(languageToken_);
  timeToken_ = languageToken_ = 0;
  timer_.reset();
}

void BuildingMakePanel::Refresh() {
  auto t = timer_.lock();
  auto set = [](engine::Handle<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
  };
  set(title_, t ? t->GetTitleText() : "");
  set(time_, t ? t->showTime : "");
  set(skip_, t ? t->GetSkipAdText() + " " + t->GetAdCountText() : "");
  set(finish_, t ? t->skipAdFinialTip : "");
}

// ---------------------------------------------------------------- registration

namespace {
// A popup root, inactive until the stack shows it.
template <class T>
void RegisterPopupPrefab(const char* name) {
  if (engine::PrefabRegistry::Exists(name)) return;
  engine::PrefabRegistry::Register(name, [name](engine::Transform* parent) {
    auto* root = engine::GameObject::Create(name, true);
    root->transform()->SetParent(parent, false);
    auto* r = root->rectTransform();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    root->SetActive(false);
    root->AddComponent<T>();
    return root;
  });
}
}  // namespace

void RegisterBuildPanels() {
  RegisterPopupPrefab<UpgradePanel>("UpgradePanel");
  RegisterPopupPrefab<BuildingMakePanel>("BuildingMakePanel");
  RegisterPopupPrefab<BuildingUnlockPanel>("BuildingUnlockPanel");
}

}  // namespace driftholm

#include "game/panels/BuildPanels.h"

#include "game/panels/UpgradePanel.h"

#include <any>

#include "engine/AssetsPrefabs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/StandIn.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {
namespace {
std::string Text(const std::string& key) {
  LanguageManager* language = LanguageManager::Instance();
  return language ? language->GetNewLanguage(key) : key;
}

engine::GameObject* Rect(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  auto* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  go->rectTransform()->SetSizeDelta(size);
  go->rectTransform()->SetAnchoredPosition(pos);
  return go;
}
}  // namespace

// ---------------------------------------------------------------- every popup

void BuildPopupStandIn::Awake() {
  Build();
  if (LanguageManager* language = LanguageManager::Instance()) {
    languageToken_ = language->ReloadAction.Add([this] { Refresh(); }, this);
  }
}

void BuildPopupStandIn::OnDestroy() {
  if (languageToken_ && !LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(languageToken_);
  languageToken_ = 0;
}

void BuildPopupStandIn::Build() {
  if (window_) return;
  engine::GameObject* window = Rect(transform(), "Window", {0, 0}, {620, 520});
  window_ = engine::Handle<engine::GameObject>(window);
  auto* bg = window->AddComponent<engine::Image>();
  bg->color = {0.1f, 0.16f, 0.24f, 0.95f};
  title_ = AddLine("Title", 200, 40);
  body_ = AddLine("Body", 120, 28);
  engine::GameObject* close = Rect(window->transform(), "Close", {0, -210}, {240, 70});
  close->AddComponent<engine::Image>()->color = {0.25f, 0.45f, 0.65f, 1};
  auto* button = close->AddComponent<engine::Button>();
  button->onClick.Add(
      [this] {
        if (UIManager* ui = UIManager::Instance()) ui->HideUI(gameObject()->name());
      },
      this);
  engine::GameObject* label = Rect(close->transform(), "Text", {0, 0}, {240, 70});
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = 30;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  close_ = engine::Handle<engine::Text>(text);
  AddLines();
}

engine::Handle<engine::Text> BuildPopupStandIn::AddLine(const char* name, float y, int size) {
  engine::GameObject* go = Rect(window_->transform(), name, {0, y}, {580, 70});
  auto* text = go->AddComponent<engine::Text>();
  text->fontSize = size;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  return engine::Handle<engine::Text>(text);
}

void BuildPopupStandIn::ShowPanel(const PanelArgs& paramArray) {
  Build();
  StandInCall(gameObject()->name() + ".ShowPanel");
  isShow = true;
  ++showCount;
  shownWith.clear();
  for (const auto& a : paramArray) {
    if (const int* v = std::any_cast<int>(&a)) shownWith.push_back(*v);
  }
  Refresh();
}

void BuildPopupStandIn::HidePanel() {
  StandInCall(gameObject()->name() + ".HidePanel");
  isShow = false;
}

void BuildPopupStandIn::Refresh() {
  auto [title, body] = Describe();
  if (title_) title_->text = title;
  if (body_) body_->text = body;
  if (close_) close_->text = Text(G::dc().Ltext.ButtonData.Button_Back);
}

// ---------------------------------------------------------------- upgrade and unlock

std::pair<std::string, std::string> BuildingUnlockPanel::Describe() const {
  if (shownWith.empty()) return {};
  const BuildingModel* building = UpgradeManager::Instance()->FindBuildingData(shownWith[0]);
  if (!building) return {};
  const auto* unlock = building->buildingUnlockTimeData;
  return {Text(building->name), unlock ? Text(unlock->introduceTextId) : std::string()};
}

// ---------------------------------------------------------------- construction

void BuildingMakePanel::AddLines() {
  time_ = AddLine("Time", 30, 48);
  skip_ = AddLine("Skip", -50, 30);
  finish_ = AddLine("Finish", -120, 30);
}

void BuildingMakePanel::ShowPanel(const PanelArgs& paramArray) {
  Unfollow();
  PanelArgs args = paramArray;
  // The timer first, so that the texts shown with the panel are already its own.
  if (!args.empty()) {
    if (const int* id = std::any_cast<int>(&args.front())) Follow(BuildingMakeTime::GetMakeTime(*id));
  }
  BuildPopupStandIn::ShowPanel(args);
}

void BuildingMakePanel::HidePanel() {
  BuildPopupStandIn::HidePanel();
  Unfollow();
}

void BuildingMakePanel::OnDestroy() {
  Unfollow();
  BuildPopupStandIn::OnDestroy();
}

void BuildingMakePanel::Follow(const std::shared_ptr<BuildingMakeTime>& timer) {
  timer_ = timer;
  if (timer) timeToken_ = timer->TimeUpdateAction.Add([this] { Refresh(); }, this);
}

void BuildingMakePanel::Unfollow() {
  if (auto t = timer_.lock(); t && timeToken_) t->TimeUpdateAction.Remove(timeToken_);
  timeToken_ = 0;
  timer_.reset();
}

std::pair<std::string, std::string> BuildingMakePanel::Describe() const {
  auto t = timer_.lock();
  return {t ? t->GetTitleText() : std::string(), std::string()};
}

void BuildingMakePanel::Refresh() {
  // On a change of language the timer's texts are made again first, whichever of the two joined
  // the reload list first.
  auto t = timer_.lock();
  if (t) t->ReloadLanguage();
  BuildPopupStandIn::Refresh();
  auto set = [](engine::Handle<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
  };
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

#include "game/ui/UiServices.h"

#include "engine/AssetsPrefabs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/Runtime.h"
#include "game/core/G.h"
#include "game/ui/UIEffect.h"

namespace driftholm {
namespace {

// A full-screen panel root under `parent`. Panels other than the HUD are made inactive: the
// stack activates them when they are shown.
template <class T>
engine::GameObject* BuildPanel(const char* name, engine::Transform* parent, bool active) {
  auto* root = engine::GameObject::Create(name, true);
  root->transform()->SetParent(parent, false);
  auto* r = root->rectTransform();
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  if (!active) root->SetActive(false);
  root->AddComponent<T>();
  return root;
}

template <class T>
void RegisterOnce(const char* name, bool active) {
  if (engine::PrefabRegistry::Exists(name)) return;
  engine::PrefabRegistry::Register(name, [name, active](engine::Transform* parent) {
    return BuildPanel<T>(name, parent, active);
  });
}

}  // namespace

void RegisterUiPanelPrefabs() {
  RegisterOnce<MainUI>("MainPanel", true);
  RegisterOnce<ResourcesTips>("ResourcesTips", false);
}

namespace {
// Until the HUD itself is built: a resource bar across the top with the amounts of the main
// resources, so a player sees the wallet move.
constexpr const char* kBarResources[] = {"Wood", "Food", "Metal", "Diamond"};

engine::GameObject* Child(engine::Transform* parent, const std::string& name, engine::Vec2 anchorMin,
                          engine::Vec2 anchorMax, engine::Vec2 pos, engine::Vec2 size) {
  auto* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  auto* r = go->rectTransform();
  r->SetAnchorMin(anchorMin);
  r->SetAnchorMax(anchorMax);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return go;
}
}  // namespace

void MainUI::Init() {
  StandInCall("MainUI.Init");
  tasksPanel = gameObject()->GetOrAddComponent<TasksPanel>();
  if (transform()->Find("ResBar")) return;
  auto* bar = Child(transform(), "ResBar", {0, 1}, {1, 1}, {0, -60}, {0, 120});
  auto* bg = bar->AddComponent<engine::Image>();
  bg->sprite = "hud_bar";
  bg->color = {0.08f, 0.2f, 0.32f, 0.9f};
  bg->raycastTarget = false;
  const float slot = 750.0f / 4;
  for (int i = 0; i < 4; ++i) {
    const std::string name = kBarResources[i];
    auto* cell = Child(bar->transform(), name, {0, 0.5f}, {0, 0.5f}, {slot * (i + 0.5f), 0}, {slot - 12, 90});
    auto* icon = Child(cell->transform(), "Icon", {0, 0.5f}, {0, 0.5f}, {40, 0}, {64, 64})->AddComponent<engine::Image>();
    icon->sprite = "icon_" + name;
    icon->color = i == 0 ? engine::Color{0.62f, 0.42f, 0.2f} : i == 1 ? engine::Color{0.9f, 0.55f, 0.3f}
                  : i == 2   ? engine::Color{0.6f, 0.65f, 0.7f}
                             : engine::Color{0.4f, 0.8f, 1.0f};
    icon->raycastTarget = false;
    auto* text = Child(cell->transform(), "Text", {0, 0}, {1, 1}, {40, 0}, {-80, 0})->AddComponent<engine::Text>();
    text->fontSize = 34;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = engine::Color::white();
    text->raycastTarget = false;
    text->text = G::dc().GetItemAmountText(name, 0);
    // Rewards of this resource fly to its cell.
    if (auto* effects = engine::Runtime::Current().FindObjectOfType<UIEffect>()) {
      effects->SignUIEndPosition(name, icon->transform());
      if (name == "Wood") effects->SignUIEndPosition("Income", icon->transform());
    }
  }
}

void MainUI::UpdateUI(const std::string& resourceName) {
  ++refreshes;
  texts[resourceName] = G::dc().GetItemAmountText(resourceName, 0);
  if (auto* t = transform()->Find("ResBar/" + resourceName + "/Text")) {
    if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->text = texts[resourceName];
  }
}

}  // namespace driftholm

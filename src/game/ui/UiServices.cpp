#include "game/ui/UiServices.h"

#include "engine/AssetsPrefabs.h"
#include "game/core/G.h"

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
  RegisterOnce<SurvivorPanel>("SurvivorPanel", false);
}

void MainUI::Init() {
  StandInCall("MainUI.Init");
  tasksPanel = gameObject()->GetOrAddComponent<TasksPanel>();
}

void MainUI::UpdateUI(const std::string& resourceName) {
  ++refreshes;
  texts[resourceName] = G::dc().GetItemAmountText(resourceName, 0);
}

}  // namespace driftholm

#include "game/ui/UiServices.h"

#include "game/core/G.h"

namespace driftholm {
namespace {
std::map<std::string, UIManager::Factory>& Factories() {
  static std::map<std::string, UIManager::Factory> f;
  return f;
}

engine::Routine MakeNextFrame(UIManager* mgr, std::string name, CallBack<PanelBase*> callback) {
  co_await engine::NextFrame{};
  PanelBase* panel = mgr->GetPanel(name);
  if (panel) {
    callback.Invoke(panel);
    co_return;
  }
  engine::Log::Error("panel " + name + " has no asset; it is not made");
}
}  // namespace

void MainUI::Init() {
  StandInCall("MainUI.Init");
  tasksPanel = gameObject()->GetOrAddComponent<TasksPanel>();
}

void MainUI::UpdateUI(const std::string& resourceName) {
  ++refreshes;
  texts[resourceName] = G::dc().GetItemAmountText(resourceName, 0);
}

void UIManager::RegisterPanel(const std::string& name, Factory factory) { Factories()[name] = std::move(factory); }

PanelBase* UIManager::GetPanel(const std::string& name) {
  if (auto it = panels_.find(name); it != panels_.end() && it->second) return it->second.get();
  auto f = Factories().find(name);
  PanelBase* panel = nullptr;
  auto* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(gameObject()->transform());
  if (f != Factories().end()) {
    panel = f->second(go);
  } else if (name == "MainPanel") {
    panel = go->AddComponent<MainUI>();
  } else {
    panel = go->AddComponent<PanelBase>();
  }
  panels_[name] = engine::Handle<PanelBase>(panel);
  return panel;
}

void UIManager::CreatePanel(const std::string& name, CallBack<PanelBase*> callback) {
  StartCoroutine(MakeNextFrame(this, name, std::move(callback)), engine::RoutinePolicy::SurviveDeactivation);
}

void UIManager::ShowButtomUI(PanelBase* panel, CallBack<> show, CallBack<>) {
  if (!panel) return;
  show.Invoke();
}

}  // namespace driftholm

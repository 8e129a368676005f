#include "game/panels/PanelHooks.h"

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/buildings/BuildManager.h"
#include "game/core/Ids.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/buildings/camp/Camp.h"
#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/panels/BuildPanels.h"
#include "game/panels/DirectorPanelHooks.h"
#include "game/panels/ShortageTips.h"
#include "game/panels/SurvivorCard.h"
#include "game/panels/SurvivorPanel.h"
#include "game/panels/SurvivorTips.h"
#include "game/panels/SurvivorWidgets.h"
#include "game/panels/UpgradeGreenFxMgr.h"
#include "game/panels/UpgradePanel.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// A pop-up root, inactive until the stack shows it.
template <class T>
void RegisterPopup(const char* name) {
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

engine::GameObject* FindDeep(engine::Transform* root, std::string_view name) {
  if (!root) return nullptr;
  for (engine::Transform* child : root->children()) {
    if (child->gameObject()->name() == name) return child->gameObject();
    if (engine::GameObject* found = FindDeep(child, name)) return found;
  }
  return nullptr;
}

// The survivors button of the HUD. A HUD without one gets a button of its own at the lower left;
// with no HUD unlock to wait for, it is open from the start.
void SetUpSurvivorButton() {
  auto* ui = UIManager::Instance();
  engine::GameObject* root = ui ? ui->RootCanvas() : nullptr;
  if (!root) return;
  engine::GameObject* button = FindDeep(root->transform(), "SurvivorButton");
  if (!button) {
    button = survivor_widgets::Rect(root->transform(), "SurvivorButton", {95, 230}, {160, 110});
    auto* r = button->rectTransform();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetAnchoredPosition({95, 230});
    auto* bg = button->AddComponent<engine::Image>();
    bg->sprite = "btn_blue";
    SurvivorGameManager::Instance()->IsUnlock = true;
  }
  button->GetOrAddComponent<SurvivorButton>();
  SurvivorGameManager::Instance()->survivorButtonTag = engine::Handle<engine::GameObject>(button);
}
}  // namespace

void RegisterPanelHooks() {
  RegisterPanelSavedKeys();
  // The building popups are made from their assets by name, through the panel stack.
  RegisterBuildPanels();

  auto& green = upgrade_outlets::GreenFx();
  green.showFx = [](int unitId) { UpgradeGreenFxMgr::Instance()->ShowFx(unitId); };
  green.resetCollider = [](engine::GameObject* target) { UpgradeGreenFxMgr::Instance()->ResetCollider(target); };

  // A building framed under the open upgrade panel sits in the screen above the sheet.
  GameOutlets::Get().upgradePanelOffset = [](float cameraSize) -> engine::Vec3 {
    UIManager* ui = UIManager::IsNull() ? nullptr : UIManager::Instance();
    if (!ui || !ui->IsExistPanel("UpgradePanel")) return {};
    auto* panel = ui->GetPanel<UpgradePanel>("UpgradePanel");
    return panel ? panel->ScreenResolutionOffset(cameraSize) : engine::Vec3{};
  };

  // The shortage tips close the upgrade panel before they lead the player elsewhere.
  HudOutlets::Get().hideUpgradePanel = [] { ToolUpgradePanel::HideUpgradePanel.Invoke(); };

  // The panels' diamond exchange is the resource bar's dialog.
  shortage::Bind().diamondExchange = [](shortage::Exchange exchange) {
    ResourcesTips* tips = ResourcesTips::tips.get();
    if (!tips) {
      engine::Log::Error("the diamond exchange is not there; " + exchange.logName + " is not offered");
      return;
    }
    std::vector<ResData> needs;
    for (const auto& n : exchange.needs) needs.emplace_back(n.type, n.amount);
    tips->GetSaveKey = exchange.saveKey;
    tips->Building = exchange.building;
    tips->ShowTips(CallBack<>(exchange.onPaid), ResourcesType::Diamond, exchange.text, std::move(needs), exchange.logName);
  };

  RegisterPopup<SurvivorPanel>("SurvivorPanel");
  RegisterPopup<SurvivorTips>("SurvivorTips");
  // Once the HUD is up (it is made while the world starts), its survivors button gets its part.
  Startup::On(StartupPhase::StartClock, "panels", [](GameManager&) { SetUpSurvivorButton(); });
  // Recruiting reads the camp's capacity; a world without a camp has room for nobody.
  Startup::On(StartupPhase::InitSurvivors, "panels", [](GameManager&) {
    actor_outlets::Bind().campCapacity = [] {
      auto* camp = dynamic_cast<Camp*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Camp));
      return camp ? camp->totalSurvivor : 0.0f;
    };
  });

  RegisterDirectorPanelHooks();
}

}  // namespace driftholm

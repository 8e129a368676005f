/*
 * Puts the panel builders into the engine's prefab registry under fixed names. Each goes through
 * one helper that looks the name up first, so a second call changes nothing.
 */
#include "game/ui/UiServices.h"

#include "engine/AssetsPrefabs.h"
#include "game/ui/MainPanelAsset.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/ResTips.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UiBuild.h"

namespace driftholm {
namespace {

void RegisterOnce(const char* name, engine::PrefabBuilder builder) {
  if (engine::PrefabRegistry::Exists(name)) return;
  engine::PrefabRegistry::Register(name, std::move(builder));
}

}  // namespace

void RegisterUiPanelPrefabs() {
  RegisterOnce("MainPanel", BuildMainPanel);
  RegisterOnce("ResPanel", BuildResPanel);
  RegisterOnce("ResourcesTips", BuildResourcesTips);
  RegisterOnce("ResTips", BuildResTips);
  RegisterOnce("QuitPanel", BuildQuitPanel);
  RegisterOnce("SettingsUI", BuildSettingsUI);
  // A root from the shared helper with its one component is all this prefab needs, so it is built
  // in place.
  RegisterOnce("SurvivorPanel", [](engine::Transform* parent) {
    auto* root = uibuild::PanelRoot(parent, "SurvivorPanel", false);
    root->AddComponent<SurvivorPanel>();
    return root;
  });
}

}  // namespace driftholm

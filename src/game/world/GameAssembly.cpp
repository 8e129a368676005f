#include "game/world/GameAssembly.h"

#include "game/actors/ActorHooks.h"
#include "game/buildings/BuildingHooks.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/debug/DebugHooks.h"
#include "game/minigame/fishing/FishingHooks.h"
#include "game/panels/PanelHooks.h"
#include "game/progression/ProgressionHooks.h"
#include "game/sdk/SdkHooks.h"
#include "game/shop/ShopHooks.h"
#include "game/tutorial/TutorialHooks.h"
#include "game/ui/UiHooks.h"
#include "game/world/WorldScenes.h"

namespace driftholm {

void AssembleGame() {
  // Each start-up phase belongs to one subsystem; should two share a phase, their steps run in
  // the order they register here.
  RegisterSdkHooks();
  RegisterUiHooks();
  RegisterBuildingHooks();
  RegisterWarehouseHooks();
  RegisterShopHooks();
  RegisterTutorialHooks();
  RegisterProgressionHooks();
  RegisterActorHooks();
  RegisterFishingHooks();
  RegisterPanelHooks();
  RegisterDebugHooks();
  RegisterWorldScenes();
}

}  // namespace driftholm

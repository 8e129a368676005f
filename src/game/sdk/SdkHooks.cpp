#include "game/sdk/SdkHooks.h"

#include "game/core/GameOutlets.h"
#include "game/core/StandIn.h"
#include "game/core/StartupPhases.h"
#include "game/ui/HudOutlets.h"
#include "game/sdk/SdkServices.h"

namespace driftholm {

void RegisterSdkHooks() {
  Startup::On(StartupPhase::CreateSdk, "sdk", [](GameManager&) {
    if (SDKManager::IsNull()) SDKManager::Instance();
  });
  Startup::On(StartupPhase::LoadAdData, "sdk", [](GameManager&) { AdsData::Instance()->InitData(); });

  auto& out = GameOutlets::Get();
  out.reportGain = [](ResourcesType type, float amount, const std::string& channel) {
    SDKLog::AddResourcesEvent(type, amount, channel);
  };
  out.reportUse = [](ResourcesType type, float amount, const std::string& channel) {
    SDKLog::DeleteResourcesEvent(type, amount, channel, 0);
  };
  out.tapSceneItem = [](engine::GameObject*) { StandInCall("ItemsBase.OnClick"); };

  auto& hud = HudOutlets::Get();
  hud.designEvent = [](const std::string& id) { StandInCall("SDKLog.DesignEvent " + id); };
  hud.appVersionCode = [] { return SDKManager::GetAppVersionCode(); };
  hud.adsCtrlInit = [](MainUI&) { StandInCall("AdsCtrl.InIt"); };
  hud.unlockAdsItem = [](int dataId, const std::string& adsTag) {
    StandInCall("AdsCtrl.UnlockAdsItemByAdsTag " + std::to_string(dataId) + " " + adsTag);
  };
}

}  // namespace driftholm

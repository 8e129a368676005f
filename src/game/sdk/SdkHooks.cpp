#include "game/sdk/SdkHooks.h"

#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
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
}

}  // namespace driftholm

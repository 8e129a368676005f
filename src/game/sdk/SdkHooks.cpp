/*
 * Joins the SDK layer to the core and the HUD by filling their callback tables and start-up
 * phases, so those layers can call ads and analytics through function slots. The callbacks capture
 * nothing and look up their manager or controller when called, so they can be set before those
 * objects exist. Start-up creates the SDK manager and loads the ad data in separate phases. The
 * panel prefabs are registered here too, ahead of the HUD callback that has AdsCtrl create the
 * panels.
 */
#include "game/sdk/SdkHooks.h"

#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/SDKAppLovinMax.h"
#include "game/sdk/SDKManager.h"
#include "game/sdk/AdsEfficient.h"
#include "game/sdk/SdkServices.h"
#include "game/sdk/ads/AdsDouble.h"
#include "game/sdk/ads/AdsSceneResourcePanel.h"
#include "game/sdk/ads/SceneItemRandomManager.h"
#include "game/ui/MainUI.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/HudOutlets.h"

namespace driftholm {

void RegisterSdkHooks() {
  RegisterSdkSavedKeys();
  Startup::On(StartupPhase::CreateSdk, "sdk", [](GameManager&) {
    // Init runs only when no manager exists yet, so a second pass through this phase leaves a
    // living manager as it is.
    if (SDKManager::IsNull()) SDKManager::Instance()->Init();
  });
  Startup::On(StartupPhase::LoadAdData, "sdk", [](GameManager&) { AdsData::Instance()->InitData(); });

  AdsSceneResourcePanel::RegisterPrefab();
  AdsDouble::RegisterPrefab();
  AdsEfficient::RegisterPrefab();
  RegisterAdsSceneReaders();

  auto& out = GameOutlets::Get();
  out.tapSceneItem = [](engine::GameObject& o) {
    // A tap on an object without an ItemsBase is ignored.
    if (auto* item = o.GetComponent<ItemsBase>()) item->OnClick();
  };
  out.reportGain = [](ResourcesType type, float amount, const std::string& channel) {
    SDKLog::AddResourcesEvent(type, amount, channel);
  };
  out.reportUse = [](ResourcesType type, float amount, const std::string& channel) {
    // The 0 fills a last parameter that DeleteResourcesEvent leaves unnamed and does not read.
    SDKLog::DeleteResourcesEvent(type, amount, channel, 0);
  };
  auto& hud = HudOutlets::Get();
  hud.adsCtrlInit = [](MainUI& ui) {
    AdsCtrl* ctrl = ui.gameObject()->GetComponent<AdsCtrl>();
    // A controller already on the HUD object is used again, so the object does not gain a second
    // one.
    if (!ctrl) ctrl = ui.gameObject()->AddComponent<AdsCtrl>();
    ctrl->InIt(ui);
  };
  hud.unlockAdsItem = [](int dataId, const std::string& adsTag) {
    // A tag name that does not parse becomes None. The cook, sleep and scene boosts still unlock
    // by data id then; the double boost needs its tag.
    if (AdsCtrl* ctrl = AdsCtrl::Instance) ctrl->UnlockAdsItemByAdsTag(dataId, ParseADSTag(adsTag).value_or(ADSTag::None));
  };
  // The wood-shortage tip offers the floating wood bag.
  hud.hasSceneAdsWood = [] { return !SceneItemRandomManager::IsNull() && SceneItemRandomManager::Instance()->GetSceneAdsItem(14); };
  hud.tapSceneAdsWood = [] {
    if (SceneItemRandomManager::IsNull()) return;
    // The bag is looked up again at the tap, because it may have gone since the tip asked for it.
    if (ItemsBase* bag = SceneItemRandomManager::Instance()->GetSceneAdsItem(14)) bag->OnClick();
  };

  auto& links = Links();
  links.isAdsDouble = [] { return AdsCtrl::IsADSDouble; };
  // Without a running engine the answer is no, and the SDK manager is not touched.
  links.haveRewardAd = [] { return engine::Runtime::TryCurrent() && SDKManager::Instance()->haveRewardAd; };
  links.isAdPending = [] { return AdsManager::HasPending(); };
  links.showRewardedVideo = [](const std::string& placement, std::function<void()> reward) {
    // Stored before the video is requested, so the callback is in place however soon the result
    // comes. There is one static slot: a new request replaces the callback of the one before.
    AdsManager::successCallback = std::move(reward);
    AdsManager::Instance()->ShowRewardedVideo(placement);
  };
  links.requestRewardAd = [] {
    // The gate found no ad loaded.
    ++SDKAppLovinMax::tally.noFill;
    // The tally above counts the miss even when no engine runs; the load is asked for only when
    // one does.
    if (engine::Runtime::TryCurrent()) SDKManager::Instance()->SDKRewardLoad();
  };
  links.abTestReady = [] { return AbTest::isInit; };
  links.appVersionCode = [] { return SDKManager::GetAppVersionCode(); };
  links.report = [](CoreReport what, const std::string& placement) {
    // The current world's id, as text, serves as the level for the two GALog reports; the other
    // reports take the placement or nothing.
    const std::string level = std::to_string(CurrentWorldId());
    switch (what) {
      case CoreReport::AdsPlacementEvent: SDKLog::AdsPlacementEvent(placement); break;
      case CoreReport::GALogRewardAdShow: SDKLog::GALogRewardAdShow(level, placement); break;
      case CoreReport::GALogRewardAd: SDKLog::GALogRewardAd(level, placement); break;
      case CoreReport::AdsRewardPlacementEvent: SDKLog::AdsRewardPlacementEvent(placement); break;
      case CoreReport::SDKLogGetRewardAdCount: SDKLog::SDKLogGetRewardAdCount(placement); break;
      case CoreReport::SDKLogFirstAdLog: SDKLog::SDKLogFirstAdLog(placement); break;
      case CoreReport::FirstLogin: SDKLog::FirstLogin(); break;
    }
  };
  links.designEvent = [](const std::string& id) { SDKLog::DesignEvent(id); };
  links.loginReport = [](int day) { SDKLog::Login(day); };
}

}  // namespace driftholm

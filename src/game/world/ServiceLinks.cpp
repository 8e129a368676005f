/*
 * Fills the shared CoreLinks table with small functions through which core code reaches the guide,
 * panels, upgrades, ads, reports and debug switches without including their headers. LinkServices
 * replaces the whole table in one pass, and it has to run before a caller can get these answers.
 * The functions capture nothing and look their feature up at the moment of the call, so they hold
 * no pointer that could outlive a world. Many first ask whether an engine runtime exists and give
 * a neutral answer when there is none.
 */
#include "game/world/ServiceLinks.h"

#include "engine/Runtime.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CoreLinks.h"
#include "game/core/StandIn.h"
#include "game/debug/GM.h"
#include "game/progression/ProgressionServices.h"
#include "game/sdk/SdkServices.h"
#include "game/shop/ShopManager.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"
#include "game/ui/Toast.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"
#include "game/core/WorldScenes.h"

namespace driftholm {

namespace {
// TryCurrent may answer null, so this test comes before Current() and before the singletons that
// need a runtime.
bool Running() { return engine::Runtime::TryCurrent() != nullptr; }

// The world's upgrade model, when a world runs; never made just to be asked.
UpgradeManager* Upgrades() {
  if (!Running()) return nullptr;
  // The registered instance is preferred; the scene search covers an object that exists while the
  // singleton is still null. A null result means neither was found, and callers must handle it.
  if (!UpgradeManager::IsNull()) return UpgradeManager::Instance();
  return engine::Runtime::Current().FindObjectOfType<UpgradeManager>();
}

NoviceGuidance* Guide() {
  if (!Running()) return nullptr;
  if (!NoviceGuidance::IsNull()) return NoviceGuidance::Instance();
  return engine::Runtime::Current().FindObjectOfType<NoviceGuidance>();
}

UIManager* Ui() {
  if (!Running()) return nullptr;
  if (!UIManager::IsNull()) return UIManager::Instance();
  return engine::Runtime::Current().FindObjectOfType<UIManager>();
}
}  // namespace

void LinkServices() {
  CoreLinks& l = Links();
  // Starting from a fresh table drops earlier bindings, so a second call leaves no stale function
  // behind.
  l = CoreLinks{};

  // Without a guide object the tutorial counts as finished, so nothing waits for one that isn't
  // there. The next link answers false in the same case: finished, and no step running.
  l.isGuideFinished = [] {
    NoviceGuidance* g = Guide();
    return !g || g->isFinishGuide;
  };
  l.isGuideStepRunning = [] {
    NoviceGuidance* g = Guide();
    return g && g->isNoviceGuideing;
  };

  l.isAnyPanelShown = [] { return UIWindown::HaveUI(); };
  l.isPanelShown = [](const std::string& name) {
    UIManager* ui = Ui();
    return ui && ui->IsShowPanel(name);
  };
  // With no UI manager the request is dropped, not queued. The arguments are copied into the
  // panel's own list type.
  l.showPopUI = [](const std::string& name, const std::vector<std::any>& args) {
    if (UIManager* ui = Ui()) ui->ShowPopUI(name, PanelArgs(args.begin(), args.end()));
  };
  l.showToast = [](const std::string& text, float seconds) { ToastManager::Show(text, seconds); };
  // Outside a runtime the key itself comes back, so the caller still has some text to show.
  l.text = [](const std::string& key) {
    if (!Running()) return key;
    return LanguageManager::Instance()->GetNewLanguage(key);
  };
  l.updateRedDot = [](int tag) {
    if (Running()) RedDotMgr::Instance()->UpdateRedDot(static_cast<RedDotTag>(tag));
  };
  l.flyResCenter = [](ResourcesType type, int icons) {
    if (Running()) UIEffect::FlyResCenter(type, icons);
  };
  l.showResBurst = [](ResourcesType type) {
    if (Running()) UIEffect::ShowRes(type);
  };
  l.showMoneyText = [](engine::Vec3, const std::string& money) { StandInCall("SceneCanvas.ShowMoneyText " + money); };

  l.openChest = [](ResourcesType type, int number, const std::string& channel) {
    StandInCall("ChestManager.OpenChest " + std::string(ToName(type)) + " " + std::to_string(number) + " " + channel);
  };
  // The shop's time and food machines are not in yet.
  l.machineReward = [](ResourcesType) -> std::optional<Currency> { return std::nullopt; };
  l.starLevel = [] { return upgrade_outlets::GetStarLevel(); };
  l.isAdsDouble = [] { return false; };
  l.isIncomeManager = [] { return ShopManager::IsIncomeManager(); };
  l.isNoAds = [] { return ShopManager::IsNoAds(); };
  l.isNoviceGiftShowable = [] { return false; };
  l.checkCollectionCondition = [](const std::string& condition) {
    StandInCall("CollectionManager.CheckSingleConditionStatus " + condition);
  };
  // Pairs each current unit's id with whether it is unlocked, in list order. An empty result can
  // mean no upgrade model, an unknown building or a building with no current units.
  l.currentUnits = [](int buildingId) {
    std::vector<std::pair<int, bool>> out;
    UpgradeManager* um = Upgrades();
    BuildingModel* b = um ? um->GetBuildingData(buildingId) : nullptr;
    if (!b) return out;
    for (int id : b->lstCurrentUnits) {
      auto it = b->dicUnits.find(id);
      // An id with no entry, or a null one, is still listed, but as locked: ids 3 and 7 with only
      // 3 present and unlocked give (3, true), (7, false). The checks must keep this order, since
      // each guards the next.
      out.emplace_back(id, it != b->dicUnits.end() && it->second && it->second->isUnlock());
    }
    return out;
  };
  // Zero also stands for "no upgrade model", so a caller can't tell that from a unit whose value
  // is 0.
  l.unitValue = [](int unitId) {
    UpgradeManager* um = Upgrades();
    return um ? um->GetUnitValue(unitId) : 0.0f;
  };

  l.haveRewardAd = [] { return Running() && SDKManager::Instance()->haveRewardAd; };
  l.isAdPending = [] { return AdsManager::HasPending(); };
  l.showRewardedVideo = [](const std::string& placement, std::function<void()> reward) {
    // The callback is stored before the ad is requested, so it is in place even if the result
    // arrives during the call. There is one static slot: a later request replaces the earlier
    // reward.
    AdsManager::successCallback = std::move(reward);
    AdsManager::Instance()->ShowRewardedVideo(placement);
  };
  l.requestRewardAd = [] {
    if (Running()) SDKManager::Instance()->SDKRewardLoad();
  };
  l.abTestReady = [] { return AbTest::isInit; };
  l.appVersionCode = [] { return SDKManager::GetAppVersionCode(); };
  // Only the two GALog reward reports use the world id as their level, and FirstLogin ignores the
  // placement.
  l.report = [](CoreReport what, const std::string& placement) {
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
  l.designEvent = [](const std::string& id) { SDKLog::DesignEvent(id); };
  l.loginReport = [](int day) { SDKLog::Login(day); };

  // Read on each call, so a debug value changed after linking takes effect at once.
  l.gmDay = [] { return GM::GmDay; };
  l.isShowIncome = [] { return GM::isShowIncome; };
  l.checkRepairButtonTip = [] { StandInCall("RepairCtrl.CheckRepairButtonTip"); };
}

}  // namespace driftholm

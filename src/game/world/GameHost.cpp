#include "game/world/GameHost.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/buildings/BuildManager.h"
#include "game/core/Ids.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/RepairCtrl.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/ui/MainUI.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingScene.h"
#include "game/core/SceneData.h"
#include "game/core/Settings.h"
#include "game/core/CurrentWorld.h"
#include "game/core/StartupPhases.h"
#include "game/debug/GM.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/net/NetGameMain.h"
#include "game/net/ServerData.h"
#include "game/net/framework/MainThreadScheduler.h"
#include "game/core/GameTimeManager.h"
#include "game/progression/OfflinePanel.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/progression/rewards/DailyLoginManager.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/StoreSheet.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/sdk/ads/AdsSummary.h"
#include "game/sdk/SDKManager.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/world/GameAssembly.h"
#include "platform/AnalyticsSink.h"
#include "platform/NativeBridge.h"
#include "platform/RemoteConfig.h"
#include "platform/Store.h"

namespace driftholm {

GameHost::GameHost(const GameOptions& options) : options_(options) {
  if (options_.startTime) {
    engine::Clock::SetNow(*options_.startTime);
    // A run with a set start is reproducible: its rolls follow from that start.
    engine::Random::Seed(static_cast<std::uint32_t>(
        options_.startTime->ToStamp()));
    platform::DesktopNativeBridge::SetReproducibleSeed(static_cast<std::uint64_t>(options_.startTime->ToStamp()));
  }
  prefs_ = options_.saveDir.empty() ? engine::PrefStore::InMemory()
                                    : engine::PrefStore::OpenFile(options_.saveDir / "driftholm.db");
  engine::PrefStore::SetCurrent(prefs_.get());
  runtime_ = std::make_unique<engine::Runtime>();
  if (!options_.dataDir.empty()) engine::Resources::SetDataDir(options_.dataDir);
  Settings::Load(options_.saveDir);
  // Each analytics service writes its events beside the save; without a save folder they are
  // kept in bounded rings.
  if (options_.saveDir.empty()) {
    platform::AnalyticsSinks::UseRecording();
  } else {
    platform::AnalyticsSinks::OpenFiles(options_.saveDir / "analytics");
  }
  const RemoteConfigSettings& remote = Settings::Get().remoteConfig;
  platform::RemoteConfig::SetCurrent(std::make_unique<platform::RemoteConfig>(
      remote.values, remote.readySeconds >= 0 ? std::optional<float>(remote.readySeconds) : std::nullopt));
  InstallStore(options_.storeSheet);
  SceneData::SetWorldSource([] { return CurrentWorldId(); });
  AssembleGame();
  StartServerLink();
  // A cold start: the splash and the loading screen, which then load the saved world.
  runtime_->LoadSceneAsync(kPrepareScene);
}

void GameHost::InstallStore(bool sheet) {
  const StoreSettings& store = Settings::Get().store;
  platform::PurchaseResult answer = platform::PurchaseResult::Purchased;
  if (store.answer == "cancelled") {
    answer = platform::PurchaseResult::Cancelled;
  } else if (store.answer == "failed") {
    answer = platform::PurchaseResult::Failed;
  } else if (store.answer != "purchased") {
    engine::Log::Error("store.answer of the settings is \"" + store.answer + "\", none of purchased, cancelled, failed: "
                       "the store fails every purchase");
    answer = platform::PurchaseResult::Failed;
  }
  std::unique_ptr<platform::Store> desktop = std::make_unique<platform::DesktopStore>(answer, store.receiptKey, store.answerSeconds);
  if (sheet) desktop = std::make_unique<StoreSheet>(std::move(desktop));
  platform::Store::SetCurrent(std::move(desktop));
}

void GameHost::StartServerLink() {
  net::NetHooks hooks;
  hooks.appVersion = [] { return std::string("0.1.0"); };
  hooks.getTimeScale = [] {
    auto* rt = engine::Runtime::TryCurrent();
    return rt ? static_cast<float>(rt->timeScale()) : 1.0f;
  };
  hooks.setTimeScale = [](float s) {
    if (auto* rt = engine::Runtime::TryCurrent()) rt->SetTimeScale(s);
  };
  hooks.reloadWorld = [] {
    if (auto* rt = engine::Runtime::TryCurrent(); rt && rt->FindObjectOfType<GameManager>()) {
      GameManager::Instance()->ReloadLevel();
    }
  };
  hooks.showToast = [](const std::string& text, float) { engine::Log::Info("toast: " + text); };
  hooks.deviceId = [] { return SDKManager::GetDevUnid(); };
  auto& link = net::Startup::Initialize(std::move(hooks));
  std::optional<net::ServerData> server;
  if (options_.server.empty()) {
    server = net::ServerData::LoadDefault();
  } else {
    server = net::ServerData::FromUrl(options_.server);
    if (!server) engine::Log::Error("--server takes tcp://HOST:PORT or ws://HOST:PORT; the server stays off");
  }
  link.Start(server);
  // The queue's clock never goes back: a host after another goes on from its time.
  pumpBase_ = Vext::Client::MainThreadScheduler::Main().Now();
  netHook_ = runtime_->AddHook(engine::Phase::FrameStart, [this] {
    // Work handed to the main thread (the task actor's, from any thread) runs at each frame's
    // start, its timers on real time.
    Vext::Client::MainThreadScheduler::PumpMain(pumpBase_ + runtime_->unscaledTime());
    if (auto* link = net::NetGameMain::Singleton()) link->Update(static_cast<float>(runtime_->deltaTime()));
  });
}

GameHost::~GameHost() {
  Quit();
  runtime_.reset();
  if (prefs_) prefs_->Flush();
  platform::AnalyticsSinks::FlushAll();
  if (engine::PrefStore::Current() == prefs_.get()) engine::PrefStore::SetCurrent(nullptr);
  prefs_.reset();
}

void GameHost::Step(double dt) {
  if (options_.startTime) engine::Clock::Advance(dt);
  runtime_->StepFrame(dt);
}

bool GameHost::Quit() {
  if (quit_) return saved_;
  quit_ = true;
  runtime_->Quit();
  runtime_->RemoveHook(netHook_);
  if (auto* link = net::NetGameMain::Singleton()) link->Quit();
  if (prefs_ && !prefs_->Flush()) {
    saved_ = false;
    engine::Log::Error("the game could not be saved" +
                       (prefs_->IsPersistent() ? " to " + prefs_->Path().string() : std::string()) +
                       "; the changes of this run are lost");
  } else if (prefs_ && !options_.saveDir.empty() && !prefs_->IsPersistent()) {
    // The save folder could not be opened and the run played on in memory: nothing was kept.
    saved_ = false;
    engine::Log::Error("the game could not be saved to " + options_.saveDir.string() +
                       ": the save could not be opened there; the changes of this run are lost");
  }
  return saved_;
}

const std::string& GameHost::startupFailure() const { return Startup::Failure(); }

int GameHost::world() const { return CurrentWorldId(); }

namespace {
// The production loop: counts since the start, the piles and the warehouse rooms.
void ProductionSummary(nlohmann::json& j) {
  nlohmann::json production = {{"woodCatches", 0}, {"metalCatches", 0}, {"porterTrips", 0}, {"woodCredited", "0"},
                               {"metalCredited", "0"}};
  nlohmann::json storage = {{"woodPile", "0"}, {"metalPile", "0"}, {"rooms", nlohmann::json::array()}};
  if (auto* m = dynamic_cast<CatchMaterial*>(BuildManager::Instance()->GetBuild(IdBuildUnit::CatchMaterial))) {
    production["woodCatches"] = m->woodCatches;
    production["metalCatches"] = m->metalCatches;
    production["porterTrips"] = m->porterTrips;
    storage["woodPile"] = m->woodPileCount.GetValueNumber();
    storage["metalPile"] = m->metalPileCount.GetValueNumber();
  }
  if (auto* w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Warehouse))) {
    production["woodCredited"] = w->woodCredited.GetValueNumber();
    production["metalCredited"] = w->metalCredited.GetValueNumber();
    for (const auto& r : w->resourceCanvasGroup) {
      nlohmann::json room;
      room["type"] = std::string(ToName(r->resourcesType));
      room["seat"] = r->SeatIndex;
      room["stored"] = r->baseStorageCount.GetValueNumber();
      room["capacity"] = r->baseStorageSize.GetValueNumber();
      storage["rooms"].push_back(std::move(room));
    }
  }
  // Fish, food, meals and sleeps: what the fish building, the kitchen and the bedroom counted.
  for (const char* counter : {"fish", "foodCredited", "foodSpent", "meals", "sleeps"}) production[counter] = 0;
  const nlohmann::json food = ProductionStats::Summary();
  for (auto it = food.begin(); it != food.end(); ++it) production[it.key()] = it.value();
  production["stalledSeconds"] = static_cast<std::int64_t>(ProductionStats::StalledSeconds());
  j["production"] = std::move(production);
  j["storage"] = std::move(storage);
}
}  // namespace

namespace {
// The missions in their slots, what waits to be claimed and what was claimed; the star level; the
// A/B groups; and the events each analytics service has taken.
void MissionsSummary(nlohmann::json& j) {
  nlohmann::json missions = {{"visible", nlohmann::json::array()}, {"claimable", nlohmann::json::array()},
                             {"claimed", nlohmann::json::array()}};
  auto* rt = engine::Runtime::TryCurrent();
  if (auto* mm = rt ? rt->FindObjectOfType<MissionManager>() : nullptr) {
    missions["visible"] = mm->VisibleIds();
    missions["claimable"] = mm->ClaimableIds();
    missions["claimed"] = mm->ClaimedIds();
  }
  j["missions"] = std::move(missions);
  // The task list's milestones: those claimed and those waiting to be claimed.
  int claimed = 0, claimable = 0;
  if (auto* mm = rt ? rt->FindObjectOfType<MissionManager>() : nullptr; mm && mm->m_missionData) {
    for (const Mission* m : mm->m_missionData->curAchieveList) {
      if (!m) continue;
      claimed += m->missionState == MissionState::HasGotRewards ? 1 : 0;
      claimable += m->missionState == MissionState::HasFinishedButNoGetRewards ? 1 : 0;
    }
  }
  j["milestones"] = {{"claimed", claimed}, {"claimable", claimable}};
  // The handbook's collected entries per book and the drops floating now.
  nlohmann::json handbook = {{"flotsam", 0}, {"fish", 0}, {"dropsAlive", 0}};
  if (auto* book = rt ? rt->FindObjectOfType<CollectionManager>() : nullptr) {
    handbook["flotsam"] = book->CollectedCount(CollectionType::Item);
    handbook["fish"] = book->CollectedCount(CollectionType::Fish);
  }
  if (auto* drops = rt ? rt->FindObjectOfType<DropCtrl>() : nullptr) handbook["dropsAlive"] = drops->curSceneWasteCount;
  j["handbook"] = std::move(handbook);
  // Chests opened in this run and their reveals still to show.
  nlohmann::json chests = {{"opened", 0}, {"revealsWaiting", 0}};
  if (auto* cm = rt ? rt->FindObjectOfType<ChestManager>() : nullptr) {
    chests["opened"] = cm->openedThisRun;
    chests["revealsWaiting"] = cm->OpenChestList.size();
  }
  j["chests"] = std::move(chests);
  // The voyage: its state, the seconds left of the voyage (or of the repair) and those completed.
  nlohmann::json voyage = {{"state", "None"}, {"secondsLeft", 0}, {"completed", 0}};
  if (auto* em = rt ? rt->FindObjectOfType<ExploreMgr>() : nullptr) {
    static const char* names[] = {"None", "WaitExplore", "Exploring", "WaitGetReward", "UnderRepair"};
    float f = 0;
    voyage["state"] = names[static_cast<int>(em->ExploreState)];
    voyage["secondsLeft"] = static_cast<int>(em->ExploreState == ExploreStateType::UnderRepair ? em->GetRepairTime(f)
                                             : em->ExploreState == ExploreStateType::Exploring ? em->GetExploreTime(f) : 0);
    voyage["completed"] = em->completedThisRun;
  }
  j["voyage"] = std::move(voyage);
  // The municipal track's points and claims; the login rewards taken and whether today's waits.
  nlohmann::json municipal = {{"points", 0}, {"claimed", 0}};
  if (auto* mm = rt ? rt->FindObjectOfType<MunicipalManager>() : nullptr) {
    municipal["points"] = mm->GetCurTotalNum();
    municipal["claimed"] = mm->ClaimedCount();
  }
  j["municipal"] = std::move(municipal);
  // The welcome-back income: what the panel offers (or last offered) and whether it still waits.
  nlohmann::json offline = {{"seconds", 0}, {"wood", "0"}, {"food", "0"}, {"meals", 0}, {"pending", false}};
  if (auto* op = rt ? rt->FindObjectOfType<OfflinePanel>(true) : nullptr) {
    offline["seconds"] = op->countedSeconds;
    offline["wood"] = op->woodReward.GetValueNumber();
    offline["food"] = op->foodReward.GetValueNumber();
    offline["meals"] = op->eatCount;
    offline["pending"] = op->isActive;
  }
  if (!GameTimeManager::IsNull() && GameTimeManager::Instance()->PendingOfflineSeconds() > 0) {
    offline["pending"] = true;
    if (offline["seconds"] == 0) offline["seconds"] = GameTimeManager::Instance()->PendingOfflineSeconds();
  }
  j["offlineIncome"] = std::move(offline);
  j["login"] = {{"claimed", DailyLoginManager::ClaimedCount()}, {"claimableToday", DailyLoginManager::canTodayReward}};
  j["purchases"] = {{"granted", ShopManager::PurchasesGranted()},
                    {"refused", ShopManager::PurchasesRefused()},
                    {"pending", ShopManager::PurchasesPending()}};
  j["star"] = {{"level", StarLevelManager::CurrentStarLevel()},
               {"exp", G::dc().GetItems(std::string(ToName(ResourcesType::StarEXP))).GetValueNumber()}};
  nlohmann::json groups = nlohmann::json::object();
  for (const auto& [key, value] : AbTest::abData.abDataDic) groups[key] = value;
  j["abGroups"] = std::move(groups);
  nlohmann::json analytics = nlohmann::json::object();
  for (std::size_t i = 0; i < platform::kAnalyticsServiceCount; ++i) {
    const auto service = static_cast<platform::AnalyticsService>(i);
    analytics[std::string(platform::ToName(service))] = platform::AnalyticsSinks::Get(service).written();
  }
  j["analytics"] = std::move(analytics);
}
}  // namespace

nlohmann::json GameHost::Summary() const {
  nlohmann::json j;
  j["world"] = world();
  j["gameSeconds"] = runtime_->time();
  j["frames"] = runtime_->frameCount();
  j["loadingFinished"] = LoadingManager::isLoadSceneFinish;
  nlohmann::json wallet = nlohmann::json::object();
  for (const auto& [name, amount] : G::dc().Holdings(world())) wallet[name] = amount;
  j["wallet"] = std::move(wallet);
  // Levels only while a world scene runs: outside one there is no upgrade state to ask.
  nlohmann::json income = nlohmann::json::object();
  if (auto* gm = engine::Runtime::Current().FindObjectOfType<GameManager>()) {
    j["levels"] = UpgradeManager::Instance()->LevelsSummary(world());
    j["survivors"] = RaftCharPathManager::Instance()->Summary();
    j["recruit"] = SurvivorGameManager::Instance()->Summary();
    const DirectorManager* directors = DirectorManager::Existing();
    j["directors"] = directors ? directors->Summary() : nlohmann::json::object();
    ProductionSummary(j);
    if (!NoviceGuidance::IsNull()) j["tutorial"] = NoviceGuidance::Instance()->Summary();
    income["Wood"] = gm->GetWoodIncome().GetValueNumber();
    income["Food"] = gm->GetFoodIncome().GetValueNumber();
  } else {
    j["levels"] = nlohmann::json::object();
    j["directors"] = nlohmann::json::object();
  }
  j["incomePerMinute"] = std::move(income);
  j["shop"] = ShopManager::Summary();
  MissionsSummary(j);
  // The HUD elements the player has unlocked, and per building its repairs done and the markers
  // open now.
  nlohmann::json hud = nlohmann::json::array();
  nlohmann::json repairs = nlohmann::json::object();
  if (auto* gm = engine::Runtime::Current().FindObjectOfType<GameManager>()) {
    if (gm->mainUI) {
      for (const auto& name : gm->mainUI->UnlockedNames()) hud.push_back(name);
    }
    if (auto* ctrl = engine::Runtime::Current().FindObjectOfType<RepairCtrl>()) {
      for (const auto& h : ctrl->restorePoints) {
        const RestorePoint* p = h.get();
        if (!p || !p->pointData) continue;
        auto& row = repairs[std::to_string(static_cast<int>(p->buildingType))];
        if (row.is_null()) row = {{"done", 0}, {"open", 0}};
        row["done"] = row["done"].get<int>() + p->DoneCount();
        row["open"] = row["open"].get<int>() + (p->IsShowPoint() ? 1 : 0);
      }
    }
  }
  j["hud"] = std::move(hud);
  j["repairs"] = std::move(repairs);
  j["debug"] = GM::Summary();
  j["ads"] = AdsSummary();
  j["boosts"] = BoostsSummary();
  // The ice-fishing game: its progress, its tries, where a cast stands and what this run caught.
  if (engine::Runtime::Current().FindObjectOfType<MInigame_Fishing::FishingGameManager>()) {
    j["fishing"] = MInigame_Fishing::FishingGameManager::Instance()->Summary();
  }
  // Focused play of this save, and the time away credited when this run started.
  j["playSeconds"] = GameTimeManager::IsNull() ? 0 : GameTimeManager::Instance()->allPlayTime;
  j["offlineSeconds"] = static_cast<std::int64_t>(GameTimeManager::offlineSecondsThisRun);
  // Every saved key and value: two runs of the same length from fresh saves must agree.
  j["checksum"] = prefs_->Checksum();
  return j;
}

std::filesystem::path GameHost::DefaultSaveDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "driftholm";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "driftholm";
  }
  return std::filesystem::temp_directory_path() / "driftholm";
}

}  // namespace driftholm

#include "game/core/GameManager.h"

#include <exception>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/Input.h"
#include "game/actors/ActorServices.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/CameraManager.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameSceneManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/UserInput.h"
#include "game/core/WorldScenes.h"
#include "game/debug/GM.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/progression/ProgressionServices.h"
#include "game/sdk/SdkServices.h"
#include "game/shop/ShopManager.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/ui/UiServices.h"

namespace driftholm {

namespace {
engine::Routine Delay(float time, std::function<void()> action) {
  co_await engine::WaitForSeconds{time};
  action();
}

// Reports must never undo a resource change.
template <class F>
void ReportSafely(F&& report) {
  try {
    report();
  } catch (const std::exception& ex) {
    engine::Log::Warning(std::string("analytics report dropped: ") + ex.what());
  } catch (...) {
    engine::Log::Warning("analytics report dropped");
  }
}

struct Sound {
  const char* clip;
  float volume;
};
const Sound* GainSound(ResourcesType t) {
  static const Sound wood{"wood", 0.9f}, metal{"metal", 0.7f}, coin{"coin", 1}, food{"bo", 1}, diamond{"diamond", 1},
      gear{"gear", 1};
  switch (t) {
    case ResourcesType::Wood: return &wood;
    case ResourcesType::Metal: return &metal;
    case ResourcesType::Coin: return &coin;
    case ResourcesType::Food: return &food;
    case ResourcesType::Diamond: return &diamond;
    case ResourcesType::Gear: return &gear;
    default: return nullptr;
  }
}
}  // namespace

engine::Routine StartupSequence(GameManager* gm) {
  // Step 2, one frame after the start.
  co_await engine::NextFrame{};
  AppMgr::Instance()->Init();
  if (AudioManager::instance) AudioManager::instance->BothBgm();
  gm->FirstInitGame();
  if (!GameManager::InitFinishAction.empty()) GameManager::InitFinishAction.Invoke();
  if (auto* scene = GameSceneManager::Instance(); scene && scene->dropCtrl) scene->dropCtrl->InitItemDrop();
  BuildManager::Instance()->AddInitCompleted(CallBack<>([] { RaftCharPathManager::Instance()->Init(); }));
  ChestManager::Instance()->Init();
  DailyLoginManager::Init();
  DirectorManager::Instance()->Init();
  PlayerPrefsDictionary::SetInt(G::FIRST_INIT_WORLD + std::to_string(gm->worldId), 0);
  gm->state_ = GameManager::StartupState::FeaturesReady;
  // Named waits: this compiler destroys a temporary awaiter twice when the routine dies mid-wait.
  engine::WaitUntil hudReady{[gm] { return gm->mainUI != nullptr; }};
  co_await hudReady;
  co_await engine::NextFrame{};
  // Step 3.
  GameManager::isInitComplete = true;
  gm->state_ = GameManager::StartupState::InitComplete;
  RepairCtrl::Instance()->IninValue();
  engine::WaitUntil barrierOpen{[] { return BuildManager::Instance()->init; }};
  co_await barrierOpen;
  GameTimeManager::Instance()->Init();
  gm->state_ = GameManager::StartupState::ClockRunning;
  co_await engine::NextFrame{};
  LoadingManager::isLoadSceneFinish = true;
  gm->state_ = GameManager::StartupState::LoadingFinished;
  GM::AllGuidanceAndUIAgain();
}

GameManager::~GameManager() { delete userInput; }

void GameManager::Awake() {
  // Step 0: the creation step.
  SetActiveWorld(WorldId);
  if (SDKManager::IsNull()) SDKManager::Instance();
  LoadGameData();
}

void GameManager::LoadGameData() {
  perSecondUpdataAction.Clear();
  InitFinishAction.Clear();
  GameTimeManager::ClearAllAction();
  G::dc().Load();
  UpgradeManager::Instance()->LoadData();
  MissionManager::Instance()->InitMissions(WorldId);
  MunicipalManager::Instance()->Init();
  AdsData::Instance()->InitData();
  FishingGameManager::Instance()->Init();
}

void GameManager::Start() {
  // Step 1: before the first frame.
  isInitComplete = false;
  state_ = StartupState::Started;
  UIManager::Instance()->CreatePanel("MainPanel", CallBack<PanelBase*>([this](PanelBase* p) {
                                       OnHudReady(dynamic_cast<MainUI*>(p));
                                     }));
  UIManager::Instance()->CreatePanel("ResourcesTips", CallBack<PanelBase*>([](PanelBase* p) { p->Init(); }));
  delete userInput;
  userInput = new UserInput([this](engine::Vec2 p) { ControlStart(p); }, [this](engine::Vec2 p) { ControlMove(p); },
                            [this](engine::Vec2 p) { ControlStationary(p); }, [this](engine::Vec2 p) { ControlEnd(p); });
  BuildingMakeTime::Init();
  ShopManager::Instance()->Init();
  NoviceGuidance::Instance()->Init();
  BuildManager::Instance()->Init();
  UpgradeManager::Instance()->Init();
  StarLevelManager::Instance()->Init();
  CustomConditionManager::Instance()->Init();
  CollectionManager::Instance()->Init();
  SurvivorManager::Instance()->Init();
  UIManager::Instance()->CreatePanel("SurvivorPanel",
                                     CallBack<PanelBase*>([](PanelBase*) { SurvivorGameManager::Instance()->Init(); }));
  DirectorManager::Instance()->InitValue();
  ExploreMgr::Instance()->Init();
  StartCoroutine(StartupSequence(this));
}

void GameManager::OnHudReady(MainUI* hud) {
  if (!hud) {
    engine::Log::Error("MainPanel is not the HUD");
    return;
  }
  UIManager::Instance()->ShowButtomUI(hud, CallBack<>([hud] { hud->ShowPanel(); }), CallBack<>([hud] { hud->HidePanel(); }));
  mainUI = hud;
  hud->Init();
  if (hud->tasksPanel) hud->tasksPanel->InitTaskPanel();
  StandInCall("GameManager.InitUnlockLists");
  AttachAddResCallback(ResourcesType::Star, [] { StandInCall("GameManager.StarLevelUnlockCheck"); }, this);
}

void GameManager::Update() {
  if (isUserInput) {
    if (userInput) userInput->UserControl();
  } else {
    isInputEnd = false;
  }
  // The left arrow is the back key of desktop builds.
  bool back = (engine::Application::platform() == engine::Platform::Android &&
               engine::Input::GetKeyDown(engine::KeyCode::Escape)) ||
              engine::Input::GetKeyDown(engine::KeyCode::LeftArrow);
  if (back) UIWindown::HideCurUI();
}

void GameManager::ControlStart(engine::Vec2 pos) {
  mouseDownPos = pos;
  mouseLastPos = pos;
  isInputEnd = isUserInput;
}

void GameManager::ControlMove(engine::Vec2 pos) {
  mouseFromDownToNowPos = pos - mouseDownPos;
  CameraManager::Instance()->CameraMove(pos - mouseLastPos);
  mouseLastPos = pos;
}

void GameManager::ControlStationary(engine::Vec2 pos) { ControlMove(pos); }

void GameManager::ControlEnd(engine::Vec2 pos) {
  CameraManager::Instance()->StartInertialMove();
  mouseUpPos = pos;
  if (engine::Vec2::Distance(mouseDownPos, pos) < 20) OnClick(pos);
  // Touch phases that follow belong to no gesture until the next one begins.
  if (userInput) userInput->ignoreUI = false;
}

void GameManager::OnClick(engine::Vec2) { StandInCall("GameManager.OnClick"); }

void GameManager::FixedUpdate() {
  ++fixedUpdataCount;
  if (fixedUpdataCount >= 50) {
    fixedUpdataCount = 0;
    ++fexidScenedCount;
    if (!perSecondUpdataAction.empty()) perSecondUpdataAction.Invoke();
  }
  if (fexidScenedCount > 9) {
    fexidScenedCount = 0;
    engine::Runtime::Current().SetTargetFrameRate(60);
  }
}

void GameManager::OnDestroy() {
  BuildingMakeTime::Clear();
  SetActiveWorld(0);
}

void GameManager::DelayAction(float time, std::function<void()> action) {
  StartCoroutine(Delay(time, std::move(action)), engine::RoutinePolicy::SurviveDeactivation);
}

void GameManager::ReloadLevel() {
  LoadingManager::isLoadSceneFinish = false;
  NoviceGuidance::Instance()->StopLeisureTimeGuidanceOnce();
  engine::Tween::KillAll(false);
  auto& rt = engine::Runtime::Current();
  if (auto* scene = rt.activeScene()) rt.LoadSceneAsync(scene->name());
}

void GameManager::ClearUpGameData() {
  engine::PlayerPrefs::DeleteAll();
  G::dc().ClearItems();
  engine::Tween::KillAll(false);
  ReloadLevel();
}

bool GameManager::IsFirstInitGame() {
  return PlayerPrefsDictionary::GetInt(G::FIRST_INIT_WORLD + std::to_string(worldId), 1) == 1;
}

void GameManager::FirstInitGame() {
  if (!IsFirstInitGame()) return;
  int wood = G::dc().gsd ? G::dc().gsd->baseData.initWood : 0;
  AddResource(ResourcesType::Wood, Currency(wood), "FirstInitGame");
}

// ---------------------------------------------------------------- resource API

void GameManager::AddResource(ResourcesType item, const Currency& currency, const std::string& channel, bool isScene,
                              bool isGmManager, int wardhouseIndex) {
  if (item == ResourcesType::Income) item = ResourcesType::Wood;
  const std::string name = std::string(ToName(item));
  G::dc().AddItem(name, currency, 0);
  UpdateAddResCallback(item);
  UpdateAddResCallback_CountEvent(item, currency.GetValueFloat());
  UpdateResourceUI(item);
  if (Warehouse* w = GetWarehouse()) w->AddRes(item, currency, wardhouseIndex);
  if (!isScene && !isGmManager && AudioManager::instance) {
    if (const Sound* s = GainSound(item)) AudioManager::instance->PlaySfx(s->clip, 0, s->volume);
  }
  ReportSafely([&] { SDKLog::AddResourcesEvent(item, currency.GetValueFloat(), channel); });
}

bool GameManager::UseResource(ResourcesType item, const Currency& currency, const std::string& channel) {
  return Spend(item, currency, channel, true);
}

bool GameManager::Spend(ResourcesType item, const Currency& currency, const std::string& channel,
                        bool fromWarehouse) {
  const std::string name = std::string(ToName(item));
  if (!G::dc().HasEnoughItems(name, currency, 0)) return false;
  // The amount may be the wallet's own entry; keep what was asked for before taking it.
  const Currency paid = currency;
  G::dc().UseItem(name, paid, 0);
  if (item == ResourcesType::Diamond && AudioManager::instance) AudioManager::instance->PlaySfx("Dcost", 0, 1);
  UpdateUseResCallback(item);
  UpdateUseResCallback_CountEvent(item, paid.GetValueFloat());
  UpdateResourceUI(item);
  if (item == ResourcesType::Diamond) MissionManager::Instance()->UpdateMission(ConditionType::UsedDiamonds, paid, -999);
  if (fromWarehouse) {
    if (Warehouse* w = GetWarehouse()) w->UseRes(item, paid);
  }
  ReportSafely([&] { SDKLog::DeleteResourcesEvent(item, paid.GetValueFloat(), channel, 0); });
  return true;
}

bool GameManager::LockResource(ResourcesType item, const Currency& currency) {
  const std::string name = std::string(ToName(item));
  const Currency held = currency;
  if (!G::dc().UseItem(name, held, 0)) return false;
  UpdateUseResCallback(item);
  UpdateResourceUI(item);
  if (Warehouse* w = GetWarehouse()) w->UseRes(item, held);
  LockResList.emplace_back(item, held);
  return true;
}

bool GameManager::UnlockResource(ResourcesType item, const Currency& currency, bool IsUse, const std::string& channel) {
  auto it = LockResList.begin();
  for (; it != LockResList.end(); ++it) {
    if (it->first == item && it->second == currency) break;
  }
  if (it == LockResList.end()) return false;
  const Currency held = it->second;
  LockResList.erase(it);
  G::dc().AddItem(std::string(ToName(item)), held, 0);
  if (IsUse) {
    // The rooms gave the amount up when it was locked; spending it takes it from the wallet only.
    Spend(item, held, channel, false);
  } else {
    UpdateUseResCallback(item);
    UpdateResourceUI(item);
    if (Warehouse* w = GetWarehouse()) w->AddRes(item, held, -1);
  }
  return true;
}

ResSubscription GameManager::AttachAddResCallback(ResourcesType type, std::function<void()> handler,
                                                  const engine::Object* owner) {
  return {type, dicAddRes[type].Add(std::move(handler), owner), 0};
}
ResSubscription GameManager::AttachUseResCallback(ResourcesType type, std::function<void()> handler,
                                                  const engine::Object* owner) {
  return {type, 0, dicUseRes[type].Add(std::move(handler), owner)};
}
ResSubscription GameManager::AttachResCallback(ResourcesType type, std::function<void()> handler,
                                               const engine::Object* owner) {
  ResSubscription s = AttachAddResCallback(type, handler, owner);
  s.use = AttachUseResCallback(type, std::move(handler), owner).use;
  return s;
}
ResSubscription GameManager::AttachAddResCallback_CountEvent(ResourcesType type, std::function<void(float)> handler,
                                                             const engine::Object* owner) {
  return {type, dicAddRes_intEvent[type].Add(std::move(handler), owner), 0};
}
ResSubscription GameManager::AttachUseResCallback_CountEvent(ResourcesType type, std::function<void(float)> handler,
                                                             const engine::Object* owner) {
  return {type, 0, dicUseRes_intEvent[type].Add(std::move(handler), owner)};
}
ResSubscription GameManager::AttachResCallback_CountEvent(ResourcesType type, std::function<void(float)> handler,
                                                          const engine::Object* owner) {
  ResSubscription s = AttachAddResCallback_CountEvent(type, handler, owner);
  s.use = AttachUseResCallback_CountEvent(type, std::move(handler), owner).use;
  return s;
}

void GameManager::DetachAddResCallback(const ResSubscription& s) {
  if (auto it = dicAddRes.find(s.type); it != dicAddRes.end()) it->second.Remove(s.add);
}
void GameManager::DetachUseResCallback(const ResSubscription& s) {
  if (auto it = dicUseRes.find(s.type); it != dicUseRes.end()) it->second.Remove(s.use);
}
void GameManager::DetachResCallback(const ResSubscription& s) {
  DetachAddResCallback(s);
  DetachUseResCallback(s);
}
void GameManager::DetachAddResCallback_CountEvent(const ResSubscription& s) {
  if (auto it = dicAddRes_intEvent.find(s.type); it != dicAddRes_intEvent.end()) it->second.Remove(s.add);
}
void GameManager::DetachUseResCallback_IntEvent(const ResSubscription& s) {
  if (auto it = dicUseRes_intEvent.find(s.type); it != dicUseRes_intEvent.end()) it->second.Remove(s.use);
}
void GameManager::DetachResCallback_CountEvent(const ResSubscription& s) {
  DetachAddResCallback_CountEvent(s);
  DetachUseResCallback_IntEvent(s);
}

void GameManager::UpdateAddResCallback(ResourcesType type) {
  if (auto it = dicAddRes.find(type); it != dicAddRes.end()) it->second.Invoke();
}
void GameManager::UpdateUseResCallback(ResourcesType type) {
  if (auto it = dicUseRes.find(type); it != dicUseRes.end()) it->second.Invoke();
}
void GameManager::UpdateAddResCallback_CountEvent(ResourcesType type, float count) {
  if (auto it = dicAddRes_intEvent.find(type); it != dicAddRes_intEvent.end()) it->second.Invoke(count);
}
void GameManager::UpdateUseResCallback_CountEvent(ResourcesType type, float count) {
  if (auto it = dicUseRes_intEvent.find(type); it != dicUseRes_intEvent.end()) it->second.Invoke(count);
}

void GameManager::UpdateResourceUI(ResourcesType item) {
  if (!mainUI) {
    DelayAction(0.5f, [this, item] { UpdateResourceUI(item); });
    return;
  }
  mainUI->UpdateUI(std::string(ToName(item)));
}

Warehouse* GameManager::GetWarehouse() {
  if (Warehouse* w = warehouse_.get()) return w;
  auto* w = dynamic_cast<Warehouse*>(BuildManager::Instance()->GetBuild(12));
  if (w) warehouse_ = engine::Handle<Warehouse>(w);
  return w;
}

}  // namespace driftholm

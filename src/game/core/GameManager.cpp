/*
 * Drives a world scene from loading to play, turns touches into camera moves and taps, and keeps
 * the player's resources. Awake loads the data, Start builds the HUD and managers, and
 * StartupSequence finishes over later frames, with state_ recording how far it got. Resource
 * changes go to the wallet behind G::dc() first and then fan out to handlers, the HUD, the
 * warehouse outlets and the reports. Other subsystems are called through outlets that may be
 * unbound, so each is tested before use.
 */
#include "game/core/GameManager.h"

#include <exception>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "engine/Tween.h"
#include "engine/ui/Input.h"
#include "game/core/CameraManager.h"
#include "game/core/CoreServices.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/ResourceMgr.h"
#include "game/core/StartupPhases.h"
#include "game/core/UserInput.h"

namespace driftholm {

namespace {
// These are class statics and outlive any one GameManager, so they need a registered reset of
// their own.
[[maybe_unused]] const bool kGameManagerReset = engine::StaticState::Register("GameManager", [] {
  GameManager::perSecondUpdataAction.Clear();
  GameManager::InitFinishAction.Clear();
  GameManager::isInitComplete = false;
});

GameOutlets& Out() { return GameOutlets::Get(); }

// The action is taken by value so that it lives in the routine's frame until the wait is over.
engine::Routine Delay(float time, std::function<void()> action) {
  co_await engine::WaitForSeconds{time};
  action();
}

// Reports must never undo a resource change.
template <class F>
void ReportSafely(F&& report) {
  // By the time a report runs the wallet has changed. An exception escaping from Spend, for
  // example, would keep the caller from learning that the amount was paid.
  try {
    report();
  } catch (const std::exception& ex) {
    engine::Log::Warning(std::string("analytics report dropped: ") + ex.what());
  } catch (...) {
    engine::Log::Warning("analytics report dropped");
  }
}

// The clip is a pointer to member, looked up on the AudioManager instance when the sound is
// played.
struct Sound {
  engine::Handle<engine::AudioClip> AudioManager::*clip;
  float volume;
};
// The clip and volume played when a resource comes in.
const Sound* GainSound(ResourcesType t) {
  static const Sound wood{&AudioManager::wood, 0.9f}, metal{&AudioManager::metal, 0.7f}, coin{&AudioManager::coin, 1},
      food{&AudioManager::bo, 1}, diamond{&AudioManager::diamond, 1}, gear{&AudioManager::gear, 1};
  switch (t) {
    case ResourcesType::Wood: return &wood;
    case ResourcesType::Metal: return &metal;
    case ResourcesType::Coin: return &coin;
    case ResourcesType::Food: return &food;
    case ResourcesType::Diamond: return &diamond;
    case ResourcesType::Gear: return &gear;
    // Types without a clip are silent. Income never gets here from AddResource, which turns it
    // into Wood first.
    default: return nullptr;
  }
}
}  // namespace

// Start launches this once its own phases are done. The order is features, HUD, clock, then the
// end of loading; state_ moves forward before the matching late phase runs, so code in that phase
// sees the new state.
engine::Routine StartupSequence(GameManager* gm) {
  // One frame after the start.
  co_await engine::NextFrame{};
  AppMgr::Instance()->Init();
  if (AudioManager::instance) AudioManager::instance->BothBgm();
  gm->FirstInitGame();
  if (!GameManager::InitFinishAction.empty()) GameManager::InitFinishAction.Invoke();
  for (auto phase : {StartupPhase::PlaceDrops, StartupPhase::HookWorkPosts, StartupPhase::InitChests,
                     StartupPhase::InitDailyLogin, StartupPhase::InitDirectors}) {
    Startup::Run(phase, *gm);
  }
  // Written under the same condition as the grant in FirstInitGame: a start without the world's
  // data leaves the flag alone, so a later start can still pay the wood.
  if (G::dc().WorldDataLoaded()) PlayerPrefsDictionary::SetInt(G::FIRST_INIT_WORLD + std::to_string(gm->worldId), 0);
  gm->state_ = GameManager::StartupState::FeaturesReady;
  // Named waits: this compiler destroys a temporary awaiter twice when the routine dies mid-wait.
  engine::WaitUntil hudReady{[gm] { return Startup::Failed() || Startup::Open(StartupPhase::InitComplete, *gm); }};
  // The condition also ends on a failure, since a failed start might never open the phase. The
  // check below then stops the sequence with isInitComplete still false.
  co_await hudReady;
  if (Startup::Failed()) co_return;
  co_await engine::NextFrame{};
  GameManager::isInitComplete = true;
  gm->state_ = GameManager::StartupState::InitComplete;
  Startup::Run(StartupPhase::InitComplete, *gm);
  engine::WaitUntil barrierOpen{[gm] { return Startup::Failed() || Startup::Open(StartupPhase::StartClock, *gm); }};
  co_await barrierOpen;
  if (Startup::Failed()) co_return;
  // The clock is set up before the StartClock phase, whose steps may rely on it.
  GameTimeManager::Instance()->Init();
  gm->state_ = GameManager::StartupState::ClockRunning;
  Startup::Run(StartupPhase::StartClock, *gm);
  co_await engine::NextFrame{};
  LoadingManager::isLoadSceneFinish = true;
  gm->state_ = GameManager::StartupState::LoadingFinished;
  Startup::Run(StartupPhase::LoadingFinished, *gm);
}

// The touch reader is owned through a raw pointer. Its callbacks capture this manager, so it must
// not outlive it.
GameManager::~GameManager() { delete userInput; }

void GameManager::Awake() {
  // Creation: the services and the game data, before any other object of the scene wakes.
  Startup::ClearFailure();
  // Set before the phases and the data load, so that whatever they run finds this world active.
  SetActiveWorld(WorldId);
  // Without a manifest no asset loads, so nothing the start-up waits for would ever come.
  if (engine::Assets::Current().manifest().size() == 0) {
    // Awake carries on after recording the failure; StartupSequence notices it at its first Failed
    // check and stops there.
    Startup::Fail("no asset can be loaded: the asset manifest (assets.json) is missing or unreadable");
  }
  Startup::Run(StartupPhase::CreateSdk, *this);
  LoadGameData();
}

void GameManager::LoadGameData() {
  // The handler lists are emptied before loading, because handlers attached by the load phases
  // below would be lost if this came after them.
  perSecondUpdataAction.Clear();
  InitFinishAction.Clear();
  GameTimeManager::ClearAllAction();
  G::dc().Load();
  for (auto phase : {StartupPhase::LoadUpgradeData, StartupPhase::LoadMissions, StartupPhase::LoadMunicipal,
                     StartupPhase::LoadAdData, StartupPhase::LoadFishingData}) {
    Startup::Run(phase, *this);
  }
}

void GameManager::Start() {
  // Before the first frame: the HUD, then every manager in the start-up order.
  isInitComplete = false;
  // isInitComplete is static and still true after a reload, so it is lowered before anything of
  // the new scene can read it.
  state_ = StartupState::Started;
  Startup::Run(StartupPhase::CreateHud, *this);
  delete userInput;
  userInput = new UserInput([this](engine::Vec2 p) { ControlStart(p); }, [this](engine::Vec2 p) { ControlMove(p); },
                            [this](engine::Vec2 p) { ControlStationary(p); }, [this](engine::Vec2 p) { ControlEnd(p); });
  // The phases run one after another within this call, so a later one can build on what the
  // earlier ones set up.
  for (auto phase : {StartupPhase::InitConstructionTimers, StartupPhase::InitShop, StartupPhase::InitTutorial,
                     StartupPhase::InitBuildings, StartupPhase::InitUpgrades, StartupPhase::InitStarLevel,
                     StartupPhase::InitConditions, StartupPhase::InitCollection, StartupPhase::InitSurvivors,
                     StartupPhase::InitDirectorValues, StartupPhase::InitExploration}) {
    Startup::Run(phase, *this);
  }
  StartCoroutine(StartupSequence(this));
}

void GameManager::Update() {
  if (isUserInput) {
    if (userInput) userInput->UserControl();
  } else {
    // Blocking input also cancels the gesture in progress: OnClick requires isInputEnd, which only
    // a new ControlStart raises again.
    isInputEnd = false;
  }
  // The left arrow is the back key of desktop builds.
  bool back = (engine::Application::platform() == engine::Platform::Android &&
               engine::Input::GetKeyDown(engine::KeyCode::Escape)) ||
              engine::Input::GetKeyDown(engine::KeyCode::LeftArrow);
  // Escape counts on Android only, the left arrow on every platform.
  if (back && Out().backKey) Out().backKey();
}

void GameManager::ControlStart(engine::Vec2 pos) {
  mouseDownPos = pos;
  mouseLastPos = pos;
  isInputEnd = isUserInput;
}

void GameManager::ControlMove(engine::Vec2 pos) {
  // The camera gets the step since the last call, the field the whole drag. Pressing at (100, 100)
  // and moving to (110, 100) and then (130, 100) sends steps of 10 and 20, while the field ends at
  // 30.
  mouseFromDownToNowPos = pos - mouseDownPos;
  CameraManager::Instance()->CameraMove(pos - mouseLastPos);
  mouseLastPos = pos;
}

void GameManager::ControlStationary(engine::Vec2 pos) { ControlMove(pos); }

void GameManager::ControlEnd(engine::Vec2 pos) {
  CameraManager::Instance()->StartInertialMove();
  mouseUpPos = pos;
  // Only the straight distance between press and release counts. A release 12 right and 9 up is 15
  // away and taps; 16 and 12 make exactly 20 and do not. A drag that returns to its start is a tap
  // too.
  if (engine::Vec2::Distance(mouseDownPos, pos) < 20) OnClick(pos);
  // Touch phases that follow belong to no gesture until the next one begins.
  if (userInput) userInput->ignoreUI = false;
}

void GameManager::OnClick(engine::Vec2 pos) {
  auto& out = Out();
  // An unbound gate lets the tap pass; a bound one must return true.
  if (out.tapAllowedAt && !out.tapAllowedAt(pos)) return;
  if (!isInputEnd || !isUserInput) return;
  if (out.guideLetsTapsThrough && !out.guideLetsTapsThrough()) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::RaycastHit hit;
  // The mask leaves out one layer, so objects on it neither take the tap nor shield what lies
  // behind them.
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(pos), hit, kTapRayLength,
                                ~engine::Physics::LayerBit(kIgnoreTapsLayer))) {
    return;
  }
  if (out.debugModelMode && out.debugModelMode()) return;
  engine::GameObject& object = *hit.gameObject();
  auto tell = [&object](const std::function<void(engine::GameObject&)>& slot) {
    if (slot) slot(object);
  };
  switch (object.layer()) {
    case kFlotsamLayer: tell(out.tapFlotsam); break;
    case kBreedingPoolLayer: tell(out.tapBreedingPool); break;
    case kBuildingsLayer: tell(out.tapBuilding); break;
    default: break;
  }
  // Tags are tested apart from the layer and from each other, so a tagged object on the buildings
  // layer reaches both its tapBuilding and its tag's outlet.
  if (object.CompareTag("Boat")) tell(out.tapBoat);
  if (object.CompareTag("Repairbuilding")) tell(out.tapRepairPoint);
  if (object.CompareTag("SceneRes")) tell(out.tapSceneItem);
  if (object.CompareTag("UpgradeArrow")) tell(out.tapUpgradeArrow);
}

void GameManager::FixedUpdate() {
  ++fixedUpdataCount;
  // Fires on every 50th fixed step, one second at a step of 0.02 s. The counter starts at 48, so
  // the first tick comes on the second step.
  if (fixedUpdataCount >= 50) {
    fixedUpdataCount = 0;
    ++fexidScenedCount;
    if (!perSecondUpdataAction.empty()) perSecondUpdataAction.Invoke();
  }
  // The count starts at 1, so the frame rate target is set after nine ticks and then after every
  // ten.
  if (fexidScenedCount > 9) {
    fexidScenedCount = 0;
    engine::Runtime::Current().SetTargetFrameRate(60);
  }
}

void GameManager::OnDestroy() {
  // The outlet is called while the world is still the active one; its number is cleared
  // afterwards.
  if (Out().worldClosing) Out().worldClosing();
  SetActiveWorld(0);
}

void GameManager::DelayAction(float time, std::function<void()> action) {
  // The policy keeps the wait going while this object is inactive, so the action is not lost.
  StartCoroutine(Delay(time, std::move(action)), engine::RoutinePolicy::SurviveDeactivation);
}

void GameManager::ReloadLevel() {
  // Stays false until the reloaded scene's StartupSequence reaches its last step.
  LoadingManager::isLoadSceneFinish = false;
  if (Out().reloading) Out().reloading();
  engine::Tween::KillAll(false);
  auto& rt = engine::Runtime::Current();
  if (auto* scene = rt.activeScene()) rt.LoadSceneAsync(scene->name());
  // The instances go with the scene; their handles must not outlive it.
  if (!ResourceMgr::IsNull()) ResourceMgr::Instance()->ClearInstantiateRes();
}

void GameManager::ClearUpGameData() {
  engine::PlayerPrefs::DeleteAll();
  // Both the stored preferences and the items held by G::dc() are cleared before the reload, so
  // the new start does not pick up the old amounts.
  G::dc().ClearItems();
  engine::Tween::KillAll(false);
  ReloadLevel();
}

bool GameManager::IsFirstInitGame() {
  // A flag we cannot read counts as granted: the starting wood is never paid twice.
  return PlayerPrefsDictionary::IsFirstTime(G::FIRST_INIT_WORLD + std::to_string(worldId));
}

void GameManager::FirstInitGame() {
  if (!IsFirstInitGame()) return;
  // Without the world's data the starting wood is not known: the grant (and its flag) waits for
  // a start that reads it.
  if (!G::dc().WorldDataLoaded()) {
    engine::Log::Error("the world's data did not load; the starting wood waits for a start that reads it");
    return;
  }
  // Paid like any other gain, so handlers, the HUD and the gain report see it too.
  AddResource(ResourcesType::Wood, Currency(G::dc().gsd->baseData.initWood), "FirstInitGame");
}

// ---------------------------------------------------------------- resource API

void GameManager::AddResource(ResourcesType item, const Currency& currency, const std::string& channel, bool isScene,
                              bool isGmManager, int wardhouseIndex) {
  // Converted first, so the wallet, handlers, sound and report all see Wood; handlers attached to
  // Income are not called from here.
  if (item == ResourcesType::Income) item = ResourcesType::Wood;
  G::dc().AddItem(ToName(item), currency, 0);
  UpdateAddResCallback(item);
  // The float serves the count handlers and the report; the wallet and the warehouse get the
  // Currency itself.
  const float amount = currency.GetValueFloat();
  UpdateAddResCallback_CountEvent(item, amount);
  UpdateResourceUI(item);
  const GameOutlets& out = Out();
  if (out.stockAdded) out.stockAdded(item, currency, wardhouseIndex);
  if (!isScene && !isGmManager && AudioManager::instance) {
    if (const Sound* s = GainSound(item)) AudioManager::instance->PlaySfx(AudioManager::instance->*(s->clip), 0, s->volume);
  }
  if (out.reportGain) ReportSafely([&] { out.reportGain(item, amount, channel); });
}

bool GameManager::UseResource(ResourcesType item, const Currency& currency, const std::string& channel) {
  return Spend(item, currency, channel, true);
}

bool GameManager::Spend(ResourcesType item, const Currency& currency, const std::string& channel,
                        bool fromWarehouse) {
  // The amount may be the wallet's own entry; keep what was asked for before taking it. A short
  // wallet is left as it is.
  const Currency paid = currency;
  // A refusal returns before any handler, sound or report, so callers can treat false as nothing
  // having happened.
  if (!G::dc().UseItem(ToName(item), paid, 0)) return false;
  if (item == ResourcesType::Diamond && AudioManager::instance) AudioManager::instance->DCost_UI();
  UpdateUseResCallback(item);
  const float amount = paid.GetValueFloat();
  UpdateUseResCallback_CountEvent(item, amount);
  UpdateResourceUI(item);
  if (item == ResourcesType::Diamond) ReportMissionProgress(ConditionType::UsedDiamonds, paid, -999);
  const GameOutlets& out = Out();
  if (fromWarehouse && out.stockUsed) out.stockUsed(item, paid);
  if (out.reportUse) ReportSafely([&] { out.reportUse(item, amount, channel); });
  return true;
}

bool GameManager::LockResource(ResourcesType item, const Currency& currency) {
  const std::string name = std::string(ToName(item));
  const Currency held = currency;
  // The amount leaves the wallet and the warehouse now, but count handlers, mission progress and
  // the report wait until it is really spent. With 100 wood, locking 30 leaves 70 and an entry of
  // 30 in LockResList.
  if (!G::dc().UseItem(name, held, 0)) return false;
  UpdateUseResCallback(item);
  UpdateResourceUI(item);
  if (Out().stockUsed) Out().stockUsed(item, held);
  LockResList.emplace_back(item, held);
  return true;
}

bool GameManager::UnlockResource(ResourcesType item, const Currency& currency, bool IsUse, const std::string& channel) {
  auto it = LockResList.begin();
  for (; it != LockResList.end(); ++it) {
    // The match needs the same type and an equal amount, so part of a lock cannot be released: 10
    // does not match an entry of 30. Of two equal locks the older one goes.
    if (it->first == item && it->second == currency) break;
  }
  if (it == LockResList.end()) return false;
  // Copied because the erase destroys the entry; from here on only the copy is used.
  const Currency held = it->second;
  LockResList.erase(it);
  // The amount goes back first in both cases. With 70 in the wallet and 30 locked this gives 100;
  // with IsUse, Spend takes it down to 70 again and runs the count handlers and report that the
  // lock left out.
  G::dc().AddItem(std::string(ToName(item)), held, 0);
  if (IsUse) {
    // The rooms gave the amount up when it was locked; spending it takes it from the wallet only.
    Spend(item, held, channel, false);
  } else {
    UpdateUseResCallback(item);
    UpdateResourceUI(item);
    if (Out().stockAdded) Out().stockAdded(item, held, -1);
  }
  return true;
}

ResSubscription GameManager::AttachAddResCallback(ResourcesType type, std::function<void()> handler,
                                                  const engine::Object* owner) {
  // Indexing creates the type's list on first use. The subscription carries the token of the half
  // it attached and 0 for the other.
  return {type, dicAddRes[type].Add(std::move(handler), owner), 0};
}
ResSubscription GameManager::AttachUseResCallback(ResourcesType type, std::function<void()> handler,
                                                  const engine::Object* owner) {
  return {type, 0, dicUseRes[type].Add(std::move(handler), owner)};
}
ResSubscription GameManager::AttachResCallback(ResourcesType type, std::function<void()> handler,
                                               const engine::Object* owner) {
  // The handler is copied for the gain list and moved into the use list, so the returned
  // subscription holds two tokens for one callback.
  ResSubscription s = AttachAddResCallback(type, handler, owner);
  s.use = AttachUseResCallback(type, std::move(handler), owner).use;
  return s;
}
ResSubscription GameManager::AttachAddResCallback_CountEvent(ResourcesType type, std::function<void(float)> handler,
                                                             const engine::Object* owner) {
  // Count handlers live in maps of their own. Their tokens must go back through the count versions
  // of Detach, since the plain ones search other lists.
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
  // Looks the type up with find, so detaching never creates an empty list.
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
// Despite the different suffix, this is the counterpart of AttachUseResCallback_CountEvent.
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
    // Tries again every half second until the HUD is set. Each call made before then waits on its
    // own, and since only the type is passed on, the outlet is not handed an outdated amount.
    DelayAction(0.5f, [this, item] { UpdateResourceUI(item); });
    return;
  }
  if (Out().showAmount) Out().showAmount(*mainUI, std::string(ToName(item)));
}

// Null while no outlet is bound, so callers must check the result.
Warehouse* GameManager::GetWarehouse() { return Out().findWarehouse ? Out().findWarehouse() : nullptr; }

}  // namespace driftholm

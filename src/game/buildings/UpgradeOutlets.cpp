/*
 * Passes the building framework's requests on to whatever does the work. Requests to the layers
 * above go through std::function slots that Bind() and GreenFx() hand out by reference; the slot
 * is tested at each call, so it may be bound late, and an empty one gives a default or does
 * nothing. Registry, toast and analytics calls go straight to their managers. Panel calls go
 * through Ui(), which is null when no engine runtime is current, and are then dropped.
 */
#include "game/buildings/UpgradeOutlets.h"

#include "engine/StaticState.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/RepairCtrl.h"
#include "game/core/CoreLinks.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm::upgrade_outlets {

namespace {
// A function-local static is built on first use, so it is ready even for code that runs during
// static initialization. The reset registered at the end of the file empties it.
HideAnimation& TheHideAnimation() {
  static HideAnimation animation;
  return animation;
}
// The interface manager when a game runs; made on demand like every manager.
UIManager* Ui() { return engine::Runtime::TryCurrent() ? UIManager::Instance() : nullptr; }
}  // namespace

// The caller gets the one shared instance and assigns its fields directly. The wrappers below read
// the same object, so a new binding takes effect at the next call.
Slots& Bind() {
  static Slots slots;
  return slots;
}

// IsNull is asked first because Instance() makes a manager on demand. When the singleton is not
// set, a current runtime is searched for one in the scene; without a runtime the answer is null,
// so callers must test it.
GameManager* ExistingGameManager() {
  if (!GameManager::IsNull()) return GameManager::Instance();
  auto* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<GameManager>() : nullptr;
}

void UpdateMission(ConditionType type, int value, int targetId) { ReportMissionProgress(type, Currency(value), targetId); }

int GetStarLevel() {
  auto& f = Bind().starLevel;
  // The clamp covers just the saved value: a stored -3 reads as 0, and so does a missing entry. A
  // bound slot's answer is returned as it comes.
  return f ? f() : std::max(0, PlayerPrefsDictionary::GetInt("Star", 0));
}

int GetDiretorLevel(int directorId) {
  auto& f = Bind().directorLevel;
  return f ? f(directorId) : 0;
}
std::string GetDirectorName(int directorId) {
  auto& f = Bind().directorName;
  return f ? f(directorId) : std::string();
}
std::vector<std::string> GetDiretorEffects(int directorId) {
  auto& f = Bind().directorEffects;
  return f ? f(directorId) : std::vector<std::string>{};
}
void DirectorUpdateAll() {
  if (auto& f = Bind().directorUpdateAll) f();
}

void ResetDirectorPos(engine::GameObject* directorPos) {
  // The slot is looked up in the if statement's initializer and tested together with the pointer,
  // so a bound function never receives null here.
  if (auto& f = Bind().resetDirectorPos; f && directorPos) f(directorPos);
}

void CharacterEntered(Character* character, int buildingId) {
  if (auto& f = Bind().characterEntered; f && character) f(character, buildingId);
}

void CharacterDirectWork(Character* character) {
  if (auto& f = Bind().characterDirectWork; f && character) f(character);
}

int GuideIndex() {
  auto& f = Bind().guideIndex;
  return f ? f() : 0;
}

void GetSmoke(engine::Vec3 position, engine::Vec3 scale) {
  if (auto& f = Bind().smoke) f(position, scale);
}
void GetLevelUpExp(engine::Vec3 position) {
  if (auto& f = Bind().levelUpBurst) f(position);
}

void BeginLoading() { BuildManager::Instance()->init = false; }

void LoadingBuildingPrefabs(int buildingId, std::function<void()> done) {
  // The registry reports back with an int, which is dropped here. `done` is captured by value, so
  // it stays valid after this function has returned, and it may be empty.
  BuildManager::Instance()->LoadingBuildingPrefabs(buildingId, CallBack<int>([done](int) {
                                                     if (done) done();
                                                   }));
}

bool IsLoadBuildingPrefab(int buildingId) { return BuildManager::Instance()->IsLoadBuildingPrefab(buildingId); }

void BuildUpGrade(int buildingId, int level) { BuildManager::Instance()->BuildUpGrade(buildingId, level); }
void UnitUpGrade(int unitId, int level) { BuildManager::Instance()->UnitUpGrade(unitId, level); }
void InitBuildingMake(int buildingId) { BuildManager::Instance()->InitBuildingMake(buildingId); }
void InitCompleted() { BuildManager::Instance()->InitCompleted(); }
void UnitMakeUnlock(int unitId) { BuildManager::Instance()->UnitMakeUnlock(unitId); }
void UnlockUnit(int unitId) { BuildManager::Instance()->UnlockUnit(unitId); }
void BuildMake(int buildingId) { BuildManager::Instance()->BuildMake(buildingId); }
void BuildMakeUnlock(int buildingId) { BuildManager::Instance()->BuildMakeUnlock(buildingId); }

bool IsUpgradePanelShowing() {
  UIManager* ui = Ui();
  return ui && ui->IsShowPanel("UpgradePanel");
}

void SetHideUpgradeUIAnimation(HideAnimation animation) { TheHideAnimation() = std::move(animation); }

void HideUpgradeUIAnimation(int targetId, std::function<void()> step) {
  // The condition tests whether the function holds a target. If it does, `step` is handed over and
  // the animation decides when it runs, so callers must not count on it having run when this
  // returns.
  if (const HideAnimation& animation = TheHideAnimation()) {
    animation(targetId, std::move(step));
    return;
  }
  // No upgrade panel has been set up, so none is on screen to slide away.
  if (step) step();
}

void ShowPopUI(const std::string& name, const std::vector<int>& params) {
  UIManager* ui = Ui();
  if (!ui) return;
  PanelArgs args;
  // Order is kept: {3, 7} becomes two panel arguments, 3 and then 7.
  for (int p : params) args.emplace_back(p);
  ui->ShowPopUI(name, args);
}

void HidePopUI(const std::string& name) {
  UIManager* ui = Ui();
  // The panel is asked for first, so a request for one that is not showing ends here.
  if (ui && ui->IsShowPanel(name)) ui->HideUI(name);
}

void PreLoadSpriteAtlas(const std::string& name) {
  if (UIManager* ui = Ui()) ui->PreLoadSpriteAtlas(name);
}

void UpdateRedDot(int tag) {
  // The tag is cast without a range check, so callers must pass the value of a RedDotTag.
  if (engine::Runtime::TryCurrent()) RedDotMgr::Instance()->UpdateRedDot(static_cast<RedDotTag>(tag));
}

void ShowNoEnoughtToast(ResourcesType type) { ToastManager::ShowNoEnoughtToast(type); }
void ShowToast(const std::string& text, float seconds) { ToastManager::Show(text, seconds); }

void PlayUnlockSound() {
  // Reads the instance pointer directly, so a missing audio manager means silence and none is
  // created.
  if (AudioManager::instance) AudioManager::instance->Unlock();
}

std::string Text(const std::string& key) {
  LanguageManager* language = LanguageManager::Instance();
  // Without a language manager the key itself is returned, so the caller still has something to
  // show.
  return language ? language->GetNewLanguage(key) : key;
}

void CheckSingleConditionStatus(const std::string& condition) {
  if (const auto& check = Links().checkCollectionCondition) check(condition);
}
void UpdateRepairState() { RepairCtrl::Instance()->UpdateRepairState(RepairLimitType::UpgradeValue); }

float GetFoodIncome() {
  GameManager* gm = ExistingGameManager();
  return gm ? gm->GetFoodIncome().GetValueFloat() : 0.0f;
}

bool GuideFinished() {
  const auto& finished = Links().isGuideFinished;
  // An unbound slot counts as finished. The order of the test matters too, since calling an empty
  // std::function throws.
  return !finished || finished();
}

// The answer is null in every case, so callers must be able to do without a hand.
engine::GameObject* SceneHandTemplate() { return nullptr; }

GreenFxSlots& GreenFx() {
  static GreenFxSlots slots;
  return slots;
}

void ShowGreenFx(int unitId) {
  if (GreenFx().showFx) GreenFx().showFx(unitId);
}

void ResetGreenFxTags(engine::GameObject* target) {
  if (GreenFx().resetCollider) GreenFx().resetCollider(target);
}
void UnitLevelEvent(int unitId, int level) { SDKLog::UnitLevelEvent(unitId, level); }
void BuildLevelEvent(int buildingId, int level) { SDKLog::BuildLevelEvent(buildingId, level); }

namespace {
// The upper subsystems' slots are wiring and stay; the upgrade panel's animation lives with it.
[[maybe_unused]] const bool kUpgradeOutletsReset =
    engine::StaticState::Register("UpgradeOutlets", [] { TheHideAnimation() = nullptr; });
}  // namespace

}  // namespace driftholm::upgrade_outlets

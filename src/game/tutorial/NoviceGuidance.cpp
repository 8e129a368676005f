/*
 * Runs one world's tutorial from saved progress to finish or skip, then points an idle finger at
 * something worth doing. Awake reads the progress, Init finds or builds the overlay and either
 * starts the scripted guide or goes straight to the finish. A normal end, a skip and a world that
 * cannot run its guide all meet in NoviceGuidanceFinish, which saves once, clears the overlay and
 * hands over to the feature guides. Update then counts quiet seconds and shows a hint. Progress is
 * keyed by the world read in Awake, while the feature flags are common to all worlds.
 */
#include "game/tutorial/NoviceGuidance.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/ui/Input.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/core/CameraManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GuideLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/RewardProgress.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/shop/ShopManager.h"
#include "game/tutorial/FirstWorldGuide.h"
#include "game/tutorial/GuideAnchors.h"
#include "game/tutorial/NoviceGuidanceAnimation.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/RedDot.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

namespace {
constexpr const char* kSpeedBonus = "GuidanceSpeedUp";
// The skip completes those of these buildings that are still at level 0, so play does not go on
// without what the guide would have had the player build.
constexpr int kGuidedBuildings[] = {10, 11, 12, 13, 14, 15};
constexpr int kMetalStoreUnit = IdBuildUnit::WarehouseMetalRoom1;
constexpr int kDiscoveryBuilding = 16;

const GameSceneData* WorldData() { return G::dc().gsd.get(); }

const GlobalBaseData* GlobalData() {
  const auto& gd = G::dc().gd;
  return gd ? &gd->globalBase : nullptr;
}

MainUI* GuideHud() { return GameManager::IsNull() ? nullptr : GameManager::Instance()->mainUI; }

// Without a red dot manager a dot counts as closed, so ChooseHint falls through to its later
// choices.
bool IsRedDotOpen(RedDotTag tag) { return !RedDotMgr::IsNull() && RedDotMgr::Instance()->RedDotIsOpen(tag); }

// The handle is tested after the wait because the controller can be destroyed meanwhile, above all
// when the skip runs this on GameManager. The roster is also read only then, so survivors that
// arrived during the wait prevent a second set.
engine::Routine StartingSurvivors(engine::Handle<NoviceGuidance> guide, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  if (!guide) co_return;
  // A world entered for the first time: its starting survivors come and go to work.
  if (SurvivorManager::Instance()->GetSurvivors(CurrentWorldId()).empty()) {
    SurvivorGameManager::Instance()->SpawnSurvivors(true);
  }
}

// The skip starts this just before it calls NoviceGuidanceFinish. The short wait lets that finish,
// including the camera stop in the intro's HideAll, run before the camera is sent home.
engine::Routine CameraToStart() {
  co_await engine::WaitForSeconds{0.2f};
  CameraManager* cam = NoviceGuidance::WorldCamera();
  if (!cam) co_return;
  cam->MoveSizeByTime(20, 0.6f, false);
  const GameSceneData* gsd = WorldData();
  // The start position is a ground point in two dimensions: its y becomes the world's z in the
  // move below. Without scene data the camera goes to the origin.
  const engine::Vec2 start = gsd ? gsd->cameraBoundary.CameraStartPosition : engine::Vec2{0, 0};
  cam->MoveToLookatPointByTime(start.x, 0, start.y, 0.6f);
}
}  // namespace

CameraManager* NoviceGuidance::WorldCamera() {
  if (!CameraManager::IsNull()) return CameraManager::Instance();
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<CameraManager>() : nullptr;
}

// Answers from the saved values alone, so it needs no live controller. Its skip condition must
// stay the same as the one in Awake, or callers and the controller would disagree on whether the
// guide is through.
bool NoviceGuidance::FinishGuideCompled() {
  const int world = CurrentWorldId();
  if (newSaveSkipsGuide && !PlayerPrefsDictionary::HasKey(IndexKey(world))) return true;
  return PlayerPrefsDictionary::GetInt(FinishKey(world), 0) == 1;
}

void NoviceGuidance::Awake() {
  world_ = CurrentWorldId();
  // Only a world without a saved index is skipped this way. Awake writes nothing for it, so the
  // test gives the same answer next time until SaveIndex creates the key.
  const bool skipAll = newSaveSkipsGuide && !PlayerPrefsDictionary::HasKey(IndexKey(world_));
  if (skipAll) {
    GuideIndex = kFinishedIndex;
    isFinishGuide = true;
  } else {
    // A fresh save starts at the first step; progress we cannot read counts as the guide done:
    // its steps and gifts do not come again.
    GuideIndex = PlayerPrefsDictionary::GetCount(IndexKey(world_), 1, kFinishedIndex);
    isFinishGuide = PlayerPrefsDictionary::IsMarked(FinishKey(world_));
  }
  // The feature flags are shared by all worlds.
  auto flag = [skipAll](const char* key) { return skipAll || PlayerPrefsDictionary::GetInt(key, 0) == 1; };
  isCollectionGuide = flag("FinishCollectGuidance");
  isFishingGuide = flag("FinishFishingGuidance");
  isSurvivorGuide = flag("FinishSurvivorGuidance");
  isChestGuide = flag("FinishChestGuidance");
  isExploreGuide = flag("FinishExploreGuidance");
  if (!LanguageManager::IsInstanceNull()) {
    // Bound to this controller: a reloaded world's language switch reaches only the live one.
    LanguageManager::Instance()->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  }
}

// Refreshes the speakers' names and heads: the first starting survivor fills the Orvo fields, the
// second the Other fields. It runs at Init, on a language switch and before each dialogue, so a
// line does not carry a name in the former language. With fewer than two ids the remaining fields
// keep their old values.
void NoviceGuidance::ReloadLanguage() {
  const GameSceneData* gsd = WorldData();
  if (!gsd || SurvivorManager::IsNull()) return;
  const auto& ids = gsd->baseData.survivorsId;
  SurvivorManager* roster = SurvivorManager::Instance();
  // The two speakers' pictures are their own heads, one for each expression slot of the table.
  auto heads = [roster](int id) {
    const SurvivorData* d = roster->GetSurvivorData(id);
    return std::vector<std::string>(4, d ? d->headIconName : std::string());
  };
  if (ids.size() > 0) {
    OrvoName = roster->GetSurvivorName(ids[0]);
    OrvoSprites = heads(ids[0]);
  }
  if (ids.size() > 1) {
    OtherName = roster->GetSurvivorName(ids[1]);
    OtherHeadIcon = heads(ids[1]);
  }
}

void NoviceGuidance::Init() {
  StartupTrace("NoviceGuidance.Init");
  hudMarked_ = MarkGuideHud();
  engine::Transform* under = nullptr;
  if (!UIManager::IsNull()) {
    UIManager* ui = UIManager::Instance();
    under = ui->transform()->parent() ? ui->transform()->parent() : ui->transform();
    // The search includes inactive objects, since the overlay is switched off while it has nothing
    // to show. Searching active ones only would miss it and build a second.
    uINovice = under->gameObject()->GetComponentInChildren<UINoviceGuidance>(true);
    if (!uINovice && ui->RootCanvas()) uINovice = UINoviceGuidance::Build(ui->RootCanvas()->transform());
  }
  if (uINovice) {
    engine::Handle<NoviceGuidance> self(this);
    uINovice->onSkip = [self] {
      if (NoviceGuidance* g = self.get()) g->GMFinishGuidance();
    };
  }
  ReloadLanguage();
  // Both branches can end in NoviceGuidanceFinish, as StartNoviceGuide also falls back to it. That
  // is why isFinishGuide is tested again below instead of adding the survivors to the first
  // branch. The routine must also start after the finish, which may stop this object's coroutines.
  if (isFinishGuide) {
    NoviceGuidanceFinish();
  } else {
    StartNoviceGuide();
  }
  if (isFinishGuide) {
    // A world whose guide is through but that has no survivors yet (a world without a scripted
    // guide) gets its starting ones, as the guide's first step gives them.
    StartCoroutine(StartingSurvivors(engine::Handle<NoviceGuidance>(this), 1), engine::RoutinePolicy::SurviveDeactivation);
  }
}

// Loads the world's dialogues by id, a later row replacing an earlier one with the same id, and
// starts the script. Each way of failing ends in the finish, because features that wait for
// isFinishGuide would otherwise stay closed.
void NoviceGuidance::StartNoviceGuide() {
  const GameSceneData* gsd = WorldData();
  if (!gsd || gsd->guideTalls.empty()) {
    NoviceGuidanceFinish();
    return;
  }
  for (const GuideTall& t : gsd->guideTalls) dicGuideTalls[t.id] = t;
  if (world_ != 1) {
    // Only the first world has a scripted guide; another world with a table would otherwise stay
    // locked behind a guide that never starts.
    engine::Log::Error("world " + std::to_string(world_) + " has a guide table but no scripted guide: counted as finished");
    NoviceGuidanceFinish();
    return;
  }
  if (!FirstWorldGuide::Start(*this)) {
    engine::Log::Error("world 1 has no scripted guide in its scene: counted as finished");
    NoviceGuidanceFinish();
  }
}

// Writes under the world read in Awake, not the current one, so a late call from this controller
// cannot overwrite another world's progress.
void NoviceGuidance::SaveIndex(int index) {
  GuideIndex = index;
  PlayerPrefsDictionary::SetInt(IndexKey(world_), index);
}

// Safe to enter with the guide already finished: Init does so on each later start. The saving
// block is then passed over, while the overlay clean-up, the feature guides and the tips still
// run.
void NoviceGuidance::NoviceGuidanceFinish() {
  if (!finishedAction.empty()) {
    // The list is moved out before it runs, so an action that adds another does not disturb the
    // loop; the new one waits for the next call. The actions still see isFinishGuide as false,
    // since it is set below.
    auto run = std::move(finishedAction);
    finishedAction.clear();
    for (auto& f : run) {
      if (f) f();
    }
  }
  if (!isFinishGuide) {
    // Coroutines are stopped before FunctionGuide is called further down; the other way round, a
    // routine started for a feature guide would be cut off at once.
    StopAllCoroutines();
    SaveIndex(kGuideFinishedIndex);
    isFinishGuide = true;
    PlayerPrefsDictionary::SetInt(FinishKey(world_), 1);
    if (!MissionManager::IsNull()) MissionManager::Instance()->UpdateTips();
  }
  if (uINovice) {
    if (uINovice->TallGuide) uINovice->TallGuide->HideGuideNoAction();
    uINovice->HideMask();
    uINovice->HideCurFinger();
    if (uINovice->SkipBtn) uINovice->SkipBtn->gameObject()->SetActive(false);
    // Nothing of the guide is on show; the idle hint brings the overlay back when it points.
    if (!isNoviceGuide) uINovice->gameObject()->SetActive(false);
  }
  // The intro scene, where the world has one, stops with the guide.
  if (engine::Runtime* rt = engine::Runtime::TryCurrent()) {
    if (auto* intro = rt->FindObjectOfType<NoviceGuidanceAnimation>()) intro->HideAll();
  }
  FunctionGuide();
  if (!BuildManager::IsNull()) {
    for (auto& tip : BuildManager::Instance()->TipsList) {
      if (BuildUnlockTips* t = tip.get()) t->gameObject()->SetActive(true);
    }
  }
  if (!DirectorManager::IsNull()) DirectorManager::Instance()->UpdateAll();
}

// Ends the scripted guide early and brings the world to the state its steps would have left:
// panels back, speed bonus off, guided buildings and the metal store open, camera free. A second
// call does nothing once the guide is finished.
void NoviceGuidance::GMFinishGuidance() {
  if (isFinishGuide) return;
  if (MainUI* hud = GuideHud()) hud->AllPanelSetActive(true);
  if (!CharacterManager::IsNull()) {
    for (SurvivorType type : {SurvivorType::Fish, SurvivorType::Cleaner}) {
      if (Character* c = CharacterManager::Instance()->GuidanceGetCharacter(type)) c->speedAStat.RemoveValue(kSpeedBonus);
    }
  }
  BuildManager* builds = BuildManager::IsNull() ? nullptr : BuildManager::Instance();
  UpgradeManager* upgrades = UpgradeManager::IsNull() ? nullptr : UpgradeManager::Instance();
  if (upgrades) {
    for (int id : kGuidedBuildings) {
      // Buildings the player has already raised keep their level. Of the rest, one with an unlock
      // timer in the scene is finished through that timer, and the others are completed directly
      // in the upgrade manager.
      if (upgrades->GetBuildLevel(id) != 0) continue;
      BuildSceneBase* scene = builds ? builds->GetBuild(id) : nullptr;
      if (scene && scene->buildUnlockTimeText) {
        scene->buildUnlockTimeText->GuidanceFinish();
      } else {
        upgrades->MakeCompletedBuilding(id);
      }
    }
    if (upgrades->GetUnitLevel(kMetalStoreUnit) == 0) {
      upgrades->UnlockUnit(kMetalStoreUnit);
      // The cast gives null when the building is absent or of another type; the unit is then
      // unlocked without the scene showing it.
      if (auto* material = dynamic_cast<CatchMaterial*>(builds ? builds->GetBuild(IdBuildUnit::CatchMaterial) : nullptr)) {
        material->MaterWarehouseGuidanceShow();
      }
    }
  }
  // Must be read before NoviceGuidanceFinish, which saves index 19 over it. At index 1 the
  // starting survivors are still to come; at 2 or more the skip does not ask for them.
  const bool spawn = GuideIndex <= 1;
  if (CameraManager* cam = WorldCamera()) {
    cam->CameraFollow(nullptr, false);
    cam->GuidanceStopMove();
  }
  if (BuildSceneBase* boat = builds ? builds->GetBuild(kDiscoveryBuilding) : nullptr) {
    if (boat->level_0_lock) boat->level_0_lock->SetActive(true);
  }
  StopAllCoroutines();
  // Started after the stop: the camera's return and the starting survivors are the skip's own.
  if (!GameManager::IsNull()) {
    // These run on GameManager, so neither the stop in NoviceGuidanceFinish nor the one in
    // GMFinishAllGuidance reaches them.
    GameManager* gm = GameManager::Instance();
    gm->StartCoroutine(CameraToStart(), engine::RoutinePolicy::SurviveDeactivation);
    if (spawn) gm->StartCoroutine(StartingSurvivors(engine::Handle<NoviceGuidance>(this), 1), engine::RoutinePolicy::SurviveDeactivation);
  }
  NoviceGuidanceFinish();
  SDKLog::SkipGuidanceEvent();
}

// Skips the scripted guide and marks the five feature guides as done, in memory and in the save.
// GMFinishGuidance returns early when the script is already through, so the overlay is cleared
// again here.
void NoviceGuidance::GMFinishAllGuidance() {
  GMFinishGuidance();
  if (uINovice) {
    uINovice->HideMask();
    if (uINovice->TallGuide) uINovice->TallGuide->HideGuideNoAction();
    uINovice->HideCurFinger();
  }
  isCollectionGuide = isFishingGuide = isSurvivorGuide = isChestGuide = isExploreGuide = true;
  for (const char* key : {"FinishCollectGuidance", "FinishFishingGuidance", "FinishSurvivorGuidance",
                          "FinishChestGuidance", "FinishExploreGuidance"}) {
    PlayerPrefsDictionary::SetInt(key, 1);
  }
  // Comes last because the finish above calls FunctionGuide, and a feature guide begun there must
  // not go on.
  StopAllCoroutines();
}

// Turns a table entry into spoken lines and plays them on the overlay. When the entry or the
// overlay is missing, closeAction runs before this returns, so callers must be ready for it to
// come at once.
void NoviceGuidance::PlayTallGuidanceTallData(int id, std::function<void()> closeAction) {
  auto it = dicGuideTalls.find(id);
  if (it == dicGuideTalls.end()) {
    // The guide moves on rather than waiting for a dialogue that cannot show.
    engine::Log::Error("guide dialogue " + std::to_string(id) + " is not in the world's table");
    if (closeAction) closeAction();
    return;
  }
  if (!uINovice || !uINovice->TallGuide) {
    if (closeAction) closeAction();
    return;
  }
  ReloadLanguage();
  // An expression index outside the list gives an empty picture name. With four slots, index 3 is
  // the last that finds a head and 4 gives none.
  auto head = [](const std::vector<std::string>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : std::string();
  };
  std::vector<TallLine> lines;
  for (const GuideTallData& d : it->second.TallData) {
    // IsRight picks the speaker: a row with IsRight 1 and OrvoIndex 2 takes OtherName and the
    // third entry of OtherHeadIcon, any other IsRight value the Orvo fields.
    const bool right = d.IsRight == 1;
    const std::string text = LanguageManager::IsInstanceNull() ? d.L_Id : LanguageManager::Instance()->GetNewLanguage(d.L_Id);
    lines.emplace_back(right ? OtherName : OrvoName, text, head(right ? OtherHeadIcon : OrvoSprites, d.OrvoIndex), !right);
  }
  const GameSceneData* gsd = WorldData();
  const float perLine = gsd ? gsd->baseData.GuidanceTallTime : 8;
  dialogueId_ = id;
  uINovice->gameObject()->SetActive(true);  // the talk is drawn on the overlay
  uINovice->TallGuide->PlayListGuide(std::move(lines), perLine, std::move(closeAction), id == 2);
}

// The id is not cleared when a dialogue closes, so it counts only while the dialogue box is open.
int NoviceGuidance::DialogueOnShow() const {
  return uINovice && uINovice->TallGuide && uINovice->TallGuide->IsOpen() ? dialogueId_ : 0;
}

nlohmann::json NoviceGuidance::Summary() const {
  nlohmann::json j;
  j["guideIndex"] = GuideIndex;
  j["finished"] = isFinishGuide;
  j["features"] = {{"collection", isCollectionGuide}, {"fishing", isFishingGuide}, {"survivor", isSurvivorGuide},
                   {"chest", isChestGuide}, {"explore", isExploreGuide}};
  // The overlay and the hint keep their last tag after hiding. Both are therefore reported only
  // together with their shown state; otherwise the dashboard would list a finger that is gone.
  const bool fingerUp = uINovice && uINovice->gameObject()->activeInHierarchy() && uINovice->IsFingerShown();
  j["finger"] = std::string(ToName(fingerUp ? uINovice->curShowFingerTag : UINoviceFingerTag::None));
  j["dialogue"] = DialogueOnShow();
  j["featureGuide"] = FeatureGuideName();
  j["hint"] = std::string(ToName(isNotClickAnymore ? curUINoviceFingerTag : UINoviceFingerTag::None));
  return j;
}

// ---- idle hint

void NoviceGuidance::OnGuildeClick() {
  if (!isNotClickAnymore) return;
  isNotClickAnymore = false;
  if (curUINoviceFingerTag != UINoviceFingerTag::None && uINovice) uINovice->HideFinger(curUINoviceFingerTag);
}

void NoviceGuidance::StopLeisureTimeGuidanceOnce() {
  guideTimeStamp = 0;
  OnGuildeClick();
}

// The first match wins, so the order is the priority: with both the exploration dot and a
// claimable task, the finger goes to exploration. The last line is the fallback, so the result is
// never None.
UINoviceFingerTag NoviceGuidance::ChooseHint() const {
  if (IsRedDotOpen(RedDotTag::Explore)) return UINoviceFingerTag::ExploreBtn;
  if (IsRedDotOpen(RedDotTag::DailyLoginRedDot)) return UINoviceFingerTag::DailyLoginBtn;
  // The link may be unbound, and calling an empty function would throw, hence the test before the
  // call.
  if (const auto& canPay = GuideLinks::Get().milestoneCanPay; canPay && canPay()) return UINoviceFingerTag::TaskProgressClick;
  if (IsRedDotOpen(RedDotTag::MunicipalReward)) return UINoviceFingerTag::ClickMunicipal;
  if (!CollectionManager::IsNull()) {
    if (CollectionPanel* book = CollectionManager::Instance()->collectionPanel.get()) {
      const RewardProgress* item = book->itemMission.get();
      const RewardProgress* fish = book->itemFish.get();
      if ((item && item->isCanGetReward) || (fish && fish->isCanGetReward)) return UINoviceFingerTag::ClickCollection;
    }
  }
  if (ShopBtn && ShopBtn->IsUnlock && !ShopManager::IsNull() && ShopManager::Instance()->GetDailyFreeRedDot()) {
    return UINoviceFingerTag::ClickShopBtn;
  }
  if (MainUI* hud = GuideHud()) {
    MainUITag* tag = hud->GetTag("TaskPanel");
    if (auto* list = tag ? tag->gameObject()->GetComponentInChildren<TaskListPanel>(true) : nullptr) {
      for (const auto& row : list->normalTaskList) {
        if (row && row->CanGetReward) return UINoviceFingerTag::TaskFinish;
      }
    }
  }
  if (IsRedDotOpen(RedDotTag::SurvivorButton)) return UINoviceFingerTag::SurvivorBtn;
  return UINoviceFingerTag::TaskFrist;
}

// The flag is set even without an overlay, which keeps Update from choosing a hint again each
// frame until the hint is taken down.
void NoviceGuidance::ShowHint(UINoviceFingerTag tag) {
  isNotClickAnymore = true;
  curUINoviceFingerTag = tag;
  if (!uINovice) return;
  uINovice->gameObject()->SetActive(true);
  engine::Handle<UINoviceGuidance> ov(uINovice);
  // The callback holds a handle rather than the pointer, so it does nothing if the overlay is
  // destroyed before it runs.
  uINovice->ShowFinger(tag, {}, [ov] {
    if (UINoviceGuidance* o = ov.get()) o->gameObject()->SetActive(false);
  }, 0.2f, false);
  uINovice->HideMask();
  uINovice->IgnoreClick();
}

void NoviceGuidance::Update() {
  static PanelLookup<> taskProgressPanel("TaskProgress");
  // The HUD comes up after the tutorial's start-up step.
  if (!hudMarked_) hudMarked_ = MarkGuideHud();
  PlaceWaitingAnchor();
  MainUI* hud = GuideHud();
  // Idle time does not count until the HUD and the task progress panel exist.
  if (!hud || UIManager::IsNull() || !UIManager::Instance()->IsExistPanel(taskProgressPanel)) return;
  if (!ShopBtn) ShopBtn = hud->GetTag("ShopBtn");
  // A running guide or an open window takes the hint down and restarts the wait, so the player
  // gets the full quiet time after it closes.
  if (isNoviceGuide || isExploreGuideing || UIWindown::IsHasShowUI()) {
    guideTimeStamp = 0;
    OnGuildeClick();
    return;
  }
  const GlobalBaseData* global = GlobalData();
  const float threshold = global ? global->TaskGuideTime : 5;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  const bool touching = engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0);
  if (touching) {
    // Holding on keeps the hint a second away at most; a threshold under a second has no room.
    if (isFinishGuide && !isNotClickAnymore) guideTimeStamp = std::clamp(guideTimeStamp + dt, 0.0f, std::max(0.0f, threshold - 1));
    return;
  }
  if (!isFinishGuide || isNotClickAnymore) return;
  if (guideTimeStamp < threshold) {
    guideTimeStamp += dt;
    return;
  }
  ShowHint(ChooseHint());
}

// ---- hooks

void NoviceGuidance::Hook(const std::string& name) {
  if (name == "StopLeisureTimeGuidanceOnce") {
    StopLeisureTimeGuidanceOnce();
    return;
  }
  if (FirstWorldGuide::Hook(*this, name)) return;
  if (FeatureHook(name)) return;
  engine::Log::Error("NoviceGuidance: no guide step is named \"" + name + "\"");
}

}  // namespace driftholm

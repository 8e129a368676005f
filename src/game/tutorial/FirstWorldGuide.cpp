/*
 * Runs the opening tutorial as one coroutine that walks the steps from 1 to 18 and compares each
 * with the saved GuideIndex. The step that matches starts its talks, camera moves, fingers and
 * delayed callbacks and returns; a callback at the end of that chain saves the next index and
 * raises isNextStep, which the coroutine waits for. A step that does not match raises the flag at
 * once, so a restart passes quickly to the saved step. Steps 4, 8, 10, 12, 14 and 16 also need
 * news from outside, which enters through Hook or, for a finished task, through the poll in
 * Update. Callbacks hold handles instead of raw pointers, because the scene object can go away
 * while they are pending.
 */
#include "game/tutorial/FirstWorldGuide.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/buildings/BuildAttribute.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildUnlockTips.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/BuildingTag.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/camp/Camp.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/panels/UpgradePanel.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/tutorial/GuideAnchors.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/NoviceGuidanceAnimation.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/UIManager.h"

namespace driftholm {

DH_SCENE_FIELDS(FirstWorldGuide, buildingTags, GuidanceAnimation, worldAnchor)
DH_SCENE_FIELDS(NoviceGuidanceAnimation, FristChef, Chef1, Chef2, Smoke, FristChef_Fx, CharacterList, ShipTimeLine, Ship,
                emoji, Step1_PosList, FollowList, FxList, Unlocking, WarehouseMetalUnlock, TemporaryBuildings, GuidanceQ)
DH_SCENE_FIELDS(GuidanceEmoji, EmojiImage, EmojiSprites)
DH_SCENE_FIELDS(UINoviceFinger, fingerTag, isUseAreaClick, isSetArea, width, heith, offset, isUseParentBtn,
                isUseWorldPosition)

void RegisterGuideSceneReaders() {
  engine::SceneComponents::Register<FirstWorldGuide>("FirstWorldGuide");
  engine::SceneComponents::Register<NoviceGuidanceAnimation>("NoviceGuidanceAnimation");
  engine::SceneComponents::Register<GuidanceEmoji>("GuidanceEmoji");
  engine::SceneComponents::Register<UINoviceFinger>("UINoviceFinger");
}

namespace {
using FT = UINoviceFingerTag;
// Names the bonus of 4 that step 4 adds to the fisher's speed stat and step 8 to the worker's.
constexpr const char* kFwSpeedBonus = "GuidanceSpeedUp";
// The guide brings up exactly these buildings: 13, 14, 11 and 15 through the build steps, 10 and
// 12 directly through MakeCompletedBuilding. GuidanceReload_1 gets their prefabs in before step 1
// runs.
constexpr int kFwPreloaded[] = {10, 11, 12, 13, 14, 15};
// GuidanceReplay_1 hides this building's lock object for the length of the guide, and the finale
// shows it again.
constexpr int kFwBoat = 16;
constexpr engine::Vec3 kFwRaftView{-2.87f, 0, 1.67f};

// A building the player builds: the tag the hand shows on, the dialogue before it, the delay
// before the tap on the building counts, the analytics step and the index saved at the end.
struct FwBuildRowData {
  // building is the id the managers look up, while tag is an index into buildingTags. The two do
  // not run in parallel: building 13 sits at entry 0, building 11 at entry 2.
  int step, building, tag, dialogue;
  float tapDelay;
  int analytics, next;
};
// Read the first row as: step 2 builds building 13 at tag entry 0 after dialogue 4, its tap counts
// after 0.2 seconds, it logs 5 and saves index 3. next is step + 1 in each row, which leads to the
// speed-up row of the same building.
constexpr FwBuildRowData kFwBuildRows[] = {
    {2, 13, 0, 4, 0.2f, 5, 3}, {4, 14, 1, 6, 0, 7, 5}, {6, 11, 2, 8, 0.2f, 9, 7}, {8, 15, 3, 10, 0, 11, 9}};

// The free speed-up of the construction the step before started.
struct FwSpeedUpRowData {
  // fx is an index into the intro's FxList. The rows use 1 to 4, because entry 0 is switched on at
  // the end of step 1.
  int step, building, tag, dialogue, analytics, fx, next;
};
constexpr FwSpeedUpRowData kFwSpeedUpRows[] = {
    {3, 13, 0, 5, 6, 1, 4}, {5, 14, 1, 7, 8, 2, 6}, {7, 11, 2, 9, 10, 3, 8}, {9, 15, 3, 11, 12, 4, 10}};

// Falls back to the first row for a step without one, so call it only with 2, 4, 6 or 8. The
// reference points into a constant table and stays valid in callbacks that run much later.
const FwBuildRowData& FwBuildRow(int step) {
  for (const FwBuildRowData& r : kFwBuildRows) {
    if (r.step == step) return r;
  }
  return kFwBuildRows[0];
}

const FwSpeedUpRowData& FwSpeedUpRow(int step) {
  for (const FwSpeedUpRowData& r : kFwSpeedUpRows) {
    if (r.step == step) return r;
  }
  return kFwSpeedUpRows[0];
}

CameraManager* FwCam() { return NoviceGuidance::WorldCamera(); }
MainUI* FwHud() { return GameManager::IsNull() ? nullptr : GameManager::Instance()->mainUI; }

// An unset handle, or one whose object is gone, is passed over silently, so callers need not test
// it.
void FwSwitch(const engine::Handle<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}

// Routes the first survivor of a job to his post, as the guide's steps do.
Character* FwRouteFirst(SurvivorType type) {
  if (CharacterManager::IsNull() || RaftCharPathManager::IsNull()) return nullptr;
  Character* c = CharacterManager::Instance()->GuidanceGetCharacter(type);
  if (c) RaftCharPathManager::Instance()->GuidanceGoto(c);
  return c;
}

// The panel may not be in the dictionary yet, since panels are made when first opened; the result
// is then null.
UpgradePanel* FwUpgradePanel() {
  if (UIManager::IsNull()) return nullptr;
  auto it = UIManager::Instance()->panelNameDict.find("UpgradePanel");
  return it == UIManager::Instance()->panelNameDict.end() ? nullptr : dynamic_cast<UpgradePanel*>(it->second.get());
}

void FwCloseUpgradePanel() {
  if (UpgradePanel* p = FwUpgradePanel(); p && p->isShow) p->GuidanceClose();
}
}  // namespace

// Runs on the controller's scheduler, so it can outlive the scene object. That is why self is
// tested again after the waits before it is used.
engine::Routine Guidance_1(engine::Handle<FirstWorldGuide> self) {
  co_await engine::WaitUntil{[] { return GameManager::isInitComplete; }};
  co_await engine::WaitUntil{[] { return !BuildManager::IsNull() && BuildManager::Instance()->init; }};
  if (!self) co_return;
  self->GuidanceReload_1();
  // The condition also holds once the guide is gone; otherwise the coroutine would wait for good
  // on prefabs that nobody marks as loaded.
  engine::WaitUntil loaded{[self] { return !self || self->AllReload(); }};
  co_await loaded;
  if (!self) co_return;
  if (!self->G().OpenMgr) {
    self->G().GMFinishGuidance();
    co_return;
  }
  self->GuidanceReplay_1();
  co_await engine::NextFrame{};
  if (MainUI* hud = FwHud()) hud->AllPanelSetActive(false);
  // Step 18 stands outside the loop because no step follows it and nothing has to wait for its
  // flag.
  for (int n = 1; n <= 17; ++n) {
    if (!self) co_return;
    self->Step(n);
    // A step passed over still takes its frame, as a restart walks up to the saved one.
    co_await engine::NextFrame{};
    co_await engine::WaitUntil{[] { return NoviceGuidance::IsNull() || NoviceGuidance::Instance()->isNextStep; }};
  }
  if (self) self->Step(18);
}

FirstWorldGuide* FirstWorldGuide::Find() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<FirstWorldGuide>() : nullptr;
}

// False means that the scene has no such guide and nothing was started. The coroutine belongs to
// the controller, not to this component.
bool FirstWorldGuide::Start(NoviceGuidance& guide) {
  FirstWorldGuide* self = Find();
  if (!self) return false;
  guide.StartCoroutine(Guidance_1(engine::Handle<FirstWorldGuide>(self)));
  return true;
}

// The result tells whether the name belongs to this guide, not whether anything ran. A known name
// that comes at the wrong index, after the finish or without a guide in the scene is swallowed
// with true; for example Step1_4_1 at index 5 does nothing.
bool FirstWorldGuide::Hook(NoviceGuidance& guide, const std::string& name) {
  FirstWorldGuide* self = Find();
  const int index = guide.GuideIndex;
  const bool known = name == "Step1_4_1" || name == "Step1_8_1" || name == "NoviceShowUpgradeFinger" ||
                     name == "Step1_16_1" || name == "UpgradeJudge";
  if (!known) return false;
  if (!self || guide.isFinishGuide) return true;
  if (name == "Step1_4_1" && index == 4) self->Step1_4_1();
  if (name == "Step1_8_1" && index == 8) self->Step1_8_1();
  if (name == "NoviceShowUpgradeFinger" && (index == 10 || index == 12 || index == 14)) self->NoviceShowUpgradeFinger();
  if (name == "Step1_16_1" && index == 16) self->Step1_16_1();
  if (name == "UpgradeJudge") self->UpgradeJudge();
  return true;
}

// Assumes that the controller exists. Code that may run without it, such as Update, OnDestroy and
// the check in Later, asks NoviceGuidance::IsNull first.
NoviceGuidance& FirstWorldGuide::G() const { return *NoviceGuidance::Instance(); }
UINoviceGuidance* FirstWorldGuide::Ov() const { return G().uINovice; }

// Only raises a flag that the coroutine reads on a later resume, so the lines after a call to Next
// still run as part of the old step.
void FirstWorldGuide::Next() { G().isNextStep = true; }

std::vector<UINoviceFingerTag> FirstWorldGuide::ShownTags() {
  return {FT::Normal,          FT::BuildUnlockBuildBtn, FT::BuildUnlockSeepUpBtn, FT::TaskFrist,
          FT::TaskGoClick,     FT::UpgradeClick,        FT::TaskProgressClick,    FT::TaskProgressReward,
          FT::MilstoneReward,  FT::UnlockClick,         FT::ExploreBtn,           FT::DailyLoginBtn,
          FT::ClickMunicipal,  FT::ClickCollection,     FT::ClickShopBtn,         FT::TaskFinish,
          FT::SurvivorBtn};
}

void FirstWorldGuide::SDKLogStep(int n) { SDKLog::GuidanceEvent(std::to_string(n)); }

void FirstWorldGuide::Update() {
  // The panels the steps point into are made when first opened.
  if (NoviceGuidance::IsNull() || G().isFinishGuide) return;
  // Repeated on each update, because a panel opened for the first time in the middle of a step has
  // to get its anchors then.
  MarkGuidePanels();
  // A task done by other means than the upgrades (catches) ends its step as well.
  if (G().IsUpgradeJudge) UpgradeJudge();
}

void FirstWorldGuide::OnDestroy() {
  // The watcher of a speed-up step runs on the controller and would not end with this component by
  // itself.
  if (!NoviceGuidance::IsNull() && watcher_) G().StopCoroutine(watcher_);
}

// Runs a step after a delay. Since the wrapper tests the handle, the controller and isFinishGuide
// first, the actions passed in use self directly; callbacks handed to talks or the camera do not
// get this test and make their own.
void FirstWorldGuide::Later(float seconds, Action step) {
  engine::Handle<FirstWorldGuide> self(this);
  // A guide skipped or finished meanwhile leaves its pending steps undone.
  auto guarded = [self, step = std::move(step)] {
    if (!self || NoviceGuidance::IsNull() || NoviceGuidance::Instance()->isFinishGuide) return;
    step();
  };
  if (!GameManager::IsNull()) {
    GameManager::Instance()->DelayAction(seconds, std::move(guarded));
  } else {
    Invoke("guide", seconds, std::move(guarded));
  }
}

BuildingTag* FirstWorldGuide::TagOf(int entry) const {
  if (entry < 0 || entry >= static_cast<int>(buildingTags.size())) return nullptr;
  return buildingTags[static_cast<std::size_t>(entry)].get();
}

BuildSceneBase* FirstWorldGuide::Scene(int buildingId) const {
  return BuildManager::IsNull() ? nullptr : BuildManager::Instance()->GetBuild(buildingId);
}

// Sets the view in one go, with no travel. The position and zoom come from the building's own tag,
// and without a tag or camera the view stays as it is.
void FirstWorldGuide::JumpTo(int entry) {
  BuildingTag* tag = TagOf(entry);
  CameraManager* cam = FwCam();
  if (!tag || !cam) return;
  engine::Vec3 pos;
  float size = 0;
  tag->GetCameraPos(CameraPosType::Normal, pos, size);
  // A move or a drift still running would carry the view off the building again.
  cam->StopCameraFollow();
  cam->GuidanceStopMove();
  cam->SetCameraPos(pos);
  cam->SetCameraTrueSize(size);
}

// Steps hang their next talk on arrived, so it is called at once when there is no tag or camera;
// otherwise the guide would stall there. An empty action is allowed.
void FirstWorldGuide::FlyTo(int entry, float seconds, Action arrived) {
  BuildingTag* tag = TagOf(entry);
  CameraManager* cam = FwCam();
  if (!tag || !cam) {
    if (arrived) arrived();
    return;
  }
  engine::Vec3 pos;
  float size = 0;
  tag->GetCameraPos(CameraPosType::Normal, pos, size);
  cam->MoveToLookatPointByTime(pos, seconds, CallBack<>([arrived = std::move(arrived)] {
                                 if (arrived) arrived();
                               }));
  cam->MoveSizeByTime(size, seconds, false);
}

// One anchor serves all the buildings, so BuildShape and Step1_17 move it here before they show
// the Normal finger.
void FirstWorldGuide::PointAt(int entry) {
  BuildingTag* tag = TagOf(entry);
  UINoviceFinger* anchor = worldAnchor.get();
  if (!tag || !anchor) return;
  // Over the middle of the building's roof, where a tap on the building lands.
  anchor->transform()->SetPosition(tag->transform()->position() + engine::Vec3{0, 2, 0});
}

bool FirstWorldGuide::AllReload() const {
  return std::all_of(ReLoadRead.begin(), ReLoadRead.end(), [](bool b) { return b; });
}

// Keeps one mark per building id. Buildings already unlocked, and all of them when a manager is
// missing, count as loaded, so that the wait in Guidance_1 can end.
void FirstWorldGuide::GuidanceReload_1() {
  ReLoadRead.clear();
  UpgradeManager* upgrades = UpgradeManager::IsNull() ? nullptr : UpgradeManager::Instance();
  engine::Handle<FirstWorldGuide> self(this);
  for (int id : kFwPreloaded) {
    const std::size_t mark = ReLoadRead.size();
    if (!upgrades || upgrades->IsUnlockBuilding(id) || BuildManager::IsNull()) {
      ReLoadRead.push_back(true);
      continue;
    }
    // The mark is added before the load starts, so a callback that comes at once finds its place.
    // It holds an index instead of a reference, because the list still grows in this loop and a
    // reference into it could go stale.
    ReLoadRead.push_back(false);
    BuildManager::Instance()->GuidanceLoadingBuildingPrefabs(id, CallBack<>([self, mark] {
      if (FirstWorldGuide* g = self.get(); g && mark < g->ReLoadRead.size()) g->ReLoadRead[mark] = true;
    }));
  }
}

// Prepares the screen on each start, also on a restart in the middle of the guide. The task list
// found here is the one TaskOpener and ClaimStep read their task from, so steps 10 to 15 depend on
// it.
void FirstWorldGuide::GuidanceReplay_1() {
  if (UINoviceGuidance* ov = Ov()) {
    ov->gameObject()->SetActive(true);
    ov->ShowMask();
  }
  if (BuildSceneBase* boat = Scene(kFwBoat); boat && boat->level_0_lock) boat->level_0_lock->SetActive(false);
  G().ReloadLanguage();
  if (NoviceGuidanceAnimation* a = GuidanceAnimation.get(); a && a->FristChef) a->FristChef->gameObject()->SetActive(true);
  if (MainUI* hud = FwHud()) {
    if (MainUITag* tag = hud->GetTag("TaskPanel")) {
      tasksPanel = engine::Handle<TaskListPanel>(tag->gameObject()->GetComponentInChildren<TaskListPanel>(true));
    }
  }
}

// The flag is cleared before the step runs, not after it, because a step that is passed over
// raises it within this call. With GuideIndex at 5, for example, steps 1 to 4 raise it at once and
// step 5 is the first to leave it down.
void FirstWorldGuide::Step(int n) {
  step_ = n;
  G().isNextStep = false;
  // Steps 4 and 8 build as well, but only after a first catch. They have methods of their own and
  // reach BuildShape later through the hooks Step1_4_1 and Step1_8_1.
  switch (n) {
    case 1: Step1_1(); break;
    case 2:
    case 6: BuildStep(n); break;
    case 3:
    case 5:
    case 7:
    case 9: SpeedUpStep(n); break;
    case 4: Step1_4(); break;
    case 8: Step1_8(); break;
    case 10:
    case 12:
    case 14: UpgradeStep(n); break;
    case 11:
    case 13:
    case 15: ClaimStep(n); break;
    case 16: Step1_16(); break;
    case 17: Step1_17(); break;
    case 18: Step1_18(); break;
    default: Next(); break;
  }
}

// ---- step 1: the intro

void FirstWorldGuide::Step1_1() {
  // The delay for the skip button is started before the index test, so a guide resumed at a later
  // step offers the button too. Without game data the delay is 3 seconds.
  const auto& gd = G::dc().gd;
  const float skipAfter = gd ? gd->globalBase.GuidanceSkipBtnShowTime : 3;
  engine::Handle<FirstWorldGuide> self(this);
  Later(skipAfter, [self] {
    UINoviceGuidance* ov = self->Ov();
    if (!ov || !ov->SkipBtn) return;
    const auto& ab = AbTest::abData.abDataDic;
    const auto it = ab.find("skip_guidance");
    // Without a skip_guidance entry, or with a value other than 1, the button is switched off.
    ov->SkipBtn->gameObject()->SetActive(it != ab.end() && it->second == 1);
  });
  if (G().GuideIndex != 1) {
    Next();
    return;
  }
  NoviceGuidanceAnimation* a = GuidanceAnimation.get();
  if (a && a->FristChef) {
    a->FristChef->gameObject()->SetActive(true);
    if (CameraManager* cam = FwCam()) {
      if (a->FristChef->childCount() > 0) cam->SetCameraPos(a->FristChef->GetChild(0)->position());
      if (cam->camera) cam->camera->orthographicSize = 10;
    }
    if (engine::Animator* anim = a->FristCharAnimator.get()) anim->Play("Start");
  }
  SDKLogStep(1);
  // The first talk and the walk animation start together. The walk's callback opens talk 2, the
  // close of talk 2 starts the ship animation, whose callback opens talk 3, and the close of talk
  // 3 leads to Step1_1_End a second later.
  Later(1.5f, [self] {
    FirstWorldGuide* g = self.get();
    engine::Handle<NoviceGuidanceAnimation> intro = g->GuidanceAnimation;
    g->G().PlayTallGuidanceTallData(1, [intro] {
      if (intro) intro->IsClick = true;
      SDKLogStep(2);
    });
    auto afterWalk = [self, intro] {
      if (!self) return;
      if (intro && intro->emoji) intro->emoji->ShowEmoji(2);
      self->G().PlayTallGuidanceTallData(2, [self, intro] {
        auto afterShip = [self] {
          if (!self) return;
          self->G().PlayTallGuidanceTallData(3, [self] {
            if (!self) return;
            if (NoviceGuidanceAnimation* b = self->GuidanceAnimation.get()) FwSwitch(b->Unlocking, true);
            SDKLogStep(4);
            self->Later(1, [self] { self->Step1_1_End(); });
          });
        };
        if (intro) {
          intro->StepAnimation1_3(afterShip);
        } else {
          afterShip();
        }
        SDKLogStep(3);
      });
    };
    if (intro) {
      intro->StepAnimation1_1(afterWalk);
      if (intro->emoji) intro->emoji->ShowEmoji(0);
    } else {
      // No intro in the scene: the talk goes on without its pictures.
      afterWalk();
    }
  });
}

// Building 10 is completed before the survivors are spawned, because the spawn callback looks it
// up as the camp to spread them around.
void FirstWorldGuide::Step1_1_End() {
  if (!UpgradeManager::IsNull()) UpgradeManager::Instance()->MakeCompletedBuilding(10);
  engine::Handle<FirstWorldGuide> self(this);
  // The survivors come even when the guide is skipped within the wait: the skip spawns them only
  // before this step has ended.
  auto spawn = [self] {
    if (!SurvivorGameManager::IsNull()) SurvivorGameManager::Instance()->SpawnSurvivors(false);
    if (auto* camp = dynamic_cast<Camp*>(self ? self->Scene(10) : nullptr)) camp->NoviceGuidanceCharacterRandomPos();
  };
  if (!GameManager::IsNull()) {
    GameManager::Instance()->DelayAction(0.1f, spawn);
  } else {
    spawn();
  }
  if (NoviceGuidanceAnimation* a = GuidanceAnimation.get(); a && !a->FxList.empty()) FwSwitch(a->FxList[0], true);
  // The index has to be 2 by the time the coroutine calls Step(2), or step 2 would take itself for
  // passed and skip its build.
  G().SaveIndex(2);
  Next();
}

// ---- steps 2, 4, 6 and 8: build a building

void FirstWorldGuide::BuildStep(int step) {
  // Done before the index test, so the intro's objects are also hidden when a restart passes over
  // step 2.
  if (step == 2) {
    if (NoviceGuidanceAnimation* a = GuidanceAnimation.get()) a->HideAll();
  }
  // Step 2 starts from a fixed view of the raft. Step 6, the other caller, returns to tag entry 1,
  // the building sped up in step 5, and talks a second later.
  if (G().GuideIndex != step) {
    Next();
    return;
  }
  engine::Handle<FirstWorldGuide> self(this);
  auto talk = [self, step] {
    if (!self) return;
    self->G().PlayTallGuidanceTallData(FwBuildRow(step).dialogue, [self, step] {
      if (self && self->G().GuideIndex == step) self->BuildShape(step);
    });
  };
  if (step == 2) {
    if (CameraManager* cam = FwCam()) {
      cam->SetCameraPos(kFwRaftView);
      cam->SetCameraTrueSize(10);
    }
    talk();
  } else {
    JumpTo(1);
    Later(1, talk);
  }
}

// The shape the four build steps share, from the close of the step's dialogue.
void FirstWorldGuide::BuildShape(int s) {
  const FwBuildRowData& row = FwBuildRow(s);
  if (UpgradeManager* upgrades = UpgradeManager::IsNull() ? nullptr : UpgradeManager::Instance()) {
    if (upgrades->IsUnlockBuilding(row.building)) {
      // A building that stands already (this world starts with it) has nothing to build: the
      // step is through with its talk.
      SDKLogStep(row.analytics);
      G().SaveIndex(row.next);
      Next();
      return;
    }
    // The guide's builds are its gift; the unlock pop-up reads the model as it is now.
    if (BuildingModel* m = upgrades->GetBuildingData(row.building)) {
      m->UpdateLimited();
      m->UpdateEnoughRes();
    }
  }
  if (BuildSceneBase* scene = Scene(row.building); scene && scene->UnlockTips) scene->UnlockTips->gameObject()->SetActive(true);
  UINoviceGuidance* ov = Ov();
  if (!ov) return;
  engine::Handle<FirstWorldGuide> self(this);
  // This action opens the building as a tap in the world would, while the callback given to
  // ShowFinger moves the guide on. Both are needed: without the action there would be no build
  // button to point at.
  ov->AddFingerAction(FT::Normal, [self, s] {
    if (!self || BuildManager::IsNull()) return;
    if (BuildingTag* tag = self->TagOf(FwBuildRow(s).tag)) BuildManager::Instance()->SceneClickBuilding(*tag);
  });
  auto end = [self, s] {
    if (!self) return;
    self->G().SaveIndex(FwBuildRow(s).next);
    if (UINoviceGuidance* o = self->Ov()) o->HideFinger(FT::BuildUnlockBuildBtn);
    self->Next();
  };
  auto hide = [self, s, end] {
    if (!self) return;
    self->Later(0.3f, [self, s, end] {
      if (UINoviceGuidance* o = self->Ov()) o->ShowFinger(FT::BuildUnlockBuildBtn, {}, end, s == 8 ? 0.2f : 0);
    });
  };
  auto show = [self, s, hide] {
    if (!self) return;
    const FwBuildRowData& rr = FwBuildRow(s);
    self->PointAt(rr.tag);
    if (UINoviceGuidance* o = self->Ov()) o->ShowFinger(FT::Normal, {}, hide, rr.tapDelay);
    SDKLogStep(rr.analytics);
  };
  // Step 8 needs no flight, because Step1_8_1 has already flown to tag entry 3 before its talk.
  if (s != 8) FlyTo(row.tag, 0.6f, {});
  show();
}

// ---- steps 3, 5, 7 and 9: the free speed-up

void FirstWorldGuide::SpeedUpStep(int step) {
  const FwSpeedUpRowData& r = FwSpeedUpRow(step);
  if (G().GuideIndex != step) {
    Next();
    // After a restart past these steps the cook and the cleaner still have to be sent to work. In
    // a first run the end of step 5 and the start of step 8 do that.
    if (step == 5) FwRouteFirst(SurvivorType::Chef);
    if (step == 7) FwRouteFirst(SurvivorType::Cleaner);
    return;
  }
  engine::Handle<FirstWorldGuide> self(this);
  auto end = [self, step] {
    FirstWorldGuide* g = self.get();
    // The finger and the watcher may both see the construction end: it ends the step once.
    if (!g || g->speedUpDone_ == step || g->G().GuideIndex != step) return;
    g->speedUpDone_ = step;
    const FwSpeedUpRowData& row = FwSpeedUpRow(step);
    if (g->watcher_) g->G().StopCoroutine(g->watcher_);
    g->watcher_ = 0;
    // The construction may end while the talk is still open. Should the talk's callback run
    // afterwards, it finds the index moved on and shows no finger.
    if (UINoviceGuidance* o = g->Ov(); o && o->TallGuide) o->TallGuide->HideGuideNoAction();
    g->G().SaveIndex(row.next);
    // Step 3 switches on FxList[1], step 9 FxList[4]. The size test lets a scene with fewer
    // effects go on without them.
    if (NoviceGuidanceAnimation* a = g->GuidanceAnimation.get(); a && row.fx < static_cast<int>(a->FxList.size())) {
      FwSwitch(a->FxList[static_cast<std::size_t>(row.fx)], true);
    }
    if (step == 5) {
      // Not tied to the guide's state: the cook goes to work even if the guide is skipped now.
      if (!GameManager::IsNull()) GameManager::Instance()->DelayAction(0.2f, [] { FwRouteFirst(SurvivorType::Chef); });
    }
    if (step == 7 && !UpgradeManager::IsNull()) UpgradeManager::Instance()->MakeCompletedBuilding(12);
    if (UINoviceGuidance* o = g->Ov()) o->HideFinger(FT::BuildUnlockSeepUpBtn);
    g->Next();
  };
  BuildSceneBase* scene = Scene(r.building);
  if (!scene || scene->unlock) {
    // Nothing to speed up: the step still counts as shown.
    SDKLogStep(r.analytics);
    end();
    return;
  }
  const BuildingModel* model = UpgradeManager::IsNull() ? nullptr : UpgradeManager::Instance()->GetBuildingData(r.building);
  if (!model || !model->isUnlocking) {
    // No construction to speed up (its build did not start): the guide does not wait for one
    // that never comes.
    engine::Log::Error("the guide finds no construction of building " + std::to_string(r.building) + " to speed up");
    if (!UpgradeManager::IsNull()) UpgradeManager::Instance()->MakeCompletedBuilding(r.building);
    SDKLogStep(r.analytics);
    end();
    return;
  }
  if (scene->UnlockTips) scene->UnlockTips->gameObject()->SetActive(true);
  if (scene->level_0_lock) engine::Tween::DOLocalMove(scene->level_0_lock->transform(), {0, -10, 0}, 2);
  JumpTo(r.tag);
  // The handle and the callback are passed as parameters, not captured: parameters are copied into
  // the coroutine's frame, while captures would die with this temporary lambda at the end of the
  // statement. The wait also ends when the building object is gone, so the step still closes.
  watcher_ = G().StartCoroutine([](engine::Handle<BuildSceneBase> watched, std::function<void()> action) -> engine::Routine {
    engine::WaitUntil unlocked{[watched] { return !watched || watched->unlock; }};
    co_await unlocked;
    if (action) action();
  }(engine::Handle<BuildSceneBase>(scene), end));
  G().PlayTallGuidanceTallData(r.dialogue, [self, step, end] {
    FirstWorldGuide* g = self.get();
    if (!g || g->G().GuideIndex != step) return;
    const FwSpeedUpRowData& row = FwSpeedUpRow(step);
    BuildSceneBase* s = g->Scene(row.building);
    // The button gets its anchor just before the finger is shown, so that the tag has something to
    // point at.
    if (BuildUnlockTimeText* label = s ? s->buildUnlockTimeText.get() : nullptr) {
      label->gameObject()->SetActive(true);
      if (label->btnGuianceAd) MarkGuideAnchor(label->btnGuianceAd->transform(), FT::BuildUnlockSeepUpBtn, true, true);
    }
    if (UINoviceGuidance* o = g->Ov()) o->ShowFinger(FT::BuildUnlockSeepUpBtn, {}, end);
    SDKLogStep(row.analytics);
  });
}

// ---- step 4: the first fish

void FirstWorldGuide::Step1_4() {
  if (G().GuideIndex != 4) {
    Next();
    FwRouteFirst(SurvivorType::Fish);
    return;
  }
  JumpTo(0);
  if (Character* fisher = FwRouteFirst(SurvivorType::Fish)) fisher->speedAStat.AddValue(kFwSpeedBonus, 4, BonusType::Add);
  if (auto* fish = dynamic_cast<CatchFish*>(Scene(13))) fish->GuidanceFishSpeedUp();
  Later(0.5f, [intro = GuidanceAnimation] {
    if (intro) intro->FollowCatchFish();
  });
}

void FirstWorldGuide::Step1_4_1() {
  engine::Handle<FirstWorldGuide> self(this);
  // The number repeats the dialogue of row 4 in kFwBuildRows, as the 10 in Step1_8_1 repeats that
  // of row 8; change them together.
  G().PlayTallGuidanceTallData(6, [self] {
    if (self && self->G().GuideIndex == 4) self->BuildShape(4);
  });
}

// ---- step 8: the first wood, then the bedroom

void FirstWorldGuide::Step1_8() {
  if (G().GuideIndex != 8) {
    Next();
    return;
  }
  JumpTo(2);
  engine::Handle<FirstWorldGuide> self(this);
  Later(0.5f, [self] {
    if (NoviceGuidanceAnimation* a = self->GuidanceAnimation.get()) a->FollowCatchMaterial();
    if (Character* worker = FwRouteFirst(SurvivorType::Cleaner)) worker->speedAStat.AddValue(kFwSpeedBonus, 4, BonusType::Add);
    if (auto* material = dynamic_cast<CatchMaterial*>(self->Scene(11))) material->GuidanceWoodSpeedUp();
  });
}

// Takes a survivor off work and keeps him in SleepCharacter until step 10 sends him on. The camera
// visits him first, then flies to tag entry 3 for the talk and the build; without him or a camera
// that visit is left out.
void FirstWorldGuide::Step1_8_1() {
  Character* sleeper = RaftCharPathManager::IsNull() ? nullptr : RaftCharPathManager::Instance()->GuidanceStopWorkAndGotoReset();
  SleepCharacter = engine::Handle<Character>(sleeper);
  engine::Handle<FirstWorldGuide> self(this);
  Later(1, [self] {
    auto onward = [self] {
      self->Later(0.5f, [self] {
        // Clears the action left by the step before, so the Normal finger opens nothing until
        // BuildShape(8) sets the action for building 15.
        if (UINoviceGuidance* o = self->Ov()) o->AddFingerAction(FT::Normal, {});
        self->FlyTo(3, 0.6f, [self] {
          if (!self) return;
          self->G().PlayTallGuidanceTallData(10, [self] {
            if (self && self->G().GuideIndex == 8) self->BuildShape(8);
          });
        });
      });
    };
    CameraManager* cam = FwCam();
    Character* c = self->SleepCharacter.get();
    if (!cam || !c) {
      onward();
      return;
    }
    cam->MoveToLookatPointByTime(c->transform()->position(), 0.6f, CallBack<>(onward));
  });
}

// ---- steps 10, 12 and 14: upgrade for a task

void FirstWorldGuide::UpgradeStep(int step) {
  // Placed before the index test because Guidance_1 hides the HUD on each start: a restart at step
  // 12 or later must get it back here too. After such a restart SleepCharacter is empty and nobody
  // is sent.
  if (step == 10) {
    if (Character* c = SleepCharacter.get(); c && !RaftCharPathManager::IsNull()) {
      RaftCharPathManager::Instance()->Goto(c, c->GetAbnormalState(), -1);
    }
    if (MainUI* hud = FwHud()) hud->AllPanelSetActive(true);
  }
  if (G().GuideIndex != step) {
    Next();
    return;
  }
  UINoviceGuidance* ov = Ov();
  if (!ov) return;
  engine::Handle<FirstWorldGuide> self(this);
  auto opener = [self, step] {
    if (self) self->TaskOpener(step);
  };
  // FocusTask is used once and then cleared, and ClaimStep sets it again after use. So step 11
  // passes false, and step 12, coming after that claim step, passes true.
  auto point = [self] {
    if (!self) return;
    NoviceGuidance& g = self->G();
    if (UINoviceGuidance* o = self->Ov()) o->ShowFinger(FT::TaskFrist, {}, {}, 0, g.FocusTask);
    g.FocusTask = false;
  };
  if (step == 10) {
    ov->AddFingerAction(FT::TaskFrist, opener);
    G().PlayTallGuidanceTallData(12, [point] {
      point();
      SDKLogStep(13);
    });
    return;
  }
  SDKLogStep(step == 12 ? 14 : 15);
  Later(0.25f, [self, opener, point] {
    if (UINoviceGuidance* o = self->Ov()) o->AddFingerAction(FT::TaskFrist, opener);
    point();
  });
}

void FirstWorldGuide::TaskOpener(int step) {
  TaskItem* row = tasksPanel ? tasksPanel->GetFristItem() : nullptr;
  if (!row) {
    engine::Log::Error("the guide finds no task in the task list");
    return;
  }
  // UpgradeJudge looks the mission up by this id, so it has to be set before the go button turns
  // the judging on.
  G().curTaskID = row->curTaskID;
  row->OpenTaskMessage();
  engine::Handle<FirstWorldGuide> self(this);
  Later(0.35f, [self, step] {
    UINoviceGuidance* o = self->Ov();
    if (!o) return;
    // The go button leads to the upgrade; the step ends when the task is done there.
    auto go = [self] {
      NoviceGuidance& g = self->G();
      if (UINoviceGuidance* ov = self->Ov()) ov->HideFinger(FT::TaskGoClick);
      g.IsUpgradeJudge = true;
      // The index is fixed at the moment of the tap, so UpgradeEnd can tell a late call from one
      // that belongs to the running step.
      const int at = g.GuideIndex;
      g.UpgradeAction = [self, at] {
        if (self) self->UpgradeEnd(at);
      };
    };
    if (step == 10) {
      o->AddFingerAction(FT::TaskGoClick, go);
      o->ShowFinger(FT::TaskGoClick, {}, {}, 0.2f);
    } else {
      o->ShowFinger(FT::TaskGoClick, {}, go, 0);
    }
  });
}

void FirstWorldGuide::NoviceShowUpgradeFinger() {
  engine::Handle<FirstWorldGuide> self(this);
  // Cuts the mask to the upgrade button's own size, or to 160 by 80 if it has no rectangle.
  // Returns false while the button has no anchor yet.
  auto strip = [self] {
    UINoviceGuidance* o = self ? self->Ov() : nullptr;
    UINoviceFinger* anchor = UINoviceGuidance::Anchor(FT::UpgradeClick);
    if (!o || !anchor) return false;
    const engine::Vec3 at = anchor->transform()->position();
    engine::Vec2 size{160, 80};
    if (engine::RectTransform* r = anchor->gameObject()->rectTransform()) size = {r->rect().width, r->rect().height};
    o->ShowMask2(at.x, at.y, size.x, size.y);
    o->IgnoreClick();
    return true;
  };
  Later(0.1f, [self, strip] {
    if (UINoviceGuidance* o = self->Ov()) o->ShowFinger(FT::UpgradeClick);
    // The strip takes the taps from here on: the finger only points.
    if (UINoviceGuidance::Anchor(FT::UpgradeClick)) strip();
  });
  // Tried at once so that stray taps are caught early. If the panel is not ready, one more try
  // follows after a second.
  if (!strip()) {
    Later(1, [strip] { strip(); });
  }
}

// Called by the hook and on each update while IsUpgradeJudge is set. It acts only when the task is
// done but its reward not yet taken, the state the claim step after it relies on.
void FirstWorldGuide::UpgradeJudge() {
  NoviceGuidance& g = G();
  if (!g.IsUpgradeJudge || !g.UpgradeAction || MissionManager::IsNull()) return;
  const Mission* m = MissionManager::Instance()->GetMission(g.curTaskID);
  if (!m || m->missionState != MissionState::HasFinishedButNoGetRewards) return;
  // Works on a copy, because UpgradeEnd empties g.UpgradeAction while the action is still running;
  // called in place, the function would destroy its own captures.
  auto run = g.UpgradeAction;
  run();
}

void FirstWorldGuide::UpgradeEnd(int step) {
  NoviceGuidance& g = G();
  // A call that comes after the step has ended finds the index moved on and changes nothing, so no
  // step is skipped.
  if (g.GuideIndex != step) return;
  g.UpgradeAction = nullptr;
  if (UINoviceGuidance* o = Ov()) o->HideMask2();
  g.IsUpgradeJudge = false;
  g.SaveIndex(step + 1);
  if (UINoviceGuidance* o = Ov()) o->HideFinger(FT::UpgradeClick);
  FwCloseUpgradePanel();
  Next();
}

// ---- steps 11, 13 and 15: claim the task

void FirstWorldGuide::ClaimStep(int step) {
  if (G().GuideIndex != step) {
    Next();
    return;
  }
  // Forgets the task of the upgrade step; the tap sets the id again from the first row of the
  // list.
  G().curTaskID = 0;
  UINoviceGuidance* ov = Ov();
  if (!ov) return;
  engine::Handle<FirstWorldGuide> self(this);
  ov->AddFingerAction(FT::TaskFrist, [self, step] {
    FirstWorldGuide* g = self.get();
    if (!g || g->G().GuideIndex != step) return;
    if (TaskListPanel* list = g->tasksPanel.get()) {
      if (TaskItem* row = list->GetFristItem()) {
        g->G().curTaskID = row->curTaskID;
        // Claim takes a position in the list, not a row, so the row is searched for. With no row
        // or list nothing is claimed, but the step still moves on, as from 11 to 12.
        for (std::size_t i = 0; i < list->normalTaskList.size(); ++i) {
          if (list->normalTaskList[i].get() == row) list->Claim(static_cast<int>(i));
        }
      }
    }
    g->G().SaveIndex(step + 1);
    g->Next();
  });
  ov->ShowFinger(FT::TaskFrist, {}, {}, 0, G().FocusTask);
  G().FocusTask = true;
}

// ---- step 16: the first milestone

void FirstWorldGuide::Step1_16() {
  if (G().GuideIndex != 16) {
    Next();
    return;
  }
  // The world's first milestone is the one still to claim; with none left it was claimed.
  int milestone = 0;
  const bool open = !MissionManager::IsNull() && MissionManager::Instance()->TryGetCurMilestoneMission(milestone);
  const Mission* first = open ? MissionManager::Instance()->GetMission(milestone) : nullptr;
  if (!first || first->missionState == MissionState::HasGotRewards) {
    G().SaveIndex(17);
    Next();
    return;
  }
  SDKLogStep(16);
  UINoviceGuidance* ov = Ov();
  if (!ov) return;
  engine::Handle<FirstWorldGuide> self(this);
  ov->AddFingerAction(FT::TaskProgressClick, [self] {
    if (!UIManager::IsNull()) UIManager::Instance()->ShowUI("TaskProgress");
    // The waits give the panel time to open: the finger comes after 0.3 seconds and the mask
    // around the reward after 0.6, measured from the same tap.
    self->Later(0.3f, [self] {
      UINoviceGuidance* o = self->Ov();
      if (!o) return;
      o->ShowFinger(FT::TaskProgressReward, {}, [] {}, 0);
      o->IgnoreClick();
    });
    self->Later(0.6f, [self] {
      UINoviceGuidance* o = self->Ov();
      UINoviceFinger* anchor = UINoviceGuidance::Anchor(FT::TaskProgressReward);
      if (!o || !anchor) return;
      const engine::Vec3 at = anchor->transform()->position();
      engine::Vec2 size{200, 90};
      if (engine::RectTransform* r = anchor->gameObject()->rectTransform()) size = {r->rect().width, r->rect().height};
      o->ShowMask2(at.x, at.y, size.x, size.y);
    });
  });
  ov->ShowFinger(FT::TaskProgressClick, {}, {}, 0, true);
}

void FirstWorldGuide::Step1_16_1() {
  // The mask and finger of the first reward go at once, since they would lie over the reward panel
  // that is pointed at two seconds later.
  if (UINoviceGuidance* o = Ov()) {
    o->HideMask2();
    o->HideFinger(FT::TaskProgressReward);
  }
  engine::Handle<FirstWorldGuide> self(this);
  Later(2, [self] {
    UINoviceGuidance* o = self->Ov();
    if (!o) return;
    o->AddFingerAction(FT::MilstoneReward, [self] {
      // A second tap finds index 17 already saved and does nothing, so the flag is raised once.
      if (!self || self->G().GuideIndex != 16) return;
      self->G().SaveIndex(17);
      if (UINoviceGuidance* ov = self->Ov()) ov->HideFinger(FT::MilstoneReward);
      if (!UIManager::IsNull()) UIManager::Instance()->HideUI("MilstoneRewardPanel");
      self->Next();
    });
    o->ShowFinger(FT::MilstoneReward);
  });
}

// ---- step 17: the metal store

void FirstWorldGuide::Step1_17() {
  if (G().GuideIndex != 17) {
    Next();
    return;
  }
  NoviceGuidanceAnimation* a = GuidanceAnimation.get();
  if (a) FwSwitch(a->WarehouseMetalUnlock, true);
  UINoviceGuidance* ov = Ov();
  if (!ov) return;
  engine::Handle<FirstWorldGuide> self(this);
  ov->AddFingerAction(FT::Normal, [self] {
    if (!self || BuildManager::IsNull()) return;
    if (BuildingTag* tag = self->TagOf(4)) BuildManager::Instance()->SceneClickBuilding(*tag);
  });
  auto end = [self] {
    if (!self || self->G().GuideIndex != 17) return;
    if (UINoviceGuidance* o = self->Ov()) o->HideFinger(FT::UnlockClick);
    if (NoviceGuidanceAnimation* b = self->GuidanceAnimation.get()) FwSwitch(b->WarehouseMetalUnlock, false);
    // Saved 1.6 seconds before Next, so a restart during the wait goes straight to the finale, and
    // a repeated call of end stops at the index test above.
    self->G().SaveIndex(18);
    self->Later(1.6f, [self] {
      FwCloseUpgradePanel();
      // The room's timer pop-up would sit over the finale and its hint; the timer runs on.
      if (!UIManager::IsNull() && UIManager::Instance()->IsShowPanel("BuildingMakePanel")) {
        UIManager::Instance()->HideUI("BuildingMakePanel");
      }
      self->Next();
    });
  };
  auto tapped = [self, end] {
    self->Later(0.2f, [self, end] {
      if (NoviceGuidanceAnimation* b = self->GuidanceAnimation.get()) FwSwitch(b->WarehouseMetalUnlock, false);
      if (UINoviceGuidance* o = self->Ov()) o->ShowFinger(FT::UnlockClick, {}, end, 0.2f);
    });
  };
  Later(1, [self, tapped] {
    self->FlyTo(4, 0.6f, [self, tapped] {
      if (!self) return;
      self->G().PlayTallGuidanceTallData(13, [self, tapped] {
        if (!self) return;
        SDKLogStep(17);
        // The view may have been carried off meanwhile (the star level's camera tour): back to
        // the store first, the hand once the view is still.
        self->JumpTo(4);
        self->Later(0.7f, [self, tapped] {
          // Set once more, as something may have moved the camera during the 0.7 seconds, and the
          // finger is placed for this view.
          self->JumpTo(4);
          self->PointAt(4);
          if (UINoviceGuidance* o = self->Ov()) o->ShowFinger(FT::Normal, {}, tapped);
        });
      });
    });
  });
}

// ---- step 18: the finale

void FirstWorldGuide::Step1_18() {
  if (G().GuideIndex != 18) {
    Next();
    return;
  }
  engine::Handle<FirstWorldGuide> self(this);
  Later(1, [self] {
    auto arrived = [self] {
      if (!self) return;
      self->G().PlayTallGuidanceTallData(14, [self] {
        if (!self) return;
        NoviceGuidance& g = self->G();
        // Undoes what GuidanceReplay_1 did to this lock at the start.
        if (BuildSceneBase* boat = self->Scene(kFwBoat); boat && boat->level_0_lock) {
          boat->level_0_lock->SetActive(true);
        }
        g.NoviceGuidanceFinish();
        SDKLogStep(18);
        // The first idle hint at once: the task list is where the game goes on.
        g.ShowHint(FT::TaskFrist);
      });
      // Runs as soon as the talk has been started, not when it closes.
      if (auto* material = dynamic_cast<CatchMaterial*>(self->Scene(11))) material->MaterWarehouseGuidanceShow();
    };
    NoviceGuidanceAnimation* a = self->GuidanceAnimation.get();
    CameraManager* cam = FwCam();
    // The finale looks at the third entry of FollowList. If that or the camera is missing, the
    // talk starts without the flight, so the guide can still finish.
    if (!cam || !a || a->FollowList.size() < 3 || !a->FollowList[2]) {
      arrived();
      return;
    }
    cam->MoveToLookatPointByTime(a->FollowList[2]->position(), 0.6f, CallBack<>(arrived));
    cam->MoveSizeByTime(15.5f, 0.6f, false);
  });
}

}  // namespace driftholm

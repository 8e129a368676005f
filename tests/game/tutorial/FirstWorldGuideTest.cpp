// The first world's scripted guide, played by the headless player through the interface: a
// restart at a saved index walks up to it a frame a step and plays it in full, the skip builds
// what the guide would have built, and a fresh save ends at index 19.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>

#include "engine/PrefStore.h"
#include "game/actors/ActorServices.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/core/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/buildings/UnitModel.h"
#include "game/panels/UpgradePanel.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/tutorial/FirstWorldGuide.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/TutorialAutoPlay.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {

std::unique_ptr<engine::PrefStore> CopyOf(const engine::PrefStore& from) {
  auto to = engine::PrefStore::InMemory();
  for (const std::string& key : from.Keys()) {
    switch (from.TypeOf(key)) {
      case engine::PrefType::Int: to->SetInt(key, from.GetInt(key)); break;
      case engine::PrefType::Float: to->SetFloat(key, from.GetFloat(key)); break;
      default: to->SetString(key, from.GetString(key)); break;
    }
  }
  return to;
}

// The analytics steps of the guide reported so far, in order.
std::vector<int> GuideSteps() {
  std::vector<int> out;
  for (const auto& p : driftholm::testing::Tracked("guide")) out.push_back(std::stoi(p.value("step", "0")));
  return out;
}

// Saves taken on the way through a fresh game, by the index they were taken at.
std::map<int, std::unique_ptr<engine::PrefStore>>& Saves() {
  static std::map<int, std::unique_ptr<engine::PrefStore>> saves;
  return saves;
}

class FirstWorldGuideTest : public driftholm::testing::WorldFixture {
 protected:
  NoviceGuidance* Guide() { return NoviceGuidance::Instance(); }
  // Plays frames with the headless player's taps until `done` or `seconds` of game time.
  template <class F>
  bool PlayUntil(F done, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) return true;
      player_.BeforeFrame();
      rt->StepFrame(1.0 / 60);
    }
    return done();
  }
  // Stops the game and starts it again on `save`, as a player closing and reopening it.
  void Restart(std::unique_ptr<engine::PrefStore> save) {
    TearDown();
    store = std::move(save);
    SetUp();
    player_ = TutorialAutoPlay(TutorialAutoPlay::Mode::Play);
  }
  bool HudShown() {
    MainUITag* tasks = GameManager::Instance()->mainUI->GetTag("TaskPanel");
    return tasks && tasks->MainObj()->activeSelf();
  }
  // The first survivors of the fisher's, the cook's and the cleaner's job that the world has,
  // and how many of them work.
  std::pair<int, int> FirstOfJobsWorking() {
    int have = 0, working = 0;
    for (SurvivorType type : {SurvivorType::Fish, SurvivorType::Chef, SurvivorType::Cleaner}) {
      if (Character* c = CharacterManager::Instance()->GuidanceGetCharacter(type)) {
        ++have;
        working += c->behaviorType == CharBehaviorType::Work ? 1 : 0;
      }
    }
    return {have, working};
  }

  void PlayFreshThrough();
  void EnsureSaves();

  driftholm::testing::PlayTheGuide play_;
  TutorialAutoPlay player_{TutorialAutoPlay::Mode::Play};
};

// Plays a fresh game through the guide, keeping the save at some of the indexes on the way.
void FirstWorldGuideTest::PlayFreshThrough() {
  Restart(engine::PrefStore::InMemory());
  StartWorld();
  NoviceGuidance* guide = Guide();
  ASSERT_EQ(guide->GuideIndex, 1);
  ASSERT_FALSE(guide->isFinishGuide);
  for (int id : {13, 14, 15}) EXPECT_EQ(UpgradeManager::Instance()->GetBuildLevel(id), 0) << id;
  const std::set<int> keep{3, 5, 8, 10, 16, 17, 18};
  int last = 1;
  const bool through = PlayUntil(
      [&] {
        const int index = NoviceGuidance::Instance()->GuideIndex;
        if (index != last && keep.count(index) && !Saves().count(index)) Saves()[index] = CopyOf(*store);
        last = index;
        return NoviceGuidance::Instance()->isFinishGuide;
      },
      1800);
  ASSERT_TRUE(through) << "stuck at index " << Guide()->GuideIndex << ", finger "
                       << ToName(Guide()->uINovice->curShowFingerTag) << ", dialogue " << Guide()->DialogueOnShow()
                       << ", hand at " << Guide()->uINovice->HandScreenPoint().x << " " << Guide()->uINovice->HandScreenPoint().y
                       << ", camera " << CameraManager::Instance()->transform()->parent()->position().x << " "
                       << CameraManager::Instance()->transform()->parent()->position().z << " size "
                       << CameraManager::Instance()->GetCameraSize() << " follow " << CameraManager::Instance()->IsCameraFollowTarget();
  Saves()[19] = CopyOf(*store);
}

void FirstWorldGuideTest::EnsureSaves() {
  for (int index : {3, 5, 8, 10, 16, 17, 18, 19}) {
    if (!Saves().count(index)) return PlayFreshThrough();
  }
}

TEST_F(FirstWorldGuideTest, AFreshSavePlaysTheEighteenStepsToIndexNineteen) {
  Saves().clear();
  PlayFreshThrough();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Guide()->GuideIndex, 19);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("noviceGuidance_1", 0), 1);
  std::vector<int> expected;
  for (int n = 1; n <= 18; ++n) expected.push_back(n);
  EXPECT_EQ(GuideSteps(), expected) << "each step reported once, in order";
  for (int id : {10, 11, 12, 13, 14, 15}) EXPECT_GE(UpgradeManager::Instance()->GetBuildLevel(id), 1) << id;
  EXPECT_EQ(Guide()->curUINoviceFingerTag, UINoviceFingerTag::TaskFrist) << "the first hint points at the task list";
  EXPECT_TRUE(HudShown());
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("BuildingMakePanel")) << "no timer pop-up over the hint";
  // The metal pile's label came in at the size of the wood pile's beside it.
  Frames(60);
  auto* material = dynamic_cast<CatchMaterial*>(BuildManager::Instance()->GetBuild(11));
  ASSERT_TRUE(material && material->metalText && material->woodText);
  EXPECT_TRUE(material->metalText->activeSelf());
  EXPECT_NEAR(material->metalText->transform()->localScale().x, material->woodText->transform()->localScale().x, 1e-4);
}

struct ResumeCase {
  int index;
  // Where the restarted guide must be once the walk up is done: its dialogue or its finger.
  bool routesFirstThree;
  bool hudShown;
};

TEST_F(FirstWorldGuideTest, ARestartWalksUpToTheSavedStepAFrameEachAndPlaysItInFull) {
  EnsureSaves();
  ASSERT_FALSE(HasFatalFailure());
  for (ResumeCase c : {ResumeCase{1, false, false}, ResumeCase{5, false, false}, ResumeCase{8, true, false},
                       ResumeCase{10, true, true}, ResumeCase{16, true, true}, ResumeCase{18, true, true},
                       ResumeCase{19, true, true}}) {
    SCOPED_TRACE("saved index " + std::to_string(c.index));
    Restart(c.index == 1 ? engine::PrefStore::InMemory() : CopyOf(*Saves()[c.index]));
    StartWorld();
    NoviceGuidance* guide = Guide();
    ASSERT_EQ(guide->GuideIndex, c.index);
    if (c.index == 19) {
      EXPECT_TRUE(guide->isFinishGuide);
      Frames(60);
      EXPECT_TRUE(HudShown());
      EXPECT_EQ(guide->DialogueOnShow(), 0);
      continue;
    }
    // The walk up: once set up, every step before the saved one is the routine's for one frame.
    FirstWorldGuide* script = FirstWorldGuide::Find();
    ASSERT_NE(script, nullptr);
    std::map<int, int> framesOn;
    for (int f = 0; f < 600 && script->CurrentStep() < c.index; ++f) {
      Frames(1);
      ++framesOn[script->CurrentStep()];
    }
    ASSERT_EQ(script->CurrentStep(), c.index);
    for (int n = 1; n < c.index; ++n) EXPECT_EQ(framesOn[n], 1) << "step " << n << " passes in one frame";
    if (c.routesFirstThree) {
      Frames(30);
      const auto [have, working] = FirstOfJobsWorking();
      EXPECT_GE(have, 2);
      EXPECT_EQ(working, have) << "steps 4, 5 and 7 send the first fisher, cook and cleaner to work on the way";
    }
    EXPECT_EQ(HudShown(), c.hudShown);
    // The saved step plays in full: its index moves on.
    const bool played = PlayUntil([&] { return NoviceGuidance::Instance()->GuideIndex > c.index; }, 400);
    EXPECT_TRUE(played) << "finger " << ToName(guide->uINovice->curShowFingerTag) << ", dialogue " << guide->DialogueOnShow();
    const std::vector<int> steps = GuideSteps();
    EXPECT_TRUE(steps.empty() || steps.front() >= (c.index == 1 ? 1 : 5)) << "no step before the saved one reports again";
  }
}

// The metal store: the tap on the store opens its upgrades on the metal room, whose unlock the
// finger points at; the room's construction then runs on its own timer to the end.
TEST_F(FirstWorldGuideTest, TheMetalStoreStepUnlocksTheMetalRoomOnItsTimer) {
  EnsureSaves();
  ASSERT_FALSE(HasFatalFailure());
  constexpr int kMetalRoom = 120201;
  Restart(CopyOf(*Saves()[17]));
  StartWorld();
  ASSERT_EQ(Guide()->GuideIndex, 17);
  UpgradeManager* upgrades = UpgradeManager::Instance();
  ASSERT_EQ(upgrades->GetUnitLevel(kMetalRoom), 0);
  int selected = 0;
  const bool through = PlayUntil(
      [&] {
        UINoviceGuidance* ov = Guide()->uINovice;
        auto* panel = UIManager::Instance()->GetPanel<UpgradePanel>("UpgradePanel");
        if (ov->IsFingerShown() && ov->curShowFingerTag == UINoviceFingerTag::UnlockClick && panel && panel->isShow) {
          selected = panel->GetSelectedUnitId();
        }
        return Guide()->GuideIndex == 18;
      },
      120);
  ASSERT_TRUE(through) << "finger " << ToName(Guide()->uINovice->curShowFingerTag);
  EXPECT_EQ(selected, kMetalRoom) << "the unlock finger is on the metal room's unlock";
  const UnitModel* metal = upgrades->GetUnitData(kMetalRoom);
  ASSERT_NE(metal, nullptr);
  EXPECT_TRUE(metal->isUnlocking || upgrades->GetUnitLevel(kMetalRoom) >= 1) << "its construction has started";
  EXPECT_TRUE(PlayUntil([&] { return upgrades->GetUnitLevel(kMetalRoom) >= 1; }, 90)) << "the room is built on its timer";
}

TEST_F(FirstWorldGuideTest, TheSkipButtonComesOnlyWithItsGroup) {
  for (int group : {0, 1}) {
    SCOPED_TRACE(group);
    Restart(engine::PrefStore::InMemory());
    AbTest::abData.abDataDic["skip_guidance"] = group;
    StartWorld();
    UINoviceGuidance* ov = Guide()->uINovice;
    Frames(60);
    EXPECT_FALSE(ov->SkipBtn->gameObject()->activeSelf()) << "not before GuidanceSkipBtnShowTime";
    Frames(4 * 60);
    EXPECT_EQ(ov->SkipBtn->gameObject()->activeSelf(), group == 1);
  }
}

TEST_F(FirstWorldGuideTest, SkipTable) {
  EnsureSaves();
  ASSERT_FALSE(HasFatalFailure());
  struct Case {
    const char* name;
    int index;  // 0: a fresh save
    bool all;
  };
  for (Case c : {Case{"at the intro", 0, false}, Case{"with the fishing deck under construction", 3, false},
                 Case{"at the bedroom", 8, false}, Case{"everything on a fresh world", 0, true}}) {
    SCOPED_TRACE(c.name);
    Restart(c.index ? CopyOf(*Saves()[c.index]) : engine::PrefStore::InMemory());
    StartWorld();
    Frames(120);
    NoviceGuidance* guide = Guide();
    const std::size_t before = SurvivorManager::Instance()->GetSurvivors(1).size();
    if (c.index == 3) {
      BuildSceneBase* deck = BuildManager::Instance()->GetBuild(13);
      ASSERT_NE(deck, nullptr);
      EXPECT_FALSE(deck->unlock) << "the construction still runs";
    }
    if (c.all) {
      guide->GMFinishAllGuidance();
    } else {
      guide->GMFinishGuidance();
    }
    EXPECT_TRUE(guide->isFinishGuide);
    EXPECT_EQ(guide->GuideIndex, 19);
    Frames(5);
    for (int id : {10, 11, 12, 13, 14, 15}) EXPECT_GE(UpgradeManager::Instance()->GetBuildLevel(id), 1) << id;
    EXPECT_EQ(guide->DialogueOnShow(), 0);
    EXPECT_FALSE(guide->uINovice->IsFingerShown());
    Frames(60);
    EXPECT_EQ(SurvivorManager::Instance()->GetSurvivors(1).size(), c.index == 0 ? 2u : before)
        << "only a skip at the intro brings the starting survivors, after a second";
    if (c.all) {
      for (const char* key : {"FinishCollectGuidance", "FinishFishingGuidance", "FinishSurvivorGuidance",
                              "FinishChestGuidance", "FinishExploreGuidance"}) {
        EXPECT_EQ(PlayerPrefsDictionary::GetInt(key, 0), 1) << key;
      }
    }
    // A second skip changes nothing.
    const std::string checksum = store->Checksum();
    guide->GMFinishGuidance();
    EXPECT_EQ(store->Checksum(), checksum);
    Frames(120);
    EXPECT_FALSE(guide->uINovice->IsFingerShown()) << "no step left pending comes back";
  }
}

}  // namespace

TEST_F(FirstWorldGuideTest, TheIntroLooksAtTheFirstChefCloseUp) {
  Restart(engine::PrefStore::InMemory());
  StartWorld();
  ASSERT_EQ(Guide()->GuideIndex, 1);
  // Up close on the chef (size 10, nearer than the world's own nearest), then the intro's slow
  // pull back to 12 while the first line is read.
  ASSERT_TRUE(PlayUntil([&] { return Guide()->DialogueOnShow() == 1; }, 10));
  EXPECT_NEAR(CameraManager::Instance()->GetCameraSize(), 10, 0.1f);
  PlayUntil([] { return false; }, 3.5);
  EXPECT_NEAR(CameraManager::Instance()->GetCameraSize(), 12, 0.1f);
}

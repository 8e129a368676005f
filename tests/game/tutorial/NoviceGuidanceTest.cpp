// The tutorial controller: the saved progress and flags, the skip and the finish of everything,
// the dialogues from the world's table, and the idle hint once the guide is through.
#include <gtest/gtest.h>

#include "game/actors/ActorOutlets.h"
#include "game/actors/ActorServices.h"
#include "game/actors/Character.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameManager.h"
#include "game/core/GuideLinks.h"
#include "game/progression/missions/TaskList.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/PanelBase.h"
#include "game/ui/UIManager.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// These tests drive the tutorial controller through its saved keys and public calls. A test that
// needs an unfinished guide writes the saved index before the world starts, then calls the skip, a
// dialogue or the idle hint and checks the controller's fields and the store together. Where
// several cases share a test, each pass ends with a new empty store, so no progress leaks into the
// next. The idle hint tests build on the same fixture and add the pop-up that the hint waits for.
class NoviceGuidanceTest : public driftholm::testing::WorldFixture {};

TEST_F(NoviceGuidanceTest, ASaveWithoutTheGuideCountsItFinishedAndGetsTheStartingSurvivors) {
  StartWorld();
  EXPECT_EQ(NoviceGuidance::Instance()->GuideIndex, NoviceGuidance::kFinishedIndex);
  EXPECT_TRUE(NoviceGuidance::Instance()->isFinishGuide);
  EXPECT_EQ(actor_outlets::GuideIndex(), NoviceGuidance::kFinishedIndex);
  // The survivors do not come with the start itself, so a second and a half passes before the
  // roster is read.
  Frames(90);
  const auto roster = SurvivorManager::Instance()->GetSurvivors(1);
  ASSERT_EQ(roster.size(), 2u) << "the world's starting survivors";
  EXPECT_EQ(roster[0].survivorId, 1);
  EXPECT_EQ(roster[1].survivorId, 2);
  for (const auto& s : roster) {
    Character* c = CharacterManager::Instance()->GetCharacter(s.uniqueId);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->behaviorType, CharBehaviorType::None) << "sent on at once";
  }
  // A second start does not add them again.
  rt->LoadSceneAsync("Scene_1");
  // Five seconds leave room for the scene to load and for the survivors' delay to pass again; a
  // repeated grant would show as more than two.
  for (int i = 0; i < 300; ++i) rt->StepFrame(1.0 / 60);
  EXPECT_EQ(SurvivorManager::Instance()->GetSurvivors(1).size(), 2u);
}

TEST_F(NoviceGuidanceTest, SavedProgressIsReadAndHoldsTheRouterBack) {
  // The index has to be in the store before the world starts, because the checks right after the
  // start expect it to be loaded.
  PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", 5);
  StartWorld();
  EXPECT_EQ(NoviceGuidance::Instance()->GuideIndex, 5);
  EXPECT_FALSE(NoviceGuidance::Instance()->isFinishGuide);
  EXPECT_EQ(actor_outlets::GuideIndex(), 5);
  // This is the same wait after which the finished guide has its two survivors, so an empty roster
  // means they were held back and are not just late.
  Frames(90);
  EXPECT_TRUE(SurvivorManager::Instance()->GetSurvivors(1).empty()) << "the guide itself brings them";
}

struct SkipCase {
  const char* name;
  int savedIndex;
  bool spawnsSurvivors;
};

TEST_F(NoviceGuidanceTest, TheSkipFinishesTheGuideAndBuildsWhatItWouldHaveBuilt) {
  // Only the index is saved, with no roster. The skip at 1 therefore ends with the two starting
  // survivors, while the skip at 8 adds none and ends with 0.
  for (SkipCase c : {SkipCase{"at the intro", 1, true}, SkipCase{"at the bedroom", 8, false}}) {
    SCOPED_TRACE(c.name);
    PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", c.savedIndex);
    StartWorld();
    NoviceGuidance* guide = NoviceGuidance::Instance();
    ASSERT_FALSE(guide->isFinishGuide);
    // The metal store is unlocked the normal way, for its price.
    GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");
    guide->GMFinishGuidance();
    EXPECT_TRUE(guide->isFinishGuide);
    EXPECT_EQ(guide->GuideIndex, 19);
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("noviceGuidanceIndex_1", 0), 19);
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("noviceGuidance_1", 0), 1);
    Frames(120);
    for (int id : {10, 11, 12, 13, 14, 15}) EXPECT_GE(UpgradeManager::Instance()->GetBuildLevel(id), 1) << id;
    // The store's unlock runs on game time even after a skip. With the 2 seconds above, 33 seconds
    // have passed when its level is read.
    Frames(31 * 60);
    EXPECT_GE(UpgradeManager::Instance()->GetUnitLevel(120201), 1) << "the metal store, once its unlock time has run";
    EXPECT_EQ(SurvivorManager::Instance()->GetSurvivors(1).size(), c.spawnsSurvivors ? 2u : 0u);
    // A second skip changes nothing.
    const auto before = PlayerPrefsDictionary::GetInt("noviceGuidanceIndex_1", 0);
    guide->GMFinishGuidance();
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("noviceGuidanceIndex_1", 0), before);
    // The old world goes down before its store is replaced, and the next pass starts on an empty
    // one. Otherwise the finished index 19 would carry over along with the buildings.
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
  }
}

TEST_F(NoviceGuidanceTest, FinishingEveryGuideOnAFreshWorldSetsTheFiveFlags) {
  // Without a saved index the guide would count as finished from the start, and there would be
  // nothing left to finish.
  PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", 1);
  StartWorld();
  NoviceGuidance* guide = NoviceGuidance::Instance();
  EXPECT_FALSE(guide->isFishingGuide);
  guide->GMFinishAllGuidance();
  EXPECT_EQ(guide->GuideIndex, 19);
  for (const char* key : {"FinishCollectGuidance", "FinishFishingGuidance", "FinishSurvivorGuidance",
                          "FinishChestGuidance", "FinishExploreGuidance"}) {
    EXPECT_EQ(PlayerPrefsDictionary::GetInt(key, 0), 1) << key;
  }
  // The flags in memory are checked as well as the stored keys, since the running controller must
  // agree with the save without a reload.
  EXPECT_TRUE(guide->isCollectionGuide && guide->isFishingGuide && guide->isSurvivorGuide && guide->isChestGuide &&
              guide->isExploreGuide);
}

TEST_F(NoviceGuidanceTest, ADialogueIsBuiltFromTheTableAndAMissingOneRunsItsCloseAtOnce) {
  StartWorld();
  NoviceGuidance* guide = NoviceGuidance::Instance();
  // With the world's own table emptied, id 1 is the only dialogue there is, which makes 99 certain
  // to be missing.
  guide->dicGuideTalls.clear();
  GuideTall talk;
  talk.id = 1;
  // The second number picks the speaker: 1 and 2 appear on the left and 3 on the right. Once all
  // three lines are up, the left pool holds two bubbles and the right pool one.
  talk.TallData = {{0, 1, "GuideTall_1_1"}, {1, 2, "GuideTall_1_2"}, {2, 3, "GuideTall_1_3"}};
  guide->dicGuideTalls[1] = talk;
  int closed = 0;
  guide->PlayTallGuidanceTallData(1, [&] { ++closed; });
  PlayerTallGuide* p = guide->uINovice->TallGuide.get();
  ASSERT_TRUE(p->IsOpen());
  Frames(30);
  ASSERT_EQ(p->LeftTall.LivingPool.size(), 1u);
  auto* item = p->LeftTall.LivingPool[0]->GetComponent<PlayerTall_Item>();
  EXPECT_EQ(item->NameText->text, guide->OrvoName);
  // The bubble on show carries the texts, not the template it was made from.
  EXPECT_TRUE(item->NameText->transform()->IsChildOf(p->LeftTall.LivingPool[0]->transform()));
  EXPECT_FALSE(guide->OrvoName.empty());
  EXPECT_NE(item->TalkText->text, "GuideTall_1_1") << "the text of the key, not the key";
  // Each pass ends the current line and gives the next one half a second to slide in. Two passes
  // bring up lines two and three, and the callback still waits because nothing has closed the
  // dialogue.
  for (int i = 0; i < 2; ++i) {
    p->SkipTall();
    Frames(30);
  }
  EXPECT_EQ(p->RightTall.LivingPool.size(), 1u);
  EXPECT_EQ(p->LeftTall.LivingPool.size(), 2u) << "a line marked 2 is the guide's, on the left";
  EXPECT_EQ(closed, 0);

  engine::Log::Clear();
  // No frame runs between this call and the check, so the callback must come from inside the call.
  // A guide waiting on a missing dialogue would otherwise never move on.
  guide->PlayTallGuidanceTallData(99, [&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(engine::Log::Contains("guide dialogue 99", engine::LogLevel::Error));
}

TEST_F(NoviceGuidanceTest, AnotherWorldWithADialogueTableButNoScriptCountsTheGuideFinished) {
  StartWorld();
  PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_2", 3);
  // World 2 is made active before the component is added, so the guide works on the keys ending in
  // _2. World 1 is put back once the guide has started.
  SetActiveWorld(2);
  auto* o = engine::GameObject::Create("OtherWorldGuide");
  auto* guide = o->AddComponent<NoviceGuidance>();
  ASSERT_FALSE(guide->isFinishGuide);
  engine::Log::Clear();
  guide->StartNoviceGuide();
  SetActiveWorld(1);
  EXPECT_TRUE(guide->isFinishGuide) << "its taps, offline time and hunger are not held back for ever";
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("noviceGuidance_2", 0), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("noviceGuidanceIndex_2", 0), 19);
  EXPECT_TRUE(engine::Log::Contains("no scripted guide", engine::LogLevel::Error));
}

// Adds what the idle hint needs around a started world: a registered milestone panel and a way to
// reach the task list.
class IdleHintTest : public NoviceGuidanceTest {
 protected:
  // The guide is finished only when no index was saved beforehand. A test that stores one first
  // gets a running guide with the same panel in place.
  NoviceGuidance* StartFinished() {
    StartWorld();
    // The hint waits for the milestone pop-up to be known.
    auto* o = engine::GameObject::Create("TaskProgress", true);
    o->transform()->SetParent(UIManager::Instance()->FullScreenUI()->transform(), false);
    o->SetActive(false);
    UIManager::Instance()->panelNameDict["TaskProgress"] = o->AddComponent<PanelBase>();
    return NoviceGuidance::Instance();
  }
  // The search includes inactive children, so the list is found even while its panel is hidden.
  // The result is null when the main UI has no such tag.
  TaskListPanel* Tasks() {
    MainUITag* tag = GameManager::Instance()->mainUI->GetTag("TaskPanel");
    return tag ? tag->gameObject()->GetComponentInChildren<TaskListPanel>(true) : nullptr;
  }
};

TEST_F(IdleHintTest, AfterTheIdleTimeTheHintPointsAtTheFirstOfItsTable) {
  NoviceGuidance* guide = StartFinished();
  TaskListPanel* tasks = Tasks();
  ASSERT_NE(tasks, nullptr);
  // Any row that is already claimable would win over the plain task, so all are cleared to start
  // from the lowest rank. The ranks are then raised one at a time.
  for (auto& row : tasks->normalTaskList) row->CanGetReward = false;
  EXPECT_EQ(guide->ChooseHint(), UINoviceFingerTag::TaskFrist);
  tasks->normalTaskList[0]->CanGetReward = true;
  EXPECT_EQ(guide->ChooseHint(), UINoviceFingerTag::TaskFinish) << "a task to claim outranks the plain task";
  GuideLinks::Get().milestoneCanPay = [] { return true; };
  EXPECT_EQ(guide->ChooseHint(), UINoviceFingerTag::TaskProgressClick) << "the milestone outranks tasks";
  // GuideLinks is shared state, so the milestone hook is removed before the timed part; left in
  // place it would keep outranking the tasks.
  GuideLinks::Get().milestoneCanPay = nullptr;

  // Counting starts from a known 0. After 240 frames the timer is at 4 seconds, and 80 more bring
  // it to about 5.3, past the threshold of five.
  guide->guideTimeStamp = 0;
  Frames(4 * 60);
  EXPECT_FALSE(guide->isNotClickAnymore) << "not yet five seconds";
  Frames(80);
  EXPECT_TRUE(guide->isNotClickAnymore);
  // Compared with a fresh choice and not a fixed tag, because the rows may change while the frames
  // run.
  EXPECT_EQ(guide->curUINoviceFingerTag, guide->ChooseHint());
  EXPECT_TRUE(guide->uINovice->gameObject()->activeSelf());
  guide->StopLeisureTimeGuidanceOnce();
  EXPECT_FALSE(guide->isNotClickAnymore);
  EXPECT_EQ(guide->guideTimeStamp, 0);
}

TEST_F(IdleHintTest, HoldingATouchKeepsTheTimerASecondBelowTheThreshold) {
  NoviceGuidance* guide = StartFinished();
  engine::UIDriver ui(*rt);
  ui.UseMouse(true);
  ui.PressAt({700, 40});
  // Ten seconds is twice the threshold, so without the hold the hint would have come long before.
  for (int i = 0; i < 10 * 60; ++i) ui.Frame();
  EXPECT_NEAR(guide->guideTimeStamp, 4, 1e-3);
  EXPECT_FALSE(guide->isNotClickAnymore);
  ui.Release();
  // From the held value of 4, 75 frames add 1.25 seconds and take the timer past 5. Had the
  // release reset it to 0, the hint would not be there yet.
  Frames(75);
  EXPECT_TRUE(guide->isNotClickAnymore) << "about a second after the release";
}

TEST_F(IdleHintTest, NoHintWhileTheGuideRuns) {
  PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", 10);
  NoviceGuidance* guide = StartFinished();
  Frames(10 * 60);
  EXPECT_FALSE(guide->isNotClickAnymore);
  // The timer does not count at all while the guide runs, so no hint can jump out the moment the
  // guide ends.
  EXPECT_EQ(guide->guideTimeStamp, 0);
}

}  // namespace

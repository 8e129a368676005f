// The feature guides after the scripted guide: each waits for its feature and a free screen,
// plays once, and a quit resumes it at its second half; the exploration guide runs beside them.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/TutorialAutoPlay.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {

// The order is a contract with Start, whose string of digits sets these flags by position: "10001"
// marks the collection and exploration guides as finished and leaves fishing, survivor and chest
// open.
constexpr const char* kFlagKeys[] = {"FinishCollectGuidance", "FinishFishingGuidance", "FinishSurvivorGuidance",
                                     "FinishChestGuidance", "FinishExploreGuidance"};

// Each test writes a save at a chosen point, starts the world on it, and then meets or withholds
// what a guide waits for. Guides are recognised by the number of the dialogue on show, by the
// finger tag or by the name in Summary.
class FeatureGuidesTest : public driftholm::testing::WorldFixture {
 protected:
  // A save past the scripted guide at `index`; `done` holds the five flags in the order above.
  NoviceGuidance* Start(int index, std::string done) {
    // The keys are written before StartWorld, since the guidance picks up its progress from the
    // save when the world starts. The string must hold five characters; anything other than '1'
    // leaves its flag at 0.
    PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", index);
    PlayerPrefsDictionary::SetInt("noviceGuidance_1", 1);
    for (std::size_t i = 0; i < 5; ++i) PlayerPrefsDictionary::SetInt(kFlagKeys[i], done[i] == '1' ? 1 : 0);
    StartWorld();
    return NoviceGuidance::Instance();
  }
  MainUI* Hud() { return GameManager::Instance()->mainUI; }
  // Opens a HUD element directly, without meeting the conditions the game sets for it. Both the
  // flag and the active object are set, so that the element counts as unlocked and is really on
  // screen.
  void Unlock(const char* element) {
    MainUITag* tag = Hud()->GetTag(element);
    ASSERT_NE(tag, nullptr) << element;
    tag->IsUnlock = true;
    tag->gameObject()->SetActive(true);
  }
  UINoviceGuidance* Ov() { return NoviceGuidance::Instance()->uINovice; }
  void CloseDialogue() {
    PlayerTallGuide* talk = Ov()->TallGuide.get();
    // The close button appears only when the text has run out, so the text is skipped frame by
    // frame until then. The limit of 600 frames, ten seconds of game time, keeps a stuck dialogue
    // from hanging the test.
    for (int i = 0; i < 600 && talk->IsOpen() && !talk->CloseBtn->gameObject()->activeInHierarchy(); ++i) {
      talk->SkipTall();
      Frames(1);
    }
    ASSERT_TRUE(talk->CloseBtn->gameObject()->activeInHierarchy());
    talk->CloseBtn->onClick.Invoke();
    Frames(1);
  }
  // Steps until `done` holds or `seconds` of game time pass.
  template <class F>
  bool Until(F done, double seconds = 10) {
    // The condition is tested before each frame, so one that already holds costs no time. It is
    // tested once more after the last frame, so a change made by that frame still counts.
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  static bool MarkedForUpload(engine::PrefStore& s, const std::string& key) {
    // The quotes are part of the search, so a key does not match merely because a longer key
    // contains its name.
    return s.GetString("net_save_keys", "").find("\"" + key + "\"") != std::string::npos;
  }
  void OpenWindow(const char* name) {
    UIManager::Instance()->ShowUI(name);
    Frames(30);
    // Checks that some window counts as open, not that it is the named one. This is the state the
    // guides wait on.
    ASSERT_TRUE(UIWindown::HaveUI()) << name;
  }
  void CloseWindow(const char* name) {
    UIManager::Instance()->HideUI(name);
    Frames(30);
  }
};

TEST_F(FeatureGuidesTest, TheFishingGuideWaitsForTheDailyLoginAndAnyWindowAndItsHudFingerGivesWayToWindows) {
  // Collection is finished and exploration is marked finished too, so the fishing guide is next in
  // line and the exploration guide cannot interfere.
  NoviceGuidance* guide = Start(21, "10001");
  OpenWindow("DailyLogin");
  Unlock("FishingBtn");
  Frames(4 * 60);
  EXPECT_EQ(guide->DialogueOnShow(), 0);
  EXPECT_EQ(guide->Summary()["featureGuide"], "") << "waiting is not running";
  // The second window opens before the first closes. With a gap between them the screen would be
  // free for a moment and the guide could start there.
  UIManager::Instance()->ShowPopUI("CollectionPanel", {});
  CloseWindow("DailyLogin");
  ASSERT_TRUE(UIWindown::HaveUI());
  Frames(60);
  EXPECT_EQ(guide->DialogueOnShow(), 0) << "another window holds it back too";
  CloseWindow("CollectionPanel");
  ASSERT_TRUE(Until([&] { return guide->DialogueOnShow() == 16; }));
  EXPECT_EQ(guide->Summary()["featureGuide"], "fishing");
  CloseDialogue();
  ASSERT_TRUE(Until([&] { return guide->FishingMainUIShow; }));
  EXPECT_TRUE(Ov()->IsShowMainUIFinger) << "the HUD finger on the fishing button";
  {
    // It touches the button with its fingertip (the top of the finger, a little left of the
    // middle of its picture), as the overlay's hand does.
    engine::GameObject* finger = GameManager::Instance()->mainUI->finger.get();
    ASSERT_TRUE(finger && finger->activeInHierarchy());
    engine::RectTransform* rt = finger->rectTransform();
    // Layout may still be pending, so it is brought up to date before positions are measured.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect r = rt->rect();
    engine::Vec2 tip;
    // The point is taken at 48% of the width and 95% of the height of the finger's rectangle. For
    // one 100 wide that starts at x = -50, this is x = -2, just left of the middle.
    ASSERT_TRUE(engine::RectTransformUtility::WorldToScreenPoint(
        rt, rt->TransformPoint({r.x + r.width * 0.48f, r.y + r.height * 0.95f, 0}), &tip));
    const auto button = engine::UIDriver::ScreenCenterOf(UINoviceGuidance::Anchor(UINoviceFingerTag::ClickFishingGame)->gameObject());
    ASSERT_TRUE(button.has_value());
    EXPECT_NEAR(tip.x, button->x, 4);
    EXPECT_NEAR(tip.y, button->y, 4);
  }
  EXPECT_FALSE(guide->isNoviceGuideing) << "world taps pass while the HUD finger waits";

  // A precondition for the next steps: windows hide and restore the HUD finger only while the
  // overlay's current finger is this one.
  ASSERT_EQ(Ov()->curShowFingerTag, UINoviceFingerTag::ClickFishingGame);
  OpenWindow("CollectionPanel");
  EXPECT_FALSE(Ov()->IsShowMainUIFinger);
  CloseWindow("CollectionPanel");
  EXPECT_TRUE(Ov()->IsShowMainUIFinger) << "back once every window is closed";

  // Another finger on show since: a window leaves the HUD finger alone.
  Ov()->curShowFingerTag = UINoviceFingerTag::TaskFrist;
  OpenWindow("CollectionPanel");
  EXPECT_TRUE(Ov()->IsShowMainUIFinger);
  CloseWindow("CollectionPanel");
}

TEST_F(FeatureGuidesTest, WithAllFourChainedFlagsSetNothingShows) {
  // The exploration flag is still 0, but its button is not among those unlocked, so that guide has
  // no reason to start either.
  NoviceGuidance* guide = Start(27, "11110");
  for (const char* e : {"FishingBtn", "ShopBtn", "SurvivorButton"}) Unlock(e);
  Frames(5 * 60);
  EXPECT_EQ(guide->DialogueOnShow(), 0);
  EXPECT_FALSE(guide->IsFunctionGuide);
  EXPECT_FALSE(guide->isNoviceGuide);
  EXPECT_FALSE(Ov()->IsShowMainUIFinger);
  EXPECT_EQ(guide->Summary()["featureGuide"], "");
}

// One saved point and what must appear first after a restart. A dialogue number other than 0 is
// what the test waits for; with 0 it waits for the finger instead.
struct FeatureResumeCase {
  const char* name;
  int index;
  const char* done;
  const char* unlock;
  int dialogue;             // what plays first at the next start, 0 for none
  UINoviceFingerTag finger;  // or the finger it asks for
  const char* guideName;
};

TEST_F(FeatureGuidesTest, AQuitResumesEachGuideAtItsSecondHalf) {
  const FeatureResumeCase cases[] = {
      {"collection, item taken", 20, "00000", "collectionBtn", 0, UINoviceFingerTag::ClickCollection, "collection"},
      {"fishing, first cast over", 22, "10000", "FishingBtn", 17, UINoviceFingerTag::None, "fishing"},
      {"survivor, list refreshed", 24, "11000", "SurvivorButton", 0, UINoviceFingerTag::SurvivorChoose, "survivor"},
      {"chest opened", 26, "11100", "ShopBtn", 22, UINoviceFingerTag::None, "chest"},
      {"exploration before sailing", 27, "11110", "ExplorBtn", 24, UINoviceFingerTag::None, "explore"},
  };
  for (const FeatureResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    NoviceGuidance* guide = Start(c.index, c.done);
    // The collection case depends on the drops being unlocked; for the other cases this changes
    // nothing they check.
    if (DropCtrl* drops = GameSceneManager::Instance()->dropCtrl) drops->Unlock();
    Unlock(c.unlock);
    if (c.dialogue) {
      EXPECT_TRUE(Until([&] { return guide->DialogueOnShow() == c.dialogue; }));
    } else {
      EXPECT_TRUE(Until([&] { return Ov()->curShowFingerTag == c.finger; }));
    }
    EXPECT_EQ(guide->Summary()["featureGuide"], c.guideName);
    // The index must still be the saved one when the guide shows up. A lower one would mean that
    // the first half had been replayed.
    EXPECT_EQ(guide->GuideIndex, c.index) << "nothing replayed before it";
    // The fixture is taken down and set up again by hand to act as a restart. The store is
    // replaced in between, so no flag of one case reaches the next, and the last SetUp leaves a
    // live fixture for the framework's own TearDown.
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
  }
}

TEST_F(FeatureGuidesTest, AVoyageUnderWaySetsTheExplorationFlagForTheCloudWithoutAGuide) {
  NoviceGuidance* guide = Start(27, "11110");
  // The voyage is set before the button is unlocked. The other way round, the guide could start in
  // between.
  ExploreMgr::Instance()->ExploreState = ExploreStateType::Exploring;
  Unlock("ExplorBtn");
  ASSERT_TRUE(Until([&] { return guide->isExploreGuide; }));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("FinishExploreGuidance", 0), 1);
  // The local value alone is not enough: the key must also be listed for upload, or the cloud save
  // would miss it.
  EXPECT_TRUE(MarkedForUpload(*store, "FinishExploreGuidance"));
  Frames(120);
  EXPECT_EQ(guide->DialogueOnShow(), 0);
  EXPECT_FALSE(guide->isExploreGuideing);
}

TEST_F(FeatureGuidesTest, TheShortcutWithTheUnitUnlockedFinishesTheFishingGuideAndACastLeavesTheIndex) {
  NoviceGuidance* guide = Start(21, "10001");
  // Pays for the unlock, whose success is asserted a few lines below, since the shortcut depends
  // on it.
  GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");
  UpgradeManager::Instance()->UnlockUnit(100301);
  Frames(10);
  ASSERT_GE(UpgradeManager::Instance()->GetUnitLevel(100301), 1);
  Unlock("FishingBtn");
  // The index goes from 21 to 23 without any dialogue, passing over the half-way point at 22 where
  // an interrupted guide would resume.
  ASSERT_TRUE(Until([&] { return guide->GuideIndex == 23; }));
  EXPECT_TRUE(guide->isFishingGuide);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("FinishFishingGuidance", 0), 1);
  EXPECT_EQ(guide->DialogueOnShow(), 0) << "not shown";
  // The panel's end-of-cast hooks after it: no finger, no strip, the index stays.
  for (const char* hook : {"FishingGameGuideStar", "FishingEndGuide", "FishingGuideRewardClick", "FishingGuideStep1End"}) {
    guide->Hook(hook);
  }
  Frames(60);
  EXPECT_GE(guide->GuideIndex, 23);
  EXPECT_NE(Ov()->curShowFingerTag, UINoviceFingerTag::FishingGameReward);
  EXPECT_NE(Ov()->curShowFingerTag, UINoviceFingerTag::FinishGameLevelClose);
}

TEST_F(FeatureGuidesTest, ACastDuringTheCollectionGuideTouchesNeitherIndexNorFingers) {
  // The collection guide's second half is saved and no flag is set, so the fishing hooks arrive
  // before their guide's turn.
  NoviceGuidance* guide = Start(20, "00000");
  Frames(10);
  for (const char* hook : {"FishingGameGuideStar", "FishingEndGuide", "FishingGuideRewardClick", "FishingGuideStep1End"}) {
    guide->Hook(hook);
  }
  Frames(60);
  EXPECT_EQ(guide->GuideIndex, 20);
  // The saved index is checked as well as the one in memory, because a wrong value written here
  // would make the next start skip the collection guide.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("noviceGuidanceIndex_1", 0), 20);
  EXPECT_FALSE(guide->isNoviceGuideing);
  for (UINoviceFingerTag t : {UINoviceFingerTag::FishingGameGo, UINoviceFingerTag::FishingGameReward,
                              UINoviceFingerTag::FinishGameLevelClose}) {
    EXPECT_NE(Ov()->curShowFingerTag, t);
  }
}

TEST_F(FeatureGuidesTest, NoItemAfterTheForcedSpawnHandsTheCollectionGuideBackForTheNextStart) {
  NoviceGuidance* guide = Start(19, "00000");
  DropCtrl* drops = GameSceneManager::Instance()->dropCtrl;
  ASSERT_NE(drops, nullptr);
  // No free spawn point: the forced spawn places nothing.
  drops->TransbuildId.clear();
  // Unlocked only after the spawn points are gone, so the guide has no chance to find an item.
  drops->Unlock();
  engine::Log::Clear();
  ASSERT_TRUE(Until([&] { return engine::Log::Contains("no floating item", engine::LogLevel::Error); }));
  Frames(10);
  // The guide ends without counting as finished: the index stays at 19 and the saved flag at 0, so
  // the next start tries it again.
  EXPECT_FALSE(guide->isCollectionGuide);
  EXPECT_EQ(guide->GuideIndex, 19);
  EXPECT_FALSE(guide->IsFunctionGuide);
  EXPECT_FALSE(guide->isNoviceGuideing) << "the world takes taps again";
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("FinishCollectGuidance", 0), 0);
}

TEST_F(FeatureGuidesTest, TheExplorationGuideRecordsItsEndThroughTheWrapperWhenTheBoatSails) {
  NoviceGuidance* guide = Start(27, "11110");
  Unlock("ExplorBtn");
  ASSERT_TRUE(Until([&] { return guide->DialogueOnShow() == 24; }));
  EXPECT_TRUE(guide->isExploreGuideing);
  CloseDialogue();
  // The hooks follow the player's path through the panel, from opening it to sending the boat, and
  // must keep that order.
  guide->Hook("ShowExplorePanelLog");
  guide->Hook("ExploreChooseLog");
  guide->Hook("ExploreChooseNext");
  guide->Hook("ExploreChooseFinish");
  // The end is recorded as soon as the boat is sent, before dialogue 25 appears, so quitting
  // during that last dialogue does not bring the guide back.
  EXPECT_TRUE(guide->isExploreGuide);
  EXPECT_TRUE(MarkedForUpload(*store, "FinishExploreGuidance"));
  ASSERT_TRUE(Until([&] { return guide->DialogueOnShow() == 25; }));
  // Closing the panel must clear the guide's finger, or it would go on pointing at something no
  // longer on screen.
  guide->Hook("ExplorePanelHide");
  EXPECT_EQ(guide->ExploreFinger, UINoviceFingerTag::None);
}

}  // namespace

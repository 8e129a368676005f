// A player past the first world's guide and the handbook's plays the feature guides in the window
// with the mouse: each hand is clicked where its fingertip is painted (the HUD's finger on a
// button too), each dialogue by its painted continue button, and what the guide leaves to the
// player (the fishing game's level display, the chest's reveal, closing a window) is clicked where
// it is drawn. Fishing through to its unit, recruiting, chests with the first director; then the
// exploration guide, in Chinese, to sailing and the free speed-up.
// DRIFTHOLM_SCENARIO_SHOTS=DIR keeps the frames' pictures and records there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "BridgeKeys.h"
#include "GuideWindow.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/ChestPlane.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/progression/rewards/ExplorePanel.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"
#include "game/world/GameHost.h"

namespace driftholm::window {
namespace {

constexpr const char* kFlagKeys[] = {"FinishCollectGuidance", "FinishFishingGuidance", "FinishSurvivorGuidance",
                                     "FinishChestGuidance", "FinishExploreGuidance"};

GameOptions SaveIn(const std::filesystem::path& dir, int laterSeconds) {
  GameOptions o;
  o.saveDir = dir;
  o.startTime = engine::LocalDateTime(2031, 6, 1, 9, 0, 0).AddSeconds(laterSeconds);
  return o;
}

class FeatureGuideWindowTest : public GuideWindow {
 protected:
  void TearDown() override {
    GuideWindow::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Opens the window on a save whose scripted guide is through, at guide progress `index`, with
  // the five guides' flags as `done` gives them in the order of kFlagKeys.
  void OpenOnSave(int index, const char* done) {
    dir_ = std::filesystem::temp_directory_path() / ("driftholm-guidewin-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    engine::StaticState::ResetAll();
    {
      GameHost seed(SaveIn(dir_, 0));
      for (int i = 0; i < 60 * 20 && !LoadingManager::isLoadSceneFinish; ++i) seed.Step(1.0 / 60);
      ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
      for (int i = 0; i < 60 * 5; ++i) seed.Step(1.0 / 60);
      PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", index);
      PlayerPrefsDictionary::SetInt("noviceGuidance_1", 1);
      for (int i = 0; i < 5; ++i) PlayerPrefsDictionary::SetInt(kFlagKeys[i], done[i] == '1' ? 1 : 0);
      ASSERT_TRUE(seed.Quit());
    }
    Open(SaveIn(dir_, 60));
    followHudFinger_ = true;
    closeStrayWindows_ = true;
  }
  // Clicks a button the guide leaves to the player, where it is drawn, when it is up.
  bool ClickShown(const engine::Handle<engine::Button>& b) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    const auto at = engine::UIDriver::ScreenCenterOf(b->gameObject());
    if (!at) return false;
    ClickAt(*at);
    Seconds(0.3);
    return true;
  }
  // The player closes what is open with the back key, newest first.
  void CloseWindows() {
    for (int i = 0; i < 8 && UIWindown::HaveUI(); ++i) {
      PressEscape(bridge, [this] { Frame(); });
      Seconds(0.6);
    }
  }
  std::filesystem::path dir_;
};

TEST_F(FeatureGuideWindowTest, FishingRecruitingAndChestsWithTheFirstDirectorArePlayedWithTheMouse) {
  ASSERT_NO_FATAL_FAILURE(OpenOnSave(21, "10000"));
  NoviceGuidance* guide = NoviceGuidance::Instance();
  ASSERT_EQ(guide->GuideIndex, 21);
  UINoviceGuidance* ov = guide->uINovice;
  GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");
  MainUI* hud = GameManager::Instance()->mainUI;

  // The fishing game: the HUD finger on its button, the panel's fingers through a cast and its
  // claim; the player clicks the level display away, the guide leads on to the unit.
  hud->UnlockMainUI("FishingBtn");
  bool sawHudFinger = false, sawFishing = false;
  ASSERT_TRUE(PlayUntil([&] { return ov->curShowFingerTag == UINoviceFingerTag::FishingGameReward; }, 90, [&] {
    if (!sawHudFinger && guide->FishingMainUIShow && DrawnHudFingertip()) {
      sawHudFinger = true;
      ExpectReadable("fishing-button");
      // The HUD finger's tip is on the button it points at.
      const auto tip = DrawnHudFingertip();
      const auto button = engine::UIDriver::ScreenCenterOf(UINoviceGuidance::Anchor(UINoviceFingerTag::ClickFishingGame)->gameObject());
      ASSERT_TRUE(button.has_value());
      EXPECT_NEAR(tip->x, button->x, 12);
      EXPECT_NEAR(tip->y, button->y, 12);
    }
  })) << Where();
  EXPECT_TRUE(sawHudFinger) << "the HUD finger was drawn on the fishing button";
  EXPECT_EQ(guide->FeatureGuideName(), "fishing");
  ASSERT_TRUE(PlayUntil([&] {
    engine::GameObject* level = engine::GameObject::Find("SkillLevel");
    auto* b = level ? level->GetComponent<engine::Button>() : nullptr;
    return b && level->activeInHierarchy() && !b->onClick.empty();
  }, 30, [&] {
    if (!sawFishing && DrawnFingertip()) {
      sawFishing = true;
      ExpectReadable("fishing-claim");
    }
  })) << Where();
  EXPECT_TRUE(sawFishing) << "the claim's hand was drawn";
  ClickShown(engine::Handle<engine::Button>(engine::GameObject::Find("SkillLevel")->GetComponent<engine::Button>()));
  ASSERT_TRUE(PlayUntil([&] { return guide->isFishingGuide; }, 120)) << Where();
  EXPECT_EQ(guide->GuideIndex, 23);
  ASSERT_TRUE(PlayUntil([] { return UpgradeManager::Instance()->GetUnitLevel(100301) >= 1; }, 120)) << Where();

  // Recruiting follows once the screen is free: the survivor panel, its fingers and dialogues.
  bool sawSurvivor = false;
  ASSERT_TRUE(PlayUntil([&] { return guide->isSurvivorGuide; }, 180, [&] {
    if (!sawSurvivor && guide->FeatureGuideName() == "survivor" && DrawnFingertip()) {
      sawSurvivor = true;
      ExpectReadable("survivor");
    }
  })) << Where();
  EXPECT_TRUE(sawSurvivor) << "recruiting's hand was drawn";
  EXPECT_EQ(guide->GuideIndex, 25);
  CloseWindows();

  // Chests: the HUD finger on the shop's button, the free chest and its window's free button,
  // the reveal clicked through by the player, then the director's unlock.
  hud->UnlockMainUI("ShopBtn");
  hud->UnlockMainUI("DirectorBtn");
  bool sawShop = false;
  ASSERT_TRUE(PlayUntil([&] { return guide->GuideIndex == 26; }, 90, [&] {
    if (!sawShop && UIManager::Instance()->IsShowPanel("ShopPanel") && DrawnFingertip()) {
      sawShop = true;
      ExpectReadable("shop-free-chest");
    }
  })) << Where();
  auto* reveal = UIManager::Instance()->GetPanel<ChestPlane>(ChestPlane::kName);
  ASSERT_NE(reveal, nullptr);
  // The player clicks through the reveal: the chest, the new director's card, the close button.
  bool sawReveal = false;
  ASSERT_TRUE(PlayUntil([&] { return ov->curShowFingerTag == UINoviceFingerTag::ClickManagerBtn; }, 60, [&] {
    if (!reveal->gameObject()->activeInHierarchy() || Drawn("TallGuide/CloseBtn") || DrawnFingertip()) return;
    if (!sawReveal) {
      sawReveal = true;
      ExpectReadable("chest-reveal");
    }
    for (auto* b : {&reveal->IdleWaitClickBtn, &reveal->NewCoachNextBtn, &reveal->NewCoachEndBtn, &reveal->CloseUI}) {
      if (ClickShown(*b)) break;
    }
  })) << Where();
  EXPECT_TRUE(sawReveal) << "the reveal was drawn";
  ASSERT_TRUE(PlayUntil([&] { return guide->isChestGuide; }, 120)) << Where();
  EXPECT_EQ(guide->GuideIndex, 27);
  EXPECT_TRUE(sawShop) << "the shop's hand was drawn";
  EXPECT_FALSE(offScreen_) << "every hand clicked was on the screen";
  for (const char* key : {"FinishFishingGuidance", "FinishSurvivorGuidance", "FinishChestGuidance"}) {
    EXPECT_EQ(PlayerPrefsDictionary::GetInt(key, 0), 1) << key;
  }
  Seconds(1);
  ExpectReadable("after-chest");
}

TEST_F(FeatureGuideWindowTest, TheExplorationGuideIsPlayedInChineseToSailingAndTheFreeSpeedUp) {
  ASSERT_NO_FATAL_FAILURE(OpenOnSave(27, "11110"));
  NoviceGuidance* guide = NoviceGuidance::Instance();
  UINoviceGuidance* ov = guide->uINovice;
  LanguageManager::Instance()->ChangeText(engine::SystemLanguage::ChineseSimplified);
  Seconds(2);
  // The discovery boat is built: its voyages open with the exploration button.
  UpgradeManager::Instance()->MakeCompletedBuilding(16);
  ExploreMgr* voyage = ExploreMgr::Instance();
  bool sawHud = false, sawPanel = false, sawSpeedUp = false;
  float sailed = -1;
  ASSERT_TRUE(PlayUntil([&] { return guide->isExploreGuide && !guide->isExploreGuideing; }, 120, [&] {
    if (!sawHud && ov->IsShowMainUIFinger && DrawnHudFingertip()) {
      sawHud = true;
      ExpectReadable("zh-explore-button");
    }
    if (!sawPanel && guide->IsShowMainExploreFinger && DrawnFingertip()) {
      sawPanel = true;
      ExpectReadable("zh-explore-crew");
    }
    if (!sawSpeedUp && ov->curShowFingerTag == UINoviceFingerTag::ExploreSpeedUp && DrawnFingertip()) {
      sawSpeedUp = true;
      sailed = voyage->NowExplorTime;
      ExpectReadable("zh-explore-speed-up");
    }
  })) << Where();
  EXPECT_TRUE(sawHud) << "the HUD finger was drawn on the exploration button";
  EXPECT_TRUE(sawPanel) << "the panel's hand was drawn";
  ASSERT_TRUE(sawSpeedUp) << "the free speed-up's hand was drawn";
  EXPECT_TRUE(voyage->ExploreState != ExploreStateType::Exploring || voyage->NowExplorTime >= sailed + voyage->EventTime)
      << "the free speed-up moved the voyage on";
  EXPECT_EQ(guide->GuideIndex, 27);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("FinishExploreGuidance", 0), 1);
  EXPECT_FALSE(offScreen_) << "every hand clicked was on the screen";
  Seconds(1);
  ExpectReadable("zh-after-explore");
}

}  // namespace
}  // namespace driftholm::window

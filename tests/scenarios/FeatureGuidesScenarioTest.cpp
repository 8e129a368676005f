// A save just past the scripted guide, played headless with the guide's fingers tapped and its
// dialogues closed as a player would: the features unlock in turn and each gets its guide through
// the real panels. The handbook's guide runs to its end once the spawner unlocks; the fishing
// guide then waits for the button, its panel takes the player through a cast, the claim and the
// level display to the unit's unlock; recruiting follows through the survivor panel; the shop's
// button then gets the chest guide's finger. The exploration guide, beside them, waits for its
// button, hands over to the exploration panel's fingers once the player opens it and leads
// through the crew's choice to setting sail and the free speed-up.
#include <gtest/gtest.h>

#include "game/panels/ChestPlane.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIDriver.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/collection/RewardProgress.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/progression/rewards/ExplorePanel.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/TutorialAutoPlay.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"
#include "game/world/GameHost.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace feature_guides_scenario {

namespace {

constexpr double kStep = 1.0 / 60;
constexpr const char* kFlagKeys[] = {"FinishCollectGuidance", "FinishFishingGuidance", "FinishSurvivorGuidance",
                                     "FinishChestGuidance", "FinishExploreGuidance"};

GameOptions Options(const std::filesystem::path& dir, int laterSeconds = 0) {
  GameOptions o;
  o.saveDir = dir;
  o.startTime = engine::LocalDateTime(2031, 6, 1, 9, 0, 0).AddSeconds(laterSeconds);
  return o;
}

struct Play {
  GameHost& host;
  TutorialAutoPlay player{TutorialAutoPlay::Mode::Play};
  // Steps with the guide's player until `done` or `seconds` of game time pass.
  bool Until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep) && !done(); ++i) {
      player.BeforeFrame();
      host.Step(kStep);
    }
    return done();
  }
};

NoviceGuidance* Guide() { return NoviceGuidance::Instance(); }
// The player closes what is open, newest first.
void CloseWindows(Play& play) {
  for (int i = 0; i < 8 && UIWindown::HaveUI(); ++i) {
    std::string name;
    if (!UIWindown::popUpList.empty() && UIWindown::popUpList.back()) name = UIWindown::popUpList.back()->name;
    else if (UIWindown::curPanel) name = UIWindown::curPanel->name;
    if (name.empty() || !UIManager::Instance()->HideUI(name)) break;
    play.Until([] { return false; }, 0.5);
  }
}
std::string Level() {
  engine::GameObject* o = engine::GameObject::Find("SkillLevel");
  engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
  return std::string(" level=") + (o ? std::to_string(o->activeInHierarchy()) : "none") + " handlers=" +
         std::to_string(b ? b->onClick.size() : 99);
}
std::string ExploreList() {
  auto* p = UIManager::Instance()->GetPanel<ExplorePanel>("ExplorePanel");
  if (!p) return " explore=none";
  int active = 0;
  for (const auto& i : p->SurvivorItemList) active += i && i->gameObject()->activeInHierarchy();
  return " explore state=" + std::to_string(static_cast<int>(ExploreMgr::Instance()->ExploreState)) +
         " items=" + std::to_string(p->SurvivorItemList.size()) + " active=" + std::to_string(active) +
         " temp=" + std::string(ToName(UINoviceGuidance::tempTag));
}
std::string Windows() {
  std::string out;
  if (UIWindown::curPanel && UIWindown::curPanel->alive()) out += " cur:" + UIWindown::curPanel->name;
  for (const auto& r : UIWindown::popUpList) if (r && r->alive()) out += " pop:" + r->name;
  for (const auto& r : UIWindown::showQueue) if (r && r->alive()) out += " queue:" + r->name;
  for (const auto& r : UIWindown::awaitQueue) if (r && r->alive()) out += " await:" + r->name;
  return out;
}
std::string Bar() {
  CollectionPanel* p = CollectionManager::Instance()->collectionPanel.get();
  RewardProgress* b = p ? p->itemMission.get() : nullptr;
  if (!b) return std::string(" bar=none panel=") + (p ? "yes" : "no");
  return " bar can=" + std::to_string(b->isCanGetReward) + " btn=" + std::to_string(b->getRewardBtn && b->getRewardBtn->gameObject()->activeInHierarchy());
}
std::string State(GameHost& host) {
  UINoviceGuidance* ov = Guide()->uINovice;
  engine::Button* b = ov ? ov->curUseBtn.get() : nullptr;
  return host.Summary()["tutorial"].dump() + " cur=" + std::string(ToName(ov ? ov->curShowFingerTag : UINoviceFingerTag::None)) +
         " book=" + std::to_string(UIManager::Instance()->IsShowPanel("CollectionPanel")) + Bar() +
         " haveUI=" + std::to_string(UIWindown::HaveUI()) + Windows() + Level() + ExploreList() + " login=" + std::to_string(UIManager::Instance()->IsShowPanel("DailyLogin")) +
         " offline=" + std::to_string(UIManager::Instance()->IsShowPanel("OfflinePanel")) +
         " fishBtn=" + std::to_string(GameManager::Instance()->mainUI->IsUnlock("FishingBtn")) + " btn=" + (b ? b->gameObject()->name() : "none") +
         " active=" + std::to_string(b && b->gameObject()->activeInHierarchy()) + " enabled=" + std::to_string(b && b->enabled()) +
         " shown=" + std::to_string(ov && ov->IsFingerShown()) + " at=" + std::to_string(ov ? ov->HandScreenPoint().x : -1) + "," +
         std::to_string(ov ? ov->HandScreenPoint().y : -1) + " anchor=" +
         (ov && UINoviceGuidance::Anchor(ov->curShowFingerTag) ? UINoviceGuidance::Anchor(ov->curShowFingerTag)->transform()->parent()->gameObject()->name() : "none");
}

// A save in `dir` whose scripted guide is through, at progress `index`, with the five flags as
// `done` gives them in the order of kFlagKeys; the starting survivors are aboard.
void SeedSave(const std::filesystem::path& dir, int index, const char* done) {
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
  {
    GameHost host(Options(dir));
    Play play{host};
    ASSERT_TRUE(play.Until([] { return LoadingManager::isLoadSceneFinish; }, 20));
    play.Until([] { return false; }, 5);
    PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", index);
    PlayerPrefsDictionary::SetInt("noviceGuidance_1", 1);
    for (int i = 0; i < 5; ++i) PlayerPrefsDictionary::SetInt(kFlagKeys[i], done[i] == '1' ? 1 : 0);
    ASSERT_TRUE(host.Quit());
  }
  driftholm::testing::ResetGameStatics();
}

TEST(FeatureGuidesScenario, EachFeatureUnlockedInTurnGetsItsGuideOnce) {
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm-guides-" + std::to_string(::getpid()));
  // The scripted guide is through; none of the feature guides has run.
  SeedSave(dir, 19, "00000");
  GameHost host(Options(dir, 60));
  Play play{host};
  ASSERT_TRUE(play.Until([] { return LoadingManager::isLoadSceneFinish; }, 20));
  NoviceGuidance* guide = Guide();
  ASSERT_EQ(guide->GuideIndex, 19);
  ASSERT_FALSE(guide->isCollectionGuide);
  GameManager::Instance()->AddResource(ResourcesType::Wood, Currency(1000000), "test");

  // The flotsam spawner comes with the handbook's button.
  MainUI* hud = GameManager::Instance()->mainUI;
  hud->UnlockMainUI("collectionBtn");
  ASSERT_TRUE(play.Until([] { return GameSceneManager::Instance()->dropCtrl->isUnlock; }, 10));
  ASSERT_TRUE(play.Until([&] { return guide->FeatureGuideName() == "collection"; }, 20)) << State(host);
  // The camera's flight ends on the floating item: the hand over it is on the screen, clear of its edges.
  UINoviceGuidance* ov = guide->uINovice;
  ASSERT_TRUE(play.Until([&] { return guide->GuideIndex == 19 && ov->IsFingerShown() && ov->curShowFingerTag == UINoviceFingerTag::Normal; }, 60))
      << State(host);
  const engine::Vec2 hand = ov->HandScreenPoint();
  EXPECT_GT(hand.x, 0.1f * engine::Screen::width()) << State(host);
  EXPECT_LT(hand.x, 0.9f * engine::Screen::width());
  EXPECT_GT(hand.y, 0.1f * engine::Screen::height());
  EXPECT_LT(hand.y, 0.9f * engine::Screen::height());
  ASSERT_TRUE(play.Until([&] { return guide->isCollectionGuide; }, 120)) << State(host) << " taps " << play.player.taps();
  EXPECT_EQ(guide->GuideIndex, 21);
  // The player closes the new item's card.
  CloseWindows(play);

  // The fishing game: the HUD finger waits for the player's own tap on the button.
  hud->UnlockMainUI("FishingBtn");
  ASSERT_TRUE(play.Until([&] { return guide->FishingMainUIShow; }, 60)) << State(host);
  EXPECT_EQ(guide->FeatureGuideName(), "fishing");
  engine::UIDriver ui(host.runtime(), kStep);
  ui.UseMouse(true);
  ASSERT_TRUE(ui.Tap("FishingBtn"));
  // Its panel takes over: the start finger is tapped, the cast plays, the claim is pointed at.
  ASSERT_TRUE(play.Until([&] { return guide->uINovice->curShowFingerTag == UINoviceFingerTag::FishingGameReward; }, 120))
      << State(host);
  EXPECT_TRUE(guide->isNoviceGuideing);
  EXPECT_EQ(guide->GuideIndex, 21);
  EXPECT_FALSE(guide->isSurvivorGuide) << "one guide at a time";
  // The player taps the level display away; the guide closes the game and leads to the unit.
  ASSERT_TRUE(play.Until([] {
    engine::GameObject* o = engine::GameObject::Find("SkillLevel");
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && o->activeInHierarchy() && b->onClick.size() > 0;
  }, 30)) << State(host);
  ASSERT_TRUE(ui.Tap("SkillLevel"));
  ASSERT_TRUE(play.Until([&] { return guide->GuideIndex == 22; }, 10)) << State(host);
  ASSERT_TRUE(play.Until([&] { return guide->isFishingGuide; }, 120)) << State(host);
  EXPECT_EQ(guide->GuideIndex, 23);
  EXPECT_TRUE(play.Until([] { return UpgradeManager::Instance()->GetUnitLevel(100301) >= 1; }, 600))
      << "the guide's unit unlocked";
  const std::string marked = PlayerPrefsDictionary::GetString("net_save_keys");
  for (const char* key : {"FinishCollectGuidance", "FinishFishingGuidance"}) {
    EXPECT_NE(marked.find(key), std::string::npos) << key << " is marked for the cloud copy";
  }

  // Recruiting follows on its own once the screen is free: it opens the survivor panel.
  ASSERT_TRUE(play.Until([&] { return guide->FeatureGuideName() == "survivor"; }, 30)) << State(host);
  ASSERT_TRUE(play.Until([&] { return guide->isSurvivorGuide; }, 180)) << State(host);
  EXPECT_EQ(guide->GuideIndex, 25);
  CloseWindows(play);

  // Chests: the shop's button gets its finger and keeps it until the player opens the shop.
  hud->UnlockMainUI("ShopBtn");
  ASSERT_TRUE(play.Until([&] { return guide->ChestMainUIShow; }, 60)) << State(host);
  EXPECT_EQ(guide->FeatureGuideName(), "chest");
  EXPECT_TRUE(guide->uINovice->IsShowMainUIFinger);
  EXPECT_EQ(guide->uINovice->curMainShowFingerTag, UINoviceFingerTag::ClickShopBtn);
  // The shop opens on its daily deals; the free chest and its window's free button are pointed at,
  // the chest's reveal leads to the director, whose unlock ends the guide.
  hud->UnlockMainUI("DirectorBtn");  // reached with the star levels that brought the shop
  ASSERT_TRUE(ui.Tap("ShopBtn"));
  ASSERT_TRUE(play.Until([&] { return guide->GuideIndex == 26; }, 60)) << State(host);
  // The player taps through the reveal: the chest, the new director's card, the close button.
  auto* reveal = UIManager::Instance()->GetPanel<ChestPlane>(ChestPlane::kName);
  ASSERT_NE(reveal, nullptr);
  auto tapShown = [&](const engine::Handle<engine::Button>& b) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    auto at = engine::UIDriver::ScreenCenterOf(b->gameObject());
    if (at) ui.TapAt(*at);
    return at.has_value();
  };
  ASSERT_TRUE(play.Until([&] {
    for (auto* b : {&reveal->IdleWaitClickBtn, &reveal->NewCoachNextBtn, &reveal->NewCoachEndBtn, &reveal->CloseUI}) tapShown(*b);
    return guide->uINovice->curShowFingerTag == UINoviceFingerTag::ClickManagerBtn;
  }, 60)) << State(host);
  ASSERT_TRUE(play.Until([&] { return guide->isChestGuide; }, 180)) << State(host);
  EXPECT_EQ(guide->GuideIndex, 27);
  EXPECT_NE(PlayerPrefsDictionary::GetString("net_save_keys").find("FinishChestGuidance"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(FeatureGuidesScenario, TheExplorationGuideLeadsThroughThePanelToSailingAndTheFreeSpeedUp) {
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm-explore-" + std::to_string(::getpid()));
  SeedSave(dir, 27, "11110");
  GameHost host(Options(dir, 60));
  // Its analytics are read back here rather than from the save folder's files.
  platform::AnalyticsSinks::UseRecording();
  Play play{host};
  ASSERT_TRUE(play.Until([] { return LoadingManager::isLoadSceneFinish; }, 20));
  NoviceGuidance* guide = Guide();
  // The discovery boat is built: its voyages open with the exploration button.
  UpgradeManager::Instance()->MakeCompletedBuilding(16);
  ASSERT_TRUE(play.Until([&] { return guide->isExploreGuideing; }, 60)) << State(host);
  ASSERT_EQ(ExploreMgr::Instance()->ExploreState, ExploreStateType::WaitExplore);
  EXPECT_EQ(guide->FeatureGuideName(), "explore");
  // After its dialogue the HUD finger points at the button; the player taps it.
  ASSERT_TRUE(play.Until([&] { return guide->uINovice->IsShowMainUIFinger; }, 60)) << State(host);
  engine::UIDriver ui(host.runtime(), kStep);
  ui.UseMouse(true);
  ASSERT_TRUE(ui.Tap("ExplorBtn"));
  // The panel tells the guide it is up: the HUD finger gives way to the panel's own fingers.
  ASSERT_TRUE(play.Until([&] { return guide->IsShowMainExploreFinger; }, 10)) << State(host);
  EXPECT_FALSE(guide->uINovice->IsShowMainUIFinger);
  EXPECT_TRUE(play.Until([&] { return guide->ExploreFinger == UINoviceFingerTag::ExploreSurvivor; }, 5)) << State(host);
  EXPECT_TRUE(guide->isExploreGuideing);
  EXPECT_FALSE(guide->isExploreGuide) << "finished only when the boat sails";
  // Closed halfway, the panel takes its finger with it; the HUD's finger on the button comes back
  // and the player opens the panel again.
  ASSERT_TRUE(UIManager::Instance()->HideUI("ExplorePanel"));
  play.Until([] { return false; }, 1);
  EXPECT_EQ(guide->ExploreFinger, UINoviceFingerTag::None);
  EXPECT_FALSE(guide->uINovice->IsFingerShown());
  EXPECT_TRUE(guide->uINovice->IsShowMainUIFinger) << State(host);
  ASSERT_TRUE(ui.Tap("ExplorBtn"));
  ASSERT_TRUE(play.Until([&] { return guide->ExploreFinger == UINoviceFingerTag::ExploreSurvivor; }, 5)) << State(host);
  // The player follows the panel's fingers: a survivor chosen, the crew confirmed, the boat sent out.
  ExploreMgr* voyage = ExploreMgr::Instance();
  ASSERT_TRUE(play.Until([&] { return guide->ExploreFinger == UINoviceFingerTag::ExploreNextBtn; }, 10)) << State(host);
  ASSERT_TRUE(play.Until([&] { return guide->isExploreGuide; }, 30)) << State(host);
  EXPECT_EQ(voyage->ExploreState, ExploreStateType::Exploring) << "the boat has sailed";
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("FinishExploreGuidance", 0), 1);
  EXPECT_NE(PlayerPrefsDictionary::GetString("net_save_keys").find("FinishExploreGuidance"), std::string::npos);
  // Its last part: dialogue 25, then the free speed-up, which moves the voyage on and hands back.
  ASSERT_TRUE(play.Until([&] { return guide->uINovice->curShowFingerTag == UINoviceFingerTag::ExploreSpeedUp; }, 30))
      << State(host);
  const float sailed = voyage->NowExplorTime;
  ASSERT_TRUE(play.Until([&] { return !guide->isExploreGuideing; }, 10)) << State(host);
  EXPECT_TRUE(voyage->ExploreState != ExploreStateType::Exploring || voyage->NowExplorTime >= sailed + voyage->EventTime)
      << "the free speed-up moved the voyage on";
  auto* panel = UIManager::Instance()->GetPanel<ExplorePanel>("ExplorePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->FreeSpeedUpAdsBtn->gameObject()->activeSelf()) << "offered once";
  EXPECT_FALSE(guide->uINovice->IsShowMainUIFinger);
  EXPECT_FALSE(guide->isNoviceGuide) << "the screen is handed back";
  // Its analytics in order; the panel shown twice reports its step twice.
  std::vector<std::string> steps;
  for (const auto& p : driftholm::testing::Tracked("discovery_guide")) steps.push_back(p.value("step", ""));
  EXPECT_EQ(steps, (std::vector<std::string>{"1", "2", "3", "3", "4", "5", "6", "7"}));
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace feature_guides_scenario

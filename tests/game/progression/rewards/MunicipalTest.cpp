/*
 * Tests the municipal reward track: points add up to a total, each mission becomes claimable when
 * the total reaches its target, and claims are made in the order of the track. The manager holds
 * the total and the claims, while the red dot, the panel's progress bar and the stored keys are
 * checked to follow it. Tests that need exact numbers lay down a small track with Track; the
 * others read the one loaded with the world. The mayor's talk and the check of the track's data
 * are covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/ui/UIDriver.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/rewards/MunicipalDataCheck.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/progression/rewards/MunicipalPanel.h"
#include "game/ui/FlyItem.h"
#include "game/ui/MainUI.h"
#include "game/ui/RedDot.h"
#include "game/ui/UIManager.h"
#include "support/Analytics.h"
#include "support/GameFixture.h"

using namespace driftholm;
using nalo::ui::reward_progress::RewardProgressBase;

namespace {
MunicipalMission TrackMission(int id, int target, const char* type, int value) {
  MunicipalMission m;
  m.id = id;
  m.conditionValue = target;
  m.rewards = ResData(type, value, "1");
  return m;
}

class MunicipalTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    mgr = MunicipalManager::Instance();
  }
  // The track of targets 10, 30 and 60 with `points` stored, nothing claimed, freshly loaded.
  void Track(int points) {
    // The targets are totals counted from the start and not steps: the second mission needs 30
    // points in all, not 30 more after the first.
    mgr->config.municipalMissions = {TrackMission(1, 10, "Diamond", 5), TrackMission(2, 30, "Coin", 7), TrackMission(3, 60, "Diamond", 9)};
    mgr->totalNum = points;
    mgr->curSaveRewardIndex = 0;
    // Config and total were written directly, past the manager's own methods, so the claimable
    // flags have to be worked out again.
    mgr->UpdateRewardStatus();
  }
  // No refresh is asked for here, so the tests also show that the dot follows the manager by
  // itself. An absent button or dot reads as off.
  bool Dot() {
    engine::Transform* button = engine::Runtime::Current().FindObjectOfType<MainUI>()->transform()->Find(
        "SafeArea/LeftFunctionPanel/MunicipalBtn");
    if (!button) return false;
    button->gameObject()->SetActive(true);  // as once unlocked
    engine::Transform* dot = button->Find("RedDot");
    return dot && dot->gameObject()->GetComponent<RedDot>()->RedDotIsOpen();
  }
  int Diamonds() const { return G::dc().GetItemInt("Diamond"); }
  MunicipalPanel* Open() {
    UIManager::Instance()->ShowUI(MunicipalPanel::kName);
    Frames(3);
    return UIManager::Instance()->GetPanel<MunicipalPanel>(MunicipalPanel::kName);
  }
  MunicipalManager* mgr = nullptr;
};
}  // namespace

TEST_F(MunicipalTest, WorldOnesTrackRisesAndStartsFromTheSavedPoints) {
  const auto& missions = mgr->GetMissions();
  ASSERT_GE(missions.size(), 3u);
  // Targets have to rise strictly, because the bar and the order of claims both go from one target
  // to the next.
  for (std::size_t i = 1; i < missions.size(); ++i) EXPECT_GT(missions[i].conditionValue, missions[i - 1].conditionValue);
  EXPECT_GE(mgr->GetMayorData().talls.size(), 2u);
  EXPECT_EQ(mgr->GetCurTotalNum(), 0);
  EXPECT_FALSE(Dot());
}

TEST_F(MunicipalTest, MissionsBecomeClaimableByTheTotalAndAreClaimedInTurn) {
  Track(35);
  // Held by reference, so the later checks see the flags as each claim changes them.
  auto& m = mgr->GetMissions();
  EXPECT_TRUE(m[0].isCanGetReward);
  EXPECT_TRUE(m[1].isCanGetReward);
  EXPECT_FALSE(m[2].isCanGetReward);
  EXPECT_TRUE(Dot());
  EXPECT_EQ(mgr->GetShowMission()->id, 1);

  const int before = Diamonds();
  mgr->GetRewardOnce();
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("municipal_reward_1_1_"), 1);
  EXPECT_TRUE(PlayerPrefsDictionary::IsMarked("municipal_reward_1_1_"));
  EXPECT_EQ(Diamonds(), before + 5);
  EXPECT_TRUE(m[1].isCanGetReward);
  EXPECT_EQ(mgr->GetRewardsMission()->id, 2);

  mgr->GetRewardOnce();
  mgr->UpdateRewardStatus();
  // The index counts from zero: with the first two missions claimed it stands at 1.
  EXPECT_EQ(mgr->curSaveRewardIndex, 1);
  // The two getters differ here. The mission to show is the next unclaimed one, reached or not,
  // while the mission to reward must be claimable, and 35 points don't reach 60.
  EXPECT_EQ(mgr->GetShowMission()->id, 3);
  EXPECT_EQ(mgr->GetRewardsMission(), nullptr);
  EXPECT_FALSE(Dot());
  mgr->GetRewardOnce();  // nothing claimable: nothing paid
  // Still only the first mission's 5 diamonds, since the second one pays coins.
  EXPECT_EQ(Diamonds(), before + 5);

  // 35 + 25 gives exactly 60, and a target counts as reached when the total equals it.
  mgr->AddValue(25);  // 60 reached
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("municipal_num_save1"), 60);
  EXPECT_TRUE(Dot());
  mgr->GetRewardOnce();
  EXPECT_EQ(mgr->GetShowMission(), nullptr);
  EXPECT_FALSE(Dot());
  EXPECT_EQ(mgr->ClaimedCount(), 3);
}

TEST_F(MunicipalTest, TheDoubleGoesThroughTheAdGateAndPaysTwice) {
  Track(12);
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);  // the gate pays at once
  const int before = Diamonds();
  mgr->GetDoubleReward();
  Frames(2);
  // The first mission's 5 diamonds, paid twice.
  EXPECT_EQ(Diamonds(), before + 10);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("municipal_reward_1_1_"), 1);
  const auto design = driftholm::testing::DesignIds();
  // Printing the last id helps when the search fails; back() must not be called on an empty list,
  // hence the test.
  EXPECT_NE(std::find(design.begin(), design.end(), "World_1:Municipal:1:Noads"), design.end())
      << (design.empty() ? "" : design.back());
}

TEST_F(MunicipalTest, ClaimsAndPointsSurviveALoad) {
  Track(35);
  mgr->GetRewardOnce();
  // Track changed the total only in memory, so the stored points are written by hand before
  // loading again.
  PlayerPrefsDictionary::SetInt("municipal_num_save1", 35);
  // Loaded again, the manager reads the same state back.
  mgr->dataInit = false;
  mgr->curSaveRewardIndex = 0;
  mgr->Init();
  EXPECT_EQ(mgr->GetCurTotalNum(), 35);
  // The shipped track is read again; its first mission (target 20) was claimed under id 1.
  EXPECT_TRUE(mgr->IsHasGotReward(1));
  EXPECT_TRUE(mgr->GetMissions()[0].isFinish);
}

TEST_F(MunicipalTest, AFinishedMealAddsAPointAndFliesItOnlyWithNoPanelOpen) {
  // Only items in flight are counted, as a FlyItem may exist without flying.
  const auto flying = [] {
    int n = 0;
    for (FlyItem* f : engine::Runtime::Current().FindObjectsOfType<FlyItem>()) n += f->flying() ? 1 : 0;
    return n;
  };
  auto& meal = upgrade_outlets::Bind().municipalAddValue;
  // The meal reaches the manager through this link, so an unbound one has to stop the test before
  // it is called.
  ASSERT_TRUE(meal);
  engine::Transform* btn = engine::Runtime::Current().FindObjectOfType<MainUI>()->transform()->Find("SafeArea/LeftFunctionPanel/MunicipalBtn");
  ASSERT_NE(btn, nullptr);
  btn->gameObject()->SetActive(true);
  const int before = flying();
  meal(1);
  EXPECT_EQ(mgr->GetCurTotalNum(), 1);
  EXPECT_GT(flying(), before);
  // Lets the first point's items land, so that they don't disturb the count taken with the panel
  // open.
  Frames(300);
  Open();
  const int during = flying();
  meal(1);
  EXPECT_EQ(mgr->GetCurTotalNum(), 2);
  EXPECT_EQ(flying(), during);
}

TEST_F(MunicipalTest, ThePanelShowsTheTrackOnTheBar) {
  Track(35);
  MunicipalPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  RewardProgressBase* bar = panel->rewardProgress.get();
  ASSERT_EQ(bar->lstRewardTip.size(), 3u);
  // Each of the three missions owns a third of the bar. Two are reached, and 35 is 5 of the 30
  // points between 30 and 60: 2/3 + 1/3 x 5/30 = 0.722.
  EXPECT_NEAR(bar->fillAmount(), 2.0f / 3 + (1.0f / 3) * 5 / 30, 1e-4);
  EXPECT_NEAR(bar->fillAmount(), 0.722f, 1e-3);
  // The stage text counts claimed missions, not reached ones: two could be claimed here, yet it
  // reads 0/3.
  EXPECT_EQ(bar->txtStageValue->text, "0/3");
  EXPECT_TRUE(bar->lstRewardTip[0]->isCanGetReward);
  EXPECT_TRUE(bar->lstRewardTip[1]->isCanGetReward);
  EXPECT_FALSE(bar->lstRewardTip[2]->isCanGetReward);
  EXPECT_TRUE(bar->lstRewardTip[0]->uiFx->activeSelf());
  EXPECT_FALSE(bar->lstRewardTip[2]->uiFx->activeSelf());
  EXPECT_TRUE(bar->btnGetReward->gameObject()->activeSelf());
  EXPECT_TRUE(bar->btnDoubleReward->gameObject()->activeSelf());
  // The button for later takes its turn only when nothing is left to claim, as the check after the
  // taps shows.
  EXPECT_FALSE(bar->btnLater->gameObject()->activeSelf());
  EXPECT_EQ(panel->txtValue->text, "35");
  EXPECT_TRUE(panel->rewardInfoObj->activeSelf());

  // The claim button is tapped through the hit test, three times over.
  engine::UIDriver ui(*rt);
  const int before = Diamonds();
  for (int i = 0; i < 2; ++i) {
    // The position is looked up again for each tap, since the panel may have changed after the
    // claim before. Two taps take the 5 diamonds and the 7 coins.
    const auto at = engine::UIDriver::ScreenCenterOf(bar->btnGetReward->gameObject());
    ASSERT_TRUE(at);
    ui.TapAt(*at);
    Frames(2);
  }
  EXPECT_EQ(Diamonds(), before + 5);
  EXPECT_EQ(bar->txtStageValue->text, "2/3");
  EXPECT_TRUE(bar->btnLater->gameObject()->activeSelf());
  // 35 + 30 = 65 passes the last target of 60, so the third claim completes the track and the
  // panel swaps its information for the closing one.
  mgr->AddValue(30);
  mgr->GetRewardOnce();
  Frames(2);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
  EXPECT_EQ(bar->txtStageValue->text, "3/3");
  EXPECT_FALSE(bar->rewardBtns->activeSelf());
  EXPECT_TRUE(panel->rewardEndInfoObj->activeSelf());
  EXPECT_FALSE(panel->rewardInfoObj->activeSelf());
}

TEST_F(MunicipalTest, TheBarsFillAndScrollFollowTheTargets) {
  using B = RewardProgressBase;
  // The second number is how many targets are reached, the third the total. With none reached, 5
  // of 10 points fill half of the first third, 1/6. Two equal targets leave a stretch of no
  // length, which must not divide by zero. A total of 100 with one target reached is held at the
  // end of the second stretch, 2/3, and an empty track counts as full.
  struct Case {
    std::vector<int> targets;
    int done, value;
    float fill;
  } cases[] = {
      {{10, 30, 60}, 2, 35, 0.7222f}, {{10, 30, 60}, 0, 5, 1.0f / 6}, {{10, 30, 60}, 3, 99, 1},
      {{}, 0, 0, 1},                  {{10, 10}, 1, 10, 0.5f},       {{10, 30, 60}, 1, 100, 2.0f / 3},
  };
  for (const Case& c : cases) EXPECT_NEAR(B::Fill(c.targets, c.done, c.value), c.fill, 1e-3) << c.done << " " << c.value;
}

TEST_F(MunicipalTest, TheMayorAlternatesHisLinesAndAOneLineListRepeats) {
  mgr->config.mayors.talls = {Tall{1, "", "Municipal_dialogue1", true, 0.5f}, Tall{2, "", "Municipal_dialogue2", true, 0.5f}};
  MunicipalPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->txtTallName->text, LinkText("Municipal_MayorName"));
  std::vector<int> seen{panel->curTallId};
  // The id is sampled after every frame, so no change of line is skipped, and an entry is added
  // only when it differs from the one before.
  for (int i = 0; i < 60 * 12; ++i) {
    Frames(1);
    if (panel->curTallId != seen.back()) seen.push_back(panel->curTallId);
  }
  ASSERT_GE(seen.size(), 4u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
  // Hidden, the talk stops.
  UIManager::Instance()->HideUI(MunicipalPanel::kName);
  Frames(2);
  const int at = panel->curTallId;
  // The typed text is compared as well as the id, because a line still being typed would change
  // the text long before the id.
  const std::string typed = panel->tallText->m_Text;
  Frames(60 * 5);
  EXPECT_EQ(panel->tallText->m_Text, typed);
  EXPECT_EQ(panel->curTallId, at);

  const std::vector<Tall> one = {Tall{7, "", "Municipal_dialogue3", true, 0.1f}};
  // The second argument is the id of the line just spoken. It is normally avoided, but with a
  // single line there is nothing else to pick.
  EXPECT_EQ(MunicipalPanel::PickLine(one, 7)->id, 7);
  EXPECT_EQ(MunicipalPanel::PickLine({}, 7), nullptr);
}

TEST(MunicipalDataCheckTest, TheTrackRisesAndTheMayorHasTwoLines) {
  const auto check = [](const MunicipalConfig& c) {
    DataCheckReport report;
    CheckMunicipalData(c, "GameData/SceneData/municipal_data_1", report);
    return report;
  };
  MunicipalConfig good;
  good.municipalMissions = {TrackMission(1, 10, "Diamond", 5), TrackMission(2, 30, "Coin", 7)};
  good.mayors.nameid = "Municipal_MayorName";
  good.mayors.talls = {Tall{1, "", "Municipal_dialogue1", true, 1}, Tall{2, "", "Municipal_dialogue2", true, 1}};
  EXPECT_TRUE(check(good).ok()) << ::testing::PrintToString(check(good).lines());
  // Each case spoils one thing in a copy of the good data and names a piece of text that the
  // report must contain. A target equal to the one before is refused like a falling one. Two lines
  // sharing an id are reported like a single line, because the mayor tells his lines apart by id.
  struct Case {
    const char* what;
    std::function<void(MunicipalConfig&)> spoil;
    const char* mention;
  } cases[] = {
      {"no missions", [](MunicipalConfig& c) { c.municipalMissions.clear(); }, "is empty"},
      {"a falling target", [](MunicipalConfig& c) { c.municipalMissions[1].conditionValue = 10; }, "must be above 10"},
      {"an id twice", [](MunicipalConfig& c) { c.municipalMissions[1].id = 1; }, "used twice"},
      {"one talk line", [](MunicipalConfig& c) { c.mayors.talls.pop_back(); }, "two lines"},
      {"two lines of one id", [](MunicipalConfig& c) { c.mayors.talls[1].id = 1; }, "two lines"},
      {"an unknown reward", [](MunicipalConfig& c) { c.municipalMissions[0].rewards = ResData("Gold", 1, "1"); }, "unknown"},
  };
  for (const Case& c : cases) {
    MunicipalConfig spoilt = good;
    c.spoil(spoilt);
    EXPECT_TRUE(check(spoilt).Mentions(c.mention)) << c.what;
  }
}

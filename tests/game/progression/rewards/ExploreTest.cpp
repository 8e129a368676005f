/*
 * Tests the boat's voyage from the parsing of its saved record to the panel's buttons. The first
 * tests call static functions on plain data and need no world. The others start one, send a crew
 * out and follow the manager from waiting through exploring and the unclaimed reward to the repair
 * and back to waiting. Time is moved by frames, by OfflineAddTime or by setting NowExplorTime, and
 * the wallet and the stored keys show what was paid and saved. Two tests write the saved keys
 * before the world starts, since loading is what they check.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/UIDriver.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/progression/rewards/ExploreDataCheck.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/progression/rewards/ExplorePanel.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// The amount comes back as text and is parsed into a double, so comparisons on a running wallet
// allow a small tolerance.
double Wallet(const char* key) { return std::stod(G::dc().GetItems(key).GetValueNumber()); }

// The fields in order are event won, event time, event reward, wood, food, chests, doubled and the
// crew's ids. Only the crew may be empty, but its separator still has to be there.
TEST(ExploreRecord, ReadsTheEightFieldsAndRefusesADamagedRecord) {
  ExploreRecord r;
  ASSERT_TRUE(ExploreMgr::ParseRecord("1|900|Diamond:5|1050|0|3|0|101/102", r));
  EXPECT_TRUE(r.eventWon);
  EXPECT_EQ(r.eventTime, 900);
  EXPECT_EQ(r.eventReward.eType, ResourcesType::Diamond);
  EXPECT_EQ(r.eventReward.GetCurrency(), Currency(5));
  EXPECT_EQ(r.wood, Currency(1050));
  EXPECT_EQ(r.food, Currency(0));
  EXPECT_EQ(r.chests, 3);
  EXPECT_FALSE(r.doubled);
  EXPECT_EQ(r.crew, (std::vector<int>{101, 102}));
  // The short form with the unit after "/" still reads.
  ASSERT_TRUE(ExploreMgr::ParseRecord("0|12.5|Wood:2/K|12.5/K|7|1|1|", r));
  // The K multiplies by a thousand: 12.5/K is 12500, and 2/K in the reward is 2000.
  EXPECT_EQ(r.wood, Currency(12500));
  EXPECT_EQ(r.eventReward.GetCurrency(), Currency(2000));
  EXPECT_TRUE(r.doubled);
  EXPECT_TRUE(r.crew.empty());
  // Each string spoils one thing: seven fields, a time that is no number, an unknown resource, a
  // crew id with a letter, a reward without its colon, nothing at all, and a negative cargo.
  for (const char* bad : {"1|900|Diamond:5|1050|0|3|0", "1|x|Diamond:5|1050|0|3|0|1", "1|900|Nothing:5|1050|0|3|0|1",
                          "1|900|Diamond:5|1050|0|3|0|1/a", "1|900|Diamond5|1050|0|3|0|1", "", "1|900|Diamond:5|-3|0|3|0|1"}) {
    EXPECT_FALSE(ExploreMgr::ParseRecord(bad, r)) << bad;
  }
}

// A row starts to apply one level above its startlevel: with starts at 0, 5 and 10, level 5 still
// takes the first row and level 6 the second. Level 0 has no row below it and falls back to the
// first.
TEST(ExploreRows, TheLastRowStrictlyBelowTheStarLevelIsChosen) {
  std::vector<ExploreEventData> rows(3);
  rows[0].startlevel = 0;
  rows[1].startlevel = 5;
  rows[2].startlevel = 10;
  struct Case {
    int level;
    int row;
  };
  for (const Case c : {Case{0, 0}, Case{5, 0}, Case{6, 1}, Case{10, 1}, Case{11, 2}}) {
    // Addresses are compared, so the result points into the caller's vector and is good only as
    // long as that vector is left alone.
    EXPECT_EQ(ExploreMgr::RowForLevel(rows, c.level), &rows[static_cast<std::size_t>(c.row)]) << c.level;
  }
  EXPECT_EQ(ExploreMgr::RowForLevel(std::vector<ExploreEventData>{}, 3), nullptr);
}

// The wave covers 370 units in the first half and returns in the second, so at 0.75 it is halfway
// back: 195 - 185 = 10. At exactly 0.5 the ship has not turned yet.
TEST(ExplorePanelMath, TheWaveGoesOutAndBackAndTheShipTurnsHalfway) {
  EXPECT_FLOAT_EQ(ExplorePanel::WaveX(0), -175);
  EXPECT_FLOAT_EQ(ExplorePanel::WaveX(0.5f), 195);
  EXPECT_FLOAT_EQ(ExplorePanel::WaveX(0.75f), 10);
  EXPECT_FLOAT_EQ(ExplorePanel::WaveX(1), -175);
  EXPECT_FALSE(ExplorePanel::ShipHome(0.5f));
  EXPECT_TRUE(ExplorePanel::ShipHome(0.75f));
}

TEST(ExploreDataCheck, TheDivisorsAndTheRowsAreChecked) {
  ExploreData data;
  data.baseData.EventTimeList = {50};
  data.eventDatas = {ExploreEventData{0, {{"Diamond", "5", 1}}}};
  data.rewardDatas = {ExploreTurnBackRewardData{0, 1, 10, 10}};
  DataCheckReport sound;
  CheckExploreData(data, "Explore_data", sound);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(sound.ok()) << sound.lines().front();
  // The time left is divided by this value to get the diamond price, so zero has to be reported.
  data.baseData.DiamondSpeedUpTime = 0;
  // This one row brings four of the five faults: it starts at 0 like the row before it, names an
  // unknown resource, has an amount that is no number and carries no weight.
  data.eventDatas.push_back(ExploreEventData{0, {{"Pearls", "x", 0}}});
  DataCheckReport broken;
  CheckExploreData(data, "Explore_data", broken);
  EXPECT_EQ(broken.lines().size(), 5u);  // divisor, rising rows, resource, amount, weights
}

// The world is started by Start and not by SetUp, because the tests of saved voyages must write
// their keys before it loads.
class ExploreTest : public WorldFixture {
 protected:
  ExploreMgr* m = nullptr;
  std::vector<int> crew;

  void Start() {
    StartWorld();
    m = ExploreMgr::Instance();
    m->SurvivorNumber = 3;
    m->WarehouseNumber = 10;
    m->MaxExplorTime = 3600;
    // The event times are percentages of the voyage: of 3600 s, 25 gives 900 s and 50 gives 1800
    // s.
    m->exploreData.baseData.EventTimeList = {25, 50};
    m->exploreData.baseData.RepairTime = 300;
    m->exploreData.baseData.DiamondSpeedUpTime = 60;
    m->NowStarLevelRewardData.WarehouseWood = 50;
    m->NowStarLevelRewardData.WarehouseFish = 10;
    m->NowStarLevelRewardData.ResourceChestNumber = 2;
    m->exploreData.baseData.WarehouseWoodRatio = 1.5f;
    m->exploreData.baseData.WarehouseFishRatio = 1;
    m->UnlockMgr();
    Frames(2);
    for (const auto& s : SurvivorManager::Instance()->GetSurvivors(1)) crew.push_back(s.uniqueId);
    // A fresh raft may have nobody on its roster yet; the voyage itself only carries the ids.
    if (crew.empty()) crew = {101, 102};
    // Tickets let every ad of the test pay at once.
    GameManager::Instance()->AddResource(ResourcesType::Ticket, Currency(20), "test");
  }
  // Loads seven spaces of wood and three of food for a crew of two, as in the cargo test, and
  // ignores the returned amounts. A failed assertion in here leaves only this helper, not the test
  // that called it.
  void Sail() {
    Currency w, f;
    m->GetWarehouseSubstance(2, 7, 3, w, f);
    ASSERT_TRUE(m->GoToExplore(crew));
  }
};

TEST_F(ExploreTest, TheCargoFollowsTheSplitAndTheCrew) {
  Start();
  Currency wood, food;
  m->GetWarehouseSubstance(2, 7, 3, wood, food);
  // Seven spaces x 50 wood x the ratio 1.5 x two survivors = 1050. The food is 3 x 10 x 1 x 2 =
  // 60.
  EXPECT_EQ(wood, Currency(1050));
  EXPECT_EQ(food, Currency(60));
  // Seven of ten spaces are stored as 70 percent.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("World_1curWoordPecent"), 70);
}

TEST_F(ExploreTest, AVoyageRunsItsStatesAndClaimsOnce) {
  Start();
  ASSERT_EQ(m->ExploreState, ExploreStateType::WaitExplore);
  EXPECT_FALSE(m->GoToExplore({})) << "no crew, no voyage";
  Sail();
  EXPECT_FALSE(m->GoToExplore(crew)) << "already at sea";
  EXPECT_TRUE(m->EventTime == 900 || m->EventTime == 1800) << m->EventTime;
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Explor_StateSave"), 2);
  EXPECT_FALSE(PlayerPrefsDictionary::GetString("Explor_DataSave").empty());
  // Frames of 0.3 s: whole seconds are counted and the remainder is kept.
  Frames(100, 0.3);
  // 100 frames of 0.3 s make 30 s. If the remainder were dropped, no single frame would ever reach
  // a whole second and the time would stay at 0. The tolerance covers a fraction not yet counted.
  EXPECT_NEAR(m->NowExplorTime, 30, 1);
  // The event's ad is refused until the event has opened.
  m->AdsExploreEvent();
  EXPECT_FALSE(m->EventIsGetReward);
  // Added to the 30 s already sailed this passes the event, at 930 s or 1830 s, but stays short of
  // the voyage's 3600 s.
  m->OfflineAddTime(m->EventTime);
  EXPECT_TRUE(m->EventOpen);
  m->AdsExploreEvent();
  Frames(2);
  EXPECT_TRUE(m->EventIsGetReward);
  // Diamonds for the rest of the voyage, priced at the moment of payment.
  float f = 0;
  const float left = m->GetExploreTime(f);
  // The price is rounded up: 2670 s left at 60 s a diamond are 44.5, so 45 diamonds.
  EXPECT_EQ(m->SpeedUpDiamondPrice(), static_cast<int>(std::ceil(left / 60)));
  m->SpeedUpExplore();
  ASSERT_EQ(m->ExploreState, ExploreStateType::WaitGetReward);
  EXPECT_EQ(m->ResourceChestNumber, 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("ExploreCount"), 1);
  // The chests double once.
  m->AdsDoubleResourceChest();
  Frames(2);
  // There are tickets left to pay for this second ad, so only the doubled flag keeps the two
  // chests from becoming eight.
  m->AdsDoubleResourceChest();
  Frames(2);
  EXPECT_TRUE(m->IsDouble);
  EXPECT_EQ(m->ResourceChestNumber, 4);

  // A cargo far above what the raft and the chests make meanwhile shows a single payment.
  m->BaseWoodCurrency = Currency(1000000);
  const double wood = Wallet("Wood");
  const int opened = ChestManager::Instance()->openedThisRun;
  m->GetReward(1);
  EXPECT_EQ(m->ExploreState, ExploreStateType::UnderRepair);
  EXPECT_EQ(PlayerPrefsDictionary::GetString("Explor_DataSave"), "") << "the claim is recorded with the payment";
  // The state has already moved on to the repair, so a repeated claim finds nothing to pay.
  m->GetReward(1);
  Frames(200);
  // The raft and the opened chests may add wood of their own, so the gain is held between one
  // cargo and two and not compared exactly.
  EXPECT_GE(Wallet("Wood") - wood, 1000000);
  EXPECT_LT(Wallet("Wood") - wood, 2000000) << "paid once";
  EXPECT_EQ(ChestManager::Instance()->openedThisRun - opened, 4);
  // Repairs finish with the time away.
  m->OfflineAddTime(400);
  // 400 s away are more than the 300 s of repair, so the boat is ready again and the stored repair
  // time is back at 0.
  EXPECT_EQ(m->ExploreState, ExploreStateType::WaitExplore);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Explore_RepairTime"), 0);
}

TEST_F(ExploreTest, AdSpeedUpsAreCountedPerDayAndANewDayRestoresThem) {
  Start();
  m->exploreData.baseData.AdSpeedUpNumber = 2;
  m->exploreData.baseData.AdSpeedUpTime = 300;
  Sail();
  EXPECT_EQ(m->TodaySpeedUpNumber, 0) << "a new game has none until its first new day";
  m->AdsSpeedUpExplore();
  Frames(2);
  // With no speed-ups left for the day the call changes nothing, even though a ticket could pay
  // for the ad.
  EXPECT_EQ(m->NowExplorTime, 0);
  GameTimeManager::DailyRefreshAction.Invoke();
  EXPECT_EQ(m->TodaySpeedUpNumber, 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Explore_TodayCountold"), 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Explore_TodayCount"), 0);
  m->AdsSpeedUpExplore();
  Frames(2);
  EXPECT_NEAR(m->NowExplorTime, 300, 1);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Explor_AdsSave"), 1);
  // 3500 s and a speed-up of 300 s pass the end at 3600 s, so the voyage finishes. This is the
  // second and last speed-up of the day.
  m->NowExplorTime = 3500;
  m->AdsSpeedUpExplore();
  Frames(2);
  EXPECT_EQ(m->ExploreState, ExploreStateType::WaitGetReward) << "a speed-up past the end ends the voyage";
}

TEST_F(ExploreTest, TheCrewIsCheckedAtTheFirstPressAndFedOnlyWhenTheBoatSails) {
  Start();
  m->exploreData.baseData.FishRequirements = 20;
  UIManager::Instance()->ShowUI(ExplorePanel::kName);
  Frames(3);
  auto* panel = UIManager::Instance()->GetPanel<ExplorePanel>(ExplorePanel::kName);
  ASSERT_NE(panel, nullptr);
  panel->SruviorNeedFish = 20;
  GameManager::Instance()->AddResource(ResourcesType::Food, Currency(100), "test");
  const double food = Wallet("Food");
  panel->SelectSruvivorList = {crew[0]};
  panel->NextClick();
  EXPECT_TRUE(panel->IsSelectSruvivorFinsh);
  EXPECT_NEAR(Wallet("Food"), food, 0.01) << "nothing leaves the wallet before the boat sails";
  // The panel is closed between the two presses, the moment at which food taken too early would be
  // lost.
  UIManager::Instance()->HideUI(ExplorePanel::kName);
  EXPECT_NEAR(Wallet("Food"), food, 0.01);
  UIManager::Instance()->ShowUI(ExplorePanel::kName);
  Frames(2);
  // Opening the panel again starts at the crew page, so the crew is chosen anew and two presses
  // are needed before the boat sails.
  panel->SelectSruvivorList = {crew[0]};
  panel->NextClick();
  panel->NextClick();
  EXPECT_EQ(m->ExploreState, ExploreStateType::Exploring);
  EXPECT_NEAR(food - Wallet("Food"), 20, 0.01);
}

TEST_F(ExploreTest, APlayerTapsACrewSplitsTheCargoAndSails) {
  Start();
  m->exploreData.baseData.FishRequirements = 0;
  engine::UIDriver ui(*rt, 1.0 / 60.0);
  UIManager::Instance()->ShowUI(ExplorePanel::kName);
  Frames(40);
  auto* panel = UIManager::Instance()->GetPanel<ExplorePanel>(ExplorePanel::kName);
  ASSERT_NE(panel, nullptr);
  panel->SruviorNeedFish = 0;
  // Characters appear some time after the start. The loop gives them up to 1200 frames and ends
  // early; the assertion after it reports the case where none came.
  for (int i = 0; i < 1200 && CharacterManager::Instance()->characterIdDict.empty(); ++i) Frames(1);
  ASSERT_FALSE(CharacterManager::Instance()->characterIdDict.empty());
  // The panel was first opened before there were characters, so it is opened again to list them.
  UIManager::Instance()->HideUI(ExplorePanel::kName);
  UIManager::Instance()->ShowUI(ExplorePanel::kName);
  Frames(40);
  ASSERT_TRUE(ui.Tap("NextBtn"));
  EXPECT_FALSE(panel->IsSelectSruvivorFinsh) << "no crew chosen";
  ASSERT_TRUE(ui.Tap("SruvivorItem_0"));
  ASSERT_EQ(panel->SelectSruvivorList.size(), 1u);
  ASSERT_TRUE(ui.Tap("NextBtn"));
  ASSERT_TRUE(panel->IsSelectSruvivorFinsh);
  EXPECT_TRUE(panel->ExploreSelectWarehouse->activeSelf());
  EXPECT_EQ(panel->WarehouseSlider->value(), 5) << "half the cargo space for wood";
  ASSERT_TRUE(ui.Tap("NextBtn"));
  EXPECT_EQ(m->ExploreState, ExploreStateType::Exploring);
  Frames(2);
  EXPECT_TRUE(panel->ExploringPanel->activeSelf());
  const int left = m->TodaySpeedUpNumber;
  ASSERT_GT(left, 0) << "the first day's refresh gave the ad speed-ups";
  // The voyage's clock is already running, so the gain is measured from here and not from zero.
  const float before = m->NowExplorTime;
  ASSERT_TRUE(ui.Tap("SpeedUpAdsBtn"));  // a ticket pays for the ad at once
  Frames(2);
  EXPECT_NEAR(m->NowExplorTime - before, m->exploreData.baseData.AdSpeedUpTime, 1);
  EXPECT_EQ(m->TodaySpeedUpNumber, left - 1);
}

TEST_F(ExploreTest, DiamondSpeedUpsArePricedWhenPaid) {
  Start();
  Sail();
  UIManager::Instance()->ShowUI(ExplorePanel::kName);
  Frames(3);
  auto* panel = UIManager::Instance()->GetPanel<ExplorePanel>(ExplorePanel::kName);
  ASSERT_NE(panel, nullptr);
  // 61 s left at 60 s a diamond: 2 diamonds, whatever the page showed before.
  m->NowExplorTime = m->NowMaxExploreTime - 61;
  G::dc().GetItems("Diamond") = Currency(1);
  panel->DiamondSpeedUp();
  EXPECT_EQ(m->ExploreState, ExploreStateType::Exploring) << "one diamond is not enough";
  G::dc().GetItems("Diamond") = Currency(5);
  panel->DiamondSpeedUp();
  EXPECT_EQ(m->ExploreState, ExploreStateType::WaitGetReward);
  // 61 s at 60 s a diamond round up to 2, and 5 - 2 leaves 3.
  EXPECT_EQ(Wallet("Diamond"), 3);
  m->GetReward(1);
  // The repair's price: 300 s at 60 s a diamond.
  panel->DiamondRepair();
  // The repair costs 300 / 60 = 5 diamonds. The refused payment leaves the state as it was.
  EXPECT_EQ(m->ExploreState, ExploreStateType::UnderRepair) << "three diamonds are not enough";
  G::dc().GetItems("Diamond") = Currency(5);
  panel->DiamondRepair();
  EXPECT_EQ(m->ExploreState, ExploreStateType::WaitExplore);
  EXPECT_EQ(Wallet("Diamond"), 0);
}

// The saved 1000 s lie past the event's 900 s, so the event comes back open, and the leading 1 of
// the record brings it back as already rewarded.
TEST_F(ExploreTest, ASavedVoyageComesBackAndADamagedOneIsDropped) {
  PlayerPrefsDictionary::SetInt("Explor_StateSave", 2);
  PlayerPrefsDictionary::SetInt("Explor_MaxTimeSave", 3600);
  PlayerPrefsDictionary::SetInt("Explor_TimeSave", 1000);
  PlayerPrefsDictionary::SetString("Explor_DataSave", "1|900|Diamond:5|1050|0|3|0|999999");
  StartWorld();
  ExploreMgr* em = ExploreMgr::Instance();
  EXPECT_EQ(em->ExploreState, ExploreStateType::Exploring);
  EXPECT_TRUE(em->EventIsGetReward);
  EXPECT_EQ(em->BaseWoodCurrency, Currency(1050));
  EXPECT_TRUE(em->NowSelectSurvivorIdList.empty()) << "a survivor this world does not have is dropped";
  EXPECT_TRUE(em->EventOpen);
}

TEST_F(ExploreTest, ADamagedRecordLeavesTheBoatWaiting) {
  PlayerPrefsDictionary::SetInt("Explor_StateSave", 2);
  PlayerPrefsDictionary::SetString("Explor_DataSave", "1|900|Diamond:5|1050|0|3|0");
  StartWorld();
  EXPECT_EQ(ExploreMgr::Instance()->ExploreState, ExploreStateType::WaitExplore);
  // The damaged record is cleared as well, so the next load doesn't meet it again.
  EXPECT_EQ(PlayerPrefsDictionary::GetString("Explor_DataSave"), "");
  bool logged = false;
  // Searching backwards from position 0 can match only at the start of the line, which makes this
  // a prefix test. The log line quotes the refused record.
  for (const auto& line : engine::Log::Lines()) logged |= line.text.rfind("出海数据异常: \"1|900|Diamond:5|1050|0|3|0\",保护措施变为未出海", 0) == 0;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace driftholm::testing

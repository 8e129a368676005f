// A cast's result is the player's from the moment the hook is back: it is saved with its first
// catches at once, shown again after a restart, and paid exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/minigame/fishing/FishingFixture.h"
#include "game/sdk/SDKManager.h"
#include "game/world/GameHost.h"
#include "platform/ScriptedAdNetwork.h"

using namespace driftholm;
using namespace driftholm::testing;
using MInigame_Fishing::FishingResult;

namespace {

// The process id keeps test runs that go on side by side out of each other's saves, and the
// removal clears what an earlier run with the same id left. Only the path is returned; the
// directory isn't created here.
std::filesystem::path FreshSaveDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / (std::string("driftholm-") + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

constexpr double kStep = 1.0 / 60;

FishingGameManager* Manager() { return FishingGameManager::Instance(); }
// Looks the panel up without creating it and gives null until it has been made, so it can serve as
// a condition to wait on.
FishingPanel* PanelOf() {
  auto& made = UIManager::Instance()->panelNameDict;
  auto it = made.find(FishingPanel::kName);
  return it == made.end() ? nullptr : dynamic_cast<FishingPanel*>(it->second.get());
}

// Steps the host until `done` holds, for at most `seconds`.
bool RunUntil(GameHost& host, const std::function<bool()>& done, double seconds) {
  // The condition is tested before each step, so nothing runs if it already holds. It is asked
  // once more after the loop, so one met by the very last step still counts. Three seconds come to
  // about 180 steps.
  for (int i = 0; i < static_cast<int>(seconds / kStep) && !done(); ++i) host.Step(kStep);
  return done();
}

void Started(GameHost& host) {
  ASSERT_TRUE(RunUntil(host, [] { return LoadingManager::isLoadSceneFinish; }, 20));
  // Another 150 steps, two and a half seconds, after the loading flag is set, so the tests begin
  // on a game that has been running for a while.
  for (int i = 0; i < 150; ++i) host.Step(kStep);
}

void Enter(GameHost& host) {
  Manager()->InFishingGame();
  // Waits for the panel and for the fish, since the callers go on to use both.
  ASSERT_TRUE(RunUntil(host, [] { return PanelOf() && !Manager()->fishList.empty(); }, 3));
}

}  // namespace

TEST(FishingResult, AGameClosedBeforeTheHandOverShowsItsCatchAgainAndPaysItOnce) {
  // Clearing the statics before each host stands in for a new process. Otherwise the pending
  // result could survive in memory, and the test would pass without the save being read.
  ResetGameStatics();
  const auto dir = FreshSaveDir("fishing-result");
  std::vector<int> caught;
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    Started(host);
    // Every fish a perch.
    auto& data = FishingGameManager::fishingData;
    data.fishingDepthData.resize(1);
    // One band from 1 to 5000 replaces the whole depth table, which leaves species 2 as the only
    // fish. The table is changed and Init() called before Enter(), because the fish are made on
    // entering.
    data.fishingDepthData[0].depthMin = 1;
    data.fishingDepthData[0].depthMax = 5000;
    data.fishingDepthData[0].fishId = {"2,1"};
    data.Init();
    Enter(host);
    FishingGameManager* m = Manager();
    m->maxFishCount = 2;
    // All other fish are hidden, so the catch can only be the two placed below, and with room for
    // two on the hook both fit.
    for (auto& h : m->fishList) h->gameObject()->SetActive(false);
    // Two of the same species on the hook's way down and up.
    for (std::size_t i : {0u, 1u}) {
      Fish* f = m->fishPosDict.at(20).at(i).get();
      f->gameObject()->SetActive(true);
      // The two fish go to depths 24 and 27 on the line x = 0, and their speed is set to 0 so that
      // they stay there.
      f->SetStart({0, -24.0f - 3.0f * static_cast<float>(i), 0}, {});
      f->speed = 0;
    }
    PanelOf()->StartButtonClick();
    ASSERT_TRUE(RunUntil(host, [m] { return m->gameState == GameState::End; }, 60));
    host.Step(kStep);  // the frame's commit
    // Quit well inside the two seconds before the results would show.
    ASSERT_FALSE(PanelOf()->resultShown);
    ASSERT_TRUE(m->pendingResult());
    caught = m->pendingResult()->ids;
    ASSERT_EQ(caught, (std::vector<int>{2, 2}));
    EXPECT_EQ(PlayerPrefsDictionary::GetInt(FishingGameManager::kFirstCatchKey + std::to_string(caught[0])), 1);
    EXPECT_EQ(m->pendingResult()->newIds, std::vector<int>{caught[0]}) << "one first catch, of the species both are";
    EXPECT_EQ(m->iceFishingCount, 4);
    // The next host starts from what this one leaves in the save directory, so the test can't go
    // on unless quitting succeeds.
    ASSERT_TRUE(host.Quit());
  }
  ResetGameStatics();
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    Started(host);
    FishingGameManager* m = Manager();
    ASSERT_TRUE(m->pendingResult()) << "the catch waits in the save";
    EXPECT_EQ(host.Summary()["fishing"]["pending"]["fish"], caught);
    Enter(host);
    host.Step(kStep);
    FishingPanel* panel = PanelOf();
    ASSERT_TRUE(panel->resultShown) << "the panel opens on the results";
    EXPECT_TRUE(panel->gameEndParent->activeSelf());
    EXPECT_EQ(m->iceFishingCount, 4) << "no try was given back or taken twice";
    engine::Transform* grid = panel->fishItem->transform()->parent();
    ASSERT_GT(grid->childCount(), 1);
    EXPECT_EQ(grid->GetChild(1)->Find("FishImage/FishImage")->gameObject()->GetComponent<engine::Image>()->sprite, "fish_perch");
    EXPECT_EQ(grid->GetChild(1)->Find("CountBg/CountText")->gameObject()->GetComponent<engine::Text>()->text, "X2");
    // The whole game runs here, so the wallet need not be empty. The amount before the claim is
    // kept and only the gain is checked.
    const int food = G::dc().GetItemInt("Food");
    panel->Claim();
    host.Step(kStep);
    EXPECT_GT(G::dc().GetItemInt("Food"), food);
    EXPECT_FALSE(m->pendingResult());
    EXPECT_TRUE(host.Summary()["fishing"]["pending"].is_null());
    ASSERT_TRUE(host.Quit());
  }
  ResetGameStatics();
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    Started(host);
    // The third start shows that the claim removed the result from the save too, and not just from
    // the memory of the second run.
    EXPECT_FALSE(Manager()->pendingResult()) << "paid is paid";
    host.Quit();
  }
  ResetGameStatics();
  std::filesystem::remove_all(dir);
}

namespace {
class FishingPaymentTest : public FishingWorld {};
}  // namespace

TEST_F(FishingPaymentTest, AnAdThatCompletesAfterTheClaimPaysNothingMore) {
  Enter();
  auto net = std::make_unique<platform::ScriptedAdNetwork>();
  platform::ScriptedAdNetwork* n = net.get();
  SDKManager* sdk = SDKManager::Instance();
  // The network is handed over to the SDK manager here; `n` is a plain pointer kept from before
  // the move, valid while the manager holds the network.
  sdk->SetNetwork(std::move(net));
  // The ad must be loaded before Double() is called, or there would be none to show.
  n->Load(sdk->adUnit());
  FishingResult r;
  r.ids = {1};
  r.food = 10;
  r.gear = 3;
  r.exp = 5;
  r.skill = 2;
  r.Save();
  M()->LoadPendingResult();
  FishingPanel* panel = Panel();
  panel->GameEnd(*M()->pendingResult());
  panel->Double();
  ASSERT_TRUE(n->showing) << "the double's ad plays";
  // Claims while the ad is still on screen. This pays the plain 10 food and removes the pending
  // result, so the reward that follows has nothing left to double.
  panel->Claim();
  EXPECT_EQ(Wallet("Food"), 10);
  n->Complete();
  Frames(3);
  EXPECT_EQ(Wallet("Food"), 10) << "the ad's reward finds the result paid";
  EXPECT_EQ(Wallet("Gear"), 3);
  EXPECT_EQ(Wallet("FishingExp"), 5);
  EXPECT_EQ(M()->iceFishingExp, 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("FishCount"), 1);
}

TEST_F(FishingPaymentTest, AnAdDoubleBeforeAnyClaimPaysTwiceTheFoodAndGearOnce) {
  Enter();
  FishingResult r;
  r.ids = {1};
  r.food = 10;
  r.gear = 3;
  r.Save();
  M()->LoadPendingResult();
  FishingPanel* panel = Panel();
  panel->GameEnd(*M()->pendingResult());
  PlayerPrefsDictionary::SetInt("product_no_ads", 1);
  panel->Double();
  Frames(2);
  // The double has paid by now. A claim that still paid would bring the food to 30, and a second
  // double to 40; the expected 20 rules out both.
  panel->Claim();
  panel->Double();
  Frames(2);
  EXPECT_EQ(Wallet("Food"), 20);
  EXPECT_EQ(Wallet("Gear"), 6);
}

TEST_F(FishingPaymentTest, ABrokenSavedResultIsDroppedWithALine) {
  // Written under the result's key directly, past Save(), to put text there that can't be parsed.
  // Loading must get through it and end with no pending result.
  engine::PlayerPrefs::SetString(FishingResult::kKey, "{not json");
  M()->LoadPendingResult();
  EXPECT_FALSE(M()->pendingResult());
  EXPECT_TRUE(engine::Log::Contains("the saved fishing result could not be read; it is dropped", engine::LogLevel::Error));
}

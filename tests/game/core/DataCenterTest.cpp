#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/G.h"
#include "game/core/CurrentWorld.h"
#include "game/world/WorldScenes.h"
#include "support/GameFixture.h"

using namespace driftholm;
using engine::PrefStore;

namespace {
class DataCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefStore::SetCurrent(store.get());
    driftholm::testing::ResetGameStatics();
    SetActiveWorld(1);
  }
  void TearDown() override {
    driftholm::testing::ResetGameStatics();
    PrefStore::SetCurrent(nullptr);
  }
  DataCenter& Fresh() {
    G::ResetForTests();
    G::dc().Load();
    return G::dc();
  }
  std::unique_ptr<PrefStore> store = PrefStore::InMemory();
};
}  // namespace

TEST_F(DataCenterTest, WorldBoundNamesGetTheWorldSuffix) {
  auto& dc = Fresh();
  SetActiveWorld(2);
  dc.AddItem("Wood", Currency(100), 0);
  dc.AddItem("Wood", Currency(5), 1);
  dc.AddItem("Diamond", Currency(3), 0);
  SetActiveWorld(1);
  dc.AddItem("Diamond", Currency(4), 0);
  EXPECT_EQ(dc.GetItemInt("Wood", 2), 100);
  EXPECT_EQ(dc.GetItemInt("Wood", 1), 5);
  EXPECT_EQ(dc.GetItemInt("Diamond"), 7);
  EXPECT_EQ(dc.keys(), (std::vector<std::string>{"Wood_2", "Wood_1", "Diamond"}));
  EXPECT_EQ(DataCenter::RealityKey("Wood_2", 1), "Wood_2");  // applying the rule twice changes nothing
}

TEST_F(DataCenterTest, ShortPaymentChangesNothingAndWritesNothing) {
  auto& dc = Fresh();
  dc.AddItem("Wood", Currency(30));
  std::string saved = store->GetString("data_center");
  EXPECT_FALSE(dc.UseItem("Wood", Currency(50)));
  EXPECT_EQ(dc.GetItemInt("Wood"), 30);
  EXPECT_EQ(store->GetString("data_center"), saved);
}

TEST_F(DataCenterTest, FreshInstallAndSharedAmounts) {
  auto& dc = Fresh();
  EXPECT_EQ(dc.GetItemAmountText("Wood"), "0");
  EXPECT_FALSE(dc.HasEntry("Wood_1"));
  Currency& wood = dc.GetItems("Wood");
  EXPECT_TRUE(dc.HasEntry("Wood_1"));
  wood.Add(Currency(12));
  EXPECT_EQ(dc.GetItemAmountText("Wood"), "12");  // the stored amount itself was changed
}

TEST_F(DataCenterTest, SaveAndLoadKeepGroupsAndOrder) {
  auto& dc = Fresh();
  dc.AddItem("Food", Currency(2500000));
  dc.AddItem("Diamond", Currency(7));
  dc.AddItem("Wood", Currency(1.5f));
  std::string text = dc.ToJsonText();
  auto& again = Fresh();
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"Food_1", "Diamond", "Wood_1"}));
  EXPECT_EQ(again.ToJsonText(), text);
  EXPECT_EQ(again.GetItemAmountString("Wood"), "1.5");
}

TEST_F(DataCenterTest, UnreadableWalletIsKeptAsideAndNeverOverwritten) {
  store->SetString("data_center", "{\"keys\":[\"Wood_1\"],\"values\":[{\"value\":\"oops\"}]}");
  engine::Log::Clear();
  auto& dc = Fresh();
  EXPECT_TRUE(dc.keys().empty());
  EXPECT_EQ(store->GetString("data_center_unreadable"),
            "{\"keys\":[\"Wood_1\"],\"values\":[{\"value\":\"oops\"}]}");
  EXPECT_TRUE(engine::Log::Contains("kept under data_center_unreadable", engine::LogLevel::Error));
  dc.AddItem("Wood", Currency(1));
  store->SetString("data_center", "not json at all");
  Fresh();
  EXPECT_EQ(store->GetString("data_center_unreadable_2"), "not json at all");
  EXPECT_EQ(store->GetString("data_center_unreadable"),
            "{\"keys\":[\"Wood_1\"],\"values\":[{\"value\":\"oops\"}]}");
}

TEST_F(DataCenterTest, WalletDoesNotReachTheLog) {
  engine::Log::Clear();
  auto& dc = Fresh();
  dc.AddItem("Diamond", Currency(424242));
  dc.LogData();
  EXPECT_FALSE(engine::Log::Contains("424242"));
}

TEST(WorldChoice, UnknownSavedWorldFallsBackToOne) {
  auto store = PrefStore::InMemory();
  PrefStore::SetCurrent(store.get());
  engine::Runtime rt;
  RegisterWorldScenes();
  SetActiveWorld(0);
  store->SetInt("Now_World", 7);
  EXPECT_EQ(FirstSceneName(), "Scene_1");
  store->SetInt("Now_World", 1);
  EXPECT_EQ(SavedWorldId(), 1);
  PrefStore::SetCurrent(nullptr);
}

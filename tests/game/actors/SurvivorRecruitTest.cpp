// The recruit offer: the weighted draw with pity, rest, exclusions and limits, the counters that
// move with each refresh, the fixed offers of the survivor guide, and the refresh prices.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <set>
#include <string>

#include "game/actors/ActorFixture.h"
#include "game/actors/ActorOutlets.h"
#include "game/buildings/BuildManager.h"
#include "game/core/PlayerPrefsDictionary.h"

using namespace driftholm;
using namespace driftholm::testing;

namespace {

class SurvivorRecruitTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    roster = SurvivorManager::Instance();
    roster->defaultPath = "Tests/none";
    roster->Init();
    roster->drawRoll = [this](int total) {
      totals.push_back(total);
      if (rolls.empty()) return 0;
      const int r = rolls.front();
      rolls.pop_front();
      return r;
    };
  }
  // Kinds of the world with (base weight, diamond weight, pity, rest, limit, mutex).
  void Kinds(std::vector<RefreshWeights> kinds, std::vector<RefreshSurvivor> prices = {}) {
    SurvivorJsonData data;
    for (const auto& k : kinds) {
      SurvivorData d;
      d.id = k.id;
      d.qualityInt = 1;
      d.survivorTypeStr = "Fish";
      d.OnAfterRead();
      data.survivorDatas.push_back(d);
    }
    WorldRefreshWeights w;
    w.id = 1;
    w.refreshWeights = std::move(kinds);
    data.worldRefreshWeights = {w};
    data.survivorBaseDatas.refreshSurvivors = std::move(prices);
    roster->LoadConfig(data, 1);
    roster->ResetCurSurvivorValue();
    roster->AddCounter();
  }
  int Pick(std::vector<int> ids, bool diamond) {
    std::vector<const RefreshWeights*> pool;
    for (int id : ids) {
      for (const auto& [k, w] : roster->curRefreshWeightsDic) {
        if (k == id) pool.push_back(&w);
      }
    }
    return roster->CalculateWeightedRandom(pool, diamond);
  }
  SurvivorManager* roster = nullptr;
  std::deque<int> rolls;
  std::vector<int> totals;
};

TEST_F(SurvivorRecruitTest, AWeightedDrawFollowsTheRunningSumOfTheWeights) {
  // Weights 10 and 30: rolls 0-9 draw the first, 10-39 the second; a diamond draw adds the
  // first kind's diamond weight (20) and both counters' built-up weight (0), so 30 and 30.
  Kinds({{1, 10, 20, 99, 0, 9, {}}, {2, 30, 0, 99, 0, 9, {}}});
  const struct {
    bool diamond;
    int roll;
    int total;
    int drawn;
  } cases[] = {{false, 0, 40, 1},  {false, 9, 40, 1},  {false, 10, 40, 2}, {false, 39, 40, 2},
               {true, 29, 60, 1},  {true, 30, 60, 2},  {true, 59, 60, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "diamond " << c.diamond << " roll " << c.roll);
    totals.clear();
    rolls = {c.roll};
    EXPECT_EQ(Pick({1, 2}, c.diamond), c.drawn);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0], c.total);
  }
}

TEST_F(SurvivorRecruitTest, KindsMissedUpToTheirPityThresholdAreDrawnAmongThemselvesOnly) {
  Kinds({{1, 100, 0, 3, 0, 9, {}}, {2, 10, 0, 3, 0, 9, {}}, {3, 30, 0, 3, 0, 9, {}}});
  // One kind at its threshold: the pity pool holds it alone.
  roster->CurValue(2)->guarantee = 3;
  rolls = {0};
  EXPECT_EQ(Pick({1, 2, 3}, false), 2);
  EXPECT_EQ(totals.back(), 10);
  // Two kinds: the pity draw is weighted between just those two.
  roster->CurValue(3)->guarantee = 3;
  rolls = {10};
  EXPECT_EQ(Pick({1, 2, 3}, false), 3);
  EXPECT_EQ(totals.back(), 40);
}

TEST_F(SurvivorRecruitTest, AMissedKindsCounterStopsAtItsThresholdAndAnOfferSetsItBack) {
  Kinds({{1, 100, 0, 2, 0, 9, {}}, {2, 0, 0, 2, 0, 9, {}}});
  // Kind 2 weighs nothing: only pity brings it in.
  for (int i = 0; i < 5; ++i) roster->BatchUpdateRefreshState({1}, false);
  EXPECT_EQ(roster->CurValue(2)->guarantee, 2);
  EXPECT_EQ(roster->CurValue(1)->guarantee, 0);
  // A pity pool that weighs nothing draws nothing: the draw goes on over every candidate.
  rolls = {0};
  EXPECT_EQ(Pick({2, 1}, false), 1);
  roster->BatchUpdateRefreshState({2}, false);
  EXPECT_EQ(roster->CurValue(2)->guarantee, 0);
}

TEST_F(SurvivorRecruitTest, WhenNoCandidateWeighsAnythingTheFirstIsPicked) {
  Kinds({{1, 0, 0, 99, 0, 9, {}}, {2, -5, 0, 99, 0, 9, {}}});
  EXPECT_EQ(Pick({2, 1}, false), 2);
  EXPECT_TRUE(totals.empty());
}

TEST_F(SurvivorRecruitTest, AKindThatMustRestIsOutOfTheNextRefreshesAndBackInTheThird) {
  Kinds({{1, 100, 0, 99, 2, 9, {}}, {2, 1, 0, 99, 0, 9, {}}});
  auto offered = [&] {
    rolls = {0, 0, 0};
    const auto offer = roster->PerformRefresh(false);
    return std::count(offer.begin(), offer.end(), 1) > 0;
  };
  // Fresh counters have not rested: kind 1 is out until two refreshes have passed.
  EXPECT_FALSE(offered());
  EXPECT_FALSE(offered());
  EXPECT_TRUE(offered());
  EXPECT_FALSE(offered());
  EXPECT_FALSE(offered());
  EXPECT_TRUE(offered());
}

TEST_F(SurvivorRecruitTest, ExclusionsKeepAKindOutOfTheSameOfferOnlyAndLimitsKeepItOutForGood) {
  Kinds({{1, 100, 0, 99, 0, 9, {2}}, {2, 100, 0, 99, 0, 9, {}}, {3, 1, 0, 99, 0, 0, {}}});
  // Kind 1 first (roll 0) keeps kind 2 out; kind 3 is at its limit of 0 owned.
  rolls = {0, 0, 0};
  EXPECT_EQ(roster->PerformRefresh(false), (std::vector<int>{1, 1, 1}));
  // Kind 2 first does not exclude kind 1.
  rolls = {150, 0, 150};
  EXPECT_EQ(roster->PerformRefresh(false), (std::vector<int>{2, 1, 1}));
}

TEST_F(SurvivorRecruitTest, WithNoCandidateLeftTheOfferIsShorterAndTheCountersStillMove) {
  Kinds({{1, 100, 0, 99, 0, 1, {1}}, {2, 100, 0, 99, 0, 0, {}}});
  const auto offer = roster->PerformRefresh(false);
  EXPECT_EQ(offer, (std::vector<int>{1}));
  EXPECT_EQ(roster->CurValue(2)->guarantee, 1);
  EXPECT_EQ(roster->CurValue(2)->minCount, 1);
}

TEST_F(SurvivorRecruitTest, DiamondRefreshesBuildUpTheWeightOfKindsTheyMiss) {
  Kinds({{1, 100, 0, 99, 0, 9, {1}}, {2, 1, 7, 99, 0, 9, {2}}, {3, 1, 0, 99, 0, 9, {3}}});
  rolls = {0, 0, 0};
  roster->PerformRefresh(true);
  EXPECT_EQ(roster->CurValue(2)->weightValue, 0);  // offered
  roster->BatchUpdateRefreshState({1}, true);
  roster->BatchUpdateRefreshState({1}, true);
  EXPECT_EQ(roster->CurValue(2)->weightValue, 14);
  roster->BatchUpdateRefreshState({1}, false);  // a free draw leaves it
  EXPECT_EQ(roster->CurValue(2)->weightValue, 14);
}

TEST_F(SurvivorRecruitTest, DuringTheSurvivorGuideTheOfferIsFixedAndNoCounterMoves) {
  Kinds({{1, 100, 0, 99, 0, 9, {}}});
  G::dc().gd->globalBase.GuidanceSurvivorsId1 = {3, 4, 5};
  G::dc().gd->globalBase.GuidanceSurvivorsId2 = {6, 7, 8};
  actor_outlets::Bind().isSurvivorGuide = [] { return false; };
  EXPECT_EQ(roster->PerformRefresh(false), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(roster->PerformRefresh(true), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(roster->CurValue(1)->guarantee, 0);
  EXPECT_TRUE(totals.empty());
}

TEST_F(SurvivorRecruitTest, APaidRefreshIsPricedByTheTierAtOrBelowItsNumber) {
  Kinds({{1, 1, 0, 99, 0, 9, {}}}, {{1, 10}, {2, 20}, {5, 50}});
  const std::pair<int, int> cases[] = {{0, 0}, {1, 10}, {2, 20}, {3, 20}, {4, 20}, {5, 50}, {9, 50}};
  for (auto [n, price] : cases) EXPECT_EQ(roster->GetRefreshDiamondValue(n), price) << "refresh " << n;
}

TEST_F(SurvivorRecruitTest, AFreeRefreshMovesThePaidPriceOnAndTheCampMovesTheAllowance) {
  Kinds({{1, 1, 0, 99, 0, 9, {}}});
  roster->UpdateMaxFreeCount(2);  // before the buildings are up only the maximum is set
  EXPECT_EQ(roster->NowFreeCount, 0);
  roster->UpdateNowFreeCount();
  EXPECT_EQ(roster->NowFreeCount, 2);
  roster->CutNowFreeCount();
  EXPECT_EQ(roster->NowFreeCount, 1);
  EXPECT_EQ(roster->diamondCount, 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorManager::Diamond_Count, 0), 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(SurvivorManager::Free_Count, -1), 1);
  BuildManager::Instance()->init = true;
  roster->UpdateMaxFreeCount(3);  // one more free refresh for the round under way
  EXPECT_EQ(roster->NowFreeCount, 2);
  EXPECT_EQ(roster->MaxFreeCount, 3);
}

TEST_F(SurvivorRecruitTest, TheOfferAndTheCountersAreSavedWithTheRoster) {
  Kinds({{1, 1, 0, 99, 0, 9, {}}});
  roster->CurValue(1)->guarantee = 4;
  roster->SaveOfflineGuaranteed({1, 1});
  PlayerPrefsDictionary::SetInt(SurvivorManager::Survivors_RoundSave, 1);
  roster->Init();
  EXPECT_EQ(roster->GetCurSurvivors(), (std::vector<int>{1, 1}));
  ASSERT_NE(roster->CurValue(1), nullptr);
  EXPECT_EQ(roster->CurValue(1)->guarantee, 4);
}

}  // namespace

// World 1's own kinds: an offer never shows one name twice, nor a name already on the roster.
TEST_F(SurvivorRecruitTest, WorldOnesOffersNeverRepeatANameOfTheOfferOrOfTheRoster) {
  roster->defaultPath = "GameData/survivor_data";
  roster->Init();
  roster->drawRoll = nullptr;
  actor_outlets::Bind().isSurvivorGuide = [] { return true; };
  std::set<std::string> onRoster;
  for (int round = 0; round < 60; ++round) {
    const auto offer = roster->PerformRefresh(round % 2 == 0);
    std::set<std::string> names;
    for (int id : offer) {
      const SurvivorData* d = roster->GetSurvivorData(id);
      ASSERT_NE(d, nullptr) << id;
      EXPECT_TRUE(names.insert(d->nameLanguageId).second) << "round " << round << ": " << d->nameLanguageId << " twice";
      EXPECT_FALSE(onRoster.count(d->nameLanguageId)) << "round " << round << ": " << d->nameLanguageId << " is on the raft";
    }
    if (offer.empty()) break;
    roster->AddSurvivor(1, offer.front(), roster->GenerateUniqueRandom());
    roster->AddCounter();
    onRoster.insert(roster->GetSurvivorData(offer.front())->nameLanguageId);
  }
  EXPECT_GE(onRoster.size(), 40u) << "enough names for a roster of forty";
}

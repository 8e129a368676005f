/*
 * Checks the chest reveal, first the card grid as plain arithmetic and then the panel running in a
 * world. Opening the panel lays out resource cards followed by director cards. A click on the idle
 * button starts the slide, the fly-out and the flips, and a new director holds the reveal until
 * its banner is dismissed. Only then does the close button appear, and closing resets the panel
 * and calls `revealEnded`. The timed tests count frames, so their waits depend on the animation
 * lengths.
 */
#include <gtest/gtest.h>

#include "engine/PrefStore.h"
#include "game/actors/DirectorManager.h"
#include "game/panels/ChestPlane.h"
#include "game/panels/DirectorPanel.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

TEST(ChestGrid, CardsSitInRowsOfFiveScaledByTheirNumber) {
  struct Case {
    int count, index;
    float x, y, scale;
    int extraRows;
  };
  // Up to five cards share a centred row, and from four on they shrink to 0.6. Rows are 220 apart:
  // with 7 cards, card 5 opens the second row at x -295 and y 250 - 220 = 30. Card 15 of 16 is in
  // the fourth row at 250 - 660 = -410, yet ExtraRows gives 2 there, the same as for 11 cards.
  const Case cases[] = {
      {1, 0, 0, 250, 1, 0},          {2, 1, 130, 250, 1, 0},       {3, 0, -245, 250, 1, 0},
      {3, 2, 245, 250, 1, 0},        {4, 3, 255, 250, 0.6f, 0},    {5, 4, 295, 250, 0.6f, 0},
      {7, 1, -147.5f, 250, 0.6f, 1}, {7, 5, -295, 30, 0.6f, 1},    {7, 6, -147.5f, 30, 0.6f, 1},
      {16, 15, -295, -410, 0.6f, 2}, {11, 10, -295, -190, 0.6f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " cards, card " << c.index);
    const engine::Vec2 at = ChestPlane::GridPosition(c.index, c.count);
    EXPECT_FLOAT_EQ(at.x, c.x);
    EXPECT_FLOAT_EQ(at.y, c.y);
    float scale = 0, start = 0, step = 0;
    ChestPlane::GetCardSizeAndPos(c.count, scale, start, step);
    EXPECT_FLOAT_EQ(scale, c.scale);
    EXPECT_EQ(ChestPlane::ExtraRows(c.count), c.extraRows);
  }
}

// `revealEnded` is shared by the class ChestPlane, not held per panel. It is swapped for a counter
// here and put back in TearDown, because the lambda captures this fixture and must not outlive it.
class ChestPlaneTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    Frames(10);
    saved_ = ChestPlane::revealEnded;
    ChestPlane::revealEnded = [this] { ++ended; };
  }
  void TearDown() override {
    ChestPlane::revealEnded = saved_;
    WorldFixture::TearDown();
  }
  ChestPlane* Open(std::vector<ChestDirectorCard> cards, std::vector<ResData> res) {
    UIManager::Instance()->ShowPopUI(ChestPlane::kName, PanelArgs{cards, res});
    Frames(5);
    return UIManager::Instance()->GetPanel<ChestPlane>(ChestPlane::kName);
  }
  // Turns seconds into frames at 60 a second; adding 0.5 rounds to the nearest frame, so 3.05 s
  // becomes 183.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  int ended = 0;
  std::function<void()> saved_;
};

TEST_F(ChestPlaneTest, CardsFlyOutFlipAndANewDirectorWaitsForItsBanner) {
  ChestPlane* p = Open({{3, 2, true}}, {ResData(ResourcesType::Coin, 500, "1"), ResData(ResourcesType::Diamond, 5, "1")});
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->NowShowCount, 3);
  // A resource card has a RewardId of 0, a director card the director's id.
  EXPECT_EQ(p->ItemList[0]->RewardId, 0);
  EXPECT_EQ(p->ItemList[2]->RewardId, 3);  // the director follows the resources
  EXPECT_EQ(p->ItemList[2]->Number->text, "X2");
  EXPECT_EQ(p->ItemList[0]->Number->text, "X500");
  p->IdleWaitClickBtn->onClick.Invoke();
  // Cards leave 0.25 s apart, so the third starts 0.5 s after the first and flies for another 0.5
  // s. The last 0.05 s is margin.
  Seconds(0.5 + 1.5 + 0.25 * 2 + 0.5 + 0.05);  // slide, open, the last card's fly-out
  EXPECT_FLOAT_EQ(p->ChestImage->anchoredPosition().y, -248);
  EXPECT_FLOAT_EQ(p->ItemList[2]->gameObject()->rectTransform()->anchoredPosition().x, 245);
  EXPECT_TRUE(p->IsOnShowAllItem);
  Seconds(2 * 1.0 + 1.0 + 0.6);  // two flips, the director's flip and its banner's delay
  EXPECT_EQ(p->bannersShown, std::vector<int>{3});
  EXPECT_TRUE(p->NewCoach->activeSelf());
  EXPECT_EQ(p->NewCoachName->text, "Old Finn");
  EXPECT_FALSE(p->ItemList[2]->FX_Star1->activeSelf());
  EXPECT_TRUE(p->ItemList[2]->FX_Star2->activeSelf());  // a Rare director
  // Time alone must not end the reveal: three more seconds pass and the close button is still
  // hidden.
  Seconds(3);
  EXPECT_TRUE(p->IsOnShowAllItem);  // waiting for the banner
  EXPECT_FALSE(p->CloseUI->gameObject()->activeSelf());
  p->NewCoachNextBtn->onClick.Invoke();
  Seconds(0.6);
  EXPECT_FALSE(p->IsOnShowAllItem);
  EXPECT_TRUE(p->CloseUI->gameObject()->activeSelf());
  p->CloseUI->onClick.Invoke();
  Frames(5);
  EXPECT_EQ(ended, 1);
  // The panel object is still read after closing. Its chest, idle button and card ids must be back
  // at their starting state.
  EXPECT_FALSE(p->Main->activeSelf());
  EXPECT_FLOAT_EQ(p->ChestImage->anchoredPosition().y, 0);
  EXPECT_TRUE(p->IdleWaitClickBtn->gameObject()->activeSelf());
  for (const auto& c : p->ItemList) EXPECT_EQ(c->RewardId, 0);
}

TEST_F(ChestPlaneTest, SpeedUpPutsEveryCardInPlaceAndFlipsFast) {
  std::vector<ResData> res;
  // Six resources and one director make seven cards, enough for a second row and the small scale.
  for (int i = 0; i < 6; ++i) res.emplace_back(ResourcesType::Coin, 10 + i, "1");
  ChestPlane* p = Open({{1, 1, false}}, res);
  ASSERT_EQ(p->NowShowCount, 7);
  p->IdleWaitClickBtn->onClick.Invoke();
  Seconds(0.2);
  p->SpeedUpBtn->onClick.Invoke();
  Frames(1);
  // One frame after the speed-up the layout is already final, although the slide was only 0.2 s
  // in. The chest rests lower than the -248 of the three-card reveal.
  EXPECT_FLOAT_EQ(p->ChestImage->anchoredPosition().y, -293);
  EXPECT_FLOAT_EQ(p->CoachItemMgr->anchoredPosition().y, 90);
  EXPECT_FLOAT_EQ(p->ItemList[5]->gameObject()->rectTransform()->anchoredPosition().y, 30);
  EXPECT_FLOAT_EQ(p->ItemList[6]->transform()->localScale().x, 0.6f);
  // Sped up, the wait allows 0.1 s a card instead of the 1 s used at normal speed.
  Seconds(0.1 * 7 + 0.7);
  EXPECT_FALSE(p->IsOnShowAllItem);
  EXPECT_TRUE(p->CloseUI->gameObject()->activeSelf());
  // The director card's last field is false, so no banner is shown for it.
  EXPECT_TRUE(p->bannersShown.empty());
}

TEST_F(ChestPlaneTest, ABigChestNeverRunsOutOfCards) {
  std::vector<ResData> res;
  for (int i = 0; i < 14; ++i) res.emplace_back(ResourcesType::Coin, 1, "1");
  ChestPlane* p = Open({{1, 1, false}, {2, 1, false}}, res);
  EXPECT_EQ(p->NowShowCount, 16);
  EXPECT_GE(p->ItemList.size(), 16u);
  p->IdleWaitClickBtn->onClick.Invoke();
  p->SpeedUpBtn->onClick.Invoke();
  Frames(1);
  EXPECT_FLOAT_EQ(p->ItemList[15]->gameObject()->rectTransform()->anchoredPosition().y, -410);
  // The 14 resources take cards 0 to 13, which leaves card 15 to the second director.
  EXPECT_EQ(p->ItemList[15]->RewardId, 2);
}

}  // namespace
}  // namespace driftholm::testing

/*
 * Checks the price animation of a buy button by what a player would see: font size, alpha,
 * position and strike line at chosen times. MakeButton wires two texts to an animator and starts
 * it, the test steps the clock, and the small readers below fetch the state. A second group covers
 * the static registry through which animators pick up changed product prices. Its counts are
 * absolute, so they hold only while no animator from elsewhere is still registered.
 */
#include <gtest/gtest.h>

#include "../ui/UiWidgetFixture.h"
#include "game/shop/PriceDisplayAnimator.h"
#include "game/shop/ShopManager.h"
#include "game/ui/AutoText.h"

namespace driftholm::testing {
namespace {

class PriceDisplayAnimatorTest : public UiWidgetTest {
 protected:
  struct Button {
    engine::GameObject* object = nullptr;
    engine::Text* original = nullptr;
    engine::Text* price = nullptr;
    PriceDisplayAnimator* animator = nullptr;
  };
  // A buy button with its two price texts at (0, 10) and (0, -10); the animator is added when
  // the button is already shown, as the offers do.
  Button MakeButton(float offset, int fontSize = 30) {
    Button b;
    b.object = MakeRect(canvas, "BuyButton");
    b.original = MakeRect(b.object, "Original", {0, 10}, {80, 30})->AddComponent<engine::Text>();
    b.price = MakeRect(b.object, "Price", {0, -10}, {80, 30})->AddComponent<engine::Text>();
    b.price->fontSize = fontSize;
    b.animator = b.object->AddComponent<PriceDisplayAnimator>();
    // The texts must be set before StartAnimation, since a start without them does nothing.
    b.animator->SetText(b.original, b.price);
    b.animator->SetPrices("$9.98", "$4.99", offset);
    b.animator->PlayLoopAnimation();
    b.animator->StartAnimation();
    return b;
  }
  // Nothing in MakeButton adds a canvas group, and the pointer is used unchecked, so one must
  // exist on the text by the time this is called.
  static float Alpha(engine::Text* t) { return t->gameObject()->GetComponent<engine::CanvasGroup>()->alpha; }
  static engine::Vec2 Pos(engine::Text* t) { return t->gameObject()->rectTransform()->anchoredPosition(); }
  // A line object that does not exist yet counts as not shown, just like an inactive one.
  static bool LineShown(const Button& b) { return b.animator->originalLineObj && b.animator->originalLineObj->activeSelf(); }
};

TEST_F(PriceDisplayAnimatorTest, TheOriginalPriceIsShownAloneThenStruckAndMovedAway) {
  struct Case {
    float offset;
  };
  // The callers' offsets: offer widget, novice gift, weekly panel (two), weekly card.
  for (const Case c : {Case{15}, Case{19}, Case{13}, Case{12}}) {
    Button b = MakeButton(c.offset);
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(b.original->text, "$9.98");
    EXPECT_EQ(b.price->text, "$4.99");
    // 0.5 s lies inside the first 0.6 s, when the discounted price is still invisible.
    Seconds(0.5);
    EXPECT_EQ(b.original->fontSize, 30) << "the original at the price's size for the first 0.6 s";
    EXPECT_EQ(Alpha(b.original), 1);
    EXPECT_EQ(Alpha(b.price), 0);
    EXPECT_FALSE(LineShown(b));
    EXPECT_EQ(Pos(b.original).y, 10);
    Seconds(1.0);
    EXPECT_EQ(b.original->fontSize, 24) << "then 80 %";
    EXPECT_TRUE(LineShown(b));
    // The two texts move apart by the same distance: with offset 15 the original goes from 10 to
    // 25 and the price from -10 to -25.
    EXPECT_FLOAT_EQ(Pos(b.original).y, 10 + c.offset);
    EXPECT_FLOAT_EQ(Pos(b.price).y, -10 - c.offset);
    EXPECT_FLOAT_EQ(Alpha(b.original), 0.6f);
    EXPECT_FLOAT_EQ(Alpha(b.price), 1);
    EXPECT_EQ(b.animator->RunningCount(), 0u) << "each run plays once";
    engine::DestroyImmediate(b.object);
  }
}

// The line strikes the price, not the width of the text's box: on a wide button it would cross
// the whole button.
TEST_F(PriceDisplayAnimatorTest, TheStrikeSpansThePriceItStrikes) {
  Button b = MakeButton(15);
  // The box becomes far wider than the text, so a strike taken from the box would be 400 or more
  // and fail the 200 limit below.
  b.original->gameObject()->rectTransform()->SetSizeDelta({400, 30});
  Seconds(1.5);
  ASSERT_TRUE(LineShown(b));
  // The huge width limit keeps the text from wrapping, so this is its natural one-line width.
  const float price = ContentSizeFitter::PreferredSize(*b.original, 100000).x;
  ASSERT_GT(price, 0);
  EXPECT_FLOAT_EQ(b.animator->originalLineObj->rectTransform()->sizeDelta().x, price + PriceDisplayAnimator::kStrikeOverflow);
  EXPECT_LT(price + PriceDisplayAnimator::kStrikeOverflow, 200.0f);
}

TEST_F(PriceDisplayAnimatorTest, ShowingTheButtonAgainReplaysFromTheStart) {
  Button b = MakeButton(15);
  Seconds(1.5);
  // No StartAnimation follows: showing the object again must start the replay by itself.
  b.object->SetActive(false);
  b.object->SetActive(true);
  Frames(1, 0.02);
  EXPECT_EQ(b.original->fontSize, 30);
  EXPECT_EQ(Pos(b.original).y, 10);
  EXPECT_FALSE(LineShown(b));
}

TEST_F(PriceDisplayAnimatorTest, RegisteredAnimatorsFollowPriceChangesAndLeaveTheRegistryAlone) {
  // A reference into the shared shop data, so the price set further down is what the animators
  // read on the next update.
  ProductBaseData& record = *ShopManager::GetShopData().products.at("novice_gift");
  Button a = MakeButton(15), b = MakeButton(19), unknown = MakeButton(12);
  a.animator->SetAutoUpdatePrice("novice_gift");
  a.animator->SetAutoUpdatePrice("novice_gift");
  b.animator->SetAutoUpdatePrice("novice_gift");
  // An id without a record is still registered, which makes the third entry; it matters only when
  // prices are updated.
  unknown.animator->SetAutoUpdatePrice("no_such_product");
  EXPECT_EQ(PriceDisplayAnimator::RegisteredCount(), 3u) << "once each";
  Seconds(1.5);
  // The price text has not changed: the texts are taken, no replay.
  a.animator->discountedPrice = record.price;
  PriceDisplayAnimator::UpdateShowPrice();
  EXPECT_EQ(a.animator->RunningCount(), 0u);
  EXPECT_EQ(a.animator->originPrice, record.GetOriginalCost());
  EXPECT_EQ(b.animator->RunningCount(), 1u) << "its text was another";
  EXPECT_EQ(unknown.animator->originPrice, "$9.98") << "no record: the prices stay";
  EXPECT_EQ(unknown.animator->RunningCount(), 0u);
  // Destroying one drops only that one.
  engine::DestroyImmediate(b.object);
  EXPECT_EQ(PriceDisplayAnimator::RegisteredCount(), 2u);
  EXPECT_TRUE(PriceDisplayAnimator::IsRegistered(a.animator));
  // The first update left this animator with the record's old price, so the new text differs and
  // causes one replay.
  record.price = "$1.49";
  PriceDisplayAnimator::UpdateShowPrice();
  EXPECT_EQ(a.animator->RunningCount(), 1u);
  EXPECT_EQ(a.animator->discountedPrice, "$1.49");
}

TEST_F(PriceDisplayAnimatorTest, AStartBeforeItsTextsDoesNothing) {
  auto* o = MakeRect(canvas, "Bare");
  auto* animator = o->AddComponent<PriceDisplayAnimator>();
  animator->StartAnimation();
  Frames(3);
  EXPECT_EQ(animator->RunningCount(), 0u);
}

}  // namespace
}  // namespace driftholm::testing

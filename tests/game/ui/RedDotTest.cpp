/*
 * Checks how red dot badges and their manager work together. Queries are added to the manager by
 * tag: if the tag's badge is already registered, the query is evaluated at once, otherwise it
 * waits in a cache until the badge is first enabled. A badge shows its state through the alpha of
 * a canvas group and changes only when enabled, updated or given a query. Tests therefore vary the
 * order of these steps, and MakeBadge leaves its object inactive so that each test picks the
 * moment of registration.
 */
#include "game/ui/RedDot.h"

#include <gtest/gtest.h>

#include "UiWidgetFixture.h"
#include "engine/Log.h"

namespace driftholm::testing {
namespace {

// Supplies badges, their visible state and the manager. The manager is a shared instance, so what
// a test registers under a tag stays in place for the steps that follow.
class RedDotTest : public UiWidgetTest {
 protected:
  // A badge whose object is still inactive, so it has not registered yet.
  RedDot* MakeBadge(RedDotTag tag, const std::string& name = "Dot") {
    engine::GameObject* o = MakeRect(canvas, name, {}, {20, 20}, false);
    auto* dot = o->AddComponent<RedDot>();
    dot->redDotTag = tag;
    return dot;
  }
  // Valid only once the badge has been enabled, because the canvas group does not exist before
  // that.
  static float Alpha(const RedDot* dot) { return dot->m_cCanvasGroup->alpha; }
  RedDotMgr& mgr() { return *RedDotMgr::Instance(); }
};

TEST_F(RedDotTest, ACallbackAddedBeforeTheBadgeShowsWhenTheBadgeIsFirstEnabled) {
  bool waiting = true;
  mgr().AddRedDotCallBack(RedDotTag::ShopRedDot, [&] { return waiting; });
  EXPECT_FALSE(mgr().IsExist(RedDotTag::ShopRedDot));
  // No badge holds the tag yet, so the query sits in the cache; the count returns to 0 below once
  // the badge has taken it over.
  EXPECT_EQ(mgr().m_dicCacheListener.count(RedDotTag::ShopRedDot), 1u);

  RedDot* dot = MakeBadge(RedDotTag::ShopRedDot);
  dot->gameObject()->SetActive(true);
  EXPECT_TRUE(mgr().IsExist(RedDotTag::ShopRedDot));
  EXPECT_EQ(Alpha(dot), 1);
  EXPECT_TRUE(mgr().RedDotIsOpen(RedDotTag::ShopRedDot));
  EXPECT_EQ(mgr().m_dicCacheListener.count(RedDotTag::ShopRedDot), 0u);

  // The query reads this variable by reference, so its answer changes here, but the badge does not
  // poll and keeps its old state until the update.
  waiting = false;
  EXPECT_EQ(Alpha(dot), 1) << "a badge only changes when asked to";
  mgr().UpdateRedDot(RedDotTag::ShopRedDot);
  EXPECT_EQ(Alpha(dot), 0);
  EXPECT_FALSE(mgr().RedDotIsOpen(RedDotTag::ShopRedDot));
}

// The reverse order of the test above: the badge is already registered, so the new query takes
// effect without a separate update.
TEST_F(RedDotTest, ACallbackAddedAfterTheBadgeIsEvaluatedAtOnce) {
  RedDot* dot = MakeBadge(RedDotTag::DailyLoginRedDot);
  dot->gameObject()->SetActive(true);
  EXPECT_EQ(Alpha(dot), 0);
  mgr().AddRedDotCallBack(RedDotTag::DailyLoginRedDot, [] { return true; });
  EXPECT_EQ(Alpha(dot), 1);
}

// Answers are not combined: true then false hides the badge, false then true shows it. Both orders
// of registration are run, since the queries reach the badge directly in one and through the cache
// in the other.
TEST_F(RedDotTest, TheLastCallbackOfATagDecides) {
  struct Case {
    bool first, second, shown;
  };
  for (Case c : {Case{true, false, false}, Case{false, true, true}}) {
    for (bool badgeFirst : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.first << c.second << " badge first " << badgeFirst);
      const auto tag = badgeFirst ? RedDotTag::Explore : RedDotTag::MunicipalReward;
      // Each tag serves two rounds, one per case, so queries from the earlier round have to go
      // before new ones are added.
      mgr().RemoveRedDotCallBack(tag);
      engine::Log::Clear();
      RedDot* dot = MakeBadge(tag);
      if (badgeFirst) dot->gameObject()->SetActive(true);
      int calls = 0;
      mgr().AddRedDotCallBack(tag, [&calls, v = c.first] { ++calls; return v; });
      mgr().AddRedDotCallBack(tag, [&calls, v = c.second] { ++calls; return v; });
      if (!badgeFirst) dot->gameObject()->SetActive(true);
      EXPECT_EQ(Alpha(dot), c.shown ? 1 : 0);
      // Adding the queries or enabling the badge has already run some of them; starting from zero
      // counts this one update alone.
      calls = 0;
      mgr().UpdateRedDot(tag);
      EXPECT_EQ(calls, 2) << "every query runs";
      EXPECT_EQ(Alpha(dot), c.shown ? 1 : 0);
      // Frees the tag at once, since a badge still holding it would keep the next round's badge
      // from registering.
      engine::DestroyImmediate(dot->gameObject());
    }
  }
}

// Neither form of update, nor updating all, may register or create a badge whose object has stayed
// inactive.
TEST_F(RedDotTest, UpdatesForATagWhoseBadgeWasNeverEnabledChangeNothing) {
  RedDot* dot = MakeBadge(RedDotTag::CollectionFish);
  mgr().UpdateRedDot(RedDotTag::CollectionFish);
  mgr().UpdateRedDot(RedDotTag::CollectionFish, true);
  mgr().UpdateAllRedDots();
  EXPECT_FALSE(mgr().IsExist(RedDotTag::CollectionFish));
  EXPECT_FALSE(mgr().RedDotIsOpen(RedDotTag::CollectionFish));
  EXPECT_FALSE(dot->m_cCanvasGroup) << "the badge has not even been created";
}

// A badge with no query starts hidden and lets taps through to what lies beneath it. Re-evaluating
// has nothing to ask and changes nothing, so only the form with an explicit value can light it or
// put it out.
TEST_F(RedDotTest, ABadgeWithoutAQueryIsHiddenAndNeverTakesTaps) {
  RedDot* dot = MakeBadge(RedDotTag::UpgradeRedDot);
  dot->gameObject()->SetActive(true);
  EXPECT_EQ(Alpha(dot), 0);
  EXPECT_FALSE(dot->m_cCanvasGroup->blocksRaycasts);
  // Without a query only the direct form changes it.
  dot->UpdateStatus();
  EXPECT_EQ(Alpha(dot), 0);
  mgr().UpdateRedDot(RedDotTag::UpgradeRedDot, true);
  EXPECT_EQ(Alpha(dot), 1);
  EXPECT_TRUE(dot->RedDotIsOpen());
  mgr().UpdateRedDot(RedDotTag::UpgradeRedDot);
  EXPECT_EQ(Alpha(dot), 1) << "no query: re-evaluating keeps what it shows";
  mgr().UpdateRedDot(RedDotTag::UpgradeRedDot, false);
  EXPECT_EQ(Alpha(dot), 0);
}

// An existing canvas group is adopted and set to let taps through; a second one on the same object
// would leave two alphas in play.
TEST_F(RedDotTest, ABadgeReusesTheGroupOnItsObject) {
  engine::GameObject* o = MakeRect(canvas, "Dot", {}, {20, 20}, false);
  auto* group = o->AddComponent<engine::CanvasGroup>();
  o->AddComponent<RedDot>();
  o->SetActive(true);
  EXPECT_EQ(o->GetComponents<engine::CanvasGroup>().size(), 1u);
  EXPECT_FALSE(group->blocksRaycasts);
}

// The query answers true throughout, yet the second badge stays dark, because updates go to the
// one badge registered for the tag.
TEST_F(RedDotTest, OnlyTheFirstBadgeOfATagRegisters) {
  bool lit = true;
  mgr().AddRedDotCallBack(RedDotTag::SurvivorButton, [&] { return lit; });
  RedDot* first = MakeBadge(RedDotTag::SurvivorButton, "First");
  RedDot* second = MakeBadge(RedDotTag::SurvivorButton, "Second");
  first->gameObject()->SetActive(true);
  second->gameObject()->SetActive(true);
  EXPECT_EQ(mgr().m_dicRedDots[RedDotTag::SurvivorButton], first);
  EXPECT_EQ(Alpha(first), 1);
  EXPECT_EQ(Alpha(second), 0);
  mgr().UpdateAllRedDots();
  EXPECT_EQ(Alpha(second), 0);
}

// The badge carries two queries of its own that say false, and the cached one says true.
// Registration has to let the cached answer win.
TEST_F(RedDotTest, CachedCallbacksReplaceTheBadgesOwnQuery) {
  RedDot* dot = MakeBadge(RedDotTag::WeeklyPackageReward);
  dot->statusCallback.Add([] { return false; });
  dot->statusCallback.Add([] { return false; });
  mgr().AddRedDotCallBack(RedDotTag::WeeklyPackageReward, [] { return true; });
  dot->gameObject()->SetActive(true);
  EXPECT_EQ(Alpha(dot), 1);
}

// Enabling evaluates the query every time, not just the first. The value changes while the badge
// is off, and no update call is made before the check.
TEST_F(RedDotTest, ReEnablingReEvaluates) {
  bool lit = false;
  RedDot* dot = MakeBadge(RedDotTag::ShopDailyBtn);
  dot->gameObject()->SetActive(true);
  mgr().AddRedDotCallBack(RedDotTag::ShopDailyBtn, [&] { return lit; });
  dot->gameObject()->SetActive(false);
  // An inactive badge is never reported as open, whatever its query would say.
  EXPECT_FALSE(mgr().RedDotIsOpen(RedDotTag::ShopDailyBtn));
  lit = true;
  dot->gameObject()->SetActive(true);
  EXPECT_TRUE(mgr().RedDotIsOpen(RedDotTag::ShopDailyBtn));
  // Open means visible: an inactive parent hides it even at alpha 1.
  canvas->SetActive(false);
  EXPECT_EQ(Alpha(dot), 1);
  EXPECT_FALSE(mgr().RedDotIsOpen(RedDotTag::ShopDailyBtn));
}

// The two queries always give opposite answers, so flipping the one variable must change both
// badges. An update that missed either would leave it in its old state.
TEST_F(RedDotTest, UpdateAllRedDotsAsksEveryBadge) {
  bool lit = false;
  RedDot* a = MakeBadge(RedDotTag::ShopRedDot, "A");
  RedDot* b = MakeBadge(RedDotTag::Marketing, "B");
  a->gameObject()->SetActive(true);
  b->gameObject()->SetActive(true);
  mgr().AddRedDotCallBack(RedDotTag::ShopRedDot, [&] { return lit; });
  mgr().AddRedDotCallBack(RedDotTag::Marketing, [&] { return !lit; });
  EXPECT_EQ(Alpha(a), 0);
  EXPECT_EQ(Alpha(b), 1);
  lit = true;
  mgr().UpdateAllRedDots();
  EXPECT_EQ(Alpha(a), 1);
  EXPECT_EQ(Alpha(b), 0);
}

// The first removal finds a registration and stays silent; the second finds none and logs the
// warning.
TEST_F(RedDotTest, RemovingARegistrationThatIsMissingWarns) {
  RedDot* dot = MakeBadge(RedDotTag::AllinOneRedDot);
  dot->gameObject()->SetActive(true);
  mgr().RemoveRedDotCallBack(RedDotTag::AllinOneRedDot);
  EXPECT_FALSE(mgr().IsExist(RedDotTag::AllinOneRedDot));
  EXPECT_FALSE(engine::Log::Contains("不存在红点信息"));
  mgr().RemoveRedDotCallBack(RedDotTag::AllinOneRedDot);
  EXPECT_TRUE(engine::Log::Contains("不存在红点信息"));
  // The badge itself is untouched and a direct update no longer reaches it.
  mgr().UpdateRedDot(RedDotTag::AllinOneRedDot, true);
  EXPECT_EQ(Alpha(dot), 0);
}

// A destroyed badge must not break later updates or hold on to its tag. Both forms of update run
// against the dead entry first, then a new badge registers under the same tag and picks up the
// cached query.
TEST_F(RedDotTest, ADestroyedBadgeIsForgottenAndANewOneTakesItsTag) {
  RedDot* old = MakeBadge(RedDotTag::DirectorUpgrade, "Old");
  old->gameObject()->SetActive(true);
  engine::DestroyImmediate(old->gameObject());
  mgr().UpdateRedDot(RedDotTag::DirectorUpgrade, true);
  mgr().UpdateAllRedDots();
  EXPECT_FALSE(mgr().IsExist(RedDotTag::DirectorUpgrade));
  mgr().AddRedDotCallBack(RedDotTag::DirectorUpgrade, [] { return true; });
  RedDot* fresh = MakeBadge(RedDotTag::DirectorUpgrade, "New");
  fresh->gameObject()->SetActive(true);
  EXPECT_EQ(Alpha(fresh), 1);
}

}  // namespace
}  // namespace driftholm::testing

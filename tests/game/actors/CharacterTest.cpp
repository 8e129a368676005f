// Survivors: meters with bonuses, the state bar and emoji, animations by name, line and walkable
// area walks, and the bounded fallback of a walk that cannot be planned.
#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "game/actors/CharacterCanvas.h"
#include "game/actors/ActorFixture.h"

using namespace driftholm;
using namespace driftholm::testing;
using engine::Vec3;

namespace {
// The spend and supplement tables are loaded after the base fixture is up, because the calls that
// take a StaminaSpendMeterType carry no amounts of their own.
class CharacterTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    RaftCharPathManager::Instance()->LoadMeters(G::dc().gsd->survivorWorkSpendDatas,
                                                G::dc().gsd->survivorIdleSupplementDatas);
  }
  const WorldLabels::StateBar* Bar(Character* c) { return WorldLabels::Instance()->BarOf(c->transform()); }
  // Gives the clip the animator displays now. During a fade this is still the old clip, so it can
  // differ from lastAnimationName.
  std::string Showing(Character* c) { return std::string(c->animator->showing().name); }
};

TEST_F(CharacterTest, ABonusRaisesTheMaximumAndTheBarDividesByTheBase) {
  SurvivorJsonData data;
  SurvivorBonus bonus;
  bonus.id = 7;
  bonus.survivorBonusStr = "MultStaminaValue";
  bonus.effectValues = {10000};
  bonus.OnAfterRead();
  data.survivorBonus = {bonus};
  SurvivorData kind;
  kind.id = 3;
  kind.qualityInt = 2;
  kind.survivorTypeStr = "Fish";
  kind.survivorBonusId = {7};
  kind.baseStaminaValue = 4;
  kind.OnAfterRead();
  data.survivorDatas = {kind};
  auto* roster = SurvivorManager::Instance();
  roster->LoadConfig(data, 1);
  roster->AddSurvivor(1, 3, 42);
  Character* c = Make(42);
  // The maximum of 14 is the base of 10 plus the 4 held in staminaAddAStat. maxStaminaValue stays
  // at the base, and it is what the bar divides by.
  EXPECT_FLOAT_EQ(c->staminaAStat.maxValue, 14);
  EXPECT_FLOAT_EQ(c->staminaAStat.value, 14);
  EXPECT_FLOAT_EQ(c->staminaAddAStat.value, 4);
  EXPECT_FLOAT_EQ(c->maxStaminaValue, 10);
  ASSERT_NE(Bar(c), nullptr);
  EXPECT_FLOAT_EQ(Bar(c)->stamina.value, 0) << "Init does not touch the bar";
  c->SpendHungerAndStamina(0, 1);
  EXPECT_FLOAT_EQ(Bar(c)->stamina.to, 1.3f) << "13 over the base of 10, as the game has it";
  // The spend sets the bar's target `to` at once, while `value` moves there over later frames. 70
  // frames are enough for it to arrive.
  Frames(70);
  EXPECT_FLOAT_EQ(Bar(c)->stamina.value, 1.3f);
}

TEST_F(CharacterTest, SpendingMoreThanIsLeftStopsAtZeroAndHungerComesFirst) {
  Character* c = Make();
  c->SpendHungerAndStamina(25, 3);
  EXPECT_FLOAT_EQ(c->hungerAStat.value, 0);
  EXPECT_FLOAT_EQ(c->staminaAStat.value, 7);
  EXPECT_TRUE(c->IsAbnormalState());
  EXPECT_EQ(c->GetAbnormalState(), CharBehaviorType::Eat);
  // Both meters are now at zero, since 7 minus 10 stops at 0. Eat is still reported, and Sleep
  // shows up only once the meal has filled hunger.
  c->SpendHungerAndStamina(0, 10);
  EXPECT_EQ(c->GetAbnormalState(), CharBehaviorType::Eat);
  c->SupplementHungerAndStamina(StaminaSpendMeterType::Eat);
  EXPECT_EQ(c->GetAbnormalState(), CharBehaviorType::Sleep);
  c->SupplementHungerAndStamina(StaminaSpendMeterType::Sleep);
  EXPECT_FALSE(c->IsAbnormalState());
}

TEST_F(CharacterTest, IdleTimeRunsFromTheLastJobMealOrSleepAndIdlingInTheCampIsNone) {
  Character* c = Make();
  // Steps of 0.1 s keep long waits cheap. The tolerance of 0.11 used below allows for one such
  // step.
  auto seconds = [this](int n) {
    for (int i = 0; i < n * 10; ++i) rt->StepFrame(0.1);
  };
  seconds(5);
  c->SpendHungerAndStamina(StaminaSpendMeterType::Cleaner);
  EXPECT_NEAR(c->IdleSeconds(), 5, 0.11) << "the stretch before its first catch";
  seconds(12);
  c->SpendHungerAndStamina(StaminaSpendMeterType::Camp);
  EXPECT_NEAR(c->IdleSeconds(), 12, 0.11) << "an idle step in the camp does not end the stretch";
  seconds(3);
  // The camp step did not end the stretch, so it runs 12 + 3 = 15 s until this meal ends it. The 2
  // s that follow are shorter and must not replace the 15.
  c->SupplementHungerAndStamina(StaminaSpendMeterType::Eat);
  seconds(2);
  EXPECT_NEAR(c->IdleSeconds(), 15, 0.11) << "the longest stretch is kept";
}

TEST_F(CharacterTest, EachMeteredSpendShowsTheBarAndHidesItTwoSecondsLater) {
  Character* c = Make();
  Frames(1);
  EXPECT_FALSE(Bar(c)->shown) << "a new survivor starts with the bar hidden";
  c->SpendHungerAndStamina(StaminaSpendMeterType::Fish);
  EXPECT_TRUE(Bar(c)->shown);
  EXPECT_EQ(WorldLabels::Instance()->floatingTexts().size(), 2u);
  EXPECT_EQ(WorldLabels::Instance()->floatingTexts()[0].text, "-1");
  Frames(60);
  c->SpendHungerAndStamina(StaminaSpendMeterType::Fish);
  // Each spend schedules its own hide. At 126 frames the first one, due at 120, has hidden the
  // bar, while the second, due at 180, is still pending. The next 60 frames pass that point and
  // bring the count to zero.
  Frames(66);  // 2.1 s after the first
  EXPECT_FALSE(Bar(c)->shown) << "the first spend's hide is not cancelled by the second";
  EXPECT_EQ(c->pendingBarHides(), 1);
  Frames(60);
  EXPECT_FALSE(Bar(c)->shown);
  EXPECT_EQ(c->pendingBarHides(), 0);
}

TEST_F(CharacterTest, AnEmojiWaitsWhileTheBarIsUp) {
  Character* c = Make();
  c->SpendHungerAndStamina(StaminaSpendMeterType::Camp);
  c->ShowEmoji(EmojiType::Food, 5);
  EXPECT_EQ(WorldLabels::Instance()->BubbleOf(c->transform()), nullptr);
  // The emoji cannot appear before the bar's hide at 2 s, which is frame 120, so 125 frames reach
  // just past it.
  Frames(125);
  const auto* b = WorldLabels::Instance()->BubbleOf(c->transform());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->type, EmojiType::Food);
  // 400 frames are about 6.7 s, longer than the 5 s asked for. A request that had to wait for the
  // bar loses its duration and stays until HideEmoji.
  Frames(400);
  EXPECT_NE(WorldLabels::Instance()->BubbleOf(c->transform()), nullptr) << "a timed request waits as an untimed one";
  c->HideEmoji();
  Frames(15);
  EXPECT_EQ(WorldLabels::Instance()->BubbleOf(c->transform()), nullptr);
  EXPECT_FALSE(c->IsEmoji());
}

TEST_F(CharacterTest, ATimedEmojiGoesByItself) {
  Character* c = Make();
  c->ShowEmoji(EmojiType::happy, 1.5f);
  EXPECT_TRUE(c->IsEmoji());
  // 80 frames are 1.33 s, short of the 1.5 s duration, and the next 20 bring it to 1.67 s.
  Frames(80);
  EXPECT_TRUE(c->IsEmoji());
  Frames(20);
  EXPECT_FALSE(c->IsEmoji());
}

TEST_F(CharacterTest, AnimationsPlayByNameAndARepeatIsIgnored) {
  Character* c = Make();
  Frames(1);
  c->PlayAnimation("Walk");
  Frames(1);
  EXPECT_EQ(Showing(c), "Idle") << "a 0.2 s fade has only begun";
  Frames(20);
  EXPECT_EQ(Showing(c), "Walk");
  const auto changes = c->animator->changeCount();
  c->PlayAnimation("Walk");
  Frames(1);
  EXPECT_EQ(c->animator->changeCount(), changes);
  // Unlike PlayAnimation, this skips the fade, so the new clip shows without stepping a frame.
  c->PlayAnimationNow("Run");
  EXPECT_EQ(Showing(c), "Run");
  // Asking for the clip that already plays must leave no request behind in animatorName, or a
  // later frame would start it again.
  c->PlayAnimation("Run");
  EXPECT_FALSE(c->animatorName.has_value());
}

TEST_F(CharacterTest, AFasterSpeedRunsAndSetsTheRunSpeed) {
  Character* c = Make();
  c->speedAStat.AddValue("BaseSpeed", 4, BonusType::Add);
  c->LineMove(Vec3{20, 0, 0}, nullptr);
  Frames(1);
  EXPECT_EQ(c->lastAnimationName, "Walk");
  EXPECT_FLOAT_EQ(c->animator->GetFloat("WalkSpeed"), 2);
  // No frame is stepped between this change and the checks. A speed change during a walk must
  // therefore update the clip and its speed parameter inside AddValue itself.
  c->speedAStat.AddValue("BaseSpeed", 6, BonusType::Add);
  EXPECT_FLOAT_EQ(c->animator->GetFloat("RunSpeed"), 0.8f);
  EXPECT_EQ(c->lastAnimationName, "Run");
}

TEST_F(CharacterTest, ALineWalkAppendsAndTheNewActionReplacesTheOld) {
  Character* c = Make();
  int first = 0, second = 0;
  c->LineMove(Vec3{2, 0, 0}, [&first] { ++first; });
  // The second call comes while the first walk is still under way. The character ends at the
  // second target, and the first callback is dropped rather than run on passing its point.
  c->LineMove(Vec3{2, 0, 2}, [&second] { ++second; });
  Frames(200);
  EXPECT_EQ(c->transform()->position(), (Vec3{2, 0, 2}));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(c->lastAnimationName, "Idle");
  EXPECT_FALSE(c->move);
}

TEST_F(CharacterTest, DirectWorkWaitsForAWalkThenJumpsToItsEnd) {
  Character* c = Make();
  int arrived = 0;
  // With no walk under way the request has nothing to act on and stays armed. The next LineMove
  // uses it up: one frame puts the character on the last point of the path, and the callback
  // follows a frame later.
  c->DirectWork();
  Frames(3);
  EXPECT_EQ(c->transform()->position(), (Vec3{0, 0, 0}));
  c->LineMove(std::vector<Vec3>{{5, 0, 0}, {5, 0, 5}}, [&arrived] { ++arrived; });
  Frames(1);
  EXPECT_EQ(c->transform()->position(), (Vec3{5, 0, 5}));
  Frames(1);
  EXPECT_EQ(arrived, 1);
}

TEST_F(CharacterTest, AWalkOverTheAreaGoesRoundAHoleAndArrives) {
  // Replace the floor by a ring round a 4 x 4 hole in the middle.
  for (auto* s : rt->FindObjectsOfType<engine::NavMeshSurface>()) engine::DestroyImmediate(s->gameObject());
  // The four rectangles share edges, so the ring is connected but leaves x and z from -2 to 2
  // uncovered. The walk from x = -6 to x = 6 along z = 0 would cross that gap.
  Floor({-10, -10}, {10, -2});
  Floor({-10, 2}, {10, 10});
  Floor({-10, -2}, {-2, 2});
  Floor({2, -2}, {10, 2});
  Character* c = Make();
  c->transform()->SetPosition({-6, 0, 0});
  int arrived = 0;
  c->NavMove({6, 0, 0}, [&arrived] { ++arrived; });
  // A straight walk needs no more than two path points, so a higher count proves there are
  // corners.
  EXPECT_GT(c->actor->PathCount(), 2u) << "the straight line crosses the hole";
  Frames(60 * 10);
  EXPECT_EQ(arrived, 1);
  EXPECT_LT(Vec3::Distance(c->transform()->position(), {6, 0, 0}), 1e-3f);
}

TEST_F(CharacterTest, AWalkToAPointOffTheAreaEndsAtTheNearestWalkablePoint) {
  Character* c = Make();
  int arrived = 0;
  c->NavMove({35, 0, 0}, [&arrived] { ++arrived; });
  // 960 frames are 16 s, time enough to walk the 30 units to the edge of the floor. The callback
  // must still run although the requested x of 35 is never reached.
  Frames(60 * 16);
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(c->transform()->position().x, 30, 1e-2f);
}

TEST_F(CharacterTest, APartialPathWalksToTheReachablePointNearestTheTarget) {
  // Here the target itself is walkable, unlike in the test before, but a gap from x = 30 to x = 40
  // cuts it off. The planner can return only part of a route, and its end counts as arrival.
  Floor({40, -2}, {44, 2});  // an island out of reach
  Character* c = Make();
  int arrived = 0;
  c->NavMove({42, 0, 0}, [&arrived] { ++arrived; });
  Frames(60 * 16);
  EXPECT_EQ(arrived, 1);
  EXPECT_NEAR(c->transform()->position().x, 30, 1e-2f);
}

TEST_F(CharacterTest, AWalkThatCannotBePlannedGivesUpAfterItsTriesAndPutsTheCharacterDown) {
  Character* c = Make();
  c->buildId = 10;  // walking in the camp: there is nowhere further back to send it
  c->transform()->SetPosition({100, 0, 100});  // far from any walkable ground
  // The log is emptied so that the error count below covers this walk alone.
  engine::Log::Clear();
  int arrived = 0;
  c->NavMove({5, 0, 5}, [&arrived] { ++arrived; });
  // Planning is tried again on later frames up to kNavMoveTries, and the 3 extra frames leave room
  // for the fallback. It places the character on the target and runs the callback, so that
  // whatever waits for the arrival is not stuck.
  Frames(CharacterBase::kNavMoveTries + 3);
  EXPECT_EQ(arrived, 1) << "the building's sequence goes on";
  EXPECT_EQ(c->navMoveFailures(), 1);
  EXPECT_EQ(c->transform()->position(), (Vec3{5, 0, 5}));
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u) << "logged once, not every frame";
  // Another second without a new failure shows that the walk was dropped and not started again.
  Frames(60);
  EXPECT_EQ(c->navMoveFailures(), 1);
}

TEST_F(CharacterTest, LivedInMetersAreSpentAMomentAfterStartUp) {
  G::dc().gsd->baseData.initRandomDoing = {2, 3};
  Character* c = Make();
  c->ReloadInitStatus();
  // The spend is delayed: hunger is still full after 10 frames and lower after 30. It may lose at
  // most 2 of its 10.
  Frames(10);
  EXPECT_FLOAT_EQ(c->hungerAStat.value, 10);
  Frames(20);
  EXPECT_LT(c->hungerAStat.value, 10);
  EXPECT_GE(c->hungerAStat.value, 8);
}

}  // namespace

// The camp: who sits and who wanders, stools given back, hunger while idling, the capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/Seat.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/camp/Camp.h"
#include "game/core/GameManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class CampTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    camp = dynamic_cast<Camp*>(BuildManager::Instance()->GetBuild(10));
    ASSERT_NE(camp, nullptr);
  }
  // Adds the survivor when its unique id is not yet known, shown by a negative answer, and then
  // places the character at the camp. Tests use separate id ranges so that they do not meet each
  // other's characters.
  Character* Make(int id) {
    if (SurvivorManager::Instance()->GetSurvivorIdByUniqueId(id) < 0) SurvivorManager::Instance()->AddSurvivor(1, 0, id);
    Character* c = CharacterManager::Instance()->GetCharacter(id, SurvivorType::Normal, "Test", "Char_chef_1");
    c->transform()->SetPosition(camp->transform()->position());
    return c;
  }
  // Sets the level of unit 100201 and then refreshes its model; the seating tests use it to decide
  // whether there is anything to sit on.
  void Furniture(int level) {
    UpgradeManager::Instance()->SetUnitLevel(100201, level);
    UpgradeManager::Instance()->UpdateUnitModel(100201, false);
  }
  int Sitting() const {
    int n = 0;
    for (const auto& s : camp->campSeats) n += s.isUser ? 1 : 0;
    return n;
  }
  Camp* camp = nullptr;
};
}  // namespace

TEST_F(CampTest, WhoSitsDependsOnTheFirstFurnitureAndTheTwoStools) {
  struct Case {
    int furnitureLevel;
    int arrivals;
    int sitting;
  };
  // Furniture at level 0 seats nobody, however many arrive. From level 1 the two stools set the
  // limit, so three arrivals give two sitters and one who wanders.
  const Case cases[] = {{0, 3, 0}, {1, 1, 1}, {1, 2, 2}, {1, 3, 2}};
  int next = 500;
  for (const auto& c : cases) {
    // Frees the stools but keeps their transforms. In the first case the loop does nothing, as the
    // stools appear when someone has arrived.
    for (auto& s : camp->campSeats) s = {false, s.transform, {}};
    Furniture(c.furnitureLevel);
    std::vector<Character*> made;
    for (int i = 0; i < c.arrivals; ++i) {
      made.push_back(Make(next++));
      ASSERT_TRUE(camp->Into(made.back(), CharBehaviorType::Idle, WorkType::None));
    }
    EXPECT_EQ(camp->campSeats.size(), 2u) << "the stools exist once someone has arrived";
    EXPECT_EQ(Sitting(), c.sitting) << "furniture " << c.furnitureLevel << ", " << c.arrivals << " arrivals";
    for (Character* m : made) {
      EXPECT_TRUE(camp->HoldsCharacter(m));
      // Takes the character out of the camp, so the next case starts with its own arrivals.
      camp->CharacterStopWork(m);
    }
  }
}

TEST_F(CampTest, AStoolIsGivenBackWhenItsSurvivorWorksOrLeavesTheCamp) {
  Furniture(1);
  Character* a = Make(601);
  Character* b = Make(602);
  Character* third = Make(603);
  camp->Into(a, CharBehaviorType::Idle, WorkType::None);
  camp->Into(b, CharBehaviorType::Idle, WorkType::None);
  camp->Into(third, CharBehaviorType::Idle, WorkType::None);
  ASSERT_EQ(Sitting(), 2);
  EXPECT_EQ(camp->StoolOf(third), nullptr) << "the third wanders";
  // The first sitter starts working: its stool is free a frame later, for the next arrival.
  a->behaviorType = CharBehaviorType::Work;
  // The new behaviour is set before the camp hears of the departure, so the two departures in this
  // test differ in what the survivor goes to do.
  camp->CharacterLevelCamp(a);
  Frames(1);
  EXPECT_EQ(Sitting(), 1);
  Character* fourth = Make(604);
  camp->Into(fourth, CharBehaviorType::Idle, WorkType::None);
  // Both stools were taken and the third survivor went without, so the fourth can sit only on the
  // one given back.
  EXPECT_NE(camp->StoolOf(fourth), nullptr);
  // A sitter who left to eat (not to work) gives its stool back too.
  b->behaviorType = CharBehaviorType::Eat;
  camp->CharacterLevelCamp(b);
  Frames(1);
  EXPECT_EQ(camp->StoolOf(b), nullptr);
  EXPECT_EQ(Sitting(), 1);
}

TEST_F(CampTest, IdlersGetHungryEveryIdleTimeTicksOnceTheGuideIsOver) {
  camp->idleTime = 15;
  Character* c = Make(701);
  camp->Into(c, CharBehaviorType::Idle, WorkType::None);
  c->hungerAStat.value = 5;
  const float before = c->hungerAStat.value;
  // The ticks are called by hand and no frames run in between, so exactly 14 have been counted
  // when the value is checked.
  for (int tick = 1; tick <= 14; ++tick) camp->CharacterIdleTime();
  EXPECT_FLOAT_EQ(c->hungerAStat.value, before) << "nothing is spent before the 15th tick";
  camp->CharacterIdleTime();
  EXPECT_LT(c->hungerAStat.value, before);
  const float once = c->hungerAStat.value;
  // The second round shows that the count starts again after hunger is spent: another 14 ticks
  // cost nothing and the 15th does.
  for (int tick = 1; tick <= 14; ++tick) camp->CharacterIdleTime();
  EXPECT_FLOAT_EQ(c->hungerAStat.value, once);
  camp->CharacterIdleTime();
  EXPECT_LT(c->hungerAStat.value, once);
}

TEST_F(CampTest, AHungryIdlerRestsInTheCampWhileTheKitchenIsLockedUntilItIsFull) {
  // With an idle time of 1, each call below is a full idle step.
  camp->idleTime = 1;
  Character* c = Make(702);
  camp->Into(c, CharBehaviorType::Idle, WorkType::None);
  // Low enough that a single step uses it up and the survivor needs to eat.
  c->hungerAStat.value = 0.5f;
  const float stamina = c->staminaAStat.value;
  camp->charIdleTime[c] = 0;
  camp->CharacterIdleTime();
  EXPECT_LE(c->hungerAStat.value, 0);
  // World 1's kitchen is still locked: the router hands it back to rest, with a fresh timer.
  EXPECT_TRUE(camp->HoldsCharacter(c));
  EXPECT_TRUE(RaftCharPathManager::Instance()->InCamp(c));
  // Back at 0 after the step, so time idled before the rest does not count towards it.
  EXPECT_FLOAT_EQ(camp->charIdleTime[c], 0);
  EXPECT_EQ(c->behaviorType, CharBehaviorType::Idle);
  EXPECT_EQ(c->restingFor, CharBehaviorType::Eat);
  // Each idle step gives back a share of the hunger; the bed is missing too, so stamina as well.
  camp->CharacterIdleTime();
  // A step gives back the maximum divided by kRestSteps, starting from zero and not from the
  // negative remainder.
  EXPECT_NEAR(c->hungerAStat.value, c->hungerAStat.maxValue / Camp::kRestSteps, 1e-3);
  // Allows for a point of stamina spent on the way, and for a value already at its maximum.
  EXPECT_GE(c->staminaAStat.value, std::min(stamina - 1, c->staminaAStat.maxValue));
  // One rest step was taken above, so starting at 2 and stopping before kRestSteps makes
  // kRestSteps - 1 in all. The call after the loop is the last one needed.
  for (int step = 2; step < static_cast<int>(Camp::kRestSteps); ++step) camp->CharacterIdleTime();
  EXPECT_EQ(c->restingFor, CharBehaviorType::Eat) << "one step short of full";
  camp->CharacterIdleTime();
  EXPECT_FLOAT_EQ(c->hungerAStat.value, c->hungerAStat.maxValue);
  EXPECT_EQ(c->restingFor, CharBehaviorType::None) << "rested, it may work again";
  EXPECT_TRUE(camp->HoldsCharacter(c));
}

TEST_F(CampTest, ARestingSurvivorGoesToTheKitchenOnceItIsBuilt) {
  camp->idleTime = 1;
  Character* c = Make(703);
  c->hungerAStat.value = 0;
  RaftCharPathManager::Instance()->RestInCamp(c, CharBehaviorType::Eat);
  ASSERT_EQ(c->restingFor, CharBehaviorType::Eat);
  BuildSceneBase* kitchen = BuildManager::Instance()->GetBuild(14);
  ASSERT_NE(kitchen, nullptr);
  // An unlocked kitchen and food in store are both arranged before the tick, which then looks
  // again at where the resting survivor can go.
  kitchen->unlock = true;
  GameManager::Instance()->AddResource(ResourcesType::Food, Currency(10), "test");
  camp->CharacterIdleTime();
  EXPECT_EQ(c->restingFor, CharBehaviorType::None);
  EXPECT_FALSE(camp->HoldsCharacter(c));
  EXPECT_EQ(c->behaviorType, CharBehaviorType::Eat);
  EXPECT_EQ(c->postId, RaftCharPathManager::kEatPlace);
}

TEST_F(CampTest, IdlersBehindOneWhoLeavesMidPassAreStillCountedOnce) {
  camp->idleTime = 15;
  Character* leaver = Make(704);
  leaver->hungerAStat.value = 0;
  RaftCharPathManager::Instance()->RestInCamp(leaver, CharBehaviorType::Eat);
  // These two arrive after the leaver and stand behind it in the list, which the assertion below
  // makes certain of.
  Character* b = Make(705);
  Character* c = Make(706);
  camp->Into(b, CharBehaviorType::Idle, WorkType::None);
  camp->Into(c, CharBehaviorType::Idle, WorkType::None);
  ASSERT_EQ(camp->campCharacters.front().get(), leaver);
  BuildManager::Instance()->GetBuild(14)->unlock = true;
  GameManager::Instance()->AddResource(ResourcesType::Food, Currency(10), "test");
  // One tick short of the idle time, so the leaver goes during the coming pass and not in a later
  // one.
  camp->charIdleTime[leaver] = camp->idleTime - 1;
  camp->CharacterIdleTime();
  ASSERT_FALSE(camp->HoldsCharacter(leaver)) << "gone to the kitchen in the pass";
  // Removing the first entry moves the others forward while the pass is under way. A walk by
  // position could then miss b or count someone twice; one tick each shows neither happened.
  EXPECT_FLOAT_EQ(camp->charIdleTime[b], 1);
  EXPECT_FLOAT_EQ(camp->charIdleTime[c], 1);
}

TEST_F(CampTest, TheCapacityIsTheSumOfTheSevenSharesAfterEveryUnitChange) {
  auto* um = UpgradeManager::Instance();
  const int units[] = {100101, 100201, 100301, 100401, 100501, 100601, 100701};
  for (int step = 0; step < 3; ++step) {
    for (int u : units) {
      // A unit without a level may report a negative number. Taking at least 0 makes the first
      // raise lead to level 1.
      um->SetUnitLevel(u, std::max(um->GetUnitLevel(u), 0) + 1);
      um->UpdateUnitModel(u, false);
      camp->UnitUpGrade(u, um->GetUnitLevel(u));
      float sum = 0;
      for (int v : units) sum += um->GetUnitValue(v);
      EXPECT_FLOAT_EQ(camp->totalSurvivor, sum) << u;
      // Working the sum out afresh must agree with the stored total, so neither can drift from the
      // unit values.
      EXPECT_FLOAT_EQ(camp->CalculateTotal(), camp->totalSurvivor);
    }
  }
  EXPECT_GT(camp->totalSurvivor, 0);
}

TEST_F(CampTest, FurnitureShowsFromLevelOneWithABurstOnlyAtOne) {
  // The first argument is the level and the second the piece: piece 1 is hidden at level 0 and
  // stays visible at levels 1 and 2.
  camp->UnlockFurniture(0, 1);
  auto* seat = camp->curLevelModel->GetComponentInChildren<Seat>(true);
  ASSERT_NE(seat, nullptr);
  EXPECT_FALSE(seat->At(1)->activeSelf());
  camp->UnlockFurniture(1, 1);
  EXPECT_TRUE(seat->At(1)->activeSelf());
  camp->UnlockFurniture(2, 1);
  EXPECT_TRUE(seat->At(1)->activeSelf());
  camp->UnlockFurniture(1, 40);  // beyond the pieces: nothing
}

TEST_F(CampTest, WanderersNeverGoToTheLastArea) {
  Camp_Area* area = camp->Area();
  ASSERT_NE(area, nullptr);
  // The areas belong to the camp, so the list is put back at the end of the test.
  const auto saved = area->areas;
  // The centres lie at least 80 apart, so a survivor within 1 of its area has one clear nearest
  // centre.
  std::vector<engine::Vec3> centres = {{-40, 0, -40}, {40, 0, -40}, {0, 0, 40}};
  area->areas.clear();
  for (const auto& c : centres) {
    auto* go = engine::GameObject::Create("Area");
    go->transform()->SetPosition(c);
    area->areas.emplace_back(go->transform());
  }
  std::vector<Character*> made;
  for (int i = 0; i < 6; ++i) {
    made.push_back(Make(900 + i));
    camp->Into(made.back(), CharBehaviorType::Idle, WorkType::None);
  }
  std::set<int> chosen;
  // Six survivors placed 20 times give 120 choices, enough to expect both permitted areas to turn
  // up.
  for (int round = 0; round < 20; ++round) {
    camp->ChangeModel();
    for (Character* c : made) {
      int nearest = 0;
      for (int i = 1; i < 3; ++i) {
        if (engine::Vec3::Distance(c->transform()->position(), centres[static_cast<std::size_t>(i)]) <
            engine::Vec3::Distance(c->transform()->position(), centres[static_cast<std::size_t>(nearest)])) {
          nearest = i;
        }
      }
      chosen.insert(nearest);
      EXPECT_LT(engine::Vec3::Distance(c->transform()->position(), centres[static_cast<std::size_t>(nearest)]), 1.0f)
          << "inside its area's rectangle";
    }
  }
  // Indices 0 and 1 must both appear, and 2, the last area, must not.
  EXPECT_EQ(chosen, (std::set<int>{0, 1}));
  EXPECT_TRUE(std::none_of(camp->campSeats.begin(), camp->campSeats.end(), [](const CampSeat& s) { return s.isUser; }))
      << "after a model change nobody sits";
  area->areas = saved;
}

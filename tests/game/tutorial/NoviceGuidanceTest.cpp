// The tutorial's stand-in: a save without guide progress counts the guide as finished and gives a
// new world its starting survivors; saved progress is read as it is.
#include <gtest/gtest.h>

#include "game/actors/ActorOutlets.h"
#include "game/actors/ActorServices.h"
#include "game/actors/Character.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/tutorial/NoviceGuidance.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class NoviceGuidanceTest : public driftholm::testing::WorldFixture {};

TEST_F(NoviceGuidanceTest, ASaveWithoutTheGuideCountsItFinishedAndGetsTheStartingSurvivors) {
  StartWorld();
  EXPECT_EQ(NoviceGuidance::Instance()->GuideIndex, NoviceGuidance::kFinishedIndex);
  EXPECT_TRUE(NoviceGuidance::Instance()->isFinishGuide);
  EXPECT_EQ(actor_outlets::GuideIndex(), NoviceGuidance::kFinishedIndex);
  Frames(90);
  const auto roster = SurvivorManager::Instance()->GetSurvivors(1);
  ASSERT_EQ(roster.size(), 2u) << "the world's starting survivors";
  EXPECT_EQ(roster[0].survivorId, 1);
  EXPECT_EQ(roster[1].survivorId, 2);
  for (const auto& s : roster) {
    Character* c = CharacterManager::Instance()->GetCharacter(s.uniqueId);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->behaviorType, CharBehaviorType::None) << "sent on at once";
  }
  // A second start does not add them again.
  rt->LoadSceneAsync("Scene_1");
  for (int i = 0; i < 300; ++i) rt->StepFrame(1.0 / 60);
  EXPECT_EQ(SurvivorManager::Instance()->GetSurvivors(1).size(), 2u);
}

TEST_F(NoviceGuidanceTest, SavedProgressIsReadAndHoldsTheRouterBack) {
  PlayerPrefsDictionary::SetInt("noviceGuidanceIndex_1", 5);
  StartWorld();
  EXPECT_EQ(NoviceGuidance::Instance()->GuideIndex, 5);
  EXPECT_FALSE(NoviceGuidance::Instance()->isFinishGuide);
  EXPECT_EQ(actor_outlets::GuideIndex(), 5);
  Frames(90);
  EXPECT_TRUE(SurvivorManager::Instance()->GetSurvivors(1).empty()) << "the guide itself brings them";
}

}  // namespace

/*
 * Exercises animation components on a small model, where the Animator sits on a child called Body
 * and the components under test mostly sit on the root. The inherited Frames call advances the
 * clock, and the expected numbers count sixty frames as one second. Tests about random clips and
 * walking seed the generator first. State is then sampled after each single frame, and a result is
 * counted only where the sampled value changes.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Random.h"
#include "engine/anim/Animator.h"
#include "game/actors/ActorFixture.h"
#include "game/actors/AnimationComponents.h"
#include "game/actors/CharacterAnimatorEvent.h"

namespace driftholm::testing {
namespace {

class AnimationComponentsTest : public ActorFixture {
 protected:
  engine::GameObject* Model(const std::string& name) {
    auto* root = engine::GameObject::Create(name);
    auto* body = engine::GameObject::Create("Body");
    body->transform()->SetParent(root->transform(), false);
    body->AddComponent<engine::Animator>()->SetController(TestController());
    return root;
  }
  static std::string Shown(engine::GameObject* o) {
    auto* a = o->GetComponentInChildren<engine::Animator>(true);
    const auto info = a->GetCurrentAnimatorStateInfo();
    return std::string(info.name);
  }
};

TEST_F(AnimationComponentsTest, AnEventAddedByClipNameReachesItsHandler) {
  engine::GameObject* model = Model("M");
  auto* body = model->transform()->Find("Body")->gameObject();
  auto* events = body->AddComponent<CharacterAnimatorEvent>();
  auto* animator = body->GetComponent<engine::Animator>();
  int heard = 0;
  animator->AddEventHandler("Step", [&heard](const engine::AnimationEvent&) { ++heard; });
  // The result counts the clips that took the event: 1 for Walk, 0 for a name that no clip has.
  EXPECT_EQ(events->AddEvent("Step", "Walk", 0.5f), 1);
  EXPECT_EQ(events->AddEvent("Step", "NoSuchClip", 0.5f), 0);
  animator->Play("Walk", 0);
  Frames(70);  // a little over one second of a one-second looping walk
  // The event lies at the middle of a one-second loop, so it falls due near frames 30 and 90, and
  // 70 frames take in only the first.
  EXPECT_EQ(heard, 1);
}

TEST_F(AnimationComponentsTest, RandomClipsPlayEachOfThePoolOncePerPass) {
  engine::Random::Seed(3);
  engine::GameObject* model = Model("R");
  auto* random = model->AddComponent<CharacterAnimatorRandom>();
  ASSERT_EQ(random->clipsName.size(), TestController()->clips.size());
  // Walk listed twice plays twice a pass; names without a clip are ignored.
  random->StartRandomAnimation({"Walk", "Walk", "Swing", "Nope"}, true);
  ASSERT_EQ(random->clipsName.size(), 3u);
  std::map<std::string, int> plays;
  std::string last;
  // Stopping five frames short of 240 keeps the next pass from adding a second Swing.
  for (int f = 0; f < 60 * 4 - 5; ++f) {  // one pass: 1 + 1 + 2 seconds
    auto* a = model->GetComponentInChildren<engine::Animator>(true);
    const std::string now(a->showing().name);
    // A play is counted only when the shown name changes, so a clip that lasts many frames counts
    // once.
    if (now != last && !now.empty() && now != "Idle") ++plays[now];
    last = now;
    Frames(1);
  }
  EXPECT_EQ(plays["Swing"], 1);
  EXPECT_GE(plays["Walk"], 1);  // two back-to-back walks may read as one
  random->StopAnimation();
  EXPECT_FALSE(random->start);
  random->StartRandomAnimation({"Walk"}, false);  // stopped, so it starts again
  EXPECT_TRUE(random->start);
}

TEST_F(AnimationComponentsTest, ACoachWalksItsTwoPathsInTurnBetweenIdles) {
  engine::Random::Seed(5);
  engine::GameObject* model = Model("Coach");
  auto* coach = model->AddComponent<CoachAni>();
  coach->Init({{4, 0, 0}}, {{0, 0, 0}}, 2, 7);
  EXPECT_TRUE(coach->initComplete);
  std::vector<float> stops;
  bool walking = false;
  for (int f = 0; f < 60 * 60; ++f) {
    Frames(1);
    // The position is noted in the frame where move turns false, which gives one entry per
    // finished walk.
    if (coach->move != walking) {
      walking = coach->move;
      if (!walking) stops.push_back(model->transform()->position().x);
    }
  }
  ASSERT_GE(stops.size(), 3u);
  EXPECT_NEAR(stops[0], 4, 1e-3);
  EXPECT_NEAR(stops[1], 0, 1e-3);
  EXPECT_NEAR(stops[2], 4, 1e-3);
  EXPECT_GE(coach->ramdomTime, 5);
  EXPECT_LE(coach->ramdomTime, 14);
}

TEST_F(AnimationComponentsTest, ACoachInPlaceActsWithoutWalking) {
  engine::GameObject* model = Model("Still");
  auto* coach = model->AddComponent<CoachAni>();
  // Set before Init, which here gets two empty paths.
  coach->noNeedToMove = true;
  coach->specialCoachAni = {"Cheering"};
  coach->Init({}, {}, 0, 1);
  Frames(60 * 5);
  EXPECT_EQ(Shown(model), "Cheering");
  EXPECT_FLOAT_EQ(model->transform()->position().x, 0);
  EXPECT_FALSE(coach->isIdle);  // an act in place does not start the idle timer again
}

}  // namespace
}  // namespace driftholm::testing

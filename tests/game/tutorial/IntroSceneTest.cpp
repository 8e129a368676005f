// The opening scene: its pieces call back when they end, and cut short at any pending step they
// never do.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/tutorial/NoviceGuidanceAnimation.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {

// Each test builds a small NoviceGuidanceAnimation by hand in a started world, starts one of its
// step animations and runs frames until a flag or the callback shows how far it got. The walk
// reports its end through IsArrive, and the test answers with IsClick, which lets the climb and
// the change go on to the callback. Tests that loop over cases tear the fixture down and set it up
// on an empty store after each pass, because the scene helper starts the world itself.
class IntroSceneTest : public driftholm::testing::WorldFixture {
 protected:
  // The number of places sets the length of CharacterList, so 0 leaves the ship's survivors
  // nowhere to stand.
  NoviceGuidanceAnimation* Scene(int places = 1) {
    StartWorld();
    using engine::GameObject;
    GameObject* root = GameObject::Create("Intro");
    auto* a = root->AddComponent<NoviceGuidanceAnimation>();
    GameObject* chef = GameObject::Create("FristChef");
    chef->transform()->SetParent(root->transform(), false);
    GameObject::Create("CameraTarget")->transform()->SetParent(chef->transform(), false);
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->transform()->SetParent(chef->transform(), false);
    GameObject* walkProp = GameObject::Create("WalkProp");
    walkProp->transform()->SetParent(carrier->transform(), false);
    walkProp->SetActive(false);
    a->FristChef = chef->transform();
    auto make = [&](const char* name, bool active) {
      GameObject* o = GameObject::Create(name);
      o->transform()->SetParent(root->transform(), false);
      o->SetActive(active);
      return engine::Handle<GameObject>(o);
    };
    a->Chef1 = make("Chef1", true);
    a->Chef2 = make("Chef2", false);
    a->Smoke = make("Smoke", false);
    a->FristChef_Fx = make("Fx", false);
    a->GuidanceQ = make("Q", false);
    a->ShipTimeLine = make("Ship", false);
    a->Ship = a->ShipTimeLine->transform();
    for (int i = 0; i < places; ++i) a->CharacterList.push_back(make("Place", true));
    // The chef starts at 0 and the first stop is at x = 3, so at half a unit a second the walk
    // takes about 6 seconds, inside the 10 the tests allow.
    const float xs[] = {3, 4, 5, 5};
    for (float x : xs) {
      GameObject* p = GameObject::Create("Pos");
      p->transform()->SetParent(root->transform(), false);
      p->transform()->SetPosition({x, 0, 0});
      a->Step1_PosList.emplace_back(p->transform());
    }
    return a;
  }
  // Runs until `done` or `seconds` pass.
  template <class F>
  double Run(F done, double seconds) {
    // The condition is tested before each frame, so one that already holds returns 0. A timeout
    // returns about the limit, so callers must check the condition again.
    double t = 0;
    while (!done() && t < seconds) {
      Frames(1);
      t += 1.0 / 60;
    }
    return t;
  }
};

TEST_F(IntroSceneTest, TheWalkClimbAndChangeEndInTheCallback) {
  NoviceGuidanceAnimation* a = Scene();
  int done = 0;
  a->StepAnimation1_1([&] { ++done; });
  Run([&] { return a->IsArrive; }, 10);
  EXPECT_TRUE(a->IsArrive) << "three units at half a unit a second";
  a->IsClick = true;
  // Time counts from the click after the arrival, and the pieces add up to 8.4 seconds.
  const double t = Run([&] { return done > 0; }, 20);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(t, 2.5 + 1 + 2.5 + 2.2 + 0.2, 0.3);
  EXPECT_TRUE(a->Chef2->activeSelf());
  EXPECT_FALSE(a->Chef1->activeSelf());
  EXPECT_TRUE(a->GuidanceQ->activeSelf());
}

TEST_F(IntroSceneTest, AClickBeforeTheArrivalHurriesTheWalk) {
  NoviceGuidanceAnimation* a = Scene();
  a->StepAnimation1_1({});
  // Half a second at the slow pace covers 0.25 of the 3 units.
  Frames(30);
  a->IsClick = true;
  const double t = Run([&] { return a->IsArrive; }, 10);
  // About 2.75 units left at 4.3 a second.
  EXPECT_LT(t, 1.0);
  EXPECT_TRUE(a->IsArrive);
}

TEST_F(IntroSceneTest, CutShortAtAnyPendingStepNothingMoreComes) {
  // The cuts are timed from the arrival, and the latest, 8.0, still falls short of the 8.4 seconds
  // the callback needs.
  for (double at : {0.5, 2.0, 4.0, 6.5, 8.0}) {
    SCOPED_TRACE(at);
    NoviceGuidanceAnimation* a = Scene();
    int done = 0;
    a->StepAnimation1_1([&] { ++done; });
    a->IsClick = true;
    Run([&] { return a->IsArrive; }, 10);
    Run([] { return false; }, at);
    a->HideAll();
    // Whether the second chef is on depends on the moment of the cut, so its state is taken after
    // HideAll and compared 12 seconds later, longer than the whole sequence.
    const bool chef2 = a->Chef2->activeSelf();
    Run([] { return false; }, 12);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(a->Chef2->activeSelf(), chef2) << "no later step runs";
    EXPECT_TRUE(a->IsOver);
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
  }
}

TEST_F(IntroSceneTest, TheShipBringsTheCrewAndSurvivorsWithoutAPlaceAreSkipped) {
  for (int places : {1, 0}) {
    SCOPED_TRACE(places);
    NoviceGuidanceAnimation* a = Scene(places);
    int done = 0;
    // Errors logged before this pass must not count, since the check below also demands that none
    // appears when there is a place.
    engine::Log::Clear();
    a->StepAnimation1_3([&] { ++done; });
    EXPECT_TRUE(a->ShipTimeLine->activeSelf());
    Run([&] { return done > 0; }, 10);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a->ShipTimeLine->activeSelf());
    EXPECT_EQ(engine::Log::Contains("no place for starting survivor", engine::LogLevel::Error), places == 0);
    TearDown();
    store = engine::PrefStore::InMemory();
    SetUp();
  }
}

}  // namespace

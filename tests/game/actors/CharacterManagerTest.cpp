// Spawning survivors, their names and places, one body per id, letting survivors go, which of
// them are stepped each frame, props.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "game/actors/ActorFixture.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/EffectManager.h"
#include "game/actors/PropManager.h"
#include "game/core/PlayerPrefsDictionary.h"

using namespace driftholm;
using namespace driftholm::testing;
using engine::Vec3;

namespace {
// Adds a roster of four survivor kinds to the actor fixture, whose manager the tests then call
// directly.
class CharacterManagerTest : public ActorFixture {
 protected:
  // Roster kinds: 1 White Fish, 2 Blue Chef, 3 Purple Porter, 4 Orange Cleaner.
  void SetUp() override {
    ActorFixture::SetUp();
    SurvivorJsonData data;
    const char* types[] = {"Fish", "Chef", "Porter", "Cleaner"};
    const int qualities[] = {1, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
      SurvivorData d;
      d.id = i + 1;
      d.qualityInt = qualities[i];
      d.survivorTypeStr = types[i];
      // These records are filled in code, not read from a file, so the step that follows reading
      // is called by hand, after the raw quality and type have been set.
      d.OnAfterRead();
      data.survivorDatas.push_back(d);
    }
    SurvivorManager::Instance()->LoadConfig(data, 1);
  }
  // Registers the id with SurvivorManager first, then has the manager build a body of the type
  // listed for that kind. The default flags describe a survivor restored to the raft; false and
  // true together describe a new recruit.
  Character* Recruit(int uniqueId, int kind, bool raftChar = true, bool addChar = false) {
    SurvivorManager::Instance()->AddSurvivor(1, kind, uniqueId);
    return manager->AddSurvivor(uniqueId, SurvivorManager::Instance()->GetSurvivorType(kind), "S", "Char_test",
                                raftChar, addChar);
  }
};

TEST_F(CharacterManagerTest, SurvivorsStandAtTheSpawnPointsInTurnAndAreNamedByNumberAndId) {
  // There are three default points, so the fourth survivor starts again at the first one, x = -2.
  const Vec3 expected[] = {{-2, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {-2, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    Character* c = Recruit(100 + i, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->position(), expected[i]);
    // The first number counts bodies in the order they were made, and the second is the survivor's
    // id, so id 102 is named character_2_102.
    EXPECT_EQ(c->gameObject()->name(), "character_" + std::to_string(i) + "_" + std::to_string(100 + i));
    EXPECT_EQ(c->buildId, 10);
  }
  EXPECT_EQ(manager->characters.size(), 4u);
  EXPECT_EQ(manager->GetCharacter(102)->id, 102);
  EXPECT_EQ(manager->GuidanceGetCharacter(SurvivorType::Fish)->id, 100);
  EXPECT_EQ(manager->GuidanceGetCharacter(SurvivorType::Chef), nullptr);
}

TEST_F(CharacterManagerTest, ScenePointsTakeThePlaceOfTheDefaults) {
  // Two points replace all the defaults rather than adding to them, so the third survivor is back
  // at the first.
  for (Vec3 p : {Vec3{-20, 0, -6}, Vec3{-19, 0, -6}}) {
    auto* go = engine::GameObject::Create("Spawn");
    go->transform()->SetPosition(p);
    manager->spawnPoints.emplace_back(go->transform());
  }
  EXPECT_EQ(Recruit(1, 1)->transform()->position(), (Vec3{-20, 0, -6}));
  EXPECT_EQ(Recruit(2, 1)->transform()->position(), (Vec3{-19, 0, -6}));
  EXPECT_EQ(Recruit(3, 1)->transform()->position(), (Vec3{-20, 0, -6}));
}

TEST_F(CharacterManagerTest, ASecondBodyForAnIdIsRefused) {
  Character* first = Recruit(7, 1);
  engine::Log::Clear();
  // Goes to the manager directly, because Recruit would also register id 7 with SurvivorManager a
  // second time. The refusal returns the existing body and logs a duplicate id.
  Character* again = manager->AddSurvivor(7, SurvivorType::Fish, "S", "Char_test", true, false);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(engine::Log::Contains("id重复"));
  EXPECT_EQ(manager->characters.size(), 1u) << "no orphan left walking unreachable by its id";
}

TEST_F(CharacterManagerTest, ASurvivorLetGoIsForgottenAtOnce) {
  Character* orange = Recruit(11, 4);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(CharacterManager::kHighestQualityKey, -1), 1);
  // The handle lets the test ask whether the body is gone without touching a pointer that may
  // dangle.
  engine::Handle<Character> h(orange);
  manager->DiscardSurvivor(11);
  Frames(1);
  EXPECT_FALSE(h);
  EXPECT_EQ(manager->GetCharacter(11), nullptr);
  EXPECT_TRUE(manager->characters.empty());
  // The stored number is 1 again, not 2: the Orange survivor let go no longer counts when the next
  // one comes.
  Recruit(12, 4);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(CharacterManager::kHighestQualityKey, -1), 1)
      << "only the Orange survivors on the raft count";
  manager->DiscardSurvivor(99);  // not on the raft: nothing
}

TEST_F(CharacterManagerTest, NewRecruitsCelebrateThenGoToWork) {
  Character* purple = Recruit(21, 3, false, true);
  Character* blue = Recruit(22, 2, false, true);
  // The celebration depends on quality and is picked from a small set, so each of the set's names
  // is accepted.
  EXPECT_TRUE(purple->lastAnimationName == "Swing" || purple->lastAnimationName == "Twist");
  EXPECT_TRUE(blue->lastAnimationName == "Excited" || blue->lastAnimationName == "Cheering" ||
              blue->lastAnimationName == "Clapping");
  // The effect manager keeps a list of what was emitted. Two bursts are one for each recruit,
  // while the single prop effect belongs to the Purple one.
  const auto& emits = EffectManager::Instance()->emits();
  int props = 0, bursts = 0;
  for (const auto& e : emits) {
    props += e.effect == "prop" ? 1 : 0;
    bursts += e.effect == "buildLevelUp" ? 1 : 0;
  }
  EXPECT_EQ(props, 1) << "only the Purple one has the glow";
  EXPECT_EQ(bursts, 2);
  EXPECT_TRUE(purple->IsEmoji());
  // 170 frames are about 2.8 s, just before the 3 s are up; 20 more make about 3.2 s, just after.
  Frames(170);
  EXPECT_EQ(purple->behaviorType, CharBehaviorType::None);
  Frames(20);
  EXPECT_EQ(purple->behaviorType, CharBehaviorType::Idle) << "sent to work after 3 s; no post, so to the camp";
  EXPECT_EQ(blue->behaviorType, CharBehaviorType::Idle);
}

TEST_F(CharacterManagerTest, ARestoredSurvivorWaitsForTheRouterUnlessTheGuideIsEarly) {
  Character* c = Recruit(31, 1, true, false);
  EXPECT_EQ(c->behaviorType, CharBehaviorType::None);
  EXPECT_FALSE(RaftCharPathManager::Instance()->InCamp(c));
  // Replaced only after the first survivor was made, so that one follows the normal path and the
  // next two see the guide at step 9.
  actor_outlets::Bind().guideIndex = [] { return 9; };
  Character* early = Recruit(32, 1, true, false);
  EXPECT_EQ(early->postId, 10);
  EXPECT_TRUE(RaftCharPathManager::Instance()->InCamp(early));
  Character* sent = Recruit(33, 1, false, false);
  EXPECT_EQ(sent->behaviorType, CharBehaviorType::None) << "the router routes nobody during the guide";
}

// A character that counts the frames it is stepped in, and may do something when stepped.
class CountingCharacter : public CharacterBase {
 public:
  int steps = 0;
  std::function<void()> onStep;
  void CharacterUpdate() override {
    ++steps;
    // Runs before the base step, so whatever it does to other characters happens in the middle of
    // the manager's pass.
    if (onStep) onStep();
    CharacterBase::CharacterUpdate();
  }
};

TEST_F(CharacterManagerTest, OneStandingWithNothingToDoIsNotSteppedUntilItHasSomethingToDo) {
  auto* go = engine::GameObject::Create("Counted");
  auto* c = go->AddComponent<CountingCharacter>();
  c->Init(manager->GetModel("Char_test"));
  c->LineMove(Vec3{0.5f, 0, 0}, nullptr);
  Frames(30);
  ASSERT_EQ(c->transform()->position(), (Vec3{0.5f, 0, 0}));
  // The count is taken once the walk is over; 30 further frames must not add to it.
  const int walked = c->steps;
  Frames(30);
  EXPECT_EQ(c->steps, walked) << "arrived and standing: no step at all";
  EXPECT_EQ(manager->SteppingCount(), 0u) << "nobody is visited";
  // Each case pairs a way to wake the character with a way to end what that started. Both are
  // plain function pointers, so their lambdas cannot capture anything.
  struct Case {
    const char* what;
    void (*wake)(CountingCharacter&);
    void (*settle)(CountingCharacter&);
  };
  const Case cases[] = {
      {"a walk", [](CountingCharacter& x) { x.LineMove(std::vector<Vec3>{{1, 0, 0}}); },
       [](CountingCharacter& x) { x.CleanPath(); }},
      {"a walk added to the one going", [](CountingCharacter& x) { x.LineMoveCQueue({{1, 0, 1}}); },
       [](CountingCharacter& x) { x.Clean(); }},
      {"an animation asked", [](CountingCharacter& x) { x.PlayAnimation("Run"); }, [](CountingCharacter&) {}},
      {"the walkable area's agent opened",
       [](CountingCharacter& x) {
         x.actorMove = false;
         x.actorNav->OpenNavMeshAgent();
       },
       [](CountingCharacter& x) { x.actorNav->CloseNavMeshAgent(); }},
  };
  for (const Case& k : cases) {
    const int before = c->steps;
    k.wake(*c);
    Frames(1);
    EXPECT_EQ(c->steps, before + 1) << k.what << ": stepped in the first frame";
    k.settle(*c);
    Frames(1);
    // Read one frame after settling, since that frame may still step the character. The three
    // frames that follow must add nothing.
    const int settled = c->steps;
    Frames(3);
    EXPECT_EQ(c->steps, settled) << k.what << ": not stepped once settled again";
    EXPECT_EQ(manager->SteppingCount(), 0u) << k.what;
  }
}

// One woken while the frame's characters are stepped is stepped in that frame when its place
// comes after the one that woke it, and from the next frame when it came before; one woken and
// let go again in the same frame is not stepped; one let go of in the pass is never visited again.
TEST_F(CharacterManagerTest, OneWokenDuringTheStepsIsSteppedWhereAWalkOverAllWouldStepIt) {
  // Init registers the character with the manager, so the order of these calls is the order in
  // which the three are stepped.
  auto make = [this](const char* name) {
    auto* x = engine::GameObject::Create(name)->AddComponent<CountingCharacter>();
    x->Init(manager->GetModel("Char_test"));
    return x;
  };
  CountingCharacter* first = make("First");
  CountingCharacter* second = make("Second");
  CountingCharacter* third = make("Third");
  // All three must have come to rest first, or a step left over from Init would be counted as a
  // wake.
  Frames(3);
  ASSERT_EQ(manager->SteppingCount(), 0u);
  struct Case {
    const char* what;
    CountingCharacter* waker;
    CountingCharacter* woken;
    // 1 when the woken one's turn is still to come in the pass, 0 when it has already gone by, as
    // with first woken by third.
    int stepsInThatFrame;
  };
  const Case cases[] = {
      {"woken by one before it", first, third, 1},
      {"woken by one after it", third, first, 0},
      {"woken by the one just before it", second, third, 1},
      {"woken by the one just after it", second, first, 0},
  };
  for (const Case& k : cases) {
    // The waker has to be stepped: it is given a walk, and wakes the other in its step.
    k.waker->LineMove(std::vector<Vec3>{k.waker->transform()->position() + Vec3{0, 0, 1}});
    // The waker goes on walking and is stepped again in the second frame; without this guard it
    // would wake the other twice and spoil the count.
    bool woke = false;
    k.waker->onStep = [&k, &woke] {
      if (woke) return;
      woke = true;
      // Chooses whichever of the two names was not the last one, so every case asks for a real
      // change of animation.
      k.woken->PlayAnimation(k.woken->lastAnimationName == "Run" ? "Walk" : "Run");
    };
    const int before = k.woken->steps;
    Frames(1);
    EXPECT_EQ(k.woken->steps, before + k.stepsInThatFrame) << k.what;
    Frames(1);
    // Both kinds of case end at before + 1. One stepped at once gains nothing in the second frame,
    // and one whose turn had passed gets its step there.
    EXPECT_EQ(k.woken->steps, before + k.stepsInThatFrame + (k.stepsInThatFrame ? 0 : 1))
        << k.what << ": stepped once for its animation";
    // The callback refers to k and woke, which end with this round of the loop, so it must not
    // outlive them.
    k.waker->onStep = nullptr;
    k.waker->Clean();
    Frames(2);
    ASSERT_EQ(manager->SteppingCount(), 0u) << k.what;
  }
  // Let go of in the pass by the one before it: never visited again, the others go on.
  first->LineMove(std::vector<Vec3>{first->transform()->position() + Vec3{0, 0, 1}});
  second->LineMove(std::vector<Vec3>{second->transform()->position() + Vec3{0, 0, 1}});
  third->LineMove(std::vector<Vec3>{third->transform()->position() + Vec3{0, 0, 1}});
  // First is stepped before second, so second is taken out with its walk pending and its turn
  // still to come in the same pass.
  first->onStep = [this, second] { manager->RemoveCharacter(second); };
  const int secondBefore = second->steps, thirdBefore = third->steps;
  Frames(2);
  EXPECT_EQ(second->steps, secondBefore);
  // One step in each of the two frames: taking second out in the middle of the pass must not make
  // the loop skip the one after it.
  EXPECT_EQ(third->steps, thirdBefore + 2);
  second->LineMove(std::vector<Vec3>{{5, 0, 5}});
  Frames(1);
  EXPECT_EQ(second->steps, secondBefore) << "no longer registered: a walk does not bring it back";
}

TEST_F(CharacterManagerTest, ACharacterOutlivingItsManagerIsNotSteppedByTheNextOne) {
  auto* go = engine::GameObject::Create("Outliving");
  auto* c = go->AddComponent<CountingCharacter>();
  c->Init(manager->GetModel("Char_test"));
  Frames(2);
  // The character stands on its own object, so it survives the manager it was registered with.
  engine::DestroyImmediate(manager->gameObject());
  MakeManager();
  ASSERT_EQ(CharacterManager::Instance(), manager) << "the one the game finds now";
  // A walk would normally wake a settled character, so the unchanged count shows that the new
  // manager does not know this one.
  c->LineMove(Vec3{1, 0, 0}, nullptr);
  const int before = c->steps;
  Frames(3);
  EXPECT_EQ(c->steps, before) << "registered with the old manager only";
  EXPECT_EQ(manager->SteppingCount(), 0u);
}

// Whatever a survivor has to do in a frame is done in that frame, also by one that stood still
// before it.
TEST_F(CharacterManagerTest, AStandingSurvivorActsInTheFrameItIsGivenSomethingToDo) {
  // Each case gives a standing survivor something to do and names the exact frame in which it must
  // be done. The number passed to give is scratch space, an arrival count or an earlier change
  // count, which done then reads.
  struct Case {
    const char* what;
    std::function<void(Character&, std::uint64_t&)> give;
    int frames;
    std::function<bool(Character&, std::uint64_t)> done;
  };
  const Case cases[] = {
      {"a walk", [](Character& c, std::uint64_t&) { c.LineMove(Vec3{3, 0, 0}, nullptr); }, 1,
       [](Character& c, std::uint64_t) { return c.transform()->position().x > 0; }},
      {"the arrival the frame after the last point",
       [](Character& c, std::uint64_t& arrived) {
         // The target is so close that the first frame reaches it. The callback comes a frame
         // later, hence two frames for this case.
         c.LineMove(c.transform()->position() + Vec3{0.01f, 0, 0}, [&arrived] { ++arrived; });
       },
       2, [](Character&, std::uint64_t arrived) { return arrived == 1; }},
      {"an animation",
       [](Character& c, std::uint64_t& changes) {
         // Taken just before the request, so that only a change made after it can satisfy done.
         changes = c.animator->changeCount();
         c.PlayAnimation("Walk");
       },
       1, [](Character& c, std::uint64_t changes) { return c.animator->changeCount() > changes; }},
      {"an animation asked while the model was off",
       [this](Character& c, std::uint64_t& changes) {
         c.model->SetActive(false);
         c.PlayAnimation("Run");
         // These frames pass with the model off, and the count is read after it is on again. The
         // change must therefore come in the next frame, from a request made earlier.
         Frames(2);
         c.model->SetActive(true);
         changes = c.animator->changeCount();
       },
       1, [](Character& c, std::uint64_t changes) { return c.animator->changeCount() > changes; }},
      {"a cart to tilt on a walk",
       [](Character& c, std::uint64_t&) {
         auto* cart = engine::GameObject::Create("Cart");
         cart->transform()->SetParent(c.cartRotatePos.get(), false);
         c.cart = engine::Handle<engine::GameObject>(cart);
         // The cart holder starts 30 degrees off, and one frame of walking must bring it within
         // 0.01 degrees of the character's own rotation.
         c.cartRotatePos->SetLocalRotation(engine::Quat::Euler({30, 0, 0}));
         c.LineMove(c.transform()->position() + Vec3{0, 0, 3}, nullptr);
       },
       1,
       [](Character& c, std::uint64_t) {
         return engine::Quat::Angle(c.cartRotatePos->rotation(), c.transform()->rotation()) < 0.01f;
       }},
  };
  int id = 50;
  for (const Case& k : cases) {
    // Every case gets a new survivor, so no walk or animation carries over from the case before.
    Character* c = Make(++id);
    Frames(5);
    // The test is about one that stood still, so a survivor still busy here would prove nothing.
    ASSERT_TRUE(c->Settled()) << k.what;
    std::uint64_t state = 0;
    k.give(*c, state);
    for (int f = 0; f < k.frames; ++f) {
      // Checked before each frame, so being early fails as well as being late: the arrival must
      // not be reported after one frame.
      EXPECT_FALSE(k.done(*c, state)) << k.what << ": done before frame " << f + 1;
      Frames(1);
    }
    EXPECT_TRUE(k.done(*c, state)) << k.what;
  }
}

// The late step keeps every character upright, turned only about the vertical, and writes
// nothing while it is. The cases run in turn on one survivor, so each also follows the last.
TEST_F(CharacterManagerTest, TheLateStepStraightensATiltedCharacterAndLeavesAnUprightOneAlone) {
  struct Case {
    const char* what;
    engine::Quat set;
    bool rotate;
    float yaw;  // degrees after the step; NaN: the rotation set is kept bit for bit
  };
  const float kept = std::numeric_limits<float>::quiet_NaN();
  // Sine and cosine of half of 60 degrees, the y and w parts of a turn about the vertical. The
  // case built from them has -0 for x and z, which a needless rewrite could turn into +0 and so
  // change the bits.
  const float s = std::sin(0.5f * 60 * engine::kDeg2Rad), co = std::cos(0.5f * 60 * engine::kDeg2Rad);
  const Case cases[] = {
      {"upright, facing 90 degrees", engine::Quat::Euler({0, 90, 0}), true, kept},
      {"the same again", engine::Quat::Euler({0, 90, 0}), true, kept},
      {"pitched while facing 90 degrees", engine::Quat::Euler({30, 90, 0}), true, 90},
      {"rolled while facing 45 degrees", engine::Quat::Euler({0, 45, 20}), true, 45},
      {"upright with signed zeros", engine::Quat{-0.0f, s, -0.0f, co}, true, kept},
      {"upright, facing 200 degrees", engine::Quat::Euler({0, 200, 0}), true, kept},
      {"pitched, not to be kept upright", engine::Quat::Euler({30, 10, 0}), false, kept},
      {"pitched, kept upright again", engine::Quat::Euler({30, 10, 0}), true, 10},
  };
  Character* c = Recruit(61, 1);
  Frames(2);
  for (const Case& k : cases) {
    // With this off the late step leaves even a pitched character as it is; the next case turns it
    // on again with the same pitch and expects it upright.
    c->rotate = k.rotate;
    c->transform()->SetRotation(k.set);
    // Read back from the transform, so the comparison is with what was actually stored and not
    // with the value passed in.
    const engine::Quat before = c->transform()->rotation();
    Frames(1);
    const engine::Quat after = c->transform()->rotation();
    // NaN compares unequal even to itself, so the marker has to be tested with isnan.
    if (std::isnan(k.yaw)) {
      EXPECT_TRUE(engine::SameBits(before, after)) << k.what;
      continue;
    }
    // An up vector with y above 0.99999 is within about a quarter of a degree of the vertical.
    EXPECT_GT((after * Vec3::up()).y, 0.99999f) << k.what;
    const Vec3 f = after * Vec3::forward();
    // The heading is measured from +z towards +x: a forward of {1, 0, 0} gives atan2(1, 0), which
    // is 90 degrees. Negative results are moved into 0 to 360, so -160 would read 200.
    float yaw = std::atan2(f.x, f.z) * engine::kRad2Deg;
    if (yaw < 0) yaw += 360;
    EXPECT_NEAR(yaw, k.yaw, 0.01f) << k.what;
  }
}

// Once upright the late step stops reading the rotation; a tilt from above must still be seen
// in the frame it happens, as a tilt of its own is.
TEST_F(CharacterManagerTest, TheLateStepStraightensACharacterTiltedByWhatCarriesIt) {
  Character* c = Recruit(62, 1);
  auto* carrier = engine::GameObject::Create("Carrier");
  auto* holder = engine::GameObject::Create("Holder");
  holder->transform()->SetParent(carrier->transform(), false);
  // The character hangs two levels down, so a tilt can come from its parent or from the parent's
  // parent while its own local rotation stays unchanged.
  c->transform()->SetParent(holder->transform(), true);
  Frames(2);
  const std::pair<const char*, std::function<void()>> tilts[] = {
      {"the holder pitches", [&] { holder->transform()->SetLocalEulerAngles({25, 0, 0}); }},
      {"the carrier rolls", [&] { carrier->transform()->SetLocalEulerAngles({0, 0, 40}); }},
      {"the holder goes under a pitched carrier", [&] {
         // The carrier turns while the holder is detached from it. No frame runs between the three
         // calls, so the late step meets only the end result.
         holder->transform()->SetParent(nullptr, false);
         carrier->transform()->SetLocalEulerAngles({-30, 0, 0});
         holder->transform()->SetParent(carrier->transform(), false);
       }},
  };
  for (const auto& [what, tilt] : tilts) {
    SCOPED_TRACE(what);
    Frames(1);
    ASSERT_GT((c->transform()->rotation() * Vec3::up()).y, 0.99999f);
    tilt();
    // Makes sure the tilt really reached the character: 0.99 means at least about 8 degrees off
    // the vertical. Without this the check after the next frame could pass with nothing to
    // correct.
    ASSERT_LT((c->transform()->rotation() * Vec3::up()).y, 0.99f);
    Frames(1);
    EXPECT_GT((c->transform()->rotation() * Vec3::up()).y, 0.99999f);
  }
}

// Adds one prop, a knife for the right hand, to the roster fixture.
class PropTest : public CharacterManagerTest {
 protected:
  void SetUp() override {
    CharacterManagerTest::SetUp();
    auto* props = PropManager::Instance();
    auto* holder = engine::GameObject::Create("PropTemplates");
    // Keeps the template out of the active scene through its parent, while the knife's own active
    // flag stays on.
    holder->SetActive(false);
    auto* knife = engine::GameObject::Create("Knife");
    knife->transform()->SetParent(holder->transform(), false);
    CPropData d;
    d.propName = PropName::Knife;
    // The body type decides which part of the body becomes the prop's parent, and Pos is its local
    // offset there.
    d.bodyType = BodyType::RightHand;
    d.Pos = {0.1f, 0, 0};
    d.Pref = engine::Handle<engine::GameObject>(knife);
    props->propDatas.push_back(d);
  }
};

TEST_F(PropTest, APropIsHeldOnceReusedWhenHiddenAndGoesBackToItsPool) {
  Character* c = Recruit(41, 1);
  CharacterBody* body = c->characterBody.get();
  ASSERT_NE(body, nullptr);
  body->ShowProp(PropName::Knife);
  // Showing a prop already held adds no second entry to NowShowList.
  body->ShowProp(PropName::Knife);
  ASSERT_EQ(body->NowShowList.size(), 1u);
  engine::GameObject* knife = body->Held(PropName::Knife);
  EXPECT_EQ(knife->transform()->parent(), body->RightHand.get());
  EXPECT_EQ(knife->transform()->localPosition(), (Vec3{0.1f, 0, 0}));
  // Hiding only switches the object off. It stays held, so the next ShowProp brings back the same
  // object.
  body->HideProp(PropName::Knife);
  EXPECT_FALSE(knife->activeSelf());
  body->ShowProp(PropName::Knife);
  EXPECT_EQ(body->Held(PropName::Knife), knife);
  EXPECT_TRUE(knife->activeSelf());
  // Unlike hiding, this gives the prop up: it leaves NowShowList and moves from LivingPool to
  // DiePool, where the next ShowProp finds it.
  body->ResetProp(PropName::Knife);
  EXPECT_TRUE(body->NowShowList.empty());
  const CPropData* data = PropManager::Instance()->Find(PropName::Knife);
  EXPECT_EQ(data->DiePool.size(), 1u);
  EXPECT_TRUE(data->LivingPool.empty());
  body->ShowProp(PropName::Knife);
  EXPECT_EQ(body->Held(PropName::Knife), knife) << "taken from the pool again";
  EXPECT_TRUE(data->DiePool.empty());
  engine::Log::Clear();
  // No data was registered for this name, so the call returns null, logs that it was not found,
  // and leaves the held list as it was.
  EXPECT_EQ(body->GetProp(PropName::ExploreNet), nullptr);
  EXPECT_TRUE(engine::Log::Contains("没找到:ExploreNet"));
  EXPECT_EQ(body->NowShowList.size(), 1u);
}

// A seat queues its work objects for hiding at every cycle: each is queued once, and the queue
// hides them in the order they came.
TEST_F(CharacterManagerTest, AnObjectQueuedForHidingAgainAndAgainIsQueuedOnce) {
  Character* c = Recruit(41, 1);
  CharacterBody* body = c->characterBody.get();
  ASSERT_NE(body, nullptr);
  auto* fish = engine::GameObject::Create("Fish");
  auto* plate = engine::GameObject::Create("Plate");
  for (int cycle = 0; cycle < 50; ++cycle) {
    body->QueueHide(fish);
    body->QueueHide(plate);
    // Null is ignored, so 50 cycles with three calls each leave just two entries.
    body->QueueHide(nullptr);
  }
  ASSERT_EQ(body->HideList.size(), 2u);
  // Each call hides one object, the one queued first, so the plate stays visible until the second
  // call.
  body->HidePropListFrist();
  EXPECT_FALSE(fish->activeSelf());
  EXPECT_TRUE(plate->activeSelf());
  body->HidePropListFrist();
  EXPECT_FALSE(plate->activeSelf());
  EXPECT_TRUE(body->HideList.empty());
  // Only objects still waiting count as duplicates, so the fish is accepted again although it is
  // already inactive.
  body->QueueHide(fish);
  EXPECT_EQ(body->HideList.size(), 1u) << "hidden and gone from the queue, it may be queued again";
}

}  // namespace

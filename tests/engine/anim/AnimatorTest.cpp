/*
 * Checks how an animator plays the states of a controller parsed from JSON: time, fades, triggers
 * and conditions, clip events, and a timeline clip laid over the state. The fixture parses one
 * controller and gives it to an animator on a fresh object; tests then change parameters or ask
 * for a state, step frames by hand and read back the state info, the history or the log. Time
 * moves only through stepped frames, so expected values follow from seconds, speed and clip
 * length. The later tests cover parsing of broken input and the frame's pass over many animators.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {

// The tests lean on the numbers and the order here: Walk is clips[1], Idle lasts 2 s and Walk 1 s,
// so the same run gives Idle half the normalized time. PullCar is a state that plays the Walk
// clip, which keeps state names and clip names apart. Any to Open has no duration and cuts at
// once, while the other two transitions fade.
constexpr const char* kSurvivor = R"({
  "name": "Survivor",
  "clips": [
    { "name": "Idle", "length": 2, "loop": true },
    { "name": "Walk", "length": 1, "loop": true,
      "events": [ { "time": 0.5, "functionName": "FootStep", "intParameter": 1 } ] },
    { "name": "Open", "length": 0.5 },
    { "name": "Opened", "length": 1, "loop": true }
  ],
  "states": [
    { "name": "Idle" }, { "name": "Walk", "speedParameter": "WalkSpeed" },
    { "name": "Open" }, { "name": "Opened" }, { "name": "PullCar", "clip": "Walk" }
  ],
  "defaultState": "Idle",
  "parameters": [
    { "name": "WalkSpeed", "type": "Float", "defaultValue": 1 },
    { "name": "PullCar", "type": "Bool" },
    { "name": "Director", "type": "Int", "defaultValue": 2 },
    { "name": "Open", "type": "Trigger" }
  ],
  "transitions": [
    { "from": "Any", "to": "Open", "duration": 0, "conditions": [ { "parameter": "Open", "mode": "If" } ] },
    { "from": "Open", "to": "Opened", "exitTime": 1, "duration": 0.2 },
    { "from": "Idle", "to": "PullCar", "duration": 0.1, "conditions": [ { "parameter": "PullCar", "mode": "If" } ] }
  ]
})";

class AnimatorTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no test goes on with a null
  // controller or animator.
  void SetUp() override {
    controller = AnimatorController::Parse(kSurvivor, "survivor");
    ASSERT_TRUE(controller);
    GameObject* o = GameObject::Create("Model");
    animator = o->AddComponent<Animator>();
    animator->SetController(controller);
  }
  // Steps whole frames until the seconds are used up. The 1e-9 absorbs the rounding that builds up
  // in t, which could otherwise add one frame; Run(0.5) is 25 frames of 0.02.
  void Run(double seconds, double dt = 0.02) {
    for (double t = 0; t < seconds - 1e-9; t += dt) rt.StepFrame(dt);
  }

  // Declared first, so it exists before SetUp creates objects, and is destroyed last, after the
  // controller pointer.
  Runtime rt;
  std::shared_ptr<const AnimatorController> controller;
  // Belongs to the object created in SetUp; the fixture never deletes it.
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, ControllerKnowsClipsStatesAndDefaults) {
  ASSERT_EQ(animator->animationClips().size(), 4u);
  EXPECT_EQ(animator->animationClips()[1].name, "Walk");
  EXPECT_FLOAT_EQ(animator->animationClips()[1].length, 1);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
  // A state's length is that of its clip, here the 2 s of Idle.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().length, 2);
  EXPECT_FLOAT_EQ(animator->GetFloat("WalkSpeed"), 1);
  EXPECT_EQ(animator->GetInteger("Director"), 2);
  EXPECT_FALSE(animator->GetBool("PullCar"));
}

TEST_F(AnimatorTest, PlayIsAtOnceAndKeepsAPlayingStatesTime) {
  Run(0.5);
  // 0.5 s of a 2 s clip is 0.25.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4f);
  EXPECT_TRUE(animator->Play("Idle"));
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4f);
  // An explicit start time restarts even the state that is playing, where Play without one left it
  // at 0.25.
  EXPECT_TRUE(animator->Play("Idle", 0));
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);
  // Straight to the end, as a chest that is already open.
  EXPECT_TRUE(animator->Play("Open", 1));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Open"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1);

  // Cleared so that the warning found below can only come from this Play. An unknown state returns
  // false and leaves Open playing.
  Log::Clear();
  EXPECT_FALSE(animator->Play("Dance"));
  EXPECT_TRUE(Log::Contains("no state 'Dance'", LogLevel::Warning));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Open"));
}

TEST_F(AnimatorTest, CrossFadeRunsForItsTimeAndIsRecorded) {
  ASSERT_TRUE(animator->CrossFadeInFixedTime("Walk", 0.2f));
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Walk");
  // What shows is a matter of progress: the state being left at the start of the fade, the one
  // coming in by 0.6.
  EXPECT_EQ(animator->showing().name, "Idle");
  Run(0.12);
  // 0.12 s of a 0.2 s fade is 0.6.
  EXPECT_NEAR(animator->transitionProgress(), 0.6f, 1e-3f);
  EXPECT_EQ(animator->showing().name, "Walk");
  // 0.22 s in all, one frame past the end of the fade, so Walk has moved from next to current.
  Run(0.1);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Walk");
  // The walk ran while it faded in.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.22f, 1e-3f);

  // Fading to what already plays changes nothing.
  const auto changes = animator->changeCount();
  EXPECT_TRUE(animator->CrossFadeInFixedTime("Walk", 0.2f));
  EXPECT_EQ(animator->changeCount(), changes);

  const auto& h = animator->history();
  // Guards the index size() - 2 below, which would wrap round with fewer than two entries.
  ASSERT_GE(h.size(), 2u);
  EXPECT_EQ(h[h.size() - 2].state, "Idle");  // the default state when the controller was set
  EXPECT_EQ(h.back().change, AnimatorChange::CrossFade);
  EXPECT_EQ(h.back().state, "Walk");
  EXPECT_FLOAT_EQ(h.back().duration, 0.2f);

  // A normalized fade is in lengths of the state left: Walk is 1 s, so 0.1 is 0.1 s.
  ASSERT_TRUE(animator->CrossFade("Idle", 0.1f));
  Run(0.12);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
}

TEST_F(AnimatorTest, SpeedParameterAndAnimatorSpeedScaleTime) {
  animator->Play("Walk", 0);
  animator->SetFloat("WalkSpeed", 2);
  animator->speed = 1.5f;
  // 0.2 s times the state's 2 times the animator's 1.5 is 0.6 s, which is 0.6 of the 1 s Walk.
  Run(0.2);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 1e-3f);
  // The state's own speed comes from WalkSpeed alone; the animator's 1.5 is not multiplied in.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().speed, 2);
  // Game time scale counts too.
  rt.SetTimeScale(0);
  // Frames are still stepped, but at scale 0 they carry no game time, so the 0.6 stays.
  Run(0.2);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 1e-3f);
}

TEST_F(AnimatorTest, TriggersFollowTransitionsAndAreUsedUp) {
  animator->SetTrigger("Open");
  EXPECT_TRUE(animator->GetBool("Open"));
  // One frame is enough: the transition from Any has duration 0, so Open is already current and
  // the trigger spent when the frame ends.
  rt.StepFrame(0.02);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Open");
  EXPECT_FALSE(animator->GetBool("Open"));
  EXPECT_EQ(animator->history().back().change, AnimatorChange::Transition);
  // Open ends after 0.5 s, then fades into Opened.
  Run(0.52);
  EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Opened");
  // The fade into Opened takes 0.2 s and began within the run before, so 0.22 s surely finishes
  // it.
  Run(0.22);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Opened");
  EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, BoolConditionLeavesOnlyItsState) {
  animator->SetBool("PullCar", true);
  // The first frame takes the transition but its 0.1 s fade is still running, so PullCar is the
  // next state and not yet the current one.
  rt.StepFrame(0.02);
  EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "PullCar");
  Run(0.12);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "PullCar");
  // The bool stays set and nothing leads out of PullCar.
  Run(1);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "PullCar");
}

TEST_F(AnimatorTest, ClipEventsFireOncePerPassToTheirHandlers) {
  std::vector<int> steps;
  int any = 0;
  GameObject* listener = GameObject::Create("Listener");
  // The listener owns this handler: once it is destroyed the handler is no longer called. The one
  // on onEvent below has no owner and goes on counting.
  animator->AddEventHandler("FootStep", [&](const AnimationEvent& e) { steps.push_back(e.intParameter); }, listener);
  animator->onEvent.Add([&](const AnimationEvent&) { ++any; });
  animator->Play("Walk", 0);
  Run(0.4);
  EXPECT_TRUE(steps.empty());
  Run(0.2);
  EXPECT_EQ(steps.size(), 1u);
  // Walk goes from 0.6 s to 2.6 s and passes its event at 1.5 and 2.5, which makes three with the
  // first.
  Run(2.0);  // two more passes
  EXPECT_EQ(steps.size(), 3u);
  EXPECT_EQ(any, 3);
  EXPECT_EQ(steps[0], 1);

  // An event of this animator alone; the shared controller keeps its one event.
  EXPECT_EQ(animator->AddClipEvent("Walk", AnimationEvent{0.25f, "FootStep", 7, 0, ""}), 1);
  EXPECT_EQ(controller->clips[1].events.size(), 1u);
  DestroyImmediate(listener);
  // From 2.6 s to 3.6 s the walk passes the added event at 3.25 and its own at 3.5, so the count
  // of all events goes from 3 to 5.
  Run(1.0);
  EXPECT_EQ(steps.size(), 3u);  // the listener is gone
  EXPECT_EQ(any, 5);
}

TEST_F(AnimatorTest, InactiveObjectHoldsItsState) {
  animator->Play("Walk", 0);
  animator->gameObject()->SetActive(false);
  // Time spent inactive is not made up later: the state is still at exactly 0 here, and the next
  // 0.5 s bring it to 0.5, not 1.
  Run(0.5);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);
  animator->gameObject()->SetActive(true);
  Run(0.5);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, RebindGoesBackToTheStartAndDefaults) {
  animator->Play("Walk", 0.5f);
  animator->SetFloat("WalkSpeed", 3);
  animator->SetBool("PullCar", true);
  // Takes effect inside the call; no frame is stepped before the checks. The state, its time and
  // the parameters all go back, and the history gets an entry for it.
  animator->Rebind();
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);
  EXPECT_FLOAT_EQ(animator->GetFloat("WalkSpeed"), 1);
  EXPECT_FALSE(animator->GetBool("PullCar"));
  EXPECT_EQ(animator->history().back().change, AnimatorChange::Rebind);
}

TEST_F(AnimatorTest, UnknownAndMistypedParametersWarnAndChangeNothing) {
  Log::Clear();
  animator->SetFloat("RunSpeed", 2);
  EXPECT_TRUE(Log::Contains("no parameter 'RunSpeed'", LogLevel::Warning));
  Log::Clear();
  // The type is checked before writing, so a Float set as a Bool keeps its 1.
  animator->SetBool("WalkSpeed", true);
  EXPECT_TRUE(Log::Contains("is a Float, not a Bool", LogLevel::Warning));
  EXPECT_FLOAT_EQ(animator->GetFloat("WalkSpeed"), 1);
  // An animator without a controller has no states: Play returns false and what it shows has an
  // empty name.
  Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  EXPECT_FALSE(bare->Play("Idle"));
  EXPECT_TRUE(bare->showing().name.empty());
}

TEST_F(AnimatorTest, TimelineClipShowsOverTheStateUntilReleased) {
  // No frame is stepped in this test, so the clip shows and its events fire inside SetTimelineClip
  // itself. The handler is added after this first call, and so counts only what the later calls
  // pass.
  animator->SetTimelineClip("Walk", 1, 0.25f);
  EXPECT_TRUE(animator->drivenByTimeline());
  EXPECT_EQ(animator->showing().name, "Walk");
  EXPECT_TRUE(animator->showing().fromTimeline);
  int steps = 0;
  animator->AddEventHandler("FootStep", [&](const AnimationEvent&) { ++steps; });
  animator->SetTimelineClip("Walk", 1, 0.6f);  // passes the step at 0.5
  animator->SetTimelineClip("Walk", 1, 0.1f, false, false);  // a jump back fires nothing
  EXPECT_EQ(steps, 1);
  // The state underneath was kept all along, so Idle shows again with no Play.
  animator->ReleaseTimelineClip();
  EXPECT_EQ(animator->showing().name, "Idle");
}

TEST(AnimatorController, BrokenPartsAreLeftOutWithErrorLines) {
  Log::Clear();
  auto c = AnimatorController::Parse(R"({
    "clips": [ { "name": "A", "length": -1 }, { "name": "A" }, { "length": 2 },
               { "name": "B", "events": [ { "time": 5, "functionName": "Late" }, { "time": 0.5 } ] } ],
    "states": [ { "name": "A" }, { "name": "C", "clip": "Nope" } ],
    "parameters": [ { "name": "x", "type": "Vector" }, { "name": "t", "type": "Trigger" } ],
    "transitions": [ { "from": "A", "to": "Z", "conditions": [ { "parameter": "t" } ] },
                     { "from": "A", "to": "C", "conditions": [ { "parameter": "t", "mode": "Greater" } ] },
                     { "from": "A", "to": "C" } ],
    "defaultState": "Q"
  })");
  // From here on a broken part costs only itself and the controller still comes back. Of four
  // clips an A of length 1 and a B without events remain; the event at 5 lies past B's end and the
  // other has no function name.
  ASSERT_TRUE(c);
  ASSERT_EQ(c->clips.size(), 2u);
  EXPECT_FLOAT_EQ(c->clips[0].length, 1);
  EXPECT_TRUE(c->clips[1].events.empty());
  EXPECT_EQ(c->parameters.size(), 1u);
  EXPECT_EQ(c->states.size(), 2u);
  // A state with an unknown clip is kept, with -1 in place of a clip index, so code that uses the
  // index has to check it first.
  EXPECT_EQ(c->states[1].clip, -1);
  // One leads to an unknown state, one asks Greater of a trigger, and one has neither a condition
  // nor an exit time.
  EXPECT_TRUE(c->transitions.empty());
  // An unknown default state falls back to the first one.
  EXPECT_EQ(c->defaultState, 0);
  EXPECT_GE(Log::Count(LogLevel::Error), 9u);

  Log::Clear();
  // These fail as a whole and return null: clips that are no array, text cut short, and a
  // controller without a single clip.
  EXPECT_FALSE(AnimatorController::Parse("{\"clips\": 3}", "broken"));
  EXPECT_FALSE(AnimatorController::Parse("{", "broken"));
  EXPECT_FALSE(AnimatorController::Parse("{\"clips\": []}", "empty"));
  EXPECT_TRUE(Log::Contains("broken", LogLevel::Error));
}

namespace {
// Idle and Sit only play on; Walk can leave for Sit, Wave fires an event.
constexpr const char* kSitter = R"({
  "name": "Sitter",
  "clips": [
    { "name": "Idle", "length": 2, "loop": true },
    { "name": "Walk", "length": 1, "loop": true },
    { "name": "Wave", "length": 1, "loop": true, "events": [ { "time": 0.5, "functionName": "Ping" } ] }
  ],
  "states": [ { "name": "Idle" }, { "name": "Walk" }, { "name": "Wave" }, { "name": "Sit", "clip": "Idle" } ],
  "defaultState": "Idle",
  "parameters": [ { "name": "Tired", "type": "Bool" } ],
  "transitions": [
    { "from": "Walk", "to": "Sit", "duration": 0.1, "conditions": [ { "parameter": "Tired", "mode": "If" } ] }
  ]
})";
}  // namespace

// A state that just plays on only advances its time; every way of leaving that (a fade, a state
// with transitions or events, an event added to what plays, another controller, a copy) gets the
// full step, and coming back to such a state plays on again.
TEST_F(AnimatorTest, EveryWayOutOfAStateThatJustPlaysOnIsNoticed) {
  auto sitter = AnimatorController::Parse(kSitter, "sitter");
  ASSERT_TRUE(sitter);
  // One row of the table: what is done to an animator that just plays on, and what must be true
  // 0.6 s later.
  struct Way {
    const char* how;
    std::function<Animator*(Animator*)> apply;  // returns the animator to watch
    const char* state;                           // playing after 0.6 s
    int pings;                                   // events fired in those 0.6 s
  };
  const std::vector<Way> ways = {
      {"it plays on", [](Animator* a) { return a; }, "Idle", 0},
      {"a fade begins", [](Animator* a) { a->CrossFadeInFixedTime("Sit", 0.2f); return a; }, "Sit", 0},
      {"a state that can leave", [](Animator* a) { a->SetBool("Tired", true); a->Play("Walk", 0); return a; }, "Sit", 0},
      {"a state with an event", [](Animator* a) { a->Play("Wave", 0); return a; }, "Wave", 1},
      {"an event added to what plays",
       [](Animator* a) {
         // Goes to this animator alone, not to the shared sitter, so the other rows still see Idle
         // without events.
         a->AddClipEvent("Idle", AnimationEvent{0.25f, "Ping", 0, 0, ""});
         return a;
       },
       "Idle", 1},
      {"another controller whose default fires events",
       [this](Animator* a) {
         // The survivor's Walk does fire in these 0.6 s, but its event is FootStep, so no Ping is
         // counted.
         a->SetController(controller);  // the survivor's: Idle, then played into Walk
         a->Play("Walk", 0);
         return a;
       },
       "Walk", 0},
      {"a copy of one that fades",
       [](Animator* a) {
         // The copy is made in the middle of the fade yet plays Idle: it does not carry on the
         // fade of its source.
         a->CrossFadeInFixedTime("Sit", 0.2f);
         GameObject* copy = Instantiate(a->gameObject());
         return copy->GetComponent<Animator>();
       },
       "Idle", 0},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    GameObject* o = GameObject::Create("Sitter");
    Animator* a = o->AddComponent<Animator>();
    a->SetController(sitter);
    rt.StepFrame(0.02);  // starts, playing on in Idle
    Animator* watched = way.apply(a);
    int pings = 0;
    // Added after apply, as the animator to watch may be a copy that did not exist before.
    watched->AddEventHandler("Ping", [&pings](const AnimationEvent&) { ++pings; });
    const float before = watched->GetCurrentAnimatorStateInfo().normalizedTime;
    Run(0.6);
    EXPECT_EQ(watched->GetCurrentAnimatorStateInfo().name, way.state);
    EXPECT_FALSE(watched->IsInTransition());
    EXPECT_EQ(pings, way.pings);
    // Settled in a state that plays on (or not), its time runs.
    const float settled = watched->GetCurrentAnimatorStateInfo().normalizedTime;
    EXPECT_NE(settled, before);
    // Even a 1 s clip is only at 0.8 after this, so none starts over between the two readings and
    // a plain comparison holds.
    Run(0.2);
    EXPECT_GT(watched->GetCurrentAnimatorStateInfo().normalizedTime, settled);
    // Only a copy has an object of its own. In the other rows the watched animator is a, which
    // goes with o.
    if (watched != a) DestroyImmediate(watched->gameObject());
    DestroyImmediate(o);
  }
}

// Animators step in the order they were switched on. One switched off by an event of another
// during the frame's pass is not stepped in it; ones switched on during the pass (enough to move
// the list) start with the next frame.
TEST_F(AnimatorTest, ThePassFollowsAnimatorsSwitchedOffAndOnDuringIt) {
  auto makeIdle = [this](const char* name) {
    Animator* a = GameObject::Create(name)->AddComponent<Animator>();
    a->SetController(controller);
    return a;
  };
  // Switched on after the fixture's animator, so it comes after it in the pass and can still be
  // stopped by the event.
  Animator* later = makeIdle("Later");
  std::vector<Animator*> added;
  animator->AddEventHandler("FootStep", [&](const AnimationEvent&) {
    // Walk loops and would fire again on its next pass; this keeps the handler to one round.
    if (!added.empty()) return;
    later->SetEnabled(false);
    for (int i = 0; i < 64; ++i) added.push_back(makeIdle("Added"));
  });
  animator->Play("Walk", 0);
  float laterTime = 0;
  int frames = 0;
  // The event at 0.5 s comes after about 25 frames. The limit of 100 ends the loop if it never
  // fires, and the ASSERT below then reports it.
  while (added.empty() && frames < 100) {
    // Read before each step, so at the end it holds the time from before the frame that switched
    // Later off. Equal times afterwards prove that frame did not step it.
    laterTime = later->GetCurrentAnimatorStateInfo().normalizedTime;
    rt.StepFrame(0.02);
    ++frames;
  }
  ASSERT_EQ(added.size(), 64u);
  EXPECT_GT(laterTime, 0);
  EXPECT_EQ(later->GetCurrentAnimatorStateInfo().normalizedTime, laterTime);
  for (Animator* a : added) EXPECT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0);
  rt.StepFrame(0.02);
  // One frame of 0.02 s in the 2 s Idle is 0.01.
  for (Animator* a : added) EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.01f, 1e-6f);
  EXPECT_EQ(later->GetCurrentAnimatorStateInfo().normalizedTime, laterTime);
}

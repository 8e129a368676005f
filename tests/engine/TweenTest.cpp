/*
 * Drives tweens through a real Runtime, frame by frame, and checks the values they write and the
 * callbacks they run. Typically a test makes a tween on the fixture's transform, steps frames of
 * 1/8 s and compares the position with a value worked out beforehand. Sequences are tested the
 * same way, with their tweens placed on one timeline. Other tests turn to lifetimes: kills from
 * inside callbacks, destroyed targets, runtimes that end, and the moment an ended tween releases
 * what its callbacks captured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

using namespace driftholm::engine;

namespace {

// Frames of 1/8 s keep every time on the timeline exact in binary.
constexpr double kFrame = 0.125;

class TweenTest : public ::testing::Test {
 protected:
  // The log is shared between tests; clearing it keeps an earlier test's message from satisfying
  // Log::Contains.
  void SetUp() override { Log::Clear(); }

  Transform* NewTransform(const char* name) { return GameObject::Create(name)->transform(); }
  // dt is the unscaled frame time in seconds. The runtime's time scale applies on top, so scaled
  // tweens may advance by less.
  void Step(int frames = 1, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) rt.StepFrame(dt);
  }
  float X(const Transform* t) const { return t->localPosition().x; }

  // Must stay above tf: members are initialised in declaration order, and tf's initialiser already
  // creates a GameObject in this runtime.
  Runtime rt;
  Transform* tf = NewTransform("mover");
  std::vector<std::string> log;
};

}  // namespace

TEST_F(TweenTest, RunsInFrameTimeWithTheDefaultEaseAndCompletesOnce) {
  int done = 0;
  Tween t = Tween::DOLocalMoveX(tf, 1, 1).OnComplete([&] { ++done; });
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(Tween::IsTweening(tf));
  Step(4);
  EXPECT_NEAR(X(tf), 0.75f, 1e-5f);  // out-quad at half time
  Step(3);
  EXPECT_EQ(done, 0);
  Step(1);
  EXPECT_FLOAT_EQ(X(tf), 1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(Tween::IsTweening(tf));
  Step(4);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(TweenManager::Find(rt)->activeCount(), 0u);
}

// Recomputes the expected time beside the tween and compares at each frame. With duration 0.5, dt
// 0.2 and two loops, frame 3 is at 0.6 s: local time is 0.1 s, a fifth of the run, which out-quad
// maps to 0.36. The tween ends at frame 5.
TEST_F(TweenTest, EveryFrameOfARunMovesToItsEasedPointAndReportsOnce) {
  struct Case {
    double duration, delay, dt;
    int loops;
  };
  // Frames that do and do not land on the end, a delay, a frame rate that is not binary-exact,
  // and a second run after a boundary.
  const Case cases[] = {{1, 0, kFrame, 1}, {0.3, 0.1, 0.07, 1}, {1, 0, 1.0 / 60, 1}, {0.25, 0, kFrame, 1}, {0.5, 0, 0.2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay << " dt " << c.dt);
    Transform* t = NewTransform("case");
    int updates = 0, done = 0;
    Tween::DOLocalMoveX(t, 1, static_cast<float>(c.duration))
        .SetDelay(static_cast<float>(c.delay))
        .SetLoops(c.loops)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++done; });
    // The tween received floats, so the expected times are rounded the same way; 0.3 as a double
    // differs slightly from 0.3f.
    const double duration = static_cast<float>(c.duration);
    const double delay = static_cast<float>(c.delay);
    double elapsed = 0;
    int frames = 0;
    while (true) {
      Step(1, c.dt);
      elapsed += c.dt;
      // The margin absorbs rounding in the summed frame times. With delay 0.1 and dt 0.07 the
      // first frame is still waiting, and the second, at 0.14, brings the first update.
      if (elapsed + 1e-9 < delay) {
        EXPECT_EQ(updates, 0);
        continue;
      }
      ASSERT_EQ(updates, ++frames);
      const double at = elapsed - delay;
      // The last frame must land on the exact end value even when time has run past it, so x is
      // compared without a tolerance.
      if (at >= duration * c.loops - 1e-9) {
        EXPECT_EQ(X(t), 1);
        EXPECT_EQ(done, 1);
        break;
      }
      const double local = at - std::floor(at / duration) * duration;
      EXPECT_FLOAT_EQ(X(t), EaseValue(kDefaultEase, static_cast<float>(local / duration)));
      EXPECT_EQ(done, 0);
    }
    Step(2);
    EXPECT_EQ(updates, frames);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(TweenTest, KillWithoutCompletionLeavesTheValueAndRunsNothing) {
  int done = 0;
  Tween::DOLocalMoveX(tf, 1, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tween::DOScale(tf, 2.0f, 1).OnComplete([&] { ++done; });
  Step(2);
  EXPECT_EQ(Tween::Kill(tf), 2);
  Step(10);
  // Two linear frames out of eight give 0.25, and the ten frames since the kill have not moved it.
  EXPECT_NEAR(X(tf), 0.25f, 1e-5f);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(Tween::IsTweening(tf));

  Tween handle = Tween::DOLocalMoveY(tf, 1, 1).OnComplete([&] { ++done; });
  Step(1);
  handle.Kill();
  Step(10);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(handle.IsActive());
}

// Kill with true finishes a tween whatever state it is in, and the loop settings decide where it
// lands. Two yo-yo runs end back at 0. An endless yo-yo has no last run and lands on its end
// value, even when killed on the way back, as after 11 frames (1.375 s).
TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndRunsIt) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float delay;
    int framesBefore;
    float expectedX;
  };
  const Case cases[] = {
      {"running", 1, LoopType::Restart, 0, 2, 1},
      {"still waiting out its delay", 1, LoopType::Restart, 5, 2, 1},
      {"not yet updated", 1, LoopType::Restart, 0, 0, 1},
      {"even yo-yo ends where it began", 2, LoopType::Yoyo, 0, 3, 0},
      {"endless yo-yo ends at its end value", -1, LoopType::Yoyo, 0, 11, 1},
      {"endless restart", -1, LoopType::Restart, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left x at its end, and a tween takes its start value from the transform.
    tf->SetLocalPosition({});
    int done = 0;
    Tween::DOLocalMoveX(tf, 1, 1).SetLoops(c.loops, c.type).SetDelay(c.delay).OnComplete([&] { ++done; });
    Step(c.framesBefore);
    EXPECT_EQ(Tween::Kill(tf, true), 1);
    EXPECT_FLOAT_EQ(X(tf), c.expectedX);
    EXPECT_EQ(done, 1);
    Step(20);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(X(tf), c.expectedX);
  }
}

TEST_F(TweenTest, HandleCompleteAndKillAllWithCompletion) {
  Transform* other = NewTransform("other");
  int done = 0;
  Tween a = Tween::DOLocalMoveX(tf, 3, 1).OnComplete([&] { ++done; });
  Tween::DOLocalMoveX(other, 4, 1).OnComplete([&] { ++done; });
  a.Complete();
  EXPECT_FLOAT_EQ(X(tf), 3);
  EXPECT_EQ(done, 1);
  // Only the tween on other is left to count; the one completed by its handle does not complete
  // again.
  EXPECT_EQ(Tween::KillAll(true), 1);
  EXPECT_FLOAT_EQ(X(other), 4);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Tween::KillAll(), 0);
}

TEST_F(TweenTest, EasesAtKnownPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The values follow from the usual formulas: InOutExpo at 0.25 is 2^(20 * 0.25 - 10) / 2 =
  // 0.015625. OutBack and OutElastic overshoot before they settle, so results above 1 are
  // expected.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 0), 0, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 1), 1, 1e-6f);
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, CurveEaseIsReadOverItsKeySpanAndMayOvershoot) {
  // Reaches 1.2 at its last key, 2 s in: the tween ends 20 % past its end value.
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 1.2f);
  Tween::DOLocalMoveX(tf, 10, 1).SetEase(curve);
  Step(4);
  // At half time the curve is read at 1 s, the middle of its own span, where it is 0.6: 0.6 * 10 =
  // 6.
  EXPECT_NEAR(X(tf), 6, 1e-3f);
  Step(4);
  EXPECT_NEAR(X(tf), 12, 1e-3f);

  Tween::DOLocalMoveX(tf, 0, 1).SetEase(AnimationCurve{});
  EXPECT_TRUE(Log::Contains("ease curve without keys", LogLevel::Error));
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> xs;  // after each 0.25 s frame
  };
  // A frame on a boundary between runs belongs to the next run: restart shows 0, not 1, after its
  // fourth frame. The final boundary has no next run, so the end value holds there, and one extra
  // entry in each list checks that it stays.
  const Case cases[] = {
      {"yo-yo", 3, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
      {"restart", 2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tf->SetLocalPosition({});
    int done = 0;
    Tween::DOLocalMoveX(tf, 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      Step(1, 0.25);
      EXPECT_NEAR(X(tf), c.xs[i], 1e-5f) << "frame " << i + 1;
      // The completion is due at the last entry but one: frame 12 of 13 for the yo-yo, frame 8 of
      // 9 for the restart.
      EXPECT_EQ(done, i + 1 >= c.xs.size() - 1 ? 1 : 0) << "frame " << i + 1;
    }
  }
}

TEST_F(TweenTest, EndlessYoyoKeepsSwaying) {
  Tween t = Tween::DOLocalMoveY(tf, 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  EXPECT_LT(t.Duration(true), 0);
  Step(100, 0.25);  // 50 runs
  EXPECT_TRUE(t.IsActive());
  // 25 s make 50 runs of 0.5 s, and an even count brings the value back to its start.
  EXPECT_NEAR(tf->localPosition().y, 0, 1e-4f);
  Step(1, 0.25);
  EXPECT_NEAR(tf->localPosition().y, 0.5f, 1e-4f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
  Tween::DOLocalMoveX(tf, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Step(2);
  EXPECT_FLOAT_EQ(X(tf), 0);
  // Moved during the delay: had the start value been read at creation, the tween would run from 0
  // and pull the object back.
  tf->SetLocalPosition({2, 0, 0});
  Step(2);  // the delay has just passed: the tween starts from 2
  EXPECT_FLOAT_EQ(X(tf), 2);
  Step(4);
  EXPECT_NEAR(X(tf), 6, 1e-5f);
}

TEST_F(TweenTest, FromRelativeAndTypedGenericTweens) {
  Tween::DOScale(tf, 1.0f, 1).From(Vec3{0.5f, 0.5f, 0.5f}).SetEase(Ease::Linear);
  EXPECT_FLOAT_EQ(tf->localScale().x, 0.5f);  // shown at once
  Step(4);
  EXPECT_NEAR(tf->localScale().y, 0.75f, 1e-5f);

  tf->SetLocalPosition({3, 0, 0});
  // The 2 is an offset from the start value, so the end is 3 + 2 = 5.
  Tween::DOLocalMoveX(tf, 2, 1).SetRelative();
  Step(8);
  EXPECT_FLOAT_EQ(X(tf), 5);

  Tween::DOLocalMoveX(tf, 0, 1).From(Vec2{1, 1});
  EXPECT_TRUE(Log::Contains("start value of another type", LogLevel::Error));

  float alpha = 1;
  Color tint = Color::white();
  Tween::To(tf, [&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f).SetEase(Ease::Linear);
  // Components above 1 must arrive unchanged; a clamped colour would fail the comparison below.
  Tween::To(tf, [&] { return tint; }, [&](Color c) { tint = c; }, Color{1.1f, 0.1f, 0.1f, 1.1f}, 0.5f);
  Step(2);
  EXPECT_NEAR(alpha, 0.5f, 1e-5f);
  Step(2);
  EXPECT_FLOAT_EQ(alpha, 0);
  EXPECT_EQ(tint, (Color{1.1f, 0.1f, 0.1f, 1.1f}));
}

TEST_F(TweenTest, RectangleShortcuts) {
  RectTransform* rect = GameObject::Create("panel", true)->rectTransform();
  rect->SetSizeDelta({200, 74});
  Tween::DOAnchorPos(rect, {10, 20}, 0.5f);
  Tween::DOAnchorPosY(GameObject::Create("tab", true)->rectTransform(), -30, 0.5f);
  // Height alone: the width of 200 set above has to survive, just as DOAnchorPosY leaves x at 0.
  Tween::DOHeight(rect, 85, 0.5f);
  Step(4);
  EXPECT_EQ(rect->anchoredPosition(), (Vec2{10, 20}));
  EXPECT_EQ(rect->sizeDelta(), (Vec2{200, 85}));
  EXPECT_EQ(GameObject::Find("tab")->rectTransform()->anchoredPosition(), (Vec2{0, -30}));
}

TEST_F(TweenTest, RotationTakesTheShorterWay) {
  tf->SetLocalEulerAngles({0, 350, 0});
  // From 350 to 10 degrees the short way is 20 degrees through 0, so half time falls on identity.
  // Interpolating the raw numbers would pass through 180 instead.
  Tween::DOLocalRotate(tf, {0, 10, 0}, 1).SetEase(Ease::Linear);
  Step(4);
  EXPECT_LT(Quat::Angle(tf->localRotation(), Quat::identity()), 0.01f);
  Step(4);
  EXPECT_LT(Quat::Angle(tf->localRotation(), Quat::Euler(0, 10, 0)), 0.01f);
}

TEST_F(TweenTest, SequenceOrdersAppendJoinInsertIntervalAndCallback) {
  Transform* a = NewTransform("a");
  Transform* b = NewTransform("b");
  Transform* c = NewTransform("c");
  Transform* d = NewTransform("d");
  int frame = 0;
  // frame is captured by reference, so an entry names the frame in which the callback ran; what is
  // copied, because the parameter is gone by then.
  auto mark = [&](const char* what) { return [&, what] { log.push_back(std::string(what) + "@" + std::to_string(frame)); }; };
  // a [0, 0.5], b [0, 0.25], d [0.125, 0.25], pause to 0.75, callback at 0.75, c [0.75, 1].
  Sequence s = Tween::NewSequence();
  s.Append(Tween::DOLocalMoveX(a, 1, 0.5f).SetEase(Ease::Linear).OnComplete(mark("a")))
      .Join(Tween::DOLocalMoveX(b, 1, 0.25f).OnComplete(mark("b")))
      .Insert(0.125f, Tween::DOLocalMoveX(d, 1, 0.125f).OnComplete(mark("d")))
      .AppendInterval(0.25f)
      .AppendCallback(mark("callback"))
      .Append(Tween::DOLocalMoveX(c, 1, 0.25f).OnComplete(mark("c")))
      .OnComplete(mark("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  // Frame n ends at n/8 s, so b and d, both ending at 0.25 s, share frame 2, and the callback at
  // 0.75 s falls on frame 6.
  for (frame = 1; frame <= 4; ++frame) Step();
  EXPECT_FLOAT_EQ(X(a), 1);
  c->SetLocalPosition({5, 0, 0});  // c reads its start value when the timeline reaches it
  for (; frame <= 7; ++frame) Step();
  EXPECT_NEAR(X(c), 2, 1e-5f);  // 5 -> 1 with out-quad, half way
  for (; frame <= 12; ++frame) Step();
  EXPECT_EQ(log, (std::vector<std::string>{"b@2", "d@2", "a@4", "callback@6", "c@8", "sequence@8"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(TweenManager::Find(rt)->activeCount(), 0u);
}

TEST_F(TweenTest, SequenceLoopsRewindItsTweensAndRepeatItsCallbacks) {
  int calls = 0, done = 0;
  // Two tweens on one value: at each new run the first one's start value must win.
  Sequence s = Tween::NewSequence();
  s.Append(Tween::DOLocalMoveX(tf, 1, 0.5f).SetEase(Ease::Linear))
      .Append(Tween::DOLocalMoveX(tf, 2, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; })
      .SetLoops(3)
      .OnComplete([&] { ++done; });
  Step(6);
  // 0.75 s in, the second tween is half way from 1 to 2.
  EXPECT_NEAR(X(tf), 1.5f, 1e-5f);
  Step(2);  // the second run begins
  EXPECT_FLOAT_EQ(X(tf), 0);
  Step(1);
  EXPECT_NEAR(X(tf), 0.25f, 1e-5f);
  EXPECT_EQ(calls, 1);
  Step(15);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(X(tf), 2);
}

TEST_F(TweenTest, YoyoSequenceRunsBackThroughItsTweens) {
  Transform* other = NewTransform("other");
  Sequence s = Tween::NewSequence();
  s.Append(Tween::DOLocalMoveX(tf, 1, 0.5f).SetEase(Ease::Linear))
      .Append(Tween::DOLocalMoveX(other, 1, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  // One whole run. The second run plays the timeline backwards, so other moves first and tf waits
  // at 1 until other is back at 0.
  Step(8);
  EXPECT_FLOAT_EQ(X(other), 1);
  Step(2);  // 0.25 s back
  EXPECT_NEAR(X(other), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(X(tf), 1);
  Step(6);
  EXPECT_FLOAT_EQ(X(other), 0);
  EXPECT_FLOAT_EQ(X(tf), 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceRefusesChangesOnceStartedAndLoopsForEverOnlyOnce) {
  Sequence s = Tween::NewSequence();
  // An endless tween would leave the sequence without an end; it is reported and runs once, so the
  // sequence can still finish.
  s.Append(Tween::DOLocalMoveX(tf, 1, 0.25f).SetLoops(-1));
  EXPECT_TRUE(Log::Contains("runs once inside a sequence", LogLevel::Error));
  Step();
  // One frame has run, so the sequence counts as started and takes no more tweens.
  s.Append(Tween::DOLocalMoveY(tf, 1, 0.25f));
  EXPECT_TRUE(Log::Contains("has started", LogLevel::Error));
  Step(4);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FLOAT_EQ(X(tf), 1);
}

TEST_F(TweenTest, KillByTargetReachesIntoSequences) {
  Transform* other = NewTransform("other");
  int done = 0;
  Sequence s = Tween::NewSequence();
  s.Append(Tween::DOLocalMoveX(tf, 1, 0.5f).OnComplete([&] { ++done; }))
      .Join(Tween::DOLocalMoveX(other, 1, 1).SetEase(Ease::Linear));
  Step(2);
  EXPECT_TRUE(Tween::IsTweening(tf));
  // Completes the nested tween alone. The sequence is not counted and plays on, so other is half
  // way after four frames in all.
  EXPECT_EQ(Tween::Kill(tf, true), 1);
  EXPECT_FLOAT_EQ(X(tf), 1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Tween::IsTweening(tf));
  EXPECT_TRUE(s.IsActive());
  Step(2);
  EXPECT_NEAR(X(other), 0.5f, 1e-5f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenSilently) {
  int done = 0, updates = 0;
  Tween t = Tween::DOLocalMoveX(tf, 1, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++done; });
  Step(2);
  // Takes effect at once, so the handle has to report the dead target before another frame runs.
  DestroyImmediate(tf->gameObject());
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_EQ(t.target(), nullptr);
  Step(10);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(TweenManager::Find(rt)->activeCount(), 0u);
  t.Complete();  // nothing to complete on a dead target
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, DestroyedTargetInsideASequenceDropsOutAndTheSequenceGoesOn) {
  Transform* doomed = NewTransform("doomed");
  int doomedDone = 0, seqDone = 0;
  Sequence s = Tween::NewSequence();
  s.Append(Tween::DOLocalMoveX(doomed, 1, 0.5f).OnComplete([&] { ++doomedDone; }))
      .Append(Tween::DOLocalMoveX(tf, 1, 0.5f))
      .OnComplete([&] { ++seqDone; });
  Step(1);
  Destroy(doomed->gameObject());  // goes at the end of this frame
  // With the step above, eleven frames outlast the 1 s timeline, so the sequence must have
  // finished without the doomed tween's completion.
  Step(10);
  EXPECT_EQ(doomedDone, 0);
  EXPECT_EQ(seqDone, 1);
  EXPECT_FLOAT_EQ(X(tf), 1);

  // A sequence without tweens has only its own target to tie it to an object. Destroying that
  // target ends it, so seqDone stays at 1.
  Sequence bound = Tween::NewSequence(tf);
  bound.AppendInterval(1).OnComplete([&] { ++seqDone; });
  Step(1);
  DestroyImmediate(tf->gameObject());
  Step(10);
  EXPECT_EQ(seqDone, 1);
}

TEST_F(TweenTest, TimeScaleZeroFreezesAndUnscaledTweensIgnoreIt) {
  Transform* ui = NewTransform("ui");
  Tween::DOLocalMoveX(tf, 1, 1).SetEase(Ease::Linear);
  Tween::DOLocalMoveX(ui, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  rt.SetTimeScale(0);
  Step(4);
  EXPECT_FLOAT_EQ(X(tf), 0);
  EXPECT_NEAR(X(ui), 0.5f, 1e-5f);
  // Two frames at half scale give the scaled tween 0.125 s, while the unscaled one gets the full
  // 0.25 s and reaches 0.75.
  rt.SetTimeScale(0.5);
  Step(2);
  EXPECT_NEAR(X(tf), 0.125f, 1e-5f);
  EXPECT_NEAR(X(ui), 0.75f, 1e-5f);
}

TEST_F(TweenTest, PauseAndPlayByTarget) {
  Tween t = Tween::DOLocalMoveX(tf, 1, 1).SetEase(Ease::Linear);
  Step(2);
  // A paused tween still counts as active and tweening; only IsPlaying tells the difference. The
  // four frames below do not advance it, so it resumes from 0.25.
  EXPECT_EQ(Tween::Pause(tf), 1);
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(Tween::IsTweening(tf));
  Step(4);
  EXPECT_NEAR(X(tf), 0.25f, 1e-5f);
  EXPECT_EQ(Tween::Play(tf), 1);
  EXPECT_TRUE(t.IsPlaying());
  Step(2);
  EXPECT_NEAR(X(tf), 0.5f, 1e-5f);
}

TEST_F(TweenTest, KillingFromInsideACompletionIsSafe) {
  Transform* b = NewTransform("b");
  Transform* c = NewTransform("c");
  int bDone = 0, cDone = 0, again = 0;
  Tween::DOLocalMoveX(b, 1, 1).OnComplete([&] { ++bDone; });
  Tween::DOLocalMoveX(c, 1, 1).OnComplete([&] {
    ++cDone;
    Tween::Kill(tf, true);  // already ended: nothing runs twice
  });
  // Ends at frame 2, and its completion re-enters the tween code: killing c runs c's completion,
  // which in turn asks to complete the tweens of tf while this one is already ending. Each
  // completion must still run only once.
  Tween::DOLocalMoveX(tf, 1, 0.25f).OnComplete([&] {
    Tween::Kill(c, true);  // its completion runs here, nested
    Tween::KillAll();      // b goes without its completion, and so would this tween
    Tween::DOLocalMoveX(tf, 2, 0.25f).OnComplete([&] { ++again; });  // made after the kill: it runs
  });
  Step(2);
  EXPECT_EQ(cDone, 1);
  EXPECT_FLOAT_EQ(X(c), 1);
  EXPECT_EQ(bDone, 0);
  Step(4);
  EXPECT_EQ(bDone, 0);
  EXPECT_EQ(cDone, 1);
  EXPECT_EQ(again, 1);
  EXPECT_FLOAT_EQ(X(tf), 2);
}

TEST_F(TweenTest, KillingOrCompletingFromInsideAnUpdate) {
  int done = 0, updates = 0;
  // Declared apart from its tween so that the callback can capture the handle by reference and
  // kill through it.
  Tween self;
  self = Tween::DOLocalMoveX(tf, 1, 1).OnUpdate([&] {
    if (++updates == 2) self.Kill();
  }).OnComplete([&] { ++done; });
  Step(5);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(done, 0);

  // A completion asked for from inside the tween's own update runs once that update returns.
  Transform* other = NewTransform("other");
  Tween jumper;
  jumper = Tween::DOLocalMoveX(other, 4, 1)
               .OnUpdate([&] {
                 Tween::Kill(other, true);
                 log.push_back("update returns");
               })
               .OnComplete([&] {
                 ++done;
                 log.push_back("complete");
               });
  // One frame of a 1 s tween reaches 4 because the update asked for completion, not because the
  // time ran out.
  Step(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log.front(), "update returns");
  EXPECT_EQ(log.back(), "complete");
  EXPECT_FLOAT_EQ(X(other), 4);
  EXPECT_FALSE(jumper.IsActive());
}

TEST_F(TweenTest, KillingASequenceFromItsOwnCallback) {
  Transform* later = NewTransform("later");
  int laterDone = 0;
  Sequence s = Tween::NewSequence();
  // The callback sits at the very start of the timeline, so the kill comes before later has moved
  // and must keep the sequence from going on to it.
  s.AppendCallback([&] { s.Kill(); })
      .Append(Tween::DOLocalMoveX(later, 1, 0.25f).OnComplete([&] { ++laterDone; }));
  Step(4);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(laterDone, 0);
  EXPECT_FLOAT_EQ(X(later), 0);
}

TEST_F(TweenTest, AThrowingCallbackStopsOnlyItsTween) {
  Transform* other = NewTransform("other");
  // The exception must be logged and end this tween without cutting the pass short, or good, made
  // after it, would miss its frames.
  Tween bad = Tween::DOLocalMoveX(tf, 1, 1).OnUpdate([] { throw std::runtime_error("bad step"); });
  Tween good = Tween::DOLocalMoveX(other, 1, 0.25f);
  Step(2);
  EXPECT_TRUE(Log::Contains("bad step", LogLevel::Error));
  EXPECT_FALSE(bad.IsActive());
  EXPECT_FLOAT_EQ(X(other), 1);
}

TEST(TweenManagerLife, GoesWithItsRuntimeAndNothingCarriesOver) {
  auto witness = std::make_shared<int>(0);
  std::weak_ptr<int> watched = witness;
  Tween handle;
  {
    Runtime rt;
    Transform* t = GameObject::Create("mover")->transform();
    handle = Tween::DOLocalMove(t, {1, 0, 0}, 5).OnComplete([witness] { ++*witness; });
    // Leaves the copy in the callback as the last owner, so watched expires exactly when that
    // callback is destroyed.
    witness.reset();
    rt.StepFrame(0.1);
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(&TweenManager::Install(rt), TweenManager::Find(rt));
  }
  EXPECT_TRUE(watched.expired());  // the tween and its captures went with the runtime
  EXPECT_FALSE(handle.IsActive());
  EXPECT_EQ(Tween::KillAll(), 0);  // no runtime: nothing to do, no crash
  Runtime next;
  // A new runtime has no manager until a tween is made in it or Install is called.
  EXPECT_EQ(TweenManager::Find(next), nullptr);
  Tween::DOLocalMoveX(GameObject::Create("x")->transform(), 1, 1);
  ASSERT_NE(TweenManager::Find(next), nullptr);
  EXPECT_EQ(TweenManager::Find(next)->activeCount(), 1u);
}

TEST(TweenManagerLife, EachRuntimeFindsItsOwnManager) {
  Runtime a;
  Runtime b;
  EXPECT_EQ(TweenManager::Find(a), nullptr);
  TweenManager& ma = TweenManager::Install(a);
  EXPECT_EQ(TweenManager::Find(b), nullptr);
  TweenManager& mb = TweenManager::Install(b);
  ASSERT_NE(&ma, &mb);
  // Asking for both in turn, twice over, would expose a lookup that hands one runtime the manager
  // last found for the other.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(TweenManager::Find(a), &ma);
    EXPECT_EQ(TweenManager::Find(b), &mb);
    EXPECT_EQ(&TweenManager::Find(b)->runtime(), &b);
  }
}

TEST(TweenManagerLife, WithoutARuntimeNothingIsMade) {
  Log::Clear();
  float v = 0;
  Tween t = Tween::To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(Log::Contains("without a running runtime", LogLevel::Error));
}

// Pools hide an object and kill "its" tweens before handing what they point at back; the
// shortcuts bind to the transform, so a kill by the object must reach those too.
TEST_F(TweenTest, KillingAGameObjectsTweensKillsItsTransformsToo) {
  GameObject* bubble = GameObject::Create("bubble");
  auto counter = std::make_unique<int>(0);
  int* updates = counter.get();
  Tween::DOLocalMoveX(bubble->transform(), 3, 1).OnUpdate([updates] { ++*updates; });
  Tween::NewSequence(bubble).Append(Tween::DOScale(bubble->transform(), 2.0f, 1)).OnUpdate([updates] { ++*updates; });
  float alpha = 0;
  Tween::To<float>(bubble, [&alpha] { return alpha; }, [&alpha](float a) { alpha = a; }, 1, 1);
  Tween::DOLocalMoveX(tf, 1, 1);  // someone else's
  Step();
  EXPECT_EQ(*updates, 2);
  // Three: the move bound to the transform, the sequence bound to the object, and the float tween.
  // The scale tween goes with its sequence and is not counted separately.
  EXPECT_EQ(Tween::Kill(bubble), 3);
  // An update that still ran after this would write through a dangling pointer.
  counter.reset();  // what the callbacks pointed at is gone
  Step(10);
  EXPECT_FALSE(Tween::IsTweening(bubble));
  EXPECT_FALSE(Tween::IsTweening(bubble->transform()));
  EXPECT_TRUE(Tween::IsTweening(tf) || X(tf) == 1);
  EXPECT_EQ(Tween::Kill(tf), 0);  // it ended by itself
}

TEST_F(TweenTest, KillByTargetCompletesInTheOrderTheTweensWereMade) {
  Transform* other = NewTransform("other");
  Sequence outer = Tween::NewSequence();
  // The tween on tf starts 1 s into outer, so it has not begun when it is killed. It still
  // completes, and does so first because it was made first.
  outer.Append(Tween::DOLocalMoveX(other, 1, 1)).Append(Tween::DOLocalMoveX(tf, 2, 1).OnComplete([&] { log.push_back("nested"); }));
  Tween::DOLocalMoveY(tf, 1, 1).OnComplete([&] { log.push_back("plain"); });
  Tween::DOScale(tf, 2.0f, 1).OnComplete([&] { log.push_back("scale"); });
  Step();
  EXPECT_EQ(Tween::Kill(tf, true), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"nested", "plain", "scale"}));
  EXPECT_TRUE(outer.IsActive());
  EXPECT_EQ(Tween::Pause(tf), 0);
  EXPECT_EQ(Tween::Pause(other), 0);  // inside a sequence: it pauses with its sequence
}

// However a tween ends, it is let go (with what its callbacks hold) at the end of the pass after
// it ended; frames in which none ends do not look for any.
TEST_F(TweenTest, AnEndedTweenIsLetGoAtTheEndOfTheNextPassHoweverItEnded) {
  struct Ending {
    const char* how;
    // Makes the watched tween (its callbacks hold `witness`) and what ends it; `frames`: the
    // frames after which it is let go.
    std::function<void(Transform*, const std::shared_ptr<int>&)> setUp;
    std::function<void(Transform*)> end;
    int frames;
  };
  // Shared by the setups and the endings: a setup stores its tween here, and the endings that work
  // through a handle act on it.
  Tween handle;
  auto watched = [&](Transform* target, const std::shared_ptr<int>& witness, float seconds) {
    handle = Tween::DOLocalMoveX(target, 1, seconds).OnUpdate([witness] { ++*witness; });
  };
  auto plain = [&](Transform* target, const std::shared_ptr<int>& witness) { watched(target, witness, 1); };
  const std::vector<Ending> endings = {
      {"it completes", [&](Transform* t, const std::shared_ptr<int>& w) { watched(t, w, 0.25f); }, [](Transform*) {}, 1},
      {"its handle kills it", plain, [&](Transform*) { handle.Kill(); }, 1},
      {"its handle completes it", plain, [&](Transform*) { handle.Complete(); }, 1},
      {"killed by its target", plain, [](Transform* t) { Tween::Kill(t); }, 1},
      {"killed with every tween", plain, [](Transform*) { Tween::KillAll(); }, 1},
      {"its target is destroyed", plain, [](Transform* t) { DestroyImmediate(t->gameObject()); }, 1},
      {"its update throws",
       [&](Transform* t, const std::shared_ptr<int>& w) {
         // The first update falls in the frame before end is called, so the throw at the second
         // comes in the single frame that follows.
         handle = Tween::DOLocalMoveX(t, 1, 1).OnUpdate([w] {
           if (++*w == 2) throw std::runtime_error("late throw");
         });
       },
       [](Transform*) {}, 1},
      {"a tween made after it kills it from its update, behind it in the pass",
       [&](Transform* t, const std::shared_ptr<int>& w) {
         plain(t, w);
         // n lives in the callback. Its second update kills the watched tween after the pass has
         // already gone by it, and that tween must still be let go at the end of the same pass.
         Tween::DOLocalMoveY(NewTransform("killer"), 1, 1).OnUpdate([t, n = 0]() mutable {
           if (++n == 2) Tween::Kill(t);
         });
       },
       [](Transform*) {}, 1},
      {"a tween let go kills it as its callbacks go",
       [&](Transform* t, const std::shared_ptr<int>& w) {
         plain(t, w);
         // The deleter runs when the last copy goes, which is when short is let go after its two
         // frames. The kill thus arrives while ended tweens are being cleared out, and the watched
         // one has to wait for the next pass, hence 2 frames.
         auto killsOnRelease = std::shared_ptr<int>(new int(0), [t](int* p) {
           delete p;
           Tween::Kill(t);
         });
         Tween::DOLocalMoveY(NewTransform("short"), 1, 0.25f).OnUpdate([killsOnRelease] {});
       },
       [](Transform*) {}, 2},
  };
  TweenManager& manager = TweenManager::Install(rt);
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.how);
    // Ends what the previous case left playing, such as its helper tween, and the step lets it go.
    Tween::KillAll();
    Step();
    Transform* target = NewTransform("watched");
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> held = witness;
    ending.setUp(target, witness);
    // From here the tween's callbacks hold the only references, so held tells when they are
    // destroyed.
    witness.reset();
    Step();
    ASSERT_FALSE(held.expired());
    ending.end(target);
    for (int f = 1; f < ending.frames; ++f) {
      Step();
      EXPECT_FALSE(held.expired()) << "after " << f << " frames";
    }
    Step();
    // Checked while handle has not been reset yet: a handle must not keep the callbacks alive.
    EXPECT_TRUE(held.expired());
    handle = Tween();
  }
  // Tweens that play on: no pass looks for ended ones.
  Tween::KillAll();
  Step();
  for (int i = 0; i < 20; ++i) Tween::DOLocalMoveX(NewTransform("long"), 1, 100);
  // Earlier tweens have been let go by now, so the count read next must stand still as long as
  // none ends; the 30 frames cover 3.75 s of the 100.
  Step();
  const std::size_t sweeps = manager.sweeps();
  Step(30);
  EXPECT_EQ(manager.sweeps(), sweeps);
}

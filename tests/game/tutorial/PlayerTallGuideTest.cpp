// The dialogue player stepped frame by frame: lines move on by time or the speed button, the close
// button comes half a second after the last line slid in, and only closing runs the callback.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {

// The tests take the dialogue player from the tutorial overlay, give it made-up lines and step it
// in fixed frames, measuring how long each visible change takes. StarWaitTime turning true marks
// the end of a line's slide, and both the line's own time and the close button's half second are
// measured from there. Closing through the button runs the callback, while hiding without action
// drops it. Tolerances are a few frames wide, because a change is only seen on a frame boundary.
constexpr double kFrame = 1.0 / 60.0;

class PlayerTallGuideTest : public driftholm::testing::WorldFixture {
 protected:
  // The overlay is looked up after the world has started and switched on by hand, since no guide
  // step does it here.
  PlayerTallGuide* Player() {
    StartWorld();
    UINoviceGuidance* ov = UINoviceGuidance::uINovice.get();
    EXPECT_NE(ov, nullptr);
    ov->gameObject()->SetActive(true);
    return ov->TallGuide.get();
  }
  // The last argument alternates, starting with true, and true puts the line on the left. Three
  // lines give two bubbles on the left and one on the right.
  static std::vector<TallLine> Lines(int n) {
    std::vector<TallLine> out;
    for (int i = 0; i < n; ++i) out.emplace_back("Name", "line " + std::to_string(i), "guide_head_1", i % 2 == 0);
    return out;
  }
  // Frames until `done` holds; the seconds that took (or -1).
  template <class F>
  double Until(F done, double maxSeconds = 20) {
    double t = 0;
    while (!done() && t < maxSeconds) {
      Frames(1, kFrame);
      t += kFrame;
    }
    // A timeout gives -1, so it cannot be mistaken for a condition that held at once, which gives
    // 0. Callers that only need it to happen check for at least 0.
    return done() ? t : -1;
  }
};

TEST_F(PlayerTallGuideTest, OneLineHasNoSpeedButtonAndTheCallbackWaitsForTheClose) {
  PlayerTallGuide* p = Player();
  int finished = 0;
  p->PlayListGuide(Lines(1), 8, [&] { ++finished; }, false);
  const double slid = Until([&] { return p->StarWaitTime; });
  EXPECT_NEAR(slid, 0.4, 3 * kFrame);
  EXPECT_FALSE(p->SpeedBtn->gameObject()->activeSelf());
  const double close = Until([&] { return p->CloseBtn->gameObject()->activeSelf(); });
  EXPECT_NEAR(close, 0.5, 2 * kFrame);
  // Nine seconds outlast the line's eight.
  Frames(9 * 60, kFrame);
  EXPECT_EQ(finished, 0) << "the timer running out does not close it";
  p->CloseBtn->onClick.Invoke();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(p->IsOpen());
}

TEST_F(PlayerTallGuideTest, ThreeLinesShowTheSpeedButtonOnEachAndItEndsThemEarly) {
  PlayerTallGuide* p = Player();
  int finished = 0;
  p->PlayListGuide(Lines(3), 8, [&] { ++finished; }, false);
  for (int line = 1; line <= 3; ++line) {
    SCOPED_TRACE(line);
    // Both conditions are needed: the count shows that the new bubble is up, and the flag that it
    // has slid in, so each press lands on its own line.
    ASSERT_GE(Until([&] { return p->StarWaitTime && p->shownLines() == line; }), 0);
    EXPECT_TRUE(p->SpeedBtn->gameObject()->activeSelf());
    EXPECT_FALSE(p->CloseBtn->gameObject()->activeSelf());
    p->SpeedBtn->onClick.Invoke();
  }
  // Pressed on the last line: the sequence is over, the close button still keeps its half second.
  EXPECT_FALSE(p->CloseBtn->gameObject()->activeSelf());
  EXPECT_GE(Until([&] { return p->CloseBtn->gameObject()->activeSelf(); }), 0);
  EXPECT_EQ(finished, 0);
}

TEST_F(PlayerTallGuideTest, WithEightSecondsTheSecondBubbleFollowsTheFirstSlideByEightSecondsAndAFrame) {
  PlayerTallGuide* p = Player();
  p->PlayListGuide(Lines(2), 8, {}, false);
  const double firstSlid = Until([&] { return p->StarWaitTime; });
  const double second = Until([&] { return p->shownLines() == 2; });
  EXPECT_NEAR(second, 8 + kFrame, 2 * kFrame);
  // The flag must have dropped when the second bubble came; if it were still set from the first
  // line, this would return 0 and miss the 0.4.
  const double secondSlid = Until([&] { return p->StarWaitTime; });
  EXPECT_NEAR(secondSlid, 0.4, 3 * kFrame) << "0.1 s, then 0.1 s, then a 0.2 s slide";
  EXPECT_GT(firstSlid, 0);
}

TEST_F(PlayerTallGuideTest, ACloseAndANewDialogueWithinHalfASecondNeverShowTheNewCloseEarly) {
  PlayerTallGuide* p = Player();
  p->PlayListGuide(Lines(1), 8, {}, false);
  Until([&] { return p->StarWaitTime; });  // the first close button is due 0.5 s from here
  // After these 0.1 seconds the first dialogue's close button is due in 0.4. If that wait outlived
  // the hide, the button would show at about 0.4 and not at 0.9.
  Frames(6, kFrame);
  int second = 0;
  p->HideGuide();
  p->PlayListGuide(Lines(1), 8, [&] { ++second; }, false);
  const double shown = Until([&] { return p->CloseBtn->gameObject()->activeSelf(); });
  EXPECT_NEAR(shown, 0.9, 3 * kFrame) << "its own slide, then its own half second";
  EXPECT_EQ(second, 0);
}

TEST_F(PlayerTallGuideTest, HidingWithoutActionDropsTheCallbackAndBubblesAreReusedOldestFirst) {
  PlayerTallGuide* p = Player();
  p->HideGuideNoAction();  // closed already: nothing happens
  int finished = 0;
  p->PlayListGuide(Lines(3), 8, [&] { ++finished; }, false);
  Until([&] { return p->shownLines() == 1 && p->StarWaitTime; });
  p->SkipTall();
  Until([&] { return p->shownLines() == 2 && p->StarWaitTime; });
  p->SkipTall();
  // Only the third bubble's appearance matters here, so the hide comes without waiting for its
  // slide.
  Until([&] { return p->shownLines() == 3; });
  ASSERT_EQ(p->LeftTall.LivingPool.size(), 2u);
  // Kept to recognise the same object later: the first entry is the bubble made first, and after
  // both left bubbles go to the die pool it must be the one handed out again.
  engine::GameObject* oldest = p->LeftTall.LivingPool[0].get();
  p->HideGuideNoAction();
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(p->IsOpen());
  EXPECT_EQ(p->LeftTall.DiePool.size(), 2u);
  p->PlayListGuide(Lines(1), 8, {}, false);
  ASSERT_EQ(p->LeftTall.LivingPool.size(), 1u);
  EXPECT_EQ(p->LeftTall.LivingPool[0].get(), oldest);
}

}  // namespace

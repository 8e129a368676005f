/*
 * Stands in for a player's finger by feeding mouse input to the engine. Each BeforeFrame call
 * either lifts the finger, counts down the pause, or looks for one point to tap: the close button
 * of an open dialogue, otherwise the hand's fingertip.
 */
#include "game/tutorial/TutorialAutoPlay.h"

#include <algorithm>

#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/PlayerTallGuide.h"
#include "game/tutorial/UINoviceGuidance.h"

namespace driftholm {

namespace {
// Frames between two taps, as a person reads before tapping.
constexpr int kPause = 30;
}  // namespace

std::optional<TutorialAutoPlay::Mode> TutorialAutoPlay::Parse(std::string_view name) {
  if (name == "play") return Mode::Play;
  if (name == "idle") return Mode::Idle;
  return std::nullopt;
}

void TutorialAutoPlay::BeforeFrame() {
  // The lift comes before the other checks, so a press lasts one call even if the guide ends
  // meanwhile. With a pause of 30, a press at call 0 is lifted at call 1, and the next can come at
  // call 32.
  if (down_) {
    engine::Input::ReleaseMouseButton(0);
    down_ = false;
    wait_ = kPause;
    return;
  }
  if (mode_ != Mode::Play || NoviceGuidance::IsNull()) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  NoviceGuidance* guide = NoviceGuidance::Instance();
  if (guide->isFinishGuide && !guide->isNoviceGuide && !guide->isExploreGuideing) return;
  UINoviceGuidance* ov = guide->uINovice;
  if (!ov || !ov->gameObject()->activeInHierarchy()) return;
  std::optional<engine::Vec2> at;
  // An open dialogue comes first: until its close button is up nothing is tapped, even if a finger
  // is shown.
  if (PlayerTallGuide* talk = ov->TallGuide.get(); talk && talk->IsOpen()) {
    if (talk->CloseBtn->gameObject()->activeInHierarchy()) at = engine::UIDriver::ScreenCenterOf(talk->CloseBtn->gameObject());
  } else if (ov->IsFingerShown()) {
    engine::Button* btn = ov->curUseBtn.get();
    // A catcher that is up but disabled is still in its click delay, so neither case holds and the
    // tap waits.
    const bool catcherReady = btn && btn->gameObject()->activeInHierarchy() && btn->enabled();
    const bool pointerOnly = !btn || !btn->gameObject()->activeInHierarchy();
    if (catcherReady || pointerOnly) at = ov->HandScreenPoint();
    // The full-screen catcher takes a tap anywhere: a hand beside the screen's edge is tapped
    // at the nearest point on screen, as a player would.
    if (at && catcherReady && btn == ov->btnClick.get()) {
      // On a screen 1080 wide, a hand at x = 1100 is tapped at 1079.
      at->x = std::clamp(at->x, 1.0f, static_cast<float>(engine::Screen::width() - 1));
      at->y = std::clamp(at->y, 1.0f, static_cast<float>(engine::Screen::height() - 1));
    }
  }
  if (!at) return;
  engine::Input::SetMousePosition(*at);
  engine::Input::PressMouseButton(0);
  down_ = true;
  ++taps_;
}

}  // namespace driftholm

#pragma once
// A player at the window playing a guide with the mouse: the game stepped as the desktop window
// steps it, its frames painted by the window's painter, the mouse's clicks passed through the
// window's input bridge. The hand is found where it is drawn and clicked at its fingertip; each
// dialogue is closed by its drawn button.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BridgeKeys.h"
#include "FrameLook.h"
#include "WindowPlayer.h"
#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "game/core/LoadingManager.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/UINoviceGuidance.h"
#include "game/world/GameHost.h"
#include "game/ui/UIWindown.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"
#include "window/PictureTaps.h"

namespace driftholm::window {

class GuideWindow : public WindowPlayer {
 protected:
  // The last thing painted whose path ends so (and shows `sprite`, when given).
  const DrawnThing* Drawn(std::string_view pathEnd, std::string_view sprite = {}) const {
    const DrawnThing* found = nullptr;
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.path.ends_with(pathEnd) && (sprite.empty() || d.sprite == sprite)) found = &d;
    }
    return found;
  }
  // Where a painted finger's fingertip is: the top of the finger, a little left of the middle.
  static engine::Vec2 Fingertip(const DrawnThing& hand) {
    return {hand.bounds.x + hand.bounds.width * 0.48f, hand.bounds.yMax() - hand.bounds.height * 0.05f};
  }
  // The guide's hand, painted now.
  std::optional<engine::Vec2> DrawnFingertip() const {
    const DrawnThing* hand = Drawn("UINoviceGuidance/HandGuide", "finger");
    if (!hand) return std::nullopt;
    return Fingertip(*hand);
  }
  // The HUD's own finger, painted now.
  std::optional<engine::Vec2> DrawnHudFingertip() const {
    const DrawnThing* hand = Drawn("/Finger", "finger");
    if (!hand) return std::nullopt;
    return Fingertip(*hand);
  }
  static bool OnScreen(engine::Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= kWidth && p.y <= kHeight; }
  // What a player cannot read on the frame painted now; the frame is kept when asked.
  std::vector<std::string> Look(const std::string& name) { return LookAtFrame(*painter_, "guide-" + name); }
  void ExpectReadable(const std::string& name) {
    for (const auto& p : Look(name)) ADD_FAILURE() << name << ": " << p;
  }

  // The dialogue column as painted: its lines, and the head pictures and names beside them.
  struct Column {
    int lines = 0, heads = 0, names = 0;
  };
  Column PaintedColumn() const {
    Column c;
    for (const auto& d : painter_->drawer().drawn()) {
      if (d.path.find("TallGuide/View/Group/") == std::string::npos) continue;
      if (d.path.ends_with("/HeadIcon") && !d.sprite.empty() && !d.placeholder) ++c.heads;
      if (d.path.ends_with("/NameText") && !d.text.empty()) ++c.names;
      if (d.path.ends_with("/TalkText") && !d.text.empty()) ++c.lines;
    }
    return c;
  }

  // Plays as a player reading the screen: every few frames the window is painted; a dialogue
  // whose continue button is drawn is closed by a click on it, else a hand drawn at one place
  // for two looks in a row is clicked at its fingertip (the HUD's finger too, when
  // `followHudFinger_` says so); with `closeStrayWindows_`, a window in the way of a waiting guide
  // is closed. `look` sees every painted frame.
  bool PlayUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& look = {}) {
    std::optional<engine::Vec2> lastTip;
    int idleLooks = 0;
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      Frame();
      if (frame % 20 != 0) continue;
      Paint();
      if (look) look();
      if (const DrawnThing* close = Drawn("TallGuide/CloseBtn")) {
        ClickAt(close->bounds.center());
        lastTip.reset();
        Seconds(0.3);
        continue;
      }
      std::optional<engine::Vec2> tip = DrawnFingertip();
      if (!tip && followHudFinger_) tip = DrawnHudFingertip();
      idleLooks = tip ? 0 : idleLooks + 1;
      if (closeStrayWindows_ && idleLooks >= 6 && CloseStrayWindow()) {
        idleLooks = 0;
        lastTip.reset();
        continue;
      }
      const bool still = tip && lastTip && std::abs(tip->x - lastTip->x) < 2 && std::abs(tip->y - lastTip->y) < 2;
      lastTip = tip;
      if (!still) continue;
      offScreen_ |= !OnScreen(*tip);
      ClickAt(*tip);
      lastTip.reset();
      Seconds(0.3);
    }
    return done();
  }

  // A window that came up while no guide holds the screen, and nothing to click for two
  // seconds: the player closes it with the back key.
  bool CloseStrayWindow() {
    NoviceGuidance* g = NoviceGuidance::Instance();
    if (g->isNoviceGuideing || g->isExploreGuideing || !UIWindown::HaveUI()) return false;
    PressEscape(bridge, [this] { Frame(); });
    Seconds(0.6);
    return true;
  }

  std::string Where() const {
    NoviceGuidance* g = NoviceGuidance::Instance();
    UINoviceGuidance* ov = g->uINovice;
    std::string windows;
    if (UIWindown::curPanel && UIWindown::curPanel->alive()) windows += " " + UIWindown::curPanel->name;
    for (const auto& w : UIWindown::popUpList) if (w && w->alive()) windows += " " + w->name;
    return "index " + std::to_string(g->GuideIndex) + ", finger " + std::string(ToName(ov->curShowFingerTag)) +
           ", HUD finger " + (ov->IsShowMainUIFinger ? std::string(ToName(ov->curMainShowFingerTag)) : "none") +
           ", dialogue " + std::to_string(g->DialogueOnShow()) + ", hand at " + std::to_string(ov->HandScreenPoint().x) +
           " " + std::to_string(ov->HandScreenPoint().y) + ", windows" + windows + ", clicks " + std::to_string(clicks_);
  }

  bool offScreen_ = false;
  bool followHudFinger_ = false;
  bool closeStrayWindows_ = false;
};

}  // namespace driftholm::window

#include "game/debug/GM.h"

#include "engine/StaticState.h"
#include "game/core/Settings.h"

namespace driftholm {

void GM::AllGuidanceAndUIAgain() {
  StandInCall("GM.AllGuidanceAndUIAgain");
  if (!Settings::Get().developer.gmallfuc) return;
  StandInCall("GM.DeveloperUnlocks");
}

namespace {
[[maybe_unused]] const bool kGMReset = engine::StaticState::Register("GM", [] {
  GM::modelMode = false;
  GM::isShowIncome = false;
  GM::GmDay = 0;
});
}  // namespace

}  // namespace driftholm

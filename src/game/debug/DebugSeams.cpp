#include "game/debug/DebugSeams.h"

#include "engine/LogConsole.h"
#include "game/core/CoreLinks.h"
#include "game/core/StandIn.h"

namespace driftholm::debug_seams {

void OpenChest(ResourcesType type, int count, const std::string& channel) {
  if (Links().openChest) {
    Links().openChest(type, count, channel);
  } else {
    StandInCall("ChestManager.OpenChest " + std::string(ToName(type)) + " " + std::to_string(count) + " " + channel);
  }
}

void FinishNoviceGuide() { StandInCall("NoviceGuidance.GMFinishGuidance"); }

void FinishAllGuides() { StandInCall("NoviceGuidance.GMFinishAllGuidance"); }

void OpenLogConsole() { engine::LogConsole::Open(); }

}  // namespace driftholm::debug_seams

#include "game/debug/DebugSeams.h"

#include "engine/LogConsole.h"
#include "game/core/CoreLinks.h"
#include "game/core/StandIn.h"
#include "game/tutorial/NoviceGuidance.h"

namespace driftholm::debug_seams {

void OpenChest(ResourcesType type, int count, const std::string& channel) {
  if (Links().openChest) {
    Links().openChest(type, count, channel);
  } else {
    StandInCall("ChestManager.OpenChest " + std::string(ToName(type)) + " " + std::to_string(count) + " " + channel);
  }
}

void FinishNoviceGuide() { NoviceGuidance::Instance()->GMFinishGuidance(); }

void FinishAllGuides() { NoviceGuidance::Instance()->GMFinishAllGuidance(); }

void OpenLogConsole() { engine::LogConsole::Open(); }

}  // namespace driftholm::debug_seams

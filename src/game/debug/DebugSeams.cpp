/*
 * Forwards the debug panel's requests to the chest link, the tutorial and the log console.
 */
#include "game/debug/DebugSeams.h"

#include "engine/Log.h"
#include "engine/LogConsole.h"
#include "game/core/CoreLinks.h"
#include "game/tutorial/NoviceGuidance.h"

namespace driftholm::debug_seams {

void OpenChest(ResourcesType type, int count, const std::string& channel) {
  // The link may not be bound yet; the request is then logged with its type and count and dropped,
  // not kept for later.
  if (Links().openChest) {
    Links().openChest(type, count, channel);
  } else {
    engine::Log::Error("GM: chests are not available in this world, " + std::string(ToName(type)) + " x" +
                       std::to_string(count) + " not opened");
  }
}

void FinishNoviceGuide() { NoviceGuidance::Instance()->GMFinishGuidance(); }

void FinishAllGuides() { NoviceGuidance::Instance()->GMFinishAllGuidance(); }

void OpenLogConsole() { engine::LogConsole::Open(); }

}  // namespace driftholm::debug_seams

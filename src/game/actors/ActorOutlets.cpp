/*
 * Forwards the characters' questions to whichever slots are bound, and gives a fixed answer or
 * takes a core route when a slot is empty. Binders and callers share the one Slots object behind
 * Bind().
 */
#include "game/actors/ActorOutlets.h"

#include "game/core/CoreLinks.h"
#include "game/core/GameOutlets.h"

#include "engine/StaticState.h"

namespace driftholm::actor_outlets {

namespace {
// The constant exists for its initialiser, which registers Reset while the program's statics are
// being set up.
[[maybe_unused]] const bool kActorOutletsReset = engine::StaticState::Register("ActorOutlets", &Reset);
}  // namespace

Slots& Bind() {
  // Built on first use, so it is ready even for a static initialiser in another file.
  static Slots slots;
  return slots;
}

void Reset() { Bind() = Slots{}; }

int GuideIndex() {
  auto& s = Bind();
  return s.guideIndex ? s.guideIndex() : kGuideFinishedIndex;
}

bool IsFinishGuide() {
  auto& s = Bind();
  return s.isFinishGuide ? s.isFinishGuide() : true;
}

bool IsSurvivorGuide() {
  auto& s = Bind();
  return s.isSurvivorGuide ? s.isSurvivorGuide() : true;
}

void ReportHasSurvivor(int count) {
  auto& s = Bind();
  if (s.reportHasSurvivor) {
    s.reportHasSurvivor(count);
    return;
  }
  // The missions' entry point of the game core, with the condition HasSurvivor (5) for any target.
  ReportMissionProgress(static_cast<ConditionType>(5), Currency(count), -999);
}

// A bound slot wins over the core link; with neither set, the call does nothing.
void CheckCollectionCondition(const std::string& condition) {
  auto& s = Bind();
  if (s.checkCollectionCondition) {
    s.checkCollectionCondition(condition);
  } else if (Links().checkCollectionCondition) {
    Links().checkCollectionCondition(condition);
  }
}

int CurrentMilestoneMission() {
  auto& f = Bind().currentMilestoneMission;
  return f ? f() : 0;
}

}  // namespace driftholm::actor_outlets

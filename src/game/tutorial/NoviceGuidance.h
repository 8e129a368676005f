#pragma once
// Stand-in for the tutorial until its subsystem lands. It reads the guide's saved progress; a save
// without any (every save until the tutorial exists) counts the guide as finished, and such a
// world gets its starting survivors as a finished guide gives them.
#include "engine/Routine.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class NoviceGuidance : public SingleInstance<NoviceGuidance> {
 public:
  // The step index once every guide is done.
  static constexpr int kFinishedIndex = 27;

  void Awake() override;
  void Init() override;
  void StopLeisureTimeGuidanceOnce() { StandInCall("NoviceGuidance.StopLeisureTimeGuidanceOnce"); }
  // The saved novice-guide flag of the current world is set (a save without guide progress counts
  // as through).
  static bool FinishGuideCompled();
  bool isFinishGuide = true;
  bool isNoviceGuideing = false;
  bool isFishingGuide = true;
  bool isSurvivorGuide = true;
  bool isChestGuide = true;
  int GuideIndex = kFinishedIndex;
  // The save holds no guide progress.
  bool noSavedGuide = true;
};

}  // namespace driftholm

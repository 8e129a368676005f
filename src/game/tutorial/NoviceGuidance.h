#pragma once
// Stand-in for the tutorial until its subsystem lands: the guide counts as finished.
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class NoviceGuidance : public SingleInstance<NoviceGuidance> {
 public:
  void Init() override { StandInCall("NoviceGuidance.Init"); }
  void StopLeisureTimeGuidanceOnce() { StandInCall("NoviceGuidance.StopLeisureTimeGuidanceOnce"); }
  static bool FinishGuideCompled() { return true; }
  bool isFinishGuide = true;
  bool isNoviceGuideing = false;
  bool isFishingGuide = true;
  // Past the last step: the guide counts as finished.
  int GuideIndex = 99;
};

}  // namespace driftholm

#pragma once
// What the characters ask of the subsystems above them (the tutorial, missions, the handbook), one
// function per call. Those subsystems bind the slots when the game is put together; an unbound
// call answers as the game does without that feature: the guide counts as finished, mission
// progress goes to the game core's entry point, the handbook's rechecks go to the game core's link.
#include <functional>
#include <string>

namespace driftholm::actor_outlets {

// The first world's tutorial step (NoviceGuidance.GuideIndex); unbound: the last step.
int GuideIndex();
// The novice guide is over (NoviceGuidance.isFinishGuide); unbound: true.
bool IsFinishGuide();
// The survivor guide is over (NoviceGuidance.isSurvivorGuide); unbound: true.
bool IsSurvivorGuide();
// Mission progress of the condition HasSurvivor with the survivors now in the world.
void ReportHasSurvivor(int count);
// The handbook rechecks the entries that depend on one condition ("HighestQualitySurvivor").
void CheckCollectionCondition(const std::string& condition);
// The id of the world's current milestone mission (MissionManager.TryGetCurMilestoneMission);
// 0 when there is none, and unbound.
int CurrentMilestoneMission();

// The step index at which the tutorial is over, for the unbound answer.
inline constexpr int kGuideFinishedIndex = 27;

struct Slots {
  std::function<int()> guideIndex;
  std::function<bool()> isFinishGuide;
  std::function<bool()> isSurvivorGuide;
  // The camp's survivor capacity; unbound, the arrival manager adds up the camp's capacity units.
  std::function<float()> campCapacity;
  std::function<void(int)> reportHasSurvivor;
  std::function<void(const std::string&)> checkCollectionCondition;
  std::function<int()> currentMilestoneMission;
};
Slots& Bind();
// Unbinds every slot (tests).
void Reset();

}  // namespace driftholm::actor_outlets

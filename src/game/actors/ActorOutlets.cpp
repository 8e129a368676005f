#include "game/actors/ActorOutlets.h"

#include "game/core/StandIn.h"

namespace driftholm::actor_outlets {

Slots& Bind() {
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

void ReportHasSurvivor(int count) {
  auto& s = Bind();
  if (s.reportHasSurvivor) {
    s.reportHasSurvivor(count);
  } else {
    StandInCall("MissionManager.UpdateMission(HasSurvivor, " + std::to_string(count) + ", -999)");
  }
}

void CheckCollectionCondition(const std::string& condition) {
  auto& s = Bind();
  if (s.checkCollectionCondition) {
    s.checkCollectionCondition(condition);
  } else {
    StandInCall("CollectionManager.CheckSingleConditionStatus(" + condition + ")");
  }
}

}  // namespace driftholm::actor_outlets

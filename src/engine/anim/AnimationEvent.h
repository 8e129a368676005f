#pragma once
// A named call at a set time of a clip or a timeline. Handlers are bound by function name on the
// animator or timeline player that fires it.
#include <string>

#include "engine/Json.h"

namespace driftholm::engine {

struct AnimationEvent {
  float time = 0;  // seconds into the clip or timeline
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
};
DH_JSON_RECORD(AnimationEvent, time, functionName, intParameter, floatParameter, stringParameter)

}  // namespace driftholm::engine

#pragma once
// Sits on the animator object of every character model: attaches animation events to the model's
// clips by name.
#include <string>

#include "engine/GameObject.h"

namespace driftholm {

namespace engine {
class Animator;
}

class CharacterAnimatorEvent : public engine::Component {
 public:
  inline static bool started = false;  // set when the first one starts
  bool footprint = false;

  void Start() override { started = true; }
  // An event calling `functionName` at `time` s into every clip named `animationName`; the
  // number of clips it went to.
  int AddEvent(const std::string& functionName, const std::string& animationName, float time);
};

}  // namespace driftholm

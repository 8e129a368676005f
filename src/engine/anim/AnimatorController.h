#pragma once
// What an animator can play: clips with their lengths and events, named states over the clips,
// parameters, and transitions between states on parameter conditions or at exit times. Authored
// as JSON and shared by every animator that uses it:
//
//   {
//     "name": "Survivor",
//     "clips": [ { "name": "Walk", "length": 1.0, "loop": true,
//                  "events": [ { "time": 0.5, "functionName": "FootStep" } ] },
//                { "name": "Open", "length": 0.8 }, { "name": "Opened", "length": 1, "loop": true } ],
//     "states": [ { "name": "Walk", "speedParameter": "WalkSpeed" }, { "name": "Open" },
//                 { "name": "Opened" } ],
//     "defaultState": "Walk",
//     "parameters": [ { "name": "WalkSpeed", "type": "Float", "defaultValue": 1 },
//                     { "name": "Open", "type": "Trigger" } ],
//     "transitions": [ { "from": "Any", "to": "Open", "duration": 0.1,
//                        "conditions": [ { "parameter": "Open", "mode": "If" } ] },
//                      { "from": "Open", "to": "Opened", "exitTime": 1, "duration": 0 } ]
//   }
//
// Without "states" every clip is a state of its name; a state's clip defaults to its own name.
// A transition's duration is in seconds, or in lengths of the state it leaves when
// "fixedDuration" is false; "exitTime" (in lengths of that state, absent or negative for none)
// makes it wait for that point. Condition modes: If, IfNot (bools and triggers), Greater, Less
// (floats and ints), Equals, NotEqual (ints). Broken parts are error lines and are left out.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Json.h"
#include "engine/anim/AnimationEvent.h"

namespace driftholm::engine {

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;  // by time
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  int clip = -1;
  float speed = 1;
  int speedParameter = -1;  // a float parameter that multiplies the speed
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = -1;
  float duration = 0.25f;
  bool fixedDuration = true;
  float exitTime = -1;  // negative: none
  std::vector<AnimatorCondition> conditions;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int FindState(std::string_view name) const;
  int FindClip(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // Transitions from any state first, then those leaving `state`, each in authored order.
  const std::vector<int>& TransitionsFrom(int state) const;
  // Fills the lookup tables; call after changing the lists by hand.
  void Index();

  // Null with an error line when the text is broken or names no clip at all.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string_view what = "animator");
  static std::shared_ptr<const AnimatorController> FromJson(const Json& j, std::string_view what = "animator");
  // A controller file under the data folder (by resource path), read once and shared.
  static std::shared_ptr<const AnimatorController> Load(std::string_view resourcePath);
  static void ClearCache();

 private:
  std::map<std::string, int, std::less<>> stateIndex_, clipIndex_, parameterIndex_;
  std::vector<std::vector<int>> from_;
};

const char* ToString(AnimatorParameterType type);

}  // namespace driftholm::engine

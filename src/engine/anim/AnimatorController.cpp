/*
 * Turns the JSON form of an animator into a checked controller in which names have become list
 * indices. The build runs clips, parameters, states, transitions, in that order, because each
 * stage resolves names against lists filled before it. Parts that don't fit are logged and dropped
 * or given a fallback, and a file without one usable clip gives null. Index then works out which
 * transitions apply to each state, and TransitionsFrom answers from that table. Load puts a cache
 * by path in front of this, so objects naming the same path share one const controller.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace driftholm::engine {

namespace {
// The records up to ControllerData hold the file as authored, with references still as names. They
// stay in the unnamed namespace because the timeline code has a ClipData of its own with other
// fields in the same outer namespace.
struct ClipData {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationEvent> events;
};
DH_JSON_RECORD(ClipData, name, length, loop, events)

struct StateData {
  // An empty clip stands for the state's own name, and an empty speedParameter for a fixed speed.
  std::string name;
  std::string clip;
  float speed = 1;
  std::string speedParameter;
};
DH_JSON_RECORD(StateData, name, clip, speed, speedParameter)

struct ParameterData {
  std::string name;
  std::string type = "Float";
  // Kept as raw Json because the expected kind depends on type, which is checked only when the
  // parameter is built.
  Json defaultValue;
};
DH_JSON_RECORD(ParameterData, name, type, defaultValue)

struct ConditionData {
  std::string parameter;
  std::string mode = "If";
  float threshold = 0;
};
DH_JSON_RECORD(ConditionData, parameter, mode, threshold)

struct TransitionData {
  std::string from = "Any";
  std::string to;
  float duration = 0.25f;
  bool fixedDuration = true;
  float exitTime = -1;
  std::vector<ConditionData> conditions;
};
DH_JSON_RECORD(TransitionData, from, to, duration, fixedDuration, exitTime, conditions)

struct ControllerData {
  std::string name;
  std::vector<ClipData> clips;
  std::vector<StateData> states;
  std::string defaultState;
  std::vector<ParameterData> parameters;
  std::vector<TransitionData> transitions;
};
DH_JSON_RECORD(ControllerData, name, clips, states, defaultState, parameters, transitions)

std::optional<AnimatorParameterType> ParseType(std::string_view s) {
  if (s == "Float") return AnimatorParameterType::Float;
  if (s == "Int") return AnimatorParameterType::Int;
  if (s == "Bool") return AnimatorParameterType::Bool;
  if (s == "Trigger") return AnimatorParameterType::Trigger;
  return std::nullopt;
}

std::optional<AnimatorConditionMode> ParseMode(std::string_view s) {
  if (s == "If") return AnimatorConditionMode::If;
  if (s == "IfNot") return AnimatorConditionMode::IfNot;
  if (s == "Greater") return AnimatorConditionMode::Greater;
  if (s == "Less") return AnimatorConditionMode::Less;
  if (s == "Equals") return AnimatorConditionMode::Equals;
  if (s == "NotEqual") return AnimatorConditionMode::NotEqual;
  return std::nullopt;
}

// Pairs modes with the parameter types they can test. Equals and NotEqual take ints alone, so a
// float parameter has to use Greater or Less.
bool ModeFits(AnimatorConditionMode m, AnimatorParameterType t) {
  switch (m) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot: return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: return t == AnimatorParameterType::Int;
  }
  return false;
}

// Created on first use. The transparent comparator lets Load search with a string_view without
// building a string first.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
  return cache;
}
}  // namespace

const char* ToString(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  return "Float";
}

// Gives -1 for an unknown name, as do the two lookups below. FromJson relies on that both to spot
// duplicates and to detect broken references.
int AnimatorController::FindState(std::string_view n) const {
  auto it = stateIndex_.find(n);
  return it == stateIndex_.end() ? -1 : it->second;
}
int AnimatorController::FindClip(std::string_view n) const {
  auto it = clipIndex_.find(n);
  return it == clipIndex_.end() ? -1 : it->second;
}
int AnimatorController::FindParameter(std::string_view n) const {
  auto it = parameterIndex_.find(n);
  return it == parameterIndex_.end() ? -1 : it->second;
}

// The result refers into from_, so a later Index call makes it invalid. An index out of range, -1
// included, gets a shared empty list, so the returned reference never points at a temporary.
const std::vector<int>& AnimatorController::TransitionsFrom(int state) const {
  static const std::vector<int> none;
  if (state < 0 || static_cast<std::size_t>(state) >= from_.size()) return none;
  return from_[static_cast<std::size_t>(state)];
}

// Rebuilds all tables from the public lists. emplace doesn't replace an existing key, so with
// doubled names the first entry wins, as in FromJson.
void AnimatorController::Index() {
  stateIndex_.clear();
  clipIndex_.clear();
  parameterIndex_.clear();
  for (std::size_t i = 0; i < clips.size(); ++i) clipIndex_.emplace(clips[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < states.size(); ++i) stateIndex_.emplace(states[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < parameters.size(); ++i) parameterIndex_.emplace(parameters[i].name, static_cast<int>(i));
  from_.assign(states.size(), {});
  // Two passes per state put the any-state transitions ahead of the state's own. With transition 0
  // going Open -> Opened and transition 1 going Any -> Open, the list for Open is {1, 0} and the
  // list for Walk is {1}.
  for (std::size_t s = 0; s < states.size(); ++s) {
    for (std::size_t t = 0; t < transitions.size(); ++t) {
      if (transitions[t].from == -1) from_[s].push_back(static_cast<int>(t));
    }
    for (std::size_t t = 0; t < transitions.size(); ++t) {
      if (transitions[t].from == static_cast<int>(s)) from_[s].push_back(static_cast<int>(t));
    }
  }
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text, std::string_view what) {
  auto j = ParseJson(text, what);
  if (!j) return nullptr;
  return FromJson(*j, what);
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& j, std::string_view whatView) {
  const std::string what(whatView);
  if (!j.is_object()) {
    Log::Error("animator " + what + " is not an object");
    return nullptr;
  }
  ControllerData data;
  // A field of the wrong kind makes the conversion throw, which costs the whole controller, unlike
  // the faults handled entry by entry below.
  try {
    j.get_to(data);
  } catch (const std::exception& ex) {
    Log::Error("animator " + what + " could not be read: " + ex.what());
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->name = data.name;
  auto bad = [&](const std::string& line) { Log::Error("animator " + what + ": " + line); };

  for (auto& cd : data.clips) {
    if (cd.name.empty()) {
      bad("a clip has no name; left out");
      continue;
    }
    // The name tables grow along with the lists, so this lookup sees just the clips accepted so
    // far.
    if (c->FindClip(cd.name) >= 0) {
      bad("clip '" + cd.name + "' appears twice; the first is kept");
      continue;
    }
    AnimationClip clip;
    clip.name = cd.name;
    clip.loop = cd.loop;
    clip.length = cd.length;
    // Written as a negated comparison so that NaN is caught too; infinity needs the second test.
    // The repair comes before the events are read because they are checked against the final
    // length.
    if (!(clip.length > 0) || !std::isfinite(clip.length)) {
      bad("clip '" + cd.name + "' has no length; it lasts 1 s");
      clip.length = 1;
    }
    for (auto& e : cd.events) {
      if (e.functionName.empty()) {
        bad("an event of clip '" + cd.name + "' names no function; left out");
        continue;
      }
      // Both ends are allowed: in a clip of length 1, events at 0 and at 1 stay and one at 1.2
      // goes. NaN fails the first test.
      if (!(e.time >= 0) || e.time > clip.length) {
        bad("event '" + e.functionName + "' of clip '" + cd.name + "' lies outside the clip; left out");
        continue;
      }
      clip.events.push_back(e);
    }
    // Stable, so events at the same time keep their authored order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // The size before the push is the index the clip is about to get. The name also has to be read
    // before the move empties it.
    c->clipIndex_.emplace(clip.name, static_cast<int>(c->clips.size()));
    c->clips.push_back(std::move(clip));
  }
  if (c->clips.empty()) {
    bad("it has no clips");
    return nullptr;
  }

  for (auto& pd : data.parameters) {
    auto type = ParseType(pd.type);
    if (pd.name.empty() || !type || c->FindParameter(pd.name) >= 0) {
      bad("parameter '" + pd.name + "' of type '" + pd.type + "' is unnamed, doubled or of no known type; left out");
      continue;
    }
    AnimatorParameter p;
    p.name = pd.name;
    p.type = *type;
    // No default leaves the zeros of AnimatorParameter. A Float takes whole numbers as well, while
    // an Int given 1.5 is reported and starts at 0. A Trigger has no branch, so a default for one
    // is reported too.
    const Json& dv = pd.defaultValue;
    if (!dv.is_null()) {
      if (*type == AnimatorParameterType::Float && dv.is_number()) {
        p.defaultFloat = dv.get<float>();
      } else if (*type == AnimatorParameterType::Int && dv.is_number_integer()) {
        p.defaultInt = dv.get<int>();
      } else if (*type == AnimatorParameterType::Bool && dv.is_boolean()) {
        p.defaultBool = dv.get<bool>();
      } else {
        bad("parameter '" + pd.name + "' has a default of the wrong type; it starts at zero");
      }
    }
    c->parameterIndex_.emplace(p.name, static_cast<int>(c->parameters.size()));
    c->parameters.push_back(std::move(p));
  }

  if (data.states.empty()) {
    for (const auto& clip : c->clips) data.states.push_back(StateData{clip.name, clip.name, 1, ""});
  }
  for (auto& sd : data.states) {
    if (sd.name.empty() || c->FindState(sd.name) >= 0) {
      bad("state '" + sd.name + "' is unnamed or doubled; left out");
      continue;
    }
    AnimatorState s;
    s.name = sd.name;
    // A clip that isn't found leaves -1 here, but the state is kept, so transitions naming it
    // still resolve.
    s.clip = c->FindClip(sd.clip.empty() ? sd.name : sd.clip);
    if (s.clip < 0) bad("state '" + sd.name + "' names no known clip; it plays nothing for 1 s");
    s.speed = std::isfinite(sd.speed) ? sd.speed : 1;
    if (!sd.speedParameter.empty()) {
      s.speedParameter = c->FindParameter(sd.speedParameter);
      // The range test has to come first, since -1 can't index the parameter list. On failure the
      // state keeps its plain speed.
      if (s.speedParameter < 0 || c->parameters[static_cast<std::size_t>(s.speedParameter)].type != AnimatorParameterType::Float) {
        bad("state '" + sd.name + "' takes its speed from '" + sd.speedParameter + "', which is no float parameter");
        s.speedParameter = -1;
      }
    }
    c->stateIndex_.emplace(s.name, static_cast<int>(c->states.size()));
    c->states.push_back(std::move(s));
  }
  // Without an authored default the index stays 0, the first state.
  if (!data.defaultState.empty()) {
    c->defaultState = c->FindState(data.defaultState);
    if (c->defaultState < 0) {
      bad("default state '" + data.defaultState + "' is not a state; the first state is");
      c->defaultState = 0;
    }
  }

  for (auto& td : data.transitions) {
    AnimatorTransition t;
    // -1 means both "any state" and "not found", so the check below goes back to the authored text
    // to tell them apart. It follows that a state called "Any" can't be named as a source.
    t.from = td.from == "Any" ? -1 : c->FindState(td.from);
    t.to = c->FindState(td.to);
    if ((td.from != "Any" && t.from < 0) || t.to < 0) {
      bad("transition '" + td.from + "' -> '" + td.to + "' names an unknown state; left out");
      continue;
    }
    // Negative, NaN and infinite durations become 0.
    t.duration = std::isfinite(td.duration) && td.duration > 0 ? td.duration : 0;
    t.fixedDuration = td.fixedDuration;
    t.exitTime = std::isfinite(td.exitTime) ? td.exitTime : -1;
    bool ok = true;
    for (auto& cd : td.conditions) {
      AnimatorCondition cond;
      cond.parameter = c->FindParameter(cd.parameter);
      auto mode = ParseMode(cd.mode);
      // The order matters: the index and the mode must be known good before ModeFits uses them.
      if (cond.parameter < 0 || !mode || !ModeFits(*mode, c->parameters[static_cast<std::size_t>(cond.parameter)].type)) {
        bad("transition '" + td.from + "' -> '" + td.to + "' has a condition '" + cd.parameter + " " + cd.mode +
            "' that does not fit; the transition is left out");
        // The break leaves just the condition loop, so the flag carries the failure out to skip
        // the whole transition.
        ok = false;
        break;
      }
      cond.mode = *mode;
      cond.threshold = cd.threshold;
      t.conditions.push_back(cond);
    }
    if (!ok) continue;
    // Runs after the cleanup above, so an exit time that wasn't finite counts as none here. A
    // transition with exitTime 1 and no conditions passes.
    if (t.conditions.empty() && t.exitTime < 0) {
      bad("transition '" + td.from + "' -> '" + td.to + "' has neither conditions nor an exit time; left out");
      continue;
    }
    c->transitions.push_back(std::move(t));
  }
  // Needed for from_, which nothing above fills. The name tables come out the same as before,
  // since names were kept unique.
  c->Index();
  return c;
}

// A hit may be a stored null from an earlier failure, so callers must check the result. Such a
// path isn't read again until ClearCache.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const AnimatorController> c;
  if (auto text = Resources::LoadText(path)) {
    c = Parse(*text, path);
  } else {
    Log::Error("no animator '" + std::string(path) + "'");
  }
  // A broken file is reported once, not on every object that uses it.
  cache.emplace(std::string(path), c);
  return c;
}

// Drops just the cache's own references. Whoever still holds a controller keeps it, and the next
// Load of that path makes a separate one.
void AnimatorController::ClearCache() { Cache().clear(); }

}  // namespace driftholm::engine

#pragma once
// Runs an action after some seconds of game time, or once a condition holds, on a helper object of
// the scene ("MonoHelper"). The helper lives with its scene: a scene change drops what is pending,
// and the next request finds or makes the helper of the new scene.
#include <functional>

#include "engine/GameObject.h"
#include "game/core/CallBack.h"

namespace driftholm {

class MonoHelper : public engine::Component {
 public:
  static constexpr const char* kObjectName = "MonoHelper";
  inline static engine::Handle<MonoHelper> ins;

  // The scene's helper: the cached one, else the object named "MonoHelper" (given a helper when
  // it has none), else a new object of that name. Null without a running game.
  static MonoHelper* Get();

  static void DelayAction(float time, std::function<void()> action);
  // Evaluates `status` at once and then once per frame; runs `action` the first time it is true
  // (before returning when it already is).
  static void DelayAction(ResultCallBack<bool> status, std::function<void()> action);
  void Delay(float time, std::function<void()> action);
  void Delay(ResultCallBack<bool> status, std::function<void()> action);
};

}  // namespace driftholm

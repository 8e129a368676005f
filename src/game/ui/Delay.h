#pragma once
// A delayed call of the interface: on the world's game manager when a world runs (it dies with the
// world), else on the calling component.
#include <functional>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"

namespace driftholm {

inline void UiDelay(engine::Component* owner, float seconds, std::function<void()> action) {
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return;
  GameManager* gm = GameManager::IsNull() ? rt->FindObjectOfType<GameManager>() : GameManager::Instance();
  if (gm) {
    gm->DelayAction(seconds, std::move(action));
  } else if (owner) {
    owner->Invoke("UiDelay", seconds, std::move(action));
  }
}

}  // namespace driftholm

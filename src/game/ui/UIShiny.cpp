/*
 * Moves `location` on by each frame's share of `duration`, wrapping past 1 when looping.
 */
#include "game/ui/UIShiny.h"

#include <cmath>

#include "engine/Runtime.h"

namespace driftholm {

void UIShiny::Update() {
  if (duration <= 0) return;
  location += static_cast<float>(engine::Runtime::Current().deltaTime()) / duration;
  if (location > 1) location = loop ? std::fmod(location, 1.0f) : 1.0f;
}

}  // namespace driftholm

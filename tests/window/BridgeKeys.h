#pragma once
// The back key as the window's bridge takes it: pressed on one frame, let go on the next.
#include <SDL.h>

#include <functional>

#include "window/InputBridge.h"

namespace driftholm::window {

inline void PressEscape(InputBridge& bridge, const std::function<void()>& frame) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  bridge.Handle(e);
  frame();
  e.type = SDL_KEYUP;
  bridge.Handle(e);
  frame();
}

}  // namespace driftholm::window

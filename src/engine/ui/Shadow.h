#pragma once
// A drop shadow under a graphic: the graphic drawn again in `effectColor`, moved by
// `effectDistance` (canvas units; a negative y puts it below).
#include "engine/GameObject.h"

namespace driftholm::engine {

class Shadow : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
};

}  // namespace driftholm::engine

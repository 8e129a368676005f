#pragma once
// A backdrop image sized to a multiple of the screen, so it covers every screen shape.
#include "engine/GameObject.h"

namespace driftholm {

class MaskCover : public engine::Component {
 public:
  float coverRate = 1.1f;

  void Start() override;
};

}  // namespace driftholm

#pragma once
// A band of light sweeping across a button in a loop.
#include "engine/GameObject.h"

namespace driftholm {

class UIShiny : public engine::Component {
 public:
  float width = 0.091f;
  float rotation = 140;  // degrees
  float softness = 0.01f;
  float brightness = 0.175f;
  float gloss = 0;
  float duration = 1;  // seconds per sweep
  bool loop = true;
  // Where the band is, 0 to 1 across the button.
  float location = 0;

  void Update() override;
};

}  // namespace driftholm

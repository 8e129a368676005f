#pragma once
// Tints an image by a gradient across it: left to right, or bottom to top when vertical. Sliced
// images take it over their whole rectangle; text colours under the image are left alone unless
// asked.
#include "engine/Gradient.h"
#include "engine/ui/UIMesh.h"

namespace driftholm {

class UIImageGradient : public engine::BaseMeshEffect {
 public:
  engine::Gradient gradient;
  bool IsSliced = true;
  bool isVertical = false;
  bool isMultiplyTextColor = false;

  void ModifyMesh(engine::UIMesh& mesh) override;
};

}  // namespace driftholm

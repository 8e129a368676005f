#pragma once
// Shades a text from a bottom colour to a top colour. The text's own colour keeps half its share:
// each end is the mean of the end colour and the text's colour, and the result is always opaque.
#include <vector>

#include "engine/ui/UIMesh.h"

namespace driftholm {

class TextGradient : public engine::BaseMeshEffect {
 public:
  engine::Color32 topColor{255, 255, 255, 255};
  engine::Color32 bottomColor{0, 0, 0, 255};

  // The interface mesh: the ends mixed with vertex 0's colour, alpha 255.
  void ModifyMesh(engine::UIMesh& mesh) override;
  // The older whole-mesh entry: the two end colours as they are, alpha included.
  void ModifyMesh(std::vector<engine::Vec3>& positions, std::vector<engine::Color32>& colors) const;

  // Where a height lies between the lowest and the highest vertex, 0 to 1; a mesh of one height
  // is all at its bottom.
  static float Share(float y, float lowest, float highest);
};

}  // namespace driftholm

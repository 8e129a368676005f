#pragma once
// An image whose filled mode can clip a nine-sliced sprite along its fill axis without squeezing
// the borders: the fill shortens the cells in order (near border, middle, far border) instead of
// scaling the whole.
#include "engine/ui/Graphic.h"
#include "engine/ui/UIMesh.h"

namespace driftholm::ExtendUI {

class ExtendImage : public engine::Image {
 public:
  bool m_SlicedClipMode = false;

  // The clipped nine-slice when the image is filled horizontally or vertically with the clip mode
  // on and its sprite has a border; otherwise the image's own mesh.
  void OnPopulateMesh(engine::UIMesh& mesh) const override;
  bool UsesClippedSlices() const;

 private:
  void GenerateClippedSlicedSprite(engine::UIMesh& mesh) const;
  // Scratch space reused by every rebuild.
  mutable engine::Vec2 s_VertScratch[4];
  mutable engine::Vec2 s_UVScratch[4];
};

}  // namespace driftholm::ExtendUI

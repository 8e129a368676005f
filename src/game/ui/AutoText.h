#pragma once
// Texts that fit themselves: one-line texts centred and longer ones left-aligned, and text boxes
// that grow with their text only up to a length. The engine's UI has no layout pass of its own,
// so the size fitter those boxes need lives here.
#include "engine/ui/Text.h"

namespace driftholm {

// Sizes its rectangle to the text on the same object, at the end of every frame (after every
// update and late update, as a layout pass would).
class ContentSizeFitter : public engine::Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::PreferredSize;
  FitMode verticalFit = FitMode::Unconstrained;

  void OnEnable() override;
  // Applies the fit now.
  void Fit();
  // The unwrapped size of a text at its drawn size.
  static engine::Vec2 PreferredSize(const engine::TextGraphic& text, float width);
};

class AutoAlignText : public engine::Component {
 public:
  engine::Handle<engine::RichText> tmpText;

  void Awake() override;
  void LateUpdate() override;
};

class AutoSizeText : public engine::Component {
 public:
  int maxLenght = 0;
  engine::Handle<engine::RichText> tmpText;
  engine::Handle<ContentSizeFitter> contentSize;

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace driftholm

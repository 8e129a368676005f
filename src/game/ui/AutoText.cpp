/*
 * Sizes text boxes to their text and picks alignment from the line count. Enabling a
 * ContentSizeFitter starts a tagged loop that calls Fit at the end of each frame, and Fit takes
 * its measure from PreferredSize. AutoSizeText switches the fitter on or off in its late update,
 * ahead of that frame's fit. AutoAlignText works apart from both.
 */
#include "game/ui/AutoText.h"

#include "engine/Runtime.h"
#include "game/ui/UiText.h"

namespace driftholm {
namespace {
constexpr const char* kFitTag = "fit";

float FontSizeOf(const engine::TextGraphic& text) {
  if (auto* rich = dynamic_cast<const engine::RichText*>(&text)) return rich->resolvedFontSize();
  if (auto* plain = dynamic_cast<const engine::Text*>(&text)) return static_cast<float>(plain->resolvedFontSize());
  return 14;
}

float LineSpacingOf(const engine::TextGraphic& text) {
  if (auto* plain = dynamic_cast<const engine::Text*>(&text)) return plain->lineSpacing;
  return 1;
}

engine::Routine FitAtEndOfFrames(engine::Handle<ContentSizeFitter> self) {
  while (self) {
    co_await engine::WaitForEndOfFrame{};
    // The component may go away during the wait, so the handle is tested again. A disabled fitter
    // skips its turn but keeps the loop.
    if (self && self->isActiveAndEnabled()) self->Fit();
  }
}
}  // namespace

engine::Vec2 ContentSizeFitter::PreferredSize(const engine::TextGraphic& text, float width) {
  const std::string shown = text.displayedText();
  const float size = FontSizeOf(text);
  const float spacing = LineSpacingOf(text);
  if (shown.empty()) return {0, 0};
  const int unwrapped = engine::TextLayout::CountLines(shown, size, 0);
  // The narrowest width that needs no extra line: every glyph is at most one em wide.
  float lo = 0, hi = size * static_cast<float>(UiText::Utf16Length(shown)) + 1;
  // hi stays a width that adds no line while lo rises through widths that do. For 10 characters at
  // size 20 the search starts at 201, and 30 halvings bring the gap far below a pixel.
  for (int i = 0; i < 30; ++i) {
    float mid = (lo + hi) / 2;
    if (engine::TextLayout::CountLines(shown, size, mid) <= unwrapped) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  const float preferredWidth = hi;
  const int lines = engine::TextLayout::CountLines(shown, size, width > 0 ? width : preferredWidth);
  return {preferredWidth, engine::TextLayout::Height(lines, size, spacing)};
}

void ContentSizeFitter::OnEnable() {
  auto& rt = engine::Runtime::Current();
  // AutoSizeText can enable the fitter again and again; the tag keeps a second loop from starting
  // beside a running one.
  if (!rt.HasRoutineTagged(this, kFitTag)) rt.StartRoutine(this, FitAtEndOfFrames(this), engine::RoutinePolicy::StopOnDeactivate, kFitTag);
}

void ContentSizeFitter::Fit() {
  auto* text = gameObject()->GetComponent<engine::TextGraphic>();
  engine::RectTransform* rect = gameObject()->rectTransform();
  if (!text || !rect) return;
  const bool fitWidth = horizontalFit == FitMode::PreferredSize;
  const bool fitHeight = verticalFit == FitMode::PreferredSize;
  if (!fitWidth && !fitHeight) return;
  // Width 0 makes the height follow the unwrapped preferred width; otherwise lines are counted at
  // the rectangle's present width, where the text may wrap.
  engine::Vec2 preferred = PreferredSize(*text, fitWidth ? 0 : rect->size().x);
  if (fitWidth) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, preferred.x);
  if (fitHeight) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, preferred.y);
}

void AutoAlignText::Awake() {
  if (!tmpText) tmpText = gameObject()->GetComponent<engine::RichText>();
}

void AutoAlignText::LateUpdate() {
  if (!tmpText) tmpText = gameObject()->GetComponent<engine::RichText>();
  engine::RichText* text = tmpText.get();
  if (!text) return;
  // Line counts are measured against the rectangle as it is this frame.
  if (engine::RectTransform* rect = text->rectTransform()) rect->ResolvePlacement();
  text->alignment = text->lineCount() < 2 ? engine::TextAlignmentOptions::Center : engine::TextAlignmentOptions::Left;
}

void AutoSizeText::Awake() {
  if (!tmpText) tmpText = gameObject()->GetComponent<engine::RichText>();
  if (!contentSize) contentSize = gameObject()->GetComponent<ContentSizeFitter>();
}

void AutoSizeText::LateUpdate() {
  if (!tmpText || !contentSize) Awake();
  engine::RichText* text = tmpText.get();
  ContentSizeFitter* fitter = contentSize.get();
  if (!text || !fitter) return;
  // With maxLenght 10, nine UTF-16 units keep the fitter on and ten turn it off, after which it no
  // longer resizes the rectangle.
  fitter->SetEnabled(UiText::Utf16Length(text->text) < maxLenght);
}

}  // namespace driftholm

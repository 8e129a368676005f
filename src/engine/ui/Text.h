#pragma once
// Text elements. Nothing here shapes glyphs: line counts and fitted sizes come from an estimate
// of glyph widths (wide scripts a full em, Latin about half) wrapped to the rectangle's width,
// good enough for the layout decisions made from them (one line or more, does it fit).
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace driftholm::engine {

// The nine anchor positions of a plain text.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Rich-text alignments: the nine positions and the less common ones.
enum class TextAlignmentOptions {
  TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight,
  Justified, Flush, Baseline, Midline, Capline
};

class TextGraphic : public Graphic {
 public:
  std::string text;
  std::string font;  // font key; empty: the default font
  // Lines after wrapping to the rectangle's width, at the size that is drawn.
  virtual int lineCount() const = 0;
  // The text as drawn, without markup.
  virtual std::string displayedText() const { return text; }
};

class Text : public TextGraphic {
 public:
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // The size drawn: `fontSize`, or with best fit the largest size from min to max that fits.
  int resolvedFontSize() const;
  int lineCount() const override;
};

class RichText : public TextGraphic {
 public:
  float fontSize = 36;
  TextAlignmentOptions alignment = TextAlignmentOptions::TopLeft;
  bool enableAutoSizing = false;
  float fontSizeMin = 18;
  float fontSizeMax = 72;

  // Text without its tags ("<color=#f00>3</color> left" -> "3 left"; "<br>" is a line break).
  std::string GetParsedText() const;
  std::string displayedText() const override { return GetParsedText(); }
  float resolvedFontSize() const;
  int lineCount() const override;
};

namespace TextLayout {
// Lines `text` takes at `fontSize` wrapped to `width` (no wrapping when width <= 0).
int CountLines(std::string_view text, float fontSize, float width);
// Width of `text` on one line at `fontSize`: the sum of its glyph advances (line breaks ignored).
float LineWidth(std::string_view text, float fontSize);
// Height of `lines` lines.
float Height(int lines, float fontSize, float lineSpacing = 1);
bool Fits(std::string_view text, float fontSize, Vec2 box, float lineSpacing = 1);
std::string StripTags(std::string_view text);
}  // namespace TextLayout

}  // namespace driftholm::engine

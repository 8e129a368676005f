/*
 * Measures text in two layers. The static TextLayout helpers get plain strings, sizes and widths,
 * while Text and RichText components sit on rectangles under the fixture's canvas. The component
 * tests change font and text fields, read the resolved size back, and judge it with the same
 * helpers, so a wrong helper would mislead both layers.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"

namespace driftholm::engine::testing {
namespace {

TEST(TextLayoutTest, LinesWrapToTheWidth) {
  struct Case {
    const char* text;
    float size, width;
    int lines;
  };
  // Latin glyphs are about 0.55 em, spaces 0.3 em, wide glyphs 1 em.
  const Case cases[] = {
      {"", 20, 100, 0},
      {"Wood", 20, 100, 1},                     // 44 wide
      {"Wood Wood", 20, 100, 1},                // 44 + 6 + 44 = 94
      {"Wood Wood", 20, 90, 2},                 // the second word wraps
      {"Wood Wood", 20, 0, 1},                  // no width: no wrapping
      {"a\nb\n\nc", 20, 100, 4},
      {"\u6728\u6750\u4e0d\u8db3\u6728\u6750", 20, 100, 2},  // six wide glyphs, five per line
      {"Supercalifragilistic", 20, 100, 3},     // 220 wide, broken where it must
      {"\u6728 Wood", 20, 60, 2},
  };
  // Blank lines count, so the text with breaks gives four. The long word takes 11 a glyph, nine to
  // a line, hence 9 + 9 + 2. The last row needs 20 + 6 + 44 = 70, more than 60.
  for (const Case& c : cases) EXPECT_EQ(TextLayout::CountLines(c.text, c.size, c.width), c.lines) << c.text;
}

TEST(TextLayoutTest, TagsAreStripped) {
  EXPECT_EQ(TextLayout::StripTags("<color=#FF0000>3</color> left"), "3 left");
  EXPECT_EQ(TextLayout::StripTags("a<br>b"), "a\nb");
  EXPECT_EQ(TextLayout::StripTags("<size=40><b>x</b></size>"), "x");
  // A bracket followed by a space or a digit opens no tag, even when a closing one comes later.
  EXPECT_EQ(TextLayout::StripTags("1 < 2 and 3 > 2"), "1 < 2 and 3 > 2");
  EXPECT_EQ(TextLayout::StripTags("<3 <>"), "<3 <>");
}

using Texts = UITest;

TEST_F(Texts, BestFitPicksTheLargestSizeThatFits) {
  auto* t = MakeRect(canvas, "Label", {0, 0}, {120, 60})->AddComponent<Text>();
  t->text = "Wood Metal";  // 10 glyphs
  t->fontSize = 40;
  EXPECT_EQ(t->resolvedFontSize(), 40);
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 10;
  t->resizeTextMaxSize = 40;
  int s = t->resolvedFontSize();
  EXPECT_TRUE(TextLayout::Fits(t->text, static_cast<float>(s), {120, 60}));
  // Failing one size up is what proves s the largest whole size and not merely one that fits.
  EXPECT_FALSE(TextLayout::Fits(t->text, static_cast<float>(s + 1), {120, 60}));
  EXPECT_EQ(t->lineCount(), TextLayout::CountLines(t->text, static_cast<float>(s), 120));
  // At size 10 about 21 glyphs go on a line, so 200 need ten lines, far taller than 60.
  t->text = std::string(200, 'x');  // never fits: the minimum
  EXPECT_EQ(t->resolvedFontSize(), 10);
}

TEST_F(Texts, RichTextSizesAndCountsWithoutItsTags) {
  auto* t = MakeRect(canvas, "Label", {0, 0}, {100, 30})->AddComponent<RichText>();
  t->text = "<color=#fff>Wood</color>";
  t->fontSize = 20;
  EXPECT_EQ(t->GetParsedText(), "Wood");
  EXPECT_EQ(t->lineCount(), 1);
  t->text = "Wood<br>Wood";
  EXPECT_EQ(t->lineCount(), 2);
  t->enableAutoSizing = true;
  t->fontSizeMin = 8;
  t->fontSizeMax = 30;
  float s = t->resolvedFontSize();
  EXPECT_TRUE(TextLayout::Fits("Wood\nWood", s, {100, 30}));
  // Rich text resolves to a fractional size, so the step past it is a tenth and not a whole unit.
  EXPECT_FALSE(TextLayout::Fits("Wood\nWood", s + 0.1f, {100, 30}));
  // The driver returns the text as it was set, tags included; a missing object gives no value
  // instead of an empty string.
  EXPECT_EQ(ui.ReadText("Canvas/Label"), std::optional<std::string>("Wood<br>Wood"));
  EXPECT_EQ(ui.ReadText("Canvas/Nothing"), std::nullopt);
}

}  // namespace
}  // namespace driftholm::engine::testing

/*
 * Estimates how text wraps and how large it can be drawn, using a fixed width per kind of
 * character instead of font data. CountLines decodes the UTF-8 text and wraps it word by word,
 * Fits compares the result with a box, and the two resolvedFontSize methods search for the largest
 * size that Fits accepts. Rich text has its tags stripped before it is measured, while plain text
 * is measured as it stands.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace driftholm::engine {

namespace TextLayout {

namespace {

// Decodes one UTF-8 code point; bad bytes count as one Latin glyph each.
char32_t Next(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the number of bytes that follow: 0xC3 shifted right by 5 is 6,
  // so one more is expected.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return b;
  }
  // Keeps the payload bits of the lead byte: five, four or three of them for one, two or three
  // following bytes.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((n & 0xC0) != 0x80) {
      // Steps over the lead byte alone, so the byte that broke the sequence is decoded afresh on a
      // later call.
      ++i;
      return b;
    }
    c = (c << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

float Advance(char32_t c) {
  if (c == ' ') return 0.3f;
  if (IsWide(c)) return 1.0f;
  if (c < 0x80) return 0.55f;
  return 0.6f;
}

}  // namespace

float LineWidth(std::string_view text, float fontSize) {
  float width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = Next(text, i);
    if (c != '\n') width += Advance(c) * fontSize;
  }
  return width;
}

int CountLines(std::string_view text, float fontSize, float width) {
  if (text.empty()) return 0;
  const bool wrap = width > 0;
  int lines = 1;
  float x = 0;      // width of the current line
  float word = 0;   // width of the Latin word being read
  float spaces = 0; // spaces after the last word, not yet placed
  auto placeWord = [&] {
    if (word <= 0) return;
    // At size 10 and width 30, 'aaaa' takes 22; a space of 3 and 'aaa' at 16.5 would reach 41.5,
    // so the second word starts a new line and the space is dropped.
    if (wrap && x > 0 && x + spaces + word > width) {
      ++lines;
      x = 0;
    } else {
      x += spaces;
    }
    spaces = 0;
    if (wrap && word > width) {
      // A word longer than the line breaks where it must.
      lines += static_cast<int>(std::ceil(word / width)) - 1;
      // A word of 70 in a width of 30 adds two lines and leaves 10 on the last; an exact multiple
      // leaves a full line, not an empty one.
      x = std::fmod(word, width);
      if (x == 0) x = width;
    } else {
      x += word;
    }
    word = 0;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t c = Next(text, i);
    if (c == '\n') {
      placeWord();
      ++lines;
      x = 0;
      spaces = 0;
      continue;
    }
    float a = Advance(c) * fontSize;
    if (c == ' ') {
      placeWord();
      spaces += a;
    } else if (IsWide(c)) {
      // Wide scripts break between any two characters.
      placeWord();
      word = a;
      placeWord();
    } else {
      word += a;
    }
  }
  placeWord();
  return lines;
}

float Height(int lines, float fontSize, float lineSpacing) { return static_cast<float>(lines) * fontSize * 1.15f * lineSpacing; }

bool Fits(std::string_view text, float fontSize, Vec2 box, float lineSpacing) {
  int lines = CountLines(text, fontSize, box.x);
  if (Height(lines, fontSize, lineSpacing) > box.y + 1e-3f) return false;
  // A glyph wider than the box never fits, however the lines break.
  std::size_t i = 0;
  while (i < text.size()) {
    if (Advance(Next(text, i)) * fontSize > box.x + 1e-3f) return false;
  }
  return true;
}

std::string StripTags(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      std::size_t close = s.find('>', i + 1);
      std::size_t reopen = s.find('<', i + 1);
      bool tag = close != std::string_view::npos && (reopen == std::string_view::npos || reopen > close) && close > i + 1;
      if (tag) {
        char first = s[i + 1];
        // A bracket followed by a space or a digit stays as text, so a plain comparison sign is
        // not swallowed.
        tag = first == '/' || first == '#' || std::isalpha(static_cast<unsigned char>(first));
      }
      if (tag) {
        std::string_view name = s.substr(i + 1, close - i - 1);
        if (name == "br" || name == "br/" || name == "br /") out.push_back('\n');
        i = close;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

}  // namespace TextLayout

namespace {
Vec2 BoxOf(const Graphic& g) {
  RectTransform* rt = g.rectTransform();
  return rt ? rt->size() : Vec2{};
}
}  // namespace

int Text::resolvedFontSize() const {
  if (!resizeTextForBestFit) return fontSize;
  Vec2 box = BoxOf(*this);
  int lo = std::min(resizeTextMinSize, resizeTextMaxSize);
  for (int s = resizeTextMaxSize; s > lo; --s) {
    if (TextLayout::Fits(text, static_cast<float>(s), box, lineSpacing)) return s;
  }
  // Returned without a test: even when nothing fits, the smallest size is used.
  return lo;
}

int Text::lineCount() const {
  return TextLayout::CountLines(text, static_cast<float>(resolvedFontSize()), BoxOf(*this).x);
}

std::string RichText::GetParsedText() const { return TextLayout::StripTags(text); }

float RichText::resolvedFontSize() const {
  if (!enableAutoSizing) return fontSize;
  std::string plain = GetParsedText();
  Vec2 box = BoxOf(*this);
  float lo = std::min(fontSizeMin, fontSizeMax), hi = std::max(fontSizeMin, fontSizeMax);
  if (TextLayout::Fits(plain, hi, box)) return hi;
  // The largest size that fits, to a twentieth of a point.
  while (hi - lo > 0.05f) {
    // Each round halves the gap, so 18 to 72 takes eleven rounds. lo rises only to sizes that fit,
    // which is why it is the one returned.
    float mid = (lo + hi) / 2;
    if (TextLayout::Fits(plain, mid, box)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int RichText::lineCount() const { return TextLayout::CountLines(GetParsedText(), resolvedFontSize(), BoxOf(*this).x); }

}  // namespace driftholm::engine

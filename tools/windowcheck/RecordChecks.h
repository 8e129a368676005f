#pragma once
// What a player cannot read on a drawn frame, from its record (FILE.json of a screenshot) and its
// picture: texts over other texts or over pictures that are not their ground, world labels under
// the bars and bubbles over survivors, texts whose glyphs leave their box, texts too faint against
// what they are drawn on (WCAG contrast under 4.5:1), and sprites drawn as their placeholder. The
// rising values over the world are left out of the contrast check: they are gone in a second.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace windowcheck {

// RGBA rows, top row first, as a PNG reads.
struct Pixels {
  int width = 0, height = 0;
  const std::uint8_t* rgba = nullptr;
};

std::vector<std::string> OverlapProblems(const nlohmann::json& record);
std::vector<std::string> CutProblems(const nlohmann::json& record);
std::vector<std::string> ContrastProblems(const nlohmann::json& record, const Pixels& picture);
std::vector<std::string> PlaceholderProblems(const nlohmann::json& record);
// All of them.
std::vector<std::string> ReadabilityProblems(const nlohmann::json& record, const Pixels& picture);

// WCAG 2 contrast ratio of two sRGB colours (0..255 each).
double ContrastRatio(const int a[3], const int b[3]);

}  // namespace windowcheck

#pragma once
// Small helpers of the fishing panel: texts by key, texts and bars found by path, and the value
// count-up of an upgrade row.
#include <string>
#include <string_view>

#include "engine/Routine.h"
#include "engine/ui/Text.h"

namespace driftholm::MInigame_Fishing {

// The key's text in the player's language.
std::string Text(std::string_view key);
// The plain text at `path` below `root`, or null.
engine::Text* FindText(engine::Transform* root, std::string_view path);
void SetText(engine::Transform* root, std::string_view path, const std::string& text);
// A progress bar: its children 0 and 1 are fill images, child 2 its text.
void SetBar(engine::Transform* bar, float fill, const std::string& text);
void SetBarFill(engine::Transform* bar, float fill);
void SetBarText(engine::Transform* bar, const std::string& text);
// Counts a value text from `start` to `end` (with its unit) in half a second, or a tenth of one
// for a step of two or less.
engine::Routine CountUp(engine::Handle<engine::Text> text, int start, int end, std::string unit);

}  // namespace driftholm::MInigame_Fishing

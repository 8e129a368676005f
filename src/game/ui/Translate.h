#pragma once
// The text of a language key in the player's language; the key itself while no runtime runs.
#include <string>
#include <string_view>

namespace driftholm {

std::string Translate(std::string_view key);

}  // namespace driftholm

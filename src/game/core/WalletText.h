#pragma once
// The wallet's saved text under "data_center": {"keys": [storage keys], "values": [{"value":
// [digit groups]}, ...]}, one amount per key, in order.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/Currency.h"

namespace driftholm {

// The whole text or nothing: false when it is no wallet or any amount of it is broken; the
// amounts' own readers log what they found, as they do for every saved amount.
bool ReadWalletText(std::string_view text, std::vector<std::pair<std::string, Currency>>& out);

}  // namespace driftholm

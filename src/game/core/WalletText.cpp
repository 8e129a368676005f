/*
 * Parses the wallet's JSON text into pairs of storage key and amount, matching the two arrays by
 * index. Anything malformed rejects the whole text.
 */
#include "game/core/WalletText.h"

#include <nlohmann/json.hpp>

namespace driftholm {

bool ReadWalletText(std::string_view text, std::vector<std::pair<std::string, Currency>>& out) {
  out.clear();
  // With exceptions switched off, a syntax error yields a discarded value, tested next.
  const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  const auto keys = j.find("keys");
  const auto values = j.find("values");
  if (keys == j.end() || values == j.end() || !keys->is_array() || !values->is_array() ||
      keys->size() != values->size()) {
    return false;
  }
  // Filled aside, so a bad entry halfway through leaves `out` empty, not partly filled.
  std::vector<std::pair<std::string, Currency>> read;
  read.reserve(keys->size());
  for (std::size_t i = 0; i < keys->size(); ++i) {
    if (!(*keys)[i].is_string()) return false;
    Currency amount;
    if (!TryReadCurrency((*values)[i], amount)) return false;
    read.emplace_back((*keys)[i].get<std::string>(), std::move(amount));
  }
  out = std::move(read);
  return true;
}

}  // namespace driftholm

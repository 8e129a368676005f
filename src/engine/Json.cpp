/*
 * Parses whole texts with the library's exceptions turned off, so a syntax error comes back as a
 * discarded value. The text "null" is valid and gives a value, not nullopt.
 */
#include "engine/Json.h"

namespace driftholm::engine {

std::optional<Json> ParseJson(std::string_view text, std::string_view what) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error("broken json in " + std::string(what));
    return std::nullopt;
  }
  return j;
}

// OrderedJson keeps members in text order.
std::optional<OrderedJson> ParseOrderedJson(std::string_view text, std::string_view what) {
  OrderedJson j = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    Log::Error("broken json in " + std::string(what));
    return std::nullopt;
  }
  return j;
}

}  // namespace driftholm::engine

#pragma once
// The language key tables; the localisation manager fills them when it starts.
#include <map>
#include <string>

namespace driftholm {

struct LanguageTextData {
  std::map<std::string, std::string> keys;
};

}  // namespace driftholm

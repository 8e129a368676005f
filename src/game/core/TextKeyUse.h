#pragma once
// Where a data file names a text key: the data checker holds every such key against every
// language pack.
#include <string>
#include <vector>

namespace driftholm {

struct TextKeyUse {
  std::string file;   // resource path of the data file
  std::string where;  // the member that names the key
  std::string key;
};

using TextKeyUses = std::vector<TextKeyUse>;

}  // namespace driftholm

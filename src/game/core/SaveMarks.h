#pragma once
// Where the preference wrapper marks each key it writes, so the cloud save can send it. The
// network subsystem implements it; without one nothing is marked.
#include <string_view>

namespace driftholm {

class ISaveMarks {
 public:
  virtual ~ISaveMarks() = default;
  // Called right after the value is in the store.
  virtual void MarkInt(std::string_view key) = 0;
  virtual void MarkFloat(std::string_view key) = 0;
  virtual void MarkString(std::string_view key) = 0;
};

}  // namespace driftholm

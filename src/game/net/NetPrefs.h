#pragma once
// Cloud-save bookkeeping: every key written through the preference wrapper is recorded with its
// type, and the record is kept under "net_save_keys" so an upload knows what changed.
#include <string>
#include <string_view>
#include <vector>

namespace driftholm {

class NetPrefs {
 public:
  static void SetInt(std::string_view key) { Mark(key, "int"); }
  static void SetFloat(std::string_view key) { Mark(key, "float"); }
  static void SetString(std::string_view key) { Mark(key, "string"); }

  static const std::vector<std::string>& Keys();
  static const std::vector<std::string>& Types();
  // Forgets the in-memory record so the next use reads it from the store again.
  static void ResetStatics();

 private:
  static void Mark(std::string_view key, const char* type);
};

}  // namespace driftholm

#pragma once
// What the production buildings have made and used in this run of a world: the dashboard's
// `production` part. The buildings count; the game host reads. Reset with the world's statics.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace driftholm {

class ProductionStats {
 public:
  // Adds to a named counter (fractions kept: a load can carry half a fish).
  static void Add(const std::string& name, double amount);
  static double Get(const std::string& name);
  static void Reset();
  // Every counter by name.
  static nlohmann::json Summary();

 private:
  static std::map<std::string, double>& Counters();
};

}  // namespace driftholm

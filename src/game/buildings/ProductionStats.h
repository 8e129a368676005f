#pragma once
// What the production buildings have made and used in this run of a world: the dashboard's
// `production` part. The buildings count; the game host reads. Reset with the world's statics.
// Every count, and every catch and trip, is progress: the longest stretch without any is how long
// the loop stood still.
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
  // Something was made, carried, eaten or slept off now.
  static void Progress();
  // The longest stretch of game seconds with no progress, the one running now included.
  static double StalledSeconds();
  // Every counter by name.
  static nlohmann::json Summary();

 private:
  static std::map<std::string, double>& Counters();
};

}  // namespace driftholm

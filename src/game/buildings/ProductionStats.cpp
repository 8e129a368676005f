/*
 * Counts production by name and measures the longest time without progress. Add also marks
 * progress, Progress closes the running gap, and StalledSeconds compares the gap now open with the
 * longest closed one. All share function statics, which Reset clears when the engine resets its
 * static state.
 */
#include "game/buildings/ProductionStats.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/StaticState.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kProductionStatsReset =
    engine::StaticState::Register("ProductionStats", [] { ProductionStats::Reset(); });

struct Stretch {
  double last = 0;
  double longest = 0;
};
Stretch& Stalls() {
  static Stretch s;
  return s;
}
double Now() {
  const engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->time() : 0.0;
}
}  // namespace

std::map<std::string, double>& ProductionStats::Counters() {
  static std::map<std::string, double> counters;
  return counters;
}

void ProductionStats::Add(const std::string& name, double amount) {
  Counters()[name] += amount;
  Progress();
}

double ProductionStats::Get(const std::string& name) {
  auto it = Counters().find(name);
  return it == Counters().end() ? 0.0 : it->second;
}

void ProductionStats::Reset() {
  Counters().clear();
  Stalls() = {};
}

void ProductionStats::Progress() {
  Stretch& s = Stalls();
  const double now = Now();
  // With last at 10 and now at 45, longest becomes at least 35.
  s.longest = std::max(s.longest, now - s.last);
  // A clock reading of 0, as without a runtime, must not move last back.
  s.last = std::max(s.last, now);
}

double ProductionStats::StalledSeconds() {
  const Stretch& s = Stalls();
  return std::max(s.longest, Now() - s.last);
}

nlohmann::json ProductionStats::Summary() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, value] : Counters()) j[name] = value;
  return j;
}

}  // namespace driftholm

#include "game/buildings/ProductionStats.h"

#include "engine/StaticState.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::StaticState::Register("ProductionStats", [] { ProductionStats::Reset(); });
}  // namespace

std::map<std::string, double>& ProductionStats::Counters() {
  static std::map<std::string, double> counters;
  return counters;
}

void ProductionStats::Add(const std::string& name, double amount) { Counters()[name] += amount; }

double ProductionStats::Get(const std::string& name) {
  auto it = Counters().find(name);
  return it == Counters().end() ? 0.0 : it->second;
}

void ProductionStats::Reset() { Counters().clear(); }

nlohmann::json ProductionStats::Summary() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, value] : Counters()) j[name] = value;
  return j;
}

}  // namespace driftholm

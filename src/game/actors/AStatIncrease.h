#pragma once
// A character's or vehicle's stat assembled from named entries: (sum of the Add entries) times
// (1 + sum of the Doubling entries) plus the sum of the DoublingAndAdd entries. A consumed stat
// (a meter such as hunger) keeps a current value between 0 and that maximum; any other stat's
// value is its maximum.
#include <string>
#include <utility>
#include <vector>

#include "game/buildings/BuildAttribute.h"
#include "game/core/CallBack.h"

namespace driftholm {

class AStatIncrease {
 public:
  using Entries = std::vector<std::pair<std::string, float>>;  // by name, in the order first added

  AStatIncrease(std::string name, bool spend) : name(std::move(name)), spend(spend) {}
  virtual ~AStatIncrease() = default;
  AStatIncrease(const AStatIncrease&) = delete;
  AStatIncrease& operator=(const AStatIncrease&) = delete;

  std::string name;
  bool spend = false;
  float value = 0;
  float maxValue = 0;
  Entries addDictionary;
  Entries doublingDictionary;
  Entries addAndDoubleTogetherDictionary;
  // Listeners, called with the new maximum after every recompute.
  CallBack<float> action;

  float Value() const { return value; }
  // Consumed stats only: clamps to 0..maximum. Other stats log and keep their value.
  void SetValue(float v);

  virtual void AddValue(const std::string& entry, float bonus, BonusType type);
  virtual void RemoveValue(const std::string& entry);
  virtual void UpdateValue();
  virtual void DebugLog() const;
  // The composition as DebugLog writes it.
  std::string DebugText() const;
};

}  // namespace driftholm

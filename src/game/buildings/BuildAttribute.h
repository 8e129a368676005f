#pragma once
// A production number of a unit or building: a base value from the upgrade tables plus named
// bonuses that features add and take away at any time. value = (base + sum of Add) x (1 + sum of
// Doubling) x product of DoublingAndAdd.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace driftholm {

enum class BonusType : int { Add = 0, Doubling = 1, DoublingAndAdd = 2 };

class Attribute {
 public:
  using Bonuses = std::vector<std::pair<std::string, float>>;  // by name, in insertion order

  explicit Attribute(std::string name) : name(std::move(name)) {}
  virtual ~Attribute() = default;

  virtual void AddValue(const std::string& bonusName, float bonus, BonusType type);
  virtual void RemoveValue(const std::string& bonusName);
  virtual void UpdateValue();
  virtual void DebugLog() const;

  void UpdateBaseValue(float baseValue, float nextValue);
  float Value() const { return value; }
  // The value without the bonuses of rewarded ads (DoublingAndAdd bonuses named with "Ads").
  float GetNoAdsValue(bool isNext) const;
  // What another base value comes to with the bonuses held now.
  float ValueOf(float base, bool skipAds) const { return Compute(base, skipAds); }

  std::string name;
  float value = 0;
  float BaseValue = 0;
  float NextBaseValue = 0;
  float NextValue = 0;
  Bonuses addDictionary;
  Bonuses doublingAddDictionary;
  Bonuses DoubleTogetherDictionary;
  std::function<void(float)> UpdateFinishAction;

 private:
  float Compute(float base, bool skipAds) const;
};

}  // namespace driftholm

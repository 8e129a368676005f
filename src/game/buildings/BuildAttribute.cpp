/*
 * Combines a base value and three lists of named bonuses into one number and keeps the result
 * stored. Adding or removing a bonus, or changing the base, ends in UpdateValue, which recomputes
 * the current and the next-level result and then tells the listener. Queries for other bases or
 * without ads use the same arithmetic but leave the stored results alone.
 */
#include "game/buildings/BuildAttribute.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"

namespace driftholm {

namespace {
// A name has one entry per list, so adding the same bonus again replaces its amount instead of
// stacking.
void Put(Attribute::Bonuses& map, const std::string& name, float bonus) {
  for (auto& [n, v] : map) {
    if (n == name) {
      v = bonus;
      return;
    }
  }
  map.emplace_back(name, bonus);
}
void Erase(Attribute::Bonuses& map, const std::string& name) {
  std::erase_if(map, [&](const auto& entry) { return entry.first == name; });
}
void Lines(std::string& out, const Attribute::Bonuses& map) {
  for (const auto& [n, v] : map) out += n + ":" + engine::ToText(v) + "\n";
}
}  // namespace

void Attribute::AddValue(const std::string& bonusName, float bonus, BonusType type) {
  switch (type) {
    case BonusType::Add: Put(addDictionary, bonusName, bonus); break;
    case BonusType::Doubling: Put(doublingAddDictionary, bonusName, bonus); break;
    case BonusType::DoublingAndAdd: Put(DoubleTogetherDictionary, bonusName, bonus); break;
  }
  UpdateValue();
}

void Attribute::RemoveValue(const std::string& bonusName) {
  Erase(addDictionary, bonusName);
  Erase(doublingAddDictionary, bonusName);
  Erase(DoubleTogetherDictionary, bonusName);
  UpdateValue();
}

void Attribute::UpdateBaseValue(float baseValue, float nextValue) {
  BaseValue = baseValue;
  NextBaseValue = nextValue;
  UpdateValue();
}

// Base 10 with an Add of 5, a Doubling of 1 and a DoublingAndAdd of 2 gives (10 + 5) x (1 + 1) x 2
// = 60. A DoublingAndAdd amount is a whole factor, so 1 is the neutral value there, not 0.
float Attribute::Compute(float base, bool skipAds) const {
  float v = base;
  for (const auto& [n, b] : addDictionary) v += b;
  float doubling = 1;
  for (const auto& [n, b] : doublingAddDictionary) doubling += b;
  v *= doubling;
  for (const auto& [n, b] : DoubleTogetherDictionary) {
    if (skipAds && n.find("Ads") != std::string::npos) continue;
    v *= b;
  }
  return v;
}

void Attribute::UpdateValue() {
  value = Compute(BaseValue, false);
  NextValue = Compute(NextBaseValue, false);
  // Called last, so a listener that also reads NextValue finds it up to date.
  if (UpdateFinishAction) UpdateFinishAction(value);
}

float Attribute::GetNoAdsValue(bool isNext) const { return Compute(isNext ? NextBaseValue : BaseValue, true); }

void Attribute::DebugLog() const {
  std::string text = engine::Format("属性：{0}  值：{1}\n", name, value);
  text += engine::Format("基础值: {0}  下一级基础值: {1}", BaseValue, NextBaseValue);
  text += "基础加成：\n";
  Lines(text, addDictionary);
  if (!doublingAddDictionary.empty()) {
    text += "基础加成后加倍：\n";
    Lines(text, doublingAddDictionary);
  }
  if (!DoubleTogetherDictionary.empty()) {
    text += "基础加成后加倍后加成：\n";
    Lines(text, DoubleTogetherDictionary);
  }
  engine::Log::Info(text);
}

}  // namespace driftholm

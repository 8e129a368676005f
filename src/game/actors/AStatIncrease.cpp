/*
 * Assembles a stat from named bonuses kept in three lists. AddValue and RemoveValue edit the lists
 * and then call UpdateValue, which recomputes maxValue and passes it to the listeners. SetValue
 * writes only a consumed stat's current value and tells no listener.
 */
#include "game/actors/AStatIncrease.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"

namespace driftholm {
namespace {
float Sum(const AStatIncrease::Entries& entries) {
  float s = 0;
  for (const auto& [n, v] : entries) s += v;
  return s;
}

// Overwrites a bonus of the same name in place, so adding one twice replaces it instead of
// stacking, and a linear scan keeps the order DebugText prints.
void Put(AStatIncrease::Entries& entries, const std::string& entry, float v) {
  for (auto& [n, old] : entries) {
    if (n == entry) {
      old = v;
      return;
    }
  }
  entries.emplace_back(entry, v);
}

bool Erase(AStatIncrease::Entries& entries, const std::string& entry) {
  return std::erase_if(entries, [&](const auto& e) { return e.first == entry; }) > 0;
}
}  // namespace

void AStatIncrease::SetValue(float v) {
  if (!spend) {
    engine::Log::Warning("此属性设置为不会被消耗");
    return;
  }
  // The inner max keeps the upper bound from falling under 0, since std::clamp needs low <= high:
  // a maximum of -5 gives the range 0..0.
  value = std::clamp(v, 0.0f, std::max(0.0f, maxValue));
}

void AStatIncrease::AddValue(const std::string& entry, float bonus, BonusType type) {
  switch (type) {
    case BonusType::DoublingAndAdd:
      Put(addAndDoubleTogetherDictionary, entry, bonus);
      break;
    case BonusType::Doubling:
      if (bonus <= 0) engine::Log::Error("增倍的数值不能小于等于0");
      Put(doublingDictionary, entry, bonus);
      break;
    case BonusType::Add: {
      // A meter starts full at its first base.
      const bool first = addDictionary.empty();
      Put(addDictionary, entry, bonus);
      // Reads the flag taken before Put, as the list is never empty afterwards.
      if (spend && first) value = bonus;
      break;
    }
    default:
      return;
  }
  UpdateValue();
}

void AStatIncrease::RemoveValue(const std::string& entry) {
  Erase(addDictionary, entry);
  Erase(doublingDictionary, entry);
  Erase(addAndDoubleTogetherDictionary, entry);
  UpdateValue();
}

// Base entries 60 and 40, a doubling entry of 0.5 and a flat 20 give 100 * 1.5 + 20 = 170.
void AStatIncrease::UpdateValue() {
  maxValue = Sum(addDictionary) * (1 + Sum(doublingDictionary)) + Sum(addAndDoubleTogetherDictionary);
  // A consumed stat keeps its value above a lowered maximum until the next write clamps it.
  if (!spend) value = maxValue;
  action.Invoke(maxValue);
}

std::string AStatIncrease::DebugText() const {
  std::string text = engine::Format("属性：{0}= max：{1} 值：{2}\n", name, maxValue, value);
  auto lines = [&text](const Entries& entries) {
    for (const auto& [n, v] : entries) text += n + ":" + engine::ToText(v) + "\n";
  };
  text += "基础加成：\n";
  lines(addDictionary);
  if (!doublingDictionary.empty()) {
    text += "基础加成后加倍：\n";
    lines(doublingDictionary);
  }
  if (!addAndDoubleTogetherDictionary.empty()) {
    text += "基础加成后加倍后加成：\n";
    lines(addAndDoubleTogetherDictionary);
  }
  return text;
}

void AStatIncrease::DebugLog() const { engine::Log::Info(DebugText()); }

}  // namespace driftholm

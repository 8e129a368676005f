#pragma once
// Resource amounts inside configuration records: `ResData` (a reward or grant: type name, value in
// a unit, or a "value/unit" text) and `ResourcesUsed` (a cost: type name and a decimal digit text).
#include <string>

#include "engine/JsonRecord.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

// The type of a value name as configuration files write it; None with an error line for an empty
// or unknown name (the data checker keeps such names out of the shipped files).
ResourcesType ParseResourcesTypeName(const std::string& name);

struct ResData {
  // In the JSON text.
  std::string type;
  int value = 0;
  std::string valueUnit;  // "5/K": used when value is 0
  std::string unit = "1";
  int cardId = 0;

  // Derived after reading.
  ResourcesType eType = ResourcesType::None;

  ResData() = default;
  ResData(std::string typeName, int value, std::string unit);
  ResData(ResourcesType type, int value, std::string unit);
  // Keeps the amount as it is (thousandths and amounts above the int range included); `value`
  // carries its whole units for display.
  ResData(ResourcesType type, const Currency& amount);
  ResData(ResourcesType type, int value, int cardId);

  // The amount, built once from `value` and `unit`; every call hands out the same amount, so a
  // change made through it is the record's.
  Currency& GetCurrency();
  const Currency& GetCurrency() const;
  void SetCurrency(const Currency& amount);
  bool IsCurrencyBuilt() const { return isInitCurreny; }

  void OnAfterRead();

 private:
  void Build() const;

  mutable bool isInitCurreny = false;
  mutable Currency currency;
};

DH_JSON_RECORD_DECLARE(ResData)

struct ResourcesUsed {
  ResourcesType resourceType = ResourcesType::None;  // not in the JSON text
  std::string resourceTypeStr;
  std::string useValue;     // decimal digits
  mutable Currency currency;  // built from useValue after reading and before writing
  int cardId = 0;

  ResourcesUsed() = default;
  ResourcesUsed(ResourcesType type, std::string useValue, int cardId);
  // The amount as it is; useValue takes its whole units so a written record keeps them.
  ResourcesUsed(ResourcesType type, const Currency& amount);
  explicit ResourcesUsed(std::string typeName);

  void OnAfterRead();
  void OnBeforeWrite() const;
};

DH_JSON_RECORD_DECLARE(ResourcesUsed)

}  // namespace driftholm

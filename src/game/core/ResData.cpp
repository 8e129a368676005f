/*
 * Turns the type names and amount texts of configuration records into ResourcesType and Currency
 * values. ResData builds its Currency on first request and caches it, while ResourcesUsed builds
 * its own in the constructors that take an amount, after reading and before writing. The
 * OnAfterRead hooks bring the derived fields in line with the text just read.
 */
#include "game/core/ResData.h"

#include <charconv>

#include "engine/Json.h"
#include "engine/Log.h"

namespace driftholm {

// The records' readers and writers, declared with the records.
DH_JSON_RECORD_DEFINE(ResData, type, value, valueUnit, unit, cardId)
DH_JSON_RECORD_DEFINE(ResourcesUsed, resourceTypeStr, useValue, currency, cardId)

ResourcesType ParseResourcesTypeName(const std::string& name) {
  if (auto type = ResourcesTypeFromName(name)) return *type;
  engine::Log::Error("资源类型转换失败 " + name);
  return ResourcesType::None;
}

// `eType` is parsed from the member `type`, which is declared earlier and so already filled; the
// parameter has been moved from by then.
ResData::ResData(std::string typeName, int value_, std::string unit_)
    : type(std::move(typeName)), value(value_), unit(std::move(unit_)), eType(ParseResourcesTypeName(type)) {}

ResData::ResData(ResourcesType type_, int value_, std::string unit_)
    : type(ToName(type_)), value(value_), unit(std::move(unit_)), eType(type_) {}

ResData::ResData(ResourcesType type_, const Currency& amount)
    : type(ToName(type_)), value(amount.MaxInt() ? 0 : amount.GetValueInt()), eType(type_) {
  // Marked built: rebuilding from the int value would drop thousandths and turn amounts above
  // the int range into 0.
  SetCurrency(amount);
}

ResData::ResData(ResourcesType type_, int value_, int cardId_)
    : type(ToName(type_)), value(value_), cardId(cardId_), eType(type_) {}

// Once built, the amount no longer follows `value` or `unit`; changes to those count only after
// OnAfterRead clears the flag.
void ResData::Build() const {
  if (isInitCurreny) return;
  // An empty unit means units.
  currency = Currency(value, unit.empty() ? std::string_view("1") : std::string_view(unit));
  isInitCurreny = true;
}

Currency& ResData::GetCurrency() {
  // Also writes the default unit into the record itself, which the const overload cannot do.
  if (!isInitCurreny && unit.empty()) unit.push_back('1');
  Build();
  return currency;
}

const Currency& ResData::GetCurrency() const {
  Build();
  return currency;
}

// `value` and `unit` stay as they were, so they may differ from the amount afterwards.
void ResData::SetCurrency(const Currency& amount) {
  currency = amount;
  isInitCurreny = true;
}

void ResData::OnAfterRead() {
  isInitCurreny = false;
  if (!type.empty()) eType = ParseResourcesTypeName(type);
  // `valueUnit` counts only when `value` is 0. "5/K" gives value 5 and unit "K"; "5" gives 5 and
  // leaves `unit` alone; "1.5/K" stops at the point, logs the error and stays 0.
  if (value != 0 || valueUnit.empty()) return;
  const auto slash = valueUnit.find('/');
  const std::string_view amount = std::string_view(valueUnit).substr(0, slash);
  int parsed = 0;
  auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), parsed);
  if (ec != std::errc{} || end != amount.data() + amount.size()) {
    engine::Log::Error("valueUnit '" + valueUnit + "' does not start with a whole number; the amount is 0");
    return;
  }
  value = parsed;
  if (slash != std::string::npos) unit = valueUnit.substr(slash + 1);
}

ResourcesUsed::ResourcesUsed(ResourcesType type, std::string useValue_, int cardId_)
    : resourceType(type),
      resourceTypeStr(ToName(type)),
      useValue(std::move(useValue_)),
      currency(std::string_view(useValue)),
      cardId(cardId_) {}

ResourcesUsed::ResourcesUsed(ResourcesType type, const Currency& amount)
    : resourceType(type), resourceTypeStr(ToName(type)), useValue(amount.GetValueIntNumber()), currency(amount) {}

ResourcesUsed::ResourcesUsed(std::string typeName)
    : resourceType(ParseResourcesTypeName(typeName)), resourceTypeStr(std::move(typeName)) {}

void ResourcesUsed::OnAfterRead() {
  if (!resourceTypeStr.empty()) resourceType = ParseResourcesTypeName(resourceTypeStr);
  currency = Currency(std::string_view(useValue));
}

// `useValue` is the source for writing: thousandths held only in `currency` are dropped here.
void ResourcesUsed::OnBeforeWrite() const { currency = Currency(std::string_view(useValue)); }

}  // namespace driftholm

#pragma once
// Data types of the level and asset tools. The running game never reads them; they keep the
// records the tools write readable here.
#include <string>
#include <utility>
#include <vector>

namespace driftholm {

// Shows a field in the tools only while another bool field has a given value.
struct ConditionalBoolHideAttribute {
  std::string ConditionalSourceField;
  bool ConditionalValue = false;
  ConditionalBoolHideAttribute(std::string field, bool value)
      : ConditionalSourceField(std::move(field)), ConditionalValue(value) {}
};

// Shows a field only while enum fields have given values; a single name or value is wrapped in a
// one-element list.
struct ConditionalEnumHideAttribute {
  std::vector<std::string> enumPropertyNames;
  std::vector<int> enumValues;
  ConditionalEnumHideAttribute(std::string name, int value) : enumPropertyNames{std::move(name)}, enumValues{value} {}
  ConditionalEnumHideAttribute(std::string name, std::vector<int> values)
      : enumPropertyNames{std::move(name)}, enumValues(std::move(values)) {}
  ConditionalEnumHideAttribute(std::vector<std::string> names, int value)
      : enumPropertyNames(std::move(names)), enumValues{value} {}
  ConditionalEnumHideAttribute(std::vector<std::string> names, std::vector<int> values)
      : enumPropertyNames(std::move(names)), enumValues(std::move(values)) {}
};

struct AddressableAssetScriptableObject {};

// One asset group of the packaging tools.
struct ResourceData {
  std::string Path;
  std::string GroupName;
  std::string LableName;
  bool IsSimplied = false;
};

}  // namespace driftholm

/*
 * Defines the decoded records and, as compile-time tuples, ties each key in the data to the member
 * it fills. RecordFormatter walks RecordFields<Record>::All for writing and reading alike, so a
 * member without an entry there is neither written nor filled. Each column is decoded on its own
 * and nothing here makes their lengths agree, so code that combines columns by position has to
 * check them first.
 */
#pragma once
// The records a column table's bytes decode into: the outer record with the sheet name (and
// the language table's row count) and the column record with one list per column. The field
// lists below fix the keys, their order when written, and the member each key fills.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace driftholm::Vext::Client::Config {

using IntColumn = std::optional<std::vector<std::int32_t>>;
using LongColumn = std::optional<std::vector<std::int64_t>>;
using StringColumn = std::optional<std::vector<std::optional<std::string>>>;

// A column is none when its key is absent or nil, and an empty list when its array has no
// elements. String columns can also hold none for single elements.
struct t_itemBeanDeserializeProxyData {
  IntColumn t_id;
  StringColumn t_name;
  IntColumn t_can_sell;
  IntColumn t_show;
  StringColumn t_sell_num;
  StringColumn t_desc;
  IntColumn t_use_type;
  StringColumn t_param;
};

struct t_languageBeanDeserializeProxyData {
  IntColumn t_id;
  // The key in the data is content, without the prefix that t_content has in t_languageBean.
  StringColumn content;
};

struct t_testBeanDeserializeProxyData {
  IntColumn t_id;
  // Plain numbers here; in the row types t_mult() is a method that derives text from the number in
  // m_t_mult.
  IntColumn t_mult;
  StringColumn t_str;
  StringColumn t_str2;
  IntColumn t_int;
  IntColumn t_int2;
  LongColumn t_long;
};

// Same columns as t_testBeanDeserializeProxyData, but it must stay a distinct type: formatters are
// found by type and RecordFields is specialised per type, so an alias would clash.
struct t_test2BeanDeserializeProxyData {
  IntColumn t_id;
  IntColumn t_mult;
  StringColumn t_str;
  StringColumn t_str2;
  IntColumn t_int;
  IntColumn t_int2;
  LongColumn t_long;
};

struct t_itemBeanDeserializeProxy {
  std::optional<std::string> sheetName;
  std::optional<t_itemBeanDeserializeProxyData> datas;
};

struct t_languageBeanDeserializeProxy {
  std::optional<std::string> sheetName;
  // Not optional, so 0 means either a missing key or a written 0.
  std::int32_t rowCount = 0;
  std::optional<t_languageBeanDeserializeProxyData> datas;
};

struct t_testBeanDeserializeProxy {
  std::optional<std::string> sheetName;
  std::optional<t_testBeanDeserializeProxyData> datas;
};

struct t_test2BeanDeserializeProxy {
  std::optional<std::string> sheetName;
  std::optional<t_test2BeanDeserializeProxyData> datas;
};

// Both parameters are deduced from the member pointer: &R::t_id gives the record R and the member
// type IntColumn. That type then selects the WriteValue or ReadValue overload at compile time.
template <class Record, class Member>
struct RecordField {
  std::string_view key;
  Member Record::*member;
};

// Declared without a body, so using RecordFormatter on a record that has no field list fails to
// compile.
template <class Record>
struct RecordFields;

// The key is the member's own name turned into text: t_id gives "t_id" and &R::t_id. Renaming a
// member therefore renames its key, and existing data under the old key would be skipped as
// unknown.
#define DRIFTHOLM_FIELD(Record, name) RecordField{std::string_view(#name), &Record::name}

template <>
struct RecordFields<t_itemBeanDeserializeProxyData> {
  using R = t_itemBeanDeserializeProxyData;
  static constexpr auto All =
      std::tuple{DRIFTHOLM_FIELD(R, t_id),     DRIFTHOLM_FIELD(R, t_name),  DRIFTHOLM_FIELD(R, t_can_sell),
                 DRIFTHOLM_FIELD(R, t_show),   DRIFTHOLM_FIELD(R, t_sell_num), DRIFTHOLM_FIELD(R, t_desc),
                 DRIFTHOLM_FIELD(R, t_use_type), DRIFTHOLM_FIELD(R, t_param)};
};

template <>
struct RecordFields<t_languageBeanDeserializeProxyData> {
  using R = t_languageBeanDeserializeProxyData;
  static constexpr auto All = std::tuple{DRIFTHOLM_FIELD(R, t_id), DRIFTHOLM_FIELD(R, content)};
};

template <>
struct RecordFields<t_testBeanDeserializeProxyData> {
  using R = t_testBeanDeserializeProxyData;
  static constexpr auto All =
      std::tuple{DRIFTHOLM_FIELD(R, t_id), DRIFTHOLM_FIELD(R, t_mult), DRIFTHOLM_FIELD(R, t_str),
                 DRIFTHOLM_FIELD(R, t_str2), DRIFTHOLM_FIELD(R, t_int), DRIFTHOLM_FIELD(R, t_int2),
                 DRIFTHOLM_FIELD(R, t_long)};
};

template <>
struct RecordFields<t_test2BeanDeserializeProxyData> {
  using R = t_test2BeanDeserializeProxyData;
  static constexpr auto All =
      std::tuple{DRIFTHOLM_FIELD(R, t_id), DRIFTHOLM_FIELD(R, t_mult), DRIFTHOLM_FIELD(R, t_str),
                 DRIFTHOLM_FIELD(R, t_str2), DRIFTHOLM_FIELD(R, t_int), DRIFTHOLM_FIELD(R, t_int2),
                 DRIFTHOLM_FIELD(R, t_long)};
};

template <>
struct RecordFields<t_itemBeanDeserializeProxy> {
  using R = t_itemBeanDeserializeProxy;
  static constexpr auto All = std::tuple{DRIFTHOLM_FIELD(R, sheetName), DRIFTHOLM_FIELD(R, datas)};
};

template <>
struct RecordFields<t_languageBeanDeserializeProxy> {
  using R = t_languageBeanDeserializeProxy;
  // Three entries instead of the two in the other outer records, because of rowCount.
  static constexpr auto All =
      std::tuple{DRIFTHOLM_FIELD(R, sheetName), DRIFTHOLM_FIELD(R, rowCount), DRIFTHOLM_FIELD(R, datas)};
};

template <>
struct RecordFields<t_testBeanDeserializeProxy> {
  using R = t_testBeanDeserializeProxy;
  static constexpr auto All = std::tuple{DRIFTHOLM_FIELD(R, sheetName), DRIFTHOLM_FIELD(R, datas)};
};

template <>
struct RecordFields<t_test2BeanDeserializeProxy> {
  using R = t_test2BeanDeserializeProxy;
  static constexpr auto All = std::tuple{DRIFTHOLM_FIELD(R, sheetName), DRIFTHOLM_FIELD(R, datas)};
};

#undef DRIFTHOLM_FIELD

}  // namespace driftholm::Vext::Client::Config

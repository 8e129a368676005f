/*
 * Turns rows into parallel columns, where row i of the source sits at index i of each column, and
 * serializes them. BuildTable picks the proxy and data types by table name and hands them to
 * Encode, which fills the proxy from Columns. Columns goes through the record's field list and
 * lets the column's type choose the Fill overload. Bad input ends in an exception, so no partly
 * built table is returned.
 */
#pragma once
// Turns one readable table source (JSON, one object per row) into the column-table bytes the
// game reads from "Bin/". Header only, so the test that checks the committed tables builds
// exactly what the tool writes.
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/net/framework/BinContainers.h"
#include "game/net/framework/ConfigProxies.h"
#include "game/net/framework/TableSerializer.h"

namespace driftholm::tablegen {

struct BuiltTable {
  std::string assetFile;  // e.g. "t_itemBean.bytes"
  std::vector<std::uint8_t> bytes;
};

namespace cfg = ::driftholm::Vext::Client::Config;

namespace detail {

using nlohmann::json;

// `hi` must not be negative, because it is cast to unsigned below.
inline std::int64_t Number(const json& row, std::string_view key, std::int64_t lo, std::int64_t hi) {
  const auto it = row.find(std::string(key));
  // Only JSON integers pass: 3.0 and "3" are both refused, as is a missing key.
  if (it == row.end() || !it->is_number_integer()) {
    throw std::runtime_error("row " + row.dump() + ": \"" + std::string(key) + "\" needs a whole number");
  }
  // Must come before the signed read. 9223372036854775808 would wrap to a negative number there
  // and pass as a valid 64-bit value.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) {
    throw std::runtime_error("row " + row.dump() + ": \"" + std::string(key) + "\" is out of range");
  }
  const auto value = it->get<std::int64_t>();
  if (value < lo || value > hi) {
    throw std::runtime_error("row " + row.dump() + ": \"" + std::string(key) + "\" is out of range");
  }
  return value;
}

inline void Fill(const json& rows, std::string_view key, cfg::IntColumn& column) {
  // Set before the loop, so a table without rows gets an empty column and not an unset one.
  column.emplace();
  for (const auto& row : rows) {
    // Number has already bounded the value to 32 bits, so the cast loses nothing; 2147483648
    // throws.
    column->push_back(static_cast<std::int32_t>(Number(row, key, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max())));
  }
}

inline void Fill(const json& rows, std::string_view key, cfg::LongColumn& column) {
  column.emplace();
  for (const auto& row : rows) {
    // The bounds are the full 64-bit range, so only the unsigned check in Number can find a value
    // out of range.
    column->push_back(Number(row, key, std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max()));
  }
}

inline void Fill(const json& rows, std::string_view key, cfg::StringColumn& column) {
  column.emplace();
  for (const auto& row : rows) {
    const auto it = row.find(std::string(key));
    if (it == row.end() || it->is_null()) {
      // A nil is pushed and the row is not skipped, or later strings would move up a row: "a",
      // missing, "b" must stay at indexes 0, 1 and 2.
      column->push_back(std::nullopt);
    } else if (it->is_string()) {
      column->push_back(it->get<std::string>());
    } else {
      throw std::runtime_error("row " + row.dump() + ": \"" + std::string(key) + "\" needs a string or null");
    }
  }
}

// Fills each column that RecordFields lists for Data and collects the keys on the way, so a field
// added there is read without a change here.
template <class Data>
Data Columns(const json& rows) {
  if (!rows.is_array()) throw std::runtime_error("\"rows\" must be an array");
  Data data{};
  std::set<std::string, std::less<>> known;
  std::apply(
      [&](const auto&... field) {
        ((known.emplace(field.key), Fill(rows, field.key, data.*(field.member))), ...);
      },
      cfg::RecordFields<Data>::All);
  // Catches misspelt string columns, which Fill has just written as nil without complaint. A
  // misspelt number column fails earlier, in Number, as a missing whole number.
  for (const auto& row : rows) {
    if (!row.is_object()) throw std::runtime_error("each row must be an object");
    for (const auto& [key, value] : row.items()) {
      if (!known.contains(key)) throw std::runtime_error("unknown column \"" + key + "\" in row " + row.dump());
    }
  }
  return data;
}

template <class Proxy, class Data>
std::vector<std::uint8_t> Encode(const json& source) {
  Proxy proxy{};
  // The presence test comes first because operator[] on a const JSON object requires the key to
  // exist.
  if (source.contains("sheetName") && !source["sheetName"].is_null()) {
    proxy.sheetName = source["sheetName"].get<std::string>();
  }
  proxy.datas = Columns<Data>(source.at("rows"));
  // Not every proxy type has a rowCount; for those without one the branch is discarded at compile
  // time.
  if constexpr (requires { proxy.rowCount; }) {
    proxy.rowCount = static_cast<std::int32_t>(source.at("rows").size());
  }
  // The default options, as the game reads them: LZ4 block form from 64 bytes.
  return cfg::TableSerializer::Serialize<Proxy>(proxy);
}

}  // namespace detail

// Source shape: {"table": "t_itemBean", "sheetName": "...", "rows": [{column: value, ...}]}.
// Every row gives every number column; a missing or null string is written as nil. Unknown
// tables, unknown columns and out-of-range numbers throw std::runtime_error.
inline BuiltTable BuildTable(const nlohmann::json& source) {
  // A missing "table" or "rows" throws the JSON library's own exception, not std::runtime_error,
  // so callers should catch std::exception.
  const std::string table = source.at("table").get<std::string>();
  if (table == "t_itemBean") {
    return {"t_itemBean.bytes", detail::Encode<cfg::t_itemBeanDeserializeProxy, cfg::t_itemBeanDeserializeProxyData>(source)};
  }
  if (table == "t_languageBean") {
    // Here the file name comes from the container's AssetFor and not from the table name, so each
    // t_languageBean source builds the "t_chinese" asset.
    return {cfg::t_languageContainer::AssetFor("t_chinese") + ".bytes",
            detail::Encode<cfg::t_languageBeanDeserializeProxy, cfg::t_languageBeanDeserializeProxyData>(source)};
  }
  if (table == "t_testBean") {
    return {"t_testBean.bytes", detail::Encode<cfg::t_testBeanDeserializeProxy, cfg::t_testBeanDeserializeProxyData>(source)};
  }
  if (table == "t_test2Bean") {
    return {"t_test2Bean.bytes",
            detail::Encode<cfg::t_test2BeanDeserializeProxy, cfg::t_test2BeanDeserializeProxyData>(source)};
  }
  throw std::runtime_error("unknown table \"" + table + "\"");
}

}  // namespace driftholm::tablegen

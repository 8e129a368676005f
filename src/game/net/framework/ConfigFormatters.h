/*
 * Encodes and decodes the proxy records by walking their RecordFields tuples, so one template
 * serves every record type. For each field, overloads of WriteValue and ReadValue choose the path:
 * numbers and strings go straight to the writer or reader, while lists and inner records go to the
 * formatter the options find for them. A table therefore decodes from outer record to column
 * record to list to element. Both directions use the same tuples, so a field added there is
 * written and read without changes here.
 */
#pragma once
// Formatters of the column-table records and of the column lists. Records are maps with str
// keys: written with the exact entry count, keys in field order, none as nil, integers in their
// shortest form; read in any key order, unknown keys skipped whole, the last of a repeated key
// winning, nil giving none. Nested values go through the options' resolver.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/net/framework/ConfigProxies.h"
#include "game/net/framework/TableSerializer.h"

namespace driftholm::Formatters::Vext::Client::Config {

namespace cfg = ::driftholm::Vext::Client::Config;

namespace detail {

// The size is a byte count and must match the body that follows, or the reader would take the next
// value from the wrong place.
inline void WriteKey(cfg::TableWriter& writer, std::string_view key) {
  writer.pack_str(static_cast<std::uint32_t>(key.size()));
  writer.pack_str_body(key.data(), static_cast<std::uint32_t>(key.size()));
}

// Being no template, this overload wins over the std::optional<T> one below, so strings are
// written in place without a formatter lookup. An empty string is written with length 0 and stays
// distinct from nil.
inline void WriteValue(cfg::TableWriter& writer, const std::optional<std::string>& value,
                       const cfg::TableSerializerOptions&) {
  if (!value) {
    writer.pack_nil();
    return;
  }
  writer.pack_str(static_cast<std::uint32_t>(value->size()));
  writer.pack_str_body(value->data(), static_cast<std::uint32_t>(value->size()));
}

inline void WriteValue(cfg::TableWriter& writer, std::int32_t value, const cfg::TableSerializerOptions&) {
  writer.pack_int32(value);
}

inline void WriteValue(cfg::TableWriter& writer, std::int64_t value, const cfg::TableSerializerOptions&) {
  writer.pack_int64(value);
}

// Takes the list columns and inner records. An empty optional is passed on as it is; the formatter
// for T writes the nil.
template <class T>
void WriteValue(cfg::TableWriter& writer, const std::optional<T>& value,
                const cfg::TableSerializerOptions& options) {
  options.FormatterOf<T>().Serialize(writer, value, options);
}

inline void ReadValue(cfg::TableReader& reader, std::optional<std::string>& out,
                      const cfg::TableSerializerOptions&) {
  out = reader.ReadNullableString();
}

inline void ReadValue(cfg::TableReader& reader, std::int32_t& out, const cfg::TableSerializerOptions&) {
  out = reader.ReadInt32();
}

inline void ReadValue(cfg::TableReader& reader, std::int64_t& out, const cfg::TableSerializerOptions&) {
  out = reader.ReadInt64();
}

// The assignment replaces the whole member, so a repeated key does not merge: [1,2] followed by
// [3] leaves [3], and a later nil leaves none.
template <class T>
void ReadValue(cfg::TableReader& reader, std::optional<T>& out, const cfg::TableSerializerOptions& options) {
  out = options.FormatterOf<T>().Deserialize(reader, options);
}

}  // namespace detail

// The list of one column: int32, int64 or (nullable) string elements.
template <class Element>
class ListFormatter final : public cfg::ITableFormatter<std::vector<Element>> {
 public:
  void Serialize(cfg::TableWriter& writer, const std::optional<std::vector<Element>>& value,
                 const cfg::TableSerializerOptions& options) const override {
    // None and an empty list stay apart: the first becomes nil, the second an array of 0 elements.
    if (!value) {
      writer.pack_nil();
      return;
    }
    writer.pack_array(static_cast<std::uint32_t>(value->size()));
    for (const auto& element : *value) detail::WriteValue(writer, element, options);
  }

  std::optional<std::vector<Element>> Deserialize(cfg::TableReader& reader,
                                                  const cfg::TableSerializerOptions& options) const override {
    // A nil stands for the whole list, so it is consumed before any header is read.
    if (reader.TryReadNil()) return std::nullopt;
    cfg::TableReader::Nest nest(reader);
    const std::uint32_t count = reader.ReadArrayHeader();  // bounded by the bytes left
    std::vector<Element> out;
    // Reserving in one go relies on the bound on count; an unbounded header value could ask for
    // far more memory than the data can fill.
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      Element element{};
      detail::ReadValue(reader, element, options);
      out.push_back(std::move(element));
    }
    return out;
  }
};

// Works for any default-constructible record with a RecordFields specialisation. A key missing
// from the data leaves its member at the default: none, or 0 for rowCount.
template <class Record>
class RecordFormatter : public cfg::ITableFormatter<Record> {
 public:
  void Serialize(cfg::TableWriter& writer, const std::optional<Record>& value,
                 const cfg::TableSerializerOptions& options) const override {
    if (!value) {
      writer.pack_nil();
      return;
    }
    // The count comes from the tuple, not from the values: fields that are none are still written,
    // as nil, so the header matches the entries below.
    constexpr auto& fields = cfg::RecordFields<Record>::All;
    writer.pack_map(static_cast<std::uint32_t>(std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>));
    std::apply(
        [&](const auto&... field) {
          ((detail::WriteKey(writer, field.key), detail::WriteValue(writer, (*value).*(field.member), options)),
           ...);
        },
        fields);
  }

  std::optional<Record> Deserialize(cfg::TableReader& reader,
                                    const cfg::TableSerializerOptions& options) const override {
    if (reader.TryReadNil()) return std::nullopt;
    cfg::TableReader::Nest nest(reader);
    Record record{};
    // Each pass must consume exactly one key and one value, or the next would start inside an
    // entry. With {"t_id": [1,2], "x": 5} the first pass fills t_id, and the second matches no
    // field and skips the 5.
    for (std::uint32_t n = reader.ReadMapHeader(); n > 0; --n) {
      if (reader.PeekKind() != cfg::PackKind::Str) {
        reader.Skip();
        reader.Skip();
        continue;
      }
      const std::string_view key = reader.ReadStringBytes();
      bool matched = false;
      // Tries the fields from left to right. Once one matches, matched stops the remaining
      // comparisons, so the value is read only once.
      std::apply(
          [&](const auto&... field) {
            ((!matched && key == field.key
                  ? (detail::ReadValue(reader, record.*(field.member), options), matched = true)
                  : false),
             ...);
          },
          cfg::RecordFields<Record>::All);
      if (!matched) reader.Skip();
    }
    return record;
  }
};

// These subclasses add no behaviour; they name the concrete formatter that the resolver makes for
// each record.
class t_itemBeanDeserializeProxyFormatter final : public RecordFormatter<cfg::t_itemBeanDeserializeProxy> {};
class t_itemBeanDeserializeProxyDataFormatter final
    : public RecordFormatter<cfg::t_itemBeanDeserializeProxyData> {};
class t_languageBeanDeserializeProxyFormatter final
    : public RecordFormatter<cfg::t_languageBeanDeserializeProxy> {};
class t_languageBeanDeserializeProxyDataFormatter final
    : public RecordFormatter<cfg::t_languageBeanDeserializeProxyData> {};
class t_testBeanDeserializeProxyFormatter final : public RecordFormatter<cfg::t_testBeanDeserializeProxy> {};
class t_testBeanDeserializeProxyDataFormatter final
    : public RecordFormatter<cfg::t_testBeanDeserializeProxyData> {};
class t_test2BeanDeserializeProxyFormatter final : public RecordFormatter<cfg::t_test2BeanDeserializeProxy> {};
class t_test2BeanDeserializeProxyDataFormatter final
    : public RecordFormatter<cfg::t_test2BeanDeserializeProxyData> {};

}  // namespace driftholm::Formatters::Vext::Client::Config

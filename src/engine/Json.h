#pragma once
// JSON records over defaults. A record reads only the members present in the text; a missing
// member keeps the record's constructor default, a member of the wrong type keeps it too and
// logs an error, unknown members are ignored. A broken text gives the default record and an
// error line, never an exception.
//
//   struct BaseData { int initWood = 100; std::vector<int> ids; };
//   DH_JSON_RECORD(BaseData, initWood, ids)
//
// A record with `void OnAfterRead()` gets it called after reading; `void OnBeforeWrite() const`
// before writing.
//
// WriteRecord writes a record's members in the order the record declares them (nested records
// too), and a float in its shortest text that reads back the same float, so a saved record reads
// like the layout it was written to. Members of types without a record declaration go through
// their own to_json.
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <vector>
#include <string_view>
#include <type_traits>

#include "engine/JsonRecord.h"
#include "engine/Log.h"

namespace driftholm::engine {

namespace json_detail {

template <class T>
concept HasAfterRead = requires(T& t) { t.OnAfterRead(); };
template <class T>
concept HasBeforeWrite = requires(const T& t) { t.OnBeforeWrite(); };

template <class T>
void ReadMember(const Json& j, const char* name, T& field) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  try {
    T value = field;
    it->get_to(value);
    field = std::move(value);
  } catch (const std::exception& ex) {
    Log::Error(std::string("json member '") + name + "' has the wrong type: " + ex.what());
  }
}

template <class T>
concept HasOrderedWrite = requires(nlohmann::ordered_json& j, const T& t) { dh_write_ordered(j, t); };
// Lists and sorted maps are written element by element so records inside them keep their order;
// any other type (hash maps included, whose order would vary) goes through its own to_json.
template <class T>
struct IsSequence : std::false_type {};
template <class T, class A>
struct IsSequence<std::vector<T, A>> : std::true_type {};
template <class T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::deque<T, A>> : std::true_type {};
template <class T, class A>
struct IsSequence<std::list<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsStringMap<std::map<K, V, C, A>> : std::is_convertible<const K&, std::string_view> {};

inline nlohmann::ordered_json FloatToOrdered(float f) {
  if (!std::isfinite(f)) return nullptr;  // as the plain writer does
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  *res.ptr = '\0';
  // The double nearest the float's shortest text prints as that text.
  return std::strtod(buf, nullptr);
}

template <class T>
nlohmann::ordered_json ToOrdered(const T& v) {
  using OJ = nlohmann::ordered_json;
  if constexpr (std::is_same_v<T, OJ>) {
    return v;
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    return OJ(v);
  } else if constexpr (HasOrderedWrite<T>) {
    OJ j;
    dh_write_ordered(j, v);
    return j;
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatToOrdered(v);
  } else if constexpr (std::is_arithmetic_v<T>) {
    return OJ(v);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return OJ(std::string(std::string_view(v)));
  } else if constexpr (IsStringMap<T>::value) {
    OJ j = OJ::object();
    for (const auto& [k, item] : v) j[std::string(std::string_view(k))] = ToOrdered(item);
    return j;
  } else if constexpr (IsSequence<T>::value) {
    OJ j = OJ::array();
    using E = std::ranges::range_value_t<const T>;
    for (const auto& item : v) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(item)>, E>) {
        j.push_back(ToOrdered(item));
      } else {
        j.push_back(ToOrdered(static_cast<E>(item)));  // proxies such as vector<bool>'s
      }
    }
    return j;
  } else {
    return OJ(nlohmann::json(v));
  }
}

template <class T>
void AfterRead(T& r) {
  if constexpr (HasAfterRead<T>) r.OnAfterRead();
}
template <class T>
void BeforeWrite(const T& r) {
  if constexpr (HasBeforeWrite<T>) r.OnBeforeWrite();
}

}  // namespace json_detail

// Parses `text` into a record over its defaults. Returns false (record left default) on a broken
// text; `what` names the source in the error line.
template <class T>
bool ParseRecord(std::string_view text, T& out, std::string_view what = "json") {
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("broken json in " + std::string(what) + "; defaults are used");
    out = T{};
    return false;
  }
  try {
    T value{};
    j.get_to(value);
    out = std::move(value);
    return true;
  } catch (const std::exception& ex) {
    Log::Error("json in " + std::string(what) + " could not be read: " + ex.what());
    out = T{};
    return false;
  }
}

// The same reader, all or nothing and without a line in the log: false, with `why` (when given)
// telling the first problem, when the text is broken or any member of it (nested ones too) has
// the wrong type.
template <class T>
bool ReadRecordStrictly(std::string_view text, T& out, std::string* why = nullptr) {
  const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (why) *why = "not a JSON object";
    return false;
  }
  T value{};
  bool read = false;
  {
    LogCapture capture;
    try {
      j.get_to(value);
      read = !capture.HasErrors();
      if (!read && why) *why = capture.FirstError();
    } catch (const std::exception& ex) {
      if (why) *why = ex.what();
    }
  }
  if (read) out = std::move(value);
  return read;
}

// Members in declaration order; see the top of this file.
template <class T>
std::string WriteRecord(const T& record) {
  return json_detail::ToOrdered(record).dump();
}

// Parses any JSON text; nullopt and an error line when broken.
std::optional<Json> ParseJson(std::string_view text, std::string_view what = "json");
std::optional<OrderedJson> ParseOrderedJson(std::string_view text, std::string_view what = "json");

}  // namespace driftholm::engine

#define DH_JSON_DETAIL_FROM(field) ::driftholm::engine::json_detail::ReadMember(j, #field, r.field);
#define DH_JSON_DETAIL_TO(field) j[#field] = r.field;
#define DH_JSON_DETAIL_TO_ORDERED(field) j[#field] = ::driftholm::engine::json_detail::ToOrdered(r.field);

#define DH_JSON_DETAIL_WRITER(Spec, Type, ...)                                         \
  Spec void to_json(nlohmann::json& j, const Type& r) {                                \
    ::driftholm::engine::json_detail::BeforeWrite(r);                                  \
    j = nlohmann::json::object();                                                      \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DH_JSON_DETAIL_TO, __VA_ARGS__))          \
  }                                                                                    \
  Spec void dh_write_ordered(nlohmann::ordered_json& j, const Type& r) {               \
    ::driftholm::engine::json_detail::BeforeWrite(r);                                  \
    j = nlohmann::ordered_json::object();                                              \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DH_JSON_DETAIL_TO_ORDERED, __VA_ARGS__))  \
  }                                                                                    \
  Spec void to_json(nlohmann::ordered_json& j, const Type& r) { dh_write_ordered(j, r); }
#define DH_JSON_DETAIL_READER(Type, ...)                                         \
  void from_json(const nlohmann::json& j, Type& r) {                             \
    if (!j.is_object()) {                                                        \
      ::driftholm::engine::Log::Error("json record " #Type " is not an object"); \
      return;                                                                    \
    }                                                                            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DH_JSON_DETAIL_FROM, __VA_ARGS__))  \
    ::driftholm::engine::json_detail::AfterRead(r);                              \
  }

// A record read and written in the header that declares it.
#define DH_JSON_RECORD(Type, ...)                     \
  DH_JSON_DETAIL_WRITER(inline, Type, __VA_ARGS__)    \
  inline DH_JSON_DETAIL_READER(Type, __VA_ARGS__)

// The source-file half of DH_JSON_RECORD_DECLARE (engine/JsonRecord.h).
#define DH_JSON_RECORD_DEFINE(Type, ...)       \
  DH_JSON_DETAIL_WRITER(, Type, __VA_ARGS__)   \
  DH_JSON_DETAIL_READER(Type, __VA_ARGS__)

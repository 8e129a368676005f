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
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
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

template <class T>
std::string WriteRecord(const T& record) {
  Json j = record;
  return j.dump();
}

// Parses any JSON text; nullopt and an error line when broken.
std::optional<Json> ParseJson(std::string_view text, std::string_view what = "json");
std::optional<OrderedJson> ParseOrderedJson(std::string_view text, std::string_view what = "json");

}  // namespace driftholm::engine

#define DH_JSON_DETAIL_FROM(field) ::driftholm::engine::json_detail::ReadMember(j, #field, r.field);
#define DH_JSON_DETAIL_TO(field) j[#field] = r.field;

#define DH_JSON_DETAIL_WRITER(Type, ...)                                       \
  void to_json(nlohmann::json& j, const Type& r) {                             \
    ::driftholm::engine::json_detail::BeforeWrite(r);                          \
    j = nlohmann::json::object();                                              \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DH_JSON_DETAIL_TO, __VA_ARGS__))  \
  }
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
  inline DH_JSON_DETAIL_WRITER(Type, __VA_ARGS__)     \
  inline DH_JSON_DETAIL_READER(Type, __VA_ARGS__)

// The source-file half of DH_JSON_RECORD_DECLARE (engine/JsonRecord.h).
#define DH_JSON_RECORD_DEFINE(Type, ...)       \
  DH_JSON_DETAIL_WRITER(Type, __VA_ARGS__)     \
  DH_JSON_DETAIL_READER(Type, __VA_ARGS__)

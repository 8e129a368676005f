#pragma once
// The header half of a JSON record. DH_JSON_RECORD_DECLARE(Type) declares the record's reader and
// writer with no more of the JSON library than its forward declarations; the record's source file
// defines them with DH_JSON_RECORD_DEFINE(Type, members...) from engine/Json.h. Records in headers
// that many files include use this pair, so the library is compiled once per record rather than
// once per file that includes it. DH_JSON_RECORD (engine/Json.h) does both in a header.
#include <nlohmann/json_fwd.hpp>

namespace driftholm::engine {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
}  // namespace driftholm::engine

#define DH_JSON_RECORD_DECLARE(Type)                              \
  void to_json(nlohmann::json& j, const Type& r);                 \
  void dh_write_ordered(nlohmann::ordered_json& j, const Type& r); \
  void to_json(nlohmann::ordered_json& j, const Type& r);         \
  void from_json(const nlohmann::json& j, Type& r);

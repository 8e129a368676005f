/*
 * Converts message and record structs to MessagePack maps and back, driven by the field table that
 * T::Fields() yields at compile time. PackRecord and UnpackRecord walk that table and pass each
 * member to the PackValue or ReadValue overload for its type; nested records, vectors and
 * optionals recurse through the same overloads. SerializeBody and DeserializeBody apply this to
 * whole messages. A value of the wrong kind raises SerializationError.
 */
#pragma once
// Body formatters of the messages and records: a map whose keys are the field names in table
// order. Reading takes the keys in any order, skips unknown ones and keeps defaults for the rest.
#include <cstring>
#include <memory>
#include <tuple>

#include "game/net/Messages.h"
#include "game/net/MsgPack.h"

namespace driftholm::net {

// Declared ahead because the two sides call each other: PackValue for a nested record needs
// PackRecord, which itself needs the PackValue overloads.
template <class T>
void PackRecord(Packer& p, const T& value);
template <class T>
void UnpackRecord(const msgpack::object& map, T& out);

namespace body {

inline void PackValue(Packer& p, std::int32_t v) { p.pack_int32(v); }
inline void PackValue(Packer& p, std::int64_t v) { p.pack_int64(v); }
inline void PackValue(Packer& p, bool v) { v ? p.pack_true() : p.pack_false(); }
inline void PackValue(Packer& p, const std::string& v) {
  p.pack_str(static_cast<std::uint32_t>(v.size()));
  p.pack_str_body(v.data(), static_cast<std::uint32_t>(v.size()));
}
inline void PackValue(Packer& p, const SaveData& v) { PackRecord(p, v); }
inline void PackValue(Packer& p, const UserInfo& v) { PackRecord(p, v); }
// The element call finds only overloads of this namespace declared above it, so a new element type
// needs its PackValue before this template. The same holds for ReadValue.
template <class T>
void PackValue(Packer& p, const std::vector<T>& v) {
  p.pack_array(static_cast<std::uint32_t>(v.size()));
  for (const T& item : v) PackValue(p, item);
}
template <class T>
void PackValue(Packer& p, const std::optional<T>& v) {
  if (!v) {
    p.pack_nil();
  } else {
    PackValue(p, *v);
  }
}

[[noreturn]] inline void Mismatch(const char* what) {
  throw SerializationError(std::string("Unexpected MessagePack type, expected ") + what);
}

inline void ReadValue(const msgpack::object& o, std::int32_t& out) { out = ReadInt32(o); }
inline void ReadValue(const msgpack::object& o, std::int64_t& out) { out = ReadInt64(o); }
inline void ReadValue(const msgpack::object& o, bool& out) {
  if (o.type != msgpack::type::BOOLEAN) Mismatch("bool");
  out = o.via.boolean;
}
// Nil reads as an empty string, while a bool, a vector or a nested record given nil throws.
inline void ReadValue(const msgpack::object& o, std::string& out) {
  if (o.type == msgpack::type::NIL) {
    out.clear();
    return;
  }
  if (o.type != msgpack::type::STR) Mismatch("str");
  out.assign(o.via.str.ptr, o.via.str.size);
}
inline void ReadValue(const msgpack::object& o, SaveData& out) {
  if (o.type != msgpack::type::MAP) Mismatch("SaveData map");
  UnpackRecord(o, out);
}
inline void ReadValue(const msgpack::object& o, UserInfo& out) {
  if (o.type != msgpack::type::MAP) Mismatch("UserInfo map");
  UnpackRecord(o, out);
}
template <class T>
void ReadValue(const msgpack::object& o, std::vector<T>& out) {
  if (o.type != msgpack::type::ARRAY) Mismatch("array");
  // Cleared before the resize so that every element starts from its defaults; otherwise a record
  // whose map lacks a key would keep the value of the element that stood there before.
  out.clear();
  out.resize(o.via.array.size);
  for (std::uint32_t i = 0; i < o.via.array.size; ++i) ReadValue(o.via.array.ptr[i], out[i]);
}
template <class T>
void ReadValue(const msgpack::object& o, std::optional<T>& out) {
  if (o.type == msgpack::type::NIL) {
    out.reset();
    return;
  }
  // The value is created first and then read in place; nil never gets this far, so an optional
  // string keeps "absent" apart from "empty".
  out.emplace();
  ReadValue(o, *out);
}

}  // namespace body

template <class T>
void PackRecord(Packer& p, const T& value) {
  constexpr auto fields = T::Fields();
  // The count comes from the same table as the pairs below, so both agree: three fields give a
  // header of 3 and three key-value pairs. The comma fold runs left to right, which keeps each key
  // directly before its value.
  p.pack_map(static_cast<std::uint32_t>(std::tuple_size_v<decltype(fields)>));
  std::apply(
      [&](const auto&... f) {
        ((p.pack_str(static_cast<std::uint32_t>(f.name.size())),
          p.pack_str_body(f.name.data(), static_cast<std::uint32_t>(f.name.size())),
          body::PackValue(p, value.*(f.member))),
         ...);
      },
      fields);
}

// The caller must have checked that the object is a map, since via.map is read untested. Members
// without a key keep what `out` held, and a repeated key is read again, so the last one wins.
template <class T>
void UnpackRecord(const msgpack::object& map, T& out) {
  constexpr auto fields = T::Fields();
  const msgpack::object_kv* kv = map.via.map.ptr;
  for (std::uint32_t i = 0; i < map.via.map.size; ++i) {
    const msgpack::object& key = kv[i].key;
    if (key.type != msgpack::type::STR) continue;
    const std::string_view name(key.via.str.ptr, key.via.str.size);
    std::apply(
        [&](const auto&... f) {
          // Byte-exact, case-sensitive; an unknown key's value is simply not read.
          (void)((name == f.name ? (body::ReadValue(kv[i].val, out.*(f.member)), true) : false) || ...);
        },
        fields);
  }
}

// The cast is unchecked: `msg` must really be a T.
template <class T>
void SerializeBody(Packer& p, const Message& msg) {
  PackRecord(p, static_cast<const T&>(msg));
}

template <class T>
std::unique_ptr<Message> DeserializeBody(const msgpack::object& o) {
  if (o.type == msgpack::type::NIL) return nullptr;
  if (o.type != msgpack::type::MAP) body::Mismatch("message map");
  auto msg = std::make_unique<T>();
  UnpackRecord(o, *msg);
  return msg;
}

}  // namespace driftholm::net

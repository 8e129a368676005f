// Encode and decode of server messages against raw msgpack-cxx (and raw LZ4) doing the same
// work on the same bytes. Target: the game's codec within 1.5x of the raw libraries.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <vector>

#include "game/net/BodyFormatter.h"
#include "game/net/MessagePackSerializer.h"
#include "game/net/PolymorphicRegister.h"

using namespace driftholm::net;

namespace {

// Builds two sample messages, a tiny heartbeat and a save upload of about 4 KB, and times each
// through two routes: the game's serializer, and hand-written msgpack code that gives the same
// array and map layout. The raw upload route adds an LZ4 pass, and its decode runs the two steps
// backwards. Samples, and the bytes to decode, are made before the timed loop. Benchmarks that use
// the serializer call Init first; the raw ones have no need of it.
HearBeat SmallMessage() {
  HearBeat beat;
  beat.TimeTick = 638400000000000000LL;
  beat.UniId = 321;
  return beat;
}

// Adds items until the estimated size reaches 4096, so the item that crosses the line is kept. The
// first has the key Unit_1_100101 (13), type float (5) and value 0 (1), and counts as 39 with the
// allowance, so the list ends up at around a hundred items.
GameSaveRequest Upload4K() {
  GameSaveRequest req;
  req.GameVersion = "1.0.0";
  req.UniId = 250;
  req.SaveItems.emplace();
  std::size_t bytes = 0;
  for (int i = 0; bytes < 4096; ++i) {
    SaveData item{"Unit_1_" + std::to_string(100101 + i), i % 3 ? "int" : "float", std::to_string(i * 37 % 1000)};
    // The 20 stands for what surrounds the three texts: the map header, the names Key, Type and
    // Value with their headers, and a header for each short text come to 19 bytes. It has to be
    // counted before the move below empties the item.
    bytes += item.Key->size() + item.Type->size() + item.Value->size() + 20;
    req.SaveItems->push_back(std::move(item));
  }
  return req;
}

// Runs ahead of the timed loop, so the cost of registration stays out of the results.
void Init() { PolymorphicRegister::Load(); }

// Raw msgpack-cxx: the same array/map layout written by hand.
void RawPack(Packer& p, const HearBeat& m) {
  // A message is a pair, its id and then a map of its fields; the raw readers rely on the body
  // being at index 1.
  p.pack_array(2);
  // The fixed form takes five bytes whatever the id, where pack_int32 would shrink a small one.
  // The whole heartbeat comes to 34 bytes: 1 + 5 for the pair and id, 1 for the map, 9 + 9 for
  // TimeTick and 6 + 3 for UniId.
  p.pack_fix_int32(HearBeat::MsgID);
  p.pack_map(2);
  // Lengths are written by hand here and must match the bytes that follow, or the reader loses its
  // place in the stream.
  p.pack_str(8);
  p.pack_str_body("TimeTick", 8);
  p.pack_int64(m.TimeTick);
  p.pack_str(5);
  p.pack_str_body("UniId", 5);
  p.pack_int32(m.UniId);
}

void PackStr(Packer& p, const std::string& s) {
  p.pack_str(static_cast<std::uint32_t>(s.size()));
  p.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}

// Dereferences GameVersion, SaveItems and the three texts of an item unchecked, so it suits only a
// message with all of them set, as Upload4K makes.
void RawPack(Packer& p, const GameSaveRequest& m) {
  p.pack_array(2);
  p.pack_fix_int32(GameSaveRequest::MsgID);
  // The count must equal the key and value pairs written below, ServerCode included even though
  // its value is nil.
  p.pack_map(5);
  PackStr(p, "RoleId");
  p.pack_int64(m.RoleId);
  PackStr(p, "ServerCode");
  p.pack_nil();
  PackStr(p, "GameVersion");
  PackStr(p, *m.GameVersion);
  PackStr(p, "SaveItems");
  p.pack_array(static_cast<std::uint32_t>(m.SaveItems->size()));
  for (const auto& item : *m.SaveItems) {
    p.pack_map(3);
    PackStr(p, "Key");
    PackStr(p, *item.Key);
    PackStr(p, "Type");
    PackStr(p, *item.Type);
    PackStr(p, "Value");
    PackStr(p, *item.Value);
  }
  PackStr(p, "UniId");
  p.pack_int32(m.UniId);
}

// A msgpack string is just a pointer and a length into memory the object does not own, so the copy
// lets the text outlive the unpacked handle. The caller must know that the object is a string, as
// the type is not checked.
std::string Str(const msgpack::object& o) { return std::string(o.via.str.ptr, o.via.str.size); }

// Raw decode: unpack, then copy the fields out by key, as any reader has to.
HearBeat RawUnpackSmall(const std::vector<std::uint8_t>& bytes) {
  // The handle owns the unpacked tree and body refers into it, so it has to live until the fields
  // are copied out.
  auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto& body = handle.get().via.array.ptr[1];
  HearBeat out;
  for (std::uint32_t i = 0; i < body.via.map.size; ++i) {
    const auto& kv = body.via.map.ptr[i];
    // Matching by name lets the fields come in any order and passes over unknown ones, at the
    // price of a string built for each key.
    const std::string key = Str(kv.key);
    if (key == "TimeTick") out.TimeTick = kv.val.as<std::int64_t>();
    else if (key == "UniId") out.UniId = kv.val.as<std::int32_t>();
  }
  return out;
}

// Takes a pointer and a size rather than a vector, so that it can read straight from the LZ4
// output buffer. ServerCode is passed over and keeps its default.
GameSaveRequest RawUnpackUpload(const char* data, std::size_t size) {
  auto handle = msgpack::unpack(data, size);
  const auto& body = handle.get().via.array.ptr[1];
  GameSaveRequest out;
  for (std::uint32_t i = 0; i < body.via.map.size; ++i) {
    const auto& kv = body.via.map.ptr[i];
    const std::string key = Str(kv.key);
    if (key == "SaveItems") {
      // Set before the loop, so an empty array still gives a list that is present but empty.
      out.SaveItems.emplace();
      for (std::uint32_t j = 0; j < kv.val.via.array.size; ++j) {
        const auto& map = kv.val.via.array.ptr[j];
        SaveData item;
        for (std::uint32_t k = 0; k < map.via.map.size; ++k) {
          const std::string f = Str(map.via.map.ptr[k].key);
          if (f == "Key") item.Key = Str(map.via.map.ptr[k].val);
          else if (f == "Type") item.Type = Str(map.via.map.ptr[k].val);
          else if (f == "Value") item.Value = Str(map.via.map.ptr[k].val);
        }
        out.SaveItems->push_back(std::move(item));
      }
    } else if (key == "GameVersion") {
      out.GameVersion = Str(kv.val);
    } else if (key == "UniId") {
      out.UniId = kv.val.as<std::int32_t>();
    } else if (key == "RoleId") {
      out.RoleId = kv.val.as<std::int64_t>();
    }
  }
  return out;
}

void BM_EncodeSmall(benchmark::State& state) {
  Init();
  const HearBeat m = SmallMessage();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    // Clearing keeps the capacity, so after the first pass the vector's growth is no longer part
    // of the time.
    out.clear();
    MessagePackSerializer::Serialize(out, &m);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeSmall);

void BM_RawEncodeSmall(benchmark::State& state) {
  const HearBeat m = SmallMessage();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    ByteSink sink{&out};
    Packer p(sink);
    RawPack(p, m);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RawEncodeSmall);

void BM_DecodeSmall(benchmark::State& state) {
  Init();
  const HearBeat m = SmallMessage();
  // Encoded once up front; the loop times decoding alone.
  const auto bytes = MessagePackSerializer::Serialize(&m);
  for (auto _ : state) benchmark::DoNotOptimize(MessagePackSerializer::Deserialize(bytes));
}
BENCHMARK(BM_DecodeSmall);

void BM_RawDecodeSmall(benchmark::State& state) {
  const HearBeat m = SmallMessage();
  std::vector<std::uint8_t> bytes;
  ByteSink sink{&bytes};
  Packer p(sink);
  RawPack(p, m);
  for (auto _ : state) benchmark::DoNotOptimize(RawUnpackSmall(bytes));
}
BENCHMARK(BM_RawDecodeSmall);

void BM_EncodeUpload4K(benchmark::State& state) {
  Init();
  const GameSaveRequest m = Upload4K();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    MessagePackSerializer::Serialize(out, &m);
    benchmark::DoNotOptimize(out.data());
  }
  // A nominal size, not the exact length of the encoded message. The four upload benchmarks use
  // the same figure, so their throughputs can be compared.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_EncodeUpload4K);

void BM_RawEncodeUpload4K(benchmark::State& state) {
  const GameSaveRequest m = Upload4K();
  std::vector<std::uint8_t> plain;
  std::vector<char> compressed;
  for (auto _ : state) {
    plain.clear();
    ByteSink sink{&plain};
    Packer p(sink);
    RawPack(p, m);
    // The bound is LZ4's worst case, for example 4128 for 4096 bytes in, so compression cannot run
    // out of room. The plain size is the same on each pass, so only the first resize allocates.
    compressed.resize(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), compressed.data(),
                                       static_cast<int>(plain.size()), static_cast<int>(compressed.size()));
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_RawEncodeUpload4K);

void BM_DecodeUpload4K(benchmark::State& state) {
  Init();
  const GameSaveRequest m = Upload4K();
  const auto bytes = MessagePackSerializer::Serialize(&m);
  for (auto _ : state) benchmark::DoNotOptimize(MessagePackSerializer::Deserialize(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_DecodeUpload4K);

void BM_RawDecodeUpload4K(benchmark::State& state) {
  const GameSaveRequest m = Upload4K();
  std::vector<std::uint8_t> plain;
  ByteSink sink{&plain};
  Packer p(sink);
  RawPack(p, m);
  std::vector<char> compressed(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(plain.size()))));
  const int n = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()), compressed.data(),
                                     static_cast<int>(plain.size()), static_cast<int>(compressed.size()));
  // A raw LZ4 block does not record its unpacked size; here it is known from the packing above.
  std::vector<char> out(plain.size());
  for (auto _ : state) {
    // Reads n bytes, not compressed.size(), since the buffer was sized for the worst case and its
    // tail holds no data.
    const int got = LZ4_decompress_safe(compressed.data(), out.data(), n, static_cast<int>(out.size()));
    benchmark::DoNotOptimize(RawUnpackUpload(out.data(), static_cast<std::size_t>(got)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_RawDecodeUpload4K);

}  // namespace

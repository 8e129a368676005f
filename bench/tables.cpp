// Config-table speed: a lookup of a loaded table should be one registry lookup and one hash
// lookup; a load decodes the column lists and builds every row once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/net/framework/ConfigProxies.h"
#include "game/net/framework/GameDataManager.h"
#include "game/net/framework/TableSerializer.h"
#include "game/net/framework/XBuffer.h"

namespace {

namespace cfg = driftholm::Vext::Client::Config;

void BM_GetBinHit(benchmark::State& state) {
  cfg::GameDataManager::ReloadAll(DRIFTHOLM_DATA_DIR);
  // The pointer is fetched before the loop, so only the lookup itself is timed, not the reload or
  // the `Instance()` call.
  const auto store = cfg::GameDataManager::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(store->GetBin<cfg::t_itemBean>(101));
}
BENCHMARK(BM_GetBinHit);

// Builds the encoded input for the decode benchmark. The table is held by column: row i is the
// i-th entry of each list, so every pass must push to all four to keep them the same length. With
// i = 3 the row is id 3, "item 3", the shared description and show 1.
std::vector<std::uint8_t> WideItemTable(int rows, bool compressed) {
  cfg::t_itemBeanDeserializeProxy proxy;
  // `datas` and each list in it start out empty and must be emplaced before the loop pushes
  // through them.
  proxy.datas.emplace();
  auto& d = *proxy.datas;
  d.t_id.emplace();
  d.t_name.emplace();
  d.t_desc.emplace();
  d.t_show.emplace();
  for (int i = 0; i < rows; ++i) {
    d.t_id->push_back(i);
    d.t_name->push_back("item " + std::to_string(i));
    d.t_desc->push_back("a description that is a little longer than a name");
    d.t_show->push_back(i % 2);
  }
  return cfg::TableSerializer::Serialize<cfg::t_itemBeanDeserializeProxy>(
      proxy, compressed ? cfg::TableSerializer::DefaultOptions() : cfg::TableSerializer::PlainOptions());
}

void BM_DecodeItemTable(benchmark::State& state) {
  // Encoded once, outside the timed loop, so the loop measures decoding alone.
  const auto bytes = WideItemTable(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(cfg::TableSerializer::Deserialize<cfg::t_itemBeanDeserializeProxy>(bytes));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // This counts encoded bytes, so plain and compressed runs of 1000 rows compare better by items
  // per second.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeItemTable)->Args({1000, 0})->Args({1000, 1})->Args({20000, 1});

void BM_XBufferIntRoundTrip(benchmark::State& state) {
  std::vector<std::uint8_t> buffer(4096);
  using driftholm::Vext::Client::XBuffer;
  for (auto _ : state) {
    // `w` is both the value written and the cursor. The loop never advances it itself, so it ends
    // only because `WriteInt` moves it on.
    std::int32_t w = 0;
    while (w + 4 <= static_cast<std::int32_t>(buffer.size())) XBuffer::WriteInt(w, buffer, w);
    std::int32_t r = 0;
    std::int64_t sum = 0;
    while (r + 4 <= static_cast<std::int32_t>(buffer.size())) sum += XBuffer::ReadInt(buffer, r);
    benchmark::DoNotOptimize(sum);
  }
  // Doubled because an iteration passes over the buffer twice, once writing and once reading.
  state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_XBufferIntRoundTrip);

}  // namespace

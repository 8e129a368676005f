// Preference store: the end-of-frame commit must stay far below a frame's budget.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefStore.h"

using namespace driftholm::engine;
namespace fs = std::filesystem;

namespace {

// Times the preference store's commits and reads, on a file and in memory. The file case works in
// a temporary directory, which this type clears at the start and deletes at the end; the commit
// cases with writes share one loop, so their difference is the cost of the file.
struct BenchDb {
  BenchDb() : dir(fs::temp_directory_path() / ("driftholm-bench-prefs-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(dir);
  }
  ~BenchDb() {
    // The error_code form does not throw on a failed delete, which in a destructor would end the
    // program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

std::vector<std::string> MakeKeys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("building_" + std::to_string(i) + "_level");
  return keys;
}

// One frame: 100 changed values (ints, floats, a string), then the commit.
void CommitHundredWrites(benchmark::State& state, PrefStore& store) {
  const auto keys = MakeKeys(100);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < 100; ++i) {
      // Tested first because 9, 19 and so on are odd too: 10 strings, 40 floats and 50 ints.
      if (i % 10 == 9) {
        store.SetString(keys[i], "{\"amount\":" + std::to_string(frame + i) + "}");
      } else if (i % 2) {
        store.SetFloat(keys[i], static_cast<float>(frame) * 0.5f + static_cast<float>(i));
      } else {
        // The frame number is in each value, so a key never gets the same value twice running.
        store.SetInt(keys[i], frame + i);
      }
    }
    if (!store.Commit()) state.SkipWithError("commit failed");
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

void BM_CommitHundredWritesFile(benchmark::State& state) {
  // Declared before the store, so the store is destroyed before its directory is deleted.
  BenchDb db;
  auto store = PrefStore::OpenFile(db.dir / "prefs.db");
  // A save of realistic size around the keys being written.
  for (int i = 0; i < 1000; ++i) store->SetInt("other_" + std::to_string(i), i);
  // Keeps the thousand filler writes out of the first timed commit.
  store->Flush();
  CommitHundredWrites(state, *store);
}
BENCHMARK(BM_CommitHundredWritesFile)->Unit(benchmark::kMicrosecond);

void BM_CommitHundredWritesMemory(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  CommitHundredWrites(state, *store);
}
BENCHMARK(BM_CommitHundredWritesMemory)->Unit(benchmark::kMicrosecond);

void BM_CommitNothingPending(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  for (auto _ : state) benchmark::DoNotOptimize(store->Commit());
}
BENCHMARK(BM_CommitNothingPending);

void BM_GetInt(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  const auto keys = MakeKeys(1000);
  for (int i = 0; i < 1000; ++i) store->SetInt(keys[i], i);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[i]));
    // Walks through all 1000 keys and wraps, so one repeated lookup does not flatter the result.
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
  auto store = PrefStore::InMemory();
  // Too long for a std::string to hold inline, so any copy of it has to allocate.
  store->SetString("data_center", std::string(400, 'x'));
  for (auto _ : state) benchmark::DoNotOptimize(store->GetString("data_center"));
}
BENCHMARK(BM_GetString);

}  // namespace

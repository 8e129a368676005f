// Amount arithmetic and texts beside the same work on a double. The wallet adds, spends and
// compares on every tick and the HUD shows amounts every frame, so these must stay cheap and must
// not allocate. Each Currency run reports its heap allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "game/core/Currency.h"

namespace {
// Running count of calls to the replaced operator new, shared by every benchmark in the program.
// It is never reset, so Measure takes the difference of two readings instead of the value itself.
std::size_t allocations = 0;

// Kept out of line so the compiler does not pair the replaced operators with malloc and free.
[[gnu::noinline]] void* RawAllocate(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
[[gnu::noinline]] void RawFree(void* p) { std::free(p); }
}  // namespace

// Replaces the global operator for the whole program, so allocations made inside std::string or
// the game's own code count too. A null result must become bad_alloc, because callers of this form
// do not check for null.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = RawAllocate(size)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { RawFree(p); }
void operator delete[](void* p) noexcept { RawFree(p); }
// The sized forms are replaced as well, so memory that came from malloc always goes back through
// free, whichever form the compiler picks.
void operator delete(void* p, std::size_t) noexcept { RawFree(p); }
void operator delete[](void* p, std::size_t) noexcept { RawFree(p); }

namespace {

using driftholm::Currency;

// Groups run from the lowest up in steps of a thousand, the first holding thousandths. The vector
// itself allocates, so amounts are built before Measure starts counting.
Currency Amount(std::vector<std::int64_t> groups) { return Currency::FromGroups(groups); }

// Runs the loop body and reports the allocations it made per iteration.
template <typename Body>
void Measure(benchmark::State& state, Body&& body) {
  // Read after the caller's setup, which keeps the setup's allocations out of the result.
  const std::size_t before = allocations;
  for (auto _ : state) body();
  // kAvgIterations divides by the iteration count: 2,000 allocations over 1,000 iterations are
  // reported as 2.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                benchmark::Counter::kAvgIterations);
}

void BM_Add_Currency(benchmark::State& state) {
  Currency total;
  const Currency income = Amount({678, 345, 12});  // 12,345.678
  Measure(state, [&] {
    total.Add(income);
    benchmark::DoNotOptimize(total);
  });
}
BENCHMARK(BM_Add_Currency);

void BM_Add_Double(benchmark::State& state) {
  double total = 0;
  double income = 12345.678;
  Measure(state, [&] {
    // Makes the compiler assume income may have changed, so it cannot work the sum out ahead of
    // the loop.
    benchmark::DoNotOptimize(income);
    total += income;
    benchmark::DoNotOptimize(total);
  });
}
BENCHMARK(BM_Add_Double);

void BM_Use_Currency(benchmark::State& state) {
  // The top group stands so far above the cost that repeated payments cannot run the wallet dry.
  Currency wallet = Amount({0, 0, 0, 0, 0, 0, 0, 0, 0, 999});
  const Currency cost = Amount({678, 345, 12});
  Measure(state, [&] {
    benchmark::DoNotOptimize(wallet.Use(cost));
    benchmark::DoNotOptimize(wallet);
  });
}
BENCHMARK(BM_Use_Currency);

void BM_Use_Double(benchmark::State& state) {
  // Doubles of this size lie about 1.4e14 apart, so subtracting 12345.678 rounds back to the same
  // value and the paying branch is taken on every pass.
  double wallet = 9.99e29;
  double cost = 12345.678;
  Measure(state, [&] {
    benchmark::DoNotOptimize(cost);
    const bool paid = wallet >= cost;
    if (paid) wallet -= cost;
    benchmark::DoNotOptimize(paid);
    benchmark::DoNotOptimize(wallet);
  });
}
BENCHMARK(BM_Use_Double);

// Two amounts that agree in every group but the lowest: the comparison walks the whole row.
void BM_Compare_Currency(benchmark::State& state) {
  Currency a = Amount({1, 2, 3, 4, 5, 6});
  Currency b = Amount({2, 2, 3, 4, 5, 6});
  Measure(state, [&] {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    const bool less = a < b;
    benchmark::DoNotOptimize(less);
  });
}
BENCHMARK(BM_Compare_Currency);

void BM_Compare_Double(benchmark::State& state) {
  // The same two amounts as in the Currency run. Doubles near 6e12 are about 0.001 apart, so these
  // two still differ.
  double a = 6005004003002.001;
  double b = 6005004003002.002;
  Measure(state, [&] {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    const bool less = a < b;
    benchmark::DoNotOptimize(less);
  });
}
BENCHMARK(BM_Compare_Double);

void BM_MultiplyInt_Currency(benchmark::State& state) {
  // This is 7,012,345.5. Times 3 the lowest group reaches 1500, leaving 500 and carrying 1, for
  // 21,037,036.5 in all.
  Currency cost = Amount({500, 345, 12, 7});
  int factor = 3;
  Measure(state, [&] {
    benchmark::DoNotOptimize(factor);
    Currency product = cost * factor;
    benchmark::DoNotOptimize(product);
  });
}
BENCHMARK(BM_MultiplyInt_Currency);

void BM_MultiplyInt_Double(benchmark::State& state) {
  double cost = 7012345.5;
  int factor = 3;
  Measure(state, [&] {
    benchmark::DoNotOptimize(factor);
    double product = cost * factor;
    benchmark::DoNotOptimize(product);
  });
}
BENCHMARK(BM_MultiplyInt_Double);

void BM_MultiplyFloat_Currency(benchmark::State& state) {
  Currency cost = Amount({500, 345, 12, 7});
  float factor = 1.15f;
  Measure(state, [&] {
    benchmark::DoNotOptimize(factor);
    Currency product = cost * factor;
    benchmark::DoNotOptimize(product);
  });
}
BENCHMARK(BM_MultiplyFloat_Currency);

void BM_MultiplyFloat_Double(benchmark::State& state) {
  double cost = 7012345.5;
  float factor = 1.15f;
  Measure(state, [&] {
    benchmark::DoNotOptimize(factor);
    // The float factor widens to double before the multiplication.
    double product = cost * factor;
    benchmark::DoNotOptimize(product);
  });
}
BENCHMARK(BM_MultiplyFloat_Double);

void BM_GetValueText_Currency(benchmark::State& state) {
  Currency amount = Amount({0, 567, 234, 12});  // 12.23M
  Measure(state, [&] {
    benchmark::DoNotOptimize(amount);
    std::string text = amount.GetValueText("");
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(BM_GetValueText_Currency);

void BM_GetValueText_CurrencyUnits(benchmark::State& state) {
  Currency amount = Amount({250, 7});  // 7.25, through the "0.##" pattern
  Measure(state, [&] {
    benchmark::DoNotOptimize(amount);
    std::string text = amount.GetValueText("");
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(BM_GetValueText_CurrencyUnits);

void BM_GetValueText_Double(benchmark::State& state) {
  // Already scaled to millions, so this run times the number pattern alone, without choosing a
  // unit letter.
  double amount = 12.234567;
  Measure(state, [&] {
    benchmark::DoNotOptimize(amount);
    std::string text = driftholm::engine::ToText(amount, "0.##");
    benchmark::DoNotOptimize(text);
  });
}
BENCHMARK(BM_GetValueText_Double);

}  // namespace

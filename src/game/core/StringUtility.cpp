/*
 * Builds texts on strings borrowed from one shared pool. Each text function takes a builder,
 * appends to it, copies the result out and hands the builder back, so its grown buffer serves a
 * later call. The pool is a stack of free builders with a count of those made. Nothing here locks,
 * so calls must not overlap on different threads.
 */
#include "game/core/StringUtility.h"

#include "engine/Log.h"
#include "engine/StaticState.h"

namespace driftholm {
namespace {
struct Pool {
  std::vector<std::unique_ptr<std::string>> free;
  int created = 0;
  Pool() { free.reserve(StringUtility::kInitialCapacity); }
};
Pool& ThePool() {
  static Pool pool;
  return pool;
}
void WarnWhenFull() {
  // `created` counts builders made since the last reset and does not fall when one is dropped.
  // From the 100th on, each take and each return logs this, yet no request is refused.
  if (ThePool().created >= StringUtility::MaxCount) engine::Log::Warning("Pool count reach to MaxCount.");
}
}  // namespace

std::unique_ptr<std::string> StringUtility::Create() {
  ++ThePool().created;
  return std::make_unique<std::string>();
}

std::unique_ptr<std::string> StringUtility::GetStringBuilder() {
  WarnWhenFull();
  auto& pool = ThePool();
  if (pool.free.empty()) return Create();
  // The builder returned last goes out first. It still holds its old text until the clear below.
  auto builder = std::move(pool.free.back());
  pool.free.pop_back();
  builder->clear();
  return builder;
}

void StringUtility::Release(std::unique_ptr<std::string> builder) {
  if (!builder) return;
  WarnWhenFull();
  auto& pool = ThePool();
  if (static_cast<int>(pool.free.size()) < MaxCount) pool.free.push_back(std::move(builder));
}

int StringUtility::CreatedCount() { return ThePool().created; }
int StringUtility::PooledCount() { return static_cast<int>(ThePool().free.size()); }
void StringUtility::ResetPool() {
  ThePool().free.clear();
  ThePool().created = 0;
}

std::string StringUtility::ConcatArgs(std::span<const engine::FormatArg> args) {
  auto builder = GetStringBuilder();
  for (const auto& a : args) builder->append(a.Text(""));
  // A copy, not a move: moving would carry the buffer off with the result and leave the pool a
  // builder without it.
  std::string text = *builder;
  Release(std::move(builder));
  return text;
}

std::string StringUtility::Concat(std::span<const std::string> values) {
  auto builder = GetStringBuilder();
  for (const auto& v : values) builder->append(v);
  std::string text = *builder;
  Release(std::move(builder));
  return text;
}

std::string StringUtility::FormatArgs(std::string_view src, std::span<const engine::FormatArg> args) {
  auto builder = GetStringBuilder();
  builder->append(engine::FormatArgs(src, args));
  std::string text = *builder;
  Release(std::move(builder));
  return text;
}

std::string StringUtility::Format(std::string_view src, std::span<const std::string> values) {
  std::vector<engine::FormatArg> args(values.begin(), values.end());
  return FormatArgs(src, args);
}

namespace {
// Registered so that a static-state reset empties the pool and restarts the count behind the
// warning.
[[maybe_unused]] const bool kStringUtilityReset = engine::StaticState::Register("StringUtility", &StringUtility::ResetPool);
}  // namespace

}  // namespace driftholm

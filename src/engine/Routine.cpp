/*
 * Supplies the frame memory, wait recording and error handling behind coroutine routines. The
 * scheduler makes an entry current before resuming a routine, and an awaiter that suspends writes
 * its wait onto that entry through RecordWait. The previous entry must be put back afterwards,
 * since one routine can start another while it runs.
 */
#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/RoutineScheduler.h"

namespace driftholm::engine {

namespace detail {
namespace {
RoutineEntry* g_current = nullptr;
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // the sanitizer sees every frame freed
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept
constexpr std::size_t kKeepPerClass = 512;

struct FreeFrameBlock {
  FreeFrameBlock* next;
};
// Trivially destructible on purpose: frames freed while the program ends still find it.
struct FramePool {
  FreeFrameBlock* heads[kClasses];
  std::size_t counts[kClasses];
};
thread_local FramePool g_frames{};

// Sizes 1 to 64 give class 0, 65 gives 1 and 2048 gives 31; 2049 gives 32, which is past the pool.
std::size_t FrameClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
}  // namespace

void* AllocateFrame(std::size_t size) {
  const std::size_t cls = FrameClass(size);
  if (!kPoolFrames || cls >= kClasses) return ::operator new(size);
  if (FreeFrameBlock* block = g_frames.heads[cls]) {
    g_frames.heads[cls] = block->next;
    --g_frames.counts[cls];
    return block;
  }
  // Rounded up to the class's full size, so the block can later serve any frame of that class: 70
  // bytes takes 128.
  return ::operator new((cls + 1) * kGrain);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
  const std::size_t cls = FrameClass(size);
  if (!kPoolFrames || cls >= kClasses || g_frames.counts[cls] >= kKeepPerClass) {
    ::operator delete(frame);
    return;
  }
  auto* block = static_cast<FreeFrameBlock*>(frame);
  block->next = g_frames.heads[cls];
  g_frames.heads[cls] = block;
  ++g_frames.counts[cls];
}

RoutineEntry* CurrentEntry() { return g_current; }
RoutineEntry* SetCurrentEntry(RoutineEntry* e) {
  RoutineEntry* old = g_current;
  g_current = e;
  return old;
}

void RecordWait(std::coroutine_handle<> leaf, int kind, double value, PredicateRef pred) {
  RoutineEntry* e = g_current;
  if (!e) {
    Log::Error("routine awaited outside of a started routine; it will never resume");
    return;
  }
  // The innermost suspended coroutine, so resuming continues inside an awaited child.
  e->leaf = leaf;
  e->wait = kind;
  e->waitValue = value;
  e->predicate = pred;
  e->recorded = true;
}
}  // namespace detail

// Returning normally lets the coroutine reach its final suspend, so a parent awaiting it carries
// on.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& ex) {
    Log::Error(std::string("routine stopped by an exception: ") + ex.what());
  } catch (...) {
    Log::Error("routine stopped by an unknown exception");
  }
}

Routine AfterSeconds(float seconds, std::function<void()> fn) {
  co_await WaitForSeconds{seconds};
  fn();
}

}  // namespace driftholm::engine

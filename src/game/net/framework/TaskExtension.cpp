/*
 * Turns a scheduler timer into an awaitable task, which fails with TaskAbandoned if the timer's
 * callback is dropped unrun.
 */
#include "game/net/framework/TaskExtension.h"

namespace driftholm::Vext::Client {

Task<void> Delay(MainThreadScheduler& scheduler, std::chrono::milliseconds delay) {
  TaskCompletionSource<void> done;
  scheduler.Schedule(std::chrono::duration<double>(delay).count(),
                     [done] { done.TrySetResult(); });
  return done.GetTask();
}

}  // namespace driftholm::Vext::Client

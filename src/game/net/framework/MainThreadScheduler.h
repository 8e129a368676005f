#pragma once
// The main thread's queue of work and its timers. Any thread may post work or start a timer;
// everything runs inside Pump, which the game calls once per frame with the real time since
// start-up (unaffected by the time scale). Timers count that real time, so a test that feeds
// Pump chosen times gets the same order of events on every run.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace driftholm::Vext::Client {

namespace detail {
class SchedulerCore;
// Where a suspended task continues: the scheduler that was pumping when it suspended.
std::weak_ptr<SchedulerCore> CurrentCore();
bool IsCurrentCore(const std::weak_ptr<SchedulerCore>& core);
// Runs `work` inside the core's next pump; dropped when that scheduler is gone.
void PostToCore(const std::weak_ptr<SchedulerCore>& core, std::function<void()> work);
}  // namespace detail

class MainThreadScheduler {
 public:
  using TimerId = std::uint64_t;

  MainThreadScheduler();
  ~MainThreadScheduler();
  MainThreadScheduler(const MainThreadScheduler&) = delete;
  MainThreadScheduler& operator=(const MainThreadScheduler&) = delete;

  // The game's main-thread scheduler; the frame loop pumps it with PumpMain.
  static MainThreadScheduler& Main();
  static void PumpMain(double realTimeSeconds) { Main().Pump(realTimeSeconds); }
  // The scheduler pumping on the calling thread right now, or null.
  static MainThreadScheduler* Current();
  static MainThreadScheduler& CurrentOrMain();

  void Post(std::function<void()> work);
  // Runs `work` in the first pump whose time is at least Now() + delaySeconds.
  TimerId Schedule(double delaySeconds, std::function<void()> work);
  // False when the timer has fired, was cancelled or never existed.
  bool Cancel(TimerId id);

  // Runs the work posted before this call, then every timer that is due. Work posted while
  // pumping waits for the next pump. A nested call does nothing.
  void Pump(double realTimeSeconds);
  // Real time of the latest pump (never goes back).
  double Now() const;
  std::size_t PendingPosts() const;
  std::size_t PendingTimers() const;

 private:
  friend std::weak_ptr<detail::SchedulerCore> detail::CurrentCore();
  std::shared_ptr<detail::SchedulerCore> core_;
};

}  // namespace driftholm::Vext::Client

/*
 * Callers put work into a shared core guarded by one mutex; Pump takes the due work out in batches
 * and runs it with the mutex released, so that work may itself post, schedule or cancel. Tasks can
 * hold the core weakly, so a post that arrives after the scheduler is gone finds no core, or a
 * closed one, and is dropped. Two thread-local variables name the core pumping on this thread.
 * Begin marks the core busy, so each pass it opens has to finish with End or later pumps would do
 * nothing.
 */
#include "game/net/framework/MainThreadScheduler.h"

#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace driftholm::Vext::Client {
namespace detail {

class SchedulerCore {
 public:
  explicit SchedulerCore(MainThreadScheduler* owner) : owner_(owner) {}

  MainThreadScheduler* Owner() const { return owner_; }

  // After Close the work is dropped. The parameter outlives the lock guard, so its destructor runs
  // with the mutex free.
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    posted_.push_back(std::move(work));
  }

  // Counts from the latest pump's time, not from the moment of the call: with now_ at 10 and a
  // delay of 0.5 the timer is due at 10.5. A negative delay counts as zero. Once closed, an id is
  // still handed out, but it never fires and Cancel returns false for it.
  MainThreadScheduler::TimerId Schedule(double delaySeconds, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    const auto id = ++lastTimer_;
    if (closed_) return id;
    const double due = now_ + (delaySeconds > 0 ? delaySeconds : 0.0);
    timers_.emplace(std::make_pair(due, id), std::move(work));
    dueOf_.emplace(id, due);
    return id;
  }

  bool Cancel(MainThreadScheduler::TimerId id) {
    std::function<void()> dropped;  // destroyed outside the lock: it may own suspended work
    std::lock_guard lock(mutex_);
    const auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return false;
    // Both maps are changed together under the lock, so an id found in dueOf_ is in timers_ too.
    const auto timer = timers_.find(std::make_pair(it->second, id));
    dropped = std::move(timer->second);
    timers_.erase(timer);
    dueOf_.erase(it);
    return true;
  }

  // Collects what this pump runs; false when a pump is already running or nothing is due.
  bool Begin(double now, std::vector<std::function<void()>>& posted,
             std::vector<std::function<void()>>& timers) {
    std::lock_guard lock(mutex_);
    if (pumping_) return false;
    // Done before the early return below, so the clock advances on idle frames as well.
    if (now > now_) now_ = now;
    // Most frames have nothing to run: no pass is opened for them.
    if (posted_.empty() && (timers_.empty() || timers_.begin()->first.first > now_)) return false;
    pumping_ = true;
    posted.swap(posted_);
    // Due timers leave in order of due time, then id. Once taken they are in neither map, so
    // Cancel returns false for them even before they run.
    while (!timers_.empty() && timers_.begin()->first.first <= now_) {
      auto node = timers_.extract(timers_.begin());
      dueOf_.erase(node.key().second);
      timers.push_back(std::move(node.mapped()));
    }
    return true;
  }

  void End() {
    std::lock_guard lock(mutex_);
    pumping_ = false;
  }

  // Refuses new work and drops what is pending. Dropping may finish abandoned tasks whose
  // continuations post again, so it repeats until nothing is left.
  void Close() {
    // The containers are declared outside the locked block, so the dropped closures are destroyed
    // after the mutex is released; their destructors may call Post, which locks it.
    for (;;) {
      std::vector<std::function<void()>> posted;
      std::map<std::pair<double, MainThreadScheduler::TimerId>, std::function<void()>> timers;
      {
        std::lock_guard lock(mutex_);
        closed_ = true;
        posted.swap(posted_);
        timers.swap(timers_);
        dueOf_.clear();
      }
      if (posted.empty() && timers.empty()) return;
    }
  }

  double Now() const {
    std::lock_guard lock(mutex_);
    return now_;
  }
  std::size_t PendingPosts() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
  }
  std::size_t PendingTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
  }

 private:
  MainThreadScheduler* owner_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::map<std::pair<double, MainThreadScheduler::TimerId>, std::function<void()>> timers_;
  // Gives Cancel the due time it needs to rebuild a key of timers_ from the id alone.
  std::unordered_map<MainThreadScheduler::TimerId, double> dueOf_;
  MainThreadScheduler::TimerId lastTimer_ = 0;
  double now_ = 0.0;
  bool pumping_ = false;
  bool closed_ = false;
};

namespace {
thread_local std::weak_ptr<SchedulerCore> tCurrent;
thread_local SchedulerCore* tCurrentRaw = nullptr;

// Exceptions stop here, so one failing item neither blocks the rest of the batch nor keeps Pump
// from reaching End. An empty function is skipped.
void RunGuarded(std::function<void()>& work) {
  try {
    if (work) work();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("main-thread work failed: ") + e.what());
  } catch (...) {
    engine::Log::Error("main-thread work failed: unknown exception");
  }
}
}  // namespace

std::weak_ptr<SchedulerCore> CurrentCore() { return tCurrent; }

bool IsCurrentCore(const std::weak_ptr<SchedulerCore>& core) {
  const auto locked = core.lock();
  return locked && locked.get() == tCurrentRaw;
}

void PostToCore(const std::weak_ptr<SchedulerCore>& core, std::function<void()> work) {
  if (const auto locked = core.lock()) locked->Post(std::move(work));
}

}  // namespace detail

MainThreadScheduler::MainThreadScheduler() : core_(std::make_shared<detail::SchedulerCore>(this)) {}

// Closing explicitly matters because a PostToCore on another thread may hold the core alive for a
// moment longer.
MainThreadScheduler::~MainThreadScheduler() { core_->Close(); }

MainThreadScheduler& MainThreadScheduler::Main() {
  static MainThreadScheduler main;
  return main;
}

MainThreadScheduler* MainThreadScheduler::Current() {
  return detail::tCurrentRaw ? detail::tCurrentRaw->Owner() : nullptr;
}

MainThreadScheduler& MainThreadScheduler::CurrentOrMain() {
  auto* current = Current();
  return current ? *current : Main();
}

void MainThreadScheduler::Post(std::function<void()> work) { core_->Post(std::move(work)); }

MainThreadScheduler::TimerId MainThreadScheduler::Schedule(double delaySeconds,
                                                           std::function<void()> work) {
  return core_->Schedule(delaySeconds, std::move(work));
}

bool MainThreadScheduler::Cancel(TimerId id) { return core_->Cancel(id); }

void MainThreadScheduler::Pump(double realTimeSeconds) {
  std::vector<std::function<void()>> posted;
  std::vector<std::function<void()>> timers;
  if (!core_->Begin(realTimeSeconds, posted, timers)) return;

  // The old values are kept because work may pump a different scheduler; when that one ends, this
  // core must become current again.
  auto previous = std::exchange(detail::tCurrent, core_);
  auto* previousRaw = std::exchange(detail::tCurrentRaw, core_.get());
  for (auto& work : posted) detail::RunGuarded(work);
  for (auto& work : timers) detail::RunGuarded(work);
  // Closures are destroyed while this core is still current, so code run by their destructors sees
  // the same scheduler as the work did.
  posted.clear();
  timers.clear();
  detail::tCurrent = std::move(previous);
  detail::tCurrentRaw = previousRaw;
  core_->End();
}

double MainThreadScheduler::Now() const { return core_->Now(); }

std::size_t MainThreadScheduler::PendingPosts() const { return core_->PendingPosts(); }

std::size_t MainThreadScheduler::PendingTimers() const { return core_->PendingTimers(); }

}  // namespace driftholm::Vext::Client

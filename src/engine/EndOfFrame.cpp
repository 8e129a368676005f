#include "engine/EndOfFrame.h"

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace driftholm::engine {

namespace {
struct EndOfFrameQueue {
  std::vector<std::function<void()>> waiting, running;
  // Lives as long as the hook of the runtime it was installed on.
  std::weak_ptr<int> installed;
  const Runtime* runtime = nullptr;
};
EndOfFrameQueue& TheQueue() {
  static EndOfFrameQueue queue;
  return queue;
}
}  // namespace

void RunEndOfFrameWork() {
  EndOfFrameQueue& q = TheQueue();
  if (q.installed.expired() || q.runtime != Runtime::TryCurrent()) {
    // Left by a runtime that is gone: its objects went with it.
    q.waiting.clear();
    return;
  }
  // A chain of calls that keeps queueing more is cut rather than looped on for good.
  for (int round = 0; round < 8 && !q.waiting.empty(); ++round) {
    q.running.swap(q.waiting);
    for (auto& fn : q.running) fn();
    q.running.clear();
  }
  if (!q.waiting.empty()) Log::Error("end-of-frame work kept queueing more; the rest waits for the next frame");
}

void AtEndOfFrame(std::function<void()> fn) {
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) {
    fn();
    return;
  }
  EndOfFrameQueue& q = TheQueue();
  if (q.installed.expired() || q.runtime != rt) {
    // What an earlier runtime left waiting belongs to its objects, which are gone with it.
    q.waiting.clear();
    auto token = std::make_shared<int>(0);
    rt->AddHook(Phase::EndOfFrame, [token] { RunEndOfFrameWork(); });
    q.installed = token;
    q.runtime = rt;
  }
  q.waiting.push_back(std::move(fn));
}

std::size_t EndOfFrameWaiting() { return TheQueue().waiting.size(); }

}  // namespace driftholm::engine

/*
 * Keeps a deadline and a callback per request serial, and removes the entry when EndWait brings
 * the answer or Tick finds the deadline passed. Entries leave the map before their callbacks run,
 * so a callback may start new waits. When the last entry has gone this way, the callbacks queued
 * by WaitAllBack run too.
 */
#include "game/net/MsgWaiter.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace driftholm::net {

void MsgWaiter::StartWait(std::int32_t uniId, Result result) {
  if (waitDic.contains(uniId)) {
    // A second wait on a live serial could only ever see the first one's answer.
    engine::Log::Error("发现重复消息id：" + std::to_string(uniId));
    if (result) result(false);
    return;
  }
  // A wait started at clock 5.0 expires at the first Tick that reads 15.0 or more.
  waitDic[uniId] = Waiter{clock_() + kTimeOutSeconds, std::move(result)};
}

void MsgWaiter::EndWait(std::int32_t uniId, bool result) {
  if (!result) engine::Log::Error("await失败：" + std::to_string(uniId));
  auto it = waitDic.find(uniId);
  if (it != waitDic.end()) {
    // Moved out and erased first, because the callback may change the map.
    Result done = std::move(it->second.result);
    waitDic.erase(it);
    if (done) done(result);
    CompleteAllBackIfEmpty();
    return;
  }
  // The callback already got false from Tick; this late answer is only struck off the list.
  if (auto late = std::find(timedOut_.begin(), timedOut_.end(), uniId); late != timedOut_.end()) {
    timedOut_.erase(late);
    return;
  }
  if (uniId > 0)
    engine::Log::Error("找不到EndWait：" + std::to_string(uniId) + ">size：" + std::to_string(waitDic.size()));
}

void MsgWaiter::Tick() {
  // Nothing waited for: no clock to read, every frame.
  if (waitDic.empty()) return;
  const double now = clock_();
  // Collected here and called after the loop, since a callback that touched waitDic could
  // invalidate the iterator.
  std::vector<Result> expired;
  for (auto it = waitDic.begin(); it != waitDic.end();) {
    if (it->second.deadline <= now) {
      engine::Log::Error("等待消息超时 " + std::to_string(it->first));
      timedOut_.push_back(it->first);
      if (timedOut_.size() > 64) timedOut_.pop_front();
      expired.push_back(std::move(it->second.result));
      it = waitDic.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& done : expired)
    if (done) done(false);
  if (!expired.empty()) CompleteAllBackIfEmpty();
}

// Drops the callbacks without calling them, unlike Clear, which reports false to each waiter.
void MsgWaiter::DisposeAll() {
  waitDic.clear();
  allTcs.clear();
}

void MsgWaiter::Clear() {
  auto waiters = std::move(waitDic);
  waitDic.clear();
  for (auto& [id, w] : waiters)
    if (w.result) w.result(false);
}

void MsgWaiter::WaitAllBack(Result result) {
  if (waitDic.empty()) {
    if (result) result(true);
    return;
  }
  allTcs.push_back(std::move(result));
}

void MsgWaiter::CompleteAllBackIfEmpty() {
  if (!waitDic.empty() || allTcs.empty()) return;
  auto waiting = std::move(allTcs);
  allTcs.clear();
  for (auto& done : waiting)
    if (done) done(true);
}

}  // namespace driftholm::net

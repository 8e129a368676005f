#pragma once
// One waiter per request serial until its ErrorCodeResponse or a time-out ends it.
// Everything here runs on the main thread; time-outs are checked by Tick from the pump.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace driftholm::net {

class MsgWaiter {
 public:
  using Result = std::function<void(bool)>;
  static constexpr double kTimeOutSeconds = 10.0;

  explicit MsgWaiter(std::function<double()> clock) : clock_(std::move(clock)) {}

  void StartWait(std::int32_t uniId, Result result);
  void EndWait(std::int32_t uniId, bool result);
  void Tick();
  void DisposeAll();
  void Clear();
  bool IsAllBack() const { return waitDic.empty(); }
  void WaitAllBack(Result result);
  std::size_t Count() const { return waitDic.size(); }

 private:
  struct Waiter {
    double deadline = 0;
    Result result;
  };
  void CompleteAllBackIfEmpty();

  std::function<double()> clock_;
  std::map<std::int32_t, Waiter> waitDic;
  std::vector<Result> allTcs;
  std::deque<std::int32_t> timedOut_;  // recent serials whose late answer is expected, not an error
};

}  // namespace driftholm::net

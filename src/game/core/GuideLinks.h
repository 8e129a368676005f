#pragma once
// What the tutorial's idle hint asks of the panels above core that it cannot include: each entry
// is bound by the panel that answers it; an empty one answers no.
#include <functional>

namespace driftholm {

struct GuideLinks {
  // The milestone pop-up "TaskProgress" can pay a reward now.
  std::function<bool()> milestoneCanPay;

  static GuideLinks& Get() {
    static GuideLinks links;
    return links;
  }
};

}  // namespace driftholm

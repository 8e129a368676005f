#pragma once
// The Bedroom building scene (building 15). Until the beds do their own work, it stands in with
// timed sleeping places: the "SleepPos" of every place of each unlocked bed ("150101" to
// "150104"), reached through the first bed's line.
#include "game/actors/PostStandIn.h"

namespace driftholm {

class Bedroom : public PostStandIn {
 public:
  static constexpr float kSleepSeconds = 15;

  Bedroom() : PostStandIn(15) {}
  Bedroom(const Bedroom& o) : PostStandIn(o), LockWaitQueue(o.LockWaitQueue) {}
  void OnCloned(const engine::CloneMap& map) override;

  engine::Handle<CQueue> LockWaitQueue;

 protected:
  void RefreshStations() override;
};

void RegisterBedroomSceneReaders();

}  // namespace driftholm

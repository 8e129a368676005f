#pragma once
// The CatchFish building scene (building 13). Until fishing, the storage and the porters do their
// own work, it stands in with timed fishing seats and porter slots; a fishing cycle puts one fish
// in its storage and a porter's cycle takes one out (nothing reaches the wallet).
#include "game/actors/LinePath.h"
#include "game/actors/PostStandIn.h"

namespace driftholm {

class CatchFish : public PostStandIn, public CatchFishSeam {
 public:
  CatchFish() : PostStandIn(13) {}
  CatchFish(const CatchFish& o)
      : PostStandIn(o),
        workTransParent(o.workTransParent),
        workCQueue(o.workCQueue),
        transportCQueue(o.transportCQueue),
        transportTransParent(o.transportTransParent),
        breedTransParent(o.breedTransParent),
        pathManager(o.pathManager) {}
  void OnCloned(const engine::CloneMap& map) override;

  engine::Handle<engine::Transform> workTransParent;
  engine::Handle<CQueue> workCQueue, transportCQueue;
  engine::Handle<engine::Transform> transportTransParent, breedTransParent;
  engine::Handle<PathManager> pathManager;
  Currency storage{0};
  bool isTaking = false;

  bool CanPorterFish() override { return storage >= 1; }
  Currency GetCatchFishCount() override { return storage; }
  void SetAquacultureTaking(bool taking) override { isTaking = taking; }

 protected:
  void RefreshStations() override;
  void OnUnit(int unitId, int level) override;
  bool WorkCycleDone(Station& station, Character* character) override;
};

void RegisterCatchFishSceneReaders();

}  // namespace driftholm

#pragma once
// The Kitchen building scene (building 14). Until the stoves, cooks and tables do their own work,
// it stands in with timed stove places for cooks and eat places for eaters, laid out by the
// layout object of its level in `SeatList` (object 0 the stove places, object 1 the eat places).
#include <vector>

#include "game/actors/PostStandIn.h"
#include "game/buildings/Seat.h"
#include "game/buildings/kitchen/KitchenIdlePos.h"

namespace driftholm {

class Kitchen : public PostStandIn {
 public:
  Kitchen() : PostStandIn(14) {}
  Kitchen(const Kitchen& o)
      : PostStandIn(o),
        workCQueue(o.workCQueue),
        TransportCQueue(o.TransportCQueue),
        eatCQueue(o.eatCQueue),
        SeatList(o.SeatList) {}
  void OnCloned(const engine::CloneMap& map) override;

  engine::Handle<CQueue> workCQueue, TransportCQueue, eatCQueue;
  std::vector<engine::Handle<Seat>> SeatList;

  // The layout object of the current level.
  Seat* LevelSeat() const;

 protected:
  void RefreshStations() override;
  void OnUnit(int unitId, int level) override;
};

void RegisterKitchenSceneReaders();

}  // namespace driftholm

#pragma once
// The CatchMaterial building scene (building 11). Until the hooks and piles do their own work, it
// stands in with timed catch and porter posts on its level model's "Work" and "PoterWork" points.
#include "game/actors/PostStandIn.h"
#include "game/buildings/catchmaterial/CatchFloatingObj.h"

namespace driftholm {

class CatchMaterial : public PostStandIn, public CatchMaterialSeam {
 public:
  CatchMaterial() : PostStandIn(11) {}
  CatchMaterial(const CatchMaterial& o) : PostStandIn(o), workCQueue(o.workCQueue), porterCQueue(o.porterCQueue) {}
  void OnCloned(const engine::CloneMap& map) override;

  engine::Handle<CQueue> workCQueue, porterCQueue;

  // The stand-in's debris never runs out and the warehouse never fills.
  bool HasWoodAndMater() override { return true; }
  bool CanPorterWarehouseNoFull() override { return false; }

 protected:
  void RefreshStations() override;
  void OnUnit(int unitId, int level) override;
};

void RegisterCatchMaterialSceneReaders();

}  // namespace driftholm

#pragma once
// Stand-ins for collection, chests, exploration and rewards until they land.
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/core/SingleInstance.h"
#include "game/panels/ChestPlane.h"
#include "game/core/StandIn.h"

namespace driftholm {

class MunicipalManager : public SingleInstance<MunicipalManager> {
 public:
  void Init() override { StandInCall("MunicipalManager.Init"); }
};

class CustomConditionManager : public SingleInstance<CustomConditionManager> {
 public:
  void Init() override { StandInCall("CustomConditionManager.Init"); }
};

class CollectionManager : public SingleInstance<CollectionManager> {
 public:
  void Init() override { StandInCall("CollectionManager.Init"); }
};

class ExploreMgr : public SingleInstance<ExploreMgr> {
 public:
  void Init() override { StandInCall("ExploreMgr.Init"); }
  void UnlockMgr() { StandInCall("ExploreMgr.UnlockMgr"); }
  // The voyage's numbers, set by the discovery boat's units.
  int SurvivorNumber = 0;
  float MaxExplorTime = 0;
  int WarehouseNumber = 0;
};

class ChestManager : public SingleInstance<ChestManager> {
 public:
  void Init() override { StandInCall("ChestManager.Init"); }
  // The reveal of opened chests, one at a time in "ChestPanel": what each paid, in order.
  struct PaidChest {
    int type = 0;
    std::vector<ChestDirectorCard> cards;
    std::vector<ResData> resources;
  };
  bool IsShowPanel = false;
  std::vector<PaidChest> queue;
  void ShowChest(PaidChest chest);
  // The reveal panel was closed: the next queued chest follows.
  void RevealEnded();
  void ShowNext();
};

class DailyLoginManager {
 public:
  static void Init() { StandInCall("DailyLoginManager.Init"); }
};

class DropCtrl : public engine::Component {
 public:
  void InitItemDrop() { StandInCall("DropCtrl.InitItemDrop"); }
  void Unlock() { isUnlock = true; }
  bool isUnlock = false;
};

}  // namespace driftholm

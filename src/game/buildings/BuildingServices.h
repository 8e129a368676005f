#pragma once
// Stand-ins for the building framework and the production buildings until they land. The
// registry's barrier opens as soon as it is initialised, since no level models load yet.
#include <map>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"
#include "game/buildings/UpgradeManager.h"

namespace driftholm {

class BuildSceneBase : public engine::Component {
 public:
  int buildingId = 0;
};

// Keeps the wood and metal that the resource API hands it, as its rooms will.
class Warehouse : public BuildSceneBase {
 public:
  Warehouse() { buildingId = 12; }
  void AddRes(ResourcesType resourcesType, const Currency& currency, int index);
  void UseRes(ResourcesType resourcesType, const Currency& currency);
  const Currency& Stock(ResourcesType type) { return stock_[type]; }

 private:
  std::map<ResourcesType, Currency> stock_;
};

class BuildManager : public SingleInstance<BuildManager> {
 public:
  void Init() override;
  // Runs at once when the barrier is open, else when it opens.
  void AddInitCompleted(CallBack<> action);
  BuildSceneBase* GetBuild(int id);
  void Register(BuildSceneBase* build);
  bool init = false;

 private:
  void OpenBarrier();
  std::vector<engine::Handle<BuildSceneBase>> builds_;
  std::vector<CallBack<>> pending_;
};

class BuildingMakeTime {
 public:
  static void Init() { StandInCall("BuildingMakeTime.Init"); }
  static void Clear() { StandInCall("BuildingMakeTime.Clear"); }
};

class RepairCtrl : public SingleInstance<RepairCtrl> {
 public:
  void IninValue() { StandInCall("RepairCtrl.IninValue"); }
};

}  // namespace driftholm

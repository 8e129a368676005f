#include "game/buildings/catchfish/CatchFish.h"

#include <cmath>

#include "game/actors/RaftCharPathManager.h"
#include "game/core/G.h"

namespace driftholm {

DH_SCENE_FIELDS(CatchFish, workTransParent, workCQueue, transportCQueue, transportTransParent, breedTransParent,
                pathManager)

void CatchFish::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void CatchFish::RefreshStations() {
  if (stations.empty()) {
    Station fish;
    fish.work = WorkType::Fish;
    fish.post = 130101;
    fish.meter = StaminaSpendMeterType::Fish;
    fish.animation = "Thinking";
    fish.prop = PropName::FishingRod;
    Station porter;
    porter.work = WorkType::Porter;
    porter.post = 1304;
    porter.meter = StaminaSpendMeterType::FishPorter;
    porter.animation = "Kitchen_TakeFish";
    porter.prop = PropName::Fish;
    stations = {fish, porter};
  }
  auto children = [](const engine::Handle<engine::Transform>& t) {
    return t ? t->children() : std::vector<engine::Transform*>{};
  };
  Station& fish = stations[0];
  fish.queue = workCQueue;
  fish.cycle = UnitValue(130501, kDefaultCycle);
  // Seats and the post's capacity both take the value's whole part.
  SetPlaces(fish, children(workTransParent), static_cast<int>(std::floor(UnitValue(130101, 0))));
  Station& porter = stations[1];
  porter.queue = transportCQueue;
  const auto* gsd = G::dc().gsd.get();
  porter.cycle = gsd && gsd->baseData.CatchFish_TransportTime > 0 ? static_cast<float>(gsd->baseData.CatchFish_TransportTime)
                                                                  : 5.0f;
  SetPlaces(porter, children(transportTransParent), UnlockedUnits(1304, 5));
}

void CatchFish::OnUnit(int id, int) {
  if (id == 130101) RaftCharPathManager::Instance()->UnlockPost(13, 130101, stations[0].open);
  if (id / 100 == 1304) RaftCharPathManager::Instance()->UnlockPost(13, 1304, stations[1].open);
}

bool CatchFish::WorkCycleDone(Station& station, Character* character) {
  if (station.work == WorkType::Fish) {
    storage.Add(1);
  } else if (storage >= 1) {
    storage.Use(1);
  }
  return PostStandIn::WorkCycleDone(station, character);
}

void RegisterCatchFishSceneReaders() { engine::SceneComponents::Register<CatchFish>("CatchFish"); }

}  // namespace driftholm

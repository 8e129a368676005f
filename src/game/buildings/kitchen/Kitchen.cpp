#include "game/buildings/kitchen/Kitchen.h"

#include <cmath>

#include "game/actors/RaftCharPathManager.h"
#include "game/core/G.h"

namespace driftholm {

DH_SCENE_FIELDS(Kitchen, workCQueue, TransportCQueue, eatCQueue, SeatList)

void Kitchen::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

Seat* Kitchen::LevelSeat() const {
  if (SeatList.empty()) return nullptr;
  const int i = std::clamp(level - 1, 0, static_cast<int>(SeatList.size()) - 1);
  return SeatList[static_cast<std::size_t>(i)].get();
}

void Kitchen::RefreshStations() {
  if (stations.empty()) {
    Station cook;
    cook.work = WorkType::Chef;
    cook.post = 1404;
    cook.meter = StaminaSpendMeterType::Chef;
    cook.animation = "TakeSpatula";
    cook.prop = PropName::Spatula;
    Station eat;
    eat.behaviour = CharBehaviorType::Eat;
    eat.post = RaftCharPathManager::kEatPlace;
    eat.meter = StaminaSpendMeterType::Eat;
    eat.animation = "Eat";
    eat.prop = PropName::Spoon;
    stations = {cook, eat};
  }
  auto children = [this](int index) {
    Seat* seat = LevelSeat();
    engine::GameObject* parent = seat ? seat->At(index) : nullptr;
    return parent ? parent->transform()->children() : std::vector<engine::Transform*>{};
  };
  Station& cook = stations[0];
  cook.queue = workCQueue;
  cook.cycle = UnitValue(140401, kDefaultCycle);
  SetPlaces(cook, children(0), UnlockedUnits(1401, 3));
  Station& eat = stations[1];
  eat.queue = eatCQueue;
  const auto* gsd = G::dc().gsd.get();
  eat.cycle = gsd && gsd->baseData.KitchenEatTime > 0 ? static_cast<float>(gsd->baseData.KitchenEatTime) : kDefaultCycle;
  // A fractional table value gives the next whole number of places.
  SetPlaces(eat, children(1), static_cast<int>(std::ceil(UnitValue(140201, 0))));
}

void Kitchen::OnUnit(int id, int) {
  if (id / 100 == 1401) RaftCharPathManager::Instance()->UnlockPost(14, 1404, stations[0].open);
}

void RegisterKitchenSceneReaders() {
  engine::SceneComponents::Register<Kitchen>("Kitchen");
  engine::SceneComponents::Register("KitchenIdlePos",
                                    [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
                                      return static_cast<engine::Component*>(o.AddComponent<KitchenIdlePos>());
                                    });
}

}  // namespace driftholm

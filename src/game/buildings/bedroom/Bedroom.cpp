#include "game/buildings/bedroom/Bedroom.h"

#include <cmath>

#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/Seat.h"

namespace driftholm {

DH_SCENE_FIELDS(Bedroom, LockWaitQueue)

void Bedroom::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void Bedroom::RefreshStations() {
  if (stations.empty()) {
    Station sleep;
    sleep.behaviour = CharBehaviorType::Sleep;
    sleep.post = RaftCharPathManager::kSleepPlace;
    sleep.meter = StaminaSpendMeterType::Sleep;
    sleep.animation = "SleepDown";
    sleep.cycle = kSleepSeconds;
    stations = {sleep};
  }
  Station& sleep = stations[0];
  std::vector<engine::Transform*> places;
  int open = 0;
  if (curLevelModel) {
    engine::Transform* model = curLevelModel->transform();
    for (int bed = 1; bed <= 4; ++bed) {
      const int unit = 150100 + bed;
      engine::Transform* t = model->Find(std::to_string(unit));
      Seat* seat = t ? t->gameObject()->GetComponent<Seat>() : nullptr;
      if (!seat) continue;
      const int wanted = static_cast<int>(std::floor(UnitValue(unit, 0)));
      int taken = 0;
      for (const auto& place : seat->gameObjects) {
        engine::Transform* at = place ? place->transform()->Find("SleepPos") : nullptr;
        if (!at) continue;
        // Places of unlocked beds come first, so the open ones are the first `open`.
        if (taken < wanted) {
          places.insert(places.begin() + open, at);
          ++open;
          ++taken;
        } else {
          places.push_back(at);
        }
      }
    }
    // The first bed's line leads to the beds.
    if (auto* own = curLevelModel->GetComponent<Seat>(); own && own->At(0)) {
      sleep.queue = engine::Handle<CQueue>(own->At(0)->GetComponent<CQueue>());
    }
  }
  SetPlaces(sleep, places, open);
}

void RegisterBedroomSceneReaders() { engine::SceneComponents::Register<Bedroom>("Bedroom"); }

}  // namespace driftholm

/*
 * Stands in for every building the router tests create, so one class carries the camp, material,
 * fish and kitchen seams at once. A test sets the public fields to choose the answers, lets the
 * router act, then reads the recorded ids. Into, CharacterStopWork and CharacterLevelCamp also
 * keep the held list up to date, and HoldsCharacter answers from that list.
 */
#pragma once
// Building scenes for router tests: each records what the router asks of it (Into, stop work,
// direct work) and answers the router's questions as the test sets them.
#include <vector>

#include "game/actors/Character.h"
#include "game/actors/PostBuildings.h"
#include "game/buildings/BuildSceneBase.h"

namespace driftholm::testing {

class FakeBuilding : public BuildSceneBase, public CampSeam, public CatchMaterialSeam, public CatchFishSeam,
                     public KitchenSeam, public CharacterHolder {
 public:
  struct Call {
    int id;
    CharBehaviorType behaviour;
    WorkType work;
  };
  explicit FakeBuilding(int buildingId) : BuildSceneBase(buildingId) {}

  bool accept = true;
  std::vector<Call> intos;
  std::vector<int> stops, directs, leftCamp;
  std::vector<const Character*> held;
  std::vector<engine::Transform*> areas;
  bool wood = true, warehouseFull = false, fishLoad = true, taking = false;
  bool eatersWaiting = true, fridgeFull = false, canFeed = true;
  int fishCount = 0;

  bool Into(Character* c, CharBehaviorType b, WorkType w) override {
    // Logged before the refusal check, so intos also contains requests that were turned down,
    // while held gains a character only on acceptance.
    intos.push_back({c->id, b, w});
    if (!accept) return false;
    BuildSceneBase::Into(c, b, w);
    // Erasing first keeps a character in the list once, even when it enters the same building
    // again.
    std::erase(held, c);
    held.push_back(c);
    return true;
  }
  void CharacterStopWork(Character* c) override {
    stops.push_back(c->id);
    std::erase(held, c);
  }
  void CharacterDirectWork(Character* c, int postId) override {
    directs.push_back(c->id);
    BuildSceneBase::CharacterDirectWork(c, postId);
  }
  std::vector<engine::Transform*> GetAreas() override { return areas; }
  void CharacterLevelCamp(Character* c) override {
    leftCamp.push_back(c->id);
    std::erase(held, c);
  }
  bool HasWoodAndMater() override { return wood; }
  // True means the rooms are full, whatever the name suggests: with warehouseFull set, the router
  // tests expect post 1103 to be unable to work.
  bool CanPorterWarehouseNoFull() override { return warehouseFull; }
  bool CanPorterFish() override { return fishLoad; }
  bool HasEatersWaiting() const override { return eatersWaiting; }
  bool IsFridgeFull() const override { return fridgeFull; }
  bool CanFeed() const override { return canFeed; }
  Currency FridgeRoom() const override { return Currency(fridgeFull ? 0 : 100); }
  Currency GetCatchFishCount() override { return Currency(fishCount); }
  void SetAquacultureTaking(bool t) override { taking = t; }
  bool HoldsCharacter(const Character* c) const override {
    return std::find(held.begin(), held.end(), c) != held.end();
  }
  // Router test survivors are numbered from 1, so 0 can't match one of them.
  int LastInto() const { return intos.empty() ? 0 : intos.back().id; }
};

}  // namespace driftholm::testing

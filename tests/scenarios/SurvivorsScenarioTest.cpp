// Ten minutes of a raft with a saved roster of ten survivors at the production buildings' posts:
// every survivor reaches a post, none is ever stranded, and the roster saves and loads unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/Json.h"
#include "engine/PrefStore.h"
#include "game/actors/ActorServices.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/world/GameHost.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;

namespace survivors_scenario {

namespace {
// Two of each job and two with none, of every quality.
constexpr const char* kRoster =
    R"({"curSurvivors":[],"worldSurvivors":[{"worldId":1,"survivorIds":[)"
    R"({"survivorId":1,"uniqueId":101},{"survivorId":10,"uniqueId":102},{"survivorId":2,"uniqueId":103},)"
    R"({"survivorId":11,"uniqueId":104},{"survivorId":4,"uniqueId":105},{"survivorId":14,"uniqueId":106},)"
    R"({"survivorId":5,"uniqueId":107},{"survivorId":13,"uniqueId":108},{"survivorId":15,"uniqueId":109},)"
    R"({"survivorId":16,"uniqueId":110}]}],"curSurvivorValues":[]})";

void Seed() {
  PlayerPrefsDictionary::SetString(SurvivorSaveData::SAVE_KEY, kRoster);
  // The fish building, the kitchen and the bedroom are built; enough units for ten posts:
  // 3 fishing seats, 2 fish porters, 2 catchers, 2 material porters and a stove.
  for (int building : {13, 14, 15}) {
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(building, UpgradeManager::buildingSave, 0), 1);
  }
  const std::pair<int, int> units[] = {{130101, 10}, {130401, 1}, {130402, 1}, {110201, 1}, {110202, 1}, {110301, 1},
                                       {110302, 1}, {140101, 1}, {140201, 5}, {150101, 10}};
  for (auto [unit, level] : units) {
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(unit, UpgradeManager::unitSave, 1), level);
  }
}

int IdOn(const QueueSeat& s) {
  auto* c = s.user ? s.user->gameObject()->GetComponent<Character>() : nullptr;
  return c && s.seatState == SeatState::Using ? c->id : 0;
}

// Ids of the survivors standing at work on a post right now.
std::set<int> AtWork() {
  std::set<int> ids;
  for (auto& [id, b] : BuildManager::Instance()->buildsDict) {
    if (auto* fish = dynamic_cast<CatchFish*>(b.get())) {
      for (const auto& s : fish->queueWorkSeats) ids.insert(IdOn(s));
      for (const auto& s : fish->queueWorkSeats_Transport) ids.insert(IdOn(s));
      // A porter pulling its cart to the kitchen is at work too.
      for (const auto& s : fish->catchFishResSeat.queueWorkSeats) ids.insert(IdOn(s));
    }
    if (auto* kitchen = dynamic_cast<Kitchen*>(b.get())) {
      for (const auto& s : kitchen->WorkSeatList) {
        ids.insert(IdOn(s->ReadSeat));
        ids.insert(IdOn(s->WorkSeat));
      }
      ids.insert(IdOn(kitchen->TransportSeats));
    }
    if (auto* m = dynamic_cast<CatchMaterial*>(b.get())) {
      // Catchers at their posts, porters on a trip.
      for (const auto& p : m->catchWorkSeats) {
        if (p->seatState == SeatState::Using && p->user) ids.insert(p->user->gameObject()->GetComponent<Character>()->id);
      }
      for (const auto& p : m->poterWorkSeats) {
        if (p->seatState == SeatState::Using && p->user) ids.insert(p->user->gameObject()->GetComponent<Character>()->id);
      }
    }
  }
  ids.erase(0);
  return ids;
}
}  // namespace

TEST(SurvivorsScenario, TenMinutesEverySurvivorWorksNoneIsStrandedAndTheRosterKeeps) {
  driftholm::testing::ResetGameStatics();
  const auto dir = FreshSaveDir("survivors");
  std::set<int> worked;
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    Seed();
    const double dt = 1.0 / 30.0;
    int placedAt = -1;
    for (int frame = 1; frame <= 600 * 30; ++frame) {
      host.Step(dt);
      for (int id : AtWork()) worked.insert(id);
      if (frame % 30 != 0) continue;
      auto* router = RaftCharPathManager::IsNull() ? nullptr : RaftCharPathManager::Instance();
      if (!router || !router->IsInitPostChar) continue;
      if (placedAt < 0) placedAt = frame / 30;
      const auto s = host.Summary()["survivors"];
      ASSERT_EQ(s["count"], 10) << "second " << frame / 30;
      ASSERT_EQ(s["stranded"], 0) << "second " << frame / 30 << ": " << s.dump();
    }
    ASSERT_GE(placedAt, 0) << "the router never placed the saved survivors";
    EXPECT_LE(placedAt, 5);
    const auto end = host.Summary()["survivors"];
    EXPECT_GT(end["byBehaviour"]["Work"].get<int>(), 0) << end.dump();
    host.Quit();
  }
  EXPECT_EQ(worked.size(), 10u) << "every survivor stood at a work post at least once";

  driftholm::testing::ResetGameStatics();
  {
    GameOptions options;
    options.saveDir = dir;
    GameHost host(options);
    EXPECT_EQ(PlayerPrefsDictionary::GetString(SurvivorSaveData::SAVE_KEY, ""), kRoster);
    // Through the splash and the loading screen into the world, whose start-up reads the roster.
    auto count = [&host] {
      const auto s = host.Summary();
      return s.contains("survivors") ? s["survivors"].value("count", 0) : 0;
    };
    for (int i = 0; i < 30 * 60 && count() != 10; ++i) host.Step(1.0 / 30.0);
    auto* roster = SurvivorManager::Instance();
    ASSERT_EQ(roster->GetSurvivors(1).size(), 10u);
    roster->SaveToDisk();
    auto saved = engine::ParseJson(PlayerPrefsDictionary::GetString(SurvivorSaveData::SAVE_KEY, ""));
    auto seeded = engine::ParseJson(kRoster);
    ASSERT_TRUE(saved && seeded);
    EXPECT_EQ((*saved)["worldSurvivors"], (*seeded)["worldSurvivors"]);
    EXPECT_EQ(host.Summary()["survivors"]["count"], 10);
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace survivors_scenario

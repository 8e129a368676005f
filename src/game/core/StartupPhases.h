#pragma once
// The world's start-up in its fixed order. The game manager walks the phases as it comes up and
// does core's own steps between them; every subsystem above core registers what it does at its
// phase, so core keeps the order without knowing their managers. A phase may also have gates:
// the start-up waits before it until every gate is open.
//
//   at creation  SetActiveWorld, then CreateSdk; the wallet and world configuration load; then
//                the Load... phases
//   at start     CreateHud; the touch input; then the Init... phases
//   next frame   the app manager, the music, the starting wood, the init-finished event; then
//                PlaceDrops .. InitDirectors; the world counts as entered
//   then         the gates of InitComplete (the HUD); a frame; isInitComplete; InitComplete
//   then         the gates of StartClock (every building loaded); the game clock; StartClock;
//                a frame; the loading counts as finished; LoadingFinished
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace driftholm {

class GameManager;

enum class StartupPhase {
  CreateSdk,
  LoadUpgradeData,
  LoadMissions,
  LoadMunicipal,
  LoadAdData,
  LoadFishingData,
  CreateHud,
  InitConstructionTimers,
  InitShop,
  InitTutorial,
  InitBuildings,
  InitUpgrades,
  InitStarLevel,
  InitConditions,
  InitCollection,
  InitSurvivors,
  InitDirectorValues,
  InitExploration,
  PlaceDrops,
  HookWorkPosts,
  InitChests,
  InitDailyLogin,
  InitDirectors,
  InitComplete,
  StartClock,
  LoadingFinished,
};

std::string_view ToName(StartupPhase phase);

// A manager's start-up step leaves "startup: <Type>.<Operation>" in the log at debug level, so
// the order the world comes up in can be followed and tested.
void StartupTrace(std::string_view what);

class Startup {
 public:
  using Step = std::function<void(GameManager&)>;
  using Gate = std::function<bool(GameManager&)>;

  // `owner` names the subsystem. One step and one gate per owner and phase: registering again
  // replaces the earlier one, so putting the game together twice changes nothing. The steps of
  // a phase run in the order their owners first registered.
  static void On(StartupPhase phase, std::string owner, Step step);
  static void WaitFor(StartupPhase phase, std::string owner, Gate gate);

  static void Run(StartupPhase phase, GameManager& gm);
  static bool Open(StartupPhase phase, GameManager& gm);
  // Who has a step at the phase, in order (for tests and logs).
  static std::vector<std::string> Owners(StartupPhase phase);

  // What the start-up waits for can never come (an asset that failed, no asset manifest): the
  // start-up gives up at its next wait with an error line naming `why`. The first reason stands;
  // each world start begins without one.
  static void Fail(std::string why);
  static bool Failed();
  static const std::string& Failure();
  static void ClearFailure();
};

}  // namespace driftholm

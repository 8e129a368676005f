/*
 * Holds, for each start-up phase, a list of steps to run and a list of gates that hold the phase
 * back, both kept under an owner's name. Registration replaces an owner's earlier entry where it
 * stands, running a phase calls its steps in list order, and asking whether it is open polls its
 * gates. Beside the lists sits a single failure text in which empty means no failure. The
 * static-state reset clears only that text; the registrations stay for the next start.
 */
#include "game/core/StartupPhases.h"

#include <array>
#include <utility>

#include "engine/Log.h"
#include "engine/StaticState.h"

namespace driftholm {
namespace {

constexpr std::pair<StartupPhase, std::string_view> kNames[] = {
    {StartupPhase::CreateSdk, "CreateSdk"},
    {StartupPhase::LoadUpgradeData, "LoadUpgradeData"},
    {StartupPhase::LoadMissions, "LoadMissions"},
    {StartupPhase::LoadMunicipal, "LoadMunicipal"},
    {StartupPhase::LoadAdData, "LoadAdData"},
    {StartupPhase::LoadFishingData, "LoadFishingData"},
    {StartupPhase::CreateHud, "CreateHud"},
    {StartupPhase::InitConstructionTimers, "InitConstructionTimers"},
    {StartupPhase::InitShop, "InitShop"},
    {StartupPhase::InitTutorial, "InitTutorial"},
    {StartupPhase::InitBuildings, "InitBuildings"},
    {StartupPhase::InitUpgrades, "InitUpgrades"},
    {StartupPhase::InitStarLevel, "InitStarLevel"},
    {StartupPhase::InitConditions, "InitConditions"},
    {StartupPhase::InitCollection, "InitCollection"},
    {StartupPhase::InitSurvivors, "InitSurvivors"},
    {StartupPhase::InitDirectorValues, "InitDirectorValues"},
    {StartupPhase::InitExploration, "InitExploration"},
    {StartupPhase::PlaceDrops, "PlaceDrops"},
    {StartupPhase::HookWorkPosts, "HookWorkPosts"},
    {StartupPhase::InitChests, "InitChests"},
    {StartupPhase::InitDailyLogin, "InitDailyLogin"},
    {StartupPhase::InitDirectors, "InitDirectors"},
    {StartupPhase::InitComplete, "InitComplete"},
    {StartupPhase::StartClock, "StartClock"},
    {StartupPhase::LoadingFinished, "LoadingFinished"},
};
constexpr std::size_t kPhases = std::size(kNames);
// Ties the table to the enum by count: LoadingFinished is 25, so 26 rows are needed. It must stay
// the last enumerator, because At() sizes its array from this count and indexes it by the enum
// value.
static_assert(static_cast<std::size_t>(StartupPhase::LoadingFinished) + 1 == kPhases, "every phase has its name");

template <class F>
struct Owned {
  std::string owner;
  F fn;
};

struct Phase {
  std::vector<Owned<Startup::Step>> steps;
  std::vector<Owned<Startup::Gate>> gates;
};

// Built on first call, so it is ready even when another file's static initialiser gets here first.
std::string& TheFailure() {
  static std::string why;
  return why;
}
[[maybe_unused]] const bool kStartupReset = engine::StaticState::Register("Startup", [] { TheFailure().clear(); });

Phase& At(StartupPhase phase) {
  static std::array<Phase, kPhases> phases;
  return phases[static_cast<std::size_t>(phase)];
}

template <class F>
void Put(std::vector<Owned<F>>& list, std::string owner, F fn) {
  // Replacing in place keeps the owner's position: after A, B and A again the order is still A, B,
  // with A's new function.
  for (auto& entry : list) {
    if (entry.owner == owner) {
      entry.fn = std::move(fn);
      return;
    }
  }
  list.push_back({std::move(owner), std::move(fn)});
}

}  // namespace

std::string_view ToName(StartupPhase phase) {
  for (const auto& [p, name] : kNames) {
    if (p == phase) return name;
  }
  return "?";
}

void Startup::On(StartupPhase phase, std::string owner, Step step) { Put(At(phase).steps, std::move(owner), std::move(step)); }

void Startup::WaitFor(StartupPhase phase, std::string owner, Gate gate) {
  Put(At(phase).gates, std::move(owner), std::move(gate));
}

void StartupTrace(std::string_view what) {
  engine::Log::Debug([what] { return std::string("startup: ") + std::string(what); });
}

void Startup::Run(StartupPhase phase, GameManager& gm) {
  // A step may register more; those join the next start-up.
  const auto steps = At(phase).steps;
  // Walking a copy also keeps the loop valid, since registering at this phase may grow the vector
  // and move its entries.
  for (const auto& step : steps) {
    // Calling an empty std::function throws, so an owner registered with none is skipped.
    if (step.fn) step.fn(gm);
  }
}

bool Startup::Open(StartupPhase phase, GameManager& gm) {
  // Stops at the first closed gate, so later ones are not asked in that poll; a phase without
  // gates is open. This walks the live list, so a gate must not register another gate at the same
  // phase.
  for (const auto& gate : At(phase).gates) {
    if (gate.fn && !gate.fn(gm)) return false;
  }
  return true;
}

void Startup::Fail(std::string why) {
  if (!TheFailure().empty()) return;
  engine::Log::Error("the world's start-up cannot go on: " + why);
  // An empty reason is stored as "unknown", or Failed() would still say false. The log line comes
  // first because the move empties `why`.
  TheFailure() = why.empty() ? std::string("unknown") : std::move(why);
}

bool Startup::Failed() { return !TheFailure().empty(); }
const std::string& Startup::Failure() { return TheFailure(); }
void Startup::ClearFailure() { TheFailure().clear(); }

std::vector<std::string> Startup::Owners(StartupPhase phase) {
  std::vector<std::string> out;
  for (const auto& step : At(phase).steps) out.push_back(step.owner);
  return out;
}

}  // namespace driftholm

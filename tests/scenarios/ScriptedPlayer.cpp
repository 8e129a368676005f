/*
 * Plays the game as a person would, stepping the host frame by frame and taking a turn each time a
 * set number of played seconds has passed. A turn answers open offers, runs the hooks that claim
 * rewards and harvest, spends wood on at most one unlock or level, and then sees to the boat.
 * Moves act through screen taps, key presses or direct calls on the game's managers, and mostly
 * step a few frames afterwards so the game can react. Those extra frames are not counted in the
 * played seconds.
 */
#include "scenarios/ScriptedPlayer.h"

#include <cmath>
#include <limits>

#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameOutlets.h"
#include "game/panels/SurvivorPanel.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/progression/missions/StarRewardPlane.h"
#include "game/ui/PanelBase.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"
#include "game/world/GameHost.h"

namespace driftholm::scenarios {

namespace {
// The wood a list of costs asks for; nothing when it asks for anything else.
bool WoodCost(const std::vector<ResData>& costs, double& wood) {
  // Costs of 30 and 20 wood give 50. A false return may leave a partial sum behind, so the total
  // counts only on true; an empty list is true with 0, a free purchase.
  wood = 0;
  for (const ResData& r : costs) {
    if (r.eType != ResourcesType::Wood) return false;
    wood += r.GetCurrency().GetValueFloat();
  }
  return true;
}

bool Affords(double wood) { return G::dc().GetItems("Wood").GetValueFloat() >= wood; }
}  // namespace

ScriptedPlayer::ScriptedPlayer(GameHost& host) : ScriptedPlayer(host, Options{}) {}

ScriptedPlayer::ScriptedPlayer(GameHost& host, Options options)
    : host_(host), options_(options), ui_(std::make_unique<engine::UIDriver>(host.runtime(), options.frameSeconds)) {
  ui_->UseMouse(true);
  turnHooks = {[](ScriptedPlayer& p) { return p.ClaimMissions(); }, [](ScriptedPlayer& p) { return p.ClaimStarRewards(); },
               [](ScriptedPlayer& p) { return p.HarvestPool(); }};
}

ScriptedPlayer::~ScriptedPlayer() = default;

// The stamp is the count of played seconds, which stands still during a turn, so moves of one turn
// share it.
void ScriptedPlayer::Note(const std::string& what, int id) {
  moves_.push_back(std::to_string(seconds_) + " " + what + " " + std::to_string(id));
}

void ScriptedPlayer::Frames(int n) {
  for (int i = 0; i < n; ++i) host_.Step(options_.frameSeconds);
}

void ScriptedPlayer::Play(int seconds) {
  // Rounded, not truncated: 1 divided by a thirtieth may land just under 30, and a cut to 29 would
  // make every played second short.
  const int perSecond = static_cast<int>(std::lround(1 / options_.frameSeconds));
  for (int s = 0; s < seconds; ++s) {
    Frames(perSecond);
    ++seconds_;
    // The count runs on across calls: with a turn every 10 seconds, a call for 25 plays turns at
    // 10 and 20, and the next call has its first after 5 more. The interval must not be zero. The
    // callback below sees the state the turn left.
    if (seconds_ % options_.turnEverySeconds == 0) Turn();
    if (everySecond) everySecond(seconds_);
  }
}

void ScriptedPlayer::Turn() {
  // Nothing to play before the world has loaded.
  if (UpgradeManager::IsNull() || !UpgradeManager::Instance()->isDataComplete || UIManager::IsNull()) return;
  TakeOffers();
  // Hooks come before the spending, so wood they bring in can be used in the same turn.
  for (auto& hook : turnHooks) hook(*this);
  ClosePopUps();
  // A further level is bought only when nothing could be unlocked or raised, however much wood is
  // left.
  if (!StartCheapestUnlock()) BuyCheapestUnit();
  ClosePopUps();
  Recruit();
}

bool ScriptedPlayer::TakeOffers() {
  bool took = false;
  auto* ui = UIManager::Instance();
  for (const Offer& offer : offers) {
    if (!ui->IsShowPanel(offer.panel)) continue;
    PanelBase* panel = ui->GetPanel(offer.panel);
    engine::Transform* button = panel ? panel->transform()->Find(offer.button) : nullptr;
    auto at = button ? engine::UIDriver::ScreenCenterOf(button->gameObject()) : std::nullopt;
    // An offer whose button is missing or has no place on screen is passed over and tried again
    // next turn.
    if (!at) continue;
    ui_->TapAt(*at);
    Frames(3);
    Note("took " + offer.panel, 0);
    took = true;
  }
  return took;
}

void ScriptedPlayer::ClosePopUps() {
  // Press and release each get a frame of their own, so the game sees the key go down and come up.
  // The limit of four keeps a pop-up that will not close from holding the player here forever.
  for (int i = 0; i < 4 && UIWindown::PopUpListCount() > 0; ++i) {
    engine::Input::PressKey(engine::KeyCode::LeftArrow);
    Frames(1);
    engine::Input::ReleaseKey(engine::KeyCode::LeftArrow);
    Frames(1);
  }
}

bool ScriptedPlayer::StartCheapestUnlock() {
  auto* upgrades = UpgradeManager::Instance();
  upgrades->UpdateResEnough();
  enum Kind { kBuilding, kUnit, kLevel };
  Kind kind = kBuilding;
  int best = 0;
  double bestWood = std::numeric_limits<double>::max();
  auto consider = [&](Kind k, int id, const std::vector<ResData>* costs) {
    double wood = 0;
    // The order matters: WoodCost fills in the amount the other two tests read. Equal prices keep
    // the earlier candidate, so of 80, 50 and 50 the first 50 wins.
    if (!costs || !WoodCost(*costs, wood) || !Affords(wood) || wood >= bestWood) return;
    kind = k;
    best = id;
    bestWood = wood;
  };
  for (const auto& b : upgrades->dicBuildingModel()) {
    if (b->IsCanUnlock()) consider(kBuilding, b->id, b->NextCost());
    if (b->isCanUpgrade() && !b->isMaking && b->levelConfig) consider(kLevel, b->id, &b->levelConfig->cost);
  }
  for (const auto& u : upgrades->dicUnitModel()) {
    // Only units at level 0 are taken here; BuyCheapestUnit takes those from level 1 up, so no
    // unit is a candidate in both.
    if (u->level != 0 || u->isUnlocking || u->isDiamondUnit || !u->IsUIActive() || !u->IsCanUnlock()) continue;
    if (upgrades->GetBuildingLevel(u->buildingId) < 1) continue;
    consider(kUnit, u->id, &u->GetUnlockCost());
  }
  // An id of 0 means no candidate was found, so it cannot stand for a real building or unit.
  if (best == 0) return false;
  switch (kind) {
    case kBuilding: upgrades->MakeUnlockBuilding(best); break;
    case kUnit: upgrades->UnlockUnit(best); break;
    case kLevel: upgrades->UpgradeBuilding(best); break;
  }
  Frames(2);
  Note(kind == kBuilding ? "unlock building" : kind == kUnit ? "unlock unit" : "upgrade building", best);
  return true;
}

bool ScriptedPlayer::BuyCheapestUnit() {
  auto* upgrades = UpgradeManager::Instance();
  upgrades->UpdateResEnough();
  int best = 0;
  double bestWood = std::numeric_limits<double>::max();
  for (const auto& u : upgrades->dicUnitModel()) {
    if (u->level < 1 || u->isDiamondUnit || u->costType != ResourcesType::Wood || !u->isCanUpgrade()) continue;
    if (upgrades->GetBuildingLevel(u->buildingId) < 1) continue;
    const double wood = u->cost.GetValueFloat();
    if (!Affords(wood) || wood >= bestWood) continue;
    best = u->id;
    bestWood = wood;
  }
  if (best == 0) return false;
  upgrades->UpgradeUnit(best);
  Note("buy unit", best);
  return true;
}

bool ScriptedPlayer::Recruit() {
  auto* arrivals = SurvivorGameManager::Instance();
  Boat* boat = arrivals->boatVehicle.get();
  if (!arrivals->isReady || !boat || boat->isMove) return false;
  const int aboard = static_cast<int>(SurvivorManager::Instance()->GetSurvivors(CurrentWorldId()).size());
  // With capacity 4, three aboard go on to recruit and four stop here, before the boat is tapped.
  if (static_cast<float>(aboard) >= SurvivorGameManager::CampCapacity()) return false;
  // The moored boat taken as a tap on it takes it.
  auto& out = GameOutlets::Get();
  if (!out.tapBoat) return false;
  out.tapBoat(*boat->gameObject());
  Frames(5);
  auto* ui = UIManager::Instance();
  auto* panel = ui->GetPanel<SurvivorPanel>("SurvivorPanel");
  if (!panel || !ui->IsShowPanel("SurvivorPanel")) return false;
  bool joined = false;
  // Each tap needs the screen the one before it brought up, so the chain stops at the first that
  // fails.
  if (ui_->Tap("SurvivorItem_0") && ui_->Tap("updateSurBtn") && panel->IsGetAndLostShown() && ui_->Tap("confirmBtn")) {
    joined = true;
    Frames(5);
    Note("recruit", aboard + 1);
  }
  // A panel left open by a broken chain is closed here, so it does not stay up into the next turn.
  if (ui->IsShowPanel("SurvivorPanel")) ClosePopUps();
  return joined;
}

bool ScriptedPlayer::ClaimMissions() {
  if (MissionManager::IsNull()) return false;
  auto* missions = MissionManager::Instance();
  bool claimed = false;
  // A claimed slot takes the next mission, which may be done already: claim until none waits.
  for (bool again = true; again;) {
    again = false;
    for (int id : missions->VisibleIds()) {
      if (missions->GetMission(id)->missionState != MissionState::HasFinishedButNoGetRewards) continue;
      // A refused claim does not ask for another pass, so the loop ends once a whole pass claims
      // nothing.
      if (!missions->ClaimMission(id)) continue;
      Frames(2);
      Note("claim mission", id);
      claimed = again = true;
      // A claim can change which missions are visible, so the ids are read afresh instead of
      // walking on through the old ones.
      break;
    }
  }
  // The milestone bar's reward, once its count of claims is reached.
  for (Mission* milestone : missions->m_missionData->curAchieveList) {
    if (milestone->missionState != MissionState::HasFinishedButNoGetRewards) continue;
    if (!missions->GetMilestoneMissionReward(milestone->id, 1)) continue;
    Frames(2);
    Note("claim milestone", milestone->id);
    claimed = true;
  }
  return claimed;
}

bool ScriptedPlayer::HarvestPool() {
  // The cast gives null when the building is absent or of another type, and the harvest is then
  // skipped.
  auto* fish = dynamic_cast<CatchFish*>(BuildManager::Instance()->GetBuild(13));
  const auto& tap = GameOutlets::Get().tapBreedingPool;
  if (!fish || !tap || !fish->unlockBreed || !fish->catchFishAquacultureArea.isReady()) return false;
  tap(*fish->gameObject());
  Frames(2);
  // Without a survivor free to scoop it, the batch waits for the next turn.
  if (fish->catchFishAquacultureArea.isReady()) return false;
  Note("harvest pool", 13);
  return true;
}

bool ScriptedPlayer::ClaimStarRewards() {
  if (StarLevelManager::IsNull()) return false;
  auto* stars = StarLevelManager::Instance();
  if (!stars->HasPendingRewards()) return false;
  auto* ui = UIManager::Instance();
  if (!ui->IsShowPanel(StarRewardPlane::kName)) {
    stars->ShowRewardPlane();
    Frames(5);
  }
  auto* window = ui->GetPanel<StarRewardPlane>(StarRewardPlane::kName);
  // Stays null unless the window is really showing, which skips both the wait and the tap below.
  engine::Button* claim = window && ui->IsShowPanel(StarRewardPlane::kName) ? window->RewardBtn.get() : nullptr;
  // The claim button grows in after the rewards: a player waits for it.
  for (int i = 0; claim && i < 240 && claim->transform()->localScale().x < 1; ++i) Frames(1);
  const auto at = claim ? engine::UIDriver::ScreenCenterOf(claim->gameObject()) : std::nullopt;
  if (!at) return false;
  ui_->TapAt(*at);
  Frames(3);
  // The tap counts only if nothing is pending any more; otherwise no move is noted and the next
  // turn tries again.
  if (stars->HasPendingRewards()) return false;
  Note("claim stars", stars->curStarLevel);
  return true;
}

}  // namespace driftholm::scenarios

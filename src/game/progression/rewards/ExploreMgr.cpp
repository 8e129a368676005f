/*
 * Runs the voyage as a saved cycle of states: waiting, exploring, reward waiting, under repair,
 * waiting again. Init reads the table and the saved keys; Update retries RestoreBoat until the
 * scene can take the boat and turns frame time into whole seconds. Ticks, time away, ads and
 * speed-ups all move the same two timers, and JudgeExplore and JudgeRepair then decide whether the
 * state changes. GetWarehouseSubstance fills the cargo that SaveData writes, so it has to run
 * before GoToExplore for the departure record to hold it.
 */
#include "game/progression/rewards/ExploreMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/StaticState.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/Ids.h"
#include "game/core/G.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/discovery/Discovery.h"
#include "game/core/CoreLinks.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/progression/rewards/ExplorePanel.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/MainUI.h"
#include "game/ui/RedDot.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

DH_JSON_RECORD_DEFINE(ExploreBaseData, WarehouseWoodRatio, WarehouseFishRatio, FishRequirements, EventTimeList,
                      AdSpeedUpTime, AdSpeedUpNumber, DiamondSpeedUpTime, RepairTime)
DH_JSON_RECORD_DEFINE(ExploreEventRewardData, type, value, weight)
DH_JSON_RECORD_DEFINE(ExploreEventData, startlevel, reward)
DH_JSON_RECORD_DEFINE(ExploreTurnBackRewardData, startlevel, ResourceChestNumber, WarehouseWood, WarehouseFish)
DH_JSON_RECORD_DEFINE(ExploreData, baseData, eventDatas, rewardDatas)

namespace {
// The constant itself is not read; its initializer is what registers the reset of the static guide
// hooks.
[[maybe_unused]] const bool kExploreReset = engine::StaticState::Register("ExploreMgr", [] { ExploreMgr::ResetStatics(); });

GameManager* Gm() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }

// Empty pieces are kept: "a||b" gives three pieces and an empty text gives one. ParseRecord relies
// on this to count eight fields when the crew is empty.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Cargo is written as its whole digits, so a restart loses nothing of it; the short form with "/"
// ("12.5/M") that older records hold still reads.
std::string AmountText(const Currency& c) { return c.GetValueIntNumber(); }

// Text made only of digits goes to Currency as text, without passing through a float. Other text
// needs a non-negative number before the slash: for "12.5/M" the 12.5 is checked, then the whole
// text is handed over with its separator. On false, out is left untouched.
bool ReadAmount(const std::string& text, Currency& out) {
  if (text.empty()) return false;
  if (std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    out = Currency(std::string_view(text));
    return true;
  }
  const std::size_t slash = text.find('/');
  float number = 0;
  if (!engine::ParseFloat(text.substr(0, slash), number) || number < 0) return false;
  out = Currency(text, "/");
  return true;
}

void Badge() {
  if (RedDotMgr* dots = RedDotMgr::Instance()) dots->UpdateRedDot(RedDotTag::Explore);
}
}  // namespace

void ExploreMgr::ResetStatics() {
  isExploreGuide = nullptr;
  isExploreGuideing = nullptr;
}

int ExploreMgr::WorldId() const {
  GameManager* gm = Gm();
  return gm ? gm->WorldId : 1;
}

// Null when there is no build manager or the unit found is not a Discovery. Callers test for that,
// so the voyage's states and saves go on without a boat to stage them.
Discovery* ExploreMgr::Boat() const {
  if (BuildManager::IsNull()) return nullptr;
  return dynamic_cast<Discovery*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Discovery));
}

void ExploreMgr::Awake() {}

// RowForLevel compares strictly, so with start levels 1, 5 and 10 a scene level of 5 still takes
// the row of level 1, and level 6 takes the row of level 5. The rows are copied; an empty table
// leaves the earlier copy in place.
void ExploreMgr::ChooseRows() {
  GameManager* gm = Gm();
  const int level = gm ? gm->GetSceneLevel() : 0;
  if (const auto* row = RowForLevel(exploreData.eventDatas, level)) NowStarLevelEventData = *row;
  if (const auto* row = RowForLevel(exploreData.rewardDatas, level)) NowStarLevelRewardData = *row;
}

void ExploreMgr::Init() {
  StartupTrace("ExploreMgr.Init");
  // Subscribing on the first run only keeps a repeated Init from adding the listeners again, while
  // the table and the saved keys are read afresh each time.
  if (!IsInit) {
    GameTimeManager::OfflineRefreshAction.Add([this](float seconds) { OfflineAddTime(seconds); }, this);
    GameTimeManager::DailyRefreshAction.Add([this] { DailyUpdateSpeedUpNumber(); }, this);
  }
  exploreData = DataManager::GetInstance().ReadObject<ExploreData>(ExploreData::kPath);
  // Both diamond prices divide by this value, so it must not stay at 0.
  if (exploreData.baseData.DiamondSpeedUpTime <= 0) {
    engine::Log::Error("Explore_data: DiamondSpeedUpTime must be above 0; 60 is used");
    exploreData.baseData.DiamondSpeedUpTime = 60;
  }
  ChooseRows();
  ExplorePanel::RegisterPrefab();
  if (UIManager* ui = UIManager::Instance()) {
    // The panel may be built after this manager is gone, so the callback holds a handle and tests
    // it. An event that opened before the panel existed is shown here, because OpenEventIfDue had
    // no panel to tell.
    engine::Handle<ExploreMgr> self(this);
    ui->CreatePanel(ExplorePanel::kName, [self](PanelBase* panel) {
      ExploreMgr* m = self.get();
      auto* p = dynamic_cast<ExplorePanel*>(panel);
      if (!m || !p) return;
      m->explorePanel = p;
      p->Init();
      if (m->EventOpen) p->JudgeOpenEvent();
    });
  }

  // A saved number outside 0..4 is pulled to the nearest state, so 7 reads as UnderRepair and the
  // cast cannot yield a value outside the enum.
  ExploreState = static_cast<ExploreStateType>(std::clamp(PlayerPrefsDictionary::GetInt(Explor_StateSave, 0), 0, 4));
  NowExplorTime = static_cast<float>(PlayerPrefsDictionary::GetInt(Explor_TimeSave, 0));
  NowMaxExploreTime = static_cast<float>(PlayerPrefsDictionary::GetInt(Explor_MaxTimeSave, 0));
  TodaySpeedUpNumber = PlayerPrefsDictionary::GetInt(Explor_AdsSave, 0);
  NowRepairTime = static_cast<float>(PlayerPrefsDictionary::GetInt(Explore_RepairTime, 0));
  // These two mirror what the save holds, so the first SaveTimes does not rewrite unchanged times.
  savedVoyage_ = static_cast<int>(NowExplorTime);
  savedRepair_ = static_cast<int>(NowRepairTime);

  const std::string record = PlayerPrefsDictionary::GetString(Explor_DataSave, "");
  // An empty record is normal, since ClearData leaves one after a claim; the state and timers read
  // above then stand as they are.
  if (!record.empty()) {
    ExploreRecord r;
    if (ParseRecord(record, r)) {
      EventIsGetReward = r.eventWon;
      EventTime = r.eventTime;
      EventReward = r.eventReward;
      BaseWoodCurrency = r.wood;
      BaseFishCurrency = r.food;
      ResourceChestNumber = r.chests;
      IsDouble = r.doubled;
      // A voyage saved in another world may name survivors this world does not have.
      NowSelectSurvivorIdList.clear();
      std::vector<int> roster;
      if (!SurvivorManager::IsNull()) {
        for (const auto& s : SurvivorManager::Instance()->GetSurvivors(WorldId())) roster.push_back(s.uniqueId);
      }
      for (int id : r.crew) {
        const bool onRaft = !CharacterManager::IsNull() && CharacterManager::Instance()->GetCharacter(id);
        if (onRaft || std::find(roster.begin(), roster.end(), id) != roster.end()) {
          NowSelectSurvivorIdList.push_back(id);
        } else {
          engine::Log::Warning("出海船员不在本世界: " + std::to_string(id));
        }
      }
      // EventOpen is not part of the record and is worked out again from the timer. An event time
      // of 0 is excluded because it would count as due at once.
      EventOpen = ExploreState == ExploreStateType::Exploring && NowExplorTime >= EventTime && EventTime > 0;
      // On a first Init, IsInit is still false here, so this call only schedules a retry, by which
      // time the rest of Init has run.
      UnlockMgr();
    } else {
      engine::Log::Error("出海数据异常: \"" + record + "\",保护措施变为未出海");
      NowExplorTime = 0;
      ExploreState = ExploreStateType::WaitExplore;
      NowRepairTime = 0;
      PlayerPrefsDictionary::SetString(Explor_DataSave, "");
    }
  }
  if (RedDotMgr* dots = RedDotMgr::Instance()) {
    engine::Handle<ExploreMgr> self(this);
    // The badge stands for something the player can do: send the boat out or claim its rewards.
    dots->AddRedDotCallBack(RedDotTag::Explore, [self] {
      return self && (self->ExploreState == ExploreStateType::WaitExplore || self->ExploreState == ExploreStateType::WaitGetReward);
    });
  }
  // RestoreBoat does the staging later, from Update; until restored_ is set, RefreshHud leaves the
  // button alone.
  restoring_ = true;
  restored_ = false;
  IsInit = true;
}

void ExploreMgr::OnDestroy() {
  // What ran since the last write of the times reaches the save.
  if (IsInit) SaveTimes();
}

void ExploreMgr::OnApplicationQuit() {
  if (IsInit) SaveTimes();
}

void ExploreMgr::OnApplicationPause(bool paused) {
  if (paused && IsInit) SaveTimes();
}

// Calls itself again every half second until Init has finished and the HUD exists, so it may be
// called early. The handle lets a pending retry lapse when the manager is gone; with no game
// manager to schedule it, there is no retry.
void ExploreMgr::UnlockMgr() {
  MainUI* hud = GameManager::IsNull() ? nullptr : GameManager::Instance()->mainUI;
  if (!IsInit || !hud) {
    if (GameManager* gm = Gm()) {
      engine::Handle<ExploreMgr> self(this);
      gm->DelayAction(0.5f, [self] {
        if (ExploreMgr* m = self.get()) m->UnlockMgr();
      });
    }
    return;
  }
  hud->UnlockMainUI(MainUIName::ExplorBtn);
  hud->UnlockMainUI(MainUIName::MetalAddButton);
  // Only the very first unlock moves None to WaitExplore; a state restored from the save is kept.
  if (ExploreState == ExploreStateType::None) {
    ExploreState = ExploreStateType::WaitExplore;
    SaveState();
  }
  ChangeSlider();
  Badge();
}

// Each early return leaves restoring_ set, so Update tries again on the next frame. The characters
// and the raft paths must be ready first, because GoExploreInit is given the ids of the crew.
// WaitExplore needs no staging and falls to the default case.
void ExploreMgr::RestoreBoat() {
  GameManager* gm = Gm();
  if (!gm || !gm->mainUI || !GameManager::isInitComplete) return;
  if (BuildManager::IsNull()) return;
  CharacterManager* cm = CharacterManager::IsNull() ? nullptr : CharacterManager::Instance();
  if (!cm || cm->characterIdDict.empty()) return;
  if (RaftCharPathManager::IsNull() || !RaftCharPathManager::Instance()->init) return;
  restoring_ = false;
  restored_ = true;
  if (Discovery* boat = Boat()) {
    switch (ExploreState) {
      case ExploreStateType::UnderRepair: boat->SetRepair(true); break;
      case ExploreStateType::WaitGetReward: boat->ExploreRewardInit(); break;
      case ExploreStateType::Exploring: boat->GoExploreInit(NowSelectSurvivorIdList); break;
      default: break;
    }
  }
  Badge();
  RefreshHud();
}

void ExploreMgr::Update() {
  if (restoring_) RestoreBoat();
  if (!IsInit) return;
  // Waiting counts as well, because StepSecond then refreshes the survivors in an open panel.
  // Until a voyage has set NowMaxExploreTime, it is 0 and waiting does not tick.
  const bool voyage = ExploreState == ExploreStateType::WaitExplore || ExploreState == ExploreStateType::Exploring;
  const bool repair = ExploreState == ExploreStateType::UnderRepair;
  if (!repair && !(voyage && NowMaxExploreTime != 0)) return;
  UpdateTime += static_cast<float>(engine::Runtime::Current().deltaTime());
  // Whole seconds are counted and the remainder kept, so the voyage runs at the clock's pace.
  while (UpdateTime >= 1) {
    // A frame of 2.5 s on top of 0.25 s carried over runs two steps and leaves 0.75 s.
    UpdateTime -= 1;
    StepSecond();
  }
}

void ExploreMgr::StepSecond() {
  sinceTimeSave_ += 1;
  switch (ExploreState) {
    case ExploreStateType::Exploring:
      NowExplorTime += 1;
      OpenEventIfDue();
      JudgeExplore();
      break;
    case ExploreStateType::WaitExplore:
      if (PanelActive && explorePanel) explorePanel->UpdateAllSurvivorState();
      break;
    case ExploreStateType::UnderRepair:
      NowRepairTime += 1;
      JudgeRepair();
      break;
    default: break;
  }
  // The counter rises by one each step, so the fifth step since the last write saves. An arrival
  // within this step has already saved and reset it.
  if (sinceTimeSave_ >= kTimeSaveEvery) SaveTimes();
}

// Whole seconds are compared with the values last written, so a move from 90.2 to 90.7 writes
// nothing. Code that writes a time key directly must set its mirror too, as GoToExplore and
// GetReward do; with a stale mirror of 5, a new voyage's fifth second would look already saved.
void ExploreMgr::SaveTimes() {
  sinceTimeSave_ = 0;
  // Only what moved is written: a voyage that is not running leaves the save alone.
  const int voyage = static_cast<int>(NowExplorTime), repair = static_cast<int>(NowRepairTime);
  if (voyage != savedVoyage_) PlayerPrefsDictionary::SetInt(Explor_TimeSave, voyage);
  if (repair != savedRepair_) PlayerPrefsDictionary::SetInt(Explore_RepairTime, repair);
  savedVoyage_ = voyage;
  savedRepair_ = repair;
}

// Opens at most once a voyage, since GoToExplore is what clears EventOpen for the next. The test
// is for a time reached or passed, because ads and time away can jump well beyond EventTime.
void ExploreMgr::OpenEventIfDue() {
  if (EventOpen || NowExplorTime < EventTime) return;
  EventOpen = true;
  if (explorePanel) explorePanel->JudgeOpenEvent();
  RefreshHud();
}

bool ExploreMgr::GoToExplore(const std::vector<int>& crew) {
  if (ExploreState == ExploreStateType::Exploring || crew.empty()) return false;
  if (ExploreState != ExploreStateType::WaitExplore) return false;
  NowSelectSurvivorIdList = crew;
  ExploreState = ExploreStateType::Exploring;
  NowExplorTime = 0;
  UpdateTime = 0;
  // Until the guide is done the duration comes from the global table, or from MaxExplorTime when
  // that table is not there.
  NowMaxExploreTime = GuideDone() ? MaxExplorTime : (G::dc().gd ? G::dc().gd->globalBase.GuidanceExploreTime : MaxExplorTime);
  // A duration of 0 means "no voyage" to Update and JudgeExplore, so a boat sent out with it would
  // never come back.
  if (NowMaxExploreTime < 1) NowMaxExploreTime = 1;
  PlayerPrefsDictionary::SetInt(Explor_TimeSave, 0);
  savedVoyage_ = 0;
  PlayerPrefsDictionary::SetInt(Explor_MaxTimeSave, static_cast<int>(NowMaxExploreTime));
  EventOpen = false;
  EventIsGetReward = false;
  IsDouble = false;
  // ChooseEvent needs the duration set above and has to run before SaveData, so that the record
  // holds this voyage's event time and reward.
  ChooseEvent();
  SaveState();
  SaveData();
  if (explorePanel) explorePanel->ChangeStateUpdatePanel();
  ChangeSlider();
  if (Discovery* boat = Boat()) boat->GoExplore(NowSelectSurvivorIdList);
  Badge();
  PlayerPrefsDictionary::SetInt(Explore_TodayCount, PlayerPrefsDictionary::GetInt(Explore_TodayCount, 0) + 1);
  return true;
}

// The points are percentages of the duration, rounded up to whole seconds: 25 on a voyage of 90 s
// gives 22.5, so 23.
std::vector<float> ExploreMgr::EventCandidates(float duration) const {
  std::vector<float> out;
  for (float p : exploreData.baseData.EventTimeList) out.push_back(std::ceil(duration * p / 100.0f));
  return out;
}

void ExploreMgr::ChooseEvent() {
  const auto candidates = EventCandidates(NowMaxExploreTime);
  if (GuideRunning()) {
    EventTime = 1200;
  } else if (!candidates.empty()) {
    EventTime = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  } else {
    // With no points in the table the event falls due only on arrival.
    EventTime = NowMaxExploreTime;
  }
  // Each row's index goes into the bag as often as its weight says. Weights 1, 0 and 3 give the
  // bag 0, 2, 2, 2, so row 2 fills three of four slots and row 1 cannot be drawn.
  std::vector<int> bag;
  const auto& rewards = NowStarLevelEventData.reward;
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    for (int w = 0; w < rewards[i].weight; ++w) bag.push_back(static_cast<int>(i));
  }
  // Reset before the empty-bag return, so no reward of an earlier voyage is carried into this one.
  EventReward = ResData();
  if (bag.empty()) {
    eventRewardTag = "None";
    return;
  }
  const int index = bag[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(bag.size())))];
  const auto& row = rewards[static_cast<std::size_t>(index)];
  Currency amount(0);
  if (!ReadAmount(row.value, amount)) engine::Log::Error("Explore_data: event reward value '" + row.value + "' is no amount");
  const auto type = ResourcesTypeFromName(row.type);
  // A name that is no resource becomes None, which HasEventReward refuses, so GetReward pays
  // nothing for it.
  EventReward = ResData(type.value_or(ResourcesType::None), amount);
  EventReward.type = row.type;
  eventRewardTag = engine::Format("startlevel{0}_{1}", NowStarLevelEventData.startlevel, index);
}

// Each cargo is the row's rate times the space, the ratio and the crew: 2 x 10 x 1.5 x 3 gives 90,
// and a negative product counts as 0. The results are returned and also kept in the members that
// the record and the payment use.
void ExploreMgr::GetWarehouseSubstance(int crewCount, int woodSpace, int fishSpace, Currency& wood, Currency& food) {
  const auto& base = exploreData.baseData;
  const auto& row = NowStarLevelRewardData;
  const float w = row.WarehouseWood * static_cast<float>(woodSpace) * base.WarehouseWoodRatio * static_cast<float>(crewCount);
  const float f = row.WarehouseFish * static_cast<float>(fishSpace) * base.WarehouseFishRatio * static_cast<float>(crewCount);
  BaseWoodCurrency = Currency(std::max(0.0f, w));
  BaseFishCurrency = Currency(std::max(0.0f, f));
  wood = BaseWoodCurrency;
  food = BaseFishCurrency;
  // The wood's share of the warehouse is cut to a whole percent, so 3 of 8 gives 37. GetReward
  // reads it back for the analytics after the voyage.
  const int percent = WarehouseNumber > 0 ? static_cast<int>(static_cast<float>(woodSpace) / static_cast<float>(WarehouseNumber) * 100.0f) : 0;
  PlayerPrefsDictionary::SetInt("World_" + std::to_string(WorldId()) + "curWoordPecent", percent);
}

// At 900 of 1200 s the fraction is 0.75 and 300 s are left. Both results are bounded because an ad
// can push the timer past the end, and OpenEventIfDue refreshes the HUD before JudgeExplore trims
// it.
float ExploreMgr::GetExploreTime(float& fraction) const {
  fraction = NowMaxExploreTime > 0 ? std::min(1.0f, NowExplorTime / NowMaxExploreTime) : 0;
  return std::max(0.0f, NowMaxExploreTime - NowExplorTime);
}

// A repair time of 0 counts as finished, with fraction 1, whereas a voyage duration of 0 gives
// fraction 0.
float ExploreMgr::GetRepairTime(float& fraction) const {
  const float repair = exploreData.baseData.RepairTime;
  fraction = repair > 0 ? std::min(1.0f, NowRepairTime / repair) : 1;
  return std::max(0.0f, repair - NowRepairTime);
}

// A ratio, not a percentage, and unlike the fraction of GetExploreTime it is not capped at 1.
float ExploreMgr::GetTimePecent() const { return NowMaxExploreTime > 0 ? NowExplorTime / NowMaxExploreTime : 0; }

// A started block is charged in full: 150 s left at 60 s per diamond is 2.5, so 3. Nothing left
// costs 0. Init keeps the divisor above 0.
int ExploreMgr::SpeedUpDiamondPrice() const {
  float f = 0;
  return static_cast<int>(std::ceil(GetExploreTime(f) / static_cast<float>(exploreData.baseData.DiamondSpeedUpTime)));
}

// Repairs share the voyage's divisor, so a second costs the same in both.
int ExploreMgr::RepairDiamondPrice() const {
  float f = 0;
  return static_cast<int>(std::ceil(GetRepairTime(f) / static_cast<float>(exploreData.baseData.DiamondSpeedUpTime)));
}

// Cargo of zero is left out of the list, and eventReward may be null when the caller does not want
// it. The chest count already includes the doubling by AdsDoubleResourceChest.
void ExploreMgr::GetAllRewrdCurrency(std::vector<ResData>& base, ResData* eventReward, int& chests) const {
  base.clear();
  if (BaseWoodCurrency != Currency(0)) base.emplace_back(ResourcesType::Wood, BaseWoodCurrency);
  if (BaseFishCurrency != Currency(0)) base.emplace_back(ResourcesType::Food, BaseFishCurrency);
  if (eventReward) *eventReward = HasEventReward() ? EventReward : ResData();
  chests = ResourceChestNumber;
}

void ExploreMgr::JudgeExplore() {
  if (NowMaxExploreTime == 0 || ExploreState != ExploreStateType::Exploring) return;
  if (NowExplorTime >= NowMaxExploreTime) {
    // Overshoot is cut off: 1150 s plus a jump of 300 s on a voyage of 1200 s ends at 1200.
    NowExplorTime = NowMaxExploreTime;
    ExploreState = ExploreStateType::WaitGetReward;
    // The chests are counted on arrival, not at departure, and the SaveData below puts them into
    // the record. The saves come before the panel, the boat and the mission hook, so those react
    // to an arrival already written. The changed state also keeps a second call from counting the
    // same voyage twice.
    ResourceChestNumber = NowStarLevelRewardData.ResourceChestNumber;
    SaveTimes();
    SaveState();
    SaveData();
    if (PanelActive && explorePanel) explorePanel->ChangeStateUpdatePanel();
    ChangeSlider();
    if (Discovery* boat = Boat()) boat->AdsBackHome();
    Badge();
    if (auto& f = GameOutlets::Get().updateMission) f(ConditionType::CompleteSailing, Currency(1), -999);
    // Raised before the collection hook is called with the same key's name, so a reader of the key
    // finds this voyage included.
    PlayerPrefsDictionary::SetInt("ExploreCount", PlayerPrefsDictionary::GetInt("ExploreCount", 0) + 1);
    if (auto& f = Links().checkCollectionCondition) f("ExploreCount");
    ++completedThisRun;
    return;
  }
  if (PanelActive && explorePanel) explorePanel->UpdateExplorTime();
  RefreshHud();
}

void ExploreMgr::JudgeRepair() {
  if (ExploreState != ExploreStateType::UnderRepair) return;
  // With a repair time of 0 the first step after the claim already ends the repair.
  if (NowRepairTime >= exploreData.baseData.RepairTime) {
    ExploreState = ExploreStateType::WaitExplore;
    // The timer, its key and its mirror go back to 0 together, so the next repair starts from the
    // beginning and its first seconds are not taken for saved ones.
    NowRepairTime = 0;
    PlayerPrefsDictionary::SetInt(Explore_RepairTime, 0);
    savedRepair_ = 0;
    SaveState();
    if (PanelActive && explorePanel) explorePanel->ChangeStateUpdatePanel();
    ChangeSlider();
    Badge();
    if (Discovery* boat = Boat()) boat->SetRepair(false);
    return;
  }
  if (PanelActive && explorePanel) explorePanel->UpdateRepairTime();
  RefreshHud();
}

// Moves the timer to the end and leaves the arrival to JudgeExplore, so a skipped voyage takes the
// same path as one that ran out. No diamonds are taken here.
void ExploreMgr::SpeedUpExplore() {
  if (ExploreState != ExploreStateType::Exploring) return;
  NowExplorTime = NowMaxExploreTime;
  SaveTimes();
  JudgeExplore();
}

void ExploreMgr::AdsSpeedUpExplore() {
  if (ExploreState != ExploreStateType::Exploring) return;
  if (TodaySpeedUpNumber <= 0) {
    ToastManager::Show(LinkText("Toast_NotAdCount"), 2);
    return;
  }
  GameManager* gm = Gm();
  if (!gm) return;
  engine::Handle<ExploreMgr> self(this);
  gm->PlayAd("Explore_Ads_SpeedUp", [self] {
    ExploreMgr* m = self.get();
    // The voyage may have ended or the day's count run out while the ad played, so both are tested
    // again. The count drops only in this callback; asking for an ad costs nothing by itself.
    if (!m || m->ExploreState != ExploreStateType::Exploring || m->TodaySpeedUpNumber <= 0) return;
    m->NowExplorTime += m->exploreData.baseData.AdSpeedUpTime;
    m->TodaySpeedUpNumber -= 1;
    PlayerPrefsDictionary::SetInt(m->Explor_AdsSave, m->TodaySpeedUpNumber);
    // Opened before JudgeExplore, which may end the voyage in this same call.
    m->OpenEventIfDue();
    m->SaveTimes();
    m->JudgeExplore();
    if (m->explorePanel) m->explorePanel->UpdateAdsSpeedCount();
  });
}

// Adding the whole EventTime puts the timer at or past the event, so the event opens at once
// wherever the voyage stood. It needs no ad and leaves the daily count alone.
void ExploreMgr::FreeSpeedUpExplore() {
  if (ExploreState != ExploreStateType::Exploring) return;
  NowExplorTime += EventTime;
  OpenEventIfDue();
  SaveTimes();
  JudgeExplore();
  if (explorePanel) explorePanel->UpdateAdsSpeedCount();
}

void ExploreMgr::SpeedUpRepair() {
  if (ExploreState != ExploreStateType::UnderRepair) return;
  NowRepairTime = exploreData.baseData.RepairTime;
  SaveTimes();
  JudgeRepair();
}

// Unlike the voyage's ad this one has no daily count. The callback tests only the handle, because
// SpeedUpRepair checks the state itself.
void ExploreMgr::AdsSpeedUpRepair() {
  if (ExploreState != ExploreStateType::UnderRepair) return;
  GameManager* gm = Gm();
  if (!gm) return;
  engine::Handle<ExploreMgr> self(this);
  gm->PlayAd("Explore_Ads_SpeedUpRepair", [self] {
    if (ExploreMgr* m = self.get()) m->SpeedUpRepair();
  });
}

void ExploreMgr::AdsExploreEvent() {
  // The offer stands only while the event is open and not yet won.
  if (!EventOpen || EventIsGetReward || ExploreState != ExploreStateType::Exploring) return;
  GameManager* gm = Gm();
  if (!gm) return;
  engine::Handle<ExploreMgr> self(this);
  gm->PlayAd("Explore_EventReward", [self] {
    ExploreMgr* m = self.get();
    if (!m || m->EventIsGetReward) return;
    // Winning only sets and saves the flag; the reward is paid by GetReward once the boat is back.
    m->EventIsGetReward = true;
    m->SaveData();
    if (m->explorePanel) m->explorePanel->JudgeOpenEvent();
  });
}

void ExploreMgr::AdsDoubleResourceChest() {
  // The chests double once.
  if (IsDouble || ExploreState != ExploreStateType::WaitGetReward) return;
  GameManager* gm = Gm();
  if (!gm) return;
  engine::Handle<ExploreMgr> self(this);
  gm->PlayAd("Explore_DoubleResource", [self] {
    ExploreMgr* m = self.get();
    // Tested again because two requests could both finish; the second then finds IsDouble set and
    // changes nothing.
    if (!m || m->IsDouble || m->ExploreState != ExploreStateType::WaitGetReward) return;
    PlayerPrefsDictionary::SetString("World_" + std::to_string(m->WorldId()) + "Explore_DoubleResource",
                                     SDKLog::GetMultipleRewardTag(2));
    m->IsDouble = true;
    // The count itself is doubled and saved, 3 becoming 6, so GetReward must not double it again;
    // there IsDouble serves only the analytics.
    m->ResourceChestNumber *= 2;
    m->SaveData();
    if (m->explorePanel) m->explorePanel->UpdateEndPanel();
  });
}

void ExploreMgr::GetReward(int multiple) {
  if (ExploreState != ExploreStateType::WaitGetReward) return;
  GameManager* gm = Gm();
  if (!gm) return;
  // The claim is recorded in the same frame as the payment: both reach the save in one commit.
  const Currency wood = BaseWoodCurrency, food = BaseFishCurrency;
  const bool eventWon = HasEventReward();
  const ResData eventReward = EventReward;
  const int chests = ResourceChestNumber;
  const bool doubled = IsDouble;
  const int crew = static_cast<int>(NowSelectSurvivorIdList.size());
  // The rewards were copied above because ClearData wipes the members. The state changes before
  // anything is paid, so a second claim stops at the first test.
  NowRepairTime = 0;
  ExploreState = ExploreStateType::UnderRepair;
  SaveState();
  ClearData();
  PlayerPrefsDictionary::SetInt(Explore_RepairTime, 0);
  savedRepair_ = 0;

  if (wood != Currency(0)) gm->GetReward(ResourcesType::Wood, 10, "Explor", wood);
  if (food != Currency(0)) gm->GetReward(ResourcesType::Food, 10, "Explor", food);
  if (eventWon) gm->GetReward(eventReward.eType, 10, "Explor", eventReward.GetCurrency());
  if (chests > 0) gm->GetReward(ResourcesType::CurrenyChest, multiple * chests, "Explor", Currency(chests));
  int today = PlayerPrefsDictionary::GetInt(Explore_TodayCount, 0);
  // The daily reset may have moved the count to the "old" key while the boat was out; a voyage
  // begun the day before is then reported with that day's count.
  if (today == 0) today = PlayerPrefsDictionary::GetInt(Explore_TodayCount + "old", 0);
  SDKLog::DiscoveryToSeaCount(today, crew, SurvivorNumber, eventWon, doubled ? 2 : 1,
                              PlayerPrefsDictionary::GetInt("World_" + std::to_string(WorldId()) + "curWoordPecent", 0),
                              eventRewardTag);
  // ClearData does not touch the tag, so it is still there for the log call above and is reset
  // only now.
  eventRewardTag = "None";
  Badge();
  if (PanelActive && explorePanel) explorePanel->ChangeStateUpdatePanel();
  if (Discovery* boat = Boat()) boat->GetReward();
  ChangeSlider();
}

// The time away goes to the one timer that is running. What exceeds a voyage is dropped and does
// not start the repair, which begins only when the rewards are claimed.
void ExploreMgr::OfflineAddTime(float seconds) {
  if (!IsInit || seconds <= 0) return;
  engine::Log::Info("离线时间添加:" + engine::ToText(seconds));
  if (ExploreState == ExploreStateType::UnderRepair) {
    NowRepairTime += seconds;
    SaveTimes();
    JudgeRepair();
  } else if (ExploreState == ExploreStateType::Exploring) {
    NowExplorTime += seconds;
    SaveTimes();
    OpenEventIfDue();
    JudgeExplore();
  }
}

void ExploreMgr::DailyUpdateSpeedUpNumber() {
  TodaySpeedUpNumber = exploreData.baseData.AdSpeedUpNumber;
  PlayerPrefsDictionary::SetInt(Explor_AdsSave, TodaySpeedUpNumber);
  // The count is copied to the "old" key before it is zeroed; in the other order GetReward would
  // have no earlier count to fall back on.
  PlayerPrefsDictionary::SetInt(Explore_TodayCount + "old", PlayerPrefsDictionary::GetInt(Explore_TodayCount, 0));
  PlayerPrefsDictionary::SetInt(Explore_TodayCount, 0);
  if (PanelActive && explorePanel) explorePanel->UpdateAdsSpeedCount();
}

void ExploreMgr::ChangeSlider() { RefreshHud(); }

void ExploreMgr::RefreshHud() {
  MainUI* hud = GameManager::IsNull() ? nullptr : GameManager::Instance()->mainUI;
  // Before RestoreBoat has run, the button keeps its look. The parts below are found by name and
  // each is tested, so a missing one is skipped and the rest still update.
  if (!hud || !restored_) return;
  MainUITag* tag = hud->GetTag(MainUIName::ExplorBtn);
  engine::GameObject* button = tag ? tag->gameObject() : nullptr;
  if (!button) return;
  const bool running = ExploreState == ExploreStateType::Exploring || ExploreState == ExploreStateType::UnderRepair;
  // The button grows to make room for the progress bar while the boat is away or in repair.
  if (auto* r = button->rectTransform()) r->SetSizeDelta({r->sizeDelta().x, running ? 89.0f : 73.0f});
  engine::Transform* bar = button->transform()->Find("ExploreProgress");
  if (bar) bar->gameObject()->SetActive(running);
  if (running && bar) {
    float f = 0;
    // Whichever call runs also sets f, which fills the bar.
    const float left = ExploreState == ExploreStateType::Exploring ? GetExploreTime(f) : GetRepairTime(f);
    if (engine::Transform* fill = bar->Find("Fill")) {
      if (auto* img = fill->gameObject()->GetComponent<engine::Image>()) img->SetFillAmount(f);
    }
    if (engine::Transform* time = bar->Find("Time")) {
      if (auto* t = time->gameObject()->GetComponent<engine::Text>()) t->text = GameTimeManager::GetTimeWithHours(left);
    }
  }
  if (engine::Transform* ev = button->transform()->Find("Event")) {
    // Shown under the same conditions that AdsExploreEvent asks for, so the mark is there only
    // while the offer can be taken.
    ev->gameObject()->SetActive(ExploreState == ExploreStateType::Exploring && EventOpen && !EventIsGetReward);
  }
}

void ExploreMgr::ReloadLanguage() { RefreshHud(); }

void ExploreMgr::SaveState() { PlayerPrefsDictionary::SetInt(Explor_StateSave, static_cast<int>(ExploreState)); }

// Writes eight fields split by "|": event won, event time, type:amount, wood, fish, chests,
// doubled, and the crew's ids joined by "/", so a crew of 3 and 7 ends the text with "3/7".
// ParseRecord reads them by position, so the two must change together, and saved records must
// still be readable.
std::string ExploreMgr::RecordText() const {
  std::string crew;
  for (std::size_t i = 0; i < NowSelectSurvivorIdList.size(); ++i) {
    if (i) crew += "/";
    crew += std::to_string(NowSelectSurvivorIdList[i]);
  }
  const std::string reward = EventReward.type.empty() ? std::string(ToName(EventReward.eType)) : EventReward.type;
  return std::string(EventIsGetReward ? "1" : "0") + "|" + engine::ToText(EventTime) + "|" + reward + ":" +
         AmountText(EventReward.GetCurrency()) + "|" + AmountText(BaseWoodCurrency) + "|" + AmountText(BaseFishCurrency) + "|" +
         std::to_string(ResourceChestNumber) + "|" + (IsDouble ? "1" : "0") + "|" + crew;
}

// Fills a local record and moves it to out only at the end, so a damaged text returns false and
// leaves out as it was. Init then drops the whole record rather than using half of it.
bool ExploreMgr::ParseRecord(const std::string& text, ExploreRecord& out) {
  const auto f = Split(text, '|');
  if (f.size() != 8) return false;
  ExploreRecord r;
  r.eventWon = f[0] == "1";
  if (!engine::ParseFloat(f[1], r.eventTime)) return false;
  const std::size_t colon = f[2].find(':');
  if (colon == std::string::npos) return false;
  const std::string typeName = f[2].substr(0, colon);
  const auto type = ResourcesTypeFromName(typeName);
  if (!type) return false;
  Currency amount(0);
  if (!ReadAmount(f[2].substr(colon + 1), amount)) return false;
  r.eventReward = ResData(*type, amount);
  r.eventReward.type = typeName;
  if (!ReadAmount(f[3], r.wood) || !ReadAmount(f[4], r.food)) return false;
  if (!engine::ParseInt(f[5], r.chests) || r.chests < 0) return false;
  int doubled = 0;
  if (!engine::ParseInt(f[6], doubled)) return false;
  r.doubled = doubled == 1;
  // An empty crew field is passed over, because Split would give one empty piece, which is no id.
  if (!f[7].empty()) {
    for (const auto& id : Split(f[7], '/')) {
      int v = 0;
      if (!engine::ParseInt(id, v)) return false;
      r.crew.push_back(v);
    }
  }
  out = std::move(r);
  return true;
}

void ExploreMgr::SaveData() { PlayerPrefsDictionary::SetString(Explor_DataSave, RecordText()); }

// Wipes the rewards, the event and the crew, but neither the state nor the timers, which GetReward
// sets itself. The empty text, not a record of zeros, is what tells the next Init that there is
// nothing to read back.
void ExploreMgr::ClearData() {
  EventReward = ResData();
  EventIsGetReward = false;
  EventTime = 0;
  EventOpen = false;
  BaseWoodCurrency = Currency(0);
  BaseFishCurrency = Currency(0);
  ResourceChestNumber = 0;
  IsDouble = false;
  NowSelectSurvivorIdList.clear();
  PlayerPrefsDictionary::SetString(Explor_DataSave, "");
}

}  // namespace driftholm

/*
 * Runs the upgrades of one world: saved levels are the truth, and the building and unit models are
 * copies refreshed from them. LoadData comes first and gives starting levels, then InitData builds
 * the models, starts the scene loading and subscribes to the wallet. A purchase pays, saves the
 * new level, refreshes the model, re-checks the limits that depend on it and then tells views,
 * missions and income. While upgradeTime is set, wallet changes do not refresh the models;
 * isUpgradeNotUpdate asks Update for a full pass later. Changes to the wallet are gathered and
 * sent to the views once per frame in LateUpdate.
 */
#include "game/buildings/UpgradeManager.h"

#include <map>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CoreServices.h"
#include "game/core/DataManager.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SceneData.h"
#include "game/core/CurrentWorld.h"
#include "game/core/StartupPhases.h"
#include "game/core/StringUtility.h"

namespace driftholm {

namespace out = upgrade_outlets;

// ------------------------------------------------------------------ start-up

void UpgradeManager::LoadData() {
  // The start-up order can be followed in the debug log.
  StartupTrace("UpgradeManager.LoadData");
  const std::string path = sceneUpgradeDataPath + std::to_string(SceneData::Instance().upgradePathId);
  LoadData(DataManager::GetInstance().ReadObject<UpgradeData>(path));
}

// Init must follow the move, because the lookup maps point into the arrays of the record they
// belong to. Unit models keep pointers to level rows in here, so after loading another record
// InitData has to build the models again.
void UpgradeManager::LoadData(UpgradeData data) {
  upgradeData = std::move(data);
  upgradeData.Init();
  bool anyUnlockAtlas = false;
  for (auto* building : upgradeData.dicBuildingData) {
    const bool hasUnlock = upgradeData.GetBuildingUnlockData(building->id) != nullptr;
    // A building without an unlock record has no way to be bought, so it is saved at level 1 at
    // once. Levels already above 0 are kept, which makes a second load harmless to progress.
    if (!hasUnlock && GetBuildingLevel(building->id) <= 0) SetBuildingLevel(building->id, 1);
    if (hasUnlock || GetBuildingLevel(building->id) > 0) anyUnlockAtlas = true;
  }
  if (anyUnlockAtlas) out::PreLoadSpriteAtlas("BuildingUnlockIcons");
  for (const auto& [unitId, unit] : upgradeData.dicUnitData) {
    // Units that cost nothing to unlock start at level 1; one with unlockData stays at 0 until
    // UnlockUnit has been paid.
    if (GetUnitLevel(unitId) <= 0 && unit->unlockData.empty()) SetUnitLevel(unitId, 1);
  }
  isDataComplete = true;
}

// Loads the buildings one after another in configuration order. A locked building gets only its
// make state and no prefab. An unlocked one holds the loop until its callback has run, so
// InitCompleted comes after the last building's views have their levels.
engine::Routine BuildingLoader(UpgradeManager* self) {
  out::BeginLoading();
  for (auto* config : self->upgradeData.dicBuildingData) {
    const int buildingId = config->id;
    if (!self->IsUnlockBuilding(buildingId)) {
      out::InitBuildingMake(buildingId);
      continue;
    }
    // The flag is shared between the callback and the awaiter, so it lives as long as either needs
    // it. If the callback runs at once, the flag is already false when the wait begins.
    auto loading = std::make_shared<bool>(true);
    out::LoadingBuildingPrefabs(buildingId, [self, buildingId, loading] {
      *loading = false;
      self->UpdateSceneBuildData(buildingId, true);
      out::InitBuildingMake(buildingId);
    });
    // A named awaiter: a temporary one with captures is destroyed twice by this compiler.
    engine::WaitUntil loaded{[loading] { return !*loading; }};
    co_await loaded;
  }
  self->buildingsLoaded_ = true;
  out::InitCompleted();
}

namespace {
// The wallet types whose changes move the "enough to buy" flags at once.
constexpr ResourcesType kPriceTypes[] = {ResourcesType::Wood, ResourcesType::Metal, ResourcesType::Coin,
                                         ResourcesType::Gear, ResourcesType::Diamond};
}  // namespace

// Reports the saved levels to the missions again once the scene has finished loading, so that
// progress made earlier counts. A locked building is skipped together with its units.
engine::Routine MissionReplay(UpgradeManager* self) {
  if (!LoadingManager::isLoadSceneFinish) co_await engine::WaitUntil{[] { return LoadingManager::isLoadSceneFinish; }};
  for (auto& building : self->buildings_) {
    if (!self->IsUnlockBuilding(building->id)) continue;
    out::UpdateMission(out::mission::UpgradeBuilding, self->GetBuildingLevel(building->id), building->id);
    for (int unitId : building->lstAllUnits) out::UpdateMission(out::mission::UpgradeUnit, self->GetUnitLevel(unitId), unitId);
  }
}

void UpgradeManager::Init() {
  StartupTrace("UpgradeManager.Init");
  InitData();
}

// Builds all models from the loaded data and may be called again. The order matters: each unit is
// put in unitById_ before UpdateUnitModel looks it up there, a building has its units before
// UpdateBuildingModel runs, and the limited-unit list is made when every unit model exists.
void UpgradeManager::InitData() {
  OnDestroy();  // a second Init replaces the first one's subscriptions
  buildings_.clear();
  units_.clear();
  buildingById_.clear();
  unitById_.clear();
  buildingsLoaded_ = false;
  enough_.Invalidate();
  for (auto* config : upgradeData.dicBuildingData) {
    auto building = std::make_shared<BuildingModel>(config, upgradeData.GetBuildingUnlockData(config->id));
    building->InitValue(GetBuildingLevel(config->id));
    BuildingModel* b = building.get();
    buildingById_[config->id] = b;
    buildings_.push_back(std::move(building));
    for (int unitId : config->allUnitId) {
      auto unit = std::make_shared<UnitModel>(upgradeData.GetUnitTypeConfig(unitId), upgradeData.GetUnitConfig(unitId),
                                              upgradeData.GetUpgradeTable(unitId), upgradeData.GetUpgradeLimited(unitId));
      UnitModel* u = unit.get();
      unitById_[unitId] = u;
      units_.push_back(std::move(unit));
      b->AddUnit(u);
      u->buildingId = config->id;
      UpdateUnitModel(unitId, false);
    }
    UpdateBuildingModel(config->id);
  }
  InitLimitStatus();
  StartCoroutine(BuildingLoader(this), engine::RoutinePolicy::SurviveDeactivation);
  StartCoroutine(MissionReplay(this), engine::RoutinePolicy::SurviveDeactivation);
  if (auto* gm = out::ExistingGameManager()) {
    for (auto type : kPriceTypes) {
      // The callback gets its own copy of type, as it runs long after this loop has ended.
      subscriptions_.push_back(gm->AttachResCallback(type, [this, type] { OnWalletChange(type); }, this));
    }
    subscriptions_.push_back(gm->AttachResCallback(ResourcesType::Star, [this] { UpdateStarLimit(); }, this));
  }
}

// The timer advances only while a full pass is owed. UpdateResEnough and OnWalletChange both clear
// the flag and the timer when no purchase is running, so a wallet change in between makes the
// delayed pass unnecessary.
void UpgradeManager::Update() {
  if (!isUpgradeNotUpdate) return;
  updateUpgradeTimer += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (updateUpgradeTimer > updateUpgradeDelay) UpdateResEnough();
}

// Five wallet changes in one frame lead to a single view refresh and a single red dot update here.
// Each flag is cleared before its call, so a change made by a handler is kept for the next
// LateUpdate.
void UpgradeManager::LateUpdate() {
  if (viewsPending_) {
    viewsPending_ = false;
    UpdataUICallback.Invoke(false);
  }
  if (redDotPending_) {
    redDotPending_ = false;
    out::UpdateRedDot(kLumenvaleDataPanel);
  }
}

// The attached callbacks capture this manager, so they have to be detached before it goes away.
// InitData calls this too, as otherwise each wallet change would be handled twice after a second
// start.
void UpgradeManager::OnDestroy() {
  auto* gm = out::ExistingGameManager();
  if (!gm) return;
  for (const auto& s : subscriptions_) gm->DetachResCallback(s);
  subscriptions_.clear();
}

// ------------------------------------------------------------------ levels

int UpgradeManager::World(int world) const { return world == 0 ? CurrentWorldId() : world; }

// World 0 stands for the current world. Channel "c", world 3 and id 101 give "c_3_101". Changing
// this layout would cut players off from their saved levels.
std::string UpgradeManager::SaveTag(int id, const std::string& channel, int world) {
  if (world == 0) world = CurrentWorldId();
  return Str::Format("{0}_{1}_{2}", channel, world, id);
}

// A building that was never saved reads as level 0, which means locked throughout this class.
int UpgradeManager::GetBuildingLevel(int buildingId) const {
  return PlayerPrefsDictionary::GetCount(SaveTag(buildingId, buildingSave, 0), 0);
}

void UpgradeManager::SetBuildingLevel(int buildingId, int level) {
  PlayerPrefsDictionary::SetInt(SaveTag(buildingId, buildingSave, 0), level);
}

int UpgradeManager::GetUnitLevel(int unitId, int world) const {
  return PlayerPrefsDictionary::GetCount(SaveTag(unitId, unitSave, World(world)), 0);
}

// Writes only the saved level. The model keeps its old copy until UpdateUnitModel is called for
// the unit.
void UpgradeManager::SetUnitLevel(int unitId, int level, int world) {
  PlayerPrefsDictionary::SetInt(SaveTag(unitId, unitSave, World(world)), level);
}

bool UpgradeManager::IsUnlockBuilding(int buildingId) const {
  // Before LoadData has handed out the starting levels, a building that is open from the start
  // could still read as 0, so the question is refused with an error.
  if (!isDataComplete) {
    engine::Log::Error("还没初始化!!");
    return false;
  }
  return GetBuildingLevel(buildingId) > 0;
}

// ------------------------------------------------------------------ models

BuildingModel* UpgradeManager::FindBuildingData(int buildingId) const {
  // The quiet lookup, for callers that treat a missing building as normal. GetBuildingData does
  // the same but logs an error.
  auto it = buildingById_.find(buildingId);
  return it == buildingById_.end() ? nullptr : it->second;
}

// Returns null without logging; GetUnitData is the variant that reports an unknown id.
UnitModel* UpgradeManager::FindUnitData(int unitId) const {
  auto it = unitById_.find(unitId);
  return it == unitById_.end() ? nullptr : it->second;
}

BuildingModel* UpgradeManager::GetBuildingData(int buildingId) const {
  if (auto* b = FindBuildingData(buildingId)) return b;
  engine::Log::Error(std::to_string(buildingId) + " 建筑不存在！");
  return nullptr;
}

UnitModel* UpgradeManager::GetUnitData(int unitId) const {
  if (auto* u = FindUnitData(unitId)) return u;
  engine::Log::Error(std::to_string(unitId) + " 单位不存在！");
  return nullptr;
}

float UpgradeManager::GetUnitValue(int unitId) const {
  auto* u = FindUnitData(unitId);
  if (!u || !u->attribute) {
    engine::Log::Error("没有找到单位" + std::to_string(unitId));
    return 0;
  }
  return u->attribute->value;
}

// The list belongs to upgradeData, so the pointer must not be kept across another LoadData. An
// unknown type gives null, which callers have to test.
const std::vector<int>* UpgradeManager::GetUnitTypeIdList(UnitType unitType) const {
  auto it = upgradeData.dicUnitTypeData.find(static_cast<int>(unitType));
  if (it == upgradeData.dicUnitTypeData.end()) {
    engine::Log::Error("配置出问题请检查");
    return nullptr;
  }
  return &it->second->lstUnits;
}

// ------------------------------------------------------------------ refreshes

void UpgradeManager::UpdateResEnough() {
  // In the middle of a purchase the models are half updated, so the flags and views wait. The red
  // dot below is refreshed either way.
  if (!upgradeTime) {
    // Whoever asks for a full pass may have changed what the prices come from.
    enough_.Invalidate();
    enough_.Refresh(units_, buildings_);
    isUpgradeNotUpdate = false;
    updateUpgradeTimer = 0;
    // The direct call on the next line already covers a refresh that was waiting for LateUpdate.
    viewsPending_ = false;
    UpdataUICallback.Invoke(false);
  }
  redDotPending_ = false;
  out::UpdateRedDot(kLumenvaleDataPanel);
}

void UpgradeManager::OnWalletChange(ResourcesType changed) {
  if (!upgradeTime) {
    // The other price types announce their own changes; the rest are followed with each.
    static const std::string_view kAnnounced[] = {ToName(kPriceTypes[0]), ToName(kPriceTypes[1]), ToName(kPriceTypes[2]),
                                                      ToName(kPriceTypes[3]), ToName(kPriceTypes[4])};
    // Unlike the full pass, this hands over the name of the changed type, with the list of types
    // that announce themselves, so the refresh can be limited to prices the change affects.
    enough_.Refresh(units_, buildings_, ToName(changed), kAnnounced);
    isUpgradeNotUpdate = false;
    updateUpgradeTimer = 0;
    viewsPending_ = true;
  }
  // Set even during a purchase, when the model refresh above is skipped.
  redDotPending_ = true;
}

// Copies the saved level and its table row into the model, so the level must be saved before the
// call. A level without a row logs an error and leaves the model as it was.
void UpgradeManager::UpdateUnitModel(int unitId, bool) {
  UnitModel* u = FindUnitData(unitId);
  if (!u) return;
  const int level = GetUnitLevel(unitId);
  UnitLevelConfig* row = upgradeData.GetUnitLevelData(unitId, level);
  if (!row) {
    engine::Log::Error(engine::Format("没有该等级数据 {0} Lv.{1}", unitId, level));
    return;
  }
  enough_.Invalidate();
  // At the top level there is no next row, and nextBaseValue then repeats the current value. With
  // maxLevel 10, level 9 shows row 10 as next and level 10 shows its own value twice.
  UnitLevelConfig* next = level >= u->maxLevel ? nullptr : upgradeData.GetUnitLevelData(unitId, level + 1);
  u->level = level;
  u->costType = row->cacheType;
  u->isMaxLevel = level >= u->maxLevel;
  u->isDiamondUnit = u->costType == ResourcesType::Diamond;
  u->baseValue = row->value;
  u->nextBaseValue = next ? next->value : row->value;
  u->cost = row->GetCost();
  u->unitLevelConfig = row;
  u->sceneExp = static_cast<float>(row->sceneExp);
  // The model's own updates come last, when level, price and row all belong to the same level.
  u->UpdateResEnough();
  u->UpdateValue();
  u->UpdateStageByLimited();
  u->UpdateStageProgress();
}

// Takes the saved level into the model and ends any unlocking or making state. Its units should
// already be attached.
void UpgradeManager::UpdateBuildingModel(int buildingId) {
  if (!IdBuildUnit::IsUpgradeBuilding(buildingId)) return;
  BuildingModel* b = FindBuildingData(buildingId);
  if (!b) return;
  enough_.Invalidate();
  b->level = GetBuildingLevel(buildingId);
  b->modelLevel = b->level;
  b->isUnlocking = false;
  b->isMaking = false;
  if (b->level > 0) {
    b->UpdateLevelValue();
    // Units waiting for this building's level are looked at again here, so BuildingNextLevel does
    // not have to do it. A locked building only has its own star limit to test.
    UpdateLimitStatus(LimitType::BuildLevel, buildingId);
  } else {
    b->UpdateLimited();
  }
  b->UpdateEnoughRes();
}

// Runs when the star resource changes. Rows limited by scene level are matched with id 0, so such
// a row must carry UpgradeLimitId 0 to be refreshed. Views are told only if a building has just
// opened.
void UpgradeManager::UpdateStarLimit() {
  bool opened = false;
  for (auto& b : buildings_) {
    if (b->UpdateLimited()) opened = true;
  }
  UpdateLimitStatus(LimitType::GameLevel, 0);
  if (opened) UpdataUICallback.Invoke(false);
}

// Lists the units that have a limit row ahead of them, so later checks can leave out the rest.
void UpgradeManager::InitLimitStatus() {
  lstLimitedUnit.clear();
  for (auto& u : units_) {
    u->GetCurLimitData();
    if (u->limitData) lstLimitedUnit.push_back(u->id);
  }
}

// Re-checks the limits touched by one change. A unit that reached the level of its own row moves
// on first; then each unit whose row waits for this type and id is tested again. Entries whose
// limit has gone stay in the list and are skipped by the null test.
void UpgradeManager::UpdateLimitStatus(LimitType limitType, int id) {
  if (limitType == LimitType::UnitLevel) {
    if (std::find(lstLimitedUnit.begin(), lstLimitedUnit.end(), id) != lstLimitedUnit.end()) {
      UnitModel* self = FindUnitData(id);
      // Reads the level from the model, so UpdateUnitModel must have run before this call.
      if (self && self->limitData && self->level >= self->limitData->level) self->GetCurLimitData();
    }
  }
  for (int unitId : lstLimitedUnit) {
    UnitModel* u = FindUnitData(unitId);
    if (!u || !u->limitData) continue;
    if (u->limitData->GetLimitType() == limitType && u->limitData->UpgradeLimitId == id) u->GetCurLimitData();
  }
}

// A missing row or one without a known type limits nothing. The required level itself is enough: a
// value of 5 opens at level 5.
bool UpgradeManager::IsUnlockLimit(const LimitData* row) const {
  if (!row) return true;
  switch (row->GetLimitType()) {
    case LimitType::UnitLevel: return GetUnitLevel(row->UpgradeLimitId) >= row->UpgradeLimitValue;
    case LimitType::BuildLevel: return GetBuildingLevel(row->UpgradeLimitId) >= row->UpgradeLimitValue;
    case LimitType::DirectorLevel: return out::GetDiretorLevel(row->UpgradeLimitId) >= row->UpgradeLimitValue;
    // The scene level is the world's star level.
    case LimitType::GameLevel: return out::GetStarLevel() >= row->UpgradeLimitValue;
    default: return true;
  }
}

// Returns the title of what holds the upgrade back and the level it must reach. The cases only
// choose a text key, which is turned into shown text at the end.
std::pair<std::string, std::string> UpgradeManager::GetLimitedText(const LimitData* row) const {
  // The empty key's text for a row that limits nothing.
  if (!row) return {out::Text("-1"), ""};
  const std::string levelText = out::Text(G::dc().Ltext.TextData.Text_lv) + std::to_string(row->UpgradeLimitValue);
  std::string titleKey;
  switch (row->GetLimitType()) {
    case LimitType::UnitLevel:
      if (auto* u = FindUnitData(row->UpgradeLimitId)) titleKey = u->name;
      break;
    case LimitType::BuildLevel:
      if (auto* b = FindBuildingData(row->UpgradeLimitId)) titleKey = b->name;
      break;
    case LimitType::DirectorLevel: titleKey = out::GetDirectorName(row->UpgradeLimitId); break;
    case LimitType::GameLevel: titleKey = "Scene Level"; break;
    default: return {out::Text("-1"), ""};
  }
  return {out::Text(titleKey), levelText};
}

// ------------------------------------------------------------------ flows

bool UpgradeManager::PayAll(const std::vector<ResData>& items, const std::string& channel) {
  // Check the whole bill first, so a missing item never leaves the others paid.
  std::map<ResourcesType, Currency> bill;
  // Amounts of the same type are added up before the check. With 50 wood, two items of 30 and 40
  // would each pass alone, but the sum of 70 is refused. An unknown type refuses the bill before
  // anything is taken, and an empty list counts as paid.
  for (const auto& item : items) {
    const ResourcesType type = ResourcesTypeFromName(item.type).value_or(ResourcesType::None);
    if (type == ResourcesType::None) return false;
    bill[type] = bill[type] + item.GetCurrency();
  }
  for (const auto& [type, amount] : bill) {
    if (!G::dc().HasEnoughItems(ToName(type), amount)) return false;
  }
  std::vector<std::pair<ResourcesType, Currency>> paid;
  for (const auto& item : items) {
    // Taking the value without a test is fine here, as the first loop has already turned away
    // unknown types.
    const ResourcesType type = *ResourcesTypeFromName(item.type);
    const Currency amount = item.GetCurrency();
    if (!GameManager::Instance()->UseResource(type, amount, channel)) {
      // Only a handler that spends during the payment gets here: give back what was taken.
      for (const auto& [t, a] : paid) GameManager::Instance()->AddResource(t, a, channel, false, true);
      return false;
    }
    paid.emplace_back(type, amount);
  }
  return true;
}

// Pays for a unit at level 0, then either starts its making time or completes it directly. The
// level is still 0 after this call when unlockTime is set.
void UpgradeManager::UnlockUnit(int unitId) {
  UnitModel* u = FindUnitData(unitId);
  if (!u || u->level != 0 || !u->IsCanUnlock()) return;
  // The payment changes the wallet and so calls OnWalletChange; the flag keeps that from
  // refreshing the models before the unlock is done.
  upgradeTime = true;
  const bool paid = PayAll(u->GetUnlockCost(), kUnlockUnit);
  upgradeTime = false;
  if (!paid) {
    engine::Log::Error(engine::Format("解锁单位逻辑出错 {0}", unitId));
    engine::Log::Error("出错无法解锁单位！" + std::to_string(unitId));
    return;
  }
  // The key with the unit id marks that this unit was counted, while the key without it holds the
  // total. Each diamond unit therefore adds 1 to the condition once.
  if (u->isDiamondUnit && !PlayerPrefsDictionary::IsMarked(kUnlockDiamondUnit + std::to_string(unitId))) {
    PlayerPrefsDictionary::SetInt(kUnlockDiamondUnit, PlayerPrefsDictionary::GetCount(kUnlockDiamondUnit, 0) + 1);
    out::CheckSingleConditionStatus(kUnlockDiamondUnit);
    PlayerPrefsDictionary::SetInt(kUnlockDiamondUnit + std::to_string(unitId), 1);
  }
  if (u->unitConfig && u->unitConfig->unlockTime != 0) {
    out::UnitMakeUnlock(unitId);
    UnlockUnitCallback.Invoke(unitId, GetUnitLevel(unitId));
    out::ShowPopUI("BuildingMakePanel", {unitId});
    UpdataUICallback.Invoke(true);
    return;
  }
  MakeUnitCompleted(unitId);
}

// Ends an unlock by raising the unit from 0 to 1 without a second payment. The level is saved
// before the scene step, which may have to wait for the panel's animation; the step reads the
// level when it runs.
void UpgradeManager::MakeUnitCompleted(int unitId) {
  UnitModel* u = FindUnitData(unitId);
  if (!u) return;
  out::UpdateMission(out::mission::UnlockUnit, 1, unitId);
  UpgradeUnit(unitId, true);
  u->isUnlocking = false;
  auto step = [this, unitId] {
    out::UnlockUnit(unitId);
    UnlockUnitCallback.Invoke(unitId, GetUnitLevel(unitId));
    out::PlayUnlockSound();
  };
  if (out::IsUpgradePanelShowing()) {
    out::HideUpgradeUIAnimation(unitId, step);
  } else {
    step();
  }
}

// With isExecuteUnlock the upgrade check and the payment are skipped, since the unlock price was
// taken earlier. Otherwise the price comes from the model, which holds the cost of the current
// level's row.
void UpgradeManager::UpgradeUnit(int unitId, bool isExecuteUnlock) {
  if (!isDataComplete) {
    engine::Log::Error("还没初始化!!");
    return;
  }
  UnitModel* u = FindUnitData(unitId);
  if (!u || (!isExecuteUnlock && !u->isCanUpgrade())) return;
  const int startLevel = GetUnitLevel(unitId);
  upgradeTime = true;
  if (isExecuteUnlock) {
    upgradeFinish(unitId, startLevel, 1, true);
  } else if (GameManager::Instance()->UseResource(u->costType, u->cost, kUpgradeUnit)) {
    upgradeFinish(unitId, startLevel, 1, false);
  } else {
    out::ShowNoEnoughtToast(ResourcesType::Wood);
  }
  upgradeTime = false;
}

// The order counts: the level is saved first because UpdateUnitModel reads it from there, and
// limits are tested only when both the save and the model show the new level. Views, income and
// missions hear of it after that.
void UpgradeManager::upgradeFinish(int unitId, int startLevel, int n, bool isExecuteUnlock) {
  UnitModel* u = FindUnitData(unitId);
  const int newLevel = startLevel + n;
  SetUnitLevel(unitId, newLevel);
  UpdateUnitModel(unitId, true);
  // Diamond units do not count towards their building's progress.
  if (!u->isDiamondUnit) {
    if (auto* b = FindBuildingData(u->buildingId)) b->UpdateProgress(n);
  }
  enough_.Invalidate();
  AddUnitSceneExp(unitId, startLevel, newLevel);
  UpdateLimitStatus(LimitType::UnitLevel, unitId);
  // After an unlock the scene is told through the step in MakeUnitCompleted instead.
  if (!isExecuteUnlock) out::UnitUpGrade(unitId, newLevel);
  UpdataUICallback.Invoke(true);
  if (auto* gm = out::ExistingGameManager()) gm->IncomeCallback.Invoke();
  out::UpdateMission(out::mission::UpgradeUnit, newLevel, unitId);
  out::UpdateMission(out::mission::AnyUpgradeUnit, 1, -999);
  out::UpdateMission(out::mission::BuildingAnyUnit, 1, u->buildingId);
  out::UpdateRepairState();
  out::UnitLevelEvent(unitId, newLevel);
  // Wallet changes during the purchase were not followed by a model refresh, so a full pass is
  // requested for Update.
  isUpgradeNotUpdate = true;
}

// Each row's sceneExp is earned by leaving that level. Going from 3 to 5 adds rows 3 and 4, not
// row 5. With a sum of 0 neither the resource nor the callback is touched.
void UpgradeManager::AddUnitSceneExp(int unitId, int startLevel, int endLevel) {
  if (startLevel >= endLevel) return;
  int sum = 0;
  for (int level = startLevel; level < endLevel; ++level) {
    auto* row = upgradeData.GetUnitLevelData(unitId, level);
    if (row && row->sceneExp > 0) sum += row->sceneExp;
  }
  if (sum <= 0) return;
  GameManager::Instance()->AddResource(ResourcesType::StarEXP, Currency(sum), kUpgradeUnit);
  AddSceneStarCallback.Invoke(sum);
}

// Pays and starts the making time; the level itself does not change here but in BuildingNextLevel.
// Locked buildings and those already being made are turned away before any payment.
void UpgradeManager::UpgradeBuilding(int buildingId) {
  BuildingModel* b = FindBuildingData(buildingId);
  if (!b || !b->isCanUpgrade() || b->level <= 0 || b->isMaking || !b->levelConfig) return;
  upgradeTime = true;
  if (!PayAll(b->levelConfig->cost, kUpgradeBuliding)) {
    engine::Log::Error("出大事，建筑升级流程存在基础逻辑bug");
    upgradeTime = false;
    return;
  }
  out::BuildMake(buildingId);
  upgradeTime = false;
  isUpgradeNotUpdate = true;
  out::ShowPopUI("BuildingMakePanel", {buildingId});
}

void UpgradeManager::MakeUnlockBuilding(int buildingId, CallBack<> completed) {
  BuildingModel* b = FindBuildingData(buildingId);
  if (!b || b->level >= 1 || b->isUnlocking || !b->buildingUnlockTimeData || !b->IsEnoughRes()) return;
  // Its star level comes first.
  b->UpdateLimited();
  // The limit is refreshed just before this test, so stars earned since the last update count.
  if (b->isLimited) return;
  // A guide gift skips the payment altogether. The completed callback below runs only when the
  // unlock really goes ahead.
  if (!b->IsGuideGift() && !PayAll(b->buildingUnlockTimeData->unlockCost, kUnlockBuliding)) {
    engine::Log::Error("出大事，建筑升级流程存在基础逻辑bug");
    return;
  }
  if (!completed.empty()) completed.Invoke();
  out::BuildMakeUnlock(buildingId);
  isUpgradeNotUpdate = true;
  upgradeTime = false;
}

void UpgradeManager::MakeCompletedBuilding(int buildingId) {
  BuildingModel* b = FindBuildingData(buildingId);
  if (!b) return;
  // The model level runs one ahead of the real level while the prefab is fetched;
  // UpdateBuildingModel makes them equal again.
  b->modelLevel = b->level + 1;
  if (out::IsLoadBuildingPrefab(buildingId)) {
    BuildingNextLevel(buildingId);
    return;
  }
  // Loading may finish after this manager is gone, so the callback holds a handle and does nothing
  // if that no longer leads to one.
  engine::Handle<UpgradeManager> self(this);
  out::LoadingBuildingPrefabs(buildingId, [self, buildingId] {
    if (auto* m = self.get()) m->BuildingNextLevel(buildingId);
  });
}

void UpgradeManager::BuildingNextLevel(int buildingId) {
  // Must be read before the new level is saved, as afterwards a first unlock could not be told
  // from an upgrade.
  const bool firstUnlock = GetBuildingLevel(buildingId) == 0;
  const int newLevel = GetBuildingLevel(buildingId) + 1;
  SetBuildingLevel(buildingId, newLevel);
  UpdateBuildingModel(buildingId);
  auto step = [this, buildingId, firstUnlock] { UpdateSceneBuildData(buildingId, firstUnlock); };
  // The panel animation is used for upgrades only; a first unlock shows the building at once.
  if (out::IsUpgradePanelShowing() && !firstUnlock) {
    out::HideUpgradeUIAnimation(buildingId, step);
  } else {
    step();
  }
  UpdataUICallback.Invoke(true);
  if (auto* gm = out::ExistingGameManager()) gm->IncomeCallback.Invoke();
  out::UpdateMission(out::mission::UpgradeBuilding, newLevel, buildingId);
  out::DirectorUpdateAll();
  out::BuildLevelEvent(buildingId, newLevel);
  UpgradeBuildingCallback.Invoke(buildingId, newLevel);
  out::PlayUnlockSound();
}

// Sends the building's saved level to the scene. With isInit the units' levels follow, needed when
// the building has just appeared; later each unit reports its own upgrades.
void UpgradeManager::UpdateSceneBuildData(int buildingId, bool isInit) {
  out::BuildUpGrade(buildingId, GetBuildingLevel(buildingId));
  if (!isInit) return;
  if (auto* b = FindBuildingData(buildingId)) {
    for (int unitId : b->lstAllUnits) out::UnitUpGrade(unitId, GetUnitLevel(unitId));
  }
}

// A director's level can both open unit limits and change unit values. The loops only set flags,
// so however many units are affected, income and views are each told at most once.
void UpgradeManager::UpdateDirector(int directorId) {
  UpdateLimitStatus(LimitType::DirectorLevel, directorId);
  bool viewChanged = false;
  bool incomeChanged = false;
  for (const std::string& effect : out::GetDiretorEffects(directorId)) {
    const auto unitType = UnitTypeFromName(effect);
    if (!unitType) continue;  // an attribute name: no unit view shows it
    const std::vector<int>* units = GetUnitTypeIdList(*unitType);
    if (!units) continue;
    for (int unitId : *units) {
      viewChanged = true;
      const int building = IdBuildUnit::GetBuildingId(unitId);
      if (building == IdBuildUnit::CatchMaterial || building == IdBuildUnit::CatchFish) incomeChanged = true;
    }
  }
  if (incomeChanged) {
    if (auto* gm = out::ExistingGameManager()) gm->IncomeCallback.Invoke();
  }
  if (viewChanged) UpdataUICallback.Invoke(false);
}

// Gives one flat object from id to saved level, such as {"101": 3}, with 0 for anything never
// saved. The ids come from the loaded configuration, and world selects whose saved levels are
// read. Buildings and units share the object, so their ids must differ.
nlohmann::json UpgradeManager::LevelsSummary(int world) const {
  nlohmann::json levels = nlohmann::json::object();
  const int w = World(world);
  for (auto* building : upgradeData.dicBuildingData) {
    levels[std::to_string(building->id)] = PlayerPrefsDictionary::GetCount(SaveTag(building->id, buildingSave, w), 0);
    for (int unitId : building->allUnitId) {
      levels[std::to_string(unitId)] = PlayerPrefsDictionary::GetCount(SaveTag(unitId, unitSave, w), 0);
    }
  }
  return levels;
}

}  // namespace driftholm

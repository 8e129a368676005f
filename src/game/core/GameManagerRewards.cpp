// The game manager's rewards and incomes.
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "game/core/Ids.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"

namespace driftholm {

namespace {
// Types missing here go on to GetReward's later branches, and one that no branch takes ends in the
// error there and is not paid.
bool IsFlyingType(ResourcesType t) {
  switch (t) {
    case ResourcesType::Wood:
    case ResourcesType::Metal:
    case ResourcesType::Coin:
    case ResourcesType::Food:
    case ResourcesType::Diamond:
    case ResourcesType::Gear:
    case ResourcesType::Income:
    case ResourcesType::FoodIncome:
      return true;
    default:
      return false;
  }
}

bool IsChest(ResourcesType t) {
  return t == ResourcesType::FreeChest || t == ResourcesType::RareChest || t == ResourcesType::EpicChest ||
         t == ResourcesType::CurrenyChest || t == ResourcesType::LegendChest;
}

void Fly(ResourcesType t, int icons) {
  if (Links().flyResCenter) Links().flyResCenter(t, icons);
}

// An unbound unitValue answers 0. Where the value serves as T or Q in the income formulas, that
// makes a zero divisor, so the income comes out as 0 with a logged error.
float UnitValue(int unitId) { return Links().unitValue ? Links().unitValue(unitId) : 0.0f; }

// The unlocked current units of a building whose unit type is `unitType`, added up.
float SumOfType(int buildingId, int unitType) {
  if (!Links().currentUnits) return 0;
  float sum = 0;
  for (const auto& [id, unlocked] : Links().currentUnits(buildingId)) {
    // Integer division drops the last two digits of the unit id to get its type: 110401 / 100 =
    // 1104.
    if (unlocked && id / 100 == unitType) sum += UnitValue(id);
  }
  return sum;
}

bool ShowIncomeSums() { return Links().isShowIncome && Links().isShowIncome(); }
}  // namespace

void GameManager::GetReward(ResourcesType rewardType, int rewardValue, const std::string& channel,
                            const Currency& currency) {
  // Working copies, because a machine reward swaps both type and amount before the shared payment
  // at the end.
  ResourcesType type = rewardType;
  Currency amount = currency;
  if (IsFlyingType(type)) {
    Fly(type, rewardValue);
  } else if (type == ResourcesType::Ticket) {
    // Tickets are paid without a flight.
  } else if (type == ResourcesType::EpicCard || type == ResourcesType::RareCard) {
    // The cards stay in the wallet until card opening is in.
    engine::Log::Error(std::string("请补充开牌添加 ") + std::string(ToName(type)));
  } else if (IsChest(type)) {
    // Chests leave here, so they get neither the burst nor a wallet entry. The count handed over
    // is the currency amount, not rewardValue.
    if (Links().openChest) Links().openChest(type, amount.GetValueInt(), channel);
    return;
  } else if (type >= ResourcesType::TimeMachine1 && type <= ResourcesType::TimeMachine3) {
    // A machine pays out as wood: a reward of 500 with rewardValue 3 gives 1500 Wood. With no
    // answer, type and amount stay as they came and the machine itself goes into the wallet. The
    // range test above relies on the three machine types being adjacent in the enum.
    if (auto reward = Links().machineReward ? Links().machineReward(type) : std::nullopt) {
      amount = *reward * rewardValue;
      type = ResourcesType::Wood;
      Fly(type, 10);
    }
  } else if (type >= ResourcesType::FoodMachine1 && type <= ResourcesType::FoodMachine3) {
    // The same conversion as for time machines, paid as Food.
    if (auto reward = Links().machineReward ? Links().machineReward(type) : std::nullopt) {
      amount = *reward * rewardValue;
      type = ResourcesType::Food;
      Fly(type, 10);
    }
  } else if (type == ResourcesType::OfflineTime) {
    // Seconds added to the offline income's cap, which reads this wallet amount.
  } else {
    engine::Log::Error("没有成功获取奖励，请检查！" + std::string(ToName(type)));
    return;
  }
  // Runs after any conversion, so the burst and the wallet both see Wood or Food rather than the
  // machine.
  if (Links().showResBurst) Links().showResBurst(type);
  AddResource(type, amount, channel);
}

void GameManager::BuildAddMoney(const Currency& currency, engine::Vec3 pos, const std::string& channel) {
  // The 5 sets only how many icons fly; the wallet gets the currency passed in.
  GetReward(ResourcesType::Wood, 5, channel, currency);
  if (Links().showMoneyText) Links().showMoneyText(pos, currency.GetValueOmit());
}

// Gathers the unit values, leaves the formula to OneIncomeParm::WoodIncome and answers 0 while
// there is no scene data. The ads and manager markup is not applied here.
Currency GameManager::GetWoodIncome() {
  if (!G::dc().gsd) return Currency(0);
  const OneIncomeParm& p = G::dc().gsd->oneIncomeParm;
  // Locked units are left out of both sums, so unlocking one raises production or transport, but
  // the income rises only if that side was the smaller.
  const float total = SumOfType(IdBuildUnit::CatchMaterial, TypeId(UnitType::CatchMaterialTool));
  const float sum = SumOfType(IdBuildUnit::CatchMaterial, TypeId(UnitType::CatchMaterialTransport));
  const float T = UnitValue(IdBuildUnit::CatchMaterialTime);
  IncomeFigures f = p.WoodIncome(total, T, sum);
  // The text is refreshed only while the sums are shown; otherwise it keeps what it last held.
  if (ShowIncomeSums()) {
    gmWoodIncomeText = engine::Format("产出 = {0}/{1}*{2}*60={3} \n", total, T, p.catchMaterialC, f.production) +
                       engine::Format("搬运 = {0}/({1}+{2})*{3}*60={4} \n", sum, p.materialSortingTime, p.catchMaterialT,
                                      p.catchMaterialB, f.transport) +
                       engine::Format("木头收益 = Min({0},{1})={2}", f.production, f.transport, f.income.GetValueNumber());
  }
  return f.income;
}

// Works like GetWoodIncome, but tool, seat and time are single units read without an unlock check;
// only the transport units are summed by type.
Currency GameManager::GetFoodIncome() {
  if (!G::dc().gsd) return Currency(0);
  const OneIncomeParm& p = G::dc().gsd->oneIncomeParm;
  const float P = UnitValue(IdBuildUnit::CatchFishTool);
  const float fishing = UnitValue(IdBuildUnit::CatchFishSeat);
  const float Q = UnitValue(IdBuildUnit::CatchFishTime);
  const float sum = SumOfType(IdBuildUnit::CatchFish, TypeId(UnitType::CatchFishTransport));
  IncomeFigures f = p.FoodIncome(P, fishing, Q, sum);
  if (ShowIncomeSums()) {
    // Rounds the seat value as FoodIncome does, so the printed factors multiply to the printed
    // production.
    gmFoodIncomeText = engine::Format("产出 = {0}*{1}*{2}/{3}*60={4} \n", P, std::nearbyint(fishing), p.catchFishC, Q,
                                      f.production) +
                       engine::Format("搬运 = {0}*{1}/({2}+{3})*60={4} \n", sum, p.catchFishB, p.fishTransportTime,
                                      p.catchFishT, f.transport) +
                       engine::Format("食物收益 = Min({0},{1})={2}", f.production, f.transport, f.income.GetValueNumber());
  }
  return f.income;
}

// Two independent doublings: both give 4, either one gives 2, neither gives 1. An unbound check
// counts as not active.
int GameManager::GetIncomeMarkup() const {
  const bool ad = Links().isAdsDouble && Links().isAdsDouble();
  const bool manager = Links().isIncomeManager && Links().isIncomeManager();
  return ad && manager ? 4 : (ad || manager ? 2 : 1);
}

int GameManager::GetSceneLevel() const { return Links().starLevel ? Links().starLevel() : 0; }

// Null when the game data is not loaded, so callers test the row before using it.
const LevelRelationAdsConfig* GameManager::GetStarLevelConfig() const {
  return G::dc().gd ? G::dc().gd->GetStarLevelConfig(GetSceneLevel()) : nullptr;
}

// The income is computed afresh on each call that finds a row, which also refreshes the shown
// sums. Without a row the result is 0 and no income is computed.
Currency GameManager::AdsMoneyResult() {
  const auto* row = GetStarLevelConfig();
  return row ? row->AdsMoneyResult(GetWoodIncome()) : Currency(0);
}

Currency GameManager::AdsFoodResult() {
  const auto* row = GetStarLevelConfig();
  return row ? row->AdsFoodResult(GetFoodIncome()) : Currency(0);
}

}  // namespace driftholm

/*
 * Keeps the models' affordability flags in step with the wallet through one sorted price list per
 * resource. The first Refresh after Invalidate runs Rebuild, which lets the models check
 * themselves and then records each price with the place of its flag. Later calls go through
 * Follow, which sets only the flags whose prices the amount has crossed. The entries hold raw
 * model pointers and item positions, so Invalidate must come before the next Refresh whenever
 * models, prices or item lists change.
 */
#include "game/buildings/EnoughToBuy.h"

#include <algorithm>

#include "game/buildings/BuildingModel.h"
#include "game/buildings/UnitModel.h"
#include "game/core/G.h"

namespace driftholm {

void EnoughToBuy::Flag::Set(bool enough) const {
  switch (kind) {
    case Kind::UnitPrice: static_cast<UnitModel*>(model)->isEnoughRes = enough; break;
    case Kind::UnitUnlock: static_cast<UnitModel*>(model)->isEnoughUnlock[item] = enough; break;
    case Kind::BuildingCost: {
      auto* building = static_cast<BuildingModel*>(model);
      // A guide gift counts as affordable at any amount, so falling below the price must not clear
      // its flag.
      building->lstIsEnoughRes[item] = enough || building->IsGuideGift();
      break;
    }
  }
}

EnoughToBuy::Resource& EnoughToBuy::Of(std::string_view name) {
  for (Resource& r : resources_) {
    if (r.name == name) return r;
  }
  // The new entry may move the others in memory, so a reference from an earlier call must not be
  // kept across this one.
  resources_.push_back({std::string(name), {}, 0, {}});
  return resources_.back();
}

// The binary search relies on the ascending order: with prices 10, 20 and 50 an amount of 30
// covers 2.
std::size_t EnoughToBuy::Covered(const Resource& r, const Currency& amount) {
  const auto end = std::partition_point(r.flags.begin(), r.flags.end(),
                                        [&amount](const Flag& f) { return amount.Enough(f.price); });
  return static_cast<std::size_t>(end - r.flags.begin());
}

void EnoughToBuy::Rebuild(const std::vector<std::shared_ptr<UnitModel>>& units,
                          const std::vector<std::shared_ptr<BuildingModel>>& buildings) {
  // The models' own checks set every flag (and make the wallet entries they ask for); the index
  // takes the same prices in the same places.
  resources_.clear();
  for (const auto& u : units) {
    u->UpdateResEnough();
    Of(ToName(u->costType)).flags.push_back({u->cost, u.get(), Flag::Kind::UnitPrice, 0});
    // Unlock items are watched only while the unit is still at level 0.
    if (u->level != 0 || !u->unitConfig) continue;
    const auto& items = u->unitConfig->unlockData;
    for (std::size_t i = 0; i < items.size(); ++i) {
      Of(items[i].type).flags.push_back({items[i].GetCurrency(), u.get(), Flag::Kind::UnitUnlock, i});
    }
  }
  for (const auto& b : buildings) {
    b->UpdateEnoughRes();
    const std::vector<ResData>* items = b->ItemsToCheck();
    if (!items) continue;
    for (std::size_t i = 0; i < items->size(); ++i) {
      Of((*items)[i].type).flags.push_back({(*items)[i].GetCurrency(), b.get(), Flag::Kind::BuildingCost, i});
    }
  }
  DataCenter& dc = G::dc();
  for (Resource& r : resources_) {
    std::stable_sort(r.flags.begin(), r.flags.end(),
                     [](const Flag& a, const Flag& b) { return a.price.CompareTo(b.price) < 0; });
    r.seen = dc.GetItems(r.name);
    r.covered = Covered(r, r.seen);
  }
  valid_ = true;
}

void EnoughToBuy::Refresh(const std::vector<std::shared_ptr<UnitModel>>& units,
                          const std::vector<std::shared_ptr<BuildingModel>>& buildings) {
  if (!valid_) {
    Rebuild(units, buildings);
    return;
  }
  for (Resource& r : resources_) Follow(r);
}

void EnoughToBuy::Refresh(const std::vector<std::shared_ptr<UnitModel>>& units,
                          const std::vector<std::shared_ptr<BuildingModel>>& buildings, std::string_view changed,
                          std::span<const std::string_view> announced) {
  if (!valid_) {
    Rebuild(units, buildings);
    return;
  }
  for (Resource& r : resources_) {
    // A skipped resource keeps its old seen amount, so its own later refresh still finds the
    // difference.
    if (r.name != changed && std::find(announced.begin(), announced.end(), r.name) != announced.end()) continue;
    Follow(r);
  }
}

// With prices 10, 20 and 50, a fall from 30 to 15 clears only the flag at 20 and takes covered
// from 2 to 1.
void EnoughToBuy::Follow(Resource& r) {
  const Currency& amount = G::dc().GetItems(r.name);
  if (amount == r.seen) return;
  r.seen = amount;
  // A change moves the count by the prices it crosses, usually none: walk from where it was.
  std::size_t covered = r.covered;
  while (covered < r.flags.size() && amount.Enough(r.flags[covered].price)) r.flags[covered++].Set(true);
  while (covered > 0 && !amount.Enough(r.flags[covered - 1].price)) r.flags[--covered].Set(false);
  r.covered = covered;
}

}  // namespace driftholm

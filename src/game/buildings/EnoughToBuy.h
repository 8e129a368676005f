#pragma once
// The "enough to buy" flags of the upgrade models (a unit's price, a locked unit's unlock items, a
// building's next costs), kept up to date from the wallet without looking at every model. Each
// resource has its prices in ascending order with the count of those the wallet covers; a change
// of the wallet moves that count and sets only the flags it passes. Every model state the prices
// come from changes through the upgrade manager, which drops the index then; the next refresh
// rebuilds it with one pass over the models.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Currency.h"

namespace driftholm {

class BuildingModel;
class UnitModel;

class EnoughToBuy {
 public:
  // The prices changed (a level, a unit's price, a building's costs, the configuration).
  void Invalidate() { valid_ = false; }
  bool valid() const { return valid_; }
  // Brings every flag in line with the wallet: a full pass when the index was dropped, else
  // only the resources whose amount differs from what the index last saw.
  void Refresh(const std::vector<std::shared_ptr<UnitModel>>& units,
               const std::vector<std::shared_ptr<BuildingModel>>& buildings);
  // The same after a change of `changed` alone: the other resources in `announced` report
  // their own changes and are left as they are.
  void Refresh(const std::vector<std::shared_ptr<UnitModel>>& units,
               const std::vector<std::shared_ptr<BuildingModel>>& buildings, std::string_view changed,
               std::span<const std::string_view> announced);

 private:
  struct Flag {
    enum class Kind : unsigned char { UnitPrice, UnitUnlock, BuildingCost };
    Currency price;
    void* model = nullptr;
    Kind kind = Kind::UnitPrice;
    std::size_t item = 0;
    void Set(bool enough) const;
  };
  struct Resource {
    std::string name;
    std::vector<Flag> flags;  // by price, cheapest first
    std::size_t covered = 0;  // flags[0, covered) are affordable
    Currency seen;
  };
  void Rebuild(const std::vector<std::shared_ptr<UnitModel>>& units,
               const std::vector<std::shared_ptr<BuildingModel>>& buildings);
  Resource& Of(std::string_view name);
  static std::size_t Covered(const Resource& r, const Currency& amount);
  static void Follow(Resource& r);

  bool valid_ = false;
  std::vector<Resource> resources_;
};

}  // namespace driftholm

/*
 * Turns a lack of resources into an offer, either the "ResTips" pop-up or a diamond exchange.
 * MissingNeeds sorts the costs between the two, and its list has the form an Exchange carries to
 * ShowDiamondExchange. That function calls the bound dialog or, with none bound, keeps the offer
 * in a single slot which Pending reads and a state reset empties.
 */
#include "game/panels/ShortageTips.h"

#include <any>
#include <optional>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"
#include "game/ui/UIManager.h"

namespace driftholm::shortage {

namespace {
std::optional<Exchange>& ThePending() {
  static std::optional<Exchange> pending;
  return pending;
}
// The constant exists for its initialiser, which registers the reset at start-up.
[[maybe_unused]] const bool kShortageTipsReset = engine::StaticState::Register("ShortageTips", [] {
  // The binding is wiring and stays; an offer waiting for it does not.
  ThePending().reset();
  ResTipsOffered().Clear();
});
}  // namespace

Slots& Bind() {
  static Slots slots;
  return slots;
}

CallBack<ResourcesType>& ResTipsOffered() {
  static CallBack<ResourcesType> offered;
  return offered;
}

void ShowResTips(ResourcesType type, const Currency& amount, const std::string& id) {
  // Raised before the panel is looked for, so listeners hear of the offer even when no pop-up can
  // open.
  ResTipsOffered().Invoke(type);
  if (engine::Runtime::TryCurrent() && engine::PrefabRegistry::Exists("ResTips")) {
    UIManager::Instance()->ShowPopUI("ResTips", PanelArgs{type, amount, id});
    return;
  }
  // A game assembled without the tip's panel: the player keeps the not-enough toast alone.
  engine::Log::Error("shortage tip: no \"ResTips\" panel in this game for " + std::string(ToName(type)) + " " +
                     amount.GetValueNumber() + " " + id);
}

void ShowDiamondExchange(Exchange exchange) {
  if (auto& f = Bind().diamondExchange) {
    f(std::move(exchange));
    return;
  }
  engine::Log::Error("diamond exchange: no \"ResourcesTips\" dialog bound for " + exchange.logName);
  // Moved only after the log line has read logName from it. An earlier pending offer is
  // overwritten.
  ThePending() = std::move(exchange);
}

// Points into the slot itself, so do not keep it across a reset or a new offer.
const Exchange* Pending() { return ThePending() ? &*ThePending() : nullptr; }

std::optional<std::vector<Need>> MissingNeeds(const std::vector<ResData>& costs, const std::vector<bool>& enough,
                                              const std::string& id) {
  std::vector<Need> needs;
  for (std::size_t i = 0; i < costs.size(); ++i) {
    // A cost without an entry in `enough` counts as lacking.
    if (i < enough.size() && enough[i]) continue;
    const ResData& cost = costs[i];
    upgrade_outlets::ShowNoEnoughtToast(cost.eType);
    if (cost.eType == ResourcesType::Wood || cost.eType == ResourcesType::Gear) {
      ShowResTips(cost.eType, cost.GetCurrency(), id);
      // Ends the whole check and drops Metal gathered so far: for Metal then Wood, both lacking,
      // the caller gets no list.
      return std::nullopt;
    }
    if (cost.eType == ResourcesType::Metal) {
      const Currency& have = G::dc().GetItems(std::string(ToName(ResourcesType::Metal)));
      // The stock is read again, so a cost marked as lacking but in fact covered is logged and
      // adds no need.
      if (have.Enough(cost.GetCurrency())) {
        engine::Log::Error("计算出错！！");
        continue;
      }
      needs.push_back({ResourcesType::Metal, Currency::GetDistanceValue(cost.GetCurrency(), have)});
    }
  }
  return needs;
}

}  // namespace driftholm::shortage

#pragma once
// Where the panels send a player who is short of something: the shortage offer "ResTips" (wood
// and gear) and the diamond exchange of the resource bar. The resource bar binds the exchange
// when it is in; until then an offer is kept as the pending one, which paying completes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/core/ResourcesType.h"

namespace driftholm::shortage {

struct Need {
  ResourcesType type = ResourcesType::None;
  Currency amount;
};

struct Exchange {
  std::string saveKey;  // "building_making" or "unit_making"
  int building = 0;     // the building or unit the exchange is for
  std::string text;     // the dialog's text, translated
  std::vector<Need> needs;
  std::string logName;
  std::function<void()> onPaid;
};

struct Slots {
  std::function<void(Exchange)> diamondExchange;
};
Slots& Bind();

// Opens the popup "ResTips" with [type, amount, id as text] (which may decline to show, by its own
// cool-downs and levels).
void ShowResTips(ResourcesType type, const Currency& amount, const std::string& id);
// Raised with the type every time a panel sends a player to the shortage tips.
CallBack<ResourcesType>& ResTipsOffered();
void ShowDiamondExchange(Exchange exchange);
// What an unlock still lacks, cost by cost (`enough` marks the covered ones), each with its toast:
// none when a lacking Wood or Gear has sent the player to "ResTips" (keyed by `id`), else the
// Metal the diamond exchange must make up (empty when nothing lacks).
std::optional<std::vector<Need>> MissingNeeds(const std::vector<ResData>& costs, const std::vector<bool>& enough,
                                              const std::string& id);
// The exchange offered while none is bound, until another replaces it (the resource bar's
// dialog runs its `onPaid` once the player has paid).
const Exchange* Pending();

}  // namespace driftholm::shortage

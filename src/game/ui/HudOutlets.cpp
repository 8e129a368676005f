/*
 * Keeps one table of slots, made on first use, and answers the star level from it or the wallet.
 */
#include "game/ui/HudOutlets.h"

#include "game/core/G.h"

namespace driftholm {

HudOutlets& HudOutlets::Get() {
  static HudOutlets outlets;
  return outlets;
}

int HudStarLevel() {
  if (HudOutlets::Get().starLevel) return HudOutlets::Get().starLevel();
  const Currency& star = G::dc().GetItems(std::string(ToName(ResourcesType::Star)));
  return star.MaxInt() ? 0 : star.GetValueInt();
}

}  // namespace driftholm

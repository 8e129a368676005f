/*
 * Shows the unit above level 0, with smoke once cacheLevel holds an earlier level, 0 included.
 */
#include "game/buildings/DiamondUnitProp.h"

#include "game/buildings/UpgradeOutlets.h"

namespace driftholm {

void DiamondUnitProp::Unlock(int level) {
  const bool shown = level > 0;
  gameObject()->SetActive(shown);
  if (shown && cacheLevel >= 0) upgrade_outlets::GetSmoke(transform()->position(), {2, 2, 2});
  cacheLevel = level;
}

}  // namespace driftholm

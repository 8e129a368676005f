#pragma once
// The upgrade panel's static hooks and flags: how the upgrade model, missions, the tutorial, the
// shortage tips and the directors reach the panel without holding it. The panel fills the hooks
// while it lives; everything returns to empty and false when it goes.
#include <functional>

#include "game/core/CallBack.h"

namespace driftholm {

class ToolUpgradePanel {
 public:
  inline static std::function<void(int targetId, std::function<void()> hideShow)> HideUpgradeUIAnimation;
  inline static std::function<void()> UpdateDirectorUI;
  inline static bool isHoldUnitUpgrade = false;
  inline static std::function<void(int buildingId)> HideUpgradeUIAction;
  inline static CallBack<> HideUpgradePanel;
  inline static bool isShowUpgrade = false;
  inline static bool isBuildTaskGuide = false;
  inline static bool isTaskGuide = false;

  // The upgrade model ends a hold before it plays an ad for an upgrade.
  static void CloseHold() { isHoldUnitUpgrade = false; }
  static void Reset();
};

}  // namespace driftholm

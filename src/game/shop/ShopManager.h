#pragma once
// Stand-in for the shop until its subsystem lands.
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class ShopManager : public SingleInstance<ShopManager> {
 public:
  void Init() override { StandInCall("ShopManager.Init"); }
  static bool IsNoAds() { return PlayerPrefsDictionary::GetInt("product_no_ads", 0) == 1; }
  static bool IsIncomeManager() { return PlayerPrefsDictionary::GetInt("product_income_manager", 0) == 1; }
};

}  // namespace driftholm

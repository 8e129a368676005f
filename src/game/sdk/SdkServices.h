#pragma once
// The ad boosts' data and controller, for the SDK layer's hooks.
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/AdsData.h"

#pragma once
// The data checker's check of the asset manifest ("assets"): it reads without a broken entry, and
// it holds every key the game asks for as a world starts.
#include <string>
#include <vector>

#include "game/core/GameDataCheck.h"

namespace driftholm {

struct RequiredAsset {
  std::string key;
  std::string why;  // who asks for it, for the problem line
};

void CheckAssetManifest(const std::vector<RequiredAsset>& required, DataCheckReport& report);

}  // namespace driftholm

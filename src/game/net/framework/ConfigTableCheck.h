#pragma once
// The data checker's check of the binary config tables under "Bin/": every table the store knows
// reads in full, its sizes as declared.
#include "game/core/GameDataCheck.h"

namespace driftholm::Vext::Client::Config {

void CheckConfigTables(DataCheckReport& report);

}  // namespace driftholm::Vext::Client::Config

#pragma once
// The data checker's check that every text key a data file names has a text in every language
// pack the language list names.
#include "game/core/GameDataCheck.h"
#include "game/core/TextKeyUse.h"

namespace driftholm {

void CheckTextKeysInPacks(const TextKeyUses& uses, DataCheckReport& report);

}  // namespace driftholm

#pragma once
// The data checker's check of the language files: the language list and settings, every pack
// they name, and the four key tables (every key must have a text in every pack).
#include "game/core/GameDataCheck.h"

namespace driftholm {

void CheckLanguageData(DataCheckReport& report);

}  // namespace driftholm

#pragma once
// The data checker's list: every data file of the game with its check. A new data file adds its
// check here.
#include <filesystem>
#include <vector>

#include "game/core/GameDataCheck.h"

namespace driftholm {

// Every check to run over the data folder in force: the global configuration, each world found
// under GameData/SceneData (world 1 must exist), each world's data asset and upgrade file, the
// settings and the language files.
std::vector<DataFileCheck> DataFileChecks();

// Runs DataFileChecks() over `dataDir` (the data folder in force is restored afterwards).
DataCheckReport CheckDataFolder(const std::filesystem::path& dataDir);

}  // namespace driftholm

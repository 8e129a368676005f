#include "game/world/DataFolderCheck.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "game/buildings/UpgradeDataCheck.h"
#include "game/core/Settings.h"
#include "game/ui/LanguageDataCheck.h"
#include "game/world/LayoutCheck.h"

namespace driftholm {

namespace {

// A world id in a file name: decimal digits that fit an int.
bool IsWorldId(std::string_view text) {
  int v = 0;
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return digits && ec == std::errc{} && end == text.data() + text.size();
}

// World ids with a configuration file under GameData/SceneData, ascending.
std::vector<int> WorldsInFolder() {
  std::vector<int> worlds;
  std::error_code ec;
  const auto dir = engine::Resources::DataDir() / "GameData" / "SceneData";
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    std::string_view name = file;
    constexpr std::string_view prefix = "game_scene_", suffix = ".json";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    int world = 0;
    if (IsWorldId(name) && (world = std::stoi(std::string(name))) > 0) worlds.push_back(world);
  }
  std::sort(worlds.begin(), worlds.end());
  if (worlds.empty() || worlds.front() != 1) worlds.insert(worlds.begin(), 1);  // world 1 is required
  return worlds;
}

}  // namespace

std::vector<DataFileCheck> DataFileChecks() {
  // The global table comes first: the world checks need its suffix labels.
  auto units = std::make_shared<std::vector<std::string>>();
  std::vector<DataFileCheck> checks;
  checks.push_back({std::string(GameData::kPath), [units](DataCheckReport& report) {
                      GameData data;
                      if (ReadForCheck(GameData::kPath, data, report)) CheckGlobalData(data, report);
                      *units = data.currency.empty() ? Currency::unit() : data.currency;
                    }});
  for (int world : WorldsInFolder()) {
    checks.push_back({GameSceneData::PathFor(world), [units, world](DataCheckReport& report) {
                        GameSceneData data;
                        if (ReadForCheck(GameSceneData::PathFor(world), data, report)) {
                          CheckGameSceneData(data, world, units->empty() ? Currency::unit() : *units, report);
                        }
                      }});
    checks.push_back({SceneData::PathFor(world), [world](DataCheckReport& report) {
                        SceneData data;
                        if (ReadForCheck(SceneData::PathFor(world), data, report)) CheckSceneData(data, world, report);
                      }});
    checks.push_back({"upgrade data of world " + std::to_string(world), [world](DataCheckReport& report) {
                        SceneData scene;
                        SceneData::Load(world, scene);
                        const std::string path = UpgradeDataPath(scene.upgradePathId);
                        UpgradeData data;
                        if (ReadForCheck(path, data, report)) CheckUpgradeData(data, path, report);
                      }});
    // A world is played on its scene file: world 1 must have one, the others are checked once they do.
    if (world == 1 || engine::Resources::Exists("Scenes/Scene_" + std::to_string(world))) {
      checks.push_back({"layout of world " + std::to_string(world), [world](DataCheckReport& report) {
                          CheckWorldLayout(world, report);
                        }});
      checks.push_back({"survivors of world " + std::to_string(world), [world](DataCheckReport& report) {
                          CheckSurvivorConfig(world, report);
                        }});
    }
  }
  checks.push_back({std::string(Settings::kResourcePath), [](DataCheckReport& report) { CheckSettingsFile(report); }});
  checks.push_back({"GameData/Language_data", [](DataCheckReport& report) { CheckLanguageData(report); }});
  return checks;
}

DataCheckReport CheckDataFolder(const std::filesystem::path& dataDir) {
  const auto previous = engine::Resources::DataDir();
  engine::Resources::SetDataDir(dataDir);
  DataCheckReport report;
  std::error_code ec;
  if (!std::filesystem::is_directory(dataDir, ec)) {
    report.Problem(dataDir.string(), "is not a folder");
  } else {
    for (const auto& check : DataFileChecks()) check.run(report);
  }
  engine::Resources::SetDataDir(previous);
  return report;
}

}  // namespace driftholm

/*
 * Builds the ordered list of checks for the game's data files and runs it over a chosen folder,
 * gathering what is wrong into one report. The list is made first, with one entry per file or
 * topic, and the files are read only when an entry runs. Entries pass data on through three shared
 * containers: the currency suffixes from the global table, the text keys and the required assets.
 * Early entries fill them and later ones read them, so the list has to run from front to back.
 * Around the run, the engine's data folder is switched to the one being checked and then put back.
 */
#include "game/world/DataFolderCheck.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Resources.h"
#include "game/buildings/BuildingTag.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeDataCheck.h"
#include "game/buildings/UpgradeTextKeys.h"
#include "game/actors/DirectorDataCheck.h"
#include "game/actors/DirectorManager.h"
#include "game/core/AssetManifestCheck.h"
#include "game/core/DataTextKeys.h"
#include "game/core/PathUtil.h"
#include "game/core/Settings.h"
#include "game/minigame/fishing/FishingDataCheck.h"
#include "game/net/ServerDataCheck.h"
#include "game/net/framework/ConfigTableCheck.h"
#include "game/progression/collection/CollectionDataCheck.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/missions/MissionDataCheck.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/rewards/MunicipalDataCheck.h"
#include "game/shop/ShopDataCheck.h"
#include "game/progression/rewards/ExploreDataCheck.h"
#include "game/shop/ShopManager.h"
#include "game/ui/LanguageData.h"
#include "game/ui/LanguageDataCheck.h"
#include "game/world/LayoutCheck.h"
#include "game/ui/TextKeyCheck.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {

// A world id in a file name: decimal digits that fit an int.
bool IsWorldId(std::string_view text) {
  int v = 0;
  // from_chars accepts a leading minus sign, so the digits are tested separately: "-3" would parse
  // but is turned down here, as is an empty name.
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Catches what the digit test cannot: "99999999999" is all digits but does not fit an int, so ec
  // is set.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return digits && ec == std::errc{} && end == text.data() + text.size();
}

// World ids with a configuration file under GameData/SceneData, ascending.
std::vector<int> WorldsInFolder() {
  std::vector<int> worlds;
  std::error_code ec;
  const auto dir = engine::Resources::DataDir() / "GameData" / "SceneData";
  // With the error_code overload, a folder that cannot be opened gives an empty range instead of
  // an exception, and the list then falls back to world 1 alone.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    std::string_view name = file;
    constexpr std::string_view prefix = "game_scene_", suffix = ".json";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
    // The prefix holds no dot, so it cannot overlap the suffix and the length never goes below
    // zero. For "game_scene_12.json" it is 18 - 11 - 5 = 2, which leaves "12"; "game_scene_.json"
    // leaves an empty name that IsWorldId refuses.
    name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    int world = 0;
    // IsWorldId has to come first: it guarantees that stoi neither throws nor stops early. World 0
    // is dropped.
    if (IsWorldId(name) && (world = std::stoi(std::string(name))) > 0) worlds.push_back(world);
  }
  std::sort(worlds.begin(), worlds.end());
  // After the sort, and with only positive ids in the list, the front is 1 exactly when world 1
  // was found. Inserting at the front keeps the order: 2, 5 becomes 1, 2, 5.
  if (worlds.empty() || worlds.front() != 1) worlds.insert(worlds.begin(), 1);  // world 1 is required
  return worlds;
}

// What a world asks the asset manifest for as it starts and as its buildings grow: the panels made
// at start-up and on a tap, the preloaded sprite atlases, the language fonts and every level model
// of every building its upgrade file lists.
void AddRequiredAssets(int world, const UpgradeData& upgrade, std::vector<RequiredAsset>& out) {
  for (const auto& building : upgrade.buildingData) {
    const std::string type = ToName(static_cast<BuildingType>(building.id));
    // Starting from 1 means that a building without upgrade rows still needs its level 1 model.
    int top = 1;
    // Takes the highest level rather than the number of rows, so row order does not matter and
    // gaps are filled: rows for levels 1, 2 and 5 ask for five models.
    for (const auto& row : building.upgradeData) top = std::max(top, row.level);
    for (int level = 1; level <= top; ++level) {
      out.push_back({PathUtil::GetBuildPath(type + "_Lv" + std::to_string(level), world, type),
                     "level " + std::to_string(level) + " of building " + std::to_string(building.id) + " in world " +
                         std::to_string(world)});
    }
  }
}

// These assets do not depend on a world, so they are added once, by the "assets" entry, and not in
// the loop over the worlds.
void AddInterfaceAssets(std::vector<RequiredAsset>& out) {
  for (const char* panel : {"MainPanel", "ResourcesTips", "SurvivorPanel", "SurvivorTips", "UpgradePanel", "BuildingUnlockPanel",
                            "BuildingMakePanel"}) {
    out.push_back({PathUtil::GetUIPath(panel), std::string("the panel ") + panel});
  }
  for (const std::string* atlas : {&SAName::Normal, &SAName::UpgradeIcons, &SAName::QualityAndType, &SAName::Survivors,
                                   &SAName::Collection, &SAName::BuildingUnlockIcons}) {
    out.push_back({PathUtil::GetSpriteAtlasPath(*atlas), "the sprite atlas " + *atlas});
  }
  AllLanguagInformation languages;
  // If the language list is missing or does not parse, no fonts are added and nothing is reported
  // from here.
  if (auto text = engine::Resources::LoadText(AllLanguagInformation::kPath);
      text && engine::ParseRecord(*text, languages, AllLanguagInformation::kPath)) {
    for (const auto& info : languages.languageInformation) {
      if (!info.fontName.empty()) out.push_back({PathUtil::GetFontPath(info.fontName), "the font of " + info.LanguageName});
    }
  }
}

}  // namespace

// The worlds are looked up while the list is built, but the files are read when the entries run,
// so the same data folder must be in force for both. Build a new list for each run: a second run
// of the same list would add its assets to those already gathered.
std::vector<DataFileCheck> DataFileChecks() {
  // The global table comes first: the world checks need its suffix labels. The text keys and the
  // assets the files name are gathered as they are read and checked at the end.
  auto units = std::make_shared<std::vector<std::string>>();
  // The entries run after this function has returned, so they hold these containers through shared
  // pointers captured by value; references to locals would dangle.
  auto keys = std::make_shared<TextKeyUses>();
  auto assets = std::make_shared<std::vector<RequiredAsset>>();
  std::vector<DataFileCheck> checks;
  checks.push_back({std::string(GameData::kPath), [units, keys](DataCheckReport& report) {
                      GameData data;
                      // The suffixes are stored below even when this read fails, so that the later
                      // entries have a set to compare with.
                      if (ReadForCheck(GameData::kPath, data, report)) {
                        CheckGlobalData(data, report);
                        CollectTextKeys(data, GameData::kPath, *keys);
                      }
                      *units = data.currency.empty() ? Currency::unit() : data.currency;
                    }});
  for (int world : WorldsInFolder()) {
    checks.push_back({GameSceneData::PathFor(world), [units, keys, world](DataCheckReport& report) {
                        GameSceneData data;
                        if (ReadForCheck(GameSceneData::PathFor(world), data, report)) {
                          // The suffixes can still be empty here if the global entry threw before
                          // storing them, since CheckDataFolder carries on after an exception. The
                          // built-in ones then stand in.
                          CheckGameSceneData(data, world, units->empty() ? Currency::unit() : *units, report);
                          CollectTextKeys(data, GameSceneData::PathFor(world), *keys);
                        }
                      }});
    // The world's municipal track and its mayor.
    const std::string municipal = MunicipalManager::kConfigPath + std::to_string(world);
    checks.push_back({municipal, [keys, municipal](DataCheckReport& report) {
                        MunicipalConfig data;
                        if (ReadForCheck(municipal, data, report)) {
                          CheckMunicipalData(data, municipal, report);
                          CollectTextKeys(data, municipal, *keys);
                        }
                      }});
    checks.push_back({SceneData::PathFor(world), [world](DataCheckReport& report) {
                        SceneData data;
                        if (ReadForCheck(SceneData::PathFor(world), data, report)) CheckSceneData(data, world, report);
                      }});
    // Named in words because the file's path is known only once the scene data has been loaded and
    // gives its upgradePathId.
    checks.push_back({"upgrade data of world " + std::to_string(world), [keys, assets, world](DataCheckReport& report) {
                        SceneData scene;
                        SceneData::Load(world, scene);
                        const std::string path = UpgradeDataPath(scene.upgradePathId);
                        UpgradeData data;
                        if (ReadForCheck(path, data, report)) {
                          CheckUpgradeData(data, path, report);
                          CollectTextKeys(data, path, *keys);
                          // The world goes into each model path, so two worlds that share an
                          // upgrade file still ask for their own models. An upgrade file that
                          // cannot be read adds none.
                          AddRequiredAssets(world, data, *assets);
                        }
                      }});
    // A world is played on its scene file: world 1 must have one, the others are checked once they do.
    if (world == 1 || engine::Resources::Exists("Scenes/Scene_" + std::to_string(world))) {
      // Decided while the list is built: a world 2 with a configuration but no scene file gets the
      // four entries above and not these three.
      checks.push_back({"layout of world " + std::to_string(world), [world](DataCheckReport& report) {
                          CheckWorldLayout(world, report);
                        }});
      checks.push_back({"survivors of world " + std::to_string(world), [world](DataCheckReport& report) {
                          CheckSurvivorConfig(world, report);
                        }});
      checks.push_back({"missions of world " + std::to_string(world), [units, keys, world](DataCheckReport& report) {
                          // Gathers what a mission may refer to in this world: suffixes, the top
                          // star level, building ids and unit ids. Files that fail to load here
                          // are passed over without a report, because they have entries of their
                          // own; their targets then keep their defaults.
                          MissionTargets targets;
                          targets.suffixes = units->empty() ? Currency::unit() : *units;
                          GameSceneData scene;
                          if (auto text = engine::Resources::LoadText(GameSceneData::PathFor(world));
                              text && engine::ParseRecord(*text, scene) && !scene.starLevels.empty()) {
                            // The last entry is taken as the top level, which relies on the star
                            // levels being listed in ascending order.
                            targets.maxStarLevel = scene.starLevels.back().Level;
                          }
                          SceneData sceneData;
                          SceneData::Load(world, sceneData);
                          UpgradeData upgrade;
                          if (auto text = engine::Resources::LoadText(UpgradeDataPath(sceneData.upgradePathId));
                              text && engine::ParseRecord(*text, upgrade)) {
                            for (const auto& b : upgrade.buildingData) {
                              targets.buildings.insert(b.id);
                              // These are the unit ids of the buildings, not the currency suffixes
                              // that the captured "units" holds.
                              targets.units.insert(b.allUnitId.begin(), b.allUnitId.end());
                            }
                          }
                          MissionConfig data;
                          if (ReadForCheck(MissionManager::missionDataPath, data, report)) {
                            CheckMissionData(data, world, targets, MissionManager::missionDataPath, report);
                            // There is one mission file for all worlds. It is checked against each
                            // world's targets, but its text keys are collected once, with world 1,
                            // which always gets this entry.
                            if (world == 1) CollectTextKeys(data, MissionManager::missionDataPath, *keys);
                          }
                        }});
    }
  }
  checks.push_back({"Prop, Animators and Timelines", [](DataCheckReport& report) { CheckLayoutAssets(report); }});
  checks.push_back({DirectorManager::defaultPath, [keys](DataCheckReport& report) {
                      DirectorJsonData data;
                      GameData global;
                      // The director data is checked against settings in the global file, so
                      // without that file neither the check nor the collecting of text keys can go
                      // ahead.
                      if (!ReadForCheck(GameData::kPath, global, report)) return;
                      if (ReadForCheck(DirectorManager::defaultPath, data, report)) {
                        CheckDirectorData(data, global.DirectorSceneSettings, DirectorManager::defaultPath, report);
                        CollectTextKeys(data, DirectorManager::defaultPath, *keys);
                      }
                    }});
  checks.push_back({CollectionManager::dataPath, [keys](DataCheckReport& report) {
                      CollectionConfig data;
                      if (ReadForCheck(CollectionManager::dataPath, data, report)) {
                        CheckCollectionData(data, CollectionManager::dataPath, report);
                        CollectTextKeys(data, CollectionManager::dataPath, *keys);
                      }
                    }});
  checks.push_back({ExploreData::kPath, [](DataCheckReport& report) {
                      ExploreData data;
                      if (ReadForCheck(ExploreData::kPath, data, report)) CheckExploreData(data, ExploreData::kPath, report);
                    }});
  checks.push_back({ShopManager::shopDataPath, [keys](DataCheckReport& report) {
                      ShopData data;
                      if (ReadForCheck(ShopManager::shopDataPath, data, report)) {
                        CheckShopData(data, ShopManager::shopDataPath, report);
                        CollectTextKeys(data, ShopManager::shopDataPath, *keys);
                      }
                    }});
  // The ice-fishing game's configuration, with the templates and pictures of its species.
  checks.push_back({MInigame_Fishing::FishingData::kPath, [units](DataCheckReport& report) {
                      MInigame_Fishing::FishingData data;
                      if (ReadForCheck(MInigame_Fishing::FishingData::kPath, data, report)) {
                        CheckFishingData(data, units->empty() ? Currency::unit() : *units, report);
                        // Works from the configuration just read, so it is left out when that read
                        // fails.
                        CheckFishingArt(data, report);
                      }
                    }});
  checks.push_back({std::string(Settings::kResourcePath), [](DataCheckReport& report) { CheckSettingsFile(report); }});
  checks.push_back({"GameData/Language_data", [](DataCheckReport& report) { CheckLanguageData(report); }});
  // Must stay behind every entry that collects text keys; keys collected by an entry added below
  // this one would not be checked.
  checks.push_back({"text keys", [keys](DataCheckReport& report) { CheckTextKeysInPacks(*keys, report); }});
  // Must likewise follow the upgrade entries of all worlds, which fill the list with building
  // models.
  checks.push_back({"assets", [assets](DataCheckReport& report) {
                      AddInterfaceAssets(*assets);
                      CheckAssetManifest(*assets, report);
                    }});
  // This entry and the next share nothing with the others, so their place in the list is free.
  checks.push_back({"ServerClientSetting", [](DataCheckReport& report) { net::CheckServerSettings(report); }});
  checks.push_back({"Bin", [](DataCheckReport& report) { Vext::Client::Config::CheckConfigTables(report); }});
  return checks;
}

DataCheckReport CheckDataFolder(const std::filesystem::path& dataDir) {
  const auto previous = engine::Resources::DataDir();
  // Has to happen before DataFileChecks() is called, as that already scans the data folder for
  // worlds.
  engine::Resources::SetDataDir(dataDir);
  DataCheckReport report;
  std::error_code ec;
  // With the error_code overload, a path that is missing or cannot be queried counts as not a
  // folder instead of throwing, and the report then holds that one problem.
  if (!std::filesystem::is_directory(dataDir, ec)) {
    report.Problem(dataDir.string(), "is not a folder");
  } else {
    for (const auto& check : DataFileChecks()) {
      // A file the check does not expect (a member of another type deep inside) is one more
      // problem, never the end of the checking.
      try {
        // Problems a check reported before it threw stay in the report, and the next check runs as
        // usual.
        check.run(report);
      } catch (const std::exception& e) {
        report.Problem(check.name, std::string("could not be checked: ") + e.what());
      }
    }
  }
  // Both branches come through here. An early return added above would leave the engine reading
  // from the checked folder.
  engine::Resources::SetDataDir(previous);
  return report;
}

}  // namespace driftholm

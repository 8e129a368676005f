/*
 * Walks a loaded configuration record and appends one entry for each text key it visits: the file
 * label, the path of the field inside the record, and the key. The two CollectTextKeys overloads,
 * one for the global and one for the world configuration, share Add and only append, so a caller
 * can gather several configurations into one list. Keys are neither checked nor deduplicated, and
 * an empty one is listed too.
 */
#include "game/core/DataTextKeys.h"

namespace driftholm {
namespace {
void Add(TextKeyUses& out, std::string_view file, std::string where, const std::string& key) {
  out.push_back({std::string(file), std::move(where), key});
}
}  // namespace

void CollectTextKeys(const GameData& data, std::string_view file, TextKeyUses& out) {
  for (std::size_t i = 0; i < data.buildDatas.size(); ++i) {
    Add(out, file, "buildDatas[" + std::to_string(i) + "].name", data.buildDatas[i].name);
  }
  const LoadingConfig& loading = data.loadingConfig;
  for (std::size_t i = 0; i < loading.LoadingTips.size(); ++i) {
    Add(out, file, "loadingConfig.LoadingTips[" + std::to_string(i) + "]", loading.LoadingTips[i]);
  }
  // These three are single fields, so their paths carry no index.
  Add(out, file, "loadingConfig.LoadingWorld_1NameText", loading.LoadingWorld_1NameText);
  Add(out, file, "loadingConfig.LoadingWorld_2NameText", loading.LoadingWorld_2NameText);
  Add(out, file, "loadingConfig.LoadingWorld_3NameText", loading.LoadingWorld_3NameText);
  for (std::size_t i = 0; i < data.emojiConfig.angry.size(); ++i) {
    Add(out, file, "emojiConfig.angry[" + std::to_string(i) + "]", data.emojiConfig.angry[i]);
  }
}

void CollectTextKeys(const GameSceneData& data, std::string_view file, TextKeyUses& out) {
  for (std::size_t i = 0; i < data.buildDatas.size(); ++i) {
    Add(out, file, "buildDatas[" + std::to_string(i) + "].name", data.buildDatas[i].name);
  }
  const auto& points = data.repairTable.repairPoints;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Indices count from 0: the second point's description is listed as
    // repairTable.repairPoints[1].des.
    const std::string where = "repairTable.repairPoints[" + std::to_string(i) + "]";
    Add(out, file, where + ".name", points[i].name);
    Add(out, file, where + ".des", points[i].des);
  }
  for (std::size_t i = 0; i < data.guideTalls.size(); ++i) {
    // Two nested lists give two indices: the first line of the third guide is
    // guideTalls[2].TallData[0].L_Id.
    const auto& lines = data.guideTalls[i].TallData;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      Add(out, file, "guideTalls[" + std::to_string(i) + "].TallData[" + std::to_string(k) + "].L_Id", lines[k].L_Id);
    }
  }
}

}  // namespace driftholm

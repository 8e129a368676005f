#include "game/minigame/fishing/FishingDataCheck.h"

#include <string>

namespace driftholm {

void CheckFishingData(const FishingData& data, std::string_view file, DataCheckReport& report) {
  if (data.fishDatas.empty()) report.Problem(file, "fishDatas is empty");
  for (std::size_t i = 0; i < data.fishDatas.size(); ++i) {
    const FishData& f = data.fishDatas[i];
    const std::string place = "fishDatas[" + std::to_string(i) + "]";
    if (f.id != static_cast<int>(i) + 1) report.Problem(file, place + ": id " + std::to_string(f.id) + " must be its position " + std::to_string(i + 1));
    if (f.isRare != 0 && f.isRare != 1) report.Problem(file, place + ": isRare must be 0 or 1");
    if (f.starLevel < 0) report.Problem(file, place + ": starLevel is negative");
  }
  if (data.fishingBase.dailyFishingCount < 0) report.Problem(file, "fishingBase.dailyFishingCount is negative");
}

}  // namespace driftholm

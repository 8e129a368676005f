#pragma once
// The outcome of one cast from the moment the hook is back until it is paid: the species caught
// in catch order, the sums of Food, FishingExp and skill experience, the gear won, the deepest
// point and which species were caught for the first time. It is kept in the save from the end of
// the cast, so a game closed before the results are claimed shows them again; paying removes it.
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"

namespace driftholm::MInigame_Fishing {

struct FishingResult {
  std::vector<int> ids;
  int food = 0;
  int exp = 0;    // before the experience bonus
  int skill = 0;
  int gear = 0;
  int depth = 0;  // the deepest whole metre of the cast
  std::vector<int> newIds;  // species caught for the first time, in first-catch order

  bool IsNew(int id) const;

  // Kept on this device only: a payout waiting here never travels with a cloud save.
  static constexpr const char* kKey = "FishGame_PendingResult";
  static std::optional<FishingResult> Load();
  void Save() const;
  static void Clear();
};
DH_JSON_RECORD_DECLARE(FishingResult)

}  // namespace driftholm::MInigame_Fishing

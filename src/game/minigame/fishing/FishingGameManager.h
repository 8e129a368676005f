#pragma once
// Stand-in for the fishing mini-game until its subsystem lands: its configuration is read at
// start-up (its fish rows serve the handbook), entering the game is a stand-in call.
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"
#include "game/minigame/fishing/FishingData.h"

namespace driftholm {

class FishingGameManager : public SingleInstance<FishingGameManager> {
 public:
  static constexpr const char* kDataPath = "GameData/Fishing_data";
  // Read once and kept for the rest of the run.
  inline static FishingData fishingData;

  void Init() override;
  void InFishingGame() { StandInCall("FishingGameManager.InFishingGame"); }

 private:
  inline static bool loaded_ = false;
};

}  // namespace driftholm

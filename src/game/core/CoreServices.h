#pragma once
// Stand-ins for the parts of the game core that land with later work: the game clock, the app
// manager, the loading manager and the sound player.
#include <string>
#include <vector>

#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class GameTimeManager : public SingleInstance<GameTimeManager> {
 public:
  void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
  void Init() override {
    isInit = true;
    StandInCall("GameTimeManager.Init");
  }
  // Stops the per-second checks, forgets the initialisation and empties the four events.
  static void ClearAllAction();
  inline static CallBack<> DailyRefreshAction;
  inline static CallBack<> WeekRefreshAction;
  // The seconds away, fractions included.
  inline static CallBack<float> OfflineRefreshAction;
  inline static CallBack<int> AllOfflineRefreshAction;
  bool isInit = false;
};

class AppMgr : public SingleInstance<AppMgr> {
 public:
  void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
  void Init() override { StandInCall("AppMgr.Init"); }
};

class LoadingManager {
 public:
  inline static bool isLoadSceneFinish = false;
};

struct PlayedSound {
  std::string clip;
  float delay;
  float volume;
};

// The sound player keeps its own instance; callers play nothing while it is null.
class AudioManager : public engine::Component {
 public:
  inline static AudioManager* instance = nullptr;
  void Awake() override {
    if (!instance) instance = this;
  }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void PlaySfx(const std::string& clip, float delay, float volume) { played.push_back({clip, delay, volume}); }
  void BothBgm() { StandInCall("AudioManager.BothBgm"); }
  std::vector<PlayedSound> played;
};

}  // namespace driftholm

#pragma once
// References into the world scene that other parts need, the world's weather (a recurring snow
// spell that turns into rain), and the end of the double-income boost passed on to the HUD.
#include "engine/Random.h"
#include "engine/Render.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class DropCtrl;
class PathManager;

class GameSceneManager : public SingleInstance<GameSceneManager> {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OffAdsDouble();

  DropCtrl* dropCtrl = nullptr;
  PathManager* globlePathManager = nullptr;
  engine::GameObject* buildUpgreateObj = nullptr;
  engine::ParticleSystem* snowFx = nullptr;
  engine::ParticleSystem* rainFx = nullptr;
  engine::GameObject* snowFog = nullptr;
  engine::Renderer* SnowBreathe1 = nullptr;
  engine::Renderer* SnowBreathe2 = nullptr;
  engine::Material* snowBreatheMaterial1 = nullptr;
  engine::Material* snowBreatheMaterial2 = nullptr;
  float snowBreatheTime = 30;
  float curSnowBreatheTime = 0;
  int spellsStarted = 0;

  void RandomFog(int count);

 private:
  // The fog's turns roll on their own stream, so the weather never shifts anyone else's rolls.
  engine::RandomStream fogRandom_{"GameSceneManager.fog"};
};

}  // namespace driftholm

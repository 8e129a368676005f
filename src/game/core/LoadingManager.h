#pragma once
// The loading manager of the first scene: shows the splash logo, then the loading screen, waits
// for the A/B groups, loads the saved world's scene in the background and keeps the bar creeping
// until the world reports that it has started; it also switches between worlds. It survives every
// scene change.
#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Graphic.h"
#include "game/core/LoadingScreens.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class LoadingManager : public SingleInstance<LoadingManager> {
 public:
  inline static bool isLoadingFinish = true;
  inline static bool isLoadSceneFinish = false;

  engine::Handle<engine::Image> SplashScreenLogo;
  engine::Handle<LoadingBase> mainLoading;
  engine::Handle<LoadingBase> nextLoading;
  engine::Handle<LoadingBase> curLoadingScene;

  void Awake() override;
  void Start() override;

  void GotoWorldLoading(int worldId);

  // The scene of the saved world, "Scene_" + "Now_World" (world 1 when the saved id is no world).
  static std::string WorldSceneName();
  static void ResetStatics();

  // For the screen and tests: the scene load in flight and the seconds it has taken.
  const std::shared_ptr<engine::AsyncOperation>& sceneLoad() const { return load_; }
  float loadSeconds() const { return loadSeconds_; }
  bool splashDone() const { return splashDone_; }

 private:
  friend engine::Routine LoadSceneRoutine(engine::Handle<LoadingManager> self);
  friend engine::Routine ProgressCreep(engine::Handle<LoadingManager> self);
  void StartLoading();
  void StartSceneLoad();

  std::shared_ptr<engine::AsyncOperation> load_;
  float loadSeconds_ = 0;
  bool splashDone_ = false;
};

}  // namespace driftholm

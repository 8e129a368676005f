/*
 * Brings the game from the splash logo into a world scene and handles later switches between
 * worlds. Start and GotoWorldLoading each put up a loading screen and then meet in StartSceneLoad,
 * whose coroutine loads the scene and hands over to ProgressCreep. The static isLoadSceneFinish
 * links the steps: it is cleared before a load, and the creep runs until it turns true. Delayed
 * callbacks and coroutines hold handles and look the manager up again after waiting, because it
 * may be gone by then.
 */
#include "game/core/LoadingManager.h"

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceMgr.h"

namespace driftholm {

namespace {
// The variable exists only for its initialiser, which registers the reset before the game starts
// using the flags.
[[maybe_unused]] const bool kLoadingManagerReset = engine::StaticState::Register("LoadingManager", [] { LoadingManager::ResetStatics(); });
}  // namespace

std::string LoadingManager::WorldSceneName() {
  // With nothing saved the id is 1; a saved 3 gives "Scene_3", which is used only if that scene
  // exists.
  const int saved = engine::PlayerPrefs::GetInt("Now_World", 1);
  const std::string name = "Scene_" + std::to_string(saved);
  if (engine::SceneManager::Exists(name)) return name;
  // A downloaded save may name a world this build does not have.
  engine::Log::Error("Now_World " + std::to_string(saved) + " is not a world; world 1 is loaded");
  return "Scene_1";
}

void LoadingManager::ResetStatics() {
  isLoadingFinish = true;
  isLoadSceneFinish = false;
}

void LoadingManager::Awake() {
  engine::DontDestroyOnLoad(gameObject());
  // Animations are dropped with the scene they ran in, so none goes on writing to objects that
  // were unloaded.
  engine::Runtime::Current().sceneUnloaded.Add([](const engine::Scene&) { engine::Tween::KillAll(false); }, this);
}

void LoadingManager::Start() {
  // Without a logo the splash counts as done at once and loading starts in the same call.
  engine::Image* logo = SplashScreenLogo.get();
  if (!logo) {
    splashDone_ = true;
    StartLoading();
    return;
  }
  if (auto* parent = logo->transform()->parent()) parent->gameObject()->SetActive(true);
  logo->color = engine::Color{1, 1, 1, 0};
  auto alpha = [logo] { return logo->color.a; };
  auto setAlpha = [logo](float a) { logo->color.a = a; };
  engine::Tween::To<float>(logo, alpha, setAlpha, 1, 0.3f);
  engine::Handle<LoadingManager> self(this);
  engine::Handle<engine::Image> logoHandle(logo);
  // The logo fades in during the first 0.3 s, stays until 1.3 s and is gone at 1.6 s; only then
  // does loading start. The callback checks logo and manager separately, so a lost logo does not
  // stop the loading.
  engine::Tween::To<float>(logo, alpha, setAlpha, 0, 0.3f).SetDelay(1.3f).OnComplete([self, logoHandle] {
    if (engine::Image* l = logoHandle.get()) {
      if (auto* parent = l->transform()->parent()) parent->gameObject()->SetActive(false);
    }
    if (LoadingManager* m = self.get()) {
      m->splashDone_ = true;
      m->StartLoading();
    }
  });
}

void LoadingManager::StartLoading() {
  LoadingBase* screen = mainLoading.get();
  if (!screen) return;
  curLoadingScene = mainLoading;
  isLoadingFinish = false;
  screen->StartLoading();
  StartSceneLoad();
}

void LoadingManager::StartSceneLoad() {
  StartCoroutine(LoadSceneRoutine(engine::Handle<LoadingManager>(this)), engine::RoutinePolicy::SurviveDeactivation);
}

engine::Routine LoadSceneRoutine(engine::Handle<LoadingManager> self) {
  // An unbound abTestReady counts as ready, so the wait cannot hang when nobody answers it.
  engine::WaitUntil groups{[] { return !Links().abTestReady || Links().abTestReady(); }};
  co_await groups;
  // Clears the true left by the previous world; otherwise the creep of the next load would end at
  // once.
  LoadingManager::isLoadSceneFinish = false;
  co_await engine::WaitForSeconds{1};
  LoadingManager* m = self.get();
  if (!m) co_return;
  m->load_ = engine::Runtime::Current().LoadSceneAsync(LoadingManager::WorldSceneName());
  // The new scene is held back until the load reports 0.9 progress, when the loop below releases
  // it.
  m->load_->allowSceneActivation = false;
  m->loadSeconds_ = 0;
  while (true) {
    // Fetched again after every frame's wait, since the manager may have been destroyed meanwhile.
    m = self.get();
    if (!m) co_return;
    if (m->load_->isDone()) {
      engine::Tween::KillAll(false);
      engine::Log::Info("跳转场景 " + std::to_string(m->loadSeconds_));
      m->StartCoroutine(ProgressCreep(self), engine::RoutinePolicy::SurviveDeactivation);
      engine::WaitUntil started{[] { return LoadingManager::isLoadSceneFinish; }};
      co_await started;
      co_return;
    }
    m->loadSeconds_ += static_cast<float>(engine::Runtime::Current().deltaTime());
    if (m->load_->progress() >= 0.9f) m->load_->allowSceneActivation = true;
    co_await engine::NextFrame{};
  }
}

engine::Routine ProgressCreep(engine::Handle<LoadingManager> self) {
  while (LoadingManager* m = self.get()) {
    LoadingBase* screen = m->curLoadingScene.get();
    // Tested before the screen is used, so the routine also ends when there is no screen.
    if (LoadingManager::isLoadSceneFinish) {
      if (screen) screen->EndLoading();
      co_return;
    }
    // Adds 0.001 a frame and stops at 0.99: from 0.5 that takes about 490 frames, roughly 8 s at
    // 60 frames a second. The bar therefore never looks full while the world is still starting.
    if (screen) screen->SetLoadingProgress(std::min(screen->GetCurProgress() + 0.001f, 0.99f));
    co_await engine::NextFrame{};
  }
}

void LoadingManager::GotoWorldLoading(int worldId) {
  // Stored first: a restart during the switch comes up in the new world.
  engine::PlayerPrefs::SetInt("Now_World", worldId);
  engine::GameObject* made = nullptr;
  if (auto* prefab = ResourceMgr::Instance()->Load<engine::GameObject>("UI/SwitchWorldLoading")) {
    made = engine::Instantiate(prefab, transform(), false);
  }
  // A nextLoading that is already set is kept; otherwise it is taken from the instance just made.
  if (!nextLoading && made) nextLoading = engine::Handle<LoadingBase>(made->GetComponentInChildren<LoadingBase>(true));
  if (LoadingBase* next = nextLoading.get()) {
    isLoadingFinish = false;
    curLoadingScene = nextLoading;
    next->StartLoading();
    engine::Handle<LoadingManager> self(this);
    auto start = [self] {
      if (LoadingManager* m = self.get()) m->StartSceneLoad();
    };
    auto* rt = engine::Runtime::TryCurrent();
    // The 0.2 s delay runs on the GameManager if one is found, else on this object.
    // LoadSceneRoutine adds another second before the load begins.
    GameManager* gm = rt ? rt->FindObjectOfType<GameManager>() : nullptr;
    if (gm) {
      gm->DelayAction(0.2f, start);
    } else {
      Invoke("GotoWorldLoading", 0.2f, start);
    }
    return;
  }
  // Without a loading screen the scene is loaded directly, bypassing the routine, its waits and
  // the progress creep.
  engine::Runtime::Current().LoadSceneAsync(LoadingManager::WorldSceneName());
}

}  // namespace driftholm

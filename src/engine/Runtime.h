#pragma once
// The runtime owns the loaded scenes and advances only when told. StepFrame(dt) runs one display
// frame: scene activation -> frame-start hooks (input) -> starts -> fixed steps due -> updates ->
// routines, invokes and timed destroys -> after-routine hooks (tweens) -> late updates ->
// end-of-frame routines -> end-of-frame hooks (preference commit) -> deferred destroys.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"

namespace driftholm::engine {

enum class Phase { FrameStart, FixedStep, AfterRoutines, EndOfFrame };

namespace detail {
// The components that take one per-frame call (update, fixed update or late update): those
// enabled in the active hierarchy, in creation order. A component that leaves leaves a hole
// (its serial stays, so it can step back into its place); holes are swept out now and then.
struct PhaseList {
  std::vector<Component*> items;
  std::vector<std::uint64_t> serials;  // ascending, holes included
  std::size_t holes = 0;
  // The indexes running passes are at (a pass may run inside another), so an entry put in
  // before one shifts it along.
  static constexpr int kMaxDepth = 8;
  std::size_t cursors[kMaxDepth] = {};
  int depth = 0;

  void Insert(Component* c);
  void Remove(Component* c);
  void Sweep();
};
}  // namespace detail

enum class Platform { Desktop, Android };

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime in use; one at a time.
  static Runtime& Current() {
    if (!current_) [[unlikely]] NoRuntime();
    return *current_;
  }
  static Runtime* TryCurrent() { return current_; }

  void StepFrame(double dt);
  // Steps frames of `dt` until `seconds` of unscaled time have passed.
  void Run(double seconds, double dt = 1.0 / 60.0);

  // Time.
  double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return inFixedStep_ ? fixedTime_ : time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(double s) { fixedDeltaTime_ = s > 0 ? s : 0.02; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  double maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(double s) { maximumDeltaTime_ = s; }
  std::int64_t frameCount() const { return frameCount_; }
  std::int64_t fixedStepCount() const { return fixedStepCount_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool inFixedStep() const { return inFixedStep_; }

  // Application.
  Platform platform() const { return platform_; }
  void SetPlatform(Platform p) { platform_ = p; }
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void SetFocus(bool focused);
  void SetPaused(bool paused);

  // Hooks for engine services (input, physics, tweens, preference commit).
  int AddHook(Phase phase, std::function<void()> fn);
  void RemoveHook(int id);

  // Scenes.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  Scene* activeScene() const { return active_; }
  Scene* persistentScene() const { return persistent_.get(); }
  std::vector<Scene*> loadedScenes() const;
  Event<const Scene&> sceneUnloaded;
  Event<const Scene&> sceneLoaded;

  // Objects.
  GameObject* CreateObject(std::string name, bool ui);
  void DestroyObject(GameObject* object, double delay);
  void DestroyComponent(Component* component, double delay);
  void DestroyObjectNow(GameObject* object);
  void DestroyComponentNow(Component* component);
  void MarkPersistent(GameObject* object);
  GameObject* CloneTree(const GameObject* original, Transform* parent, bool worldPositionStays);
  std::size_t objectCount() const { return objects_.size(); }

  // First component of type T on an active object of the loaded scenes, in creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    const auto& m = types_->Of(detail::TypeSlotOf<T>(), components_);
    const auto& list = includeInactive ? m.all : m.active;
    return list.empty() ? nullptr : dynamic_cast<T*>(list.front());
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    const auto& m = types_->Of(detail::TypeSlotOf<T>(), components_);
    const auto& list = includeInactive ? m.all : m.active;
    std::vector<T*> out;
    out.reserve(list.size());
    for (Component* c : list) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // The components of type T (active hierarchy only, or every one), creation order, without a
  // copy. The list changes as components come and go: do not keep it across such changes.
  template <class T>
  const std::vector<Component*>& ComponentsOfType(bool includeInactive = false) const {
    const auto& m = types_->Of(detail::TypeSlotOf<T>(), components_);
    return includeInactive ? m.all : m.active;
  }
  GameObject* FindByNameOrPath(std::string_view nameOrPath) const;

  // Routines.
  RoutineId StartRoutine(Component* owner, Routine routine, RoutinePolicy policy, std::string tag = {});
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component* owner);
  void StopRoutinesTagged(const Component* owner, std::string_view tag);
  bool HasRoutineTagged(const Component* owner, std::string_view tag) const;
  std::size_t routineCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct Hook {
    int id;
    Phase phase;
    // Shared so a pass holds the hook it calls while that hook adds or removes hooks, without
    // copying the function each frame.
    std::shared_ptr<const std::function<void()>> fn;
  };
  struct TimedDestroy {
    Handle<Object> target;
    bool isObject;
    double due;
  };

  void RunHooks(Phase phase);
  [[noreturn]] static void NoRuntime();
  void RunPendingStarts();
  void ProcessSceneLoads();
  void ActivateScene(AsyncOperation& op);
  void UnloadScene(Scene* scene);
  void RunFixedSteps();
  void ResumeRoutines(int phaseKind);
  void ProcessTimedDestroys();
  void FlushDestroys();

  void RegisterComponent(Component* c);
  void OnAwake(Component* c);
  void SetActiveState(GameObject* o, bool parentActive);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void DestroyTreeCallbacks(GameObject* o);
  void ReleaseTree(GameObject* o);
  void AdoptObject(std::unique_ptr<GameObject> owned);
  void AddRoot(GameObject* o, Scene* scene);
  void RemoveRoot(GameObject* o);
  void ForgetStart(Component* c);
  GameObject* CopyObject(const GameObject* src, Transform* dstParent, CloneMap& map, std::vector<GameObject*>& created);
  void MarkDestroyedComponent(Component* c);

  static Runtime* current_;

  double deltaTime_ = 0, unscaledDeltaTime_ = 0, time_ = 0, unscaledTime_ = 0;
  double fixedTime_ = 0, fixedDeltaTime_ = 0.02, fixedAccumulator_ = 0;
  double timeScale_ = 1, maximumDeltaTime_ = 1.0 / 3.0;
  std::int64_t frameCount_ = 0, fixedStepCount_ = 0;
  int targetFrameRate_ = -1;
  bool inFixedStep_ = false;
  bool quitRequested_ = false;
  Platform platform_ = Platform::Desktop;

  std::vector<Hook> hooks_;
  int nextHookId_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;  // owned, in no order
  std::vector<Component*> components_;  // creation order; null where destroyed
  std::uint64_t nextSerial_ = 0;
  // The three passes over components, in the order of the bits a component marks in
  // skipPhases_ when it leaves one empty.
  enum UpdatePass { kUpdatePass = 0, kFixedUpdatePass = 1, kLateUpdatePass = 2, kUpdatePassCount };
  // Per pass: the components that take it now.
  detail::PhaseList phaseLists_[kUpdatePassCount];
  // One pass per kind, so the call each component takes is fixed for the whole walk.
  template <UpdatePass kPass>
  void RunPhase();
  void SweepPhases();
  std::size_t deadComponents_ = 0;
  std::unique_ptr<detail::TypeRegistry> types_;
  std::vector<Component*> pendingStart_;
  std::vector<Transform*> walkStack_;  // children being walked by activation and destroy
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<std::shared_ptr<AsyncOperation>> loads_;

  std::unique_ptr<Scheduler> scheduler_;
};

// Static views of the current runtime, in the shape game code expects.
struct Time {
  static double deltaTime() { return Runtime::Current().deltaTime(); }
  static double unscaledDeltaTime() { return Runtime::Current().unscaledDeltaTime(); }
  static double time() { return Runtime::Current().time(); }
  static double unscaledTime() { return Runtime::Current().unscaledTime(); }
  static double fixedDeltaTime() { return Runtime::Current().fixedDeltaTime(); }
  static double timeScale() { return Runtime::Current().timeScale(); }
  static void SetTimeScale(double s) { Runtime::Current().SetTimeScale(s); }
  static std::int64_t frameCount() { return Runtime::Current().frameCount(); }
};

struct Application {
  static bool isPlaying() { return Runtime::TryCurrent() != nullptr; }
  static Platform platform() { return Runtime::Current().platform(); }
  static int targetFrameRate() { return Runtime::Current().targetFrameRate(); }
  static void SetTargetFrameRate(int fps) { Runtime::Current().SetTargetFrameRate(fps); }
  static void Quit() { Runtime::Current().Quit(); }
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Runtime::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace driftholm::engine

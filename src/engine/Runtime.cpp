/*
 * Advances a game world frame by frame and owns what lives in it: scenes, objects, routines and
 * the lists that decide which component is called when. A new component gets a serial and a slot,
 * is woken, and on activation enters the start queue and the sorted phase lists that StepFrame
 * walks; deactivation takes it out again. Destroys asked for through DestroyObject and
 * DestroyComponent are queued, then carried out by FlushDestroys, with memory parked in graveyards
 * until the callbacks are done. Callbacks may create, hide or destroy things in the middle of a
 * walk, so many loops go by index and leave null holes that are compacted later.
 */
#include "engine/Runtime.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/DestroyCount.h"
#include "engine/EndOfFrame.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/RoutineScheduler.h"

namespace driftholm::engine {

// The newest constructor sets it, and a destructor clears it only when it still points at that
// runtime, so destroying an older runtime leaves the newer one current.
Runtime* Runtime::current_ = nullptr;

namespace {
// A function-local static is built on first use, so scenes can be registered from other files'
// static initialisers whatever order those run in. It is shared by the process and outlives a
// runtime.
std::map<std::string, SceneDefinition>& SceneRegistry() {
  static std::map<std::string, SceneDefinition> registry;
  return registry;
}
// Slack in seconds for sums of steps that rounding leaves a hair short of their target.
constexpr double kStepEpsilon = 1e-9;
// Counts calls to DestroyObjectNow that did work: a tree adds one, whatever its size. A new
// runtime does not reset it.
std::uint64_t destroyedTrees = 0;
}  // namespace

std::uint64_t DestroyedTreeCount() { return destroyedTrees; }

// ---------------------------------------------------------------- scenes registry

void SceneManager::Register(const std::string& name, SceneDefinition definition) {
  // Registering a name again replaces the definition in place, so a pointer from Find then sees
  // the new content.
  SceneRegistry()[name] = std::move(definition);
}
void SceneManager::Unregister(const std::string& name) { SceneRegistry().erase(name); }
bool SceneManager::Exists(const std::string& name) { return SceneRegistry().count(name) > 0; }
// The pointer stays good while other names come and go, because map nodes do not move.
// Unregistering this name ends it.
const SceneDefinition* SceneManager::Find(const std::string& name) {
  auto it = SceneRegistry().find(name);
  return it == SceneRegistry().end() ? nullptr : &it->second;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return Runtime::Current().LoadSceneAsync(name);
}
Scene* SceneManager::GetActiveScene() { return Runtime::Current().activeScene(); }

// ---------------------------------------------------------------- runtime

// ---------------------------------------------------------------- phase lists

namespace detail {

// Keeps items and serials parallel and ascending by serial, whatever order components are enabled
// in. With serials 3, 7, 9, a component with serial 5 goes in at index 1.
void PhaseList::Insert(Component* c) {
  auto it = std::lower_bound(serials.begin(), serials.end(), c->serial_);
  std::size_t pos = static_cast<std::size_t>(it - serials.begin());
  // The serial is already listed: either its hole is filled again, or the component is present and
  // a second insert does nothing.
  if (it != serials.end() && *it == c->serial_) {
    if (!items[pos]) {
      items[pos] = c;  // back into the place it left
      --holes;
    }
    return;
  }
  serials.insert(it, c->serial_);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), c);
  // A pass at index 4 must move to 5 when an entry goes in at 2, or it would call the same
  // component twice. An insert at exactly 4 also pushes the current entry up, hence <=.
  for (int d = 0; d < depth; ++d) {
    if (pos <= cursors[d]) ++cursors[d];
  }
}

// Leaves a hole rather than erasing, so running passes keep their indexes. A component that is not
// listed is ignored, which lets callers go through all the lists without asking first.
void PhaseList::Remove(Component* c) {
  auto it = std::lower_bound(serials.begin(), serials.end(), c->serial_);
  if (it == serials.end() || *it != c->serial_) return;
  std::size_t pos = static_cast<std::size_t>(it - serials.begin());
  if (items[pos] != c) return;
  items[pos] = nullptr;
  ++holes;
}

void PhaseList::Sweep() {
  // Compacting would move entries under the cursor of a running pass, so it waits until no pass is
  // inside this list.
  if (depth > 0 || holes == 0) return;
  std::size_t keep = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    items[keep] = items[i];
    serials[keep] = serials[i];
    ++keep;
  }
  items.resize(keep);
  serials.resize(keep);
  holes = 0;
}

}  // namespace detail

// The persistent scene is kept outside scenes_, so a scene load, which empties that list, cannot
// unload it. The empty first scene gives CreateObject somewhere to put objects before anything is
// loaded.
Runtime::Runtime() : types_(std::make_unique<detail::TypeRegistry>()), scheduler_(std::make_unique<Scheduler>()) {
  if (current_) Log::Error("a second runtime was created; the newest one is current");
  current_ = this;
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->handle_ = -1;
  persistent_->loaded_ = true;
  persistent_->persistent_ = true;
  auto first = std::make_unique<Scene>();
  first->name_ = "Untitled";
  first->handle_ = nextSceneHandle_++;
  first->loaded_ = true;
  active_ = first.get();
  scenes_.push_back(std::move(first));
}

// Routines go first, before their owners. The trees are then destroyed while current_ is still
// set, because OnDisable and OnDestroy may reach for the runtime, and the flush carries out
// whatever destroys those callbacks queued.
Runtime::~Runtime() {
  scheduler_->Clear();
  for (auto& s : scenes_) UnloadScene(s.get());
  UnloadScene(persistent_.get());
  FlushDestroys();
  graveyardObjects_.clear();
  graveyardComponents_.clear();
  if (current_ == this) current_ = nullptr;
}

void Runtime::NoRuntime() {
  Log::Error("no runtime is running");
  // Current() returns a reference, so there is nothing it could hand back here.
  std::abort();
}

int Runtime::AddHook(Phase phase, std::function<void()> fn) {
  // The id is incremented before use, so the first hook gets 1 and 0 is not given out.
  hooks_.push_back(Hook{++nextHookId_, phase, std::make_shared<const std::function<void()>>(std::move(fn))});
  return nextHookId_;
}
void Runtime::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}
void Runtime::RunHooks(Phase phase) {
  // Goes by index and reads the size each turn, since a hook may add others and reallocate the
  // list. One added for this same phase runs in this same pass.
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase) continue;
    const auto fn = hooks_[i].fn;  // kept while it runs, whatever it does to the list
    (*fn)();
  }
}

void Runtime::StepFrame(double dt) {
  // Written as a negated comparison so that NaN becomes 0 too; dt < 0 would let it through.
  if (!(dt >= 0)) dt = 0;
  ++frameCount_;
  // After a long stall only part of the time counts: with the default limit, a dt of 1.0 becomes
  // 0.333, which at time scale 1 makes about 16 fixed steps of 0.02 instead of 50. Scaling comes
  // after the limit, so a scale of 2 gives a deltaTime of 0.667.
  unscaledDeltaTime_ = std::min(dt, maximumDeltaTime_);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;

  // Activation comes before the starts, so a scene that becomes active in this frame also has its
  // components started and updated in it.
  ProcessSceneLoads();
  RunHooks(Phase::FrameStart);
  RunPendingStarts();
  RunFixedSteps();
  // Again after the fixed steps, so components those steps created are started in time for this
  // frame's update.
  RunPendingStarts();

  RunPhase<kUpdatePass>();

  ResumeRoutines(-1);
  // Due objects are only queued here; they still take this frame's late update and go in the flush
  // below.
  ProcessTimedDestroys();
  RunHooks(Phase::AfterRoutines);

  RunPhase<kLateUpdatePass>();

  ResumeRoutines(detail::kWaitEndOfFrame);
  RunHooks(Phase::EndOfFrame);
  // Flushed before the commit, so preferences written by OnDisable or OnDestroy are part of the
  // same transaction.
  FlushDestroys();
  // Everything this frame wrote lands in one transaction.
  if (PrefStore* prefs = PrefStore::Current()) prefs->Commit();
}

void Runtime::Run(double seconds, double dt) {
  // A step of zero would not move unscaledTime_, and the loop below would not end.
  if (dt <= 0) return;
  double start = unscaledTime_;
  while (unscaledTime_ - start < seconds - kStepEpsilon && !quitRequested_) StepFrame(dt);
}

void Runtime::RunFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  while (fixedAccumulator_ + kStepEpsilon >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    fixedTime_ += fixedDeltaTime_;
    ++fixedStepCount_;
    // From here to the end of the step, time() and deltaTime() answer with the fixed clock, so
    // code shared by Update and FixedUpdate reads the right one.
    inFixedStep_ = true;
    // Inside the loop, so a component made in one step is started before the next step calls it.
    RunPendingStarts();
    RunPhase<kFixedUpdatePass>();
    RunHooks(Phase::FixedStep);
    ResumeRoutines(detail::kWaitFixedStep);
    inFixedStep_ = false;
  }
  // The epsilon can let a step run slightly early: 0.0199999995 less 0.02 leaves a tiny negative
  // remainder, dropped here.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
}

template <Runtime::UpdatePass kPass>
void Runtime::RunPhase() {
  auto& list = phaseLists_[kPass];
  // A callback may step a frame itself and so nest passes. Each level needs its own cursor, and
  // the array has room for eight.
  if (list.depth == detail::PhaseList::kMaxDepth) {
    Log::Error("frames nested too deep; this pass is skipped");
    return;
  }
  constexpr unsigned char bit = static_cast<unsigned char>(1u << kPass);
  // Components made during the pass wait for the next frame; ones made before it that come
  // back during it still run in their place.
  const std::uint64_t madeBefore = nextSerial_;
  const int d = list.depth++;
  // A reference into the list, not a copy, so that Insert can shift this pass along while a
  // component is being called.
  std::size_t& i = list.cursors[d];
  // Serials ascend, so the first one at or above madeBefore ends the walk. The size is read each
  // turn because calls may grow the list.
  for (i = 0; i < list.items.size() && list.serials[i] < madeBefore; ++i) {
    Component* c = list.items[i];
    // Components are listed on activation, before their Start has run, so those still waiting for
    // it are passed over.
    if (!c || !c->enabledState_ || !c->started_) continue;
    if constexpr (kPass == kUpdatePass) {
      c->Update();
    } else if constexpr (kPass == kFixedUpdatePass) {
      c->FixedUpdate();
    } else {
      c->LateUpdate();
    }
    // A component that marks this call as empty leaves the list after taking it once. Reading c is
    // still possible if the call destroyed it, since DestroyComponentNow parks the memory in a
    // graveyard until a flush.
    if (c->skipPhases_ & bit) list.Remove(c);
  }
  --list.depth;
}

void Runtime::SweepPhases() {
  // Every frame's pass steps over the holes, so they go once they are an eighth of the list;
  // a few, which a hidden component steps back into, stay.
  for (auto& list : phaseLists_) {
    // With 40 entries, 4 holes give 32 and stay; 5 give 40 and are swept.
    if (list.holes > 0 && list.holes * 8 >= list.items.size()) list.Sweep();
  }
}

void Runtime::ResumeRoutines(int kind) {
  // time() rather than time_, so routines resumed inside a fixed step are given the fixed clock.
  Scheduler::Clock clock{frameCount_, fixedStepCount_, time(), unscaledTime_};
  scheduler_->Resume(kind, clock);
}

void Runtime::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  // Starts may add components; those start in this pass too when they are active.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->enabledState_) continue;
    // Set before the call, so a Start that leads back into this function does not start the
    // component a second time.
    c->started_ = true;
    c->Start();
  }
  std::size_t keep = 0;
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    if (c->destroyed_ || c->started_) {
      c->startQueued_ = false;
      c->startSlot_ = Component::kNoSlot;
      continue;
    }
    // ForgetStart goes straight to the recorded slot, so the slot must follow the entry as it
    // moves down.
    c->startSlot_ = static_cast<std::uint32_t>(keep);
    pendingStart_[keep++] = c;
  }
  pendingStart_.resize(keep);
}

// A component that leaves the active hierarchy before its first start leaves the queue too, so
// hidden pooled objects cost nothing a frame; it is queued again when shown.
void Runtime::ForgetStart(Component* c) {
  if (!c->startQueued_) return;
  if (c->startSlot_ < pendingStart_.size() && pendingStart_[c->startSlot_] == c) {
    // Nulled rather than erased: RunPendingStarts may be walking the queue, and the slots of later
    // entries would go stale.
    pendingStart_[c->startSlot_] = nullptr;
  }
  c->startQueued_ = false;
  c->startSlot_ = Component::kNoSlot;
}

void Runtime::Quit() {
  if (quitRequested_) return;
  // Set before any callback runs, so a call to Quit from within one returns at once. Run stops
  // after the current frame.
  quitRequested_ = true;
  // What this frame gathered so far belongs in the save the quit flushes.
  RunEndOfFrameWork();
  // Disabled and not yet woken components are told as well, unlike the focus and pause calls,
  // which reach enabled ones alone.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (Component* c = components_[i]; c && !c->destroyed_) c->OnApplicationQuit();
  }
  // Run once more for whatever the quit callbacks have just added.
  RunEndOfFrameWork();
}

void Runtime::SetFocus(bool focused) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (Component* c = components_[i]; c && c->enabledState_) c->OnApplicationFocus(focused);
  }
}

void Runtime::SetPaused(bool paused) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (Component* c = components_[i]; c && c->enabledState_) c->OnApplicationPause(paused);
  }
}

// ---------------------------------------------------------------- scene loading

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  const SceneDefinition* def = SceneManager::Find(name);
  if (!def) {
    Log::Error("scene '" + name + "' is not registered; nothing loads");
    return op;  // never completes, as a missing scene would not
  }
  // At least one frame, so a definition with loadFrames of 0 still takes a frame before it can
  // activate.
  op->framesTotal_ = std::max(1, def->loadFrames);
  op->framesLeft_ = op->framesTotal_;
  loads_.push_back(op);
  return op;
}

void Runtime::ProcessSceneLoads() {
  for (std::size_t i = 0; i < loads_.size(); ++i) {
    // A copy of the pointer, because callbacks during activation may start another load and
    // reallocate the list.
    auto op = loads_[i];
    if (op->done_) continue;
    if (op->framesLeft_ > 0) {
      --op->framesLeft_;
      // Loading fills the first 0.9. With three frames the progress reads 0.3, 0.6, 0.9, and the
      // scene activates on the fourth at the earliest; it waits at 0.9 while allowSceneActivation
      // is off.
      op->progress_ = 0.9f * static_cast<float>(op->framesTotal_ - op->framesLeft_) / static_cast<float>(op->framesTotal_);
      continue;
    }
    if (op->allowSceneActivation) ActivateScene(*op);
  }
  std::erase_if(loads_, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_; });
}

void Runtime::ActivateScene(AsyncOperation& op) {
  // Looked up again, since the registry may have changed during the load. If the name is gone, the
  // scene activates empty.
  const SceneDefinition* def = SceneManager::Find(op.sceneName_);
  // Single mode: every loaded scene goes, the persistent one stays.
  std::vector<std::unique_ptr<Scene>> old;
  // Taken out of scenes_ before the callbacks run. With active_ null, objects created during the
  // unload go to the persistent scene instead of one that is on its way out.
  old.swap(scenes_);
  active_ = nullptr;
  for (auto& s : old) {
    UnloadScene(s.get());
    s->loaded_ = false;
    sceneUnloaded.Invoke(*s);
  }
  old.clear();
  auto scene = std::make_unique<Scene>();
  scene->name_ = op.sceneName_;
  scene->handle_ = nextSceneHandle_++;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  // Made active before build runs, so the objects build creates land in this scene.
  active_ = raw;
  if (def && def->build) def->build(*raw);
  raw->loaded_ = true;
  op.progress_ = 1.0f;
  // Marked done before the events, so listeners see a finished operation and a loaded scene.
  op.done_ = true;
  sceneLoaded.Invoke(*raw);
  op.completed.Invoke();
}

void Runtime::UnloadScene(Scene* scene) {
  // A copy, because DestroyObjectNow takes each root out of roots_. A root already destroyed by
  // another's callback is skipped there.
  auto roots = scene->roots_;
  for (GameObject* o : roots) DestroyObjectNow(o);
  scene->roots_.clear();
}

std::vector<Scene*> Runtime::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  out.push_back(persistent_.get());
  return out;
}

// ---------------------------------------------------------------- objects

GameObject* Runtime::CreateObject(std::string name, bool ui) {
  auto owned = std::unique_ptr<GameObject>(new GameObject());
  GameObject* o = owned.get();
  o->name_ = std::move(name);
  o->activeInHierarchy_ = true;
  AdoptObject(std::move(owned));
  AddRoot(o, active_ ? active_ : persistent_.get());
  if (ui) {
    o->AddComponent<RectTransform>();
  } else {
    o->AddComponent<Transform>();
  }
  return o;
}

void Runtime::AdoptObject(std::unique_ptr<GameObject> owned) {
  // The recorded slot lets ReleaseTree take the object out without searching.
  owned->objectSlot_ = objects_.size();
  objects_.push_back(std::move(owned));
}

void Runtime::AddRoot(GameObject* o, Scene* scene) {
  o->scene_ = scene;
  o->rootHint_ = scene->roots_.size();
  scene->roots_.push_back(o);
}

// A root is looked for from where it was put: roots removed before it only move it down, so
// with many roots it is found in a few steps rather than by a walk from the front.
void Runtime::RemoveRoot(GameObject* o) {
  if (!o->scene_) return;
  auto& roots = o->scene_->roots_;
  if (roots.empty()) return;
  // The hint may lie past the end by now: a root put at 6 in a list since cut to 4 is looked for
  // from 3 downwards.
  const std::size_t from = std::min(o->rootHint_, roots.size() - 1);
  for (std::size_t i = from + 1; i-- > 0;) {
    if (roots[i] == o) {
      roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
  // Reached when the root was not at or below its hint; the rest of the list is tried before
  // giving up.
  for (std::size_t i = from + 1; i < roots.size(); ++i) {
    if (roots[i] == o) {
      roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void Runtime::MarkPersistent(GameObject* object) {
  if (!object) return;
  // Scenes hold whole trees, so marking a child moves its root and everything under it.
  Transform* root = object->transform()->root();
  GameObject* r = root->gameObject();
  if (r->scene_ == persistent_.get()) return;
  RemoveRoot(r);
  AddRoot(r, persistent_.get());
  // Children follow their root.
  std::vector<Transform*> stack{root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()->scene_ = persistent_.get();
    for (Transform* c : t->children_) stack.push_back(c);
  }
}

void Runtime::RegisterComponent(Component* c) {
  c->updateIndex_ = static_cast<std::uint32_t>(components_.size());
  // The serial fixes creation order and is not reused, while updateIndex_ is renumbered when
  // FlushDestroys compacts components_.
  c->serial_ = nextSerial_++;
  components_.push_back(c);
  types_->Added(c, c->gameObject_->activeInHierarchy_);
}

// Everything that must forget a component as soon as it counts as destroyed.
void Runtime::MarkDestroyedComponent(Component* c) {
  c->destroyed_ = true;
  if (c->gameObject_) c->gameObject_->ForgetFound();
  ForgetStart(c);
  for (auto& list : phaseLists_) list.Remove(c);
  types_->Removed(c);
}

void Runtime::OnAwake(Component* c) {
  c->awoken_ = true;
  c->Awake();
  // Awake may destroy its own component, which must then not be enabled.
  if (c->destroyed_) return;
  if (c->enabled_ && c->gameObject_->activeInHierarchy_) ActivateComponent(c);
}

void Runtime::ActivateComponent(Component* c) {
  if (c->enabledState_ || c->destroyed_) return;
  c->enabledState_ = true;
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    c->startSlot_ = static_cast<std::uint32_t>(pendingStart_.size());
    pendingStart_.push_back(c);
  }
  if (!c->isTransform_) {  // transforms have no per-frame work
    for (int k = 0; k < kUpdatePassCount; ++k) {
      if (!(c->skipPhases_ & (1u << k))) phaseLists_[k].Insert(c);
    }
  }
  // Comes last, so if the callback hides or destroys this component, DeactivateComponent finds it
  // fully listed and can undo all of it.
  c->OnEnable();
}

void Runtime::DeactivateComponent(Component* c) {
  if (!c->enabledState_) return;
  c->enabledState_ = false;
  if (!c->started_) ForgetStart(c);
  if (!c->isTransform_) {
    for (auto& list : phaseLists_) list.Remove(c);
  }
  c->OnDisable();
}

void Runtime::SetActiveState(GameObject* o, bool parentActive) {
  bool now = parentActive && o->activeSelf_;
  // An object switched off by its own flag stays inactive when its parent is shown, so the walk
  // ends here and its children are left as they are.
  if (now == o->activeInHierarchy_) {
    return;
  }
  o->activeInHierarchy_ = now;
  // The type lists change before any callback on this object runs, so a lookup from OnEnable or
  // OnDisable finds all of its components in their new state.
  for (const auto& c : o->components_) {
    if (!c->destroyed_) types_->ActiveChanged(c.get(), now);
  }
  if (now) {
    // By index, as Awake and OnEnable may add components, and those are reached too.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        OnAwake(c);
      } else if (c->enabled_) {
        ActivateComponent(c);
      }
    }
  } else {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->destroyed_) DeactivateComponent(c);
    }
    // A second walk, so routines are stopped after the OnDisable calls of all components on this
    // object.
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->destroyed_) scheduler_->StopOwnerOnDeactivate(c);
    }
  }
  // The children as they are now (a callback may reparent them), kept on a shared stack rather
  // than a copy per object.
  const std::size_t base = walkStack_.size();
  const auto& children = o->transform_->children_;
  walkStack_.insert(walkStack_.end(), children.begin(), children.end());
  const std::size_t count = walkStack_.size() - base;
  // Read by index each time, because deeper calls push onto the same stack and may reallocate it.
  // Each call cuts it back to its own base, so these entries stay in place.
  for (std::size_t i = 0; i < count; ++i) SetActiveState(walkStack_[base + i]->gameObject(), now);
  walkStack_.resize(base);
}

void Runtime::DestroyObject(GameObject* object, double delay) {
  if (!object || object->destroyed_) return;
  if (delay > 0) {
    // Due in scaled frame time, so a time scale of 0 holds the destroy back. The handle is checked
    // again later, as the target may go first.
    timedDestroys_.push_back(TimedDestroy{Handle<Object>(object), true, time_ + delay});
    return;
  }
  if (object->destroyQueued_) return;
  object->destroyQueued_ = true;
  destroyQueue_.push_back(Handle<Object>(object));
}

void Runtime::DestroyComponent(Component* component, double delay) {
  if (!component || component->destroyed_) return;
  if (component->isTransform_) {
    Log::Error("a transform cannot be destroyed on its own; destroy its object");
    return;
  }
  if (delay > 0) {
    timedDestroys_.push_back(TimedDestroy{Handle<Object>(component), false, time_ + delay});
    return;
  }
  // A component may be queued twice; DestroyComponentNow ignores one that is already destroyed.
  destroyQueue_.push_back(Handle<Object>(component));
}

void Runtime::ProcessTimedDestroys() {
  if (timedDestroys_.empty()) return;
  std::vector<TimedDestroy> due;
  std::erase_if(timedDestroys_, [&](const TimedDestroy& d) {
    if (!d.target) return true;
    // The slack lets a delay end on the frame it was meant for when summed frame times fall just
    // short, such as 0.4999999 for 0.5.
    if (time_ + 1e-6 >= d.due) {
      due.push_back(d);
      return true;
    }
    return false;
  });
  for (auto& d : due) {
    if (!d.target) continue;
    if (d.isObject) {
      DestroyObject(static_cast<GameObject*>(d.target.get()), 0);
    } else {
      DestroyComponent(static_cast<Component*>(d.target.get()), 0);
    }
  }
}

void Runtime::FlushDestroys() {
  // Destroys may queue more destroys (an OnDestroy that destroys another object).
  while (!destroyQueue_.empty()) {
    // Takes the whole batch, so destroys queued by its callbacks gather in an empty queue and form
    // the next round.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& h : queue) {
      Object* o = h.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyObjectNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c);
      }
    }
  }
  // What is freed now was taken out of the start queue, the phase lists and the type lists when
  // it was destroyed.
  SweepPhases();
  graveyardObjects_.clear();
  graveyardComponents_.clear();
  // Compacts when more than 64 slots are dead and they exceed a quarter of the list: 100 of 300 is
  // enough, 100 of 400 is not. The indexes are then rewritten, since destroys find their slot by
  // them.
  if (deadComponents_ > 64 && deadComponents_ * 4 > components_.size()) {
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->updateIndex_ = static_cast<std::uint32_t>(i);
    deadComponents_ = 0;
  }
}

void Runtime::DestroyComponentNow(Component* c) {
  if (!c || c->destroyed_) return;
  GameObject* o = c->gameObject_;
  DeactivateComponent(c);
  MarkDestroyedComponent(c);
  scheduler_->StopOwner(c);
  // A component that was not woken gets no OnDestroy, so the callback can count on Awake having
  // run.
  if (c->awoken_) c->OnDestroy();
  c->MarkDestroyed();
  if (c->updateIndex_ < components_.size() && components_[c->updateIndex_] == c) {
    components_[c->updateIndex_] = nullptr;
    ++deadComponents_;
  }
  auto it = std::find_if(o->components_.begin(), o->components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it != o->components_.end()) {
    // Parked rather than freed, because the component may be destroying itself from one of its own
    // calls.
    graveyardComponents_.push_back(std::move(*it));
    o->components_.erase(it);
    o->ForgetFound();
  }
}

void Runtime::DestroyTreeCallbacks(GameObject* o) {
  // Set before any callback, so a request from one of them to destroy this object again returns at
  // once.
  o->destroyed_ = true;
  const std::size_t base = walkStack_.size();
  const auto& children = o->transform_->children_;
  walkStack_.insert(walkStack_.end(), children.begin(), children.end());
  const std::size_t count = walkStack_.size() - base;
  for (std::size_t i = 0; i < count; ++i) DestroyTreeCallbacks(walkStack_[base + i]->gameObject());
  walkStack_.resize(base);
  // Two walks, so all components of this object are disabled before the first OnDestroy runs. The
  // children have been through both by then.
  for (auto& c : o->components_) {
    if (c->destroyed_) continue;
    DeactivateComponent(c.get());
  }
  for (auto& c : o->components_) {
    if (c->destroyed_) continue;
    MarkDestroyedComponent(c.get());
    scheduler_->StopOwner(c.get());
    if (c->awoken_) c->OnDestroy();
  }
}

// Runs after the callbacks of the whole tree, so none of them meets a half-released object.
// Components stay inside their object and are freed with it.
void Runtime::ReleaseTree(GameObject* o) {
  for (Transform* child : o->transform_->children_) ReleaseTree(child->gameObject());
  for (auto& c : o->components_) {
    c->MarkDestroyed();
    if (c->updateIndex_ < components_.size() && components_[c->updateIndex_] == c.get()) {
      components_[c->updateIndex_] = nullptr;
      ++deadComponents_;
    }
  }
  o->MarkDestroyed();
  if (o->objectSlot_ < objects_.size() && objects_[o->objectSlot_].get() == o) {
    // The last object takes the freed place.
    const std::size_t slot = o->objectSlot_;
    graveyardObjects_.push_back(std::move(objects_[slot]));
    // Taking slot 2 of 5 moves the object at 4 into 2 and updates its slot. When the freed slot is
    // the last one, there is nothing to move.
    if (slot + 1 != objects_.size()) {
      objects_[slot] = std::move(objects_.back());
      objects_[slot]->objectSlot_ = slot;
    }
    objects_.pop_back();
  }
}

void Runtime::DestroyObjectNow(GameObject* o) {
  if (!o || o->destroyed_) return;
  ++destroyedTrees;
  // The tree is still attached while its callbacks run, so they can reach the parent; it is
  // unlinked afterwards.
  DestroyTreeCallbacks(o);
  Transform* t = o->transform_;
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
    t->parent_ = nullptr;
  } else {
    RemoveRoot(o);
  }
  ReleaseTree(o);
}

// A slash makes the text a path from a root; otherwise it is a name, searched depth first.
// Inactive objects do not match, and the persistent scene is tried last.
GameObject* Runtime::FindByNameOrPath(std::string_view nameOrPath) const {
  auto searchScene = [&](const Scene* s) -> GameObject* {
    if (nameOrPath.find('/') != std::string_view::npos) {
      std::string_view path = nameOrPath;
      if (!path.empty() && path.front() == '/') path.remove_prefix(1);
      auto slash = path.find('/');
      // For "/Canvas/Panel/Button" the head is "Canvas" and "Panel/Button" is looked up below it.
      // Roots that share the head's name are tried in turn.
      std::string_view head = path.substr(0, slash);
      for (GameObject* r : s->roots_) {
        if (r->name() != head || !r->activeInHierarchy()) continue;
        Transform* t = r->transform()->Find(path.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
      return nullptr;
    }
    std::vector<Transform*> stack;
    // Pushed in reverse so that they pop in order: the first root and all its descendants are
    // searched before the second.
    for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back((*it)->transform());
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      GameObject* g = t->gameObject();
      if (!g->activeInHierarchy()) continue;
      if (g->name() == nameOrPath) return g;
      for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
  };
  for (const auto& s : scenes_) {
    if (GameObject* g = searchScene(s.get())) return g;
  }
  return searchScene(persistent_.get());
}

GameObject* Runtime::CopyObject(const GameObject* src, Transform* dstParent, CloneMap& map,
                                std::vector<GameObject*>& created) {
  auto owned = std::unique_ptr<GameObject>(new GameObject());
  GameObject* o = owned.get();
  o->name_ = src->name_;
  o->tag_ = src->tag_;
  o->layer_ = src->layer_;
  o->activeSelf_ = src->activeSelf_;
  // Must start as false: SetActiveState returns early when nothing changes, and CloneTree relies
  // on it to wake the copy.
  o->activeInHierarchy_ = false;
  AdoptObject(std::move(owned));
  map.Add(src, o);
  o->components_.reserve(src->components_.size());
  for (const auto& c : src->components_) {
    if (c->destroyed_) continue;
    if (!c->cloner_) {
      Log::Error("a component of '" + src->name_ + "' cannot be copied; it is left out of the copy");
      continue;
    }
    std::unique_ptr<Component> nc = c->cloner_(*c);
    // Handed on so that the copy can itself be copied.
    nc->cloner_ = c->cloner_;
    nc->gameObject_ = o;
    map.Add(c.get(), nc.get());
    if (nc->isTransform_) o->transform_ = static_cast<Transform*>(nc.get());
    RegisterComponent(nc.get());
    o->components_.push_back(std::move(nc));
  }
  // If the transform was left out of the copy, a plain one takes its place, since the code below
  // needs it to link parent and children.
  if (!o->transform_) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = o;
    o->transform_ = t.get();
    RegisterComponent(t.get());
    o->components_.insert(o->components_.begin(), std::move(t));
  }
  o->ForgetFound();
  if (dstParent) {
    o->transform_->parent_ = dstParent;
    dstParent->children_.push_back(o->transform_);
  }
  created.push_back(o);
  o->transform_->children_.reserve(src->transform_->children_.size());
  for (Transform* child : src->transform_->children_) CopyObject(child->gameObject(), o->transform_, map, created);
  return o;
}

GameObject* Runtime::CloneTree(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || original->destroyed_) {
    Log::Error("instantiate of a destroyed or empty object");
    return nullptr;
  }
  CloneMap map;
  std::vector<GameObject*> created;
  // Build the copy inactive so nothing wakes before the whole tree exists.
  GameObject* root = CopyObject(original, nullptr, map, created);
  // A separate pass once the map is complete, so a component can look up the copy of an object
  // that was made after its own.
  for (GameObject* o : created) {
    for (auto& c : o->components_) c->OnCloned(map);
  }
  Transform* rt = root->transform_;
  Scene* scene = nullptr;
  if (parent) {
    Vec3 wp = original->transform_->position();
    Quat wr = original->transform_->rotation();
    // Linked after the copying is done, so cloning an object under itself does not walk into its
    // own copy.
    rt->parent_ = parent;
    parent->children_.push_back(rt);
    scene = parent->gameObject()->scene_;
    for (GameObject* o : created) o->scene_ = scene;
    // The world position and rotation are put back under the new parent. Otherwise the copied
    // transform values are left alone.
    if (worldPositionStays) {
      rt->SetPosition(wp);
      rt->SetRotation(wr);
    }
  } else {
    scene = active_ ? active_ : persistent_.get();
    AddRoot(root, scene);
    // AddRoot sets the scene of the root alone; the rest of the tree gets it here.
    for (GameObject* o : created) o->scene_ = scene;
  }
  bool parentActive = !parent || parent->gameObject()->activeInHierarchy();
  // Wakes the finished tree. A copy whose own active flag is off stays asleep, and its components
  // wake when it is first shown.
  SetActiveState(root, parentActive);
  return root;
}

// ---------------------------------------------------------------- routines

RoutineId Runtime::StartRoutine(Component* owner, Routine routine, RoutinePolicy policy, std::string tag) {
  if (!owner || owner->destroyed_) {
    Log::Error("a routine was started on a destroyed component");
    return 0;
  }
  // Only this policy is refused on an inactive object, as its routine would belong to an owner
  // that is already deactivated; the 0 returned means none was started.
  if (policy == RoutinePolicy::StopOnDeactivate && !owner->gameObject()->activeInHierarchy()) {
    Log::Error("routine couldn't be started because '" + owner->gameObject()->name() + "' is inactive");
    return 0;
  }
  Scheduler::Clock clock{frameCount_, fixedStepCount_, time(), unscaledTime_};
  return scheduler_->Start(owner, std::move(routine), policy, std::move(tag), clock);
}
void Runtime::StopRoutine(RoutineId id) { scheduler_->Stop(id); }
void Runtime::StopRoutines(const Component* owner) { scheduler_->StopOwner(owner); }
void Runtime::StopRoutinesTagged(const Component* owner, std::string_view tag) { scheduler_->StopTagged(owner, tag); }
bool Runtime::HasRoutineTagged(const Component* owner, std::string_view tag) const {
  return scheduler_->HasTagged(owner, tag);
}
std::size_t Runtime::routineCount() const { return scheduler_->size(); }

}  // namespace driftholm::engine

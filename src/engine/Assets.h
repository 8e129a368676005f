#pragma once
// The asset service: asynchronous loads by key or label, and instances of prefabs, resolved
// through the manifest (data/assets.json).
//
// Completions arrive on the main thread at the start of a later frame (never inside the request),
// so callers see the same ordering whatever the asset is. A completion handler added to a handle
// that is already done runs at once, inside that call.
//
// One operation per key: a second Load of a key that is still held returns the same handle and
// adds a reference; each Release takes one away, and the last one frees the asset. Labels work
// the same way. Instances are not shared: every Instantiate makes its own object.
//
// The service is a component on a persistent object of the current runtime, made on first use
// (Assets::Current()); it lives and dies with that runtime, and so do its handles.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AssetsManifest.h"
#include "engine/AssetsPrefabs.h"
#include "engine/AssetsTypes.h"
#include "engine/GameObject.h"

namespace driftholm::engine {

enum class AssetStatus { None, InProgress, Succeeded, Failed };
const char* ToString(AssetStatus status);

namespace detail {
struct AssetOperation;
}

class AssetHandle {
 public:
  using CompletedFn = std::function<void(const AssetHandle&)>;

  AssetHandle() = default;

  // Held: not released, and its service still runs.
  bool isValid() const;
  explicit operator bool() const { return isValid(); }
  bool isDone() const;
  AssetStatus status() const;
  bool succeeded() const { return status() == AssetStatus::Succeeded; }
  // The key, label or (for instances) prefab key it was asked for.
  const std::string& key() const;
  // Why it failed; empty otherwise.
  const std::string& error() const;
  bool isList() const;
  bool isInstance() const;

  // The asset (a record from AssetsTypes.h, or a GameObject template for prefabs), or the new
  // object of an instance. Null until it succeeded, and after it is released.
  Object* result() const;
  template <class T>
  T* Result() const {
    return dynamic_cast<T*>(result());
  }
  // A label's assets, in the label's order; empty until it succeeded.
  std::vector<Object*> results() const;

  // Runs `fn` once when the operation completes, or now when it already has. A handler bound to
  // `owner` is dropped if the owner is destroyed first. Nothing runs for a released handle.
  void Completed(CompletedFn fn, const Object* owner = nullptr) const;

  friend bool operator==(const AssetHandle& a, const AssetHandle& b) { return a.op_ == b.op_; }

 private:
  friend class Assets;
  explicit AssetHandle(std::shared_ptr<detail::AssetOperation> op) : op_(std::move(op)) {}
  std::shared_ptr<detail::AssetOperation> op_;
};

class Assets final : public Component {
 public:
  Assets();
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;
  ~Assets() override;

  // The current runtime's service, made on first use.
  static Assets& Current();
  // The current runtime's service if it has been made; never makes one.
  static Assets* TryCurrent();

  // The service reads data/assets.json when it is made; tests and tools may replace it.
  AssetsManifest& manifest() { return manifest_; }
  const AssetsManifest& manifest() const { return manifest_; }
  bool LoadManifest(std::string_view text, std::string_view what = "asset manifest");

  // A key that is not in the manifest gives an error line and a handle that fails.
  AssetHandle Load(const std::string& key);
  AssetHandle LoadLabel(const std::string& label);
  // Builds a new copy of a prefab under `parent` (a root of the active scene when null) once the
  // load completes. Fails if `parent` is destroyed before that.
  AssetHandle Instantiate(const std::string& key, Transform* parent = nullptr);

  // Gives up one reference of a load or label handle and empties `handle`. The last release
  // frees the asset (a prefab's template is destroyed) and cancels a load still in progress.
  // For an instance handle it is ReleaseInstance.
  void Release(AssetHandle& handle);
  // Destroys the instance (or cancels it while in progress) and empties `handle`. False when the
  // handle is not a held instance.
  bool ReleaseInstance(AssetHandle& handle);
  bool ReleaseInstance(GameObject* instance);
  // References held on the handle's operation; 0 when released.
  int RefCount(const AssetHandle& handle) const;

  // What would keep an entry from loading, read from the entry alone: its source record, or the
  // data file a prefab or text names. Empty when it would load (a builder's name is not checked:
  // builders are registered by the program).
  static std::string SourceError(const AssetEntry& entry);

  // Synchronous load of a built-in resource: a manifest entry of that key, else a text file of
  // the data folder (as Resources::LoadText). Kept until the service goes; null when absent.
  Object* LoadBuiltin(const std::string& path);

  // Frees what nothing holds: the cached copies of built-in texts and data files (the next load
  // reads them again) and the templates of released prefabs. Returns how many were freed.
  int UnloadUnusedAssets();
  int unloadPasses() const { return unloadPasses_; }

  // Test knobs. A delayed key completes `frames` frames later than it otherwise would (the
  // next frame); a failing key completes with `error`. They apply to labels by name too.
  void SetDelay(const std::string& key, int frames);
  void SetFailure(const std::string& key, std::string error = {});
  void ClearTestKnobs();

  // Operations still waiting for their completion.
  std::size_t pendingCount() const { return pending_.size(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  using OpPtr = std::shared_ptr<detail::AssetOperation>;

  OpPtr NewOperation(int type, const std::string& key);
  void Tick();
  void Complete(const OpPtr& op);
  void Drop(const OpPtr& op);
  bool Held(const OpPtr& op) const;

  AssetsManifest manifest_;
  std::map<std::string, OpPtr, std::less<>> byKey_;
  std::map<std::string, OpPtr, std::less<>> byLabel_;
  std::vector<OpPtr> pending_;
  std::vector<OpPtr> instances_;
  struct Builtin {
    std::unique_ptr<Object> owned;
    Handle<Object> ref;
  };
  std::map<std::string, Builtin, std::less<>> builtins_;
  std::map<std::string, int, std::less<>> delays_;
  std::map<std::string, std::string, std::less<>> failures_;
  Handle<GameObject> templates_;
  std::vector<Handle<GameObject>> doomedTemplates_;  // destroyed at the start of the next frame
  int hookId_ = 0;
  int unloadPasses_ = 0;

  inline static Handle<Assets> current_;
};

}  // namespace driftholm::engine

#pragma once
// The game's asset loader over the engine's asset service. One handle per key, per label and per
// instantiated key: a second request reuses the first one's handle (and, for instances, its
// object) instead of loading again. The tables are static, so they outlive the scene object and
// are shared by every scene; entries whose service or object has gone are forgotten on sight.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "game/core/CallBack.h"
#include "game/core/PathUtil.h"
#include "game/core/SingleInstance.h"
#include "game/core/TypeName.h"

namespace driftholm {

class ResourceMgr : public SingleInstance<ResourceMgr> {
 public:
  // An optional sub-folder; an empty one still counts (and doubles the slash).
  using ModelName = std::optional<std::string>;

  // Loads one asset by key, or reuses the key's handle, and calls back with it as T. A failed
  // first load logs "Failed to load assets: ..." and calls nothing; a later request of the same
  // key calls back with null, as does a result of another type.
  template <class T>
  void LoadAssetsAsync(const std::string& key, CallBack<T*> callBack = {});
  // The same for every asset with the label, handed over as a list of T (null when it is not one).
  template <class T>
  void LoadAssetsAsyncByLable(const std::string& lable, CallBack<const std::vector<T*>*> callBack);
  // Instantiates the key's prefab under `parent`, or hands back the object already made for that
  // key (then `parent` is not used). A failed instantiation calls nothing.
  void LoadInstantiateAsync(const std::string& key, CallBack<engine::GameObject*> callBack,
                            engine::Transform* parent);

  // Releases and forgets the key's asset handle, or else the label handle of that name.
  void Release(const std::string& key);
  // Releases and forgets the key's instance handle; its object is destroyed. True when there was one.
  bool ReleaseInstantiateAsync(const std::string& key);
  // Whether the key's handle (asset, label, then instance table) has finished; false when none.
  bool IsAssetsAsyncCompled(const std::string& key);
  // Forgets every instance handle without releasing it (the objects go with the scene).
  void ClearInstantiateRes();

  // Synchronous load from the built-in resources; null when absent or of another type.
  template <class T>
  T* Load(const std::string& path);
  template <class T>
  T* Load(const std::string& pathOrAB, const std::string& resName) {
    return Load<T>(pathOrAB + "/" + resName);
  }

  // Shortcuts: each builds the key from a name and passes it on.
  static void LoadSprite(const std::string& name, const ModelName& modelName, CallBack<engine::Sprite*> callBack);
  static void LoadPublicSprite(const std::string& name, const ModelName& modelName,
                               CallBack<engine::Sprite*> callBack);
  static void LoadSpriteAtlas(const std::string& name, CallBack<engine::SpriteAtlas*> callBack);
  static void LoadEffect(const std::string& name, CallBack<engine::GameObject*> callBack);
  static void LoadFont(const std::string& name, CallBack<engine::Font*> callBack);
  static void LoadSceneModel(const std::string& name, const ModelName& modelName,
                             CallBack<engine::GameObject*> callBack);
  static void LoadModelMaterial(const std::string& name, const ModelName& modelName,
                                CallBack<engine::Material*> callBack);
  static void LoadUI(const std::string& name, const ModelName& modelName, CallBack<engine::GameObject*> callBack);
  static void LoadSound(const std::string& name, CallBack<engine::AudioClip*> callBack);
  static void LoadInstantiateEffect(const std::string& name, engine::Transform* parent,
                                    CallBack<engine::GameObject*> callBack);
  static void LoadInstantiateSceneModel(const std::string& name, const ModelName& modelName,
                                        engine::Transform* parent, CallBack<engine::GameObject*> callBack);
  static void LoadInstantiateSceneBuildObj(const std::string& name, int worldId, engine::Transform* parent,
                                           CallBack<engine::GameObject*> callBack);
  static void LoadInstantiateUI(const std::string& name, const ModelName& modelName, engine::Transform* parent,
                                CallBack<engine::GameObject*> callBack);
  static void LoadInstantiateUI(const std::string& name, engine::Transform* parent,
                                CallBack<engine::GameObject*> callBack);

 private:
  using Table = std::map<std::string, engine::AssetHandle>;

  // The table's handle for `key` if it is still held by a running service; a stale entry is
  // dropped. Returns a copy so a callback that edits the table cannot pull it from under us.
  static std::optional<engine::AssetHandle> FindLive(Table& table, const std::string& key);
  static void LogFailure(const engine::AssetHandle& handle);
  static ResourceMgr* Get();

  inline static Table addressablesRes;
  inline static Table addressablesLableRes;
  inline static Table addressablesInstantiateRes;
};

template <class T>
void ResourceMgr::LoadAssetsAsync(const std::string& key, CallBack<T*> callBack) {
  engine::Log::Debug(key);
  if (auto held = FindLive(addressablesRes, key)) {
    held->Completed([callBack](const engine::AssetHandle& h) mutable {
      if (!callBack.empty()) callBack.Invoke(h.Result<T>());
    });
    return;
  }
  engine::AssetHandle handle = engine::Assets::Current().Load(key);
  addressablesRes[key] = handle;
  handle.Completed([callBack](const engine::AssetHandle& h) mutable {
    if (!h.succeeded()) {
      LogFailure(h);
      return;
    }
    T* asset = h.Result<T>();
    if (!asset) {
      engine::Log::Error("Failed to load assets: '" + h.key() + "' is not a " + SimpleTypeName<T>());
      return;
    }
    if (!callBack.empty()) callBack.Invoke(asset);
  });
}

template <class T>
void ResourceMgr::LoadAssetsAsyncByLable(const std::string& lable, CallBack<const std::vector<T*>*> callBack) {
  // Null when any asset of the label is not a T.
  auto asList = [](const engine::AssetHandle& h, std::vector<T*>& out) {
    if (!h.succeeded()) return false;
    for (engine::Object* o : h.results()) {
      T* t = dynamic_cast<T*>(o);
      if (!t) return false;
      out.push_back(t);
    }
    return true;
  };
  if (auto held = FindLive(addressablesLableRes, lable)) {
    held->Completed([callBack, asList](const engine::AssetHandle& h) mutable {
      std::vector<T*> list;
      bool ok = asList(h, list);
      if (!callBack.empty()) callBack.Invoke(ok ? &list : nullptr);
    });
    return;
  }
  engine::AssetHandle handle = engine::Assets::Current().LoadLabel(lable);
  addressablesLableRes[lable] = handle;
  handle.Completed([callBack, asList](const engine::AssetHandle& h) mutable {
    if (!h.succeeded()) {
      LogFailure(h);
      return;
    }
    std::vector<T*> list;
    if (!asList(h, list)) {
      engine::Log::Error("Failed to load assets: label '" + h.key() + "' holds an asset that is not a " +
                         SimpleTypeName<T>());
      return;
    }
    if (!callBack.empty()) callBack.Invoke(&list);
  });
}

template <class T>
T* ResourceMgr::Load(const std::string& path) {
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return nullptr;
  return dynamic_cast<T*>(engine::Assets::Current().LoadBuiltin(path));
}

}  // namespace driftholm

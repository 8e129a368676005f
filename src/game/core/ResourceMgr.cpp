/*
 * Loads assets and scene objects by key and keeps their handles in tables, so that a later call
 * can find, share or release them. The static shortcuts build a key with PathUtil and pass it to
 * the running instance, either to load an asset or to make an object in the scene. Handles can
 * outlive the service that issued them, so most lookups go through FindLive, which drops dead
 * ones. The instantiate table holds one object per key.
 */
#include "game/core/ResourceMgr.h"

namespace driftholm {
// Null (with the singleton's own error line) when no game runs.
ResourceMgr* ResourceMgr::Get() { return Instance(); }

// Returns a copy of the handle, so the caller may erase the table entry and still use it.
std::optional<engine::AssetHandle> ResourceMgr::FindLive(Table& table, const std::string& key) {
  auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  // A handle of a service that has gone (an earlier run) is no handle at all.
  if (!it->second.isValid()) {
    table.erase(it);
    return std::nullopt;
  }
  return it->second;
}

void ResourceMgr::LogFailure(const engine::AssetHandle& handle) {
  engine::Log::Error("Failed to load assets: " + handle.error());
}

// A key whose object is still there, or still loading, gives that same object to every caller.
// `parent` is used only when the object is made, so a later call with another parent does not move
// it.
void ResourceMgr::LoadInstantiateAsync(const std::string& key, CallBack<engine::GameObject*> callBack,
                                       engine::Transform* parent) {
  if (auto held = FindLive(addressablesInstantiateRes, key)) {
    // An object destroyed under us (its scene went without the table being cleared) is not handed
    // out again: the key is made anew instead.
    const bool objectGone = held->succeeded() && !held->result();
    if (!objectGone) {
      // The callback is captured by value because it may run after this function has returned.
      held->Completed([callBack](const engine::AssetHandle& h) mutable {
        if (!callBack.empty()) callBack.Invoke(h.Result<engine::GameObject>());
      });
      return;
    }
    addressablesInstantiateRes.erase(key);
  }
  engine::AssetHandle handle = engine::Assets::Current().Instantiate(key, parent);
  // Stored before the callback is attached, so a callback that asks for this key again or releases
  // it finds the handle.
  addressablesInstantiateRes[key] = handle;
  handle.Completed([callBack](const engine::AssetHandle& h) mutable {
    if (!h.succeeded()) return;
    if (!callBack.empty()) callBack.Invoke(h.Result<engine::GameObject>());
  });
}

// Covers loaded assets only; objects made by LoadInstantiateAsync go through
// ReleaseInstantiateAsync. The first table that has the key ends the search, so a key in both
// needs two calls.
void ResourceMgr::Release(const std::string& key) {
  for (Table* table : {&addressablesRes, &addressablesLableRes}) {
    auto it = table->find(key);
    if (it == table->end()) continue;
    // Copied out because erasing the entry destroys the table's own handle.
    engine::AssetHandle handle = it->second;
    table->erase(it);
    if (handle.isValid()) engine::Assets::Current().Release(handle);
    return;
  }
}

// Expects the full asset key, as PathUtil builds it, not the bare name given to the shortcuts.
// False means no valid handle was held.
bool ResourceMgr::ReleaseInstantiateAsync(const std::string& key) {
  auto held = FindLive(addressablesInstantiateRes, key);
  if (!held) return false;
  addressablesInstantiateRes.erase(key);
  engine::Assets::Current().ReleaseInstance(*held);
  return true;
}

bool ResourceMgr::IsAssetsAsyncCompled(const std::string& key) {
  for (Table* table : {&addressablesRes, &addressablesLableRes, &addressablesInstantiateRes}) {
    // The first table with a valid handle decides: a key still loading there gives false even if a
    // later table has it finished.
    if (auto held = FindLive(*table, key)) return held->isDone();
  }
  return false;
}

// Only forgets the handles and releases nothing. Afterwards ReleaseInstantiateAsync returns false
// for these keys, and the next request makes a new object.
void ResourceMgr::ClearInstantiateRes() { addressablesInstantiateRes.clear(); }

// ---------------------------------------------------------------- shortcuts

void ResourceMgr::LoadSprite(const std::string& name, const ModelName& modelName,
                             CallBack<engine::Sprite*> callBack) {
  // Without a running instance the request is dropped and the callback is not called; the other
  // shortcuts do the same.
  if (auto* m = Get()) m->LoadAssetsAsync<engine::Sprite>(PathUtil::GetSpritePath(name, modelName), callBack);
}

void ResourceMgr::LoadPublicSprite(const std::string& name, const ModelName& modelName,
                                   CallBack<engine::Sprite*> callBack) {
  if (auto* m = Get()) {
    m->LoadAssetsAsync<engine::Sprite>(PathUtil::GetPublicSpritePath(name, modelName), callBack);
  }
}

void ResourceMgr::LoadSpriteAtlas(const std::string& name, CallBack<engine::SpriteAtlas*> callBack) {
  if (auto* m = Get()) {
    m->LoadAssetsAsync<engine::SpriteAtlas>(PathUtil::GetSpriteAtlasPath(name), callBack);
  }
}

void ResourceMgr::LoadEffect(const std::string& name, CallBack<engine::GameObject*> callBack) {
  // Hands over the loaded asset itself, not an object placed in the scene; LoadInstantiateEffect
  // does that.
  if (auto* m = Get()) m->LoadAssetsAsync<engine::GameObject>(PathUtil::GetEffectPath(name), callBack);
}

void ResourceMgr::LoadFont(const std::string& name, CallBack<engine::Font*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::Font>(PathUtil::GetFontPath(name), callBack);
}

void ResourceMgr::LoadSceneModel(const std::string& name, const ModelName& modelName,
                                 CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::GameObject>(PathUtil::GetModelPath(name, modelName), callBack);
}

// A material key loads a material (an object template could never come out of it).
void ResourceMgr::LoadModelMaterial(const std::string& name, const ModelName& modelName,
                                    CallBack<engine::Material*> callBack) {
  if (auto* m = Get()) {
    m->LoadAssetsAsync<engine::Material>(PathUtil::GetMaterialPath(name, modelName), callBack);
  }
}

void ResourceMgr::LoadUI(const std::string& name, const ModelName& modelName,
                         CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::GameObject>(PathUtil::GetUIPath(name, modelName), callBack);
}

void ResourceMgr::LoadSound(const std::string& name, CallBack<engine::AudioClip*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::AudioClip>(PathUtil::GetSoundPath(name), callBack);
}

void ResourceMgr::LoadInstantiateEffect(const std::string& name, engine::Transform* parent,
                                        CallBack<engine::GameObject*> callBack) {
  // Two requests for one effect name share one object while it lives, because the key is the same.
  if (auto* m = Get()) m->LoadInstantiateAsync(PathUtil::GetEffectPath(name), callBack, parent);
}

void ResourceMgr::LoadInstantiateSceneModel(const std::string& name, const ModelName& modelName,
                                            engine::Transform* parent, CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadInstantiateAsync(PathUtil::GetModelPath(name, modelName), callBack, parent);
}

void ResourceMgr::LoadInstantiateSceneBuildObj(const std::string& name, int worldId, engine::Transform* parent,
                                               CallBack<engine::GameObject*> callBack) {
  // The world id is part of the folder: world 3 looks under "Scene_3". No sub-folder is passed, so
  // the name follows directly.
  if (auto* m = Get()) m->LoadInstantiateAsync(PathUtil::GetBuildPath(name, worldId), callBack, parent);
}

void ResourceMgr::LoadInstantiateUI(const std::string& name, const ModelName& modelName, engine::Transform* parent,
                                    CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadInstantiateAsync(PathUtil::GetUIPath(name, modelName), callBack, parent);
}

void ResourceMgr::LoadInstantiateUI(const std::string& name, engine::Transform* parent,
                                    CallBack<engine::GameObject*> callBack) {
  // Leaves the sub-folder out altogether; passing an empty string to the other overload would
  // double the slash and give a different key.
  if (auto* m = Get()) m->LoadInstantiateAsync(PathUtil::GetUIPath(name), callBack, parent);
}

}  // namespace driftholm

#include "game/core/ResourceMgr.h"

namespace driftholm {
namespace {

// Asset keys, in the formats of the game's key builder: "{folder}/{name}{ext}", or with a
// sub-folder "{folder}/{modelName}/{name}{ext}". They are only looked up in the manifest.
std::string Key(const std::string& folder, const ResourceMgr::ModelName& modelName, const std::string& name,
                const char* ext) {
  if (modelName) return folder + "/" + *modelName + "/" + name + ext;
  return folder + "/" + name + ext;
}

std::string UIKey(const std::string& name, const ResourceMgr::ModelName& modelName) {
  return Key(ResFolder::UIPrefabResourcePath, modelName, name, ".prefab");
}
std::string ModelKey(const std::string& name, const ResourceMgr::ModelName& modelName) {
  return Key(ResFolder::SceneModelObjectPath, modelName, name, ".prefab");
}
std::string EffectKey(const std::string& name) { return ResFolder::SceneEffectObjectPath + "/" + name; }
// The building folder ends in "Scene_": the world id follows without a slash.
std::string BuildKey(const std::string& name, int worldId) {
  return ResFolder::SceneBuildingObjectPath + std::to_string(worldId) + "/" + name + ".prefab";
}

}  // namespace

// Null (with the singleton's own error line) when no game runs.
ResourceMgr* ResourceMgr::Get() { return Instance(); }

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

void ResourceMgr::LoadInstantiateAsync(const std::string& key, CallBack<engine::GameObject*> callBack,
                                       engine::Transform* parent) {
  if (auto held = FindLive(addressablesInstantiateRes, key)) {
    // An object destroyed under us (its scene went without the table being cleared) is not handed
    // out again: the key is made anew instead.
    const bool objectGone = held->succeeded() && !held->result();
    if (!objectGone) {
      held->Completed([callBack](const engine::AssetHandle& h) mutable {
        if (!callBack.empty()) callBack.Invoke(h.Result<engine::GameObject>());
      });
      return;
    }
    addressablesInstantiateRes.erase(key);
  }
  engine::AssetHandle handle = engine::Assets::Current().Instantiate(key, parent);
  addressablesInstantiateRes[key] = handle;
  handle.Completed([callBack](const engine::AssetHandle& h) mutable {
    if (!h.succeeded()) return;
    if (!callBack.empty()) callBack.Invoke(h.Result<engine::GameObject>());
  });
}

void ResourceMgr::Release(const std::string& key) {
  for (Table* table : {&addressablesRes, &addressablesLableRes}) {
    auto it = table->find(key);
    if (it == table->end()) continue;
    engine::AssetHandle handle = it->second;
    table->erase(it);
    if (handle.isValid()) engine::Assets::Current().Release(handle);
    return;
  }
}

bool ResourceMgr::ReleaseInstantiateAsync(const std::string& key) {
  auto held = FindLive(addressablesInstantiateRes, key);
  if (!held) return false;
  addressablesInstantiateRes.erase(key);
  engine::Assets::Current().ReleaseInstance(*held);
  return true;
}

bool ResourceMgr::IsAssetsAsyncCompled(const std::string& key) {
  for (Table* table : {&addressablesRes, &addressablesLableRes, &addressablesInstantiateRes}) {
    if (auto held = FindLive(*table, key)) return held->isDone();
  }
  return false;
}

void ResourceMgr::ClearInstantiateRes() { addressablesInstantiateRes.clear(); }

// ---------------------------------------------------------------- shortcuts

void ResourceMgr::LoadSprite(const std::string& name, const ModelName& modelName,
                             CallBack<engine::Sprite*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::Sprite>(Key(ResFolder::UISpritePath, modelName, name, ".png"), callBack);
}

void ResourceMgr::LoadPublicSprite(const std::string& name, const ModelName& modelName,
                                   CallBack<engine::Sprite*> callBack) {
  if (auto* m = Get()) {
    m->LoadAssetsAsync<engine::Sprite>(Key(ResFolder::UIPublicSpritePath, modelName, name, ".png"), callBack);
  }
}

void ResourceMgr::LoadSpriteAtlas(const std::string& name, CallBack<engine::SpriteAtlas*> callBack) {
  if (auto* m = Get()) {
    m->LoadAssetsAsync<engine::SpriteAtlas>(ResFolder::UISpriteAtlasPath + "/" + name + ".spriteatlas", callBack);
  }
}

void ResourceMgr::LoadEffect(const std::string& name, CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::GameObject>(EffectKey(name), callBack);
}

void ResourceMgr::LoadFont(const std::string& name, CallBack<engine::Font*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::Font>(ResFolder::FontPath + "/" + name + ".asset", callBack);
}

void ResourceMgr::LoadSceneModel(const std::string& name, const ModelName& modelName,
                                 CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::GameObject>(ModelKey(name, modelName), callBack);
}

// A material key loads a material (an object template could never come out of it).
void ResourceMgr::LoadModelMaterial(const std::string& name, const ModelName& modelName,
                                    CallBack<engine::Material*> callBack) {
  if (auto* m = Get()) {
    m->LoadAssetsAsync<engine::Material>(Key(ResFolder::MaterialPath, modelName, name, ".mat"), callBack);
  }
}

void ResourceMgr::LoadUI(const std::string& name, const ModelName& modelName,
                         CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::GameObject>(UIKey(name, modelName), callBack);
}

void ResourceMgr::LoadSound(const std::string& name, CallBack<engine::AudioClip*> callBack) {
  if (auto* m = Get()) m->LoadAssetsAsync<engine::AudioClip>(ResFolder::AudioClipPath + "/" + name, callBack);
}

void ResourceMgr::LoadInstantiateEffect(const std::string& name, engine::Transform* parent,
                                        CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadInstantiateAsync(EffectKey(name), callBack, parent);
}

void ResourceMgr::LoadInstantiateSceneModel(const std::string& name, const ModelName& modelName,
                                            engine::Transform* parent, CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadInstantiateAsync(ModelKey(name, modelName), callBack, parent);
}

void ResourceMgr::LoadInstantiateSceneBuildObj(const std::string& name, int worldId, engine::Transform* parent,
                                               CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadInstantiateAsync(BuildKey(name, worldId), callBack, parent);
}

void ResourceMgr::LoadInstantiateUI(const std::string& name, const ModelName& modelName, engine::Transform* parent,
                                    CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadInstantiateAsync(UIKey(name, modelName), callBack, parent);
}

void ResourceMgr::LoadInstantiateUI(const std::string& name, engine::Transform* parent,
                                    CallBack<engine::GameObject*> callBack) {
  if (auto* m = Get()) m->LoadInstantiateAsync(UIKey(name, std::nullopt), callBack, parent);
}

}  // namespace driftholm

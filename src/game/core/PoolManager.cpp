/*
 * PoolManager finds a pool by name, takes a copy from it, places it under the right parent and,
 * for a limited lifetime, attaches a GameObjectInfo that counts down and hands the copy back. The
 * pool moves copies between its live and waiting lists, making a new one only when no waiting copy
 * is left alive. Objects are held through handles that read as null once the object is gone, so
 * each use checks them.
 */
#include "game/core/PoolManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace driftholm {

// ---------------------------------------------------------------- one pool

engine::GameObject* GameObjectPool::Take(engine::Transform* parent, bool withParent) {
  engine::GameObject* copy = nullptr;
  // Copies destroyed from outside (with their scene) are skipped.
  while (!deathPool.empty() && !copy) {
    copy = deathPool.front().get();
    deathPool.pop_front();
  }
  if (!copy) {
    engine::GameObject* t = gameObject.get();
    if (!t) {
      engine::Log::Error("对象池出错，返回对象为Null");
      return nullptr;
    }
    // `parent` matters only for a new copy; a reused one keeps the parent it waited under, and
    // Give moves it afterwards.
    copy = engine::Instantiate(t, withParent ? parent : nullptr, false);
  }
  copy->SetActive(true);
  livePool.emplace_back(copy);
  return copy;
}

engine::GameObject* GameObjectPool::GetGameObject() { return Take(nullptr, false); }
engine::GameObject* GameObjectPool::GetGameObject(engine::Transform* parent) { return Take(parent, true); }

void GameObjectPool::RemoveGameObject(engine::GameObject* copy) {
  if (!copy) return;
  bool kept = false;
  // `poolMax` limits the waiting copies, not those handed out: with 100 already waiting, the next
  // one returned is destroyed.
  if (static_cast<int>(deathPool.size()) < poolMax) {
    deathPool.emplace_back(copy);
    kept = true;
  }
  auto it = std::find_if(livePool.begin(), livePool.end(), [copy](const auto& h) { return h.get() == copy; });
  if (it != livePool.end()) livePool.erase(it);
  // Live copies destroyed elsewhere never come back through here by pointer, so their empty
  // handles are swept out on each return.
  std::erase_if(livePool, [](const auto& h) { return !h; });
  copy->SetActive(false);
  if (!kept) engine::Destroy(copy);
}

// ---------------------------------------------------------------- named pools

void PoolManager::Init() {
  // Every entry point leads here, so the manager works before its Awake. Without the flag, a later
  // Awake would clear pools already created.
  if (ready_) return;
  ready_ = true;
  dicNamePool.clear();
  dicPoolParent.clear();
  rootPoolTrans = engine::Handle<engine::GameObject>(gameObject());
}

GameObjectPool* PoolManager::CreateObjectPool(const std::string& poolName, engine::GameObject* templateObject) {
  Init();
  // A name already in use returns its existing pool, and `templateObject` is ignored.
  if (auto it = dicNamePool.find(poolName); it != dicNamePool.end()) return it->second.get();
  auto* parent = engine::GameObject::Create(poolName);
  if (engine::GameObject* root = rootPoolTrans.get()) parent->transform()->SetParent(root->transform(), false);
  auto pool = std::make_shared<GameObjectPool>(templateObject);
  dicNamePool[poolName] = pool;
  dicPoolParent[poolName] = engine::Handle<engine::GameObject>(parent);
  return pool.get();
}

// The table owns the pool, so pointers from CreateObjectPool or GetPool must not be used after
// this.
void PoolManager::RemoveObjectPool(const std::string& poolName) {
  Init();
  dicNamePool.erase(poolName);
  dicPoolParent.erase(poolName);
}

GameObjectPool* PoolManager::GetPool(const std::string& poolName) {
  Init();
  auto it = dicNamePool.find(poolName);
  return it == dicNamePool.end() ? nullptr : it->second.get();
}

engine::GameObject* PoolManager::Give(const std::string& poolName, engine::Transform* parent, bool useParent,
                                      float lifetTime) {
  GameObjectPool* pool = GetPool(poolName);
  if (!pool) return nullptr;
  engine::GameObject* holder = dicPoolParent[poolName].get();
  // With `useParent` a null `parent` is taken literally and means no parent, not the pool's
  // holder.
  engine::Transform* under = useParent ? parent : (holder ? holder->transform() : nullptr);
  engine::GameObject* go = pool->GetGameObject(under);
  if (!go) return nullptr;
  if (go->transform()->parent() != under) go->transform()->SetParent(under, false);
  if (lifetTime > 0) {
    // A reused copy may still carry this component from an earlier outing, so both fields are set
    // anew.
    auto* info = go->GetOrAddComponent<GameObjectInfo>();
    info->poolName = poolName;
    info->lifetime = lifetTime;
  }
  return go;
}

engine::GameObject* PoolManager::GetGameObject(const std::string& poolName, float lifetTime) {
  return Give(poolName, nullptr, false, lifetTime);
}

engine::GameObject* PoolManager::GetGameObject(const std::string& poolName, engine::Transform* parent, float lifetTime) {
  return Give(poolName, parent, true, lifetTime);
}

void PoolManager::RemoveGameObject(const std::string& poolName, engine::GameObject* go) {
  GameObjectPool* pool = GetPool(poolName);
  if (!pool || !go) return;
  pool->RemoveGameObject(go);
  // The pool may just have destroyed the copy for lack of room; only a living one is moved under
  // the holder.
  if (!go->IsAlive()) return;
  if (engine::GameObject* holder = dicPoolParent[poolName].get()) go->transform()->SetParent(holder->transform(), false);
}

void GameObjectInfo::Update() {
  if (lifetime <= 0) return;
  lifetime -= static_cast<float>(engine::Runtime::Current().deltaTime());
  if (lifetime > 0) return;
  // Zero stops the countdown, so the copy is returned once. A lifetime of 0.5 with frames of 0.2
  // runs out on the third Update.
  lifetime = 0;
  if (!PoolManager::IsNull() || engine::Runtime::Current().FindObjectOfType<PoolManager>()) {
    PoolManager::Instance()->RemoveGameObject(poolName, gameObject());
  }
}

}  // namespace driftholm

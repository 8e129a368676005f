#pragma once
// Objects that come and go often (flying icons, floating texts, bubbles, effects) are reused, not
// made and destroyed each time. A GameObjectPool keeps the copies of one template: those handed
// out and those waiting, at most `poolMax` of them; the manager keeps named pools, each with a
// parent object under which its waiting copies sit. A copy given a lifetime returns itself.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class GameObjectPool {
 public:
  GameObjectPool() = default;
  explicit GameObjectPool(engine::GameObject* templateObject) : gameObject(templateObject) {}

  engine::Handle<engine::GameObject> gameObject;  // the template
  int poolMax = 100;
  std::vector<engine::Handle<engine::GameObject>> livePool;
  std::deque<engine::Handle<engine::GameObject>> deathPool;  // oldest first

  // The oldest waiting copy, else a new copy of the template (a root of the active scene, or
  // under `parent`); active and counted as handed out. Null without a template.
  engine::GameObject* GetGameObject();
  engine::GameObject* GetGameObject(engine::Transform* parent);
  // Takes a copy back: it waits when there is room, else it is destroyed; either way it goes
  // inactive.
  void RemoveGameObject(engine::GameObject* copy);

 private:
  engine::GameObject* Take(engine::Transform* parent, bool withParent);
};

class PoolManager : public SingleInstance<PoolManager> {
 public:
  void Awake() override { Init(); }
  void Init() override;

  std::map<std::string, std::shared_ptr<GameObjectPool>> dicNamePool;
  std::map<std::string, engine::Handle<engine::GameObject>> dicPoolParent;
  engine::Handle<engine::GameObject> rootPoolTrans;

  // The pool of that name, or a new one for `templateObject` with its own parent object.
  GameObjectPool* CreateObjectPool(const std::string& poolName, engine::GameObject* templateObject);
  void RemoveObjectPool(const std::string& poolName);
  GameObjectPool* GetPool(const std::string& poolName);
  // A copy from the named pool under the pool's parent (or `parent`); with a lifetime above 0 it
  // returns itself after that many seconds. Null for a name without a pool.
  engine::GameObject* GetGameObject(const std::string& poolName, float lifetTime = 0);
  engine::GameObject* GetGameObject(const std::string& poolName, engine::Transform* parent, float lifetTime = 0);
  void RemoveGameObject(const std::string& poolName, engine::GameObject* go);

 private:
  engine::GameObject* Give(const std::string& poolName, engine::Transform* parent, bool useParent, float lifetTime);
  bool ready_ = false;
};

// Sends a pooled copy back to its pool when its lifetime runs out (0: it stays out).
class GameObjectInfo : public engine::Component {
 public:
  std::string poolName;
  float lifetime = 0;
  void Update() override;
};

}  // namespace driftholm

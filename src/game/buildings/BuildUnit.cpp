/*
 * Swaps a unit's visible model by loading the level's asset asynchronously and placing a copy
 * under the model parent. DiamondUpgrade removes the old model, raises creating, and starts both
 * the load and WatchLoad. Further swaps are turned away until the load callback or WatchLoad
 * lowers creating.
 */
#include "game/buildings/BuildUnit.h"

#include "engine/Log.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/ResourceMgr.h"

namespace driftholm {

// A load in progress calls back to the unit that started it, so the clone must not inherit
// creating; it would wait for a model that never comes.
void BuildUnit::OnCloned(const engine::CloneMap& map) {
  curAnimatorModelParent = map.Remap(curAnimatorModelParent);
  modelParent = map.Remap(modelParent);
  buildSceneBase = {};
  creating = false;
}

void BuildUnit::Awake() {
  if (!modelParent) {
    engine::Transform* child = transform()->Find("ModelParent");
    modelParent = engine::Handle<engine::GameObject>(child ? child->gameObject() : gameObject());
  }
  buildSceneBase = engine::Handle<BuildSceneBase>(gameObject()->GetComponentInParent<BuildSceneBase>());
}

void BuildUnit::DiamondUpgrade(int level) {
  // Levels count from 1: with three names, level 3 loads modelNameList[2], while 0 and 4 change
  // nothing.
  if (level == 0 || creating || static_cast<int>(modelNameList.size()) < level) return;
  if (engine::GameObject* current = curAnimatorModelParent.get()) engine::Destroy(current);
  curAnimatorModelParent = {};
  creating = true;
  const std::string key = modelNameList[static_cast<std::size_t>(level - 1)];
  engine::Handle<BuildUnit> self(this);
  ResourceMgr::Instance()->LoadAssetsAsync<engine::GameObject>(key, CallBack<engine::GameObject*>([self, key](engine::GameObject* model) {
    BuildUnit* unit = self.get();
    if (!unit) return;
    if (!model) {
      engine::Log::Error("unit model " + key + " did not load");
      unit->creating = false;
      return;
    }
    engine::GameObject* parent = unit->modelParent ? unit->modelParent.get() : unit->gameObject();
    engine::GameObject* copy = engine::Instantiate(model, parent->transform());
    copy->SetName(key);
    unit->curAnimatorModelParent = engine::Handle<engine::GameObject>(copy);
    // creating is still set here, so a DiamondUpgrade called from an action is ignored.
    for (auto& action : unit->loadCompleAction) {
      if (action) action();
    }
    unit->creating = false;
  }));
  StartCoroutine(WatchLoad(key));
}

// A first load that fails calls nothing back: once the key's load has ended without a model, the
// unit stops waiting, so the next swap can try again.
engine::Routine BuildUnit::WatchLoad(std::string key) {
  while (creating && !ResourceMgr::Instance()->IsAssetsAsyncCompled(key)) co_await engine::NextFrame{};
  // One more frame lets a callback that arrives with the load's end place its model before the
  // failure check.
  co_await engine::NextFrame{};
  if (!creating || curAnimatorModelParent) co_return;
  engine::Log::Error("unit model " + key + " did not load");
  creating = false;
}

}  // namespace driftholm

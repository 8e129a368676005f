/*
 * Collects the children of the first child once in Awake, then shows, moves or hides them by name.
 * Marker does each lookup and gives null for an unknown key or a destroyed object, so the callers
 * do nothing then.
 */
#include "game/core/ObjectsShowOrHide.h"

namespace driftholm {

void ObjectsShowOrHide::Awake() {
  objectItems.clear();
  nameObjDic.clear();
  if (transform()->childCount() == 0) return;
  engine::Transform* group = transform()->GetChild(0);
  for (engine::Transform* child : group->children()) objectItems.emplace_back(child->gameObject()->name(), child->gameObject());
  // A second pass, because the map keeps pointers into the vector: adding items after this point
  // could move them and leave the pointers dangling.
  for (auto& item : objectItems) {
    if (item.key.empty() && item.obj) item.key = item.obj->name();
    nameObjDic[item.key] = &item;  // a later marker of the same name wins
  }
}

engine::GameObject* ObjectsShowOrHide::Marker(const std::string& key) const {
  auto it = nameObjDic.find(key);
  return it == nameObjDic.end() ? nullptr : it->second->obj.get();
}

void ObjectsShowOrHide::ShowObj(const std::string& key) {
  if (auto* m = Marker(key)) m->SetActive(true);
}

void ObjectsShowOrHide::ShowObj(const std::string& key, engine::Vec3 position) {
  if (auto* m = Marker(key)) {
    m->SetActive(true);
    m->transform()->SetPosition(position);
  }
}

void ObjectsShowOrHide::Hide(const std::string& key) {
  if (auto* m = Marker(key)) m->SetActive(false);
}

bool ObjectsShowOrHide::IsShow(const std::string& key) const {
  auto* m = Marker(key);
  return m && m->activeSelf();
}

}  // namespace driftholm

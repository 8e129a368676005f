#pragma once
// Named access to a fixed group of scene markers (hint arrows, guide markers): the children of the
// group object's first child, each keyed by its own name, shown, placed, hidden and asked about by
// key. Keys that are not in the group are ignored.
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

struct ObjectItem {
  ObjectItem(std::string name, engine::GameObject* object) : key(std::move(name)), obj(object) {}
  std::string key;
  engine::Handle<engine::GameObject> obj;
};

class ObjectsShowOrHide : public SingleInstance<ObjectsShowOrHide> {
 public:
  void Awake() override;

  std::vector<ObjectItem> objectItems;
  std::map<std::string, ObjectItem*> nameObjDic;

  void ShowObj(const std::string& key);
  void ShowObj(const std::string& key, engine::Vec3 position);
  void Hide(const std::string& key);
  bool IsShow(const std::string& key) const;

 private:
  engine::GameObject* Marker(const std::string& key) const;
};

}  // namespace driftholm

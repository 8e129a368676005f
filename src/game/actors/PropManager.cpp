/*
 * Lends props to character bodies from one pool per prop, and converts the prop and body enums to
 * and from JSON. ShowProp loads a missing prefab, takes a copy from the pool, lists it on the body
 * and attaches it. HideProp moves the object back under the manager, and ResetOne shifts it from
 * the living list to the idle one. HideProp does not touch the body's own list of shown props.
 */
#include "game/actors/PropManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/scene/SceneLoader.h"
#include "game/actors/CharacterBody.h"

namespace driftholm {

namespace {
template <class E>
void EnumToJson(nlohmann::json& j, E e) {
  j = std::string(EnumName(e));
}
// Accepts a name or an integer. An unknown name or number, or another JSON type such as 2.5 or
// null, throws and leaves the target unchanged.
template <class E>
void EnumFromJson(const nlohmann::json& j, E& e) {
  if (j.is_string()) {
    if (auto v = EnumFromName<E>(j.get<std::string>())) {
      e = *v;
      return;
    }
  } else if (j.is_number_integer()) {
    if (auto v = EnumFromValue<E>(j.get<int>())) {
      e = *v;
      return;
    }
  }
  throw std::invalid_argument("'" + j.dump() + "' names no value");
}
}  // namespace

void to_json(nlohmann::json& j, PropName e) { EnumToJson(j, e); }
void from_json(const nlohmann::json& j, PropName& e) { EnumFromJson(j, e); }
void to_json(nlohmann::json& j, BodyType e) { EnumToJson(j, e); }
void from_json(const nlohmann::json& j, BodyType& e) { EnumFromJson(j, e); }

engine::GameObject* CPropData::GetOne(engine::Transform* parent) {
  // The copy idle the longest goes out first, and handles of destroyed objects are dropped on the
  // way. A reused copy keeps its current parent; the parent argument serves only new ones.
  while (!DiePool.empty()) {
    engine::GameObject* o = DiePool.front().get();
    DiePool.erase(DiePool.begin());
    if (!o) continue;
    o->SetActive(true);
    LivingPool.push_back(engine::Handle<engine::GameObject>(o));
    return o;
  }
  engine::GameObject* templ = Pref.get();
  if (!templ) return nullptr;
  engine::GameObject* o = engine::Instantiate(templ, parent, false);
  o->SetName(templ->name());
  o->SetActive(true);
  LivingPool.push_back(engine::Handle<engine::GameObject>(o));
  return o;
}

bool CPropData::ResetOne(engine::GameObject* object) {
  auto it = std::find_if(LivingPool.begin(), LivingPool.end(), [object](const auto& h) { return h.get() == object; });
  // False means the object is not lent from this pool, which HideProp uses to go on to the next
  // one. The object must not be null.
  if (it == LivingPool.end()) return false;
  LivingPool.erase(it);
  std::erase_if(LivingPool, [](const auto& h) { return !h; });
  DiePool.push_back(engine::Handle<engine::GameObject>(object));
  object->SetActive(false);
  return true;
}

void PropManager::Awake() {}

engine::Transform* PropManager::TemplateHolder() {
  // The holder is inactive, so templates loaded under it stay inactive in the scene. It is made on
  // first use and again if it was destroyed.
  if (!holder_) {
    auto* go = engine::GameObject::Create("PropTemplates");
    go->transform()->SetParent(transform(), false);
    go->SetActive(false);
    holder_ = engine::Handle<engine::GameObject>(go);
  }
  return holder_->transform();
}

CPropData* PropManager::FindData(PropName name) {
  for (auto& d : propDatas) {
    if (d.propName == name) return &d;
  }
  return nullptr;
}

const CPropData* PropManager::Find(PropName name) const {
  for (const auto& d : propDatas) {
    if (d.propName == name) return &d;
  }
  return nullptr;
}

engine::GameObject* PropManager::ShowProp(CharacterBody* body, PropName name) {
  CPropData* data = FindData(name);
  if (!data) {
    engine::Log::Error("没找到:" + std::string(EnumName(name)));
    return nullptr;
  }
  // The prefab is loaded on first need and then kept. If loading fails the handle stays empty, so
  // the next call tries again.
  if (!data->Pref) {
    const std::string path = "Prop/" + std::string(EnumName(name));
    if (auto* t = engine::SceneLoader::LoadPrefab(path, TemplateHolder())) data->Pref = engine::Handle<engine::GameObject>(t);
  }
  engine::GameObject* o = data->GetOne(transform());
  if (!o) {
    engine::Log::Error("没找到:" + std::string(EnumName(name)));
    return nullptr;
  }
  // Without a body the copy is still returned, active, but neither listed nor attached.
  if (body) {
    body->NowShowList.emplace_back(name, engine::Handle<engine::GameObject>(o));
    body->SetPropInObj(data->bodyType, data->Pos, data->Rota, o);
  }
  return o;
}

void PropManager::HideProp(engine::GameObject* object) {
  if (!object) return;
  // Taken off the body before pooling, so an idle prop no longer hangs on the character. An object
  // that belongs to no pool is moved too, but stays active.
  object->transform()->SetParent(transform(), false);
  for (auto& d : propDatas) {
    if (d.ResetOne(object)) return;
  }
}

}  // namespace driftholm

#pragma once
// Hands out the objects characters hold or carry, one pool per prop kind, and takes them back.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/JsonMath.h"
#include "game/actors/ActorTypes.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class CharacterBody;

void to_json(nlohmann::json& j, PropName e);
void from_json(const nlohmann::json& j, PropName& e);
void to_json(nlohmann::json& j, BodyType e);
void from_json(const nlohmann::json& j, BodyType& e);

// One prop kind: the bone it hangs on, its place there, its template and its pool.
struct CPropData {
  PropName propName = PropName::None;
  BodyType bodyType = BodyType::RightHand;
  engine::Vec3 Pos{};
  engine::Vec3 Rota{};
  // When not set, loaded on first use from "Prop/" and the prop's name.
  engine::Handle<engine::GameObject> Pref;
  std::vector<engine::Handle<engine::GameObject>> LivingPool;
  std::vector<engine::Handle<engine::GameObject>> DiePool;

  // An active object: a returned one, else a new copy of the template under `parent`.
  engine::GameObject* GetOne(engine::Transform* parent);
  // Takes the object back when this pool handed it out.
  bool ResetOne(engine::GameObject* object);
};

class PropManager : public SingleInstance<PropManager> {
 public:
  // The prop kinds as the scene sets them: { "PropName", "bodyType", "Pos", "Rota" } each.
  std::vector<CPropData> propDatas;

  void Awake() override;
  // Null (with an error line) for a prop no kind describes.
  engine::GameObject* ShowProp(CharacterBody* body, PropName name);
  void HideProp(engine::GameObject* object);
  const CPropData* Find(PropName name) const;

 private:
  CPropData* FindData(PropName name);
  engine::Transform* TemplateHolder();
  engine::Handle<engine::GameObject> holder_;
};

}  // namespace driftholm

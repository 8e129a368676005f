#pragma once
// The bones of a character model and the props the character holds (knives, plates, rods, carts,
// loads, effects). Props come from the prop pool and go back to it.
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/ActorTypes.h"

namespace driftholm {

class CharacterBody : public engine::Component {
 public:
  engine::Handle<engine::Transform> LeftHand, RightHand, LeftFoot, RightFoot, Head, Body;
  std::vector<std::pair<PropName, engine::Handle<engine::GameObject>>> NowShowList;
  std::vector<engine::Handle<engine::GameObject>> ShowList, HideList;
  std::vector<PropName> NameList;

  CharacterBody() = default;
  CharacterBody(const CharacterBody& o);
  void OnCloned(const engine::CloneMap& map) override;

  // Shows the held prop of that name, or takes one from the pool.
  void ShowProp(PropName name);
  // Hides the first held prop of that name; it stays held.
  void HideProp(PropName name);
  // Gives the first held prop of that name back to the pool.
  void ResetProp(PropName name);
  void HideAllProp();
  void ResetAllProp();
  // The held prop of that name, else a new one from the pool (held and shown); null when the
  // pool does not know the name.
  engine::GameObject* GetProp(PropName name);
  void SetPropInObj(BodyType bodyType, engine::Vec3 localPosition, engine::Vec3 localEulerAngles,
                    engine::GameObject* object);
  void ShowPropListFrist();
  // Queues an object for HidePropListFrist, once: a seat queues the same work objects at every
  // cycle, and a queue nothing empties must not grow with each one.
  void QueueHide(engine::GameObject* object);
  void HidePropListFrist();
  void ShowPropNameListFrist();
  // Finds the bones by their names in the model ("Hips" is the body).
  void SetBodyObj();
  // Skinned motion vectors do not exist here; kept for the models that call it.
  void CloseSkin() {}

  engine::Transform* Bone(BodyType type) const;
  // The first held prop of that name, or null.
  engine::GameObject* Held(PropName name) const;
};

DH_SCENE_FIELDS(CharacterBody, LeftHand, RightHand, LeftFoot, RightFoot, Head, Body)

}  // namespace driftholm

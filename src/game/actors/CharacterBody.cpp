/*
 * Tracks the props a character holds and hangs objects on its bones. SetBodyObj looks the bones up
 * in the model, and SetPropInObj then uses them as parents. NowShowList holds the props in hand,
 * hidden ones included; the show and get methods look there first and ask PropManager only when no
 * live prop of that name is held. ShowList, HideList and NameList are queues, worked off one entry
 * per call from the front.
 */
#include "game/actors/CharacterBody.h"

#include "game/actors/PropManager.h"

namespace driftholm {

// Only the bones are copied: a copy starts with empty prop lists, so two bodies never list the
// same held prop. OnCloned then passes the bones through the clone map.
CharacterBody::CharacterBody(const CharacterBody& o)
    : Component(o),
      LeftHand(o.LeftHand),
      RightHand(o.RightHand),
      LeftFoot(o.LeftFoot),
      RightFoot(o.RightFoot),
      Head(o.Head),
      Body(o.Body) {}

void CharacterBody::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

engine::Transform* CharacterBody::Bone(BodyType type) const {
  switch (type) {
    case BodyType::LeftHand: return LeftHand.get();
    case BodyType::RightHand: return RightHand.get();
    case BodyType::LeftFoot: return LeftFoot.get();
    case BodyType::RightFoot: return RightFoot.get();
    case BodyType::Head: return Head.get();
    case BodyType::Body: return Body.get();
    default: return nullptr;
  }
}

// Skips entries whose object is gone, so a destroyed prop does not hide a live one of the same
// name further on.
engine::GameObject* CharacterBody::Held(PropName name) const {
  for (const auto& [n, obj] : NowShowList) {
    if (n == name && obj) return obj.get();
  }
  return nullptr;
}

void CharacterBody::SetPropInObj(BodyType bodyType, engine::Vec3 localPosition, engine::Vec3 localEulerAngles,
                                 engine::GameObject* object) {
  if (!object) return;
  if (bodyType == BodyType::None) {
    object->transform()->SetParent(transform(), false);
  } else if (engine::Transform* bone = Bone(bodyType)) {
    object->transform()->SetParent(bone, false);
  } else if (static_cast<int>(bodyType) >= 0 && static_cast<int>(bodyType) <= 5) {
    // A bone the model lacks: the prop hangs on the body's own object rather than nowhere.
    object->transform()->SetParent(transform(), false);
  }
  // Set after the parenting, because the pose is relative to the new parent.
  object->transform()->SetLocalPosition(localPosition);
  object->transform()->SetLocalEulerAngles(localEulerAngles);
}

void CharacterBody::ShowProp(PropName name) {
  if (engine::GameObject* held = Held(name)) {
    held->SetActive(true);
    return;
  }
  PropManager::Instance()->ShowProp(this, name);
}

void CharacterBody::HideProp(PropName name) {
  if (engine::GameObject* held = Held(name)) held->SetActive(false);
}

void CharacterBody::ResetProp(PropName name) {
  for (auto it = NowShowList.begin(); it != NowShowList.end(); ++it) {
    if (it->first != name) continue;
    // A prop destroyed under the character is left alone.
    if (!it->second) return;
    // The iterator is used again below, so this call must not change NowShowList.
    PropManager::Instance()->HideProp(it->second.get());
    NowShowList.erase(it);
    return;
  }
}

void CharacterBody::HideAllProp() {
  for (auto& [n, obj] : NowShowList) {
    if (obj) obj->SetActive(false);
  }
}

void CharacterBody::ResetAllProp() {
  for (auto& [n, obj] : NowShowList) {
    if (obj) PropManager::Instance()->HideProp(obj.get());
  }
  NowShowList.clear();
}

engine::GameObject* CharacterBody::GetProp(PropName name) {
  if (engine::GameObject* held = Held(name)) return held;
  return PropManager::Instance()->ShowProp(this, name);
}

void CharacterBody::ShowPropListFrist() {
  if (ShowList.empty()) return;
  // An entry whose object is gone still uses up its turn: it is removed and nothing is shown.
  if (auto* o = ShowList.front().get()) o->SetActive(true);
  ShowList.erase(ShowList.begin());
}

void CharacterBody::QueueHide(engine::GameObject* object) {
  if (!object) return;
  for (const auto& queued : HideList) {
    if (queued.get() == object) return;
  }
  HideList.emplace_back(object);
}

void CharacterBody::HidePropListFrist() {
  if (HideList.empty()) return;
  if (auto* o = HideList.front().get()) o->SetActive(false);
  HideList.erase(HideList.begin());
}

void CharacterBody::ShowPropNameListFrist() {
  if (NameList.empty()) return;
  PropName n = NameList.front();
  NameList.erase(NameList.begin());
  ShowProp(n);
}

// Needs the model to be in place below this object. A bone that is not found stays an empty
// handle, and SetPropInObj then falls back to the body's own object.
void CharacterBody::SetBodyObj() {
  engine::Transform* root = transform();
  auto find = [root](const char* bone) -> engine::Handle<engine::Transform> {
    // Depth first over the model for the first transform of that name.
    std::vector<engine::Transform*> stack{root};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      if (t->gameObject()->name() == bone) return engine::Handle<engine::Transform>(t);
      // Pushed in reverse so that the first child is popped first: for children A and B, the whole
      // of A's subtree is searched before B.
      for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    return {};
  };
  Body = find("Hips");
  Head = find("Head");
  LeftFoot = find("LeftFoot");
  RightFoot = find("RightFoot");
  LeftHand = find("LeftHand");
  RightHand = find("RightHand");
}

}  // namespace driftholm

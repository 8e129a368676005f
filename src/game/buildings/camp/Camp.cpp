#include "game/buildings/camp/Camp.h"

#include "engine/Random.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"

namespace driftholm {

DH_SCENE_FIELDS(Camp, areas)

void Camp::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void Camp::Start() {
  if (const auto* gsd = G::dc().gsd.get()) idleTime = static_cast<float>(gsd->baseData.campIdleHungerTime);
  // Bound to the camp, so the static tick lets go of it with the scene.
  GameManager::perSecondUpdataAction.Add([this] { CharacterIdleTime(); }, this);
}

Camp_Area* Camp::Area() const { return curLevelModel ? curLevelModel->GetComponentInChildren<Camp_Area>(true) : nullptr; }

std::vector<engine::Transform*> Camp::GetAreas() {
  std::vector<engine::Transform*> out;
  for (const auto& a : areas) {
    if (a) out.push_back(a.get());
  }
  return out;
}

engine::Vec3 Camp::PathRandom(const engine::Transform* range) {
  const engine::Vec3 s = range->localScale();
  const float x = engine::Random::Range(-0.5f, 0.5f) * s.x;
  const float z = engine::Random::Range(-0.5f, 0.5f) * s.z;
  return range->position() + range->right() * x + range->forward() * z;
}

bool Camp::Into(Character* c, CharBehaviorType, WorkType) {
  if (!c) return false;
  intos.push_back({c->id, CharBehaviorType::Idle, WorkType::None});
  BuildSceneBase::Into(c, CharBehaviorType::Idle, WorkType::None);
  Leave(c);
  campCharacters.emplace_back(c);
  charIdleTime[c] = 0;
  // Wander to an area of the level model (never its last one) and take a camp pose there.
  engine::Vec3 target = transform()->position();
  if (Camp_Area* area = Area(); area && !area->areas.empty()) {
    const int count = static_cast<int>(area->areas.size());
    const int i = engine::Random::Range(0, std::max(1, count - 1));
    if (engine::Transform* t = area->areas[static_cast<std::size_t>(i)].get()) target = PathRandom(t);
  }
  engine::Handle<Character> h(c);
  c->Clean();
  c->NavMove(target, [h] {
    if (Character* who = h.get()) who->PlayAnimationNow("CampIdle" + std::to_string(engine::Random::Range(1, 6)));
  });
  return true;
}

void Camp::Leave(Character* c) {
  std::erase_if(campCharacters, [c](const auto& h) { return !h || h.get() == c; });
  charIdleTime.erase(c);
}

void Camp::CharacterLevelCamp(Character* c) {
  if (!c) return;
  RaftCharPathManager::Instance()->CampOut(c);
  c->Clean();
  Leave(c);
}

void Camp::CharacterStopWork(Character* c) {
  stops.push_back(c ? c->id : 0);
  if (!c) return;
  c->Clean();
  Leave(c);
}

bool Camp::HoldsCharacter(const Character* c) const {
  for (const auto& h : campCharacters) {
    if (h.get() == c) return true;
  }
  return false;
}

void Camp::CharacterIdleTime() {
  // Everyone present at the start of the pass is counted once, also when someone leaves during it.
  std::vector<engine::Handle<Character>> present = campCharacters;
  for (const auto& h : present) {
    Character* c = h.get();
    if (!c) continue;
    float& t = charIdleTime[c];
    t += 1;
    if (t < idleTime) continue;
    t = 0;
    if (!actor_outlets::IsFinishGuide()) continue;
    c->SpendHungerAndStamina(StaminaSpendMeterType::Camp);
    if (c->IsAbnormalState()) {
      CharacterLevelCamp(c);
      RaftCharPathManager::Instance()->Goto(c, c->GetAbnormalState(), 10);
    }
  }
}

void RegisterCampSceneReaders() {
  engine::SceneComponents::Register<Camp>("Camp");
  engine::SceneComponents::Register<Camp_Area>("Camp_Area");
}

}  // namespace driftholm

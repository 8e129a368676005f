/*
 * Plays short effects in two ways. Bursts go through Play, which emits a template's particles and
 * logs the burst in a bounded history. The others are object copies: cash and footprints are
 * borrowed from pools and handed back by a timed routine, while a prop copy is destroyed after the
 * same delay. Repair, inspire and CreateEffect copies get no timer here, so the caller ends them.
 * Start must run before the pools can make copies, because it gives them their templates.
 */
#include "game/actors/EffectManager.h"

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "game/core/ParticleTemplate.h"

namespace driftholm {

using engine::Vec3;

engine::GameObject* EffectPool::Take(engine::Transform* parent) {
  // Handles of destroyed objects go first, so the loop below can dereference each one.
  std::erase_if(kept, [](const auto& h) { return !h; });
  for (auto& h : kept) {
    if (!h->activeSelf()) {
      // With a null parent, a reused copy stays under the parent it already had.
      if (parent) h->transform()->SetParent(parent, false);
      h->SetActive(true);
      return h.get();
    }
  }
  engine::GameObject* t = templ.get();
  if (!t) return nullptr;
  engine::GameObject* copy = engine::Instantiate(t, parent, false);
  copy->SetActive(true);
  // The copy is listed while it is still lent out; its active flag alone tells lent copies from
  // idle ones.
  kept.emplace_back(copy);
  return copy;
}

void EffectPool::Give(engine::GameObject* object) {
  if (!object) return;
  object->SetActive(false);
  // The object just switched off is counted too. With 99 others idle the count is 100 and it
  // stays; with 100 others idle it is 101 and this one is destroyed.
  std::size_t idle = 0;
  for (auto& h : kept) idle += h && !h->activeSelf() ? 1 : 0;
  if (idle > kKeep) {
    std::erase_if(kept, [object](const auto& h) { return h.get() == object; });
    engine::Destroy(object);
  }
}

// Only the template handles are copied. Pools and burst history start empty, so two managers never
// lend out the same copies, and the new one's pools need its own Start.
EffectManager::EffectManager(const EffectManager& o)
    : SingleInstance<EffectManager>(o),
      cash(o.cash),
      buildLevelUp(o.buildLevelUp),
      buildMoney(o.buildMoney),
      smoke(o.smoke),
      recycleSmoke(o.recycleSmoke),
      inspireBuff(o.inspireBuff),
      footprintLeft(o.footprintLeft),
      footprintRight(o.footprintRight),
      repair(o.repair),
      prop(o.prop) {}

void EffectManager::Start() {
  cashPool.templ = cash;
  footprintLeftPool.templ = footprintLeft;
  footprintRightPool.templ = footprintRight;
}

// A null template shows nothing but is still recorded, under the fallback name.
void EffectManager::Play(engine::GameObject* templ, const char* fallbackName, Vec3 position, engine::Quat rotation,
                         Vec3 scale) {
  // The template's particles play once through the game core's emitter; the burst is recorded too.
  if (templ) ParticleTemplate::Emit(templ, position, rotation, scale);
  Emit e;
  e.effect = templ ? templ->name() : fallbackName;
  e.position = position;
  e.scale = scale;
  e.time = engine::Time::time();
  // The oldest bursts drop off afterwards: the 65th entry pushes out the first.
  emits_.push_back(std::move(e));
  while (emits_.size() > kEmitHistory) emits_.pop_front();
}

void EffectManager::GetLevelUpExp(Vec3 position) {
  engine::Log::Debug("level-up burst at " + std::to_string(position.x) + "," + std::to_string(position.y) + "," +
                     std::to_string(position.z));
  Play(buildLevelUp.get(), "buildLevelUp", position, {}, {1, 1, 1});
}
void EffectManager::GetBuildMoneyExp(Vec3 position) { Play(buildMoney.get(), "buildMoney", position, {}, {5, 5, 5}); }
void EffectManager::GetSmoke(Vec3 position, Vec3 scale) {
  // A squared length under 1e-10 is a scale shorter than 0.00001, which is taken as not given and
  // becomes 1.
  if (scale.SqrLength() < 1e-10f) scale = {1, 1, 1};
  Play(smoke.get(), "smoke", position, {}, scale);
}
void EffectManager::GetRecycleSmoke(Vec3 position) { Play(recycleSmoke.get(), "recycleSmoke", position, {}, {1, 1, 1}); }

namespace {
// The handle lets a copy destroyed during the wait be skipped. The pool is a plain pointer, so it
// must outlive the wait.
engine::Routine ReturnAfter(float seconds, EffectPool* pool, engine::Handle<engine::GameObject> object) {
  co_await engine::WaitForSeconds{seconds};
  if (auto* o = object.get()) pool->Give(o);
}
}  // namespace

void EffectManager::GiveBackLater(EffectPool* pool, engine::GameObject* object) {
  if (!object) return;
  // A copy that is not given back stays active, and Take reuses only inactive ones.
  StartCoroutine(ReturnAfter(kReturnSeconds, pool, engine::Handle<engine::GameObject>(object)),
                 engine::RoutinePolicy::SurviveDeactivation);
}

void EffectManager::ShowFxProp(Vec3 position, Vec3 scale) {
  if (!prop) {
    Play(nullptr, "prop", position, {}, scale);
    return;
  }
  if (scale.SqrLength() < 1e-10f) scale = {1, 1, 1};
  engine::GameObject* copy = engine::Instantiate(prop.get(), transform(), false);
  copy->SetActive(true);
  copy->transform()->SetPosition(position);
  copy->transform()->SetLocalScale(scale);
  engine::Destroy(copy, kReturnSeconds);
}

engine::GameObject* EffectManager::GetCashExp() {
  // The caller places the copy, and should not hold on to it past the return time, when it may be
  // lent to someone else.
  engine::GameObject* o = cashPool.Take(nullptr);
  GiveBackLater(&cashPool, o);
  return o;
}

void EffectManager::GetFootprintLeft(Vec3 position, engine::Quat rotation) {
  engine::GameObject* o = footprintLeftPool.Take(transform());
  if (!o) return;
  o->transform()->SetPosition(position);
  o->transform()->SetRotation(rotation);
  GiveBackLater(&footprintLeftPool, o);
}

void EffectManager::GetFootprintRight(Vec3 position, engine::Quat rotation) {
  engine::GameObject* o = footprintRightPool.Take(transform());
  if (!o) return;
  o->transform()->SetPosition(position);
  o->transform()->SetRotation(rotation);
  GiveBackLater(&footprintRightPool, o);
}

engine::GameObject* EffectManager::GetRepair(Vec3 position, engine::Transform* parent) {
  if (!repair) return nullptr;
  engine::GameObject* copy = engine::Instantiate(repair.get(), parent, false);
  copy->SetActive(true);
  copy->transform()->SetPosition(position);
  return copy;
}

engine::GameObject* EffectManager::CreateInspireBuff() { return CreateEffect(inspireBuff.get()); }

engine::GameObject* EffectManager::CreateEffect(engine::GameObject* templ) {
  if (!templ) return nullptr;
  engine::GameObject* copy = engine::Instantiate(templ, transform(), false);
  copy->SetActive(true);
  return copy;
}

void EffectManager::CreateExp(engine::GameObject* templ, Vec3 position) { Play(templ, "effect", position, {}, {1, 1, 1}); }
void EffectManager::CreateExp(engine::GameObject* templ, Vec3 position, Vec3 scale) {
  Play(templ, "effect", position, {}, scale);
}
// The burst takes the transform's world position, rotation and scale; with a null transform
// nothing is played or recorded.
void EffectManager::CreateExp(engine::GameObject* templ, engine::Transform* at) {
  if (!at) return;
  Play(templ, "effect", at->position(), at->rotation(), at->lossyScale());
}
void EffectManager::CreateExp(engine::GameObject* templ, Vec3 position, engine::Quat rotation) {
  Play(templ, "effect", position, rotation, {1, 1, 1});
}

}  // namespace driftholm

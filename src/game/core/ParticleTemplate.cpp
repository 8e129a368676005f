/*
 * Plays particle bursts by reusing one copied object per template. Static Emit calls go through
 * Warm, which finds or creates the copy, and on to the member Emit, which moves it and emits from
 * each of its particle systems. The map of copies and the two root objects are static state shared
 * by all effects, and ResetStatics drops it along with the buildMoney handle.
 */
#include "game/core/ParticleTemplate.h"

#include "engine/Log.h"
#include "engine/StaticState.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kParticleTemplateReset = engine::StaticState::Register("ParticleTemplate", [] { ParticleTemplate::ResetStatics(); });
}  // namespace

std::map<const engine::GameObject*, engine::Handle<ParticleTemplate>>& ParticleTemplate::PrefabToParticleTempDir() {
  static std::map<const engine::GameObject*, engine::Handle<ParticleTemplate>> dir;
  return dir;
}

engine::GameObject* ParticleTemplate::ParticleTemplateRoot() {
  if (!root_) root_ = engine::Handle<engine::GameObject>(engine::GameObject::Create("ParticleTemplateRoot"));
  return root_.get();
}

engine::GameObject* ParticleTemplate::moneyRoot() {
  if (!moneyRoot_) {
    auto* m = engine::GameObject::Create("moneyRoot");
    m->transform()->SetParent(ParticleTemplateRoot()->transform(), false);
    moneyRoot_ = engine::Handle<engine::GameObject>(m);
  }
  return moneyRoot_.get();
}

ParticleTemplate* ParticleTemplate::Warm(engine::GameObject* templateObject) {
  if (!templateObject) {
    engine::Log::Error("null particle template.");
    return nullptr;
  }
  auto& dir = PrefabToParticleTempDir();
  ParticleTemplateRoot();
  moneyRoot();
  auto it = dir.find(templateObject);
  if (it != dir.end()) {
    // A live copy is reused. An entry whose copy has been destroyed is erased, and a new copy is
    // made below.
    if (ParticleTemplate* live = it->second.get()) return live;
    engine::Log::Error("null particle template.");
    dir.erase(it);
  }
  engine::GameObject* parent = templateObject == buildMoney.get() ? moneyRoot() : ParticleTemplateRoot();
  engine::GameObject* copy = engine::Instantiate(templateObject, parent->transform(), false);
  auto* pt = copy->GetOrAddComponent<ParticleTemplate>();
  dir[templateObject] = engine::Handle<ParticleTemplate>(pt);
  return pt;
}

void ParticleTemplate::Emit(engine::GameObject* templateObject, engine::Vec3 pos, engine::Quat rot, engine::Vec3 scale) {
  if (ParticleTemplate* pt = Warm(templateObject)) pt->Emit(pos, rot, scale);
}
void ParticleTemplate::Emit(engine::GameObject* templateObject, engine::Transform* trans) {
  if (!trans) return;
  Emit(templateObject, trans->position(), trans->rotation(), trans->lossyScale());
}
void ParticleTemplate::Emit(engine::GameObject* templateObject, engine::Vec3 pos) {
  Emit(templateObject, pos, engine::Quat::identity(), engine::Vec3::one());
}
void ParticleTemplate::Emit(engine::GameObject* templateObject, engine::Vec3 pos, engine::Quat rot) {
  Emit(templateObject, pos, rot, engine::Vec3::one());
}

void ParticleTemplate::Clear() { PrefabToParticleTempDir().clear(); }

void ParticleTemplate::ResetStatics() {
  Clear();
  root_.reset();
  moneyRoot_.reset();
  buildMoney.reset();
}

void ParticleTemplate::Prepare() {
  prepared_ = true;
  tempPars.clear();
  emitCount.clear();
  for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
    ps->simulationSpace = engine::SimulationSpace::World;
    ps->maxParticles = 1000;
    // The burst count is read before the bursts are cleared below, or it would be lost. A first
    // burst of 12 is stored as 12, a negative result is stored as 1, and 0 stays 0, so that system
    // emits nothing.
    const int first = ps->FirstBurstCount();
    emitCount.push_back(first < 0 ? 1 : first);
    ps->emissionEnabled = false;
    ps->bursts.clear();
    ps->Stop(false, false);
    tempPars.emplace_back(ps);
  }
}

void ParticleTemplate::Emit(engine::Vec3 pos, engine::Quat rot, engine::Vec3 scale) {
  // Prepare runs on the first burst rather than in Warm, so a warmed copy keeps its own emission
  // settings until then.
  if (!prepared_) Prepare();
  transform()->SetPosition(pos);
  transform()->SetRotation(rot);
  transform()->SetLocalScale(scale);
  // tempPars and emitCount are filled in step and share an index; a destroyed system keeps its
  // slot, so the counts still match.
  for (std::size_t i = 0; i < tempPars.size(); ++i) {
    if (engine::ParticleSystem* ps = tempPars[i].get()) ps->Emit(emitCount[i]);
  }
}

void ParticleTemplate::OnDestroy() {
  auto& dir = PrefabToParticleTempDir();
  // The map is keyed by template, which the copy does not know, so its entry is found by value.
  for (auto it = dir.begin(); it != dir.end(); ++it) {
    if (it->second.get() == this) {
      dir.erase(it);
      break;
    }
  }
}

}  // namespace driftholm

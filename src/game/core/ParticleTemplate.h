#pragma once
// Cheap bursts: one live copy per effect template. Its particle systems simulate in world space
// with their own emission off; every request moves the copy and emits each system's first-burst
// count, and particles already out stay where they were born, so one copy serves any number of
// overlapping bursts.
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Particles.h"

namespace driftholm {

class ParticleTemplate : public engine::Component {
 public:
  // Template -> its live copy. Kept for the whole run.
  static std::map<const engine::GameObject*, engine::Handle<ParticleTemplate>>& PrefabToParticleTempDir();
  static engine::GameObject* ParticleTemplateRoot();
  static engine::GameObject* moneyRoot();
  // The effect manager's money-burst template: its copy goes under moneyRoot.
  inline static engine::Handle<engine::GameObject> buildMoney;

  static ParticleTemplate* Warm(engine::GameObject* templateObject);
  static void Emit(engine::GameObject* templateObject, engine::Vec3 pos, engine::Quat rot, engine::Vec3 scale);
  static void Emit(engine::GameObject* templateObject, engine::Transform* trans);
  static void Emit(engine::GameObject* templateObject, engine::Vec3 pos);
  static void Emit(engine::GameObject* templateObject, engine::Vec3 pos, engine::Quat rot);
  // Forgets every template; the copies stay.
  static void Clear();
  static void ResetStatics();

  void Emit(engine::Vec3 pos, engine::Quat rot, engine::Vec3 scale);
  void OnDestroy() override;

  std::vector<engine::Handle<engine::ParticleSystem>> tempPars;
  std::vector<int> emitCount;

 private:
  void Prepare();
  bool prepared_ = false;
  inline static engine::Handle<engine::GameObject> root_;
  inline static engine::Handle<engine::GameObject> moneyRoot_;
};

}  // namespace driftholm

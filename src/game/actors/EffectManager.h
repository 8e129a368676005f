#pragma once
// The short world effects: level-up bursts, money, smoke, repair marks, footprints and the glow
// around a newly recruited Purple or Orange survivor. Bursts play a template's particles once at
// a place; footprints and cash come from small pools and go back after 3 s.
#include <deque>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/SceneReaders.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

// Copies of one template: taking reuses the first inactive copy or makes one; giving back
// deactivates it and keeps it, up to kKeep, and destroys the rest.
class EffectPool {
 public:
  static constexpr std::size_t kKeep = 100;
  engine::Handle<engine::GameObject> templ;
  std::vector<engine::Handle<engine::GameObject>> kept;

  engine::GameObject* Take(engine::Transform* parent);
  void Give(engine::GameObject* object);
};

class EffectManager : public SingleInstance<EffectManager> {
 public:
  static constexpr float kReturnSeconds = 3;

  engine::Handle<engine::GameObject> cash, buildLevelUp, buildMoney, smoke, recycleSmoke, inspireBuff, footprintLeft,
      footprintRight, repair, prop;
  EffectPool cashPool, footprintLeftPool, footprintRightPool;

  // One particle burst played, for tests and the window.
  struct Emit {
    std::string effect;
    engine::Vec3 position{};
    engine::Vec3 scale{1, 1, 1};
    double time = 0;
  };
  static constexpr std::size_t kEmitHistory = 64;

  EffectManager() = default;
  EffectManager(const EffectManager& o);
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
  void Start() override;

  void GetLevelUpExp(engine::Vec3 position);
  void GetBuildMoneyExp(engine::Vec3 position);
  void GetSmoke(engine::Vec3 position, engine::Vec3 scale);
  void GetRecycleSmoke(engine::Vec3 position);
  void ShowFxProp(engine::Vec3 position, engine::Vec3 scale);
  engine::GameObject* GetCashExp();
  void GetFootprintLeft(engine::Vec3 position, engine::Quat rotation);
  void GetFootprintRight(engine::Vec3 position, engine::Quat rotation);
  engine::GameObject* GetRepair(engine::Vec3 position, engine::Transform* parent);
  engine::GameObject* CreateInspireBuff();
  engine::GameObject* CreateEffect(engine::GameObject* templ);
  void CreateExp(engine::GameObject* templ, engine::Vec3 position);
  void CreateExp(engine::GameObject* templ, engine::Vec3 position, engine::Vec3 scale);
  void CreateExp(engine::GameObject* templ, engine::Transform* at);
  void CreateExp(engine::GameObject* templ, engine::Vec3 position, engine::Quat rotation);

  const std::deque<Emit>& emits() const { return emits_; }

 private:
  void Play(engine::GameObject* templ, const char* fallbackName, engine::Vec3 position, engine::Quat rotation,
            engine::Vec3 scale);
  void GiveBackLater(EffectPool* pool, engine::GameObject* object);
  std::deque<Emit> emits_;
};

DH_SCENE_FIELDS(EffectManager, cash, buildLevelUp, buildMoney, smoke, recycleSmoke, inspireBuff, footprintLeft,
                footprintRight, repair, prop)

}  // namespace driftholm

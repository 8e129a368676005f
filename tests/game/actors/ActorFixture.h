/*
 * Sets up and takes down the global state that character code reads around each test. SetUp
 * installs the save store, resets the game statics, starts a runtime, fills the shared
 * configuration, and only then lays the floor and builds the manager; TearDown undoes this
 * starting with the runtime. Tests derive from the fixture, get characters through Make, which
 * draws on the templates, and let time pass with Frames.
 */
#pragma once
// A bare world for character tests: a runtime over an in-memory save, the configuration the
// characters read, a flat walkable floor and a character manager with small code-built templates
// (a survivor with "ModelParent", its shadow and cart pivot, and a model with an animator that
// knows Idle, Walk and Run and the two speed parameters).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMesh.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/G.h"
#include "support/GameFixture.h"

namespace driftholm::testing {

// Parsed on the first call and shared by all later ones, which is fine because the controller is
// const. Only Idle, Walk and Run loop; the other clips play to an end.
inline std::shared_ptr<const engine::AnimatorController> TestController() {
  static auto c = engine::AnimatorController::Parse(R"({
    "name": "TestSurvivor",
    "clips": [ {"name": "Idle", "length": 2, "loop": true}, {"name": "Walk", "length": 1, "loop": true},
               {"name": "Run", "length": 0.8, "loop": true}, {"name": "Swing", "length": 2},
               {"name": "Twist", "length": 2}, {"name": "Excited", "length": 2}, {"name": "Cheering", "length": 2},
               {"name": "Clapping", "length": 2} ],
    "parameters": [ {"name": "WalkSpeed", "type": "Float", "defaultValue": 1},
                    {"name": "RunSpeed", "type": "Float", "defaultValue": 0.75} ],
    "defaultState": "Idle"
  })");
  return c;
}

class ActorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is installed before the statics are reset and the runtime starts, so anything
    // these read or write goes to memory. Only a raw pointer is handed over; the fixture keeps
    // ownership.
    engine::PrefStore::SetCurrent(store.get());
    ResetGameStatics();
    rt = std::make_unique<engine::Runtime>();
    // Messages from starting the runtime are dropped, so a test's log begins with the set-up
    // below.
    engine::Log::Clear();
    auto gd = std::make_unique<GameData>();
    gd->globalBase.characterSpeed = 2;
    gd->globalBase.hungerBase = 10;
    gd->globalBase.staminaBase = 10;
    // Ownership moves to the global state here, so gd is empty afterwards and the values have to
    // be filled in first.
    G::dc().gd = std::move(gd);
    auto gsd = std::make_unique<GameSceneData>();
    gsd->survivorWorkSpendDatas = {{"Camp", 1, 1}, {"Fish", 1, 1}, {"Cleaner", 1, 1}, {"Chef", 1, 1},
                                   {"FishPorter", 1, 1}, {"MaterialPorter", 1, 1}};
    gsd->survivorIdleSupplementDatas = {{"Eat", 10, 0}, {"Sleep", 0, 10}};
    gsd->baseData.initRandomDoing = {0, 1};
    G::dc().gsd = std::move(gsd);
    Floor({-30, -30}, {30, 30});
    MakeManager();
  }
  void TearDown() override {
    // The runtime goes first, while the statics and the store that its objects may still use are
    // in place. The current store is cleared last, before the fixture destroys the store itself.
    rt.reset();
    ResetGameStatics();
    engine::PrefStore::SetCurrent(nullptr);
  }

  // A walkable square from `min` to `max` (x, z).
  engine::NavMeshSurface* Floor(engine::Vec2 min, engine::Vec2 max) {
    auto* go = engine::GameObject::Create("Floor");
    auto* s = go->AddComponent<engine::NavMeshSurface>();
    // The y of each Vec2 becomes z, so the default corners give a 60 by 60 square at height 0. The
    // polygon has to be in the list before the mesh is built.
    s->polygons.push_back({{{min.x, 0, min.y}, {max.x, 0, min.y}, {max.x, 0, max.y}, {min.x, 0, max.y}}, 0});
    s->BuildNavMesh();
    return s;
  }

  void MakeManager() {
    auto* go = engine::GameObject::Create("CharacterManager");
    manager = go->AddComponent<CharacterManager>();
    auto* holder = engine::GameObject::Create("TestTemplates");
    // Objects under an inactive parent are inactive too, so the templates do not act as characters
    // in the scene. Each one is parented here before its components are added.
    holder->SetActive(false);
    // The survivor.
    auto* t = engine::GameObject::Create("Survivor");
    t->transform()->SetParent(holder->transform(), false);
    auto* mp = engine::GameObject::Create("ModelParent");
    mp->transform()->SetParent(t->transform(), false);
    engine::GameObject::Create("Shadow_CircleBig")->transform()->SetParent(mp->transform(), false);
    auto* pivot = engine::GameObject::Create("CartPos");
    pivot->transform()->SetParent(t->transform(), false);
    auto* character = t->AddComponent<Character>();
    character->cartRotatePos = engine::Handle<engine::Transform>(pivot->transform());
    manager->characterPrefab = engine::Handle<engine::GameObject>(t);
    // The model, with its bones.
    auto* m = engine::GameObject::Create("Char_test");
    m->transform()->SetParent(holder->transform(), false);
    m->AddComponent<engine::Animator>()->SetController(TestController());
    auto* body = m->AddComponent<CharacterBody>();
    for (const char* bone : {"LeftHand", "RightHand", "Head"}) {
      auto* b = engine::GameObject::Create(bone);
      b->transform()->SetParent(m->transform(), false);
    }
    // Runs once the three bones hang under the model, so whatever it looks up by name is already
    // there.
    body->SetBodyObj();
    manager->charModels.emplace_back(m);
    // Comes after the model is added to the list, since Make asks for it by the name Char_test.
    manager->IndexModels();
  }

  // A survivor made and initialised, not yet placed or registered by id.
  Character* Make(int id = 1, SurvivorType type = SurvivorType::Normal) {
    // A negative result means the id is unknown. Checking first lets a test call Make twice with
    // one id without registering a second survivor.
    if (SurvivorManager::Instance()->GetSurvivorIdByUniqueId(id) < 0) SurvivorManager::Instance()->AddSurvivor(1, 0, id);
    return manager->GetCharacter(id, type, "Test", "Char_test");
  }

  void Frames(int n, double dt = 1.0 / 60.0) {
    // With the default step, 60 frames make one second of game time.
    for (int i = 0; i < n; ++i) rt->StepFrame(dt);
  }

  // Declared before rt, so it outlives the runtime even when members are destroyed without
  // TearDown having run.
  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::InMemory();
  std::unique_ptr<engine::Runtime> rt;
  // Borrowed from its game object; it must not be used once the runtime is gone.
  CharacterManager* manager = nullptr;
};

}  // namespace driftholm::testing

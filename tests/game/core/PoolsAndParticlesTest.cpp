/*
 * Exercises three ways of reusing scene objects: pooled copies, a shared particle copy per
 * template, and markers switched by key. A pooled copy moves from the live list to the waiting
 * list when it is returned by hand or when its lifetime runs out, and a later request takes it
 * from there. Particle requests for one template all go to the same live copy, which emits at each
 * requested position. Time passes only through the fixture's Frames, so expiry and deferred
 * destruction need frames to be stepped before they can be checked.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Runtime.h"
#include "game/core/ObjectsShowOrHide.h"
#include "game/core/ParticleTemplate.h"
#include "game/core/PoolManager.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::GameObject;

namespace {
class PoolsTest : public driftholm::testing::WorldFixture {
 protected:
  // The template is inactive, so a copy found active has been switched on by the pool.
  GameObject* Template(const char* name) {
    auto* t = GameObject::Create(name);
    t->SetActive(false);
    return t;
  }
};
}  // namespace

TEST_F(PoolsTest, ACopyComesBackAndIsHandedOutAgain) {
  auto* pm = PoolManager::Instance();
  GameObjectPool* pool = pm->CreateObjectPool("fx", Template("Fx"));
  EXPECT_EQ(pm->CreateObjectPool("fx", Template("Other")), pool);  // the first template stays
  GameObject* a = pm->GetGameObject("fx");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->name(), "Fx");
  EXPECT_EQ(a->transform()->parent(), pm->dicPoolParent["fx"]->transform());
  pm->RemoveGameObject("fx", a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pm->GetGameObject("fx"), a);
  // The reused copy is counted once as live, although it has been handed out twice.
  EXPECT_EQ(pool->livePool.size(), 1u);
  EXPECT_EQ(pm->GetGameObject("none"), nullptr);
  pm->RemoveGameObject("none", a);  // ignored
  EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolsTest, AtMostAHundredCopiesWait) {
  auto* pm = PoolManager::Instance();
  GameObjectPool* pool = pm->CreateObjectPool("fx", Template("Fx"));
  std::vector<GameObject*> out;
  // All 101 are taken before the first is returned, which forces 101 distinct copies. The first
  // 100 returned fill the waiting list.
  for (int i = 0; i < 101; ++i) out.push_back(pm->GetGameObject("fx"));
  for (auto* o : out) pm->RemoveGameObject("fx", o);
  EXPECT_EQ(pool->deathPool.size(), 100u);
  // A handle is taken because the raw pointer would dangle once the object is destroyed, while the
  // handle then tests false.
  engine::Handle<GameObject> last(out.back());
  Frames(1);
  EXPECT_FALSE(last);  // the 101st was destroyed
  EXPECT_TRUE(pool->livePool.empty());
}

TEST_F(PoolsTest, ALifetimeSendsTheCopyBack) {
  auto* pm = PoolManager::Instance();
  pm->CreateObjectPool("fx", Template("Fx"));
  GameObject* timed = pm->GetGameObject("fx", 1.5f);
  // A lifetime of 0 means no automatic return, not an immediate one.
  GameObject* kept = pm->GetGameObject("fx", 0.0f);
  Frames(80);  // 1.33 s
  EXPECT_TRUE(timed->activeSelf());
  // That makes 92 frames, about 1.53 s, just past the lifetime of 1.5 s.
  Frames(12);
  EXPECT_FALSE(timed->activeSelf());
  EXPECT_TRUE(kept->activeSelf());
}

TEST_F(PoolsTest, APoolWithoutATemplateGivesNothing) {
  GameObjectPool pool;
  EXPECT_EQ(pool.GetGameObject(nullptr), nullptr);
  EXPECT_TRUE(engine::Log::Contains("对象池出错，返回对象为Null", engine::LogLevel::Error));
}

TEST_F(PoolsTest, OneLiveCopyPerTemplateServesEveryBurst) {
  auto* fx = GameObject::Create("Spark");
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->bursts = {{0, 5}};
  auto* plain = GameObject::Create("Puff")->AddComponent<engine::ParticleSystem>();
  (void)plain;
  ParticleTemplate::Emit(fx, engine::Vec3{1, 0, 0});
  ParticleTemplate::Emit(fx, engine::Vec3{9, 0, 0});
  auto& dir = ParticleTemplate::PrefabToParticleTempDir();
  ASSERT_EQ(dir.size(), 1u);
  ParticleTemplate* copy = dir.begin()->second.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->parent()->gameObject()->name(), "ParticleTemplateRoot");
  auto* live = copy->GetComponent<engine::ParticleSystem>();
  // Two requests with a burst of 5 each give 10 particles, so index 0 belongs to the first request
  // and index 9 to the second.
  ASSERT_EQ(live->particleCount(), 10);
  EXPECT_EQ(live->WorldPosition(live->particles()[0]).x, 1);  // both bursts at their own places
  EXPECT_EQ(live->WorldPosition(live->particles()[9]).x, 9);
  // Without a burst one particle per request.
  ParticleTemplate::Emit(plain->gameObject(), engine::Vec3{});
  // Warm returns the copy without emitting, so the count still shows only the one requested
  // particle.
  ParticleTemplate* plainCopy = ParticleTemplate::Warm(plain->gameObject());
  EXPECT_EQ(plainCopy->GetComponent<engine::ParticleSystem>()->particleCount(), 1);
  // The money template's copy stands under moneyRoot.
  auto* money = GameObject::Create("Money");
  money->AddComponent<engine::ParticleSystem>();
  ParticleTemplate::buildMoney = money;
  EXPECT_EQ(ParticleTemplate::Warm(money)->transform()->parent()->gameObject()->name(), "moneyRoot");
  // A copy gone without notice is replaced.
  engine::DestroyImmediate(copy->gameObject());
  // The table entry goes together with the copy, so the next Warm finds no entry and makes a new
  // one.
  EXPECT_EQ(dir.count(fx), 0u);
  EXPECT_NE(ParticleTemplate::Warm(fx), nullptr);
}

TEST_F(PoolsTest, AnOverfullCopyStopsEmittingUntilParticlesDie) {
  auto* fx = GameObject::Create("Spark");
  fx->AddComponent<engine::ParticleSystem>()->bursts = {{0, 400}};
  // Three bursts of 400 ask for 1200 particles, but the copy stops at 1000.
  for (int i = 0; i < 3; ++i) ParticleTemplate::Emit(fx, engine::Vec3{});
  auto* live = ParticleTemplate::Warm(fx)->GetComponent<engine::ParticleSystem>();
  EXPECT_EQ(live->particleCount(), 1000);
  Frames(70);  // past the particles' lifetime of a second
  // Exactly 400 shows that the old particles are gone and that the 200 refused earlier were not
  // queued up.
  ParticleTemplate::Emit(fx, engine::Vec3{});
  EXPECT_EQ(live->particleCount(), 400);
}

TEST_F(PoolsTest, MarkersAreShownAndHiddenByKey) {
  auto* group = GameObject::Create("Group");
  auto* holder = GameObject::Create("Holder");
  holder->transform()->SetParent(group->transform(), false);
  auto* tip = GameObject::Create("ButtonTip_BreedTip");
  tip->transform()->SetParent(holder->transform(), false);
  tip->SetActive(false);
  // The marker is a grandchild of the group, found under the group's first child, and its object
  // name is the key. The hierarchy is complete before the component is added.
  auto* markers = group->AddComponent<ObjectsShowOrHide>();
  markers->ShowObj("ButtonTip_BreedTip", engine::Vec3{3, 0, 4});
  EXPECT_TRUE(markers->IsShow("ButtonTip_BreedTip"));
  EXPECT_EQ(tip->transform()->position().z, 4);
  holder->SetActive(false);
  EXPECT_TRUE(markers->IsShow("ButtonTip_BreedTip"));  // its own flag, not its parents'
  markers->Hide("ButtonTip_BreedTip");
  EXPECT_FALSE(markers->IsShow("ButtonTip_BreedTip"));
  // An unknown key is ignored when shown and reads as hidden.
  markers->ShowObj("Nothing");
  EXPECT_FALSE(markers->IsShow("Nothing"));
  // A group whose first child has no children knows no keys.
  auto* empty = GameObject::Create("Empty");
  GameObject::Create("Lonely")->transform()->SetParent(empty->transform(), false);
  EXPECT_TRUE(empty->AddComponent<ObjectsShowOrHide>()->nameObjDic.empty());
}

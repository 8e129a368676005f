/*
 * Checks how scenes load through a Runtime: a test asks for a scene, steps frames and watches the
 * returned operation until the scene's builder has run. The fixture registers one scene whose
 * builder counts its runs and creates a single object, so building can be told from waiting. A
 * reload then shows which objects and routines outlive their scene.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {
struct SceneMarker : Component {};
int g_builds = 0;

Routine Forever() {
  // Never finishes by itself, so a drop in routineCount has to come from its owner being
  // destroyed.
  for (;;) co_await NextFrame{};
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_builds = 0;
    SceneManager::Register("World", SceneDefinition{[](Scene&) {
                                                      ++g_builds;
                                                      GameObject::Create("SceneThing")->AddComponent<SceneMarker>();
                                                    },
                                                    3});
  }
  void TearDown() override { SceneManager::Unregister("World"); }
  Runtime rt;
};
}  // namespace

TEST_F(SceneTest, ActivationHeldAtNinetyPercent) {
  auto op = rt.LoadSceneAsync("World");
  op->allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) rt.StepFrame(0.016);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(g_builds, 0);
  // Ten held frames built nothing; a single frame after the release both builds the scene and
  // finishes the operation.
  op->allowSceneActivation = true;
  rt.StepFrame(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(rt.activeScene()->name(), "World");
  EXPECT_NE(GameObject::Find("SceneThing"), nullptr);
}

TEST_F(SceneTest, ReloadDestroysSceneObjectsKeepsPersistentOnes) {
  auto op = rt.LoadSceneAsync("World");
  while (!op->isDone()) rt.StepFrame(0.016);
  // A handle can be asked after the reload whether its object is gone, while a search by name
  // would find the rebuilt one.
  Handle<GameObject> sceneThing(GameObject::Find("SceneThing"));
  GameObject* keeper = GameObject::Create("Keeper");
  auto* marker = keeper->AddComponent<SceneMarker>();
  DontDestroyOnLoad(keeper);
  marker->StartCoroutine(Forever());
  auto* sceneMarker = sceneThing->GetComponent<SceneMarker>();
  sceneMarker->StartCoroutine(Forever());
  int unloaded = 0;
  rt.sceneUnloaded.Add([&unloaded](const Scene& s) { unloaded += s.name() == "World"; });
  EXPECT_EQ(rt.routineCount(), 2u);

  auto reload = rt.LoadSceneAsync("World");
  while (!reload->isDone()) rt.StepFrame(0.016);
  EXPECT_FALSE(sceneThing);
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(GameObject::Find("SceneThing"), nullptr);
  EXPECT_EQ(unloaded, 1);
  EXPECT_EQ(g_builds, 2);
  EXPECT_EQ(rt.routineCount(), 1u);  // the scene object's routine died with it
}

TEST_F(SceneTest, UnknownSceneLogsAndNeverCompletes) {
  // An unregistered name still yields an operation to query, but not a finished one.
  auto op = rt.LoadSceneAsync("Nowhere");
  rt.StepFrame(0.016);
  EXPECT_FALSE(op->isDone());
}

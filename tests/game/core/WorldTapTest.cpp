/*
 * Sends finger taps through the running game world and checks which outlet receives the object
 * hit. The fixture replaces the tap outlets with recorders, places boxes on the ray through one
 * fixed screen point, and plays a touch there as two frames. Each recorder adds its slot and the
 * object's name to a shared list, so one comparison shows who was called, with what and how often.
 * The outlets are static state and are put back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Input.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class WorldTapTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Input::Reset();
    StartWorld();
    // Saved after StartWorld, so the copy holds whatever the started world had put into the
    // outlets.
    saved_ = GameOutlets::Get();
    GameOutlets& out = GameOutlets::Get();
    const auto record = [this](const char* slot) {
      return [this, slot](engine::GameObject& hit) { heard.push_back(std::string(slot) + ":" + hit.name()); };
    };
    out.tapFlotsam = record("flotsam");
    out.tapBreedingPool = record("pool");
    out.tapBuilding = record("building");
    out.tapRepairPoint = record("repair");
    out.tapBoat = record("boat");
    out.tapSceneItem = record("item");
    out.tapUpgradeArrow = record("arrow");
  }
  void TearDown() override {
    // The recorders hold a pointer to this fixture, so they must be gone before it is.
    GameOutlets::Get() = saved_;
    engine::Input::Reset();
    WorldFixture::TearDown();
  }
  // A box high over the raft in the middle of the view, nearer the camera by `lift`.
  engine::GameObject* Thing(const std::string& name, int layer, const char* tag, float lift = 0) {
    engine::Camera* camera = engine::Camera::main();
    const engine::Ray ray = camera->ScreenPointToRay(kAt);
    auto* o = engine::GameObject::Create(name);
    // All boxes lie on the same ray, so only the distance decides between them: a lift of 5 puts a
    // box at 35 instead of 40.
    o->transform()->SetPosition(ray.GetPoint(40 - lift));
    o->SetLayer(layer);
    if (tag) o->SetTag(tag);
    o->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};
    return o;
  }
  // Press and release each get a frame of their own so that the game sees both. `moved` shifts the
  // release sideways in pixels.
  void Tap(float moved = 0) {
    engine::Input::BeginTouch(0, kAt);
    rt->StepFrame(1.0 / 60);
    engine::Input::EndTouch(0, {kAt.x + moved, kAt.y});
    rt->StepFrame(1.0 / 60);
  }
  static constexpr engine::Vec2 kAt{375, 500};
  std::vector<std::string> heard;
  GameOutlets saved_;
};

TEST_F(WorldTapTest, WhatIsHitGoesToTheSlotOfItsLayerOrTag) {
  const struct {
    int layer;
    const char* tag;
    const char* slot;
  } cases[] = {{GameManager::kFlotsamLayer, nullptr, "flotsam"},  {GameManager::kBreedingPoolLayer, nullptr, "pool"},
               {GameManager::kBuildingsLayer, nullptr, "building"}, {0, "Repairbuilding", "repair"},
               {0, "Boat", "boat"},                                  {0, "SceneRes", "item"},
               {0, "UpgradeArrow", "arrow"}};
  for (const auto& c : cases) {
    heard.clear();
    engine::GameObject* o = Thing("Thing", c.layer, c.tag);
    Tap();
    EXPECT_EQ(heard, std::vector<std::string>{std::string(c.slot) + ":Thing"}) << c.slot;
    // The next box goes to the same spot and must not find this one still there.
    engine::DestroyImmediate(o);
  }
}

// On the ray Glass is at 30, Near at 35 and Far at 40. Glass is nearest but its layer is skipped,
// so its tag never counts and Near is hit.
TEST_F(WorldTapTest, TheNearestHitWinsAndTheIgnoredLayerLetsTheRayThrough) {
  Thing("Far", GameManager::kBuildingsLayer, nullptr);
  Thing("Near", 0, "Repairbuilding", 5);
  Thing("Glass", GameManager::kIgnoreTapsLayer, "UpgradeArrow", 10);
  Tap();
  EXPECT_EQ(heard, std::vector<std::string>{"repair:Near"});
}

TEST_F(WorldTapTest, NoTapWhileAGuideStepRunsOrInputIsOffOrTheFingerMoved) {
  // Wide enough that the little pan of a finger that slides stays over it.
  Thing("Building", GameManager::kBuildingsLayer, nullptr)->GetComponent<engine::BoxCollider>()->size = {30, 30, 30};
  GameOutlets& out = GameOutlets::Get();
  out.guideLetsTapsThrough = [] { return false; };
  Tap();
  EXPECT_TRUE(heard.empty()) << "a guide step holds the world";
  // With no guide function set, taps go through again.
  out.guideLetsTapsThrough = nullptr;

  // A gesture begun with world input off is no tap even when input returns before it ends.
  GameManager* gm = GameManager::Instance();
  gm->isUserInput = false;
  engine::Input::BeginTouch(0, kAt);
  rt->StepFrame(1.0 / 60);
  gm->isUserInput = true;
  engine::Input::EndTouch(0, kAt);
  rt->StepFrame(1.0 / 60);
  EXPECT_TRUE(heard.empty());

  // The limit lies between 19 and 20 pixels: 19 still counts as a tap.
  Tap(19);
  EXPECT_EQ(heard, std::vector<std::string>{"building:Building"});
  heard.clear();
  Tap(20);
  EXPECT_TRUE(heard.empty()) << "twenty pixels is a drag";
}

}  // namespace
}  // namespace driftholm::testing

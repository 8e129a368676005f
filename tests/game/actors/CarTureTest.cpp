// The vehicle steering: guide nodes that come to rest around the target, merged points, the
// one-point path, the bound on the points a frame may use, and reversing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/actors/CarTure.h"
#include "support/GameFixture.h"

using namespace driftholm;
using engine::Vec3;

namespace {

// The vehicle is a plain member, not a component, so nothing steps it but the test's own calls to
// Move. Its front and back nodes end up 3 units apart, which makes half a length 1.5 in the
// expected positions.
class CarTureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PrefStore::SetCurrent(store.get());
    driftholm::testing::ResetGameStatics();
    rt = std::make_unique<engine::Runtime>();
    model = engine::GameObject::Create("Vehicle");
    car.model = engine::Handle<engine::GameObject>(model);
    car.arriveCallBack = [this] { ++arrivals; };
  }
  void TearDown() override {
    // The runtime is torn down while the store is still current. The current pointer is then
    // cleared, because the fixture frees the store right after.
    rt.reset();
    engine::PrefStore::SetCurrent(nullptr);
  }
  void Run(float speed, int frames, float dt = 0.02f) {
    // The distance available is speed * dt * frames: 5 * 0.02 * 400 = 40 units, far more than the
    // straight path needs.
    for (int i = 0; i < frames; ++i) car.Move(speed, dt);
  }
  static Vec3 P(const engine::Handle<engine::GameObject>& node) { return node->transform()->position(); }

  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::InMemory();
  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* model = nullptr;
  CarTure car;
  int arrivals = 0;
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CarTureTest, AtTheEndOfAStraightPathTheVehicleRestsCentredOnTheLastPoint) {
  car.SetPath({{0, 0, 0}, {0, 0, 10}}, true);
  Run(5, 400);
  EXPECT_TRUE(car.isArrive);
  EXPECT_EQ(arrivals, 1);
  ExpectNear(P(car.middle), {0, 0, 10});
  // The front node runs on half a length past the last point, to 10 + 1.5, and the back node stops
  // at 10 - 1.5, so the middle lands on the point itself.
  ExpectNear(P(car.front), {0, 0, 11.5f});
  ExpectNear(P(car.back), {0, 0, 8.5f});
  ExpectNear(model->transform()->position(), {0, 0, 10});
  ExpectNear(model->transform()->forward(), {0, 0, 1});
  Run(5, 10);
  EXPECT_EQ(arrivals, 1) << "the arrival is reported once";
}

TEST_F(CarTureTest, PointsCloserThanAHundredthAreMerged) {
  const struct {
    float gap;
    // The number of points left after merging: a gap of 0.005 is under 0.01 and leaves one, while
    // 0.02 keeps both.
    std::size_t kept;
  } cases[] = {{0.005f, 1}, {0.02f, 2}};
  for (const auto& c : cases) {
    CarTure fresh;
    fresh.model = engine::Handle<engine::GameObject>(model);
    // Both cases share one model, so it returns to the origin before each path is set.
    model->transform()->SetPosition({0, 0, 0});
    // The model faces +z, so a far first point makes the middle path start at the front node.
    fresh.SetPath({{5, 0, 0}, {5 + c.gap, 0, 0}}, true);
    EXPECT_EQ(fresh.posFrontPath.size(), c.kept + 1) << "gap " << c.gap;  // plus the extension
    fresh.Destory();
  }
}

TEST_F(CarTureTest, AOnePointPathNearerThanHalfALengthDrivesForwardInsteadOfTurningBack) {
  model->transform()->SetPosition({0, 0, 0});
  // The point lies 1 unit behind a vehicle facing +z, which is less than the half length of 1.5.
  car.SetPath({{0, 0, -1}}, true);
  // The point became the front node's place, half a length ahead.
  ASSERT_FALSE(car.posMiddlePath.empty());
  ExpectNear(car.posMiddlePath.front(), {0, 0, 1.5f});
  Run(3, 300);
  EXPECT_TRUE(car.isArrive);
  EXPECT_GT(model->transform()->position().z, 1.0f);
  ExpectNear(model->transform()->forward(), {0, 0, 1});
}

TEST_F(CarTureTest, AFrameUsesAtMostTenPointsOfEachPath) {
  std::vector<Vec3> points;
  for (int i = 1; i <= 30; ++i) points.push_back({0, 0, 2.0f + static_cast<float>(i)});
  car.SetPath(points, true);
  const std::size_t before = car.posFrontPath.size();
  // One step this long could cover all thirty points, so only the limit per call stops it after
  // ten.
  car.Move(1e6f, 1.0f);
  EXPECT_EQ(before - car.posFrontPath.size(), 10u);
}

TEST_F(CarTureTest, AReversingVehicleLeadsWithItsFrontNodeBehindAndKeepsFacingAway) {
  model->transform()->SetPosition({0, 0, 0});
  car.SetPath({{0, 0, -10}}, false);
  // The second argument of SetPath, false here, selects reversing. The front node then sits at 0 -
  // 1.5 on the side of travel, while the model still faces +z.
  ExpectNear(P(car.front), {0, 0, -1.5f});
  Run(4, 400);
  EXPECT_TRUE(car.isArrive);
  EXPECT_LT(model->transform()->position().z, -8.0f);
  ExpectNear(model->transform()->forward(), {0, 0, 1});
}

TEST_F(CarTureTest, TheGuideNodesLiveUnderTheSharedParentUntilTheVehicleIsDone) {
  car.SetPath({{0, 0, 5}}, true);
  engine::GameObject* parent = CarTure::TureParent();
  // Three children are the front, middle and back nodes of the one vehicle that has a path.
  EXPECT_EQ(parent->transform()->childCount(), 3);
  car.Destory();
  // The nodes leave the parent only once a frame has run after Destory.
  rt->StepFrame(0.02);
  EXPECT_EQ(parent->transform()->childCount(), 0);
}

}  // namespace

/*
 * Casts rays at box and sphere colliders and checks which one is reported, at what distance, point
 * and normal. Each test gets a fresh Runtime and places its own shapes, mostly through the
 * fixture's Box helper. No test steps a frame, so moving, switching off or destroying a collider
 * has to show in the very next cast. The last test goes through a camera, turning a screen point
 * into a ray first.
 */
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/ui/Input.h"

using namespace driftholm::engine;

namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  // The size is the full extent, not the half: a box of size 2 at z = 5 reaches from 4 to 6.
  BoxCollider* Box(const char* name, Vec3 at, Vec3 size, int layer = 0, const char* tag = "Untagged") {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(at);
    o->SetLayer(layer);
    o->SetTag(tag);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  Runtime rt;
};

}  // namespace

TEST_F(PhysicsTest, FirstHitIsTheNearestOnTheMaskedLayers) {
  Box("Far", {0, 0, 10}, {2, 2, 2}, 0, "Repairbuilding");
  Box("Near", {0, 0, 5}, {2, 2, 2}, 10, "Boat");
  // Its front face at z = 1 is the nearest of the three, but the default mask leaves this layer
  // out.
  Box("Ignored", {0, 0, 2}, {2, 2, 2}, Physics::kIgnoreRaycastLayer);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_EQ(hit.gameObject()->tag(), "Boat");
  EXPECT_EQ(hit.gameObject()->layer(), 10);
  // From z = -10 to the front face of "Near" at z = 4.
  EXPECT_NEAR(hit.distance, 14, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

  struct Case {
    const char* what;
    std::uint32_t mask;
    float maxDistance;
    const char* expect;  // null: no hit
  };
  // The front faces lie at distances 11, 14 and 19. A limit of 13.9 misses "Near" and a limit of
  // 14 hits it, so the maximum distance is inclusive.
  const Case cases[] = {
      {"every layer", Camera::kEverything, 500, "Ignored"},
      {"not layer 10", Physics::kDefaultRaycastLayers & ~Physics::LayerBit(10), 500, "Far"},
      {"layer 31 only", Physics::LayerBit(31), 500, nullptr},
      {"too short", Physics::kDefaultRaycastLayers, 13.9f, nullptr},
      {"just long enough", Physics::kDefaultRaycastLayers, 14, "Near"},
  };
  for (const Case& c : cases) {
    RaycastHit h;
    bool got = Physics::Raycast({0, 0, -10}, {0, 0, 1}, h, c.maxDistance, c.mask);
    EXPECT_EQ(got, c.expect != nullptr) << c.what;
    // An unexpected hit has already failed above; the check keeps a null name out of the
    // comparison.
    if (got && c.expect) {
      EXPECT_EQ(h.gameObject()->name(), c.expect) << c.what;
    }
  }
}

TEST_F(PhysicsTest, SwitchedOffCollidersAndRaysFromInsideMiss) {
  BoxCollider* b = Box("Box", {0, 0, 5}, {2, 2, 2});
  RaycastHit hit;
  b->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Switched on again before the object is made inactive, so that the next miss has one cause
  // only.
  b->SetEnabled(true);
  b->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  b->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));  // from inside
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));  // behind
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));   // no direction
  DestroyImmediate(b->gameObject());
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, BoxesTurnAndScaleWithTheirTransforms) {
  // A 1 x 1 x 1 box scaled to 4 wide, turned 90 degrees about y: 4 deep along z.
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetLocalScale({1, 1, 4});
  BoxCollider* b = Box("Long", {}, {1, 1, 1});
  b->center = {0, 0.5f, 0};
  // With false the child keeps its local values, so the parent's scale and turn apply to the box
  // in full.
  b->transform()->SetParent(parent->transform(), false);
  parent->transform()->SetEulerAngles({0, 90, 0});
  RaycastHit hit;
  // Along x the box is 4 deep (the parent's z scale is turned onto x).
  ASSERT_TRUE(Physics::Raycast({-10, 0.5f, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.point.x, -2, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  // Along z it is 1 deep; its centre is lifted by half a unit.
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, -10}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.point.z, -0.5f, 1e-3f);
  // The centre at 0.5 and a height of 1 put the top at y = 1, just below this ray.
  EXPECT_FALSE(Physics::Raycast({0, 1.1f, -10}, {0, 0, 1}, hit));
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
}

TEST_F(PhysicsTest, SpheresAndTies) {
  GameObject* o = GameObject::Create("Ball");
  o->transform()->SetPosition({0, 0, 5});
  o->transform()->SetLocalScale({1, 3, 1});
  auto* s = o->AddComponent<SphereCollider>();
  // The sphere stays round under uneven scale: 0.5 x 3 gives 1.5, so the ray enters at 5 - 1.5 =
  // 3.5. Scaling each axis on its own would give 4.5.
  s->radius = 0.5f;  // 1.5 with the largest scale
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
  EXPECT_EQ(hit.collider, s);
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 1.6f, 0}, {0, 0, 1}, hit));

  // Two shapes with the same face: the one switched on first wins.
  BoxCollider* first = Box("First", {5, 0, 5}, {2, 2, 2});
  Box("Second", {5, 0, 5}, {2, 2, 2});
  ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, first);
}

TEST_F(PhysicsTest, TapThroughTheCameraHitsWhatIsUnderIt) {
  // Screen size is static input state, so it is reset before and after the test.
  Input::Reset();
  Input::SetScreenSize(1000, 500);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag(Camera::kMainCameraTag);
  cam->transform()->SetPosition({0, 20, 0});
  cam->transform()->SetEulerAngles({90, 0, 0});  // looking straight down
  auto* c = cam->AddComponent<Camera>();
  // Half the height of the view: 10 units high, and 20 wide at the 1000 x 500 screen's ratio of 2.
  c->orthographicSize = 5;
  Box("Kitchen", {4, 0, 2}, {2, 2, 2}, 0, "SceneRes");
  RaycastHit hit;
  // The view is 20 x 10 units; (4, 2) is at 70 % across and 70 % up.
  Vec2 tap{700, 350};
  ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(tap), hit, 500, Physics::kDefaultRaycastLayers));
  EXPECT_EQ(hit.gameObject()->tag(), "SceneRes");
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
  // This point maps to x = (0.1 - 0.5) x 20 = -8 and z = (0.2 - 0.5) x 10 = -3, where nothing
  // stands.
  EXPECT_FALSE(Physics::Raycast(Camera::main()->ScreenPointToRay({100, 100}), hit, 500));
  Input::Reset();
}

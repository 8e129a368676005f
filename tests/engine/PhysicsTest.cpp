/*
 * Casts rays at box colliders and checks which box answers and at what distance. Each test owns
 * its runtime, and boxes are placed through their object's transform, so results follow its
 * position, turn, scale, layer and active state.
 */
#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {
// The position belongs to the object and the size to the collider, so a box of size 2 centred at z
// = 5 spans z from 4 to 6.
BoxCollider* Box(const char* name, Vec3 at, Vec3 size, int layer = 0) {
  auto* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->SetLayer(layer);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  return box;
}
}  // namespace

TEST(Physics, TheNearestBoxInTheMaskIsHit) {
  Runtime rt;
  BoxCollider* near = Box("near", {0, 0, 5}, {2, 2, 2});
  BoxCollider* far = Box("far", {0, 0, 10}, {2, 2, 2});
  // Nearest of the three to the ray's start, but on layer 2, which the default mask leaves out.
  Box("ignored", {0, 0, 2}, {2, 2, 2}, 2);
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_FLOAT_EQ(hit.distance, 4);
  EXPECT_EQ(hit.point, (Vec3{0, 0, 4}));
  near->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast(ray, hit));
  EXPECT_EQ(hit.collider, far);
  // The far box begins at z = 9, beyond the limit of 8.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 8));  // too far
  far->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(ray, hit));
  ASSERT_TRUE(Physics::Raycast(ray, hit, 100, Physics::kAllLayers));  // layer 2 only when asked
  EXPECT_EQ(hit.gameObject()->name(), "ignored");
}

TEST(Physics, BoxesTurnAndScaleWithTheirObject) {
  Runtime rt;
  BoxCollider* box = Box("long", {0, 0, 0}, {1, 1, 1});
  box->transform()->SetLocalScale({10, 1, 1});
  RaycastHit hit;
  // Scaled by 10, the unit box reaches from -5 to 5 along x, so a ray at x = 4 hits. After the
  // turn it spans only half a unit either side and the same ray misses.
  EXPECT_TRUE(Physics::Raycast({{4, 0, -5}, {0, 0, 1}}, hit));
  box->transform()->SetEulerAngles({0, 90, 0});  // now long along z
  EXPECT_FALSE(Physics::Raycast({{4, 0, -5}, {0, 0, 1}}, hit));
  EXPECT_TRUE(Physics::Raycast({{0, 0, -20}, {0, 0, 1}}, hit));
  // From z = -20 to the near face at z = -5.
  EXPECT_NEAR(hit.distance, 15, 1e-3);
  // A ray starting inside the box hits it at once; one pointing away from it misses.
  EXPECT_TRUE(Physics::Raycast({{0, 0, 0}, {1, 0, 0}}, hit));
  EXPECT_FLOAT_EQ(hit.distance, 0);
  EXPECT_FALSE(Physics::Raycast({{0, 0, 20}, {0, 0, 1}}, hit));
}

/*
 * Checks how an orthographic camera maps between world, viewport and screen space, the rays built
 * from that mapping, the choice of main camera and the layer mask. The screen size lives in the
 * static Input, so the fixture sets it before a test and resets it afterwards. Depth in z stays in
 * world units through these conversions and is neither normalised nor clamped.
 */
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/ui/Input.h"

using namespace driftholm::engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Input::SetScreenSize(1000, 500);  // aspect 2
  }
  void TearDown() override { Input::Reset(); }

  // The tag defaults to the main camera's, so pass another one for a camera that main() should
  // ignore. The caller does not delete the result; it goes with its game object.
  Camera* MakeCamera(const char* name, Vec3 pos, Vec3 euler, float size, const char* tag = Camera::kMainCameraTag) {
    GameObject* o = GameObject::Create(name);
    o->SetTag(tag);
    o->transform()->SetPosition(pos);
    o->transform()->SetEulerAngles(euler);
    auto* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }

  Runtime rt;
};

}  // namespace

TEST_F(CameraTest, ViewportCornersAreTheOrthographicExtents) {
  Camera* cam = MakeCamera("Cam", {10, 0, 0}, {0, 0, 0}, 5);  // sees x 0..20, y -5..5
  ExpectNear(cam->WorldToViewportPoint({10, 0, 7}), {0.5f, 0.5f, 7});
  ExpectNear(cam->WorldToViewportPoint({0, -5, 0}), {0, 0, 0});
  ExpectNear(cam->WorldToViewportPoint({20, 5, -1}), {1, 1, -1});
  ExpectNear(cam->WorldToScreenPoint({20, 5, 3}), {1000, 500, 3});
  ExpectNear(cam->WorldToScreenPoint({15, 0, 0}), {750, 250, 0});
  // The half height is 5 and the half width 5 * 2 = 10. Pixel 250 is 0.25 of the width, so world x
  // is 10 + (0.25 - 0.5) * 20 = 5.
  ExpectNear(cam->ScreenToWorldPoint({250, 125, 2}), {5, -2.5f, 2});
}

TEST_F(CameraTest, TiltedViewRoundTripsBetweenWorldViewportAndScreen) {
  Camera* cam = MakeCamera("Cam", {-20, 30, -6.8f}, {45, 30, 0}, 12);
  const Vec3 points[] = {{0, 0, 0}, {-20, 0, -6.8f}, {3.5f, -2, 40}, {-100, 7, 12}};
  for (Vec3 p : points) {
    ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);
  }
  // Moving along the camera's right by the half width goes from the centre to the right edge.
  Vec3 centre = cam->transform()->position() + cam->transform()->forward() * 10;
  // The half width is 12 * 2 = 24. Depth stays 10 because both moves are perpendicular to forward.
  ExpectNear(cam->WorldToViewportPoint(centre + cam->transform()->right() * 24), {1, 0.5f, 10});
  ExpectNear(cam->WorldToViewportPoint(centre - cam->transform()->up() * 12), {0.5f, 0, 10});
}

TEST_F(CameraTest, ScreenRayStartsOnTheNearPlaneAndHitsThePointShownThere) {
  Camera* cam = MakeCamera("Cam", {0, 20, -20}, {45, 0, 0}, 10);
  Vec3 ground{4, 0, 3};
  Vec3 screen = cam->WorldToScreenPoint(ground);
  Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
  ExpectNear(ray.direction, cam->transform()->forward());
  EXPECT_NEAR(ray.direction.Length(), 1, 1e-5f);
  EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
  // screen.z is measured from the camera, but the ray starts nearClipPlane ahead of it, so that
  // distance comes off first.
  ExpectNear(ray.GetPoint(screen.z - cam->nearClipPlane), ground);
  // Every ray of the view is parallel.
  ExpectNear(cam->ScreenPointToRay({0, 0}).direction, ray.direction);
  ExpectNear(cam->ViewportPointToRay({0.5f, 0.5f}).origin,
             cam->transform()->position() + cam->transform()->forward() * cam->nearClipPlane);
}

TEST_F(CameraTest, ZeroSizeMapsEverythingToTheCentreWithoutDividingByZero) {
  Camera* cam = MakeCamera("Cam", {0, 0, 0}, {0, 0, 0}, 0);
  ExpectNear(cam->WorldToViewportPoint({5, 5, 1}), {0.5f, 0.5f, 1});
  // With no extent, pixel x 900 still lands on world x 0, and the depth of 2 survives.
  ExpectNear(cam->ScreenToWorldPoint({900, 10, 2}), {0, 0, 2});
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* other = MakeCamera("UI", {}, {}, 5, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera("First", {}, {}, 5);
  Camera* second = MakeCamera("Second", {}, {}, 5);
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->SetEnabled(true);
  other->depth = -1;
  first->depth = 3;
  std::vector<Camera*> expected{other, first};
  // The untagged camera is listed, as the tag plays no part here; second is left out because its
  // object is inactive.
  EXPECT_EQ(Camera::allCameras(), expected);
}

TEST_F(CameraTest, CullingMaskDrawsTheLayersWhoseBitsAreSet) {
  Camera* cam = MakeCamera("Cam", {}, {}, 5);
  EXPECT_TRUE(cam->DrawsLayer(0));
  EXPECT_TRUE(cam->DrawsLayer(31));
  cam->cullingMask = Camera::kEverything & ~Camera::LayerBit(20);
  EXPECT_FALSE(cam->DrawsLayer(20));
  EXPECT_TRUE(cam->DrawsLayer(19));
  cam->cullingMask = 0;
  EXPECT_FALSE(cam->DrawsLayer(0));
  // Layers outside 0..31 have no bit. Shifting a 32-bit value by 32 or -1 is undefined in C++, so
  // these must be caught before any shift.
  EXPECT_EQ(Camera::LayerBit(32), 0u);
  EXPECT_EQ(Camera::LayerBit(-1), 0u);
  EXPECT_FALSE(cam->DrawsLayer(40));
}

TEST_F(CameraTest, MainFollowsCamerasAsTheyComeAndGo) {
  Camera* first = MakeCamera("First", {}, {}, 5);
  EXPECT_EQ(Camera::main(), first);
  Camera* second = MakeCamera("Second", {}, {}, 5);
  DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::main(), second);
  second->gameObject()->SetActive(false);
  Camera* third = MakeCamera("Third", {}, {}, 5);
  EXPECT_EQ(Camera::main(), third);
  second->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), second);  // made before the third
  Destroy(second);
  // Destroy is deferred, unlike DestroyImmediate above, so a frame has to run before main() moves
  // on. second must not be used after it.
  rt.StepFrame(0.016);
  EXPECT_EQ(Camera::main(), third);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{third}));
}

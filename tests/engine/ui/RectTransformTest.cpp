/*
 * Checks how anchors, pivot, size delta, scale and rotation turn into screen rectangles, and how
 * those rectangles react when a parent, the screen or a sprite changes. Tests build small trees on
 * the fixture's canvas, set values through RectTransform or Image, and compare the result with
 * numbers worked out by hand. At the default 750x1334 screen one canvas unit is one pixel, the
 * origin is the lower left corner, and centred objects sit around (375, 667).
 */
#include <gtest/gtest.h>

#include "UIFixture.h"

namespace driftholm::engine::testing {
namespace {

// Compares each side within 0.001, because the rectangles come out of float arithmetic. The label
// names the failing case.
void ExpectRect(Rect got, Rect want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

using RectMath = UITest;

// A 400x200 parent centred on the canvas (screen pixels 175..575 x 567..767), and one child.
TEST_F(RectMath, AnchorsPivotAndSizeGiveTheScreenRectangle) {
  // Size is the anchor span plus sizeDelta, and the pivot lands at the anchor point plus
  // anchoredPosition. For the top-right corner the pivot is at (575 - 10, 767 - 10) = (565, 757),
  // and a 50x50 box hanging from its own top-right corner starts at (515, 707). For the bottom
  // strip the width is 400 - 100 = 300.
  struct Case {
    const char* name;
    Vec2 parentPivot, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    float scale;
    Rect want;
  };
  const Case cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 1, {325, 642, 100, 50}},
      {"pivot at lower left", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 20}, {100, 50}, 1, {385, 687, 100, 50}},
      {"stretched over the parent", {.5f, .5f}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, {175, 567, 400, 200}},
      {"stretched with insets", {.5f, .5f}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, 1, {185, 587, 380, 160}},
      {"top strip", {.5f, .5f}, {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {0, 30}, 1, {175, 732, 400, 30}},
      {"top-right corner", {.5f, .5f}, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, 1, {515, 707, 50, 50}},
      {"bottom strip, pivot lower left", {.5f, .5f}, {0, 0}, {1, 0}, {0, 0}, {50, 10}, {-100, 40}, 1, {225, 577, 300, 40}},
      {"parent pivot lower left", {0, 0}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 1, {525, 742, 100, 50}},
      {"scaled about its pivot", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, 2, {275, 617, 200, 100}},
  };
  for (const Case& c : cases) {
    GameObject* parent = MakeRect(canvas, "P", {0, 0}, {400, 200});
    // With the pivot at its lower left, the parent itself shifts to start at (375, 667). Its
    // centre becomes (575, 767), which puts the centred 100x50 child at (525, 742).
    parent->rectTransform()->SetPivot(c.parentPivot);
    GameObject* child = MakeRect(parent, "C", {0, 0}, {0, 0});
    RectTransform* rt = child->rectTransform();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    rt->SetLocalScale({c.scale, c.scale, 1});
    ExpectRect(rt->WorldRect(), c.want, c.name);
    // Reading back must return exactly what was set, whatever the anchors, pivot and scale.
    EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition) << c.name;
    // The transform's world position is the pivot, the same point the rectangle is drawn around.
    Rect w = rt->WorldRect();
    Vec3 p = rt->position();
    EXPECT_NEAR(p.x, w.x + w.width * c.pivot.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, w.y + w.height * c.pivot.y, 1e-3f) << c.name;
    DestroyImmediate(parent);
  }
}

TEST_F(RectMath, ParentResizeKeepsAnchoredPositions) {
  GameObject* parent = MakeRect(canvas, "P", {0, 0}, {400, 200});
  RectTransform* corner = MakeRect(parent, "Corner", {-10, -10}, {50, 50})->rectTransform();
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetPivot({1, 1});
  corner->SetAnchoredPosition({-10, -10});
  RectTransform* fill = MakeRect(parent, "Fill", {0, 0}, {0, 0})->rectTransform();
  fill->SetAnchorMin({0, 0});
  fill->SetAnchorMax({1, 1});
  RectTransform* inner = MakeRect(fill->gameObject(), "Inner", {0, 0}, {20, 20})->rectTransform();
  inner->SetAnchorMin({0, 0});
  inner->SetAnchorMax({0, 0});
  inner->SetPivot({0, 0});

  parent->rectTransform()->SetSizeDelta({600, 400});  // now 75..675 x 467..867

  // The pivot keeps 10 units from the new corner: 675 - 10 - 50 = 615 and 867 - 10 - 50 = 807.
  ExpectRect(corner->WorldRect(), {615, 807, 50, 50}, "corner follows the corner");
  EXPECT_EQ(corner->anchoredPosition(), (Vec2{-10, -10}));
  ExpectRect(fill->WorldRect(), {75, 467, 600, 400}, "stretched child stretches");
  // Nothing was set on inner or on fill after the resize, so the change has to pass down through
  // two levels.
  ExpectRect(inner->WorldRect(), {75, 467, 20, 20}, "grandchild follows its stretched parent");
}

TEST_F(RectMath, MovingTheTransformMovesTheRectangle) {
  GameObject* parent = MakeRect(canvas, "P", {0, 0}, {400, 200});
  RectTransform* rt = MakeRect(parent, "C", {0, 0}, {100, 50})->rectTransform();
  rt->SetPosition({100, 100, 0});
  // The anchored position is worked back from the world position: 100 - 375 = -275 and 100 - 667 =
  // -567.
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{-275, -567}));
  ExpectRect(rt->WorldRect(), {50, 75, 100, 50}, "moved through its world position");
  rt->SetLocalPosition({5, 6, 0});
  // Local and anchored position agree here only because the child's anchors and the parent's pivot
  // are both at the centre.
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{5, 6}));
}

TEST_F(RectMath, CopiesKeepTheirAnchorsUnderAnotherParent) {
  GameObject* big = MakeRect(canvas, "Big", {0, 0}, {400, 200});
  GameObject* small = MakeRect(canvas, "Small", {0, 0}, {200, 100});
  RectTransform* tpl = MakeRect(big, "Badge", {-10, -10}, {20, 20})->rectTransform();
  tpl->SetAnchorMin({1, 1});
  tpl->SetAnchorMax({1, 1});
  tpl->SetAnchoredPosition({-10, -10});

  // The copy keeps its anchored values, not its place on screen, so it moves to the matching
  // corner of the smaller parent.
  GameObject* copy = Instantiate(tpl->gameObject(), small->transform(), false);

  EXPECT_EQ(copy->rectTransform()->anchoredPosition(), (Vec2{-10, -10}));
  // Small spans 275..475 x 617..717: the badge sits 10 in from its top-right corner.
  ExpectRect(copy->rectTransform()->WorldRect(), {455, 697, 20, 20}, "copy at the new parent's corner");
}

TEST_F(RectMath, RotatedRectangleBoundsAndCorners) {
  RectTransform* rt = MakeRect(canvas, "R", {0, 0}, {100, 50})->rectTransform();
  rt->SetLocalEulerAngles({0, 0, 90});
  Vec3 c[4];
  // Fills the caller's array of four. The corners keep their own identity when turned: (-50, -25)
  // from the centre becomes (25, -50), which is (400, 617) on screen.
  rt->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, 400, 1e-3f);  // bottom-left corner turned to the lower right
  EXPECT_NEAR(c[0].y, 617, 1e-3f);
  ExpectRect(rt->WorldRect(), {350, 617, 50, 100}, "quarter turn swaps the sides");
}

TEST_F(RectMath, RootCanvasFitsTheScreenThroughItsScaler) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  const Case cases[] = {
      {750, 1334, 0, 1}, {1500, 2668, 0, 2}, {1500, 1334, 0, 2}, {1500, 1334, 1, 1}, {1125, 1334, 0.5f, 1.2247449f},
  };
  for (const Case& c : cases) {
    Input::SetScreenSize(c.w, c.h);
    canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
    // No frame runs here, so the canvas has to be told to take up the new screen size and match
    // value before they are read.
    Canvas::ForceUpdateCanvases();
    RectTransform* root = canvas->rectTransform();
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
    ExpectRect(root->WorldRect(), {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, "canvas covers the screen");
    // The canvas always covers the screen in pixels, while its size in units is the screen size
    // divided by the scale.
    EXPECT_NEAR(root->size().x, static_cast<float>(c.w) / c.scale, 1e-2f);
  }
  Input::SetScreenSize(1500, 2668);
  canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 0;
  RectTransform* box = MakeRect(canvas, "Box", {0, 0}, {100, 100})->rectTransform();
  Canvas::ForceUpdateCanvases();
  ExpectRect(box->WorldRect(), {650, 1234, 200, 200}, "canvas units are two pixels");
}

TEST_F(RectMath, NativeSizeComesFromTheSprite) {
  Image* img = MakeImage(canvas, "Icon", {0, 0}, {10, 10});
  // Spreads the anchors so that the collapse done by SetNativeSize can be seen. With anchors
  // apart, the size would also include part of the parent.
  img->rectTransform()->SetAnchorMax({1, 1});
  img->sprite = "Icons/Wood";
  img->SetNativeSize();  // unknown sprite: unchanged
  EXPECT_EQ(img->rectTransform()->sizeDelta(), (Vec2{10, 10}));
  Sprites::Register("Icons/Wood", SpriteInfo{{64, 32}, {}, 200});
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->anchorMax(), img->rectTransform()->anchorMin());
  // The sprite's 200 pixels per unit halve its 64x32 pixels. A sprite at 100, like the one below,
  // keeps its pixel size.
  EXPECT_EQ(img->rectTransform()->size(), (Vec2{32, 16}));
  // The override wins over sprite, which still names Wood. Registering Metal after the assignment
  // is enough, because the name is looked up when the size is applied.
  img->overrideSprite = "Icons/Metal";
  Sprites::Register("Icons/Metal", SpriteInfo{{40, 40}, {}, 100});
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->size(), (Vec2{40, 40}));
}

TEST_F(RectMath, PreserveAspectFitsTheSpriteInside) {
  Image* img = MakeImage(canvas, "Icon", {0, 0}, {200, 100});
  Sprites::Register("Square", SpriteInfo{{50, 50}, {}, 100});
  img->sprite = "Square";
  // The drawing rectangle is measured from the pivot, not in screen pixels, so a centred 200x100
  // image starts at (-100, -50).
  ExpectRect(img->GetDrawingRect(), {-100, -50, 200, 100}, "stretched by default");
  img->preserveAspect = true;
  // The height of 100 is the tighter limit for a square sprite, so the width shrinks from 200 to
  // 100 and the spare 100 is split between left and right.
  ExpectRect(img->GetDrawingRect(), {-50, -50, 100, 100}, "square in the middle");
}

}  // namespace
}  // namespace driftholm::engine::testing

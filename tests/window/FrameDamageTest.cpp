/*
 * Checks how FrameDamage finds the parts of the screen to paint again, by comparing one frame's
 * ImGui draw lists with those of the frame before. Each test builds lists from plain rectangles,
 * passes them through Begin, Add and Finish, and looks at the rectangles that come back; nothing
 * is rendered. The tracker remembers the last frame, so the order of the calls is part of each
 * test: a first frame sets the baseline and the next one is measured against it. The cases run
 * from an unchanged frame, through single changes and full repaints, to a picture tracked by its
 * tile sums and many small changes at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "window/FrameDamage.h"

namespace driftholm::window {
namespace {

const ImVec2 kDamageScreen{750, 1334};

// A picture made of rectangles, each with its texture, colour and clip.
struct Piece {
  // Left, top, right and bottom, not a width and height; the clip below is laid out the same way.
  ImVec4 box;
  ImU32 colour = IM_COL32(200, 100, 50, 255);
  // The lists are never rendered, so a texture is just a number here, and a different number means
  // a different texture.
  ImTextureID texture = reinterpret_cast<ImTextureID>(1);
  ImVec4 clip{0, 0, kDamageScreen.x, kDamageScreen.y};
};

// The draw lists need ImGui's shared data, which belongs to the current context, so a context is
// created for each test. damage_ carries the last frame from one call to the next within a test
// and starts fresh in the next test.
class FrameDamageTest : public ::testing::Test {
 protected:
  FrameDamageTest() : context_(ImGui::CreateContext()) {}
  ~FrameDamageTest() override { ImGui::DestroyContext(context_); }

  // One frame of `pieces` drawn in order: the rectangles to paint again.
  std::vector<ImVec4> Frame(const std::vector<Piece>& pieces, std::uint64_t generation = 7, ImVec2 size = kDamageScreen) {
    ImDrawList list(ImGui::GetDrawListSharedData());
    // A list built by hand has to be reset before its first use, which gives it the opening draw
    // command that the pushes below work on.
    list._ResetForNewFrame();
    for (const Piece& p : pieces) {
      // Clip and texture are set for each piece and popped again, so one piece's state does not
      // leak into the next.
      list.PushClipRect({p.clip.x, p.clip.y}, {p.clip.z, p.clip.w});
      list.PushTextureID(p.texture);
      list.AddImage(p.texture, {p.box.x, p.box.y}, {p.box.z, p.box.w}, {0, 0}, {1, 1}, p.colour);
      list.PopTextureID();
      list.PopClipRect();
    }
    damage_.Begin(size, generation);
    damage_.Add(list);
    return damage_.Finish();
  }
  // Right and bottom edges are outside: a rectangle from 100 to 164 holds x 100 but not x 164.
  static bool Covers(const std::vector<ImVec4>& rects, ImVec2 at) {
    for (const ImVec4& r : rects) {
      if (at.x >= r.x && at.x < r.z && at.y >= r.y && at.y < r.w) return true;
    }
    return false;
  }
  // Overlapping rectangles are counted twice, so the sum is never less than the area really
  // covered, and the upper limits tested against it still hold.
  static double Area(const std::vector<ImVec4>& rects) {
    double a = 0;
    for (const ImVec4& r : rects) a += static_cast<double>(r.z - r.x) * (r.w - r.y);
    return a;
  }

  ImGuiContext* context_;
  FrameDamage damage_;
};

const std::vector<Piece> kDamageScene = {
    {{0, 0, 750, 1334}, IM_COL32(20, 60, 90, 255), reinterpret_cast<ImTextureID>(2)},  // the still picture
    {{100, 200, 164, 300}},                                                              // a walker
    {{400, 900, 520, 960}, IM_COL32(255, 255, 255, 120)},                                // a label
};

TEST_F(FrameDamageTest, TheFirstFrameAndAnUnchangedOneAfterIt) {
  const std::vector<ImVec4> first = Frame(kDamageScene);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].x, 0);
  EXPECT_EQ(first[0].z, kDamageScreen.x);
  EXPECT_EQ(first[0].w, kDamageScreen.y);
  EXPECT_DOUBLE_EQ(damage_.changedShare(), 1);
  EXPECT_TRUE(Frame(kDamageScene).empty());
  EXPECT_DOUBLE_EQ(damage_.changedShare(), 0);
}

// Each case makes one edit to the base scene and names the points that must be repainted. A piece
// that moves away needs both its old place and its new one, as otherwise its old image would stay
// on the screen.
TEST_F(FrameDamageTest, WhatChangesIsPaintedAgainAndWhatDoesNotIsLeft) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Piece>&)> change;
    std::vector<ImVec2> changed;  // points that must be painted again
  };
  const ImVec2 walker{130, 250}, label{460, 930};
  const std::vector<Case> cases = {
      {"the walker moves a quarter pixel", [](auto& s) { s[1].box.x += 0.25f; s[1].box.z += 0.25f; }, {walker}},
      {"the walker moves away", [](auto& s) { s[1].box = {600, 1200, 664, 1300}; }, {walker, {630, 1250}}},
      {"the walker's colour", [](auto& s) { s[1].colour = IM_COL32(200, 100, 51, 255); }, {walker}},
      {"the walker's texture", [](auto& s) { s[1].texture = reinterpret_cast<ImTextureID>(3); }, {walker}},
      {"the label's clip", [](auto& s) { s[2].clip = {0, 0, 500, 1334}; }, {label}},
      {"walker and label swap order where they overlap",
       [](auto& s) {
         // The label is moved over the walker so that they share x 120 to 164 and y 240 to 300,
         // which holds the walker's point.
         s[2].box = {120, 240, 240, 300};
         std::swap(s[1], s[2]);
       },
       {walker}},
      {"the walker goes", [](auto& s) { s.erase(s.begin() + 1); }, {walker}},
      {"a second walker comes", [](auto& s) { s.push_back({{300, 300, 340, 380}}); }, {{320, 340}}},
  };
  for (const Case& c : cases) {
    // Forgetting makes the base scene the baseline again, so a case is not measured against the
    // previous case's edit.
    damage_.Forget();
    Frame(kDamageScene);
    std::vector<Piece> scene = kDamageScene;
    c.change(scene);
    const std::vector<ImVec4> rects = Frame(scene);
    ASSERT_FALSE(rects.empty()) << c.what;
    for (const ImVec2& p : c.changed) EXPECT_TRUE(Covers(rects, p)) << c.what << " at " << p.x << "," << p.y;
    // The rest of the screen is left as it was: far corners and the other piece.
    EXPECT_FALSE(Covers(rects, {10, 10})) << c.what;
    EXPECT_FALSE(Covers(rects, {740, 20})) << c.what;
    // A tenth of the screen is 100,050 square pixels, while the walker covers 6,400 and the label
    // 7,200, which leaves room for rounding outwards but not for a full repaint.
    EXPECT_LT(Area(rects), kDamageScreen.x * kDamageScreen.y / 10) << c.what;
    EXPECT_LT(damage_.changedShare(), 0.1) << c.what;
  }
}

TEST_F(FrameDamageTest, ChangedTexturesOrAnotherSizeOrAForgottenFrameRepaintAll) {
  struct Case {
    const char* what;
    std::uint64_t generation;
    ImVec2 size;
    bool forget;
  };
  const std::vector<Case> cases = {
      {"a texture's contents changed", 8, kDamageScreen, false},
      {"the screen's size", 7, {750, 1000}, false},
      {"the last frame is gone", 7, kDamageScreen, true},
  };
  for (const Case& c : cases) {
    // The scene is drawn twice, and the second frame must come back empty, so the repaint that
    // follows can only be due to the case's own change.
    Frame(kDamageScene);
    ASSERT_TRUE(Frame(kDamageScene).empty()) << c.what;
    if (c.forget) damage_.Forget();
    const std::vector<ImVec4> rects = Frame(kDamageScene, c.generation, c.size);
    ASSERT_EQ(rects.size(), 1u) << c.what;
    EXPECT_EQ(rects[0].z, c.size.x) << c.what;
    EXPECT_EQ(rects[0].w, c.size.y) << c.what;
    EXPECT_DOUBLE_EQ(damage_.changedShare(), 1) << c.what;
    Frame(kDamageScene);  // back to the usual frame for the next case
  }
}

// A picture that is copied from a texture gives the same draw command whatever it contains, so its
// changes are passed in as tile sums of the list it was painted from.
TEST_F(FrameDamageTest, APictureInATextureChangesOnlyWhereTheListItWasPaintedFromDid) {
  // The still picture's own list: a building that moves, and one that does not.
  auto pictureSums = [&](float x) {
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect({0, 0}, {kDamageScreen.x, kDamageScreen.y});
    list.PushTextureID(reinterpret_cast<ImTextureID>(5));
    list.AddImage(reinterpret_cast<ImTextureID>(5), {x, 600}, {x + 100, 700});
    list.AddImage(reinterpret_cast<ImTextureID>(5), {500, 100}, {600, 200});
    // Sums is called without a tracker, so working out a picture's sums leaves the remembered
    // frame alone.
    return FrameDamage::Sums(kDamageScreen, list);
  };
  auto frame = [&](const std::vector<std::uint64_t>& picture) {
    ImDrawList list(ImGui::GetDrawListSharedData());
    list._ResetForNewFrame();
    list.PushClipRect({0, 0}, {kDamageScreen.x, kDamageScreen.y});
    list.AddImage(reinterpret_cast<ImTextureID>(2), {0, 0}, {kDamageScreen.x, kDamageScreen.y});  // its copy, the same each frame
    damage_.Begin(kDamageScreen, 7);
    damage_.Add(list);
    damage_.AddTiles(picture);
    return damage_.Finish();
  };
  frame(pictureSums(100));
  EXPECT_TRUE(frame(pictureSums(100)).empty()) << "painted again the same";
  // The first building shifts from 100..200 to 104..204 in x, so the point at 150 lies inside it
  // both before and after.
  const std::vector<ImVec4> rects = frame(pictureSums(104));
  EXPECT_TRUE(Covers(rects, {150, 650}));
  EXPECT_FALSE(Covers(rects, {550, 150})) << "the building that stayed";
  EXPECT_LT(Area(rects), kDamageScreen.x * kDamageScreen.y / 20);
  // The picture gone, then none again; a picture at another size repaints all.
  EXPECT_FALSE(frame({}).empty()) << "the picture went";
  EXPECT_TRUE(frame({}).empty()) << "no picture adds nothing";
  // Three sums do not match the number the earlier picture had, so there is no tile by tile
  // comparison to make and the whole screen comes back.
  const std::vector<ImVec4> all = frame(std::vector<std::uint64_t>(3, 1));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_DOUBLE_EQ(damage_.changedShare(), 1);
}

TEST_F(FrameDamageTest, ManyScatteredChangesComeAsFewRectanglesCoveringAllOfThem) {
  std::vector<Piece> scene = kDamageScene;
  for (int i = 0; i < 60; ++i) {
    // The multipliers scatter the squares without randomness: number 8 lands at x 76, y 408. The
    // remainders keep each square on the screen, even after the half pixel move.
    const float x = static_cast<float>((i * 97) % 700), y = static_cast<float>((i * 211) % 1280);
    scene.push_back({{x, y, x + 10, y + 10}});
  }
  Frame(scene);
  std::vector<Piece> moved = scene;
  std::vector<ImVec2> points;
  // Starting past the base scene moves only the sixty added squares.
  for (std::size_t i = kDamageScene.size(); i < moved.size(); ++i) {
    moved[i].box.x += 0.5f;
    moved[i].box.z += 0.5f;
    // The middle of each square after its move, so a square missed when rectangles are joined
    // shows up as an uncovered point.
    points.push_back({moved[i].box.x + 5, moved[i].box.y + 5});
  }
  const std::vector<ImVec4> rects = Frame(moved);
  EXPECT_LE(rects.size(), FrameDamage::kMostRects);
  for (const ImVec2& p : points) EXPECT_TRUE(Covers(rects, p)) << p.x << "," << p.y;
  // Joined rectangles must still stay within the screen.
  for (const ImVec4& r : rects) {
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.z, kDamageScreen.x);
    EXPECT_LE(r.w, kDamageScreen.y);
  }
}

}  // namespace
}  // namespace driftholm::window

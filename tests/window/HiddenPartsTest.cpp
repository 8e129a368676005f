#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "game/actors/Character.h"
#include "support/GameFixture.h"
#include "window/FramePainter.h"
#include "window/HiddenParts.h"

namespace driftholm::window {
using namespace engine;
namespace {

// Lists of plain rectangles and triangles on a made-up texture whose texel (0, 0) is white and
// whose texels from 0.6 to 0.9 each way are an opaque picture.
class HiddenPartsTest : public ::testing::Test {
 protected:
  HiddenPartsTest() {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
  }
  ~HiddenPartsTest() override {
    lists_.clear();
    ImGui::DestroyContext(context_);
  }
  ImDrawList& List() {
    lists_.push_back(std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData()));
    ImDrawList& l = *lists_.back();
    l._ResetForNewFrame();
    l.PushClipRect({0, 0}, {750, 1334});
    l.PushTextureID(kTexture);
    return l;
  }
  static void Rect(ImDrawList& l, ImVec2 a, ImVec2 b, ImU32 col, ImVec2 uv = {0, 0}, ImVec2 uvB = {-1, -1}) {
    l.PrimReserve(6, 4);
    l.PrimRectUV(a, b, uv, uvB.x < 0 ? uv : uvB, col);
  }
  // Every list's triangles, by their first corner, in drawing order.
  std::vector<ImVec2> Left() {
    ImDrawData data = Data();
    DropHidden(data, Opaque);
    std::vector<ImVec2> out;
    for (int n = 0; n < data.CmdListsCount; ++n) {
      const ImDrawList& l = *data.CmdLists[n];
      for (const ImDrawCmd& c : l.CmdBuffer) {
        for (unsigned i = 0; i < c.ElemCount; i += 3) out.push_back(l.VtxBuffer[static_cast<int>(c.VtxOffset + l.IdxBuffer[static_cast<int>(c.IdxOffset + i)])].pos);
      }
    }
    return out;
  }
  ImDrawData Data() {
    pointers_.clear();
    for (auto& l : lists_) pointers_.push_back(l.get());
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = pointers_.data();
    data.CmdListsCount = static_cast<int>(pointers_.size());
    for (ImDrawList* l : pointers_) data.TotalIdxCount += l->IdxBuffer.Size;
    if (screenKnown_) data.DisplaySize = {750, 1334};
    return data;
  }
  static bool Opaque(ImTextureID t, ImVec2 lo, ImVec2 hi) {
    if (t != kTexture) return false;
    return (lo.x == 0 && lo.y == 0 && hi.x == 0 && hi.y == 0) || (lo.x >= 0.6f && lo.y >= 0.6f && hi.x <= 0.9f && hi.y <= 0.9f);
  }
  static inline const ImTextureID kTexture = reinterpret_cast<ImTextureID>(0x1000);

  ImGuiContext* context_ = nullptr;
  bool screenKnown_ = true;  // the lists' screen, 750 x 1334, is given with them
  std::vector<std::unique_ptr<ImDrawList>> lists_;
  std::vector<ImDrawList*> pointers_;
};

TEST_F(HiddenPartsTest, WhatAnOpaquePlainFillDrawnLaterCoversIsLeftOut) {
  const ImU32 opaque = IM_COL32(40, 50, 60, 255);
  struct Case {
    const char* what;
    ImVec2 a, b;      // the rectangle under the panel at 100..400 x 100..400
    ImU32 panel;      // the panel's colour
    ImVec2 panelUv;   // where the panel's texture is read: from its top left corner...
    ImVec2 panelUvB;  // ...to its bottom right one
    bool under;       // the rectangle is drawn before the panel
    bool left;        // it is still drawn
  };
  const std::vector<Case> cases = {
      {"inside", {150, 150}, {250, 250}, opaque, {0, 0}, {0, 0}, true, false},
      {"on the panel's very edge", {100, 150}, {250, 250}, opaque, {0, 0}, {0, 0}, true, true},
      {"reaching out of it", {150, 150}, {450, 250}, opaque, {0, 0}, {0, 0}, true, true},
      {"drawn after it", {150, 150}, {250, 250}, opaque, {0, 0}, {0, 0}, false, true},
      {"under a panel one step short of opaque", {150, 150}, {250, 250}, IM_COL32(40, 50, 60, 254), {0, 0}, {0, 0}, true, true},
      {"under a textured panel", {150, 150}, {250, 250}, opaque, {0.5f, 0.5f}, {0.5f, 0.5f}, true, true},
      {"under an opaque picture", {150, 150}, {250, 250}, opaque, {0.6f, 0.6f}, {0.9f, 0.9f}, true, false},
      {"under an opaque picture, mirrored", {150, 150}, {250, 250}, opaque, {0.9f, 0.6f}, {0.6f, 0.9f}, true, false},
      {"under a picture read past its opaque part", {150, 150}, {250, 250}, opaque, {0.55f, 0.6f}, {0.9f, 0.9f}, true, true},
      {"under an opaque picture in a see-through tint", {150, 150}, {250, 250}, IM_COL32(40, 50, 60, 200), {0.6f, 0.6f}, {0.9f, 0.9f}, true, true},
  };
  for (const Case& c : cases) {
    lists_.clear();
    ImDrawList& l = List();
    if (c.under) Rect(l, c.a, c.b, IM_COL32(200, 0, 0, 255), {0.3f, 0.3f});
    Rect(l, {100, 100}, {400, 400}, c.panel, c.panelUv, c.panelUvB);
    if (!c.under) Rect(l, c.a, c.b, IM_COL32(200, 0, 0, 255), {0.3f, 0.3f});
    const std::vector<ImVec2> left = Left();
    // The panel's two triangles stay whatever happens.
    EXPECT_EQ(left.size(), c.left ? 4u : 2u) << c.what;
  }
}

TEST_F(HiddenPartsTest, ACoverReachingTheScreensEdgeHidesUpToItAndBeyond) {
  const ImU32 opaque = IM_COL32(40, 50, 60, 255), red = IM_COL32(200, 0, 0, 255);
  struct Case {
    const char* what;
    ImVec2 coverA, coverB;  // an opaque picture
    ImVec2 a, b;            // the rectangle drawn under it
    bool screenKnown;
    bool left;
  };
  const std::vector<Case> cases = {
      {"the still picture under a full-screen backdrop", {0, 0}, {750, 1334}, {0, 0}, {750, 1334}, true, false},
      {"a survivor half out of the view under it", {0, 0}, {750, 1334}, {-20, 1300}, {60, 1400}, true, false},
      {"at the screen's corner under a cover past it", {-10, -10}, {760, 1000}, {0, 0}, {100, 50}, true, false},
      {"on the same cover's edge inside the screen", {-10, -10}, {760, 1000}, {0, 960}, {100, 1000}, true, true},
      {"the still picture, the screen not given", {0, 0}, {750, 1334}, {0, 0}, {750, 1334}, false, true},
  };
  for (const Case& c : cases) {
    lists_.clear();
    screenKnown_ = c.screenKnown;
    ImDrawList& l = List();
    Rect(l, c.a, c.b, red, {0.3f, 0.3f});
    Rect(l, c.coverA, c.coverB, opaque, {0.6f, 0.6f}, {0.9f, 0.9f});
    EXPECT_EQ(Left().size(), c.left ? 4u : 2u) << c.what;
  }
}

TEST_F(HiddenPartsTest, ClipsAndListsCountAsTheScreenShowsThem) {
  const ImU32 opaque = IM_COL32(40, 50, 60, 255), red = IM_COL32(200, 0, 0, 255);
  // A world list under a UI list: the UI's panel, cut by its clip to 100..300 x 100..300.
  ImDrawList& world = List();
  Rect(world, {120, 120}, {200, 200}, red, {0.3f, 0.3f});  // under the clipped panel: hidden
  Rect(world, {320, 120}, {380, 200}, red, {0.3f, 0.3f});  // under the panel, outside its clip
  // Reaches far out, but its own clip keeps it to what the panel covers.
  world.PushClipRect({150, 150}, {250, 250});
  Rect(world, {0, 0}, {700, 700}, red, {0.3f, 0.3f});
  world.PopClipRect();
  ImDrawList& ui = List();
  ui.PushClipRect({100, 100}, {300, 300});
  Rect(ui, {0, 0}, {500, 500}, opaque);
  ui.PopClipRect();
  const std::vector<ImVec2> left = Left();
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[0].x, 320) << "the one outside the panel's clip stays";
  EXPECT_EQ(left[2].x, 0) << "then the panel";
}

// The frame a player sees is the same pixel for pixel with the covered parts left out, under a
// plain panel, under an opaque picture, and under that picture over the whole screen (the loading
// screen's backdrop).
TEST(HiddenPartsFrameTest, ACrowdUnderAPanelIsLeftOutAndTheFrameIsTheSame) {
  struct Cover {
    const char* sprite;
    Vec2 size, at;
  };
  for (const Cover cover : {Cover{"", {360, 300}, {-180, -380}}, Cover{"loading_bg", {360, 300}, {-180, -380}},
                            Cover{"loading_bg", {800, 1400}, {0, 0}}}) {
    const char* sprite = cover.sprite;
    SCOPED_TRACE(std::string(*sprite ? sprite : "plain") + (cover.size.x > 750 ? ", the whole screen" : ""));
    Input::Reset();
    Runtime rt;
    auto* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->orthographicSize = 10;
    for (int i = 0; i < 30; ++i) {
      auto* o = GameObject::Create("character_" + std::to_string(i));
      o->transform()->SetPosition({-5.0f + 1.1f * static_cast<float>(i % 10), -6.0f + 1.6f * static_cast<float>(i / 10), 0});
      o->AddComponent<Character>();
    }
    // An opaque panel over the lower rows of the crowd, and a see-through one beside it.
    auto* canvas = GameObject::Create("Canvas", true);
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    auto panel = [&](const char* name, Vec2 size, Vec2 at, Color colour, const char* art) {
      GameObject* o = GameObject::Create(name, true);
      o->transform()->SetParent(canvas->transform(), false);
      o->rectTransform()->SetSizeDelta(size);
      o->rectTransform()->SetAnchoredPosition(at);
      auto* image = o->AddComponent<Image>();
      image->color = colour;
      image->sprite = art;
    };
    panel("Opaque", cover.size, cover.at, {0.9f, 0.85f, 0.7f, 1}, sprite);
    panel("SeeThrough", {360, 300}, {190, -380}, {0.9f, 0.85f, 0.7f, 0.9f}, sprite);
    Input::SetMousePosition({-1, -1});
    auto frame = [&](bool drop, std::size_t* hidden) {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
      std::vector<std::uint8_t> rgba;
      {
        FramePainter painter(renderer, {750, 1334});
        painter.SetHiddenDropping(drop);
        for (int f = 0; f < 20; ++f) {
          rt.StepFrame(1.0 / 60);
          painter.Paint(0);
        }
        *hidden = painter.lastHidden();
        int w = 0, h = 0;
        EXPECT_TRUE(painter.ReadPixels(rgba, w, h));
      }
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(surface);
      return rgba;
    };
    std::size_t none = 0, some = 0;
    const std::vector<std::uint8_t> whole = frame(false, &none), dropped = frame(true, &some);
    EXPECT_EQ(none, 0u);
    // Survivors wholly under the opaque panel, and the waves there: two triangles each at least.
    EXPECT_GE(some, 8u);
    EXPECT_TRUE(whole == dropped) << "the frames differ";
    driftholm::testing::ResetGameStatics();
    Input::Reset();
  }
}

}  // namespace
}  // namespace driftholm::window

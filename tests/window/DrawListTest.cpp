// The screenshot's record is the view's list as painted: the same things in the same order, what
// only painting measures added to it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "game/actors/Character.h"
#include "game/buildings/camp/Camp.h"
#include "game/view/FrameRecord.h"
#include "game/view/WorldScene.h"
#include "support/GameFixture.h"
#include "window/FramePainter.h"
#include "window/ShotRecord.h"

namespace driftholm::window {
using namespace engine;
namespace {

// One small scene is written down twice, by the painter as it draws and by RecordFrame without
// drawing, and the two are compared first field by field and then as whole JSON documents.
TEST(DrawListTest, ThePaintedRecordIsTheViewsListWithWhatPaintingMeasures) {
  Input::Reset();
  // The pointer is put outside the screen, so it rests on nothing in the scene.
  Input::SetMousePosition({-1, -1});
  Runtime rt;
  auto* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->orthographicSize = 10;
  auto* camp = GameObject::Create("Camp")->AddComponent<Camp>();
  camp->unlock = true;
  camp->level = 3;
  auto* survivor = GameObject::Create("character_0");
  survivor->transform()->SetPosition({3, -3, 0});
  survivor->AddComponent<Character>();
  GameObject* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<engine::Canvas>();
  GameObject* button = GameObject::Create("Button", true);
  button->transform()->SetParent(canvas->transform(), false);
  button->rectTransform()->SetSizeDelta({240, 90});
  button->AddComponent<Image>()->sprite = "btn_green";
  GameObject* words = GameObject::Create("Words", true);
  // The words hang under the button, and so come after it in the list: they are the entry at index
  // 3 checked for ink below.
  words->transform()->SetParent(button->transform(), false);
  words->rectTransform()->SetSizeDelta({240, 90});
  words->AddComponent<Text>()->text = "Build";

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_RGBA32);
  // A software renderer draws into the surface in memory, so the test needs no window.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    // The painter lives in an inner block so that it is gone before the renderer it draws with is
    // destroyed.
    FramePainter painter(renderer, {750, 1334});
    // Recording is switched on before Paint, since drawn() is filled while painting.
    painter.drawer().SetRecording(true);
    rt.StepFrame(1.0 / 60);
    painter.Paint();
    // No step runs between Paint and this call, so both describe the same moment of the scene.
    const view::FrameRecord listed = view::RecordFrame({750, 1334}, 1.0 / 60);
    const std::vector<DrawnThing>& painted = painter.drawer().drawn();
    // These size checks stop the test on a mismatch, because the loop below indexes both lists
    // with the same i.
    ASSERT_EQ(painted.size(), listed.drawn.size());
    ASSERT_EQ(painted.size(), 4u);  // the camp, the survivor, the button and its words
    for (std::size_t i = 0; i < painted.size(); ++i) {
      SCOPED_TRACE(painted[i].path);
      EXPECT_EQ(painted[i].kind, listed.drawn[i].kind);
      EXPECT_EQ(painted[i].path, listed.drawn[i].path);
      EXPECT_EQ(painted[i].sprite, listed.drawn[i].sprite);
      EXPECT_EQ(painted[i].text, listed.drawn[i].text);
      EXPECT_EQ(painted[i].bounds, listed.drawn[i].bounds);
    }
    // Painting adds the glyphs' box; the list leaves it out.
    EXPECT_GT(painted[3].ink.width, 0);
    EXPECT_EQ(listed.drawn[3].ink.width, 0);
    // The screenshot's JSON is the list's JSON with the picture's own fields.
    nlohmann::json shot = ShotRecord(painter, 750, 1334);
    EXPECT_EQ(shot["image"], (nlohmann::json{750, 1334}));
    nlohmann::json list = view::ToJson(listed);
    // The loop goes over pointers so that the erasing changes shot and list themselves, not
    // copies. Erasing a key that an object lacks does nothing, so both can be treated alike.
    for (nlohmann::json* j : {&shot, &list}) {
      for (nlohmann::json& d : (*j)["drawn"]) d.erase("ink");
      j->erase("image");
      j->erase("fontHasChinese");
    }
    EXPECT_EQ(shot, list);
  }
  // The renderer goes before the surface it draws into.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  driftholm::testing::ResetGameStatics();
  Input::Reset();
}

}  // namespace
}  // namespace driftholm::window

// The view turns a running scene into plain records, with no window and no renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Mesh.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterCanvas.h"
#include "game/buildings/camp/Camp.h"
#include "game/ui/PanelBase.h"
#include "game/view/FrameRecord.h"
#include "game/view/WorldScene.h"
#include "support/GameFixture.h"

namespace driftholm::view {
namespace {

using namespace engine;

// Works on a bare Runtime without starting the game's world, so a test sees only the objects it
// creates. Input and the game's statics outlive a test and are reset by hand; the destructor's
// body does this while the members, the Runtime among them, still exist.
class WorldSceneTest : public ::testing::Test {
 protected:
  WorldSceneTest() { Input::Reset(); }
  ~WorldSceneTest() override {
    driftholm::testing::ResetGameStatics();
    Input::Reset();
  }

  // A camera over the deck, a camp at level 2 and a survivor at work fishing with its bar up.
  void SmallWorld() {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->orthographicSize = 10;
    camp = GameObject::Create("Camp");
    camp->SetTag("Building");
    camp->transform()->SetPosition({-2, 2, 0});
    auto* scene = camp->AddComponent<Camp>();
    scene->unlock = true;
    scene->level = 2;
    survivor = GameObject::Create("character_0");
    survivor->transform()->SetPosition({3, -3, 0});
    auto* c = survivor->AddComponent<Character>();
    c->cName = "Mara";
    c->behaviorType = CharBehaviorType::Work;
    c->workType = WorkType::Fish;
    auto bar = WorldLabels::Instance()->GetStateBar(survivor->transform(), {0, 1.8f, 0});
    bar->Show();
    // Half hunger and full stamina differ on purpose: if the two were swapped in the overlay, the
    // test that reads them would fail.
    bar->SetHungerValue(0.5f, 0, -1);
    bar->SetStaminaValue(1, 0, -1);
  }

  // Returns the first piece of that name, or null. The pointer leads into the frame's own list, so
  // look the piece up again after each Build.
  const WorldPiece* Piece(std::string_view name) const {
    for (const WorldPiece& p : world.frame().pieces) {
      if (p.name == name) return &p;
    }
    return nullptr;
  }
  // Steps the runtime before reading the scene, so that changes made by a test are taken in. The
  // default pointer lies outside the view, so nothing is pointed at unless a test passes a place.
  void Build(Vec2 pointer = {-1, -1}) {
    rt.StepFrame(1.0 / 60);
    world.Build(WorldView::FromScene({750, 1334}), 1.0, pointer);
  }

  Runtime rt;
  WorldScene world;
  GameObject* camp = nullptr;
  GameObject* survivor = nullptr;
};

TEST_F(WorldSceneTest, ABuildingASurvivorItsBarAndItsNameBecomeRecords) {
  SmallWorld();
  Build();
  const WorldPiece* building = Piece("Camp");
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(building->kind, WorldPiece::Kind::Building);
  // The number at the end is the camp's level, set to 2 in SmallWorld.
  EXPECT_EQ(building->sprite, "world/building_Camp_2");
  EXPECT_EQ(building->path, "Camp");
  EXPECT_EQ(building->tag, "Building");
  EXPECT_TRUE(building->onScreen);
  // No language pack, no name: never the key in its place.
  EXPECT_EQ(building->label, "");

  const WorldPiece* person = Piece("character_0");
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->kind, WorldPiece::Kind::Survivor);
  EXPECT_EQ(person->job, "fish");
  EXPECT_EQ(person->prop, "world/prop_fish");
  EXPECT_EQ(person->label, "") << "no name while nobody points at it";
  // The survivor stands lower on the screen than the camp and nearer: it is painted later.
  const auto& order = world.frame().order;
  // The order list holds indexes into pieces, so the pointer is first turned into an index by
  // subtracting the start of the list. The result is the place in painting order; a smaller one is
  // painted earlier, so further back.
  const auto at = [&](const WorldPiece* p) {
    return std::find(order.begin(), order.end(), static_cast<std::uint32_t>(p - world.frame().pieces.data())) - order.begin();
  };
  EXPECT_LT(at(building), at(person));

  ASSERT_EQ(world.frame().overlays.size(), 1u);
  const WorldOverlay& bar = world.frame().overlays[0];
  EXPECT_EQ(bar.kind, WorldOverlay::Kind::Bar);
  // a carries hunger and b stamina, as given to the state bar.
  EXPECT_FLOAT_EQ(bar.a, 0.5f);
  EXPECT_FLOAT_EQ(bar.b, 1.0f);
  EXPECT_EQ(bar.owner, "character_0");

  // Pointed at, the survivor shows its name; the records come in the order they are painted.
  Build(person->box.center());
  // The drawn list gives a survivor's bar and name records of their own, with paths below the
  // survivor's. The name comes last, so it is painted over the rest.
  std::vector<DrawnThing> records;
  WorldRecords(world.frame(), records);
  std::vector<std::string> paths;
  for (const DrawnThing& d : records) paths.push_back(d.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"Camp", "character_0", "character_0/bar", "character_0/label"}));
  const DrawnThing& name = records.back();
  EXPECT_EQ(name.kind, DrawnThing::Kind::Label);
  EXPECT_EQ(name.text, "Mara");
  const DrawnThing& barRecord = records[2];
  EXPECT_EQ(barRecord.sprite, "world/meter");
  // y grows upwards in these bounds, so a larger y is higher on the screen.
  EXPECT_GT(barRecord.bounds.y, records[1].bounds.y) << "the bar floats over its survivor";
  EXPECT_NEAR(barRecord.bounds.center().x, records[1].bounds.center().x, 2);
}

// The job read in one frame is not kept past a change of what the survivor does.
TEST_F(WorldSceneTest, ASurvivorsJobFollowsWhatItDoesFrameByFrame) {
  SmallWorld();
  auto* c = survivor->GetComponent<Character>();
  struct Step {
    CharBehaviorType behaviour;
    WorkType work;
    const char* job;
    const char* prop;
  };
  // Each step leaves something stale to trip over. Sleep keeps the work type Fish but must read as
  // sleep, and Idle keeps Chef but must lose the pan. The last step returns to the first state, so
  // an answer kept from an earlier step would show as well.
  const std::vector<Step> steps = {
      {CharBehaviorType::Work, WorkType::Fish, "fish", "world/prop_fish"},
      {CharBehaviorType::Sleep, WorkType::Fish, "sleep", "world/prop_bed"},
      {CharBehaviorType::Work, WorkType::Chef, "cook", "world/prop_pan"},
      {CharBehaviorType::Idle, WorkType::Chef, "idle", ""},
      {CharBehaviorType::Work, WorkType::Fish, "fish", "world/prop_fish"},
  };
  for (const Step& s : steps) {
    c->behaviorType = s.behaviour;
    c->workType = s.work;
    // The first frame must notice the change, and the second must give the same answer when
    // nothing has changed since.
    for (int frame = 0; frame < 2; ++frame) {
      Build();
      const WorldPiece* person = Piece("character_0");
      ASSERT_NE(person, nullptr);
      EXPECT_EQ(person->job, s.job) << "frame " << frame;
      EXPECT_EQ(person->prop, s.prop) << s.job;
    }
  }
}

// A frame's pieces are filled in where the last frame's stood: whatever stands in a place now
// shows nothing of what stood there before, as a walk of the scene from nothing shows it.
TEST_F(WorldSceneTest, EachFramesPiecesAreWhatAWalkFromNothingMakesOfTheSceneNow) {
  SmallWorld();
  GameObject* crate = GameObject::Create("Crate");
  crate->SetTag("Building");
  crate->transform()->SetPosition({1, 1, 0});
  const Vec2 screen{750, 1334};
  Build();
  const WorldPiece* person = Piece("character_0");
  ASSERT_NE(person, nullptr);
  // Pointed at, the survivor carries its name, its job, its prop and its shirt.
  Build(person->box.center());
  ASSERT_EQ(Piece("character_0")->label, "Mara");
  // The survivor gone, the placeholder and a piece of debris stand where it and the crate stood.
  Destroy(survivor);
  GameObject::Create("DebrisWood")->transform()->SetPosition({-1, -4, 0});
  rt.StepFrame(1.0 / 60);
  for (int frame = 0; frame < 2; ++frame) {
    world.Build(WorldView::FromScene(screen), 2.0 + frame, {-1, -1});
    WorldScene fresh;
    fresh.Build(WorldView::FromScene(screen), 2.0 + frame, {-1, -1});
    const auto& now = world.frame().pieces;
    const auto& want = fresh.frame().pieces;
    ASSERT_EQ(now.size(), want.size());
    EXPECT_EQ(world.frame().order, fresh.frame().order);
    auto fields = [](const WorldPiece& p) {
      return std::tuple(p.kind, p.path, p.tag, p.name, p.sprite, p.prop, p.head, p.job, p.walking, p.mirrored, p.level,
                        p.tint, p.at.screen.x, p.at.screen.y, p.at.depth, p.width, p.height, p.anchor.x, p.anchor.y,
                        p.alpha, p.label, p.labelAt, p.box.x, p.box.y, p.box.width, p.box.height, p.onScreen, p.hovered);
    };
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(fields(now[i]), fields(want[i])) << now[i].name << ", frame " << frame;
  }
  EXPECT_EQ(Piece("character_0"), nullptr);
  ASSERT_NE(Piece("Crate"), nullptr);
  EXPECT_EQ(Piece("Crate")->kind, WorldPiece::Kind::Unknown);
  EXPECT_EQ(Piece("Crate")->job, "");
}

// Fewer things than last frame: what stood past them last frame is no part of this one, not even
// while the decor of this frame's buildings is added (a building left over from last frame would
// get its decor twice).
TEST_F(WorldSceneTest, ThePiecesLastFrameHadBeyondThisFramesAreGoneBeforeTheDecorIsAdded) {
  SmallWorld();
  GameObject* other = GameObject::Create("character_1");
  other->transform()->SetPosition({2, -3, 0});
  other->AddComponent<Character>();
  GameObject* dock = GameObject::Create("Discovery");
  dock->SetTag("Building");
  dock->transform()->SetPosition({4, 3, 0});
  auto* scene = dock->AddComponent<Camp>();
  scene->unlock = true;
  scene->level = 1;
  Build();
  ASSERT_NE(Piece("Discovery/boat"), nullptr) << "the dock shows its boat";
  Destroy(survivor);
  Destroy(other);
  Build();
  WorldScene fresh;
  fresh.Build(WorldView::FromScene({750, 1334}), 1.0, {-1, -1});
  std::vector<std::string> now, want;
  for (const WorldPiece& p : world.frame().pieces) now.push_back(p.name);
  for (const WorldPiece& p : fresh.frame().pieces) want.push_back(p.name);
  EXPECT_EQ(now, want);
}

// A piece made new keeps the room its texts had, and nothing else of what it was.
TEST(WorldPieceTest, ARenewedPieceIsANewOneThatKeepsItsTextsRoom) {
  WorldPiece p;
  p.kind = WorldPiece::Kind::Survivor;
  p.name = "character_12_with_a_long_name";
  p.sprite = p.head = p.path = p.tag = p.prop = p.job = p.label = p.name;
  p.walking = p.mirrored = p.onScreen = p.hovered = true;
  p.level = 3;
  p.tint = Rgba(1, 2, 3, 4);
  p.width = p.height = 40;
  p.anchor = {0.1f, 0.2f};
  p.alpha = 0.5f;
  p.labelAt = 0.9f;
  p.box = {1, 2, 3, 4};
  const char* room = p.name.data();
  p.Renew();
  const WorldPiece fresh;
  EXPECT_EQ(p.kind, fresh.kind);
  for (const std::string* s : {&p.name, &p.sprite, &p.head, &p.path, &p.tag, &p.prop, &p.job, &p.label}) EXPECT_TRUE(s->empty());
  EXPECT_EQ(p.name.data(), room) << "the name's room is kept";
  EXPECT_FALSE(p.walking || p.mirrored || p.onScreen || p.hovered);
  EXPECT_EQ(p.level, fresh.level);
  EXPECT_EQ(p.tint, fresh.tint);
  EXPECT_EQ(p.width, fresh.width);
  EXPECT_EQ(p.anchor.y, fresh.anchor.y);
  EXPECT_EQ(p.alpha, fresh.alpha);
  EXPECT_EQ(p.labelAt, fresh.labelAt);
  EXPECT_EQ(p.box.width, fresh.box.width);
}

// What the walk made of an object is kept between frames only while its components, name and
// tag stay as they were.
TEST_F(WorldSceneTest, AnObjectIsDrawnAsWhatItIsNowAfterItsNameTagOrPartsChange) {
  SmallWorld();
  GameObject* thing = GameObject::Create("Crate");
  thing->transform()->SetPosition({1, 1, 0});
  // Looks the object up by its present name, because the steps rename it. Gives the sprite,
  // "placeholder" for a piece of unknown kind, or "nothing" when no piece was made.
  auto shown = [&]() -> std::string {
    for (const WorldPiece& p : world.frame().pieces) {
      if (p.name == thing->name()) return p.kind == WorldPiece::Kind::Unknown ? "placeholder" : p.sprite;
    }
    return "nothing";
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* shown;
  };
  // Filled by the step that adds the mesh and used by the one after it, which destroys it.
  MeshRenderer* mesh = nullptr;
  // The steps build on each other and must stay in this order. "Crate" gives a placeholder only
  // while the Building tag is on; the same name without a tag gives nothing at the start and again
  // at the end.
  const std::vector<Step> steps = {
      {"untagged, with no renderer", [] {}, "nothing"},
      {"tagged", [&] { thing->SetTag("Building"); }, "placeholder"},
      {"renamed to a piece the window knows", [&] { thing->SetName("DebrisMetal"); }, "world/debris_metal"},
      {"renamed again", [&] { thing->SetName("FishPile"); }, "world/pile_fish"},
      {"renamed to nothing known", [&] { thing->SetName("Crate"); }, "placeholder"},
      {"a mesh added", [&] { mesh = thing->AddComponent<MeshRenderer>(); }, "nothing"},
      {"the mesh gone", [&] { Destroy(mesh); }, "placeholder"},
      {"untagged again", [&] { thing->SetTag("Untagged"); }, "nothing"},
  };
  for (const Step& step : steps) {
    step.change();
    // Looks twice after each change: once when what was kept must be dropped, and once when it may
    // be used again.
    for (int frame = 0; frame < 2; ++frame) {
      Build();
      EXPECT_EQ(shown(), step.shown) << step.what << ", frame " << frame;
    }
  }
}

TEST_F(WorldSceneTest, TheBuildingDrawnAtAPointIsFoundByTheMiddleOfItsPicture) {
  SmallWorld();
  Build();
  ASSERT_EQ(world.frame().buildings.size(), 1u);
  // A reference into the frame's list, not to be used after the next Build. The box is copied
  // below.
  const BuildingHit& hit = world.frame().buildings[0];
  EXPECT_EQ(hit.path, "Camp");
  EXPECT_EQ(hit.place, (Vec3{-2, 2, 0}));
  const Rect box = hit.box;
  // Compares addresses: the search must return the very entry of the list, not an equal copy.
  EXPECT_EQ(BuildingDrawnAt(world.frame().buildings, box.center()), &hit);
  // Its picture's empty corners and the sea beside it are no building.
  EXPECT_EQ(BuildingDrawnAt(world.frame().buildings, {box.x + 1, box.y + 1}), nullptr);
  EXPECT_EQ(BuildingDrawnAt(world.frame().buildings, {box.xMax() + 20, box.center().y}), nullptr);
  // Out of the view, it is neither drawn nor a target.
  camp->transform()->SetPosition({400, 0, 0});
  Build();
  EXPECT_TRUE(world.frame().buildings.empty());
  std::vector<DrawnThing> records;
  WorldRecords(world.frame(), records);
  // The survivor is still in view, so the list need not be empty; only the camp must be missing
  // from it.
  EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const DrawnThing& d) { return d.path == "Camp"; }));
}

// The whole frame without a window: the world's records, then the interface's as they show.
TEST_F(WorldSceneTest, TheFrameRecordHoldsWhatTheInterfaceShowsAndItsJsonReadsSo) {
  SmallWorld();
  GameObject* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<engine::Canvas>();
  // Makes a 200 by 80 element under the canvas. Its position is an offset from the middle of the
  // canvas, as the rect of Dot checked below shows.
  auto add = [&](const char* name, Vec2 pos) {
    GameObject* o = GameObject::Create(name, true);
    o->transform()->SetParent(canvas->transform(), false);
    o->rectTransform()->SetSizeDelta({200, 80});
    o->rectTransform()->SetAnchoredPosition(pos);
    return o;
  };
  add("Dot", {0, 0})->AddComponent<Image>()->sprite = "red_dot";
  add("Greeting", {0, 200})->AddComponent<Text>()->text = "Hello";
  // This text is empty, the click area below has an alpha of 0 and FarAway lies outside the view.
  // None of the three may leave a record, so only Dot and Greeting follow the world's records.
  add("Silent", {0, -200})->AddComponent<Text>()->text = "";
  add("ClickArea", {0, -400})->AddComponent<Image>()->color = {1, 1, 1, 0};
  add("FarAway", {5000, 0})->AddComponent<Image>()->sprite = "red_dot";
  rt.StepFrame(1.0 / 60);
  const FrameRecord record = RecordFrame({750, 1334}, 12.5);
  EXPECT_TRUE(record.fromCamera);
  std::vector<std::string> names;
  for (const DrawnThing& d : record.drawn) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Camp", "character_0", "bar", "Dot", "Greeting"}));

  const nlohmann::json j = ToJson(record);
  EXPECT_EQ(j["logical"], (nlohmann::json{750, 1334}));
  EXPECT_EQ(j["camera"], true);
  ASSERT_EQ(j["drawn"].size(), 5u);
  // Index 3 because the camp, the survivor and its bar come first.
  const nlohmann::json& dot = j["drawn"][3];
  EXPECT_EQ(dot["kind"], "image");
  EXPECT_EQ(dot["path"], "Canvas/Dot");
  EXPECT_EQ(dot["sprite"], "red_dot");
  EXPECT_EQ(dot["alpha"], 1.0);
  // Dot sits in the middle of the 750 by 1334 view, at (375, 667). Taking off half its size gives
  // 375 - 100 = 275 and 667 - 40 = 627.
  EXPECT_EQ(dot["rect"], (nlohmann::json{275.0, 627.0, 200.0, 80.0}));
  const nlohmann::json& greeting = j["drawn"][4];
  EXPECT_EQ(greeting["kind"], "text");
  EXPECT_EQ(greeting["text"], "Hello");
  EXPECT_EQ(greeting["color"].size(), 4u);
  EXPECT_FALSE(greeting.contains("ink")) << "what only painting measures is left out";
  EXPECT_EQ(j["drawn"][0]["kind"], "world");
  EXPECT_EQ(j["drawn"][1]["job"], "fish");
}

// What the window needs to paint the interface comes with each piece: a meter's fill, a
// disabled button's grey and shadow, a text's size and place in its box, a panel's window.
TEST_F(WorldSceneTest, TheInterfacePiecesCarryTheirStyle) {
  GameObject* canvas = GameObject::Create("Canvas", true);
  canvas->AddComponent<CanvasScaler>();
  canvas->AddComponent<engine::Canvas>();
  auto add = [&](const char* name, GameObject* parent, Vec2 size) {
    GameObject* o = GameObject::Create(name, true);
    o->transform()->SetParent(parent->transform(), false);
    o->rectTransform()->SetSizeDelta(size);
    return o;
  };
  auto* meter = add("Meter", canvas, {300, 40})->AddComponent<Image>();
  meter->sprite = "bar_fill";
  meter->type = Image::Type::Filled;
  meter->fillMethod = Image::FillMethod::Horizontal;
  meter->SetFillAmount(0.25f);
  auto* off = add("Off", canvas, {240, 90})->AddComponent<Image>();
  off->sprite = "btn_green";
  auto* button = off->gameObject()->AddComponent<Button>();
  // The button must know its image as its target, since the disabled look is expected on the
  // image's piece.
  button->targetGraphic = Handle<Graphic>(off);
  button->SetInteractable(false);
  auto* title = add("Title", canvas, {400, 100})->AddComponent<Text>();
  title->text = "Raft";
  title->fontSize = 30;
  title->alignment = TextAnchor::MiddleRight;
  GameObject* panel = add("Panel", canvas, {750, 1334});
  panel->AddComponent<PanelBase>();
  add("Window", panel, {600, 500})->AddComponent<Image>();
  add("Loose", canvas, {600, 500})->AddComponent<Image>();
  rt.StepFrame(1.0 / 60);
  world.Build(WorldView::FromScene({750, 1334}), 1.0, {-1, -1});
  std::vector<UiPiece> pieces;
  std::vector<ScrollBarMark> bars;
  world.ListInterface(pieces, bars);
  // Skips pieces without a record. A missing name is reported as a failure, and the first piece is
  // returned only because a reference has to lead somewhere; the list must therefore be checked as
  // not empty before the first call.
  auto find = [&](std::string_view name) -> const UiPiece& {
    for (const UiPiece& p : pieces) {
      if (p.recorded && p.record.name == name) return p;
    }
    ADD_FAILURE() << name;
    return pieces.front();
  };
  ASSERT_FALSE(pieces.empty());
  const UiPiece& m = find("Meter");
  EXPECT_EQ(m.kind, UiPiece::Kind::Image);
  EXPECT_EQ(m.type, UiPiece::Type::Filled);
  EXPECT_EQ(m.fillMethod, UiPiece::FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(m.fill, 0.25f);
  // The canvas is shown at its own size in a 750 by 1334 view, so one canvas unit is one view
  // unit.
  EXPECT_FLOAT_EQ(m.canvasScale, 1);
  const UiPiece& o = find("Off");
  // The grey comes as a tint beside the image, the mark of a button that cannot be pressed.
  EXPECT_EQ(o.lookTint, Rgba(150, 150, 150, 220));
  EXPECT_TRUE(o.shadow);
  EXPECT_FALSE(m.shadow) << "not a control";
  const UiPiece& t = find("Title");
  EXPECT_EQ(t.kind, UiPiece::Kind::Text);
  EXPECT_EQ(t.text, "Raft");
  EXPECT_FLOAT_EQ(t.fontSize, 30);
  // Alignment becomes a fraction of the box: MiddleRight is 1 across and 0.5 up.
  EXPECT_FLOAT_EQ(t.alignX, 1);
  EXPECT_FLOAT_EQ(t.alignY, 0.5f);
  // Window and Loose have the same size and component. Only the parent differs, so the mark must
  // come from the PanelBase above, not from the size.
  EXPECT_TRUE(find("Window").panelWindow);
  EXPECT_FALSE(find("Loose").panelWindow);
  EXPECT_TRUE(bars.empty());
}

}  // namespace
}  // namespace driftholm::view

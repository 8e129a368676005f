/*
 * Checks the level-building helpers: curves through child objects, the removal of repeated meshes,
 * the frame counter, and the command-line tool that applies the first two to level files. The
 * component tests build small hierarchies in code and call the components directly. The tool tests
 * write JSON levels to temporary files, run the tool with argument lists, and read its exit code
 * and the JSON it prints. Developer settings decide whether curves are drawn, so some tests load a
 * section of their own first.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "game/debug/DebugFixture.h"
#include "game/debug/EditorTools.h"
#include "game/debug/FPSCounter.h"
#include "game/debug/LevelTool.h"

namespace driftholm::testing {
namespace {

using engine::GameObject;
using engine::Vec3;

class EditorToolsTest : public DebugWorld {
 protected:
  // The children are the control points, in sibling order. They are in place before the component
  // is added, so it never exists without them.
  DiamondPathEditor* Curve(const std::vector<Vec3>& points) {
    auto* o = GameObject::Create("Curve");
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto* c = GameObject::Create(std::to_string(i));
      c->transform()->SetParent(o->transform(), false);
      c->transform()->SetPosition(points[i]);
    }
    return o->AddComponent<DiamondPathEditor>();
  }
  // The position is set after the parent, so `at` is meant in world space. Objects given the same
  // mesh name count as having the same mesh.
  GameObject* MeshAt(GameObject* parent, const std::string& name, const std::string& mesh, Vec3 at) {
    auto* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->SetPosition(at);
    o->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Shared(mesh);
    return o;
  }
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(EditorToolsTest, ThreeChildrenMakeAQuadraticEndingOnTheThird) {
  const Vec3 p0{0, 0, 0}, p1{4, 0, 8}, p2{8, 0, 0};
  DiamondPathEditor* curve = Curve({p0, p1, p2});
  ExpectNear(curve->CurvePoint(0), p0);
  // The quadratic's weights at the middle are 1/4, 1/2 and 1/4, which puts the point at (4, 0, 4),
  // halfway up to the middle child.
  ExpectNear(curve->CurvePoint(0.5f), p0 * 0.25f + p1 * 0.5f + p2 * 0.25f);
  ExpectNear(curve->CurvePoint(1), p2);
  curve->DrawLine();
  const auto lines = engine::Debug::Lines();
  // 99 lines join 100 points. The loop below checks that each starts where the previous one ended,
  // so the drawn path has no gaps.
  ASSERT_EQ(lines.size(), 99u);
  ExpectNear(lines.front().start, p0);
  ExpectNear(lines.back().end, p2);
  for (std::size_t i = 1; i < lines.size(); ++i) ExpectNear(lines[i].start, lines[i - 1].end);
}

// Halfway along, the weights are the binomial coefficients over their sum: 1 3 3 1 over 8 for four
// points, giving (3, 0, 4.5), and 1 4 6 4 1 over 16 for five. A curve that ignored the children
// after the fourth would miss the second value.
TEST_F(EditorToolsTest, FourAndMoreChildrenUseTheirWholeCurve) {
  const Vec3 p[] = {{0, 0, 0}, {0, 0, 6}, {6, 0, 6}, {6, 0, 0}, {9, 0, -3}};
  ExpectNear(Curve({p[0], p[1], p[2], p[3]})->CurvePoint(0.5f), (p[0] + p[1] * 3 + p[2] * 3 + p[3]) * 0.125f);
  const Vec3 five = (p[0] + p[1] * 4 + p[2] * 6 + p[3] * 4 + p[4]) * (1.0f / 16);
  ExpectNear(Curve({p[0], p[1], p[2], p[3], p[4]})->CurvePoint(0.5f), five);
}

TEST_F(EditorToolsTest, GetPosWalksThePathFromTheFirstChild) {
  // A straight curve: its length is its chord, and a point's path length is its distance.
  DiamondPathEditor* curve = Curve({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  // The control points are evenly spaced, so the samples are as well, one step apart.
  const float step = 10.0f / (DiamondPathEditor::kSamples - 1);
  ExpectNear(curve->GetPos(0), {0, 0, 0});
  ExpectNear(curve->GetPos(-3), {0, 0, 0});
  // The result may lie past the distance asked for, but by less than one step, and never short of
  // it.
  const Vec3 mid = curve->GetPos(5);
  EXPECT_GE(mid.x, 5 - 1e-4f);
  EXPECT_LT(mid.x, 5 + step);
  ExpectNear(curve->GetPos(10), {10, 0, 0});
  // Distances outside the path are held to its ends: -3 gives the first point and 25 the last.
  ExpectNear(curve->GetPos(25), {10, 0, 0});
  EXPECT_NEAR(curve->Length(), 10, 1e-3f);
}

TEST_F(EditorToolsTest, ACurveDrawsOnlyWhenShownAndTheDeveloperAsks) {
  struct Case {
    bool show;
    const char* developer;
    std::size_t lines;
  };
  // Both switches are needed: the component's own flag and the developer's editorTools setting.
  // Either one missing means no lines at all.
  const Case cases[] = {{true, R"({"editorTools": true})", 99}, {false, R"({"editorTools": true})", 0}, {true, R"({})", 0}};
  for (const Case& c : cases) {
    UseDeveloperSection(c.developer);
    DiamondPathEditor* curve = Curve({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}});
    curve->show = c.show;
    Frames(1);
    EXPECT_EQ(engine::Debug::Lines().size(), c.lines) << c.developer << " show " << c.show;
    engine::Destroy(curve->gameObject());
    // Destroy needs a frame to take effect; without it this curve could still draw in the next
    // case.
    Frames(1);
  }
}

// An object in the next level goes when one with the same mesh in a last level is less than a unit
// away. RockClose at 0.99 and CrateSame, half a unit up, qualify, which makes two. The search also
// reaches below direct children, as RockClose sits in a group.
TEST_F(EditorToolsTest, RemoveSameDeletesRepeatsCloserThanAUnit) {
  auto* last = GameObject::Create("Level_1");
  auto* next = GameObject::Create("Level_2");
  MeshAt(last, "Rock", "rock", {0, 0, 0});
  MeshAt(last, "Crate", "crate", {10, 0, 0});
  auto* group = GameObject::Create("Group");
  group->transform()->SetParent(next->transform(), false);
  // Handles turn false once their object is destroyed, so they can still be asked after the
  // removal; plain pointers would dangle.
  engine::Handle<GameObject> close(MeshAt(group, "RockClose", "rock", {0.99f, 0, 0}));
  engine::Handle<GameObject> apart(MeshAt(next, "RockApart", "rock", {0, 0, 1}));
  engine::Handle<GameObject> other(MeshAt(next, "Barrel", "barrel", {10, 0, 0}));
  engine::Handle<GameObject> crate(MeshAt(next, "CrateSame", "crate", {10, 0.5f, 0}));
  auto* cleaner = GameObject::Create("Cleaner")->AddComponent<PelterraLevelEditor>();
  cleaner->nextLevel = engine::Handle<GameObject>(next);
  cleaner->lastLevels = {engine::Handle<GameObject>(last)};
  engine::Log::Clear();
  EXPECT_EQ(cleaner->RemoveSame(), 2);
  EXPECT_FALSE(close);
  EXPECT_FALSE(crate);
  EXPECT_TRUE(apart);  // exactly a unit away
  EXPECT_TRUE(other);  // another mesh in the same place
  EXPECT_TRUE(engine::Log::Contains("Level_2/Group/RockClose"));
  EXPECT_TRUE(engine::Log::Contains("Level_2/CrateSame"));
  // Nothing closer than a unit is left, so a second run removes nothing.
  EXPECT_EQ(cleaner->RemoveSame(), 0);
}

// References in the data are names or paths, which the loader turns into handles: "Path/1" is the
// child called 1, and the cleaner's levels are two other roots of the same document.
TEST_F(EditorToolsTest, TheComponentsLoadFromTheirData) {
  const auto roots = engine::SceneLoader::BuildAll(engine::Json::parse(R"({"objects": [
    {"name": "Path", "components": [{"type": "DiamondPathEditor", "show": true, "count": 3, "distance": 2.5, "obj": "Path/1"}],
     "children": [{"name": "0"}, {"name": "1", "position": [1, 0, 0]}]},
    {"name": "Batch", "components": [{"type": "ChildeBatchSetting", "childName": "Tree_", "startNumber": 4,
      "interval": [0, 0, 2], "isStartName": true}]},
    {"name": "Cleaner", "components": [{"type": "PelterraLevelEditor", "nextLevel": "Path", "lastLevels": ["Batch"]}]}]})"));
  ASSERT_EQ(roots.size(), 3u);
  auto* path = roots[0]->GetComponent<DiamondPathEditor>();
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->show);
  EXPECT_EQ(path->count, 3);
  EXPECT_FLOAT_EQ(path->distance, 2.5f);
  EXPECT_EQ(path->obj.get(), roots[0]->transform()->GetChild(1)->gameObject());
  auto* batch = roots[1]->GetComponent<ChildeBatchSetting>();
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->childName, "Tree_");
  EXPECT_EQ(batch->startNumber, 4);
  EXPECT_FLOAT_EQ(batch->interval.z, 2);
  EXPECT_TRUE(batch->isStartName);
  // Missing from the data, so it stays off.
  EXPECT_FALSE(batch->isStartInterval);
  auto* cleaner = roots[2]->GetComponent<PelterraLevelEditor>();
  ASSERT_NE(cleaner, nullptr);
  EXPECT_EQ(cleaner->nextLevel.get(), roots[0]);
  ASSERT_EQ(cleaner->lastLevels.size(), 1u);
  EXPECT_EQ(cleaner->lastLevels[0].get(), roots[1]);
}

TEST_F(EditorToolsTest, TheFrameCounterCountsHalfSecondsOfRealTime) {
  auto* o = GameObject::Create("Counter");
  o->AddComponent<engine::Text>();
  auto* counter = o->AddComponent<FPSCounter>();
  // 25 frames a second of real time, whatever the game's speed.
  rt->SetTimeScale(0.25);
  // Two seconds of real time. At a speed of 0.25 each frame lasts only 0.01 s of game time, so a
  // counter using game time would show about 100. Half a second holds 12.5 frames, and the bounds
  // of 24 to 26 leave room for that fraction.
  Frames(50, 0.04);
  EXPECT_GE(counter->frameRate(), 24);
  EXPECT_LE(counter->frameRate(), 26);
  EXPECT_EQ(o->GetComponent<engine::Text>()->text, "FPS:" + std::to_string(counter->frameRate()));
  counter->Hide();
  EXPECT_FALSE(o->activeSelf());
  Frames(10, 0.04);
  counter->Show();
  EXPECT_TRUE(o->activeSelf());
  // 0.6 s is enough for one full period: 50 frames in half a second make 100. A period still
  // running from before the hiding would mix in the slower frames.
  Frames(60, 0.01);  // the new period ends half a second after the showing
  EXPECT_GE(counter->frameRate(), 98);
  EXPECT_LE(counter->frameRate(), 102);
}

TEST_F(EditorToolsTest, TheFrameCounterIsMadeOnlyWhenTheDeveloperAsks) {
  StartWorld();
  // No setting has asked for the counter, so starting the world must not create one, not even an
  // inactive one.
  EXPECT_EQ(rt->FindObjectOfType<FPSCounter>(true), nullptr);
  UseDeveloperSection(R"({"showFps": true})");
  EXPECT_NE(FPSCounter::Create(), nullptr);
}

// ---------------------------------------------------------------- the level tool

class LevelToolTest : public EditorToolsTest {
 protected:
  // Puts a level file in the temporary folder and remembers it, so that TearDown deletes it even
  // when an assertion ends the test early.
  std::string Write(const std::string& name, const std::string& text) {
    const auto file = std::filesystem::temp_directory_path() / ("driftholm-leveltool-" + name);
    std::ofstream(file) << text;
    files_.push_back(file);
    return file.string();
  }
  void TearDown() override {
    for (const auto& f : files_) std::filesystem::remove(f);
    EditorToolsTest::TearDown();
  }
  // Both streams are emptied first, so they hold the output of the latest run alone and can be
  // parsed as one JSON text.
  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunLevelTool(args, out, err);
  }
  std::ostringstream out, err;

 private:
  std::vector<std::filesystem::path> files_;
};

// Level_2 holds one repeat and two near misses: the rock at 0.5 is within a unit of Level_1's
// rock, the rock at 3 is too far away, and the tree has another mesh. The two rocks share a name,
// so only the position tells which one was removed.
constexpr const char* kLevels = R"({"objects": [
  {"name": "Level_1", "children": [
    {"name": "Rock", "components": [{"type": "MeshFilter", "mesh": "rock"}]}]},
  {"name": "Level_2", "children": [
    {"name": "Rock", "position": [0.5, 0, 0], "components": [{"type": "MeshFilter", "mesh": "rock"}]},
    {"name": "Rock", "position": [3, 0, 0], "components": [{"type": "MeshFilter", "mesh": "rock"}]},
    {"name": "Tree", "position": [0.5, 0, 0], "components": [{"type": "MeshFilter", "mesh": "tree"}]}]},
  {"name": "Cleaner", "components": [{"type": "PelterraLevelEditor", "nextLevel": "Level_2", "lastLevels": ["Level_1"]}]}]})";

TEST_F(LevelToolTest, CleanListsTheRepeatsAndWritesTheLevelWithoutThem) {
  const std::string level = Write("levels.json", kLevels);
  const std::string cleaned = std::filesystem::temp_directory_path() / "driftholm-leveltool-cleaned.json";
  ASSERT_EQ(Run({"clean", level, "--write", cleaned}), 0) << err.str();
  const auto report = engine::Json::parse(out.str());
  EXPECT_EQ(report["removed"], 1);
  EXPECT_EQ(report["objects"], engine::Json::array({"Level_2/Rock"}));
  std::ifstream in(cleaned);
  const auto document = engine::Json::parse(in);
  const auto& children = document["objects"][1]["children"];
  ASSERT_EQ(children.size(), 2u);
  // The rock left over is the one at 3, so the right one of the two went.
  EXPECT_EQ(children[0]["position"][0], 3);
  EXPECT_EQ(children[1]["name"], "Tree");
  // The cleaned level has nothing left to clean.
  ASSERT_EQ(Run({"clean", cleaned}), 0) << err.str();
  EXPECT_EQ(engine::Json::parse(out.str())["removed"], 0);
  // The tool wrote this file, not Write, so TearDown doesn't know about it.
  std::filesystem::remove(cleaned);
}

TEST_F(LevelToolTest, PathSamplesEachCurve) {
  const std::string level = Write("path.json", R"({"objects": [{"name": "Path",
    "components": [{"type": "DiamondPathEditor"}],
    "children": [{"name": "0"}, {"name": "1", "position": [5, 0, 0]}, {"name": "2", "position": [10, 0, 0]}]}]})");
  // The numbers after the file are distances along each curve. 20 is beyond the length of 10 and
  // gives the end point, just as GetPos does.
  ASSERT_EQ(Run({"path", level, "0", "20"}), 0) << err.str();
  const auto report = engine::Json::parse(out.str());
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0]["path"], "Path");
  EXPECT_EQ(report[0]["controlPoints"], 3);
  EXPECT_NEAR(report[0]["length"].get<double>(), 10, 1e-3);
  EXPECT_NEAR(report[0]["points"][0]["point"][0].get<double>(), 0, 1e-4);
  EXPECT_NEAR(report[0]["points"][1]["point"][0].get<double>(), 10, 1e-4);
}

// Code 2 means the command line itself is wrong: no command, an unknown one, or a distance that
// isn't a number. Code 1 means the command was understood but the file can't serve it: it is
// missing, not a level, or lacks the component the command needs. In each case something is
// written to the error stream.
TEST_F(LevelToolTest, BadInputIsAnErrorNotACrash) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const std::string notLevel = Write("list.json", "[1, 2]");
  const std::string noCleaner = Write("empty.json", R"({"objects": []})");
  const Case cases[] = {
      {{}, 2},
      {{"shrink", notLevel}, 2},
      {{"clean", "/nonexistent/level.json"}, 1},
      {{"clean", notLevel}, 1},
      {{"clean", noCleaner}, 1},
      {{"path", noCleaner}, 1},
      {{"path", noCleaner, "far"}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.code) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_FALSE(err.str().empty());
  }
}

}  // namespace
}  // namespace driftholm::testing

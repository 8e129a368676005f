/*
 * Builds object trees from JSON, given as text or written as files into a directory of the test's
 * own, and checks the objects, components and references that come out. Queue and PostMarker are
 * declared here and registered under their names, one with a field list and one with a record, so
 * both ways of reading a component are covered. A bad field or entry is expected to log an error
 * and leave a default or an empty slot while the rest of the tree is still built. Component
 * registrations, asset caches and the data directory are static state, so the fixture sets them up
 * and clears them around each test.
 */
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneReaders.h"

using namespace driftholm::engine;
namespace fs = std::filesystem;

namespace {

// A queue as building code would declare it: plain members and references to its places.
struct Queue : Component {
  // The initialisers matter: a field that the data leaves out keeps its value from here.
  float arraiveDistanceRange = 0.2f;
  bool backToFront = false;
  // A list in the data replaces this one as a whole: [5] gives one element, not three.
  std::vector<int> expand{1, 2};
  Vec3 directionFront{0, 0, 1};
  // References are written as paths in the data and become handles once the tree stands. A path
  // that leads nowhere leaves an empty handle in its place, so the later entries keep their index.
  std::vector<Handle<Transform>> places;
  Handle<GameObject> exit;
  Handle<Queue> next;
  // What the creation hook saw.
  std::size_t placesAtAwake = 0;
  bool exitAtAwake = false;
  // Copies what is already filled in at this moment, which lets a test prove that references are
  // resolved before Awake runs and not after it.
  void Awake() override {
    placesAtAwake = places.size();
    exitAtAwake = static_cast<bool>(exit);
  }
  // Runs on the copy when a tree is cloned and moves its handles from the original's objects to
  // the matching objects of the copy. Without it a copied queue would still point into the
  // original tree.
  void OnCloned(const CloneMap& map) override;
};
// The member names double as the JSON keys, so renaming a member changes the data format. The two
// AtAwake members are left out, as they are results and not data.
DH_SCENE_FIELDS(Queue, arraiveDistanceRange, backToFront, expand, directionFront, places, exit, next)
void Queue::OnCloned(const CloneMap& map) { RemapSceneFields(map, *this); }

// A plain record with its own defaults. A field of the wrong type falls back to its default alone
// and the other fields are still read.
struct MarkerData {
  int postId = 0;
  std::string postName = "Idle";
  float capacity = 1;
};
DH_JSON_RECORD(MarkerData, postId, postName, capacity)
struct PostMarker : Component {
  // In the data the record's fields stand directly beside "type", not under a "data" key, because
  // the component is registered with a pointer to this member.
  MarkerData data;
};

// One tree with sound and broken parts. Paths start below the root, so the queue writes
// "EatQueue/P0" even for its own child. It also refers to Door and Cook/Queue, which come later in
// the text, so references can be resolved only when the whole tree exists. "Nowhere/P9" and the
// textual capacity are the deliberate errors.
constexpr const char* kKitchen = R"({
  "name": "Kitchen", "position": [10, 0, 5], "rotation": [0, 90, 0], "tag": "Repairbuilding", "layer": 10,
  "components": [ { "type": "BoxCollider", "center": [0, 1, 0], "size": [4, 2, 4] } ],
  "children": [
    { "name": "EatQueue", "components": [ { "type": "Queue", "arraiveDistanceRange": 0.3, "expand": [5],
        "places": ["EatQueue/P0", "EatQueue/P1", "Nowhere/P9"], "exit": "Door", "next": "Cook/Queue" } ],
      "children": [ { "name": "P0", "position": [0, 0, 1] }, { "name": "P1", "position": [0, 0, 2], "scale": 2 } ] },
    { "name": "Door", "active": false },
    { "name": "Cook", "children": [ { "name": "Queue", "components": [ { "type": "Queue", "backToFront": true } ] } ] },
    { "name": "Post", "components": [ { "type": "PostMarker", "postId": 140101, "capacity": "many" } ] }
  ]
})";

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    // Must come before any build, since a type name that is not registered is logged as unknown
    // and the component is skipped.
    SceneComponents::Register<Queue>("Queue");
    SceneComponents::RegisterRecord<PostMarker>("PostMarker", &PostMarker::data);
    // Kept so that TearDown can put back the directory that was set before, whatever it was.
    previousDir_ = Resources::DataDir();
    // The process id and the test name together keep parallel runs and different tests out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("driftholm-scene-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    Resources::SetDataDir(dir_);
    // Files are looked up by path relative to the data directory, so a cached entry from another
    // test could hide the file this test writes under the same path.
    SceneLoader::ClearCache();
    AnimatorController::ClearCache();
    TimelineAsset::ClearCache();
  }
  void TearDown() override {
    SceneComponents::Unregister("Queue");
    SceneComponents::Unregister("PostMarker");
    Resources::SetDataDir(previousDir_);
    SceneLoader::ClearCache();
    AnimatorController::ClearCache();
    TimelineAsset::ClearCache();
    // The overload with an error code does not throw, so a failed removal cannot upset the
    // teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Takes the path as the loaders do, without its extension, and adds ".json". Missing parent
  // directories are created first, since opening a file does not create them.
  void Write(const std::string& path, const std::string& text) {
    fs::path p = dir_ / (path + ".json");
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  GameObject* Kitchen() { return SceneLoader::Build(Json::parse(kKitchen), nullptr, "kitchen"); }

  Runtime rt;
  fs::path dir_, previousDir_;
};

}  // namespace

TEST_F(SceneLoaderTest, BuildsNamesTransformsFlagsAndChildren) {
  GameObject* k = Kitchen();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->name(), "Kitchen");
  EXPECT_EQ(k->tag(), "Repairbuilding");
  EXPECT_EQ(k->layer(), 10);
  EXPECT_TRUE(k->activeInHierarchy());
  EXPECT_EQ(k->transform()->localPosition(), (Vec3{10, 0, 5}));
  EXPECT_NEAR(k->transform()->localEulerAngles().y, 90, 1e-3f);
  ASSERT_EQ(k->transform()->childCount(), 4);
  EXPECT_EQ(k->transform()->GetChild(1)->gameObject()->name(), "Door");
  EXPECT_FALSE(k->transform()->GetChild(1)->gameObject()->activeSelf());
  Transform* p1 = k->transform()->Find("EatQueue/P1");
  ASSERT_NE(p1, nullptr);
  // A single number for the scale applies to all three axes.
  EXPECT_EQ(p1->localScale(), (Vec3{2, 2, 2}));
  // Placed by the parent's turn: local +z is world +x.
  EXPECT_NEAR(p1->position().x, 12, 1e-4f);
}

TEST_F(SceneLoaderTest, ComponentsReadTheirFieldsOverDefaultsAndReferencesByPath) {
  GameObject* k = Kitchen();
  auto* q = k->transform()->Find("EatQueue")->gameObject()->GetComponent<Queue>();
  ASSERT_NE(q, nullptr);
  EXPECT_FLOAT_EQ(q->arraiveDistanceRange, 0.3f);
  EXPECT_FALSE(q->backToFront);  // missing: the default
  EXPECT_EQ(q->expand, std::vector<int>{5});
  EXPECT_EQ(q->directionFront, (Vec3{0, 0, 1}));
  ASSERT_EQ(q->places.size(), 3u);
  EXPECT_EQ(q->places[0].get(), k->transform()->Find("EatQueue/P0"));
  EXPECT_EQ(q->places[1].get(), k->transform()->Find("EatQueue/P1"));
  EXPECT_FALSE(q->places[2]);  // the broken entry keeps its index, empty
  EXPECT_EQ(q->exit.get(), k->transform()->Find("Door")->gameObject());
  auto* cookQueue = k->transform()->Find("Cook/Queue")->gameObject()->GetComponent<Queue>();
  EXPECT_EQ(q->next.get(), cookQueue);
  EXPECT_TRUE(cookQueue->backToFront);
  // The creation hook ran on the finished tree.
  EXPECT_EQ(q->placesAtAwake, 3u);
  EXPECT_TRUE(q->exitAtAwake);

  auto* post = k->transform()->Find("Post")->gameObject()->GetComponent<PostMarker>();
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->data.postId, 140101);
  EXPECT_EQ(post->data.postName, "Idle");
  EXPECT_FLOAT_EQ(post->data.capacity, 1);  // "many" is no number
  EXPECT_TRUE(Log::Contains("capacity", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("'Nowhere/P9' leads to no object", LogLevel::Error));
  // The message names the object that holds the reference, so a broken path can be found in a
  // large file.
  EXPECT_TRUE(Log::Contains("Kitchen/EatQueue", LogLevel::Error));  // where the broken reference sits
}

TEST_F(SceneLoaderTest, BrokenEntriesAreSkippedNeverFatal) {
  // Nearly every entry is wrong in its own way: a number as name, a layer beyond 31, a position of
  // two numbers, components that are unknown, untyped or no object at all, and children that are
  // not objects or not a list. The box and the child "Ok" are the parts that must survive.
  GameObject* o = SceneLoader::Build(Json::parse(R"({
    "name": 5, "layer": 40, "position": [1, 2], "rect": {},
    "components": [ { "type": "Rocket" }, { "size": [1, 1, 1] }, 7, { "type": "BoxCollider", "enabled": false },
                    { "type": "Queue", "places": "P0", "exit": 3 } ],
    "children": [ 1, { "name": "Ok", "children": "none" } ]
  })"),
                                     nullptr, "broken.json");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name(), "GameObject");
  EXPECT_EQ(o->layer(), 0);
  EXPECT_EQ(o->transform()->localPosition(), Vec3{});
  EXPECT_EQ(o->transform()->childCount(), 1);
  auto* box = o->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->enabled());
  // A bare string is not taken as a list of one, so the list stays empty.
  EXPECT_TRUE(o->GetComponent<Queue>()->places.empty());
  EXPECT_TRUE(Log::Contains("unknown component type 'Rocket'", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("names no type", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("broken.json", LogLevel::Error));
  // A lower bound, so that an additional message does not break the test.
  EXPECT_GE(Log::Count(LogLevel::Error), 10u);

  // With no object at the top there is nothing to build: the result is null, and for several roots
  // an empty list.
  EXPECT_EQ(SceneLoader::Build(Json::array(), nullptr, "list"), nullptr);
  EXPECT_TRUE(SceneLoader::BuildAll(Json::object()).empty());
}

TEST_F(SceneLoaderTest, DeepNestingIsCutOff) {
  Json leaf = Json::object();
  // Wraps from the inside out: each round makes the tree so far the only child of a new object,
  // which ends well past the limit. Json::array is spelled out so that the single element surely
  // becomes a list.
  for (int i = 0; i < SceneLoader::kMaxDepth + 10; ++i) leaf = Json{{"name", "n"}, {"children", Json::array({leaf})}};
  GameObject* o = SceneLoader::Build(leaf, nullptr, "deep");
  ASSERT_NE(o, nullptr);
  // The root counts as level 1, so the tree that is kept has exactly kMaxDepth levels.
  int depth = 1;
  for (Transform* t = o->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
  EXPECT_EQ(depth, SceneLoader::kMaxDepth);
  EXPECT_TRUE(Log::Contains("nest deeper", LogLevel::Error));
}

TEST_F(SceneLoaderTest, ASceneFileHasSeveralRootsThatReferToEachOther) {
  // With several roots a path starts with the name of a root, as in "Camp/Spawn". Router refers to
  // Ground, which comes after it, so references have to wait until all the roots are built.
  Write("Scenes/World", R"({ "objects": [
    { "name": "Camp", "children": [ { "name": "Spawn", "position": [1, 0, 1] } ] },
    { "name": "Router", "components": [ { "type": "Queue", "places": ["Camp/Spawn", "Camp"], "exit": "Ground" } ] },
    { "name": "Ground", "active": false }
  ] })");
  auto roots = SceneLoader::LoadScene("Scenes/World");
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_TRUE(roots[0]->activeInHierarchy());
  EXPECT_FALSE(roots[2]->activeSelf());
  auto* q = roots[1]->GetComponent<Queue>();
  ASSERT_EQ(q->places.size(), 2u);
  EXPECT_EQ(q->places[0]->position(), (Vec3{1, 0, 1}));
  EXPECT_EQ(q->places[1].get(), roots[0]->transform());
  EXPECT_EQ(q->exit.get(), roots[2]);
  EXPECT_EQ(SceneManager::GetActiveScene(), roots[0]->scene());

  // As a registered scene.
  SceneManager::Register("Data", SceneLoader::SceneBuilderFor("Scenes/World"));
  auto op = rt.LoadSceneAsync("Data");
  // The bound makes a load that never finishes fail at the check below instead of hanging the
  // test.
  for (int i = 0; i < 5 && !op->isDone(); ++i) rt.StepFrame(0.02);
  ASSERT_TRUE(op->isDone());
  EXPECT_NE(GameObject::Find("Camp/Spawn"), nullptr);
  // Scene registrations are static as well and the fixture does not clear them, so the test
  // removes its own.
  SceneManager::Unregister("Data");
}

TEST_F(SceneLoaderTest, EngineComponentsComeFromData) {
  Write("Anim/Cook", R"({ "clips": [ { "name": "Idle", "loop": true }, { "name": "Cut", "length": 2 } ] })");
  // The Character track plays "Cut" for the full 2 seconds, while Knife is switched on only from
  // second 1 to 2.
  Write("Timelines/Cut", R"({ "duration": 2, "tracks": [ { "name": "Character", "clips": [ { "start": 0, "duration": 2, "clip": "Cut" } ] },
                                                     { "name": "Knife", "type": "Activation", "clips": [ { "start": 1, "duration": 1 } ] } ] })");
  // The bindings map track names to object paths below the prefab's root. "Ghost" leads nowhere
  // and must be logged without stopping the director.
  Write("Prefabs/Stove", R"({ "name": "Stove",
    "components": [ { "type": "PlayableDirector", "asset": "Timelines/Cut", "wrapMode": "Loop", "playOnAwake": true,
                      "bindings": { "Character": "Cook", "Knife": "Knife", "Ghost": "Nobody" } },
                    { "type": "SphereCollider", "radius": 2, "isTrigger": true },
                    { "type": "NavMeshSurface", "polygons": [ { "points": [[-2, 0, -2], [2, 0, -2], [2, 0, 2], [-2, 0, 2]] } ] } ],
    "children": [ { "name": "Cook", "components": [ { "type": "Animator", "controller": "Anim/Cook", "speed": 2 },
                                                    { "type": "NavMeshAgent", "speed": 1.5, "stoppingDistance": 0.5 } ] },
                  { "name": "Knife", "active": false } ] })");
  GameObject* stove = SceneLoader::LoadPrefab("Prefabs/Stove");
  ASSERT_NE(stove, nullptr);
  auto* director = stove->GetComponent<PlayableDirector>();
  ASSERT_NE(director, nullptr);
  EXPECT_EQ(director->wrapMode, TimelineWrapMode::Loop);
  EXPECT_TRUE(director->isPlaying());  // played on awake
  auto* animator = stove->transform()->Find("Cook")->gameObject()->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_FLOAT_EQ(animator->speed, 2);
  EXPECT_FLOAT_EQ(animator->animationClips()[1].length, 2);
  // No frame has been stepped yet: starting the director on awake already puts the animator at the
  // timeline's first clip.
  EXPECT_EQ(animator->showing().name, "Cut");
  EXPECT_TRUE(Log::Contains("'Nobody' leads to no object", LogLevel::Error));
  GameObject* knife = stove->transform()->Find("Knife")->gameObject();
  // 60 steps of 0.02 are 1.2 seconds, which is inside the knife's span.
  for (int i = 0; i < 60; ++i) rt.StepFrame(0.02);
  EXPECT_TRUE(knife->activeSelf());

  auto* agent = stove->transform()->Find("Cook")->gameObject()->GetComponent<NavMeshAgent>();
  EXPECT_FLOAT_EQ(agent->speed, 1.5f);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
  // The agent stands on the surface that the same prefab brings along, a 4 x 4 square around the
  // origin.
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(stove->GetComponent<SphereCollider>()->isTrigger);
  RaycastHit hit;
  // The sphere is the only collider here and a trigger, so this also shows that rays hit triggers.
  EXPECT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));

  // The file was read once and each build is a new tree.
  GameObject* second = SceneLoader::LoadPrefab("Prefabs/Stove");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, stove);
}

TEST_F(SceneLoaderTest, TheManifestCanNameADataFileAsAPrefab) {
  Write("Prefabs/Marker", R"({ "name": "Marker", "components": [ { "type": "Queue", "places": ["Spot"] } ],
                               "children": [ { "name": "Spot" } ] })");
  Assets& assets = Assets::Current();
  // The manifest is accepted although Prefabs/Nothing does not exist; a missing file shows only
  // when the prefab is instantiated.
  ASSERT_TRUE(assets.LoadManifest(R"({ "assets": {
    "scene/Marker.prefab": { "kind": "prefab", "source": { "data": "Prefabs/Marker" } },
    "scene/Missing.prefab": { "kind": "prefab", "source": { "data": "Prefabs/Nothing" } }
  } })"));
  AssetHandle instance = assets.Instantiate("scene/Marker.prefab");
  AssetHandle missing = assets.Instantiate("scene/Missing.prefab");
  // The handles are read only after a frame has been stepped, which gives both requests the chance
  // to finish.
  rt.StepFrame(0.02);
  ASSERT_TRUE(instance.succeeded());
  auto* made = instance.Result<GameObject>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Marker");
  auto* q = made->GetComponent<Queue>();
  ASSERT_EQ(q->places.size(), 1u);
  EXPECT_EQ(q->places[0]->gameObject()->name(), "Spot");
  EXPECT_EQ(missing.status(), AssetStatus::Failed);
  // The error names the data file, not just the asset key, so the wrong manifest entry can be
  // traced.
  EXPECT_NE(missing.error().find("Prefabs/Nothing"), std::string::npos);

  // Clears the messages of the missing file, so that the next check sees only those of the second
  // manifest.
  Log::Clear();
  // A prefab source needs a builder name or a data path. "file" is neither, and one such entry
  // makes the whole call return false.
  EXPECT_FALSE(assets.LoadManifest(R"({ "assets": { "x.prefab": { "kind": "prefab", "source": { "file": "y" } } } })"));
  EXPECT_TRUE(Log::Contains("needs a builder name or", LogLevel::Error));
}

TEST_F(SceneLoaderTest, CopiesOfABuiltTreeKeepTheirOwnReferencesAndBindings) {
  Write("Prefabs/Seat", R"({ "name": "Seat",
    "components": [ { "type": "Queue", "places": ["Spot"] },
                    { "type": "PlayableDirector", "asset": "Timelines/Sit", "bindings": { "Sitter": "Spot" } } ],
    "children": [ { "name": "Spot", "components": [ { "type": "Animator" } ] } ] })");
  Write("Timelines/Sit", R"({ "duration": 1, "tracks": [ { "name": "Sitter", "clips": [ { "start": 0, "duration": 1, "clip": "SitFire" } ] } ] })");
  GameObject* original = SceneLoader::LoadPrefab("Prefabs/Seat");
  ASSERT_NE(original, nullptr);
  GameObject* copy = Instantiate(original);
  Transform* spot = copy->transform()->Find("Spot");
  ASSERT_NE(spot, nullptr);
  // The copy's reference must lead to its own Spot. Both trees have one at the same path, so
  // comparing names would not tell them apart.
  EXPECT_EQ(copy->GetComponent<Queue>()->places[0].get(), spot);
  EXPECT_EQ(copy->GetComponent<PlayableDirector>()->GetGenericBinding("Sitter"), spot->gameObject());
  // Only the copy is played. If its binding still led to the original, the wrong animator would be
  // driven, which the two checks below would reveal.
  copy->GetComponent<PlayableDirector>()->Play();
  EXPECT_TRUE(spot->gameObject()->GetComponent<Animator>()->drivenByTimeline());
  EXPECT_FALSE(original->transform()->Find("Spot")->gameObject()->GetComponent<Animator>()->drivenByTimeline());
}

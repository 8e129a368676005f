/*
 * Exercises the asset service against a small manifest held in memory: single loads, labels,
 * instances, reference counts, forced failures and teardown. A request finishes in a later frame,
 * so the usual shape of a test is to ask, check that nothing has happened yet, step the Runtime
 * and check the outcome; built-in loads are the exception and answer at once. Two counters
 * separate the stages of a prefab's life: builds counts runs of the template's builder, and
 * Marker::awakened counts components that woke. The closing tests make their own Runtime or parse
 * a manifest directly, to cover what the fixture's setup would hide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {

// The count is static because the components are made inside a builder or by copying, where a test
// holds no pointer to them. It carries over from test to test, so SetUp sets it back to zero.
struct Marker : Component {
  inline static int awakened = 0;
  void Awake() override { ++awakened; }
};

// The data folder's own manifest file stands in for a text resource that always exists.
constexpr const char* kManifest = R"({
  "assets": {
    "ui/Coin.png":   { "kind": "sprite", "source": { "size": [64, 32], "color": [1, 0.5, 0, 1] } },
    "ui/Wood.png":   { "kind": "sprite", "source": { "size": [16, 16] } },
    "ui/Icons.spriteatlas": { "kind": "atlas", "name": "Normal", "source": { "sprites": { "Gear": { "size": [8, 8] } } } },
    "fonts/Main.asset": { "kind": "font", "source": { "family": "Sans", "size": 28 } },
    "audio/Click":   { "kind": "audio", "source": { "length": 0.25 } },
    "mat/Glow.mat":  { "kind": "material", "source": { "shader": "UI/Glow", "floats": { "_Alpha": 0.5 },
                       "colors": { "_Tint": [1, 0, 0] }, "vectors": { "_MoveSpeed": [1, 2, 0.5, 0.5] } } },
    "text/Manifest": { "kind": "text", "source": "assets" },
    "data/Manifest": { "kind": "scriptable", "source": "assets" },
    "text/Missing":  { "kind": "text", "source": "no/such/file" },
    "ui/Bad.png":    { "kind": "sprite", "source": { "size": "big" } },
    "ui/Panel.prefab":  { "kind": "prefab", "source": "TestPanel" },
    "ui/Orphan.prefab": { "kind": "prefab", "source": "NobodyBuildsThis" }
  },
  "labels": {
    "Icons": ["ui/Wood.png", "ui/Coin.png"],
    "Broken": ["ui/Coin.png", "ui/Bad.png"],
    "Empty": []
  }
})";

// The Runtime is a member, so it exists before SetUp asks for the current Assets and lives until
// after TearDown has run. The service pointer is borrowed and must not be used beyond rt.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Marker::awakened = 0;
    builds = 0;
    // The builder captures the fixture to count its runs, so the registration must not outlive the
    // test.
    PrefabRegistry::Register("TestPanel", [this](Transform* parent) {
      ++builds;
      GameObject* root = GameObject::Create("Panel");
      root->transform()->SetParent(parent, false);
      root->AddComponent<Marker>();
      GameObject* child = GameObject::Create("Title");
      child->transform()->SetParent(root->transform(), false);
      return root;
    });
    assets = &Assets::Current();
    // The manifest is accepted although some entries cannot load: the bad size in ui/Bad.png and
    // the unregistered builder of ui/Orphan.prefab come to light only when those assets are asked
    // for.
    ASSERT_TRUE(assets->LoadManifest(kManifest));
    // Drops what setup logged, so a test that searches the log matches only lines it caused
    // itself.
    Log::Clear();
  }
  // Left registered, the builder would keep a pointer to a destroyed fixture.
  void TearDown() override { PrefabRegistry::Unregister("TestPanel"); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.StepFrame(1.0 / 60);
  }

  Runtime rt;
  Assets* assets = nullptr;
  int builds = 0;
};

}  // namespace

TEST_F(AssetsTest, CompletesInALaterFrameNotInsideTheRequest) {
  int calls = 0;
  AssetHandle h = assets->Load("ui/Coin.png");
  h.Completed([&](const AssetHandle& done) {
    ++calls;
    EXPECT_TRUE(done.isDone());
  });
  // The handler is already attached here, so a service that finished loads inside the request
  // would show up as a done handle or a call count of 1.
  EXPECT_FALSE(h.isDone());
  EXPECT_EQ(h.status(), AssetStatus::InProgress);
  EXPECT_EQ(h.result(), nullptr);
  EXPECT_EQ(calls, 0);

  Step();
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(h.succeeded());
  auto* sprite = h.Result<Sprite>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "Coin");
  EXPECT_EQ(sprite->size, (Vec2{64, 32}));
  EXPECT_EQ(sprite->color, (Color{1, 0.5f, 0, 1}));
  // Asking for the wrong type gives null instead of a miscast pointer.
  EXPECT_EQ(h.Result<Font>(), nullptr);
  Step();
  EXPECT_EQ(calls, 1);  // a completion runs once
}

TEST_F(AssetsTest, ARequestMadeDuringACompletionWaitsForTheNextFrame) {
  AssetHandle second;
  AssetHandle first = assets->Load("ui/Coin.png");
  // The second load starts while the first frame's completions are running. It must not be picked
  // up by that same pass, or a chain of loads would collapse into one frame; it takes the second
  // Step to finish.
  first.Completed([&](const AssetHandle&) { second = assets->Load("ui/Wood.png"); });
  Step();
  ASSERT_TRUE(second.isValid());
  EXPECT_FALSE(second.isDone());
  Step();
  EXPECT_TRUE(second.succeeded());
}

TEST_F(AssetsTest, AHandlerAddedToADoneHandleRunsWithinTheCall) {
  AssetHandle h = assets->Load("audio/Click");
  Step();
  ASSERT_TRUE(h.isDone());
  int calls = 0;
  h.Completed([&](const AssetHandle& done) {
    ++calls;
    EXPECT_FLOAT_EQ(done.Result<AudioClip>()->length, 0.25f);
  });
  // No Step lies between adding the handler and this check, so the call came from Completed
  // itself.
  EXPECT_EQ(calls, 1);

  // An owner that is already gone gets nothing.
  GameObject* owner = GameObject::Create("owner");
  // The owner has to be dead before the handler is added. The handle is done, so the handler would
  // otherwise run at once like the one above and make calls 2.
  DestroyImmediate(owner);
  h.Completed([&](const AssetHandle&) { ++calls; }, owner);
  EXPECT_EQ(calls, 1);
}

// Follows one key's count through its life: two loads make 2, releasing a leaves 1, c brings it
// back to 2, and releasing b and c reaches 0. The template is built once for all of that, and a
// second time only for d, which asks after the count has run out.
TEST_F(AssetsTest, OneHandlePerKeyCountsReferences) {
  AssetHandle a = assets->Load("ui/Panel.prefab");
  AssetHandle b = assets->Load("ui/Panel.prefab");
  EXPECT_TRUE(a == b);
  EXPECT_EQ(assets->RefCount(a), 2);
  Step();
  EXPECT_EQ(builds, 1);
  Object* first = a.result();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(b.result(), first);

  assets->Release(a);
  EXPECT_FALSE(a.isValid());
  EXPECT_TRUE(b.isValid());
  EXPECT_EQ(b.result(), first);

  AssetHandle c = assets->Load("ui/Panel.prefab");  // still held: no new load
  EXPECT_TRUE(c == b);
  Step();
  EXPECT_EQ(builds, 1);
  assets->Release(b);
  assets->Release(c);
  EXPECT_EQ(c.result(), nullptr);

  // Taken before the step because a raw pointer cannot tell whether its object is gone. Checking
  // after a frame allows the destruction to be deferred.
  Handle<Object> templ(first);
  Step();
  EXPECT_FALSE(templ.alive());  // the last release destroyed the template

  AssetHandle d = assets->Load("ui/Panel.prefab");
  Step();
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(d.succeeded());
}

TEST_F(AssetsTest, PrefabTemplatesStayAsleepAndCopyIntoLiveObjects) {
  AssetHandle h = assets->Load("ui/Panel.prefab");
  Step();
  auto* templ = h.Result<GameObject>();
  ASSERT_NE(templ, nullptr);
  EXPECT_FALSE(templ->activeInHierarchy());
  // The builder has added a Marker by now, so zero shows that building a template does not wake
  // its components.
  EXPECT_EQ(Marker::awakened, 0);
  EXPECT_EQ(GameObject::Find("Panel"), nullptr);

  GameObject* parent = GameObject::Create("Canvas");
  // The copy lands under a live parent and becomes active although its template is not, so the one
  // wake counted below belongs to the copy's Marker.
  GameObject* copy = Instantiate(templ, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(Marker::awakened, 1);
  EXPECT_NE(copy->transform()->Find("Title"), nullptr);
}

TEST_F(AssetsTest, EveryKindReadsItsRecord) {
  AssetHandle atlas = assets->Load("ui/Icons.spriteatlas");
  AssetHandle font = assets->Load("fonts/Main.asset");
  AssetHandle mat = assets->Load("mat/Glow.mat");
  AssetHandle text = assets->Load("text/Manifest");
  AssetHandle data = assets->Load("data/Manifest");
  Step();

  auto* a = atlas.Result<SpriteAtlas>();
  ASSERT_NE(a, nullptr);
  // The key alone would have given "Icons".
  EXPECT_EQ(a->name(), "Normal");  // the entry's own name wins over the key's
  ASSERT_NE(a->GetSprite("Gear"), nullptr);
  EXPECT_EQ(a->GetSprite("Gear")->size, (Vec2{8, 8}));
  EXPECT_EQ(a->GetSprite("Nope"), nullptr);

  auto* f = font.Result<Font>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->family, "Sans");
  EXPECT_EQ(f->size, 28);

  auto* m = mat.Result<Material>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader, "UI/Glow");
  EXPECT_FLOAT_EQ(m->GetFloat("_Alpha"), 0.5f);
  // The manifest lists three numbers for this colour; the missing alpha is read as 1.
  EXPECT_EQ(m->GetColor("_Tint"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m->GetVector("_MoveSpeed"), (Vec4{1, 2, 0.5f, 0.5f}));

  auto* t = text.Result<TextAsset>();
  ASSERT_NE(t, nullptr);
  // Both entries name the same file as their source: the text kind hands it over unchanged, while
  // the scriptable kind below parses it into data that can be searched by member.
  EXPECT_EQ(t->text, *Resources::LoadText("assets"));
  auto* d = data.Result<ScriptableAsset>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->data.contains("assets"));
}

TEST_F(AssetsTest, LabelLoadsListTheirAssetsInOrder) {
  AssetHandle coin = assets->Load("ui/Coin.png");
  AssetHandle icons = assets->LoadLabel("Icons");
  EXPECT_TRUE(icons.isList());
  // Asking again returns the same handle and counts against the label, not against its keys. Coin
  // therefore stays at 2: one for its own load and one for the label.
  EXPECT_EQ(assets->LoadLabel("Icons"), icons);
  EXPECT_EQ(assets->RefCount(coin), 2);  // the label holds its keys
  Step();
  ASSERT_TRUE(icons.succeeded());
  std::vector<Object*> list = icons.results();
  ASSERT_EQ(list.size(), 2u);
  // The order is the one written in the manifest, Wood before Coin, even though Coin was requested
  // first.
  EXPECT_EQ(static_cast<Sprite*>(list[0])->name(), "Wood");
  EXPECT_EQ(list[1], coin.result());  // the key's one asset, shared

  // The label's count is 2 here. This release lowers it to 1 and empties icons, so the next call
  // has nothing to release and the label goes on holding Coin.
  assets->Release(icons);
  assets->Release(icons);  // already emptied: nothing happens
  EXPECT_TRUE(icons == AssetHandle{});
  EXPECT_EQ(assets->RefCount(coin), 2);  // the label was asked for twice
  // The same again: the load raises the label from 1 to 2, the first release lowers it to 1 and
  // the second finds an empty handle.
  AssetHandle again = assets->LoadLabel("Icons");
  assets->Release(again);
  assets->Release(again);
  EXPECT_EQ(assets->RefCount(coin), 2);
}

TEST_F(AssetsTest, LabelFailuresAndEmptyLabels) {
  struct Case {
    const char* label;
    AssetStatus status;
    const char* error;
  };
  const Case cases[] = {
      {"Broken", AssetStatus::Failed, "label 'Broken': asset 'ui/Bad.png' (sprite): member \"size\" is malformed"},
      {"NoSuchLabel", AssetStatus::Failed, "no asset carries the label 'NoSuchLabel'"},
      {"Empty", AssetStatus::Succeeded, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AssetHandle h = assets->LoadLabel(c.label);
    Step();
    EXPECT_EQ(h.status(), c.status);
    // Matches the start of the message only, since the malformed-member text goes on to quote the
    // offending value.
    EXPECT_EQ(h.error().rfind(c.error, 0), 0u) << h.error();
    // The Broken label also lists Coin, which loads well by itself; one bad key fails the whole
    // label and no partial list is handed out.
    EXPECT_TRUE(h.results().empty());
  }
}

TEST_F(AssetsTest, AMissingKeyFailsWithAnErrorLineAndNoCrash) {
  int calls = 0;
  AssetHandle h = assets->Load("ui/Nowhere.png");
  // The log line is written during the request, while the handle's status waits for the next
  // frame.
  EXPECT_TRUE(Log::Contains("asset key 'ui/Nowhere.png' is not in the manifest", LogLevel::Error));
  h.Completed([&](const AssetHandle& done) {
    ++calls;
    EXPECT_EQ(done.status(), AssetStatus::Failed);
  });
  EXPECT_FALSE(h.isDone());  // failures arrive like successes, a frame later
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(h.result(), nullptr);
  EXPECT_EQ(h.error(), "asset key 'ui/Nowhere.png' is not in the manifest");
  // A failure is kept like a success: asking again without releasing does not retry.
  EXPECT_EQ(assets->Load("ui/Nowhere.png"), h);  // the failed handle is the key's handle too
}

TEST_F(AssetsTest, BrokenSourcesFailTheirLoad) {
  struct Case {
    const char* key;
    const char* error;
  };
  const Case cases[] = {
      {"text/Missing", "asset 'text/Missing' (text): no resource 'no/such/file'"},
      {"ui/Bad.png", "asset 'ui/Bad.png' (sprite): member \"size\" is malformed: \"big\""},
      {"ui/Orphan.prefab", "asset 'ui/Orphan.prefab' (prefab): no prefab builder 'NobodyBuildsThis' is registered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Cleared for each case, so the line found below was logged by this load and not by an earlier
    // one.
    Log::Clear();
    AssetHandle h = assets->Load(c.key);
    Step();
    EXPECT_EQ(h.status(), AssetStatus::Failed);
    EXPECT_EQ(h.error(), c.error);
    EXPECT_TRUE(Log::Contains(c.error, LogLevel::Error));
  }
}

TEST_F(AssetsTest, DelayAndFailureKnobs) {
  struct Case {
    int delay;
    int framesToComplete;
  };
  // A delay of n frames is added to the one frame that any load takes, so 0 finishes in 1 and 3
  // finishes in 4.
  const Case cases[] = {{0, 1}, {1, 2}, {3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    assets->SetDelay("audio/Click", c.delay);
    AssetHandle h = assets->Load("audio/Click");
    int frames = 0;
    // The limit of 10 turns a load that never finishes into a failed count instead of an endless
    // loop.
    while (!h.isDone() && frames < 10) {
      Step();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToComplete);
    EXPECT_TRUE(h.succeeded());
    // Without this the next case would share the finished handle for the same key, and its new
    // delay would not be tried.
    assets->Release(h);
  }

  assets->SetFailure("ui/Coin.png", "disk on fire");
  assets->SetFailure("ui/Wood.png");
  AssetHandle coin = assets->Load("ui/Coin.png");
  AssetHandle wood = assets->Load("ui/Wood.png");
  Step();
  EXPECT_EQ(coin.status(), AssetStatus::Failed);
  EXPECT_EQ(coin.error(), "disk on fire");
  EXPECT_EQ(wood.error(), "asset 'ui/Wood.png' was made to fail");

  assets->ClearTestKnobs();
  // Clearing the knobs is not enough for a retry, because the failed handle remains the key's
  // handle until it is released.
  assets->Release(coin);
  AssetHandle retry = assets->Load("ui/Coin.png");
  Step();
  EXPECT_TRUE(retry.succeeded());
}

TEST_F(AssetsTest, ReleasingALoadInProgressCancelsIt) {
  assets->SetDelay("ui/Panel.prefab", 2);
  int calls = 0;
  AssetHandle h = assets->Load("ui/Panel.prefab");
  // Copying a handle adds no reference, so the release below gives up the only one and this copy
  // goes stale with it.
  AssetHandle copy = h;
  h.Completed([&](const AssetHandle&) { ++calls; });
  assets->Release(h);
  EXPECT_FALSE(copy.isValid());
  EXPECT_EQ(copy.status(), AssetStatus::None);
  // With a delay of 2 the load would have finished in the third frame, so four frames are enough
  // to show that it was dropped.
  Step(4);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(assets->pendingCount(), 0u);

  Log::Clear();
  assets->Release(copy);  // a stale copy: a warning, nothing else
  EXPECT_TRUE(Log::Contains("no longer held", LogLevel::Warning));
}

TEST_F(AssetsTest, InstantiateBuildsUnderTheParentInALaterFrame) {
  GameObject* canvas = GameObject::Create("Canvas");
  AssetHandle a = assets->Instantiate("ui/Panel.prefab", canvas->transform());
  AssetHandle b = assets->Instantiate("ui/Panel.prefab", canvas->transform());
  EXPECT_TRUE(a.isInstance());
  EXPECT_FALSE(a == b);  // instances are never shared
  EXPECT_EQ(canvas->transform()->childCount(), 0);
  Step();
  auto* first = a.Result<GameObject>();
  auto* second = b.Result<GameObject>();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->transform()->parent(), canvas->transform());
  EXPECT_TRUE(first->activeInHierarchy());
  // Each instance wakes its own Marker, so two instances give 2.
  EXPECT_EQ(Marker::awakened, 2);

  Handle<GameObject> gone(first);
  EXPECT_TRUE(assets->ReleaseInstance(a));
  EXPECT_FALSE(a.isValid());
  // The first release emptied the handle, so a repeat reports false and does no harm.
  EXPECT_FALSE(assets->ReleaseInstance(a));
  // An instance can be given back by its object as well as by its handle.
  EXPECT_TRUE(assets->ReleaseInstance(second));
  EXPECT_FALSE(assets->ReleaseInstance(canvas));  // not made by the service
  // The objects are checked after a frame, as their destruction need not be complete when the
  // release returns.
  Step();
  EXPECT_FALSE(gone.alive());
  EXPECT_EQ(canvas->transform()->childCount(), 0);
}

TEST_F(AssetsTest, InstantiateFailures) {
  GameObject* doomed = GameObject::Create("Doomed");
  AssetHandle orphaned = assets->Instantiate("ui/Panel.prefab", doomed->transform());
  // The parent dies after the request was accepted but before the frame that would build the
  // instance, so the failure has to be found at build time.
  DestroyImmediate(doomed);
  AssetHandle notPrefab = assets->Instantiate("ui/Coin.png", nullptr);
  AssetHandle unknown = assets->Instantiate("ui/Nowhere.prefab", nullptr);
  AssetHandle cancelled = assets->Instantiate("ui/Panel.prefab", nullptr);
  // Releasing an instance that has not been made yet succeeds and cancels it.
  EXPECT_TRUE(assets->ReleaseInstance(cancelled));
  Step(2);
  EXPECT_EQ(orphaned.status(), AssetStatus::Failed);
  EXPECT_EQ(orphaned.error(), "the parent of an instance of 'ui/Panel.prefab' was destroyed before it was made");
  EXPECT_EQ(notPrefab.error(), "asset 'ui/Coin.png' is a sprite, not a prefab; nothing to instantiate");
  EXPECT_EQ(unknown.error(), "asset key 'ui/Nowhere.prefab' is not in the manifest");
  // Both the orphaned and the cancelled request name a good prefab, so zero shows that neither
  // reached the builder.
  EXPECT_EQ(builds, 0);
}

TEST_F(AssetsTest, BuiltinLoadsAreSynchronousAndKept) {
  // No frame is stepped anywhere in this test; every result comes straight from the call.
  Object* panel = assets->LoadBuiltin("ui/Panel.prefab");
  ASSERT_NE(dynamic_cast<GameObject*>(panel), nullptr);
  EXPECT_EQ(assets->LoadBuiltin("ui/Panel.prefab"), panel);
  EXPECT_EQ(builds, 1);

  auto* text = dynamic_cast<TextAsset*>(assets->LoadBuiltin("assets"));  // a plain data file
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->name(), "assets");
  EXPECT_EQ(assets->LoadBuiltin("no/such/file"), nullptr);
  EXPECT_EQ(assets->LoadBuiltin("../outside"), nullptr);  // never leaves the data folder
}

TEST_F(AssetsTest, UnloadingUnusedAssetsFreesCachedTextsAndKeepsTemplates) {
  Object* panel = assets->LoadBuiltin("ui/Panel.prefab");
  // This handle only observes the text and does not keep it loaded, which is why the unload below
  // may free it.
  Handle<Object> text(assets->LoadBuiltin("assets"));
  ASSERT_TRUE(text);
  // The return value is the number of assets freed: the text counts, the prefab template does not.
  EXPECT_EQ(assets->UnloadUnusedAssets(), 1);
  EXPECT_FALSE(text);  // freed; a new load reads the file again
  EXPECT_NE(assets->LoadBuiltin("assets"), nullptr);
  EXPECT_EQ(assets->LoadBuiltin("ui/Panel.prefab"), panel);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(assets->unloadPasses(), 1);
}

// The handle is declared outside the inner scope so that it outlives both the Runtime and the
// service, and must still answer its queries as an empty one would.
TEST(AssetsLifetime, TheServiceDiesWithItsRuntime) {
  AssetHandle h;
  Assets* first = nullptr;
  {
    Runtime rt;
    first = &Assets::Current();
    first->LoadManifest(kManifest);
    h = first->Load("ui/Coin.png");
    rt.StepFrame(0.016);
    EXPECT_TRUE(h.succeeded());
  }
  EXPECT_FALSE(h.isValid());
  EXPECT_EQ(h.result(), nullptr);
  EXPECT_EQ(Assets::TryCurrent(), nullptr);
  Runtime next;
  // A new Runtime starts without a service; the call to Current below is what makes one.
  EXPECT_EQ(Assets::TryCurrent(), nullptr);
  Assets& second = Assets::Current();
  second.LoadManifest(kManifest);
  AssetHandle again = second.Load("ui/Coin.png");
  // The key is the same, but a handle from the earlier service must not compare equal to one from
  // the new service.
  EXPECT_FALSE(again == h);
  next.StepFrame(0.016);
  EXPECT_TRUE(again.succeeded());
}

TEST(AssetsManifestTest, BrokenEntriesAreLeftOutWithAnErrorLine) {
  Log::Clear();
  AssetsManifest m;
  EXPECT_FALSE(m.Parse(R"({
    "assets": {
      "a.png": { "kind": "sprite" },
      "b.thing": { "kind": "hologram" },
      "c.prefab": { "kind": "prefab" },
      "d.png": { "kind": "sprite", "source": "just a name" }
    },
    "labels": { "L": ["a.png", "b.thing"] }
  })"));
  // Parse reports false yet keeps what it could read. Of the four entries only a.png survives, as
  // a sprite may leave out its source, and the label is cut down to the keys that remain.
  EXPECT_NE(m.Find("a.png"), nullptr);
  EXPECT_EQ(m.Find("a.png")->name, "a");
  EXPECT_EQ(m.size(), 1u);
  ASSERT_NE(m.Label("L"), nullptr);
  EXPECT_EQ(*m.Label("L"), std::vector<std::string>{"a.png"});
  EXPECT_TRUE(Log::Contains("entry 'b.thing' has no known kind", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("entry 'c.prefab' (prefab) needs a source name", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("entry 'd.png' (sprite) needs a source record", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("label 'L' names an unknown key \"b.thing\"", LogLevel::Error));

  EXPECT_FALSE(m.Parse("{ not json"));
  // Text that is not JSON leaves the manifest empty; the entry from the previous parse does not
  // linger.
  EXPECT_EQ(m.size(), 0u);
  // The name is what follows the last slash, without the extension if there is one.
  EXPECT_EQ(AssetsManifest::NameFromKey("Assets/zDriftholm/UISprites/SpriteAtlas/Normal.spriteatlas"), "Normal");
  EXPECT_EQ(AssetsManifest::NameFromKey("Assets/zDriftholm/Audio/click"), "click");
}

// The shipped manifest reads cleanly, and everything in it that needs no game code loads.
TEST(AssetsManifestTest, TheShippedManifestLoads) {
  Runtime rt;
  Log::Clear();
  Assets& assets = Assets::Current();
  // The log was cleared before Current was first called, so errors from reading the shipped
  // manifest are counted here.
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
  ASSERT_GT(assets.manifest().size(), 0u);
  std::vector<AssetHandle> handles;
  for (const auto& [key, entry] : assets.manifest().entries()) {
    // Prefabs are passed over because they need builders registered by name, and this test
    // registers none.
    if (entry.kind != AssetKind::Prefab) handles.push_back(assets.Load(key));
  }
  for (const auto& [label, keys] : assets.manifest().labels()) handles.push_back(assets.LoadLabel(label));
  // No delays are set, so a single frame completes every load, labels included.
  rt.StepFrame(0.016);
  for (const AssetHandle& h : handles) EXPECT_TRUE(h.succeeded()) << h.key() << ": " << h.error();
}

TEST_F(AssetsTest, LoadedAssetsSurviveASceneLoad) {
  // The scene's builder adds nothing, so whatever is alive after the switch was carried over and
  // not made anew.
  SceneManager::Register("Next", [](Scene&) {});
  AssetHandle panel = assets->Load("ui/Panel.prefab");
  AssetHandle coin = assets->Load("ui/Coin.png");
  // With no parent given, the instance belongs to the current scene, unlike the template it is
  // built from.
  AssetHandle instance = assets->Instantiate("ui/Panel.prefab", nullptr);
  Step();
  ASSERT_NE(panel.result(), nullptr);
  Handle<Object> made(instance.result());
  auto op = rt.LoadSceneAsync("Next");
  while (!op->isDone()) Step();
  EXPECT_EQ(&Assets::Current(), assets);
  EXPECT_NE(panel.result(), nullptr);  // the template lives with the service
  EXPECT_NE(coin.result(), nullptr);
  EXPECT_FALSE(made.alive());  // an instance goes with its scene
  EXPECT_EQ(instance.result(), nullptr);
  // Scenes are registered through a static call, so the name is taken out again for the tests that
  // follow.
  SceneManager::Unregister("Next");
}

/*
 * Tests the resource manager that loads assets, labels and instantiated prefabs by key and keeps
 * one handle or object for each. A request for something not yet loaded is answered during a later
 * frame, and requests made meanwhile share that load; once it has finished, a request is answered
 * inside the call. A failed load stays in the table, where it counts as completed and hands out
 * null until it is released. Releasing or clearing a key makes the next request start over. The
 * tests step the runtime by hand and count prefab builds to tell a shared result from a repeated
 * load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/ResourceMgr.h"

using namespace driftholm;
using engine::AssetsManifest;
using engine::GameObject;
using engine::Handle;
using engine::Log;
using engine::LogLevel;
using engine::Runtime;
using engine::Sprite;

namespace {

// The entries cover the cases the tests need: a prefab whose builder is registered, one whose
// builder is not, sprites with and without a size, a label holding only sprites and a label mixing
// a sprite with a prefab. The short UI key serves the immediate loads.
constexpr const char* kManifest = R"({
  "assets": {
    "Assets/zDriftholm/Resource/UI/MainPanel.prefab": { "kind": "prefab", "source": "Panel" },
    "Assets/zDriftholm/Resource/UI/Broken.prefab": { "kind": "prefab", "source": "NoSuchBuilder" },
    "Assets/zDriftholm/UISprites/AllResIcon/Wood.png": { "kind": "sprite", "source": { "size": [32, 32] } },
    "Assets/zDriftholm/UISprites/AllResIcon/Metal.png": { "kind": "sprite", "source": {} },
    "UI/SwitchWorldLoading": { "kind": "prefab", "source": "Panel" }
  },
  "labels": {
    "AllResIcon": ["Assets/zDriftholm/UISprites/AllResIcon/Wood.png", "Assets/zDriftholm/UISprites/AllResIcon/Metal.png"],
    "Mixed": ["Assets/zDriftholm/UISprites/AllResIcon/Wood.png", "Assets/zDriftholm/Resource/UI/MainPanel.prefab"]
  }
})";

const std::string kPanel = "Assets/zDriftholm/Resource/UI/MainPanel.prefab";
const std::string kBroken = "Assets/zDriftholm/Resource/UI/Broken.prefab";
const std::string kWood = "Assets/zDriftholm/UISprites/AllResIcon/Wood.png";

// The runtime is a member, so it exists before SetUp asks for the current assets and the manager,
// and it lives until after TearDown.
class ResourceMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    builds = 0;
    // Each run of the builder raises the count, which is how the tests see whether a load was
    // shared or repeated.
    engine::PrefabRegistry::Register("Panel", [this](engine::Transform* parent) {
      ++builds;
      GameObject* root = GameObject::Create("MainPanel", true);
      root->transform()->SetParent(parent, false);
      return root;
    });
    assets = &engine::Assets::Current();
    ASSERT_TRUE(assets->LoadManifest(kManifest));
    mgr = ResourceMgr::Instance();
    Log::Clear();
  }
  // The registered builder captures this fixture, so it must be gone from the registry before the
  // fixture is destroyed.
  void TearDown() override { engine::PrefabRegistry::Unregister("Panel"); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.StepFrame(1.0 / 60);
  }

  Runtime rt;
  engine::Assets* assets = nullptr;
  ResourceMgr* mgr = nullptr;
  int builds = 0;
};

}  // namespace

TEST_F(ResourceMgrTest, TwoRequestsInOneFrameShareOneLoad) {
  std::vector<GameObject*> got;
  mgr->LoadAssetsAsync<GameObject>(kPanel, [&](GameObject* g) { got.push_back(g); });
  mgr->LoadAssetsAsync<GameObject>(kPanel, [&](GameObject* g) { got.push_back(g); });
  EXPECT_TRUE(Log::Contains(kPanel, LogLevel::Debug));  // the key is a debug line
  EXPECT_TRUE(got.empty());
  Step();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0], nullptr);
  // Both callers get the same template object, not a copy each, so a change made by one would be
  // seen by the other.
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(builds, 1);

  // A request once it is loaded is answered inside the call.
  GameObject* third = nullptr;
  mgr->LoadAssetsAsync<GameObject>(kPanel, [&](GameObject* g) { third = g; });
  EXPECT_EQ(third, got[0]);
  mgr->LoadAssetsAsync<GameObject>(kPanel);  // no callback: nothing to call
}

TEST_F(ResourceMgrTest, AfterReleaseTheKeyLoadsAgain) {
  GameObject* first = nullptr;
  mgr->LoadAssetsAsync<GameObject>(kPanel, [&](GameObject* g) { first = g; });
  Step();
  // The handle can be asked whether the template is alive after the release, when the raw pointer
  // may no longer be used.
  Handle<GameObject> firstTemplate(first);
  mgr->Release(kPanel);
  EXPECT_FALSE(mgr->IsAssetsAsyncCompled(kPanel));
  GameObject* second = nullptr;
  mgr->LoadAssetsAsync<GameObject>(kPanel, [&](GameObject* g) { second = g; });
  // Still null after the call: the released key is loading again and waits for the next frame.
  EXPECT_EQ(second, nullptr);
  Step();
  EXPECT_EQ(builds, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(firstTemplate.alive());
  mgr->Release("never/loaded");  // ignored
}

TEST_F(ResourceMgrTest, AFailedLoadCallsNothingThenHandsOutNull) {
  assets->SetFailure(kWood, "disk on fire");
  int calls = 0;
  mgr->LoadAssetsAsync<Sprite>(kWood, [&](Sprite*) { ++calls; });
  Step();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Log::Contains("Failed to load assets: disk on fire", LogLevel::Error));
  EXPECT_TRUE(mgr->IsAssetsAsyncCompled(kWood));  // the failed handle stays

  // A non-null marker that is never dereferenced. Finding null afterwards proves that the callback
  // ran and was given null, which a pointer starting as null could not show.
  Sprite* later = reinterpret_cast<Sprite*>(0x1);
  mgr->LoadAssetsAsync<Sprite>(kWood, [&](Sprite* s) {
    ++calls;
    later = s;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(later, nullptr);
}

// The type is checked for each request against the one loaded handle. Asking for a font fails, but
// the sprite under the same key remains usable, and the last request gets it inside the call.
TEST_F(ResourceMgrTest, AResultOfAnotherTypeIsNull) {
  int calls = 0;
  mgr->LoadAssetsAsync<engine::Font>(kWood, [&](engine::Font*) { ++calls; });
  Step();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Log::Contains("Failed to load assets: '" + kWood + "' is not a Font", LogLevel::Error));
  engine::Font* font = reinterpret_cast<engine::Font*>(0x1);
  mgr->LoadAssetsAsync<engine::Font>(kWood, [&](engine::Font* f) { font = f; });
  EXPECT_EQ(font, nullptr);
  Sprite* sprite = nullptr;
  mgr->LoadAssetsAsync<Sprite>(kWood, [&](Sprite* s) { sprite = s; });
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->size, (engine::Vec2{32, 32}));
}

TEST_F(ResourceMgrTest, LabelLoadsHandOverAListOfT) {
  std::vector<std::string> names;
  int calls = 0;
  mgr->LoadAssetsAsyncByLable<Sprite>("AllResIcon", [&](const std::vector<Sprite*>* list) {
    ++calls;
    ASSERT_NE(list, nullptr);
    // The names are copied out during the callback, so nothing here depends on how long the list
    // itself lives.
    for (Sprite* s : *list) names.push_back(s->name());
  });
  Step();
  EXPECT_EQ(calls, 1);
  // The order is that of the label's entries in the manifest.
  EXPECT_EQ(names, (std::vector<std::string>{"Wood", "Metal"}));

  // A label that holds something else is no list of sprites.
  mgr->LoadAssetsAsyncByLable<Sprite>("Mixed", [&](const std::vector<Sprite*>*) { ++calls; });
  Step();
  // The count stays at 1 because one entry of the wrong type fails the whole label: the callback
  // does not get a shortened list.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Log::Contains("Failed to load assets: label 'Mixed'", LogLevel::Error));
  const std::vector<Sprite*>* again = reinterpret_cast<const std::vector<Sprite*>*>(0x1);
  mgr->LoadAssetsAsyncByLable<Sprite>("Mixed", [&](const std::vector<Sprite*>* list) { again = list; });
  EXPECT_EQ(again, nullptr);

  // Release of a name that is only a label releases the label's handle.
  mgr->Release("AllResIcon");
  EXPECT_FALSE(mgr->IsAssetsAsyncCompled("AllResIcon"));
  engine::AssetHandle fresh = assets->LoadLabel("AllResIcon");
  // A count of 1 is the reference just taken, so the manager has given up its own; a leftover one
  // would make it higher.
  EXPECT_EQ(assets->RefCount(fresh), 1);
}

TEST_F(ResourceMgrTest, OneObjectPerInstantiatedKey) {
  GameObject* canvas = GameObject::Create("FullScreenUI", true);
  GameObject* other = GameObject::Create("Elsewhere", true);
  std::vector<GameObject*> got;
  mgr->LoadInstantiateAsync(kPanel, [&](GameObject* g) { got.push_back(g); }, canvas->transform());
  // The key alone decides which object is handed out. This second parent is ignored because the
  // first request has already fixed where the object will stand.
  mgr->LoadInstantiateAsync(kPanel, [&](GameObject* g) { got.push_back(g); }, other->transform());
  // A pending request does not count as completed.
  EXPECT_FALSE(mgr->IsAssetsAsyncCompled(kPanel));
  Step();
  ASSERT_EQ(got.size(), 2u);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0]->transform()->parent(), canvas->transform());
  EXPECT_EQ(other->transform()->childCount(), 0);
  EXPECT_TRUE(mgr->IsAssetsAsyncCompled(kPanel));

  mgr->LoadInstantiateAsync(kPanel, [&](GameObject* g) { got.push_back(g); }, canvas->transform());
  ASSERT_EQ(got.size(), 3u);  // already made: answered inside the call
  EXPECT_EQ(got[2], got[0]);
  EXPECT_EQ(builds, 1);
}

TEST_F(ResourceMgrTest, ReleaseAndClearOfInstances) {
  GameObject* canvas = GameObject::Create("FullScreenUI", true);
  GameObject* made = nullptr;
  mgr->LoadInstantiateAsync(kPanel, [&](GameObject* g) { made = g; }, canvas->transform());
  Step();
  ASSERT_NE(made, nullptr);

  // Clearing forgets the object without destroying it; the next request makes another.
  mgr->ClearInstantiateRes();
  EXPECT_FALSE(mgr->IsAssetsAsyncCompled(kPanel));
  GameObject* second = nullptr;
  mgr->LoadInstantiateAsync(kPanel, [&](GameObject* g) { second = g; }, canvas->transform());
  Step();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, made);
  EXPECT_EQ(canvas->transform()->childCount(), 2);

  Handle<GameObject> secondHandle(second);
  // True means that an instance was found and released. A second release of the same key finds
  // nothing and returns false, as does a key that was never made.
  EXPECT_TRUE(mgr->ReleaseInstantiateAsync(kPanel));
  EXPECT_FALSE(mgr->ReleaseInstantiateAsync(kPanel));
  EXPECT_FALSE(mgr->ReleaseInstantiateAsync("never/made"));
  // The released object is checked only after a frame, to give its destruction time to take
  // effect.
  Step();
  EXPECT_FALSE(secondHandle.alive());
  // The child left over is the first object, which the manager forgot when it was cleared.
  EXPECT_EQ(canvas->transform()->childCount(), 1);
}

TEST_F(ResourceMgrTest, AnInstanceDestroyedUnderTheTableIsMadeAnew) {
  GameObject* canvas = GameObject::Create("FullScreenUI", true);
  GameObject* made = nullptr;
  mgr->LoadInstantiateAsync(kPanel, [&](GameObject* g) { made = g; }, canvas->transform());
  Step();
  ASSERT_NE(made, nullptr);
  // The table still has an entry for this key, but its object is dead. The next request must
  // notice that instead of handing out the old pointer.
  engine::DestroyImmediate(made);  // as a world switch does with its scene

  GameObject* again = nullptr;
  int calls = 0;
  mgr->LoadInstantiateAsync(kPanel, [&](GameObject* g) {
    ++calls;
    again = g;
  }, canvas->transform());
  // The callback arrives after this step and the build count reaches 2, so the replacement is a
  // real second build.
  Step();
  EXPECT_EQ(calls, 1);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsAlive());
  EXPECT_EQ(builds, 2);
}

TEST_F(ResourceMgrTest, AFailedInstantiationCallsNothingThenNull) {
  int calls = 0;
  GameObject* got = reinterpret_cast<GameObject*>(0x1);
  mgr->LoadInstantiateAsync(kBroken, [&](GameObject*) { ++calls; }, nullptr);
  Step();
  EXPECT_EQ(calls, 0);
  // Completed does not mean successful: the broken prefab counts as done even though no object
  // exists.
  EXPECT_TRUE(mgr->IsAssetsAsyncCompled(kBroken));
  mgr->LoadInstantiateAsync(kBroken, [&](GameObject* g) {
    ++calls;
    got = g;
  }, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
}

TEST_F(ResourceMgrTest, IsAssetsAsyncCompledOfAKeyNeverRequestedIsFalse) {
  EXPECT_FALSE(mgr->IsAssetsAsyncCompled("Assets/zDriftholm/never.prefab"));
  // A load may be started without a callback, just to have the asset ready; completion is then
  // seen by asking for the key.
  mgr->LoadAssetsAsync<Sprite>(kWood);
  EXPECT_FALSE(mgr->IsAssetsAsyncCompled(kWood));
  Step();
  EXPECT_TRUE(mgr->IsAssetsAsyncCompled(kWood));
  mgr->LoadAssetsAsyncByLable<Sprite>("AllResIcon", {});
  Step();
  EXPECT_TRUE(mgr->IsAssetsAsyncCompled("AllResIcon"));
}

TEST_F(ResourceMgrTest, BuiltinResourcesLoadAtOnce) {
  auto* byFolder = mgr->Load<GameObject>(ResFolder::UI, "SwitchWorldLoading");
  ASSERT_NE(byFolder, nullptr);
  EXPECT_EQ(mgr->Load<GameObject>("UI/SwitchWorldLoading"), byFolder);
  // The key exists but holds a prefab, so asking for a sprite gives null, the same answer as for
  // an unknown name.
  EXPECT_EQ(mgr->Load<Sprite>("UI/SwitchWorldLoading"), nullptr);
  auto* text = mgr->Load<engine::TextAsset>("assets");
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->text.empty());
  EXPECT_EQ(mgr->Load<engine::TextAsset>("UI/Nothing"), nullptr);
}

// The shortcuts build their keys from the folder constants; each key is looked up as given.
TEST_F(ResourceMgrTest, ShortcutsBuildTheirKeys) {
  GameObject* parent = GameObject::Create("parent");
  engine::Transform* p = parent->transform();
  struct Case {
    std::function<void()> call;
    std::string key;
  };
  // An absent folder and an empty one differ: nullopt leaves the folder out, while "" still adds
  // its slash and gives "UISprites//Coin.png". Effects and sounds get no file extension.
  const std::vector<Case> cases = {
      {[] { ResourceMgr::LoadSprite("Wood", "AllResIcon", {}); }, "Assets/zDriftholm/UISprites/AllResIcon/Wood.png"},
      {[] { ResourceMgr::LoadSprite("Coin", std::nullopt, {}); }, "Assets/zDriftholm/UISprites/Coin.png"},
      {[] { ResourceMgr::LoadSprite("Coin", "", {}); }, "Assets/zDriftholm/UISprites//Coin.png"},
      {[] { ResourceMgr::LoadPublicSprite("Star", std::nullopt, {}); }, "Assets/zDriftholm/UISprites/Public/Star.png"},
      {[] { ResourceMgr::LoadSpriteAtlas("Normal", {}); },
       "Assets/zDriftholm/UISprites/SpriteAtlas/Normal.spriteatlas"},
      {[] { ResourceMgr::LoadEffect("Smoke", {}); }, "Assets/zDriftholm/Prefabs/Effect/Smoke"},
      {[] { ResourceMgr::LoadFont("Main", {}); }, "Assets/zDriftholm/Resource/Fonts/Main.asset"},
      {[] { ResourceMgr::LoadSceneModel("coachFX", "Coach", {}); }, "Assets/zDriftholm/Prefabs/Model/Coach/coachFX.prefab"},
      {[] { ResourceMgr::LoadModelMaterial("Glow", std::nullopt, {}); }, "Assets/zDriftholm/Materials/Glow.mat"},
      {[] { ResourceMgr::LoadUI("ShopPanel", std::nullopt, {}); }, "Assets/zDriftholm/Resource/UI/ShopPanel.prefab"},
      {[] { ResourceMgr::LoadSound("click", {}); }, "Assets/zDriftholm/Audio/click"},
      {[p] { ResourceMgr::LoadInstantiateEffect("Burst", p, {}); }, "Assets/zDriftholm/Prefabs/Effect/Burst"},
      {[p] { ResourceMgr::LoadInstantiateSceneModel("Boat", "Vehicles", p, {}); },
       "Assets/zDriftholm/Prefabs/Model/Vehicles/Boat.prefab"},
      {[p] { ResourceMgr::LoadInstantiateSceneBuildObj("Camp_Lv2", 1, p, {}); },
       "Assets/zDriftholm/Resource/Build/Scene_1/Camp_Lv2.prefab"},
      {[p] { ResourceMgr::LoadInstantiateUI("MainPanel", "Main", p, {}); },
       "Assets/zDriftholm/Resource/UI/Main/MainPanel.prefab"},
      {[p] { ResourceMgr::LoadInstantiateUI("TaskPanel", p, {}); }, "Assets/zDriftholm/Resource/UI/TaskPanel.prefab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.call();
    Step();
    // Of these keys only the Wood sprite is in the manifest, so the other loads fail. That is
    // enough, because a failed load counts as completed while a key never requested does not, so a
    // single wrong character in a built key would fail here.
    EXPECT_TRUE(mgr->IsAssetsAsyncCompled(c.key));
  }
}

// The tables are static; handles of an earlier run are forgotten, not handed out.
TEST(ResourceMgrTables, OutliveTheirRuntimeWithoutHandingOutDeadHandles) {
  engine::PrefabRegistry::Register("Panel", [](engine::Transform* parent) {
    GameObject* root = GameObject::Create("MainPanel", true);
    root->transform()->SetParent(parent, false);
    return root;
  });
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Declared inside the loop, so the first runtime is destroyed before the second run begins,
    // while the manager's static tables live on.
    Runtime rt;
    engine::Assets::Current().LoadManifest(kManifest);
    GameObject* templ = nullptr;
    GameObject* instance = nullptr;
    ResourceMgr::Instance()->LoadAssetsAsync<GameObject>(kPanel, [&](GameObject* g) { templ = g; });
    ResourceMgr::Instance()->LoadInstantiateAsync(kPanel, [&](GameObject* g) { instance = g; }, nullptr);
    // In the second run this is the real check: a finished handle left from the first run would
    // have answered inside the call and set the pointer already.
    EXPECT_EQ(templ, nullptr);
    rt.StepFrame(0.016);
    EXPECT_NE(templ, nullptr);
    EXPECT_NE(instance, nullptr);
  }
  engine::PrefabRegistry::Unregister("Panel");
}

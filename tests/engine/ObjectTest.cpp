#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
  std::string label = "r";
  void Awake() override { g_calls->push_back(label + ":Awake"); }
  void OnEnable() override { g_calls->push_back(label + ":OnEnable"); }
  void Start() override { g_calls->push_back(label + ":Start"); }
  void Update() override { g_calls->push_back(label + ":Update"); }
  void LateUpdate() override { g_calls->push_back(label + ":LateUpdate"); }
  void OnDisable() override { g_calls->push_back(label + ":OnDisable"); }
  void OnDestroy() override { g_calls->push_back(label + ":OnDestroy"); }
};

struct Holder : Component {
  Handle<GameObject> other;
  void OnCloned(const CloneMap& map) override { other = map.Remap(other); }
};

class ObjectTest : public ::testing::Test {
 protected:
  ObjectTest() { g_calls = &calls; }
  ~ObjectTest() override {
    rt_.reset();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
  std::unique_ptr<Runtime> rt_ = std::make_unique<Runtime>();
  Runtime& rt = *rt_;
};

}  // namespace

TEST_F(ObjectTest, HandleToDestroyedObjectIsEmpty) {
  GameObject* go = GameObject::Create("a");
  auto* rec = go->AddComponent<Recorder>();
  Handle<GameObject> hgo(go);
  Handle<Recorder> hrec(rec);
  Handle<Component> base = hrec;
  Destroy(go);
  EXPECT_TRUE(hgo);  // deferred to the end of the frame
  rt.StepFrame(1.0 / 60);
  EXPECT_FALSE(hgo);
  EXPECT_FALSE(hrec);
  EXPECT_TRUE(base == nullptr);
}

TEST_F(ObjectTest, LifecycleOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));  // creation runs inside AddComponent
  rt.StepFrame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
  calls.clear();
  go->SetActive(false);
  go->SetActive(true);
  DestroyImmediate(go);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:OnDisable", "r:OnEnable", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(ObjectTest, InactiveObjectWakesOnFirstActivation) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Recorder>();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(ObjectTest, FindByNameAndPath) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* text = GameObject::Create("LoadingText");
  text->transform()->SetParent(canvas->transform());
  GameObject* bar = GameObject::Create("Bar");
  GameObject* bg = GameObject::Create("BarBg");
  bg->transform()->SetParent(text->transform());
  bar->transform()->SetParent(bg->transform());
  EXPECT_EQ(GameObject::Find("Canvas/LoadingText"), text);
  EXPECT_EQ(GameObject::Find("Bar"), bar);
  EXPECT_EQ(text->transform()->Find("BarBg/Bar"), bar->transform());
  EXPECT_EQ(text->transform()->Find("Nope"), nullptr);
  bar->SetActive(false);
  EXPECT_EQ(GameObject::Find("Bar"), nullptr);  // only active objects are found
}

TEST_F(ObjectTest, FindObjectOfTypeSkipsInactive) {
  GameObject* a = GameObject::Create("a");
  auto* ra = a->AddComponent<Recorder>();
  GameObject* b = GameObject::Create("b");
  auto* rb = b->AddComponent<Recorder>();
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), ra);
  a->SetActive(false);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), rb);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(true), ra);
}

TEST_F(ObjectTest, WorldTransformsComposeThroughParents) {
  GameObject* p = GameObject::Create("p");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetLocalEulerAngles({0, 90, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c");
  c->transform()->SetParent(p->transform(), false);
  c->transform()->SetLocalPosition({0, 0, 1});
  Vec3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // Reparenting with world placement kept.
  c->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform()->position().x, 12, 1e-4);
  Vec3 local = p->transform()->InverseTransformPoint({12, 0, 0});
  EXPECT_NEAR(local.z, 1, 1e-4);
}

TEST_F(ObjectTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
  GameObject* tpl = GameObject::Create("Item");
  GameObject* icon = GameObject::Create("Icon");
  icon->transform()->SetParent(tpl->transform());
  auto* holder = tpl->AddComponent<Holder>();
  holder->other = Handle<GameObject>(icon);
  auto* rec = tpl->AddComponent<Recorder>();
  rec->label = "tpl";
  GameObject* parent = GameObject::Create("List");
  calls.clear();
  GameObject* copy = Instantiate(tpl, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Item");
  EXPECT_EQ(parent->transform()->GetChild(0), copy->transform());
  auto* copyHolder = copy->GetComponent<Holder>();
  ASSERT_NE(copyHolder, nullptr);
  EXPECT_EQ(copyHolder->other.get(), copy->transform()->Find("Icon")->gameObject());
  EXPECT_EQ(copy->GetComponent<Recorder>()->label, "tpl");
  EXPECT_EQ(calls, (std::vector<std::string>{"tpl:Awake", "tpl:OnEnable"}));
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime) {
  GameObject* go = GameObject::Create("fx");
  Handle<GameObject> h(go);
  Destroy(go, 1.0f);
  rt.Run(0.9);
  EXPECT_TRUE(h);
  rt.Run(0.2);
  EXPECT_FALSE(h);
}

TEST_F(ObjectTest, SiblingOrder) {
  GameObject* p = GameObject::Create("p");
  std::vector<GameObject*> kids;
  for (const char* n : {"a", "b", "c"}) {
    kids.push_back(GameObject::Create(n));
    kids.back()->transform()->SetParent(p->transform());
  }
  kids[0]->transform()->SetAsLastSibling();
  EXPECT_EQ(p->transform()->GetChild(0)->gameObject()->name(), "b");
  EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 2);
  kids[0]->transform()->SetSiblingIndex(0);
  EXPECT_EQ(p->transform()->GetChild(0)->gameObject()->name(), "a");
  Log::Clear();
  EXPECT_EQ(p->transform()->GetChild(5), nullptr);
  EXPECT_TRUE(Log::Contains("out of range", LogLevel::Error));
}

TEST_F(ObjectTest, HiddenThenDestroyedBeforeStartIsForgotten) {
  GameObject* go = GameObject::Create("hidden");
  go->AddComponent<Recorder>();
  go->SetActive(false);
  Destroy(go);
  rt.StepFrame(0.016);
  rt.StepFrame(0.016);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Start"), 0);
}

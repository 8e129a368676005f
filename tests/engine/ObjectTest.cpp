/*
 * Checks the engine's object model through its public calls: lifecycle callbacks, deferred and
 * immediate destruction, name and type lookup, cloning, and transform arithmetic with its caches.
 * Components defined here append text to a vector owned by the fixture, reached through one global
 * pointer, and tests step frames and compare that vector with the expected order. The fixture
 * builds a runtime before the test body creates objects and drops it before the pointer is
 * cleared. The transform tests instead recompute each answer the long way and compare, often bit
 * for bit, so a cached or shortened path that differs in the last bit fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {

// Points at the running fixture's calls vector, because the callbacks take no arguments and have
// no other way to reach it. It is null outside an ObjectTest, so a recording component must not
// run there.
std::vector<std::string>* g_calls = nullptr;

// Turns each callback into one "label:Callback" entry. The label is read at the moment of the
// call, so Awake and OnEnable, which run inside AddComponent on an active object, still record the
// default "r".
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

// Carries a handle that cloning has to redirect: OnCloned passes it through the map, so a
// reference to an object inside the copied tree becomes one to that object's copy.
struct Holder : Component {
  Handle<GameObject> other;
  void OnCloned(const CloneMap& map) override { other = map.Remap(other); }
};

class ObjectTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the vector already exists when its address
  // is taken.
  ObjectTest() { g_calls = &calls; }
  ~ObjectTest() override {
    // The runtime goes first because callbacks fired while it is torn down would still write
    // through g_calls. Clearing the pointer before this would make such a callback dereference
    // null.
    rt_.reset();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
  std::unique_ptr<Runtime> rt_ = std::make_unique<Runtime>();
  // Binds to *rt_, so it must stay declared after rt_. It is only a shorthand and dangles once the
  // destructor has reset rt_.
  Runtime& rt = *rt_;
};

}  // namespace

TEST_F(ObjectTest, HandleToDestroyedObjectIsEmpty) {
  GameObject* go = GameObject::Create("a");
  auto* rec = go->AddComponent<Recorder>();
  Handle<GameObject> hgo(go);
  Handle<Recorder> hrec(rec);
  // A handle converts to one of a base type, and the converted handle has to empty together with
  // the one it came from.
  Handle<Component> base = hrec;
  Destroy(go);
  EXPECT_TRUE(hgo);  // deferred to the end of the frame
  // The destroy is carried out by the end of this step, taking the component along with its
  // object, so the three handles are checked right after it.
  rt.StepFrame(1.0 / 60);
  EXPECT_FALSE(hgo);
  EXPECT_FALSE(hrec);
  EXPECT_TRUE(base == nullptr);
}

TEST_F(ObjectTest, LifecycleOrder) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));  // creation runs inside AddComponent
  // Start waits for the first frame and then runs ahead of Update and LateUpdate within that same
  // frame.
  rt.StepFrame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
  calls.clear();
  // Hiding and showing an object that has woken gives OnDisable and OnEnable but no second Awake.
  // The immediate destroy then runs OnDisable before OnDestroy without needing a frame.
  go->SetActive(false);
  go->SetActive(true);
  DestroyImmediate(go);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:OnDisable", "r:OnEnable", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(ObjectTest, InactiveObjectWakesOnFirstActivation) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c");
  // Parenting must come before AddComponent. The child is active in itself, so without the hidden
  // parent above it Awake would run inside AddComponent and the list would not be empty.
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Recorder>();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  // Activating the parent is enough to wake the child's component, with Awake before OnEnable,
  // although nothing is called on the child itself.
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

// The tree built here is Canvas/LoadingText/BarBg/Bar. The static Find accepts a path from a root
// or a bare name at any of these depths, while the transform's Find takes a path relative to
// itself and gives null on a miss.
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
  // Both components qualify, and the one created first wins.
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), ra);
  a->SetActive(false);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), rb);
  // Passing true lets hidden objects count again, so the answer returns to the first created
  // although it is still inactive.
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(true), ra);
}

TEST_F(ObjectTest, WorldTransformsComposeThroughParents) {
  GameObject* p = GameObject::Create("p");
  p->transform()->SetPosition({10, 0, 0});
  p->transform()->SetLocalEulerAngles({0, 90, 0});
  p->transform()->SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c");
  // False keeps the child's local values as they are instead of its world placement, so the local
  // point set next is measured in the parent's space.
  c->transform()->SetParent(p->transform(), false);
  c->transform()->SetLocalPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2, 0, 0),
  // then offset by 10 to give (12, 0, 0).
  Vec3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // Reparenting with world placement kept.
  c->transform()->SetParent(nullptr, true);
  EXPECT_NEAR(c->transform()->position().x, 12, 1e-4);
  // The same steps undone in reverse: 12 - 10 leaves (2, 0, 0), turning back gives (0, 0, 2), and
  // dividing by the scale of 2 gives z = 1.
  Vec3 local = p->transform()->InverseTransformPoint({12, 0, 0});
  EXPECT_NEAR(local.z, 1, 1e-4);
}

TEST_F(ObjectTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
  GameObject* tpl = GameObject::Create("Item");
  GameObject* icon = GameObject::Create("Icon");
  icon->transform()->SetParent(tpl->transform());
  auto* holder = tpl->AddComponent<Holder>();
  // The handle points inside the tree about to be copied, which is the case the clone map has to
  // redirect.
  holder->other = Handle<GameObject>(icon);
  auto* rec = tpl->AddComponent<Recorder>();
  rec->label = "tpl";
  GameObject* parent = GameObject::Create("List");
  // Drops the template's own "r:Awake" and "r:OnEnable", recorded in AddComponent before its label
  // was set, so that what follows comes from the copy alone.
  calls.clear();
  GameObject* copy = Instantiate(tpl, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Item");
  EXPECT_EQ(parent->transform()->GetChild(0), copy->transform());
  auto* copyHolder = copy->GetComponent<Holder>();
  ASSERT_NE(copyHolder, nullptr);
  // The copied handle must name the copy's own Icon. Still naming the template's Icon would mean
  // the remap had not run.
  EXPECT_EQ(copyHolder->other.get(), copy->transform()->Find("Icon")->gameObject());
  EXPECT_EQ(copy->GetComponent<Recorder>()->label, "tpl");
  // The "tpl" label shows that field values are copied before Awake runs on the copy, unlike
  // AddComponent, where Awake sees the defaults.
  EXPECT_EQ(calls, (std::vector<std::string>{"tpl:Awake", "tpl:OnEnable"}));
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime) {
  GameObject* go = GameObject::Create("fx");
  Handle<GameObject> h(go);
  Destroy(go, 1.0f);
  // After 0.9 s the 1 s delay is still running; the further 0.2 s brings the total to 1.1 s and
  // passes it.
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
  // Moving the first child last turns a, b, c into b, c, a, so "a" sits at index 2. Setting index
  // 0 then restores a, b, c.
  kids[0]->transform()->SetAsLastSibling();
  EXPECT_EQ(p->transform()->GetChild(0)->gameObject()->name(), "b");
  EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 2);
  kids[0]->transform()->SetSiblingIndex(0);
  EXPECT_EQ(p->transform()->GetChild(0)->gameObject()->name(), "a");
  // Clearing the log first makes sure the message matched below was written by this GetChild call.
  // An index past the end gives null and an error line instead of failing hard.
  Log::Clear();
  EXPECT_EQ(p->transform()->GetChild(5), nullptr);
  EXPECT_TRUE(Log::Contains("out of range", LogLevel::Error));
}

TEST_F(ObjectTest, HiddenThenDestroyedBeforeStartIsForgotten) {
  GameObject* go = GameObject::Create("hidden");
  go->AddComponent<Recorder>();
  go->SetActive(false);
  Destroy(go);
  // The first frame carries out the destroy and the second would expose a Start still queued for
  // the vanished component.
  rt.StepFrame(0.016);
  rt.StepFrame(0.016);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Start"), 0);
}

TEST_F(ObjectTest, HiddenBeforeItsStartGetsItWhenShown) {
  GameObject* go = GameObject::Create("pooled");
  auto* rec = go->AddComponent<Recorder>();
  go->SetActive(false);
  // Frames pass while the object is hidden, and its pending Start must neither run nor be lost.
  rt.StepFrame(0.016);
  rt.StepFrame(0.016);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Start"), 0);
  calls.clear();
  go->SetActive(true);
  rt.StepFrame(0.016);
  // No Awake appears, since that ran at AddComponent. The Start that was held back runs in the
  // first frame after showing, before Update.
  EXPECT_EQ(calls, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
  // Shown again later, it has started already.
  go->SetActive(false);
  go->SetActive(true);
  rec->SetEnabled(false);
  rec->SetEnabled(true);
  rt.StepFrame(0.016);
  // The vector was last cleared before the first showing, so the count of 1 is the Start from that
  // frame. Toggling the object and then the component must not add another.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r:Start"), 1);
}

TEST_F(ObjectTest, UpdatesKeepCreationOrderThroughHidingAndShowing) {
  // Records its bare label and can run a hook from inside its own Update, which lets the test
  // change activation while the update pass is under way. Setting the label after AddComponent is
  // fine, as only Update reads it.
  struct Named : Component {
    std::string label;
    std::function<void()> onUpdate;
    void Update() override {
      g_calls->push_back(label);
      if (onUpdate) onUpdate();
    }
  };
  std::vector<GameObject*> objects;
  std::vector<Named*> parts;
  for (const char* label : {"a", "b", "c", "d"}) {
    objects.push_back(GameObject::Create(label));
    parts.push_back(objects.back()->AddComponent<Named>());
    parts.back()->label = label;
  }
  rt.StepFrame(0.016);
  objects[0]->SetActive(false);
  objects[2]->SetActive(false);
  calls.clear();
  rt.StepFrame(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "d"}));
  // Shown again they take their old places; "c", shown by "b" during the pass, still runs in it,
  // "a", shown by "d" behind its place, waits for the next frame.
  parts[1]->onUpdate = [&] { objects[2]->SetActive(true); };
  // Both hooks run during the pass: "b" opens a place that lies ahead, "d" one that was already
  // passed.
  parts[3]->onUpdate = [&] { objects[0]->SetActive(true); };
  calls.clear();
  rt.StepFrame(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "c", "d"}));
  // The hooks are removed so the next frame shows the settled order without further activation
  // from inside the pass.
  parts[1]->onUpdate = nullptr;
  parts[3]->onUpdate = nullptr;
  calls.clear();
  rt.StepFrame(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
  // Many come and go: the order holds after the holes are swept out.
  std::vector<GameObject*> more;
  for (int i = 0; i < 200; ++i) more.push_back(GameObject::Create("x"));
  for (GameObject* o : more) o->AddComponent<Named>()->label = "x";
  // These destroys are deferred, so the 200 extra objects may still update in the next frame; the
  // vector is cleared after it. "b" is hidden while they are removed, so its return tests that its
  // old place between "a" and "c" survived.
  for (GameObject* o : more) Destroy(o);
  objects[1]->SetActive(false);
  rt.StepFrame(0.016);
  objects[1]->SetActive(true);
  calls.clear();
  rt.StepFrame(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Most of a crowd leaves at once (its holes are swept out at the frame's end), some come back:
// every frame the ones taking part update in the order they were made, whichever way they left.
TEST_F(ObjectTest, UpdatesKeepCreationOrderWhenMostLeaveAndSomeComeBack) {
  // Records its number, which the test sets in creation order, so a correct frame reads as an
  // ascending list.
  struct Numbered : Component {
    int n = 0;
    void Update() override { g_calls->push_back(std::to_string(n)); }
  };
  // One way of dropping out of the updates, with its undo. An empty comeBack marks the ways that
  // destroy the object, and the loop below branches on it.
  struct Way {
    const char* how;
    std::function<void(Numbered*)> leave;
    std::function<void(Numbered*)> comeBack;  // none: it cannot
  };
  const std::vector<Way> ways = {
      {"hidden", [](Numbered* c) { c->gameObject()->SetActive(false); }, [](Numbered* c) { c->gameObject()->SetActive(true); }},
      {"switched off", [](Numbered* c) { c->SetEnabled(false); }, [](Numbered* c) { c->SetEnabled(true); }},
      {"destroyed at the frame's end", [](Numbered* c) { Destroy(c->gameObject()); }, nullptr},
      {"destroyed at once", [](Numbered* c) { DestroyImmediate(c->gameObject()); }, nullptr},
  };
  // Steps one frame itself and compares what updated in it, so each call also moves time on and
  // gives the engine another chance to tidy its lists.
  auto expect = [&](const std::vector<int>& numbers) {
    std::vector<std::string> want;
    for (int n : numbers) want.push_back(std::to_string(n));
    calls.clear();
    rt.StepFrame(0.016);
    EXPECT_EQ(calls, want);
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    std::vector<Numbered*> crowd;
    for (int i = 0; i < 24; ++i) {
      crowd.push_back(GameObject::Create("n")->AddComponent<Numbered>());
      crowd.back()->n = i;
    }
    expect({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
    const std::vector<int> stay = {0, 5, 11, 23};
    for (int i = 0; i < 24; ++i) {
      // 20 of the 24 leave, in the middle of the list as well as near its ends; 0 and 23 stay to
      // pin both ends.
      if (std::find(stay.begin(), stay.end(), i) == stay.end()) way.leave(crowd[static_cast<std::size_t>(i)]);
    }
    rt.StepFrame(0.016);  // a destroy may wait for this frame's end
    // Checked in two frames running, so that the order is seen to hold after any tidying done at
    // the end of the first.
    expect(stay);
    expect(stay);
    std::vector<Numbered*> alive;
    if (way.comeBack) {
      // They return as 19, 2, 7 on purpose: the expected list is ascending, so a component
      // appended on return would show up out of place.
      for (int i : {19, 2, 7}) way.comeBack(crowd[static_cast<std::size_t>(i)]);
      expect({0, 2, 5, 7, 11, 19, 23});
      // Leaving and returning between two frames must neither lose the place nor make the
      // component update twice.
      way.leave(crowd[5]);
      way.comeBack(crowd[5]);
      expect({0, 2, 5, 7, 11, 19, 23});
      // This also calls comeBack on those already taking part, which must not enter them a second
      // time.
      for (Numbered* c : crowd) way.comeBack(c);
      expect({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
      alive = crowd;
    } else {
      // With no way back, a new component stands in for the returning ones: made last, it must
      // update after the four that stayed.
      Numbered* late = GameObject::Create("n")->AddComponent<Numbered>();
      late->n = 99;
      expect({0, 5, 11, 23, 99});
      // The other pointers in crowd belong to destroyed components and must not be touched, so
      // only the four that stayed and the late one are collected.
      for (int i : stay) alive.push_back(crowd[static_cast<std::size_t>(i)]);
      alive.push_back(late);
    }
    // Empties the scene so the next way starts with none of these components left to update.
    for (Numbered* c : alive) DestroyImmediate(c->gameObject());
  }
}

TEST_F(ObjectTest, CachedWorldPlacementFollowsEveryAncestorsMove) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid");
  GameObject* leaf = GameObject::Create("leaf");
  mid->transform()->SetParent(root->transform(), false);
  leaf->transform()->SetParent(mid->transform(), false);
  mid->transform()->SetLocalPosition({0, 1, 0});
  leaf->transform()->SetLocalPosition({1, 0, 0});
  Transform* t = leaf->transform();
  // The value a fresh walk up the parents gives, which the cache must match bit for bit.
  auto walked = [t] { return t->parent()->TransformPoint(t->localPosition()); };
  // A named change to some part of the chain above or at the leaf; the name goes into the failure
  // trace.
  struct Move {
    const char* what;
    std::function<void()> apply;
  };
  // The moves build on each other and their order matters. One takes mid away from the root and a
  // later one cuts it loose, and the last puts it back under the root so that the next round of
  // reads starts from the same chain.
  const std::vector<Move> moves = {
      {"root moves", [&] { root->transform()->SetLocalPosition({5, 0, 2}); }},
      {"root turns", [&] { root->transform()->SetLocalEulerAngles({0, 90, 0}); }},
      {"root grows", [&] { root->transform()->SetLocalScale({2, 3, 2}); }},
      {"mid moves in world space", [&] { mid->transform()->SetPosition({-1, 4, 0}); }},
      {"mid turns in world space", [&] { mid->transform()->SetRotation(Quat::Euler({30, 0, 10})); }},
      {"root leaves its place through a translate", [&] { root->transform()->Translate({0, 0, 3}); }},
      {"mid moves to another parent", [&] {
         // A new parent is made on each round, 100 units off, so a stale position in the leaf
         // would be plainly wrong.
         GameObject* other = GameObject::Create("other");
         other->transform()->SetLocalPosition({100, 0, 0});
         mid->transform()->SetParent(other->transform(), false);
       }},
      {"mid becomes a root keeping its world place", [&] { mid->transform()->SetParent(nullptr, true); }},
      {"the leaf moves", [&] { t->SetLocalPosition(t->localPosition() + Vec3{0, 0.5f, 0}); }},
      {"the leaf turns", [&] { t->SetLocalEulerAngles({0, 0, 20}); }},
      {"mid turns in place", [&] { mid->transform()->SetLocalEulerAngles({0, 15, 5}); }},
      {"mid goes back under the root", [&] { mid->transform()->SetParent(root->transform(), true); }},
  };
  // Each kind of cache is marked on its own: what was read before the move, and in what state
  // the others were left, must not matter.
  const std::vector<std::pair<const char*, std::function<void()>>> reads = {
      {"all read before", [t] { (void)t->position(), (void)t->rotation(), (void)t->lossyScale(); }},
      {"position read before", [t] { (void)t->position(); }},
      {"rotation read before", [t] { (void)t->rotation(); }},
      {"scale read before", [t] { (void)t->lossyScale(); }},
  };
  // Runs each move once per kind of earlier read, 4 times 12 combinations, without resetting the
  // transforms between them.
  for (const auto& [read, readBefore] : reads) {
    for (const auto& move : moves) {
      SCOPED_TRACE(std::string(move.what) + ", " + read);
      readBefore();
      move.apply();
      // Exact comparison is intended. Each value is rebuilt from the parent and the leaf's local
      // part: the point through the parent, the normalised product of rotations, and the scales
      // multiplied per axis.
      EXPECT_EQ(t->position(), walked());
      EXPECT_EQ(t->rotation(), (t->parent()->rotation() * t->localRotation()).Normalized());
      EXPECT_EQ(t->lossyScale(), Vec3::Scale(t->parent() ? t->parent()->lossyScale() : Vec3::one(), t->localScale()));
    }
  }
}

// Levels that neither turn nor scale take a shorter way between spaces; every answer must still
// be the full arithmetic's bit for bit, zeros' signs included, or fixed runs would drift apart.
TEST_F(ObjectTest, PointsBetweenSpacesAreTheFullArithmeticsBitForBit) {
  // Local placement for one link of the chain, chosen to hit or just miss the case with no turn
  // and unit scale.
  struct Level {
    const char* what;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  const std::vector<Level> levels = {
      {"offset", {3, 0, -2}, {}, {1, 1, 1}},
      {"at the origin", {0, 0, 0}, {}, {1, 1, 1}},
      {"negative zeros in the offset", {-0.0f, 1, -0.0f}, {}, {1, 1, 1}},
      {"unturned with negative zeros", {0, 2, 0}, {-0.0f, -0.0f, 0, 1}, {1, 1, 1}},
      {"turned", {1, 0, 0}, Quat::Euler({0, 90, 0}), {1, 1, 1}},
      {"scaled", {0, -1, 0}, {}, {2, 0.5f, 1}},
      {"turned and scaled", {-0.0f, 0, 4}, Quat::Euler({30, 0, 10}), {3, 3, 3}},
      {"flattened", {0, 0, 0}, {}, {1, 0, 1}},
  };
  const std::vector<Vec3> points = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {1.5f, -0.0f, 2}, {-3, 0, -0.0f},
                                    {7.25f, -1.5f, 0.5f}};
  // Comparing the raw bits tells 0 from -0, which == on floats treats as equal.
  auto bits = [](Vec3 v) {
    return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                      std::bit_cast<std::uint32_t>(v.z)};
  };
  // The reference answer going up: at each level scale, then turn, then offset, from the given
  // transform to its root.
  auto toWorld = [](const Transform* t, Vec3 p) {
    for (; t; t = t->parent()) p = t->localRotation() * Vec3::Scale(t->localScale(), p) + t->localPosition();
    return p;
  };
  // The reference answer going down. Parents are reached only from below, so the chain is
  // collected first and then walked backwards, undoing the outermost level before the inner ones.
  auto toLocal = [](const Transform* t, Vec3 p) {
    std::vector<const Transform*> chain;
    for (; t; t = t->parent()) chain.push_back(t);
    // A scale of zero has no inverse, so the axis gives 0 instead of infinity. The "flattened"
    // level, with y scale 0, takes this branch.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Transform* level = *it;
      // Undoes a level in the opposite order to toWorld: offset first, then turn, with the
      // division by scale last.
      Vec3 v = level->localRotation().Inverse() * (p - level->localPosition());
      p = {safeDiv(v.x, level->localScale().x), safeDiv(v.y, level->localScale().y), safeDiv(v.z, level->localScale().z)};
    }
    return p;
  };
  GameObject* root = GameObject::Create("root");
  root->transform()->SetLocalPosition({10, 0, -5});
  root->transform()->SetLocalEulerAngles({0, 45, 0});
  // The null entry makes mid a root itself, so the levels are tried both under a turned parent and
  // with nothing above.
  for (Transform* top : {root->transform(), static_cast<Transform*>(nullptr)}) {
    for (const Level& a : levels) {
      // Each level is placed above each other one and above itself, 64 pairs for either top, so
      // plain and turned or scaled links meet in both orders.
      for (const Level& b : levels) {
        SCOPED_TRACE(std::string(a.what) + " above " + b.what + (top ? " under a turned root" : ""));
        GameObject* mid = GameObject::Create("mid");
        GameObject* leaf = GameObject::Create("leaf");
        mid->transform()->SetParent(top, false);
        leaf->transform()->SetParent(mid->transform(), false);
        for (auto [t, level] : {std::pair{mid->transform(), &a}, std::pair{leaf->transform(), &b}}) {
          t->SetLocalPosition(level->position);
          t->SetLocalRotation(level->rotation);
          t->SetLocalScale(level->scale);
        }
        Transform* t = leaf->transform();
        // The leaf's position is its own origin carried up the chain, hence the zero point.
        EXPECT_EQ(bits(t->position()), bits(toWorld(t, {})));
        for (Vec3 p : points) {
          EXPECT_EQ(bits(t->TransformPoint(p)), bits(toWorld(t, p))) << p.x << " " << p.y << " " << p.z;
          EXPECT_EQ(bits(t->InverseTransformPoint(p)), bits(toLocal(t, p))) << p.x << " " << p.y << " " << p.z;
        }
        // Placed in world space, it lands where the way back from there says.
        t->SetPosition({2, -0.0f, 1});
        EXPECT_EQ(bits(t->localPosition()), bits(toLocal(mid->transform(), {2, -0.0f, 1})));
        // Removes the pair before the next one is built; the turned root stays for the rest of the
        // loop.
        DestroyImmediate(mid);
      }
    }
  }
}

namespace {
// A root, its child and grandchild, and another root the child can be moved under.
struct Chain {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid");
  GameObject* leaf = GameObject::Create("leaf");
  GameObject* other = GameObject::Create("other");
  // The initialisers above create the four objects first, which needs a live runtime. Parenting
  // with false leaves their local values untouched.
  Chain() {
    mid->transform()->SetParent(root->transform(), false);
    leaf->transform()->SetParent(mid->transform(), false);
  }
};
}  // namespace

// A follower sets the same world point frame after frame and keeps the local point it came to;
// after any change above it, setting that point again must land where the full way back says.
TEST_F(ObjectTest, SettingTheSameWorldPointAgainFollowsEveryChangeAbove) {
  auto bits = [](Vec3 v) {
    return std::vector<std::uint32_t>{std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
                                      std::bit_cast<std::uint32_t>(v.z)};
  };
  const Chain chain;
  GameObject *root = chain.root, *mid = chain.mid, *leaf = chain.leaf, *other = chain.other;
  // This parent gets a place and a turn of its own, so moving the leaf under it changes the local
  // point belonging to a given world point.
  other->transform()->SetLocalPosition({-7, 2, 0});
  other->transform()->SetLocalEulerAngles({0, 30, 0});
  Transform* t = leaf->transform();
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"the parent moves", [&] { mid->transform()->SetLocalPosition({0.5f, 1, 0}); }},
      {"the parent turns", [&] { mid->transform()->SetLocalEulerAngles({0, 60, 0}); }},
      {"the parent grows", [&] { mid->transform()->SetLocalScale({2, 2, 0.5f}); }},
      {"the root moves", [&] { root->transform()->SetLocalPosition({3, 0, -1}); }},
      {"the root turns", [&] { root->transform()->SetLocalEulerAngles({10, 0, 0}); }},
      {"the root grows", [&] { root->transform()->SetLocalScale({1, 3, 1}); }},
      {"the parent moves and then the root, unread between",
       [&] {
         // The second move arrives while anything cached below is already out of date from the
         // first, and must still be noticed.
         mid->transform()->SetLocalPosition({-2, 0, 4});
         root->transform()->SetLocalPosition({1, 1, 1});
       }},
      {"the parent is read after the root moves", [&] {
         // Reading the parent brings it up to date again, so the leaf cannot rely on the parent
         // merely looking current to conclude that nothing above it moved.
         root->transform()->SetLocalPosition({6, 0, 0});
         (void)mid->transform()->position();
       }},
      {"the leaf moves to another parent", [&] { t->SetParent(other->transform(), false); }},
      {"the leaf goes back", [&] { t->SetParent(mid->transform(), false); }},
      {"the leaf is moved by its own local point", [&] { t->SetLocalPosition({9, 9, 9}); }},
  };
  const std::vector<Vec3> points = {{2, -1, 0.25f}, {0, 0, 0}, {-0.0f, 0, -0.0f}};
  for (const Change& change : changes) {
    for (Vec3 p : points) {
      SCOPED_TRACE(std::string(change.what) + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                   std::to_string(p.z) + (std::signbit(p.x) ? " (negative zero)" : ""));
      // The first call leaves a local point for p; the second, after the change, may reuse it only
      // if it still holds. The last change shows why: with the leaf put at local (9, 9, 9), the
      // same p has to move it back.
      t->SetPosition(p);
      change.apply();
      t->SetPosition(p);
      // The expected local point comes from the parent's InverseTransformPoint, which the previous
      // test compares with the full arithmetic.
      EXPECT_EQ(bits(t->localPosition()), bits(t->parent()->InverseTransformPoint(p)));
    }
  }
}

// A caller that kept the turn stamp beside the rotation it read skips reading it again while
// the stamp holds: every change that can turn the transform must change the stamp, and what
// only moves it must not, or the saving is lost.
TEST_F(ObjectTest, TheTurnStampChangesWithEveryTurnFromAnywhereAbove) {
  const Chain chain;
  GameObject *root = chain.root, *mid = chain.mid, *leaf = chain.leaf, *other = chain.other;
  // Turned so that moving the parent under it really alters the leaf's world rotation.
  other->transform()->SetLocalEulerAngles({0, 30, 0});
  Transform* t = leaf->transform();
  struct Change {
    const char* what;
    std::function<void()> apply;
    // Says whether the stamp is expected to change. It is set for the growing root too, so it
    // covers more than rotations.
    bool turns;
  };
  const std::vector<Change> changes = {
      {"a read of every cache", [&] { (void)t->position(), (void)t->lossyScale(), (void)t->rotation(); }, false},
      {"the leaf moves", [&] { t->SetPosition({1, 2, 3}); }, false},
      {"the root moves", [&] { root->transform()->SetLocalPosition({4, 0, 1}); }, false},
      {"the leaf turns in world space", [&] { t->SetRotation(Quat::Euler({0, 45, 0})); }, true},
      {"the leaf turns in place", [&] { t->SetLocalEulerAngles({10, 0, 0}); }, true},
      {"the leaf turns by a local rotation", [&] { t->SetLocalRotation(Quat::Euler({0, 0, 5})); }, true},
      {"the leaf looks somewhere", [&] { t->LookAt({0, 0, 50}); }, true},
      {"the parent turns", [&] { mid->transform()->SetLocalEulerAngles({0, 60, 0}); }, true},
      {"the root turns in world space", [&] { root->transform()->SetRotation(Quat::Euler({20, 0, 0})); }, true},
      {"the root turns twice, unread between", [&] {
         // The second turn comes before the first has been read, so the stamp must differ from the
         // one taken before both.
         root->transform()->SetLocalEulerAngles({0, 0, 30});
         root->transform()->SetLocalEulerAngles({0, 90, 0});
       }, true},
      {"the root grows", [&] { root->transform()->SetLocalScale({2, 1, 2}); }, true},
      {"the parent moves under a turned parent", [&] { mid->transform()->SetParent(other->transform(), false); }, true},
      {"the parent becomes a root keeping its world place", [&] { mid->transform()->SetParent(nullptr, true); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The rotation is read before the stamp is taken, as a caller would who stores the two side by
    // side.
    const Quat before = t->rotation();
    const std::uint64_t stamp = t->turnStamp();
    change.apply();
    // An unchanged stamp is a promise that the rotation is the same to the last bit, so that is
    // checked as well as the flag. A changed stamp is accepted only where the table expects it.
    if (t->turnStamp() == stamp) {
      EXPECT_FALSE(change.turns);
      const Quat after = t->rotation();
      EXPECT_TRUE(SameBits(before, after));
    } else {
      EXPECT_TRUE(change.turns);
    }
  }
  // Never the stamp of another transform, a new one or a copy included.
  GameObject* copy = Instantiate(leaf, Vec3{}, Quat{});
  // With stamps shared between transforms, a caller that switched targets could take the new one's
  // rotation for the value it already holds.
  EXPECT_NE(copy->transform()->turnStamp(), t->turnStamp());
  EXPECT_NE(other->transform()->turnStamp(), t->turnStamp());
}

TEST_F(ObjectTest, TypeListsForgetDestroyedComponentsAndFollowActivation) {
  GameObject* a = GameObject::Create("a");
  auto* ra = a->AddComponent<Recorder>();
  GameObject* b = GameObject::Create("b");
  auto* rb = b->AddComponent<Recorder>();
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), ra);  // the lists are made here
  // A component destroyed on its own, then one destroyed with its object.
  DestroyImmediate(ra);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), rb);
  // Asking for inactive ones too still skips the destroyed component: it is gone, not just hidden.
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(true), rb);
  Destroy(b);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), rb);  // still there until the frame ends
  rt.StepFrame(0.016);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_TRUE(rt.FindObjectsOfType<Recorder>(true).empty());
  // Added later: to a hidden object, to a shown one, and one that becomes active.
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto* rh = hidden->AddComponent<Recorder>();
  GameObject* shown = GameObject::Create("shown");
  auto* rs = shown->AddComponent<Recorder>();
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), rs);
  // The hidden component is listed when inactive ones are asked for, and ahead of the shown one
  // because it was created earlier.
  EXPECT_EQ(rt.FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{rh, rs}));
  hidden->SetActive(true);
  EXPECT_EQ(rt.FindObjectOfType<Recorder>(), rh);  // creation order, not activation order
  // A copy joins the lists as it is made; a component asked for by a base type is found too.
  GameObject* copy = Instantiate(shown);
  EXPECT_EQ(rt.FindObjectsOfType<Recorder>().back(), copy->GetComponent<Recorder>());
  // Asked for by the base type, transforms are counted too. The objects left are all active by
  // now, so including inactive ones adds nothing.
  EXPECT_EQ(rt.FindObjectsOfType<Component>().size(), rt.FindObjectsOfType<Component>(true).size());
}

TEST_F(ObjectTest, ComponentsAskedForAgainFollowWhatCameAndWent) {
  struct Other : Component {};
  GameObject* go = GameObject::Create("a");
  // Asking before there is anything to find gives a chance for the miss to be remembered; the add
  // that follows must override it.
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  auto* first = go->AddComponent<Recorder>();
  EXPECT_EQ(go->GetComponent<Recorder>(), first);  // not the miss asked for before
  auto* second = go->AddComponent<Recorder>();
  auto* other = go->AddComponent<Other>();
  // Three types in turn, more than are remembered at once.
  for (int i = 0; i < 3; ++i) {
    // With two Recorders on the object the one added first answers, and it must keep doing so
    // after the other types were asked for in between.
    EXPECT_EQ(go->GetComponent<Recorder>(), first);
    EXPECT_EQ(go->GetComponent<Other>(), other);
    // A request for the base type gives the transform, which the object had before anything was
    // added.
    EXPECT_EQ(go->GetComponent<Component>(), go->transform());
  }
  Destroy(first);
  EXPECT_EQ(go->GetComponent<Recorder>(), first);  // until the frame ends
  rt.StepFrame(1.0 / 60);
  // Once the first is gone the second takes its place, so a remembered pointer to the first must
  // be dropped along with it.
  EXPECT_EQ(go->GetComponent<Recorder>(), second);
  DestroyImmediate(second);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  // A copy answers with its own components.
  GameObject* copy = Instantiate(go);
  EXPECT_NE(copy->GetComponent<Other>(), nullptr);
  EXPECT_NE(copy->GetComponent<Other>(), other);
  EXPECT_EQ(go->GetComponent<Other>(), other);
}

/*
 * Checks how SingleInstance finds, creates and forgets its object, and how CallBack and
 * ResultCallBack run their handlers. The singleton tests build a local Runtime, which owns the
 * objects, and tell a found manager from a created one by the name of its game object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Runtime.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"

using namespace driftholm;
using engine::GameObject;
using engine::Runtime;

namespace {
struct SampleManager : SingleInstance<SampleManager> {
  int created = 0;
  void Awake() override { ++created; }
};
// No test calls Instance on this type, so nothing but a search could make its IsNull answer false.
struct UntouchedManager : SingleInstance<UntouchedManager> {};
}  // namespace

TEST(SingleInstance, CreatesOneNamedObjectOnFirstAccess) {
  Runtime rt;
  EXPECT_TRUE(SampleManager::IsNull());
  SampleManager* a = SampleManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->created, 1);  // the creation step ran before Instance returned
  EXPECT_EQ(a->gameObject()->name(), "Singleton of SampleManager");
  EXPECT_EQ(SampleManager::Instance(), a);
  EXPECT_EQ(rt.FindObjectsOfType<SampleManager>().size(), 1u);
}

// The second load replaces the scene and its manager, so the held instance must drop to null.
// Instance then has to pick up the new placed object; had it created one, the name would be
// "Singleton of SampleManager".
TEST(SingleInstance, FindsTheNewSceneManagerAfterUnload) {
  engine::SceneManager::Register("S", [](engine::Scene&) { GameObject::Create("Placed")->AddComponent<SampleManager>(); });
  Runtime rt;
  auto op = rt.LoadSceneAsync("S");
  while (!op->isDone()) rt.StepFrame(0.016);
  SampleManager* first = SampleManager::Instance();
  EXPECT_EQ(first->gameObject()->name(), "Placed");
  op = rt.LoadSceneAsync("S");
  while (!op->isDone()) rt.StepFrame(0.016);
  EXPECT_TRUE(SampleManager::IsNull());
  SampleManager* second = SampleManager::Instance();
  EXPECT_EQ(second->gameObject()->name(), "Placed");
  EXPECT_FALSE(SampleManager::IsNull());
  // Scene registrations outlast the Runtime, so this one is taken back by hand.
  engine::SceneManager::Unregister("S");
}

// The component exists, yet IsNull stays true because nobody has asked for the instance.
TEST(SingleInstance, IsNullDoesNotSearch) {
  Runtime rt;
  GameObject::Create("x")->AddComponent<UntouchedManager>();
  EXPECT_TRUE(UntouchedManager::IsNull());
}

TEST(CallBack, HandlersRunInOrderAddedAndEmptyAfterLastRemoved) {
  std::vector<int> order;
  CallBack<int> cb;
  EXPECT_TRUE(cb.empty());
  auto t1 = cb.Add([&order](int v) { order.push_back(v); });
  // The token is not kept here, so this handler goes only with Clear.
  cb += [&order](int v) { order.push_back(v * 10); };
  cb.Invoke(2);
  EXPECT_EQ(order, (std::vector<int>{2, 20}));
  cb.Remove(t1);
  EXPECT_FALSE(cb.empty());
  cb.Clear();
  EXPECT_TRUE(cb.empty());
}

TEST(CallBack, OwnedHandlerStopsWithItsOwner) {
  Runtime rt;
  GameObject* owner = GameObject::Create("o");
  int hits = 0;
  CallBack<> cb;
  cb.Add([&hits] { ++hits; }, owner);
  cb.Invoke();
  // The callback is not told about the destruction; the next Invoke must skip the handler, after
  // which the list counts as empty.
  engine::DestroyImmediate(owner);
  cb.Invoke();
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(cb.empty());
}

// For 3 the first handler says true and the second false, and false wins. With no handler the
// answer is false.
TEST(ResultCallBack, LastHandlerDecides) {
  ResultCallBack<int, bool> query;
  query.Add([](int) { return true; });
  query.Add([](int id) { return id > 5; });
  EXPECT_FALSE(query.Invoke(3));
  EXPECT_TRUE(query.Invoke(9));
  ResultCallBack<bool> none;
  EXPECT_FALSE(none.Invoke());
}

#include "engine/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {

// A handler that counts the copies made of it.
struct Counted {
  int* copies;
  std::vector<int>* seen;
  int id;
  Counted(int* c, std::vector<int>* s, int i) : copies(c), seen(s), id(i) {}
  Counted(const Counted& o) : copies(o.copies), seen(o.seen), id(o.id) { ++*copies; }
  void operator()(int v) const { seen->push_back(id * 100 + v); }
};

}  // namespace

TEST(Event, InvokeCallsHandlersInOrderWithoutCopyingThem) {
  Event<int> event;
  int copies = 0;
  std::vector<int> seen;
  for (int i = 1; i <= 3; ++i) event.Add(Counted(&copies, &seen, i));
  const int afterAdding = copies;
  event.Invoke(7);
  event.Invoke(8);
  EXPECT_EQ(copies, afterAdding);
  EXPECT_EQ(seen, (std::vector<int>{107, 207, 307, 108, 208, 308}));
}

TEST(Event, HandlersRemovedOrAddedWhileInvokingAreSafe) {
  Event<> event;
  std::vector<std::string> seen;
  EventToken second = 0;
  // The first handler removes itself and the second, and adds a third; its own captures must
  // stay alive for the rest of its call.
  auto big = std::make_shared<std::string>(100, 'x');
  EventToken first = 0;
  first = event.Add([&, big] {
    event.Remove(first);
    event.Remove(second);
    for (int i = 0; i < 20; ++i) event.Add([&seen] { seen.push_back("late"); });
    seen.push_back("first:" + std::to_string(big->size()));
  });
  second = event.Add([&seen] { seen.push_back("second"); });
  event.Add([&seen] { seen.push_back("third"); });
  big.reset();
  event.Invoke();
  EXPECT_EQ(seen, (std::vector<std::string>{"first:100", "third"}));
  seen.clear();
  event.Invoke();
  EXPECT_EQ(seen.size(), 21u);  // the third and the twenty added during the last call
  EXPECT_EQ(event.size(), 21u);
}

TEST(Event, OwnedHandlersEndWithTheirOwnerAndCopiesKeepTheRest) {
  Runtime rt;
  GameObject* owner = GameObject::Create("owner");
  Event<> event;
  int owned = 0, free = 0;
  event.Add([&owned] { ++owned; }, owner);
  EventToken token = event.Add([&free] { ++free; });
  Event<> copy = event;
  DestroyImmediate(owner);
  event.Invoke();
  copy.Invoke();
  EXPECT_EQ(owned, 0);
  EXPECT_EQ(free, 2);
  EXPECT_TRUE(copy.Remove(token));  // the copy holds the handler under the same token
  copy.Invoke();
  EXPECT_EQ(free, 2);
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(event.size(), 1u);
}

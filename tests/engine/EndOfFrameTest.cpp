/*
 * Pins down when work given to AtEndOfFrame runs: after the frame's routines and before the frame
 * commits the current PrefStore, on Quit, or at once when no Runtime exists. Work may queue more
 * work, which joins the same pass up to a limit of rounds. The last test covers FlatMap, which
 * keeps its entries dense by moving the last one into an erased place.
 */
#include "engine/EndOfFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FlatMap.h"
#include "engine/PrefStore.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

using namespace driftholm::engine;

namespace {
// Writes a key in its update and queues its count for the frame's end.
struct Writer : Component {
  std::vector<std::string>* log = nullptr;
  void Update() override {
    log->push_back("update");
    AtEndOfFrame([this] {
      log->push_back("end");
      PrefStore::Current()->SetInt("count", 7);
    });
  }
};

Routine AtTheEnd(std::vector<std::string>* log) {
  co_await WaitForEndOfFrame{};
  log->push_back("routine");
}
}  // namespace

TEST(EndOfFrame, QueuedWorkRunsAfterTheFramesRoutinesAndLandsInItsCommit) {
  auto store = PrefStore::InMemory();
  PrefStore::SetCurrent(store.get());
  {
    // The inner scope ends the Runtime while the store is still current and alive; only then is
    // the current pointer cleared.
    Runtime rt;
    std::vector<std::string> log;
    auto* w = GameObject::Create("w")->AddComponent<Writer>();
    w->log = &log;
    w->StartCoroutine(AtTheEnd(&log));
    rt.StepFrame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "routine", "end"}));
    EXPECT_EQ(store->GetInt("count"), 7);
    EXPECT_FALSE(store->HasPendingChanges()) << "committed with the frame";
    EXPECT_EQ(EndOfFrameWaiting(), 0u);
  }
  PrefStore::SetCurrent(nullptr);
}

TEST(EndOfFrame, WorkQueuedByWorkRunsInTheSamePassAndQuitRunsWhatWaits) {
  Runtime rt;
  int runs = 0;
  AtEndOfFrame([&] {
    ++runs;
    AtEndOfFrame([&] { ++runs; });
  });
  EXPECT_EQ(runs, 0) << "outside a frame it waits";
  rt.StepFrame(1.0 / 60);
  EXPECT_EQ(runs, 2);
  AtEndOfFrame([&] { ++runs; });
  rt.Quit();
  EXPECT_EQ(runs, 3);
  // A chain that goes on is cut after a few rounds; the rest waits for the next frame.
  int chain = 10;
  // Named and captured by reference so that it can queue itself again; it must outlive both frames
  // below.
  std::function<void()> again = [&] {
    ++runs;
    if (--chain > 0) AtEndOfFrame(again);
  };
  AtEndOfFrame(again);
  rt.StepFrame(1.0 / 60);
  // Eight rounds take chain from 10 to 2, and the eighth queues the ninth, which waits. The next
  // frame runs the ninth and tenth, and chain at 0 ends it.
  EXPECT_EQ(runs, 3 + 8);
  EXPECT_EQ(EndOfFrameWaiting(), 1u);
  rt.StepFrame(1.0 / 60);
  EXPECT_EQ(runs, 3 + 10);
  EXPECT_EQ(EndOfFrameWaiting(), 0u);
}

TEST(EndOfFrame, WithoutARuntimeWorkRunsAtOnce) {
  int runs = 0;
  AtEndOfFrame([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST(FlatMap, LooksUpAddsAndRemovesKeepingTheRestReachable) {
  FlatMap<int, std::string> m;
  for (int k : {5, 3, 9, 1}) *m.try_emplace(k).first = std::to_string(k);
  EXPECT_FALSE(m.try_emplace(3).second);
  EXPECT_EQ(m.size(), 4u);
  m[7] = "7";
  EXPECT_TRUE(m.erase(5));  // the first: the last moves into its place
  EXPECT_FALSE(m.erase(5));
  EXPECT_EQ(m.find(5), nullptr);
  for (int k : {3, 9, 1, 7}) {
    ASSERT_NE(m.find(k), nullptr) << k;
    EXPECT_EQ(*m.find(k), std::to_string(k));
  }
  std::vector<int> walked;
  for (const auto& [k, v] : m) walked.push_back(k);
  // Insertion gave 5, 3, 9, 1, 7; erasing 5 put 7 in front.
  EXPECT_EQ(walked, (std::vector<int>{7, 3, 9, 1}));
  EXPECT_TRUE(m.erase(1));  // the last
  EXPECT_EQ(m.size(), 3u);
  m.clear();
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(3), nullptr);
}

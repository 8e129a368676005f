/*
 * Checks how a director plays a timeline asset parsed from JSON: its clock, its events, and the
 * tracks that drive bound objects. The fixture parses a short cut that holds at its end and a
 * loop, and records the cut's events through handlers. Tests play one of them, step frames by hand
 * and compare the clock with seconds times speed. Bindings are made by track name and are seen
 * through the animator's timeline clip or the object's active flag.
 */
#include "engine/anim/PlayableDirector.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"

using namespace driftholm::engine;

namespace {

// The tests use the gaps and edges here: no animation clip covers 1 to 1.5, the fish is on from
// 0.5 to 1.5, and events sit on both the very start and the very end. The second Character track
// repeats a name on purpose.
constexpr const char* kCut = R"({
  "name": "CutFish",
  "duration": 2,
  "wrapMode": "Hold",
  "tracks": [
    { "name": "Character", "type": "Animation",
      "clips": [ { "start": 0, "duration": 1, "clip": "TakeSpatula" }, { "start": 1.5, "duration": 0.5, "clip": "Idle" } ] },
    { "name": "Fish", "type": "Activation", "clips": [ { "start": 0.5, "duration": 1 } ] },
    { "name": "Character", "type": "Activation", "clips": [ { "start": 0, "duration": 2 } ] }
  ],
  "events": [ { "time": 0, "functionName": "HideAllFishCut" },
              { "time": 0.5, "functionName": "ShowFishCut", "intParameter": 0 },
              { "time": 1.2, "functionName": "ShowFishCut", "intParameter": 1 },
              { "time": 2, "functionName": "ShowFishCut", "intParameter": 2 } ]
})";

constexpr const char* kLoop = R"({
  "name": "Unload", "duration": 3.533, "wrapMode": "Loop",
  "tracks": [ { "name": "CharacterLoop", "type": "Animation", "clips": [ { "start": 0, "duration": 3.533, "clip": "PutWarehouseRes", "loop": true } ] } ],
  "events": [ { "time": 1, "functionName": "TakeFinsh" }, { "time": 3, "functionName": "ShowFinsh" } ]
})";

class DirectorTest : public ::testing::Test {
 protected:
  // The integer each ShowFishCut carries goes into shown, so the list gives the order of the
  // events as well as their number.
  void SetUp() override {
    cut = TimelineAsset::Parse(kCut, "cut");
    loop = TimelineAsset::Parse(kLoop, "loop");
    ASSERT_TRUE(cut && loop);
    director = GameObject::Create("Board")->AddComponent<PlayableDirector>();
    director->AddEventHandler("ShowFishCut", [this](const AnimationEvent& e) { shown.push_back(e.intParameter); });
    director->AddEventHandler("HideAllFishCut", [this](const AnimationEvent&) { ++hides; });
  }
  // The 1e-9 keeps rounding in t from adding a frame; Run(0.25, 0.05) is five frames.
  void Run(double seconds, double dt = 0.02) {
    for (double t = 0; t < seconds - 1e-9; t += dt) rt.StepFrame(dt);
  }

  Runtime rt;
  std::shared_ptr<const TimelineAsset> cut, loop;
  PlayableDirector* director = nullptr;
  std::vector<int> shown;
  int hides = 0;
};

}  // namespace

TEST_F(DirectorTest, AssetReadsItsTracksAndEvents) {
  EXPECT_FLOAT_EQ(cut->duration, 2);
  EXPECT_EQ(cut->wrapMode, TimelineWrapMode::Hold);
  ASSERT_EQ(cut->tracks.size(), 3u);
  EXPECT_TRUE(cut->tracks[0].bindable);
  EXPECT_FALSE(cut->tracks[2].bindable);  // the first "Character" takes the binding
  EXPECT_EQ(cut->FindTrack("Fish"), 1);
  director->SetPlayableAsset(cut);
  auto outs = director->outputs();
  // The second Character is still listed as an output, although it cannot be bound.
  ASSERT_EQ(outs.size(), 3u);
  EXPECT_EQ(outs[1].streamName, "Fish");
  EXPECT_EQ(outs[1].type, TimelineTrackType::Activation);

  // Without a duration it lasts to its last clip or event.
  auto t = TimelineAsset::Parse(R"({"tracks": [{"name": "A", "clips": [{"start": 1, "duration": 2, "clip": "x"}]}],
                                    "events": [{"time": 4, "functionName": "f"}]})");
  ASSERT_TRUE(t);
  // The clip ends at 3 and the event is at 4, so the later of the two decides.
  EXPECT_FLOAT_EQ(t->duration, 4);
}

TEST_F(DirectorTest, HoldsAtTheEndFiringEachEventOnce) {
  director->Play(cut);
  EXPECT_TRUE(director->isPlaying());
  Run(1.0);
  EXPECT_NEAR(director->time(), 1.0, 1e-6);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(shown, std::vector<int>{0});
  Run(2.0);
  // Holding counts as playing: the clock stays at exactly 2 and End is in the history, but the
  // player has not stopped. The event at 2, on the end itself, has fired and does not fire again
  // while held.
  EXPECT_TRUE(director->isPlaying());
  EXPECT_DOUBLE_EQ(director->time(), 2.0);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
  Run(1.0);
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(director->history().back().action, TimelineAction::End);
}

TEST_F(DirectorTest, LoopsAtItsSpeedAndFiresEventsEveryPass) {
  int takes = 0, shows = 0;
  director->AddEventHandler("TakeFinsh", [&](const AnimationEvent&) { ++takes; });
  director->AddEventHandler("ShowFinsh", [&](const AnimationEvent&) { ++shows; });
  director->Play(loop);
  EXPECT_EQ(director->wrapMode, TimelineWrapMode::Loop);
  // 3.533 s of the loop pass in half of a 4 s unloading.
  director->SetSpeed(3.533 / 2);
  // 4.02 s at 1.7665 is about 7.10 s of timeline, or two passes of 3.533 and a rest of 0.035. The
  // third pass has not reached the event at 1, so both counts are 2.
  Run(4.02);
  EXPECT_EQ(director->loopCount(), 2);
  EXPECT_EQ(takes, 2);
  EXPECT_EQ(shows, 2);
  EXPECT_NEAR(director->time(), 0.02 * 3.533 / 2, 1e-3);
  EXPECT_TRUE(director->isPlaying());
}

TEST_F(DirectorTest, WrapNoneStopsAtTheEnd) {
  // The mode given here overrides the asset's Hold. Reaching the end then stops the player and
  // rewinds it to 0, but only after the event at 2 has fired.
  director->Play(cut, TimelineWrapMode::None);
  Run(2.5);
  EXPECT_FALSE(director->isPlaying());
  EXPECT_EQ(director->time(), 0);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
}

TEST_F(DirectorTest, PlayFromAStopRunsAtSpeedOneAndStopRewinds) {
  director->Play(cut);
  director->SetSpeed(2);
  Run(0.5);
  EXPECT_NEAR(director->time(), 1.0, 1e-6);
  director->Stop();
  EXPECT_FALSE(director->isPlaying());
  EXPECT_EQ(director->time(), 0);
  director->SetTime(1.5);  // taken while stopped; Play goes on from there
  director->Play();
  EXPECT_EQ(director->speed(), 1);
  // 1.5 plus 0.25 is 1.75; had the speed of 2 outlived the stop, it would be 2.
  Run(0.25, 0.05);
  EXPECT_NEAR(director->time(), 1.75, 1e-6);
  // A jump fires nothing on the way.
  shown.clear();
  director->SetTime(0.1);
  // Runs from 0.1 to 0.2, short of the event at 0.5, so anything in shown would come from the
  // jump.
  Run(0.1);
  EXPECT_TRUE(shown.empty());
}

TEST_F(DirectorTest, BoundTracksDriveTheirObjects) {
  GameObject* cook = GameObject::Create("Cook");
  GameObject* model = GameObject::Create("Model");
  model->transform()->SetParent(cook->transform());
  // Has no controller, so what it shows can only come from the timeline.
  auto* animator = model->AddComponent<Animator>();
  GameObject* fish = GameObject::Create("Fish");
  fish->SetActive(false);

  director->SetPlayableAsset(cut);
  director->SetGenericBinding("Character", cook);  // the animator below the cook is used
  director->SetGenericBinding("Fish", fish);
  director->Play();
  // Play applies the tracks at time 0 inside the call, before a frame is stepped.
  EXPECT_TRUE(animator->drivenByTimeline());
  EXPECT_EQ(animator->showing().name, "TakeSpatula");
  EXPECT_FALSE(fish->activeSelf());
  // At 0.6 the fish's clip, which starts at 0.5, has switched it on, and the 1 s animation clip is
  // at 0.6.
  Run(0.6);
  EXPECT_TRUE(fish->activeSelf());
  EXPECT_NEAR(animator->showing().normalizedTime, 0.6f, 1e-3f);
  Run(0.6);  // 1.2: between the two clips
  // Between clips the track lets go of the animator instead of holding the last pose.
  EXPECT_FALSE(animator->drivenByTimeline());
  Run(0.4);  // 1.6
  EXPECT_FALSE(fish->activeSelf());
  EXPECT_EQ(animator->showing().name, "Idle");
  EXPECT_EQ(animator->history().back().change, AnimatorChange::Timeline);

  // Unbinding lets go at once; Stop lets go of every animator.
  director->ClearGenericBinding("Character");
  EXPECT_FALSE(animator->drivenByTimeline());
  // Binding during play takes effect at once too, and an animator can be bound directly in place
  // of an object above it.
  director->SetGenericBinding("Character", animator);
  EXPECT_TRUE(animator->drivenByTimeline());
  director->Stop();
  EXPECT_FALSE(animator->drivenByTimeline());
}

TEST_F(DirectorTest, ABindingIsResolvedOnceAndAgainWhenWhatItFoundIsGone) {
  GameObject* porter = GameObject::Create("Porter");
  director->SetGenericBinding("CharacterLoop", porter);
  director->Play(loop);
  Run(0.1);
  // The object had no animator when it was bound; the one it gets later is found.
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetParent(porter->transform());
  auto* first = body->AddComponent<Animator>();
  // A search that found nothing is not final: the binding looks again while playing and finds the
  // animator added since.
  Run(0.1);
  EXPECT_TRUE(first->drivenByTimeline());
  GameObject* spare = GameObject::Create("Spare");
  spare->transform()->SetParent(porter->transform());
  auto* second = spare->AddComponent<Animator>();
  Run(0.1);
  EXPECT_FALSE(second->drivenByTimeline()) << "the one found stays while it lives";
  // Takes the found animator with it, so the next frames search below the porter again and reach
  // the spare.
  DestroyImmediate(body);
  Run(0.1);
  EXPECT_TRUE(second->drivenByTimeline());
  EXPECT_EQ(second->showing().name, "PutWarehouseRes");
}

TEST_F(DirectorTest, BindingsOutliveASwapOfAsset) {
  auto* animator = GameObject::Create("Porter")->AddComponent<Animator>();
  // Bound before any asset is set. Bindings are kept by track name, so they wait until an asset
  // with that track plays.
  director->SetGenericBinding("CharacterLoop", animator);
  director->Play(cut);
  EXPECT_FALSE(animator->drivenByTimeline());  // the cut has no such track
  director->Play(loop);
  EXPECT_TRUE(animator->drivenByTimeline());
  EXPECT_EQ(animator->showing().name, "PutWarehouseRes");
  EXPECT_EQ(director->GetGenericBinding("CharacterLoop"), animator);
  // Swapping stops the player and takes the new asset's wrap mode.
  director->SetPlayableAsset(cut);
  EXPECT_FALSE(director->isPlaying());
  EXPECT_EQ(director->wrapMode, TimelineWrapMode::Hold);
  EXPECT_FALSE(animator->drivenByTimeline());
  // A destroyed bound object is simply gone.
  DestroyImmediate(animator->gameObject());
  // The binding to the destroyed object must neither break the play nor return a stale pointer; it
  // reads as null.
  director->Play(loop);
  Run(0.1);
  EXPECT_EQ(director->GetGenericBinding("CharacterLoop"), nullptr);
}

TEST_F(DirectorTest, AHandlerThatStopsThePlayerEndsTheStep) {
  // Joins the handler from SetUp on the same event, so the 0 is still recorded in the step that
  // stops the player.
  director->AddEventHandler("ShowFishCut", [this](const AnimationEvent&) { director->Stop(); });
  director->Play(cut);
  director->SetSpeed(5);
  // 0.3 s at speed 5 is 1.5 s of timeline. Without the stop at 0.5 the event at 1.2 would add a 1
  // to shown.
  rt.StepFrame(0.3);  // one step passes the events at 0, 0.5 and 1.2
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(shown, std::vector<int>{0});
  EXPECT_FALSE(director->isPlaying());
}

TEST_F(DirectorTest, PlayWithoutAnAssetWarns) {
  Log::Clear();
  director->Play();
  EXPECT_FALSE(director->isPlaying());
  EXPECT_TRUE(Log::Contains("no timeline to play", LogLevel::Warning));
}

TEST(TimelineAsset, BrokenPartsAreLeftOut) {
  Log::Clear();
  auto t = TimelineAsset::Parse(R"({
    "duration": 1, "wrapMode": "Bounce",
    "tracks": [ { "name": "A", "type": "Audio" },
                { "name": "B", "clips": [ { "start": -1, "duration": 1, "clip": "x" }, { "start": 0, "duration": 0, "clip": "x" },
                                          { "start": 0, "duration": 1 } ] } ],
    "events": [ { "time": 0.5 }, { "time": -2, "functionName": "f" } ]
  })");
  ASSERT_TRUE(t);
  // An unknown wrap mode falls back to Hold.
  EXPECT_EQ(t->wrapMode, TimelineWrapMode::Hold);
  // The Audio track is dropped whole, while B stays without clips: one starts before 0, one has no
  // length and one names no clip.
  ASSERT_EQ(t->tracks.size(), 1u);
  EXPECT_TRUE(t->tracks[0].clips.empty());
  EXPECT_TRUE(t->events.empty());
  // One line for each broken part: the wrap mode, the track, three clips and two events.
  EXPECT_GE(Log::Count(LogLevel::Error), 7u);
  // Valid JSON whose root is not an object fails as a whole.
  EXPECT_FALSE(TimelineAsset::Parse("[1, 2]"));
}

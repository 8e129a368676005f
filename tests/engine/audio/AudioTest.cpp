/*
 * Drives an AudioSource through a Runtime whose clock moves only when a test steps it, and
 * compares play state, clip position, running one-shots and the mixer's log with worked-out times.
 * Clips are made in memory from a name and a length, so tests of timing need no sound data. Tests
 * of what is heard write small files into a temporary data directory and give the mixer a
 * FakeOutput, which keeps a record for each voice started. Output and data directory are set
 * through static calls, so teardown sets both again after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

using namespace driftholm::engine;

namespace {
// Records what would be heard.
class FakeOutput : public AudioOutput {
 public:
  // Holds the last values the mixer sent for one voice. A stopped voice stays in the map, so a
  // test can still inspect it.
  struct Voice {
    std::string file;
    float volume;
    bool loop;
    bool paused = false;
    bool stopped = false;
  };
  int Start(const std::string& file, float volume, bool loop, float) override {
    // Ids start at 1 because next is raised before use; paused and stopped keep their false
    // defaults.
    voices[++next] = Voice{file, volume, loop};
    return next;
  }
  // Indexing the map adds an entry for an unknown id, so a call for a voice that was never started
  // changes voices.size().
  void SetVolume(int v, float volume) override { voices[v].volume = volume; }
  void SetPaused(int v, bool paused) override { voices[v].paused = paused; }
  void Stop(int v) override { voices[v].stopped = true; }
  std::map<int, Voice> voices;
  int next = 0;
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  void TearDown() override {
    AudioMixer::SetOutput(nullptr);
    Resources::SetDataDir(DRIFTHOLM_DATA_DIR);
  }
  // The fixture owns the clip. Each one sits in its own unique_ptr, so pointers handed out earlier
  // stay valid when the vector grows.
  AudioClip* Clip(const char* name, float length, std::string file = {}) {
    clips.push_back(std::make_unique<AudioClip>());
    clips.back()->SetName(name);
    clips.back()->length = length;
    clips.back()->file = std::move(file);
    return clips.back().get();
  }
  // The default step of 0.25 is exact in binary, so four steps add up to exactly 1 second and clip
  // ends fall on a frame.
  void Step(int frames, double dt = 0.25) {
    for (int i = 0; i < frames; ++i) rt.StepFrame(dt);
  }
  // Members are initialised in declaration order: rt must come before src, whose initialiser
  // already creates an object.
  Runtime rt;
  std::vector<std::unique_ptr<AudioClip>> clips;
  AudioSource* src = GameObject::Create("Music")->AddComponent<AudioSource>();
};
}  // namespace

TEST_F(AudioTest, AClipPlaysToItsEndOrLoops) {
  src->clip = Clip("song", 1);
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  Step(2);
  EXPECT_FLOAT_EQ(src->time(), 0.5f);
  Step(2);
  EXPECT_FALSE(src->isPlaying());
  auto* mixer = AudioMixer::Find(rt);
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->Count(AudioAction::Play, "song"), 1u);
  EXPECT_EQ(mixer->Count(AudioAction::End, "song"), 1u);
  src->loop = true;
  src->Play();
  // Five steps are 1.25 seconds, so the 1 second clip wraps once and stands at 0.25.
  Step(5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
}

TEST_F(AudioTest, DelayedPlayPauseAndOneShots) {
  src->clip = Clip("hit", 1);
  src->PlayDelayed(0.5f);
  EXPECT_TRUE(src->isDelayed());
  Step(1);
  EXPECT_FLOAT_EQ(src->time(), 0);
  // Three steps make 0.75 seconds in all: 0.5 go to the delay and 0.25 to the clip.
  Step(2);
  EXPECT_FALSE(src->isDelayed());
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
  src->Pause();
  Step(2);
  EXPECT_FLOAT_EQ(src->time(), 0.25f);
  EXPECT_FALSE(src->isPlaying());
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  // One-shots overlap each other and the clip, and end by themselves.
  src->PlayOneShot(Clip("a", 0.5f), 0.5f);
  src->PlayOneShot(Clip("b", 1), 1);
  EXPECT_EQ(src->oneShots().size(), 2u);
  // Half a second ends "a" but leaves "b", which has a length of 1, halfway through.
  Step(2);
  EXPECT_EQ(src->oneShots().size(), 1u);
  Step(2);
  EXPECT_TRUE(src->oneShots().empty());
}

TEST_F(AudioTest, TheOutputHearsVoicesWithFilesAndMissingFilesAreSilent) {
  auto dir = std::filesystem::temp_directory_path() / ("driftholm-audio-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Audio");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // clip is played. FakeOutput never opens it, so four bytes are enough.
  std::ofstream(dir / "Audio" / "song.wav") << "RIFF";
  Resources::SetDataDir(dir);
  FakeOutput out;
  AudioMixer::SetOutput(&out);
  src->clip = Clip("song", 2, "Audio/song.wav");
  src->volume = 0.8f;
  src->Play();
  ASSERT_EQ(out.voices.size(), 1u);
  EXPECT_EQ(out.voices[1].volume, 0.8f);
  src->mute = true;
  // Mute is a plain field and reaches the output with the next frame, while Pause and Stop below
  // reach it within the call.
  Step(1);
  EXPECT_EQ(out.voices[1].volume, 0);
  src->Pause();
  EXPECT_TRUE(out.voices[1].paused);
  src->Stop();
  EXPECT_TRUE(out.voices[1].stopped);
  // A clip without its file plays (as state) but starts no voice, and says so once.
  src->clip = Clip("quiet", 2, "Audio/quiet.wav");
  src->Play();
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  // The one record left is the stopped "song" voice.
  EXPECT_EQ(out.voices.size(), 1u);
  int lines = 0;
  for (const auto& l : Log::Lines()) lines += l.text.find("'quiet' has no sound file") != std::string::npos;
  EXPECT_EQ(lines, 1);
  std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, ADisabledSourceFallsSilent) {
  src->clip = Clip("song", 5);
  src->Play();
  src->PlayOneShot(Clip("tap", 1));
  // No frame is stepped afterwards, so the clip and the one-shot must both be gone as soon as this
  // call returns.
  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->oneShots().empty());
}

// Voices mix by adding: the same clip started again in the same instant at the same volume is
// heard as one voice at the summed volume, and the log still counts every play.
TEST_F(AudioTest, TheSameOneShotInOneInstantIsOneLouderVoice) {
  auto dir = std::filesystem::temp_directory_path() / ("driftholm-audio-shots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Audio");
  std::ofstream(dir / "Audio" / "wood.wav") << "RIFF";
  std::ofstream(dir / "Audio" / "coin.wav") << "RIFF";
  Resources::SetDataDir(dir);
  FakeOutput out;
  AudioMixer::SetOutput(&out);
  AudioClip* wood = Clip("wood", 1, "Audio/wood.wav");
  AudioClip* coin = Clip("coin", 1, "Audio/coin.wav");
  src->volume = 0.5f;
  const struct {
    const char* plays;
    std::function<void()> play;
    std::size_t logged;         // one-shots counted by the log
    std::vector<float> voices;  // the volumes of the voices started, in order
  } cases[] = {
      {"three alike", [&] { for (int i = 0; i < 3; ++i) src->PlayOneShot(wood); }, 3, {1.5f}},
      {"another clip between", [&] {
         // The coin in between keeps the second wood from joining the first, so three voices
         // start.
         src->PlayOneShot(wood);
         src->PlayOneShot(coin);
         src->PlayOneShot(wood);
       }, 3, {0.5f, 0.5f, 0.5f}},
      {"another scale", [&] {
         src->PlayOneShot(wood);
         src->PlayOneShot(wood, 0.5f);
       }, 2, {0.5f, 0.25f}},
      {"another source volume", [&] {
         src->PlayOneShot(wood);
         src->volume = 0.25f;
         src->PlayOneShot(wood);
         // Restores the volume that the next case and the merged voice check below count on.
         src->volume = 0.5f;
       }, 2, {0.5f, 0.25f}},
      {"one frame apart", [&] {
         src->PlayOneShot(wood);
         Step(1, 0.1);
         src->PlayOneShot(wood);
       }, 2, {0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    out.voices.clear();
    out.next = 0;
    AudioMixer::Find(rt)->ClearLog();
    c.play();
    std::vector<float> volumes;
    // The map is ordered by id and ids rise with each start, so the volumes come out in starting
    // order.
    for (const auto& [id, v] : out.voices) volumes.push_back(v.volume);
    EXPECT_EQ(volumes, c.voices) << c.plays;
    EXPECT_EQ(AudioMixer::Find(rt)->Count(AudioAction::OneShot), c.logged) << c.plays;
    Step(5);  // every shot plays out
    EXPECT_TRUE(src->oneShots().empty()) << c.plays;
  }
  // A merged voice keeps its summed volume through a mute and back, and ends once.
  out.voices.clear();
  src->PlayOneShot(wood);
  src->PlayOneShot(wood);
  ASSERT_EQ(out.voices.size(), 1u);
  // The counter was not reset here, so the id is read from the map instead of being taken as 1.
  const int voice = out.voices.begin()->first;
  src->mute = true;
  // Two steps of 0.1 keep the 1 second shot alive through the mute and back; its volume must then
  // return to 2 x 0.5.
  Step(1, 0.1);
  EXPECT_EQ(out.voices[voice].volume, 0);
  src->mute = false;
  Step(1, 0.1);
  EXPECT_EQ(out.voices[voice].volume, 1.0f);
  Step(5);
  EXPECT_TRUE(out.voices[voice].stopped);
  std::filesystem::remove_all(dir);
}

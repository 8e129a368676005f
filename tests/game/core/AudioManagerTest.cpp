#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/audio/AudioMixer.h"
#include "game/core/AudioManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CurrentWorld.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::AudioAction;
using driftholm::engine::AudioClip;

namespace {
class AudioManagerTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    am = AudioManager::Create();
    Frames(1);  // its start
  }
  AudioClip* Clip(const char* name, float length) {
    clips.push_back(std::make_unique<AudioClip>());
    clips.back()->SetName(name);
    clips.back()->length = length;
    return clips.back().get();
  }
  // Quarter-second frames keep the hand-over times exact.
  void Seconds(double s) { Frames(static_cast<int>(s * 4 + 0.5), 0.25); }
  std::size_t Played(const char* clip) const {
    std::size_t n = 0;
    for (const auto& p : am->played) n += p.clip == clip;
    return n;
  }
  engine::AudioSource& Music() { return *am->srcBgm; }

  AudioManager* am = nullptr;
  std::vector<std::unique_ptr<AudioClip>> clips;
};
}  // namespace

TEST_F(AudioManagerTest, TheEffectsSwitchSilencesEveryEffectAndNotTheMusic) {
  am->Wood();
  EXPECT_EQ(Played("wood"), 1u);
  EXPECT_FLOAT_EQ(am->played.back().volume, 0.9f);
  PlayerPrefsDictionary::SetInt("Audio", 0);
  am->Wood();
  am->Show_UI();
  auto* cam = engine::GameObject::Create("Cam");
  cam->SetTag(engine::Camera::kMainCameraTag);
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();
  am->Money_ScreenInside({0, 0, 0});
  EXPECT_EQ(am->played.size(), 1u);
  am->BothBgm();
  EXPECT_TRUE(Music().isPlaying());
}

// A game day plays thousands of effects; the record of them stays small and keeps the newest.
TEST_F(AudioManagerTest, TheRecordOfPlayedEffectsKeepsOnlyTheNewest) {
  const std::size_t kept = AudioManager::kPlayedKept;
  for (std::size_t i = 0; i < kept * 3; ++i) am->Wood();
  am->Metal();
  ASSERT_EQ(am->played.size(), kept);
  EXPECT_EQ(am->played.back().clip, "metal");
  EXPECT_FLOAT_EQ(am->played.back().volume, 0.7f);
  EXPECT_EQ(Played("wood"), kept - 1);
  // Still oldest first once the oldest slots were taken again.
  am->Tap();
  am->Pick();
  ASSERT_EQ(am->played.size(), kept);
  EXPECT_EQ(am->played[0].clip, "wood");
  EXPECT_EQ(am->played[kept - 3].clip, "metal");
  EXPECT_EQ(am->played[kept - 2].clip, "tap");
  EXPECT_EQ(am->played.back().clip, "pick");
  std::vector<std::string> inOrder;
  for (const auto& p : am->played) inOrder.push_back(p.clip);
  ASSERT_EQ(inOrder.size(), kept);
  EXPECT_EQ(inOrder[kept - 3], "metal");
  EXPECT_EQ(inOrder.back(), "pick");
  am->played.clear();
  EXPECT_TRUE(am->played.empty());
  am->Wood();
  ASSERT_EQ(am->played.size(), 1u);
  EXPECT_EQ(am->played.front().clip, "wood");
}

TEST_F(AudioManagerTest, PanelClipsShareHalfASecondOfCooldown) {
  am->Show_UI();
  Seconds(0.25);
  am->Close_UI();  // within the cooldown
  EXPECT_EQ(Played("show_ui"), 1u);
  EXPECT_EQ(Played("close_ui"), 0u);
  Seconds(0.5);
  am->Close_UI();
  EXPECT_EQ(Played("close_ui"), 1u);
  am->Tap();  // other clips ignore it
  EXPECT_EQ(Played("tap"), 1u);
  // A delayed effect plays after its delay on the effects source.
  am->PlaySfx(am->star, 0.5f, 1);
  EXPECT_TRUE(am->srcSfx->isDelayed());
}

TEST_F(AudioManagerTest, WorldTwoAlternatesItsTrackWithTheFirstWithFadesEachWay) {
  SetActiveWorld(2);
  am->bgm1 = Clip("bgm1", 5);
  am->bgm2 = Clip("bgm2", 4);
  am->BothBgm();
  EXPECT_EQ(Music().clip->name(), "bgm2");
  EXPECT_TRUE(am->isHandOverPending());
  Seconds(3);  // the hand-over comes a second before the end: fading out
  EXPECT_TRUE(am->isFading());
  EXPECT_FLOAT_EQ(Music().volume, 0.75f);
  Seconds(1);
  EXPECT_EQ(Music().clip->name(), "bgm1");  // the next track starts quiet and fades in
  EXPECT_FLOAT_EQ(Music().volume, 0.25f);
  Seconds(1);
  EXPECT_FLOAT_EQ(Music().volume, 1);
  EXPECT_FALSE(am->isFading());
  Seconds(3.5);
  EXPECT_EQ(Music().clip->name(), "bgm1");  // fading out again
  Seconds(1);
  EXPECT_EQ(Music().clip->name(), "bgm2");
}

TEST_F(AudioManagerTest, WithMusicOffNothingStartsAndNoHandOverWaits) {
  PlayerPrefsDictionary::SetInt("Bgm", 0);
  am->BothBgm();
  EXPECT_FALSE(Music().isPlaying());
  EXPECT_FALSE(am->srcAbt->isPlaying());
  EXPECT_FALSE(am->isHandOverPending());
  EXPECT_FALSE(am->isAmbienceLooping());
}

TEST_F(AudioManagerTest, ARestartCancelsTheHandOverTheFadeAndTheAmbienceLoopBeforeItStarts) {
  am->bgm1 = Clip("bgm1", 4);
  am->main1 = Clip("main1", 2);
  am->BothBgm();
  Seconds(1);
  am->BothBgm();  // the player switched the music off and on
  auto* mixer = engine::AudioMixer::Find(*rt);
  ASSERT_NE(mixer, nullptr);
  const auto ambienceStarts = [&] { return mixer->Count(AudioAction::Play, "main1"); };
  EXPECT_EQ(ambienceStarts(), 2u);
  Seconds(2.75);  // the first start's hand-over would be due now; only the second's is
  EXPECT_FALSE(am->isFading());
  Seconds(0.5);
  EXPECT_TRUE(am->isFading());
  am->BothBgm();  // mid-fade
  EXPECT_FALSE(am->isFading());
  EXPECT_FLOAT_EQ(Music().volume, 1);
  Seconds(2);
  EXPECT_EQ(ambienceStarts(), 3u);  // one loop plays on: main1, 60 s of quiet
  // The exploration music cancels the world's hand-over.
  am->exploreBgm = Clip("exploreBgm", 10);
  am->PlayAmbSounds();
  am->PlayExploreBgm();
  EXPECT_FALSE(am->isHandOverPending());
  EXPECT_TRUE(am->srcAbt->isPaused());
  Seconds(5);
  EXPECT_EQ(Music().clip->name(), "exploreBgm");
}

TEST_F(AudioManagerTest, AnAdSilencesEverySourceAndTheSwitchesDecideWhatComesBack) {
  am->CloseAudio();
  EXPECT_TRUE(am->srcBgm->mute && am->srcSfx->mute && am->srcAbt->mute);
  PlayerPrefsDictionary::SetInt("Bgm", 0);
  am->OpenAudio();
  EXPECT_TRUE(am->srcBgm->mute);
  EXPECT_TRUE(am->srcAbt->mute);
  EXPECT_FALSE(am->srcSfx->mute);
}

TEST_F(AudioManagerTest, OnScreenEffectsNeedAPointStrictlyInView) {
  auto* cam = engine::GameObject::Create("Cam");
  cam->SetTag(engine::Camera::kMainCameraTag);
  cam->transform()->SetPosition({0, 0, -10});
  auto* c = cam->AddComponent<engine::Camera>();
  const float half = c->orthographicSize;
  const float halfWide = half * c->aspect();
  am->Money_ScreenInside({0, 0, 0});
  EXPECT_EQ(Played("money"), 1u);
  am->Money_ScreenInside({halfWide, 0, 0});  // on the right edge
  am->Money_ScreenInside({0, -half, 0});     // on the bottom edge
  am->Money_ScreenInside({0, 0, -20});       // behind the camera
  EXPECT_EQ(Played("money"), 1u);
}

TEST_F(AudioManagerTest, ALaterSoundPlayerRemovesItself) {
  auto* second = engine::GameObject::Create("Another")->AddComponent<AudioManager>();
  engine::Handle<AudioManager> h(second);
  Frames(1);
  EXPECT_FALSE(h);
  EXPECT_EQ(AudioManager::instance, am);
}

#pragma once
// The sound player: one music track at a time, a looping ambience bed and short effect clips, on
// three sources of its object (music, effects, ambience, the first three in component order). It
// follows the player's switches, "Audio" for effects and "Bgm" for music and ambience, read when
// it acts. Music is chosen by world and handed over with a fade before each track ends; a restart
// of the music or the ambience first cancels the hand-over, fade or loop that was running.
//
// It keeps its own static instance: the first one to wake stays for the whole run and any later
// copy removes itself. Callers check the instance and play nothing without one.
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AssetsTypes.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/audio/AudioSource.h"

namespace driftholm {

enum class AudioType : int { Nothing = 0, Bgm = 1, Tap = 2, CarHorn = 3 };

struct AudioClipTime {
  AudioClipTime() = default;
  AudioClipTime(engine::AudioClip* clip, float cd) : audioClip(clip), cdTime(cd) {}
  engine::Handle<engine::AudioClip> audioClip;
  float time = 0;  // seconds of cooldown left; 0 is free
  float cdTime = 0;
  void Reset() { time = cdTime; }
};

// What PlaySfx started, for the screen and for tests: the last kPlayedKept, oldest first.
struct PlayedSound {
  std::string clip;
  float delay;
  float volume;
};

// The last `Capacity` sounds in a ring: a new one takes the oldest one's slot (and its text's
// storage), so a sound played costs no allocation.
template <std::size_t Capacity>
class PlayedSounds {
 public:
  class const_iterator {
   public:
    const_iterator(const PlayedSounds* ring, std::size_t i) : ring_(ring), i_(i) {}
    const PlayedSound& operator*() const { return (*ring_)[i_]; }
    const PlayedSound* operator->() const { return &(*ring_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const PlayedSounds* ring_;
    std::size_t i_;
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    first_ = 0;
    size_ = 0;
  }
  // Oldest first.
  const PlayedSound& operator[](std::size_t i) const { return slots_[(first_ + i) % Capacity]; }
  const PlayedSound& front() const { return (*this)[0]; }
  const PlayedSound& back() const { return (*this)[size_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }
  void push_back(std::string_view clip, float delay, float volume) {
    PlayedSound* slot;
    if (size_ < Capacity) {
      slot = &slots_[(first_ + size_++) % Capacity];
    } else {
      slot = &slots_[first_];
      first_ = (first_ + 1) % Capacity;
    }
    slot->clip.assign(clip);
    slot->delay = delay;
    slot->volume = volume;
  }

 private:
  std::array<PlayedSound, Capacity> slots_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

class AudioManager : public engine::Component {
 public:
  inline static AudioManager* instance = nullptr;
  // The asset key of a clip name.
  static std::string ClipKey(const std::string& name);
  // The sound object of a new run: an "AudioManager" with its three sources and clips, kept
  // across scene loads. Returns the instance when one exists already.
  static AudioManager* Create();

  engine::Handle<engine::AudioSource> srcBgm, srcSfx, srcAbt;
  engine::Handle<engine::AudioClip> tap, pick, ticking, star, tip, unlock, money, show_icon, show_ui, close_ui, select_ui,
      bo, Dcost, coin, diamond, metal, wood, fishing, gear, card, fishBtn, woosh, bonus;
  engine::Handle<engine::AudioClip> bgm1, bgm2, bgm3, exploreBgm;
  engine::Handle<engine::AudioClip> main1;
  std::map<AudioType, engine::Handle<engine::AudioClip>> AudioClipsDict;
  AudioClipTime showOrHideUI;
  float fadeDuration = 1;
  int cdDuration = 0;
  static constexpr std::size_t kPlayedKept = 64;
  PlayedSounds<kPlayedKept> played;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Music and ambience.
  void BothBgm();
  void PlayNextBGM(engine::AudioClip* clip);
  void PlayExploreBgm();
  void PlayAmbSounds();
  void PlayBgm();
  void PauseBgm();
  engine::AudioClip* ChooseCurSceneBgm() const;
  void OnBGMEnd();

  // Around a rewarded ad.
  void CloseAudio();
  void OpenAudio();

  // Effects.
  void PlaySfx(engine::AudioClip* clip, float delay, float volumn);
  void PlaySfx(const engine::Handle<engine::AudioClip>& clip, float delay, float volumn) { PlaySfx(clip.get(), delay, volumn); }
  void PlaySfx_ScreenInside(engine::AudioClip* clip, engine::Vec3 pos, float delay, float volumn);
  void Tap() { PlaySfx(tap, 0, 1); }
  void Pick() { PlaySfx(pick, 0, 1); }
  void Tick() { PlaySfx(ticking, 0, 1); }
  void Tip() { PlaySfx(tip, 0, 1); }
  void Star() { PlaySfx(star, 0, 1); }
  void Unlock() { PlaySfx(unlock, 0, 1); }
  void Bo() { PlaySfx(bo, 0, 1); }
  void Money() { PlaySfx(money, 0, 0.9f); }
  void Wood() { PlaySfx(wood, 0, 0.9f); }
  void Metal() { PlaySfx(metal, 0, 0.7f); }
  void Show_Icon() { PlaySfx(show_icon, 0, 1); }
  void Show_UI() { PlaySfx(show_ui, 0, 1); }
  void Close_UI() { PlaySfx(close_ui, 0, 1); }
  void Select_UI() { PlaySfx(select_ui, 0, 1); }
  void DCost_UI() { PlaySfx(Dcost, 0, 1); }
  void GetCoin() { PlaySfx(coin, 0, 1); }
  void GetDiamond() { PlaySfx(diamond, 0, 1); }
  void Fishing() { PlaySfx(fishing, 0, 1); }
  void Gear() { PlaySfx(gear, 0, 1); }
  void Card() { PlaySfx(card, 0, 1); }
  void UpgradeFish() { PlaySfx(fishBtn, 0, 1); }
  void Woosh() { PlaySfx(woosh, 0, 1); }
  void Bonus() { PlaySfx(bonus, 0, 1); }
  void Money_ScreenInside(engine::Vec3 pos) { PlaySfx_ScreenInside(money.get(), pos, 0, 0.9f); }

  void PlayAudio(AudioType audioType);
  engine::AudioClip* GetAudioClip(AudioType audioType) const;
  void PlayAudioLoop(AudioType, int) {}
  void StopAudio(AudioType) {}
  bool IsStopSceneAudio() const;
  void DisableAudioFocus();

  // State for the screen and tests.
  bool isHandOverPending() const { return IsInvoking("OnBGMEnd"); }
  bool isFading() const { return fading_; }
  bool isAmbienceLooping() const;

 private:
  friend engine::Routine FadeToClip(engine::Handle<AudioManager> self, engine::Handle<engine::AudioClip> next);
  friend engine::Routine AmbienceLoop(engine::Handle<AudioManager> self);
  void TakeSources();
  void LoadClips();
  void StartMusic(engine::AudioClip* clip);
  void CancelMusicWork();
  static bool BgmOn();
  static bool SfxOn();
  void Remember(const engine::AudioClip* clip, float delay, float volumn);

  bool started_ = false;
  bool fading_ = false;
  float fadeBaseVolume_ = 1;
  engine::RoutineId fadeRoutine_ = 0;
};

}  // namespace driftholm

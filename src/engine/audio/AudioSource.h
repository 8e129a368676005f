#pragma once
// A sound source on an object: one clip of its own (played, paused, stopped, looped, started after
// a delay) and any number of overlapping one-shots. Sources keep their playing state as data and
// the runtime's mixer advances them in real time, so headless runs and tests read what plays; the
// window's output (when one is installed) makes it heard.
#include <string>
#include <vector>

#include "engine/AssetsTypes.h"
#include "engine/GameObject.h"

namespace driftholm::engine {

class AudioMixer;

class AudioSource : public Component {
 public:
  // Voices mix by adding, so the same clip started again in the same instant at the same volume
  // is one voice at `count` times the volume.
  struct OneShot {
    Handle<AudioClip> clip;
    float volume = 1;
    float time = 0;   // seconds played
    int voice = 0;    // the output's voice, 0 when silent
    int count = 1;    // plays it stands for
    float started = 0;  // the volume of one play when it started
  };

  Handle<AudioClip> clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;

  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The clip from its start.
  void Play();
  // The clip from its start after `delay` seconds; a later Play, Stop or PlayDelayed replaces it.
  void PlayDelayed(float delay);
  // Another clip over whatever plays, at volume x `volumeScale`; it ends by itself.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
  void Pause();
  void UnPause();
  // Stops the clip; one-shots play out.
  void Stop();

  // The clip plays, or waits out its delay.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isDelayed() const { return playing_ && delay_ > 0; }
  // Seconds into the clip.
  float time() const { return time_; }
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  // The volume heard: 0 while muted.
  float audibleVolume() const { return mute ? 0.0f : volume; }

 private:
  friend class AudioMixer;
  void Advance(float dt);
  void Sync();
  void StopVoice();
  AudioMixer* Mixer() const;

  bool playing_ = false;
  bool paused_ = false;
  float delay_ = 0;
  float time_ = 0;
  int voice_ = 0;
  float sentVolume_ = -1;
  bool sentPaused_ = false;
  std::vector<OneShot> oneShots_;
};

}  // namespace driftholm::engine

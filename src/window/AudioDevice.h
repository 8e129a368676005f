#pragma once
// The game's sound through the computer's audio device: the engine's mixer hands it voices (a
// clip's file, a volume, looping), and it mixes them into the device's stream. Clips are read from
// WAV files once and kept. A file that cannot be read plays nothing and says so once.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace driftholm::window {

// Voices mixed into interleaved stereo floats; the device's callback runs it.
class VoiceMixer {
 public:
  explicit VoiceMixer(int sampleRate) : rate_(sampleRate) {}

  // Interleaved stereo samples at the mixer's rate.
  struct Samples {
    std::vector<float> data;
    std::size_t frames() const { return data.size() / 2; }
  };

  int Start(std::shared_ptr<const Samples> samples, float volume, bool loop, float offsetSeconds);
  void SetVolume(int voice, float volume);
  void SetPaused(int voice, bool paused);
  void Stop(int voice);
  // Adds every playing voice into `out` (`frames` stereo frames, cleared first).
  void Mix(float* out, std::size_t frames);
  std::size_t voiceCount();
  int sampleRate() const { return rate_; }

 private:
  struct Voice {
    std::shared_ptr<const Samples> samples;
    std::size_t position = 0;  // frames
    float volume = 1;
    bool loop = false;
    bool paused = false;
  };
  int rate_;
  std::mutex mutex_;
  std::map<int, Voice> voices_;
  int next_ = 0;
};

class AudioDevice final : public engine::AudioOutput {
 public:
  // The default device, or null (with a debug line) when there is none.
  static std::unique_ptr<AudioDevice> Open();
  ~AudioDevice() override;

  int Start(const std::string& file, float volume, bool loop, float offsetSeconds) override;
  void SetVolume(int voice, float volume) override { mixer_.SetVolume(voice, volume); }
  void SetPaused(int voice, bool paused) override { mixer_.SetPaused(voice, paused); }
  void Stop(int voice) override { mixer_.Stop(voice); }

  // A WAV file's samples converted to stereo floats at `rate`; null when it cannot be read.
  static std::shared_ptr<const VoiceMixer::Samples> LoadWav(const std::string& file, int rate);

 private:
  AudioDevice(std::uint32_t device, int rate) : device_(device), mixer_(rate) {}
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_;
  VoiceMixer mixer_;
  std::map<std::string, std::shared_ptr<const VoiceMixer::Samples>> clips_;
  std::vector<std::string> unreadable_;
};

}  // namespace driftholm::window

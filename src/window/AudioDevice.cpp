/*
 * Plays WAV clips through SDL as voices mixed by hand. AudioDevice::Start loads and converts a
 * clip at its first use, keeps it in the clip map and hands the shared samples to the VoiceMixer,
 * which returns a voice number for later volume, pause and stop calls. From then on SDL's audio
 * thread pulls sound by running Callback, which calls Mix. The mixer's mutex guards the voices,
 * because the game and the audio thread both touch them.
 */
#include "window/AudioDevice.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "engine/Log.h"

namespace driftholm::window {

// ---------------------------------------------------------------- mixing

int VoiceMixer::Start(std::shared_ptr<const Samples> samples, float volume, bool loop, float offsetSeconds) {
  if (!samples || samples->frames() == 0) return 0;
  std::lock_guard lock(mutex_);
  Voice v;
  v.samples = std::move(samples);
  v.volume = volume;
  v.loop = loop;
  // A negative offset counts as the start; at 44100 Hz an offset of 0.5 s is frame 22050.
  v.position = static_cast<std::size_t>(std::max(0.0f, offsetSeconds) * static_cast<float>(rate_));
  // A looping voice wraps its offset, so 2.5 s into a 1 s clip starts at 0.5 s; a voice that plays
  // once and would start past its end is not started. The empty clip was refused above, so the
  // modulo never divides by zero.
  if (v.loop) v.position %= v.samples->frames();
  if (v.position >= v.samples->frames()) return 0;
  // Numbers start at 1, which leaves 0 free to mean that nothing plays.
  voices_[++next_] = std::move(v);
  return next_;
}

void VoiceMixer::SetVolume(int voice, float volume) {
  std::lock_guard lock(mutex_);
  // Mix erases voices as they end, so a number the caller still holds may be gone; it is then
  // ignored.
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void VoiceMixer::SetPaused(int voice, bool paused) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void VoiceMixer::Stop(int voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(voice);
}

std::size_t VoiceMixer::voiceCount() {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void VoiceMixer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  // Held for the whole mix, so a call from the game waits until the buffer is done.
  std::lock_guard lock(mutex_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    bool ended = false;
    if (!v.paused) {
      const auto& data = v.samples->data;
      const std::size_t total = v.samples->frames();
      for (std::size_t f = 0; f < frames; ++f) {
        if (v.position >= total) {
          if (!v.loop) {
            ended = true;
            break;
          }
          v.position = 0;
        }
        out[2 * f] += data[2 * v.position] * v.volume;
        out[2 * f + 1] += data[2 * v.position + 1] * v.volume;
        ++v.position;
      }
      // A voice whose last frame landed exactly at the end of this buffer goes now, not at the
      // next call.
      if (!v.loop && v.position >= total) ended = true;
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
  // Clamped only after all voices are summed: two at 0.8 add up to 1.6 and come out as 1.0.
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// ---------------------------------------------------------------- the device

std::unique_ptr<AudioDevice> AudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Debug(std::string("audio: no audio device (") + SDL_GetError() + "); the game plays silent");
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioDevice::Callback;
  // Made before the device opens because the callback needs its address. Its id stays 0 until
  // then, which tells the destructor there is nothing to close.
  std::unique_ptr<AudioDevice> device(new AudioDevice(0, want.freq));
  want.userdata = device.get();
  // No changes allowed: the device converts to our format, so what we mix is what it plays.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    engine::Log::Debug(std::string("audio: the audio device did not open (") + SDL_GetError() + "); the game plays silent");
    device.reset();
    return nullptr;
  }
  device->device_ = id;
  // SDL opens a device paused; the callback starts running with this call.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  // Closing stops the callback before the mixer it uses is destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  if (!device) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  // A stereo frame is two floats, 8 bytes, so 8192 bytes ask for 1024 frames.
  device->mixer_.Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

std::shared_ptr<const VoiceMixer::Samples> AudioDevice::LoadWav(const std::string& file, int rate) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, rate) < 0) {
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place, so the buffer must hold the largest intermediate size, `len_mult` times
  // the source.
  std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  auto samples = std::make_shared<VoiceMixer::Samples>();
  samples->data.resize(converted / sizeof(float));
  std::memcpy(samples->data.data(), work.data(), samples->data.size() * sizeof(float));
  // An unpaired last float would not make a whole stereo frame.
  if (samples->data.size() % 2) samples->data.pop_back();
  return samples;
}

int AudioDevice::Start(const std::string& file, float volume, bool loop, float offsetSeconds) {
  auto it = clips_.find(file);
  if (it == clips_.end()) {
    auto samples = LoadWav(file, mixer_.sampleRate());
    if (!samples) {
      // Failures are not kept in `clips_`, so the file is tried again at each Start, but only the
      // first failure is logged.
      if (std::find(unreadable_.begin(), unreadable_.end(), file) == unreadable_.end()) {
        unreadable_.push_back(file);
        engine::Log::Debug("audio: " + file + " is not a readable WAV file (" + SDL_GetError() + "); it plays silent");
      }
      return 0;
    }
    it = clips_.emplace(file, std::move(samples)).first;
  }
  return mixer_.Start(it->second, volume, loop, offsetSeconds);
}

}  // namespace driftholm::window

#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"

namespace driftholm::engine {

namespace {
struct MixerEntry {
  const Runtime* runtime;
  std::weak_ptr<AudioMixer> mixer;
};
std::vector<MixerEntry>& Registry() {
  static std::vector<MixerEntry> registry;
  return registry;
}
AudioOutput*& OutputSlot() {
  static AudioOutput* output = nullptr;
  return output;
}
}  // namespace

const char* ToString(AudioAction action) {
  switch (action) {
    case AudioAction::Play: return "play";
    case AudioAction::PlayDelayed: return "play delayed";
    case AudioAction::OneShot: return "one-shot";
    case AudioAction::Pause: return "pause";
    case AudioAction::UnPause: return "unpause";
    case AudioAction::Stop: return "stop";
    case AudioAction::End: return "end";
  }
  return "?";
}

AudioMixer::~AudioMixer() = default;

AudioMixer& AudioMixer::Install(Runtime& runtime) {
  if (AudioMixer* m = Find(runtime)) return *m;
  auto& registry = Registry();
  std::erase_if(registry, [](const MixerEntry& e) { return e.mixer.expired(); });
  auto mixer = std::shared_ptr<AudioMixer>(new AudioMixer(runtime));
  // The hook owns the mixer, so it goes with the runtime.
  runtime.AddHook(Phase::AfterRoutines, [mixer, &runtime] {
    mixer->Update(static_cast<float>(runtime.unscaledDeltaTime()));
  });
  registry.push_back(MixerEntry{&runtime, mixer});
  return *mixer;
}

AudioMixer* AudioMixer::Find(const Runtime& runtime) {
  for (const auto& e : Registry()) {
    if (e.runtime != &runtime) continue;
    if (auto m = e.mixer.lock(); m && &m->runtime_ == &runtime) return m.get();
  }
  return nullptr;
}

AudioMixer* AudioMixer::Current() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? &Install(*rt) : nullptr;
}

void AudioMixer::SetOutput(AudioOutput* output) { OutputSlot() = output; }
AudioOutput* AudioMixer::Output() { return OutputSlot(); }

void AudioMixer::Register(AudioSource* source) {
  for (const auto& h : sources_) {
    if (h.get() == source) return;
  }
  sources_.emplace_back(source);
}

void AudioMixer::Update(float dt) {
  std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
  // A source added while advancing waits for the next frame.
  const std::size_t n = sources_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (AudioSource* s = sources_[i].get()) s->Advance(dt);
  }
}

std::size_t AudioMixer::sourceCount() const {
  return static_cast<std::size_t>(std::count_if(sources_.begin(), sources_.end(), [](const auto& h) { return h.alive(); }));
}

std::size_t AudioMixer::Count(AudioAction action, const std::string& clip) const {
  return static_cast<std::size_t>(std::count_if(log_.begin(), log_.end(), [&](const AudioEvent& e) {
    return e.action == action && (clip.empty() || e.clip == clip);
  }));
}

void AudioMixer::Record(const AudioSource& source, const AudioClip* clip, float volume, AudioAction action) {
  if (log_.size() >= kLogCapacity) log_.pop_front();
  log_.push_back(AudioEvent{runtime_.unscaledTime(), source.gameObject() ? source.gameObject()->name() : std::string(),
                            clip ? clip->name() : std::string(), volume, action});
}

int AudioMixer::StartVoice(const AudioClip* clip, float volume, bool loop, float offset) {
  AudioOutput* out = Output();
  if (!out || !clip) return 0;
  std::optional<std::filesystem::path> file;
  if (!clip->file.empty()) file = Resources::File(clip->file);
  if (!file) {
    if (std::find(silentNoted_.begin(), silentNoted_.end(), clip->name()) == silentNoted_.end()) {
      silentNoted_.push_back(clip->name());
      Log::Debug("audio: clip '" + clip->name() + "' has no sound file; it plays silent");
    }
    return 0;
  }
  return out->Start(file->string(), volume, loop, offset);
}

}  // namespace driftholm::engine

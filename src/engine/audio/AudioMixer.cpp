/*
 * Gives a runtime one mixer and drives that runtime's sound sources from a frame hook. The mixer
 * is found again through a process-wide registry of weak references, while the hook holds the
 * owning one. Sources add themselves, write what they do to a bounded log and ask for output
 * voices here. The log and the frame stepping work the same with no output set.
 */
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
  // Entries whose mixer went with its runtime are dropped here, so the list does not grow with
  // runtimes that are gone.
  std::erase_if(registry, [](const MixerEntry& e) { return e.mixer.expired(); });
  // The constructor is private, which rules out std::make_shared.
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
    // A new runtime can get the address of an old one; the expired weak pointer then keeps the old
    // entry from matching.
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

// Sources call this again when they start a sound; a repeat is ignored, or the source would
// advance twice a frame.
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
    // An index stays valid when Register grows the vector, where an iterator would not.
    if (AudioSource* s = sources_[i].get()) s->Advance(dt);
  }
}

std::size_t AudioMixer::sourceCount() const {
  return static_cast<std::size_t>(std::count_if(sources_.begin(), sources_.end(), [](const auto& h) { return h.alive(); }));
}

// Adds up the entries' counts, so one entry that stands for three repeats gives 3. An empty clip
// name matches all clips.
std::size_t AudioMixer::Count(AudioAction action, const std::string& clip) const {
  std::size_t n = 0;
  for (const AudioEvent& e : log_) {
    if (e.action == action && (clip.empty() || e.clip == clip)) n += static_cast<std::size_t>(e.count);
  }
  return n;
}

void AudioMixer::Record(const AudioSource& source, const AudioClip* clip, float volume, AudioAction action) {
  static const std::string kNone;
  const double now = runtime_.unscaledTime();
  const GameObject* go = source.gameObject();
  const std::string& sourceName = go ? go->name() : kNone;
  const std::string& clipName = clip ? clip->name() : kNone;
  if (!log_.empty()) {
    AudioEvent& last = log_.back();
    // Just the newest entry is compared, and exactly: A, A, B, A in one instant gives the entries
    // A (count 2), B and A.
    if (last.time == now && last.action == action && last.volume == volume && last.clip == clipName &&
        last.source == sourceName) {
      ++last.count;
      return;
    }
  }
  if (log_.size() >= kLogCapacity) log_.pop_front();
  log_.push_back(AudioEvent{now, sourceName, clipName, volume, action});
}

int AudioMixer::StartVoice(const AudioClip* clip, float volume, bool loop, float offset) {
  AudioOutput* out = Output();
  if (!out || !clip) return 0;
  std::optional<std::filesystem::path> file;
  if (!clip->file.empty()) file = Resources::File(clip->file);
  if (!file) {
    // Noted by clip name for the mixer's life. This point is reached only with an output set, so
    // runs without one log no such line.
    if (std::find(silentNoted_.begin(), silentNoted_.end(), clip->name()) == silentNoted_.end()) {
      silentNoted_.push_back(clip->name());
      Log::Debug("audio: clip '" + clip->name() + "' has no sound file; it plays silent");
    }
    return 0;
  }
  return out->Start(file->string(), volume, loop, offset);
}

}  // namespace driftholm::engine

#pragma once
// The runtime's audio: it advances every sound source once a frame (after the routines, so fades
// made there are heard the same frame), keeps a log of what was started, paused and stopped, and
// passes the voices to the output the window installs. Without an output everything still runs;
// nothing is heard. A clip whose file is missing plays silent, with one debug line per clip.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/AssetsTypes.h"
#include "engine/Object.h"

namespace driftholm::engine {

class AudioSource;
class Runtime;

// Where voices become sound (the window's audio device). Voice ids are the output's own; 0 means
// the voice could not start.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int Start(const std::string& file, float volume, bool loop, float offsetSeconds) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void Stop(int voice) = 0;
};

enum class AudioAction { Play, PlayDelayed, OneShot, Pause, UnPause, Stop, End };
const char* ToString(AudioAction action);

struct AudioEvent {
  double time = 0;      // the runtime's unscaled time
  std::string source;   // the source's object name
  std::string clip;     // the clip's name
  float volume = 0;
  AudioAction action = AudioAction::Play;
  int count = 1;  // the same event again in the same instant is counted, not kept again
};

class AudioMixer {
 public:
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The mixer of `runtime`, installed (as an after-routines hook) when it has none yet.
  static AudioMixer& Install(Runtime& runtime);
  static AudioMixer* Find(const Runtime& runtime);
  // The current runtime's mixer, installed on demand; null without a runtime.
  static AudioMixer* Current();

  // Process-wide; the window sets it while it is open. Null: silent.
  static void SetOutput(AudioOutput* output);
  static AudioOutput* Output();

  // One frame: advances every live source by `dt` real seconds.
  void Update(float dt);

  // What happened, oldest first (the last `kLogCapacity` entries).
  static constexpr std::size_t kLogCapacity = 2000;
  const std::deque<AudioEvent>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Events of one action (and clip, when given) in the log, repeats included.
  std::size_t Count(AudioAction action, const std::string& clip = {}) const;
  std::size_t sourceCount() const;

 private:
  friend class AudioSource;
  explicit AudioMixer(Runtime& runtime) : runtime_(runtime) {}
  void Register(AudioSource* source);
  void Record(const AudioSource& source, const AudioClip* clip, float volume, AudioAction action);
  // The voice of a clip on the output, 0 when there is no output or no file.
  int StartVoice(const AudioClip* clip, float volume, bool loop, float offset);

  Runtime& runtime_;
  std::vector<Handle<AudioSource>> sources_;
  std::deque<AudioEvent> log_;
  std::vector<std::string> silentNoted_;
};

}  // namespace driftholm::engine

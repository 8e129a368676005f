/*
 * Keeps a source's playing state as plain data and mirrors it to an output voice when there is
 * one. Play and PlayDelayed reset the state, Advance moves it on each frame, and Sync sends the
 * output what differs from what it was last told. One-shots live in their own list with their own
 * clocks, apart from the main clip's pause and stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/audio/AudioMixer.h"

namespace driftholm::engine {

// A copy starts silent: voices belong to the source that started them.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), volume(other.volume), mute(other.mute), loop(other.loop),
      playOnAwake(other.playOnAwake) {}

// Talks to the output directly rather than through Stop, so destruction adds nothing to the log.
AudioSource::~AudioSource() {
  if (AudioOutput* out = AudioMixer::Output()) {
    if (voice_) out->Stop(voice_);
    for (auto& s : oneShots_) {
      if (s.voice) out->Stop(s.voice);
    }
  }
}

AudioMixer* AudioSource::Mixer() const {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? &AudioMixer::Install(*rt) : nullptr;
}

void AudioSource::Awake() {
  if (AudioMixer* m = Mixer()) m->Register(this);
  if (playOnAwake) Play();
}

// Unlike Stop alone, this cuts the one-shots off too.
void AudioSource::OnDisable() {
  Stop();
  for (auto& s : oneShots_) {
    if (s.voice && AudioMixer::Output()) AudioMixer::Output()->Stop(s.voice);
  }
  oneShots_.clear();
}

// After an earlier OnDisable this finds nothing playing and no one-shots, so nothing is logged or
// stopped twice.
void AudioSource::OnDestroy() { OnDisable(); }

void AudioSource::StopVoice() {
  if (voice_ && AudioMixer::Output()) AudioMixer::Output()->Stop(voice_);
  voice_ = 0;
  // -1 marks that no volume was sent; a new voice starts unpaused, hence the false below.
  sentVolume_ = -1;
  sentPaused_ = false;
}

void AudioSource::Play() {
  StopVoice();
  AudioMixer* m = Mixer();
  // With a live clip but no runtime the source still counts as playing, yet gets no log entry and
  // no voice.
  playing_ = clip.alive();
  paused_ = false;
  delay_ = 0;
  time_ = 0;
  if (!playing_ || !m) return;
  m->Register(this);
  m->Record(*this, clip.get(), audibleVolume(), AudioAction::Play);
  voice_ = m->StartVoice(clip.get(), audibleVolume(), loop, 0);
  sentVolume_ = audibleVolume();
}

void AudioSource::PlayDelayed(float delay) {
  if (delay <= 0) {
    Play();
    return;
  }
  // No voice is started here: Advance asks for it once the delay has run out.
  StopVoice();
  AudioMixer* m = Mixer();
  playing_ = clip.alive();
  paused_ = false;
  delay_ = delay;
  time_ = 0;
  if (!playing_ || !m) return;
  m->Register(this);
  m->Record(*this, clip.get(), audibleVolume(), AudioAction::PlayDelayed);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  AudioMixer* m = Mixer();
  if (!oneShot || !m) return;
  m->Register(this);
  const float v = mute ? 0.0f : volume * volumeScale;
  m->Record(*this, oneShot, v, AudioAction::OneShot);
  if (!oneShots_.empty()) {
    OneShot& last = oneShots_.back();
    // A time of 0 means the last one-shot has not advanced yet. Two plays at volume 0.5 and scale
    // 1 become one voice with count 2, set to 0.5 x 2 = 1. Comparing `started` keeps plays apart
    // when volume or mute changed in between.
    if (last.time == 0 && last.clip.get() == oneShot && last.volume == volumeScale && last.started == v) {
      ++last.count;
      if (last.voice && AudioMixer::Output()) AudioMixer::Output()->SetVolume(last.voice, v * static_cast<float>(last.count));
      return;
    }
  }
  OneShot s;
  s.clip = Handle<AudioClip>(oneShot);
  s.volume = volumeScale;
  s.started = v;
  s.voice = m->StartVoice(oneShot, v, false, 0);
  oneShots_.push_back(s);
}

void AudioSource::Pause() {
  // A source waiting out its delay can be paused too; Advance then leaves the delay standing.
  if (!playing_ || paused_) return;
  paused_ = true;
  if (AudioMixer* m = Mixer()) m->Record(*this, clip.get(), audibleVolume(), AudioAction::Pause);
  Sync();
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioMixer* m = Mixer()) m->Record(*this, clip.get(), audibleVolume(), AudioAction::UnPause);
  Sync();
}

void AudioSource::Stop() {
  if (playing_) {
    if (AudioMixer* m = Mixer()) m->Record(*this, clip.get(), audibleVolume(), AudioAction::Stop);
  }
  playing_ = false;
  paused_ = false;
  delay_ = 0;
  time_ = 0;
  StopVoice();
}

void AudioSource::Sync() {
  AudioOutput* out = AudioMixer::Output();
  if (!out) return;
  if (voice_) {
    if (audibleVolume() != sentVolume_) {
      out->SetVolume(voice_, audibleVolume());
      sentVolume_ = audibleVolume();
    }
    if (paused_ != sentPaused_) {
      out->SetPaused(voice_, paused_);
      sentPaused_ = paused_;
    }
  }
  // No sent value is kept for one-shots, so their volume goes out on each call and follows later
  // changes of volume and mute.
  for (auto& s : oneShots_) {
    if (s.voice) out->SetVolume(s.voice, mute ? 0.0f : volume * s.volume * static_cast<float>(s.count));
  }
}

void AudioSource::Advance(float dt) {
  // The mixer is looked up only by a frame that starts or ends a voice.
  // One-shots play out and drop.
  for (auto& s : oneShots_) s.time += dt;
  std::erase_if(oneShots_, [](const OneShot& s) {
    const AudioClip* c = s.clip.get();
    const bool over = !c || s.time >= c->length;
    if (over && s.voice && AudioMixer::Output()) AudioMixer::Output()->Stop(s.voice);
    return over;
  });
  if (playing_ && !paused_) {
    AudioClip* c = clip.get();
    if (!c) {
      Stop();
    } else if (delay_ > 0) {
      delay_ -= dt;
      if (delay_ <= 0) {
        // The overshoot becomes the start offset: a delay of 0.05 with frames of 0.02 reaches
        // -0.01 on the third, so the clip starts 0.01 seconds in.
        const float into = -delay_;
        delay_ = 0;
        time_ = into;
        if (AudioMixer* m = Mixer()) voice_ = m->StartVoice(c, audibleVolume(), loop, into);
        sentVolume_ = audibleVolume();
      }
    } else {
      time_ += dt;
      if (time_ >= c->length) {
        // A looping clip keeps the remainder: length 2 at time 2.2 goes on at 0.2. The length
        // check matters because subtracting 0 would never finish; such a clip ends like one that
        // does not loop.
        if (loop && c->length > 0) {
          while (time_ >= c->length) time_ -= c->length;
        } else {
          if (AudioMixer* m = Mixer()) m->Record(*this, c, audibleVolume(), AudioAction::End);
          playing_ = false;
          time_ = 0;
          StopVoice();
        }
      }
    }
  }
  // Runs even when nothing advanced, so changes to the public volume and mute fields reach the
  // output within a frame.
  Sync();
}

}  // namespace driftholm::engine

/*
 * Plays music, ambience and effects on three sources that TakeSources assigns together. Music runs
 * as a chain: StartMusic plays a track and schedules OnBGMEnd shortly before its end, which starts
 * FadeToClip, which calls StartMusic again for the next track. Ambience is a separate tagged
 * routine that repeats one clip with a pause between turns. Effects go straight to their source
 * and are noted in a short history. Entry points that restart music must cancel the pending
 * hand-over and fade first, or two chains would compete for one source.
 */
#include "game/core/AudioManager.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/CurrentWorld.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

namespace {
// The name ties Invoke to CancelInvoke, and isHandOverPending in the header spells the same text,
// so the two must change together.
constexpr const char* kHandOver = "OnBGMEnd";
constexpr const char* kAmbience = "ambience";

int WorldOfMusic() { return CurrentWorldId(); }
}  // namespace

std::string AudioManager::ClipKey(const std::string& name) { return "Assets/zDriftholm/Audio/" + name + ".wav"; }

AudioManager* AudioManager::Create() {
  if (instance) return instance;
  auto* go = engine::GameObject::Create("AudioManager");
  // The sources go on before the manager, so they already exist when TakeSources collects them in
  // component order.
  for (int i = 0; i < 3; ++i) go->AddComponent<engine::AudioSource>();
  auto* am = go->AddComponent<AudioManager>();
  engine::DontDestroyOnLoad(go);
  return am;
}

// Asked at every sound: read in place rather than looked up each time.
bool AudioManager::BgmOn() {
  // Without a saved value the switch counts as on, since GetInt falls back to 1.
  static const engine::PrefKey key("Bgm");
  return key.GetInt(1) != 0;
}
bool AudioManager::SfxOn() {
  static const engine::PrefKey key("Audio");
  return key.GetInt(1) != 0;
}

void AudioManager::Awake() {
  // A later copy leaves before loading clips and removes its whole object, sources included.
  if (instance && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  LoadClips();
}

void AudioManager::OnDestroy() {
  // A removed copy must not clear the pointer that belongs to the surviving instance.
  if (instance == this) instance = nullptr;
}

void AudioManager::LoadClips() {
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return;
  auto& assets = engine::Assets::Current();
  // A field that already holds a clip is kept. A key absent from the manifest, or an asset of
  // another type, leaves the handle empty, and PlaySfx then plays nothing for it.
  auto load = [&](engine::Handle<engine::AudioClip>& field, const char* name) {
    if (field) return;
    const std::string key = ClipKey(name);
    if (!assets.manifest().Find(key)) return;
    field = engine::Handle<engine::AudioClip>(dynamic_cast<engine::AudioClip*>(assets.LoadBuiltin(key)));
  };
  load(tap, "tap"), load(pick, "pick"), load(ticking, "ticking"), load(star, "star"), load(tip, "tip");
  load(unlock, "unlock"), load(money, "money"), load(show_icon, "show_icon"), load(show_ui, "show_ui");
  load(close_ui, "close_ui"), load(select_ui, "select_ui"), load(bo, "bo"), load(Dcost, "Dcost"), load(coin, "coin");
  load(diamond, "diamond"), load(metal, "metal"), load(wood, "wood"), load(fishing, "fishing"), load(gear, "gear");
  load(card, "card"), load(fishBtn, "fishBtn"), load(woosh, "woosh"), load(bonus, "bonus");
  load(bgm1, "bgm1"), load(bgm2, "bgm2"), load(bgm3, "bgm3"), load(exploreBgm, "exploreBgm"), load(main1, "main1");
}

void AudioManager::TakeSources() {
  auto sources = gameObject()->GetComponents<engine::AudioSource>();
  // The object should carry three; any that are missing are added so the player still works.
  while (sources.size() < 3) sources.push_back(gameObject()->AddComponent<engine::AudioSource>());
  srcBgm = engine::Handle<engine::AudioSource>(sources[0]);
  srcSfx = engine::Handle<engine::AudioSource>(sources[1]);
  srcAbt = engine::Handle<engine::AudioSource>(sources[2]);
}

void AudioManager::Start() {
  if (instance != this) return;
  TakeSources();
  // This is the pause in seconds between two turns of the ambience; without game data the clip
  // repeats with no added pause.
  cdDuration = G::dc().gd ? G::dc().gd->globalBase.bgmcd : 0;
  engine::DontDestroyOnLoad(gameObject());
  AudioClipsDict[AudioType::Tap] = tap;
  showOrHideUI = AudioClipTime(show_ui.get(), 0.5f);
  started_ = true;
}

void AudioManager::Update() {
  if (showOrHideUI.time > 0) {
    showOrHideUI.time -= static_cast<float>(engine::Runtime::Current().deltaTime());
    if (showOrHideUI.time < 0) showOrHideUI.time = 0;
  }
}

// ---------------------------------------------------------------- music

void AudioManager::BothBgm() {
  PlayNextBGM(nullptr);
  PlayAmbSounds();
}

engine::AudioClip* AudioManager::ChooseCurSceneBgm() const {
  switch (WorldOfMusic()) {
    case 101: return bgm3.get();
    case 2: return bgm2.get();
    default: return bgm1.get();
  }
}

// Stops what an earlier start left running: the scheduled hand-over and a fade half way through
// (which would otherwise start its own next track over the new one).
void AudioManager::CancelMusicWork() {
  // The hand-over and the fade are cancelled separately because either can be active alone. A fade
  // stopped half way has lowered the volume, so the level saved when it began is put back;
  // otherwise the next track would start too quiet.
  CancelInvoke(kHandOver);
  if (fading_) {
    StopCoroutine(fadeRoutine_);
    fading_ = false;
    if (auto* m = srcBgm.get()) m->volume = fadeBaseVolume_;
  }
}

// A null clip means the track of the current world.
void AudioManager::PlayNextBGM(engine::AudioClip* clip) {
  if (!srcBgm) TakeSources();
  CancelMusicWork();
  StartMusic(clip);
}

void AudioManager::StartMusic(engine::AudioClip* clip) {
  engine::AudioSource* m = srcBgm.get();
  if (!m) return;
  // With music switched off no hand-over is scheduled, so the chain ends here until something
  // starts music again.
  if (!BgmOn()) {
    m->Stop();
    return;
  }
  engine::AudioClip* c = clip ? clip : ChooseCurSceneBgm();
  m->clip = engine::Handle<engine::AudioClip>(c);
  m->Play();
  if (!c) return;
  // The hand-over comes one fade length before the end: a 90 s track with a fade of 1 s hands over
  // at 89 s. A track shorter than the fade gives 0 rather than a negative delay.
  const float at = std::max(0.0f, c->length - fadeDuration);
  Invoke(kHandOver, at, [this] { OnBGMEnd(); });
}

void AudioManager::OnBGMEnd() {
  engine::AudioSource* m = srcBgm.get();
  if (!m) return;
  engine::AudioClip* world = ChooseCurSceneBgm();
  // The world's track alternates with bgm1: in world 2 the order is bgm2, bgm1, bgm2. Where bgm1
  // is itself the world's track, it follows itself.
  engine::AudioClip* next = m->clip.get() == world ? bgm1.get() : world;
  if (fading_) StopCoroutine(fadeRoutine_);
  fading_ = true;
  fadeBaseVolume_ = m->volume;
  fadeRoutine_ = StartCoroutine(FadeToClip(engine::Handle<AudioManager>(this), engine::Handle<engine::AudioClip>(next)),
                                engine::RoutinePolicy::SurviveDeactivation);
}

// Fades the current track out, starts the next and fades it in to the volume saved by OnBGMEnd.
// With a fade length of 0 both loops are skipped and the track changes at once.
engine::Routine FadeToClip(engine::Handle<AudioManager> self, engine::Handle<engine::AudioClip> next) {
  AudioManager* am = self.get();
  const float v = am->fadeBaseVolume_;
  float timer = 0;
  while (timer < am->fadeDuration) {
    timer += static_cast<float>(engine::Runtime::Current().deltaTime());
    // With a fade of 1 s, 0.25 s in leaves three quarters of the saved volume. The clamp makes the
    // last step exactly 0 even when a long frame overshoots.
    if (auto* m = am->srcBgm.get()) m->volume = v * (1 - engine::Clamp01(timer / am->fadeDuration));
    co_await engine::NextFrame{};
    // The manager may be destroyed while the routine waits, so the pointer is taken from the
    // handle again after each wait.
    am = self.get();
    if (!am) co_return;
  }
  // StartMusic schedules its own hand-over; dropping an older one keeps a single one pending.
  am->CancelInvoke(kHandOver);
  am->StartMusic(next.get());
  timer = 0;
  while (timer < am->fadeDuration) {
    timer += static_cast<float>(engine::Runtime::Current().deltaTime());
    if (auto* m = am->srcBgm.get()) m->volume = v * engine::Clamp01(timer / am->fadeDuration);
    co_await engine::NextFrame{};
    am = self.get();
    if (!am) co_return;
  }
  // Until this line CancelMusicWork treats the fade as running and can stop it, even though the
  // new track is already playing.
  am->fading_ = false;
}

// Nothing schedules a hand-over here, so the explore track does not lead on to a world track. The
// clip is set even when music is off.
void AudioManager::PlayExploreBgm() {
  if (!srcBgm) TakeSources();
  CancelMusicWork();
  engine::AudioSource* m = srcBgm.get();
  m->clip = exploreBgm;
  if (BgmOn()) {
    m->Play();
  } else {
    m->Pause();
  }
  if (auto* a = srcAbt.get()) a->Pause();
}

void AudioManager::PlayAmbSounds() {
  if (!srcAbt) TakeSources();
  // One loop on the ambience source at a time.
  engine::Runtime::Current().StopRoutinesTagged(this, kAmbience);
  engine::AudioSource* a = srcAbt.get();
  if (!BgmOn()) {
    a->Stop();
    return;
  }
  a->clip = main1;
  engine::Runtime::Current().StartRoutine(this, AmbienceLoop(engine::Handle<AudioManager>(this)),
                                          engine::RoutinePolicy::SurviveDeactivation, kAmbience);
}

// Plays the clip, waits out its length, then waits the configured pause: a 30 s clip with a pause
// of 10 starts again every 40 s.
engine::Routine AmbienceLoop(engine::Handle<AudioManager> self) {
  while (AudioManager* am = self.get()) {
    engine::AudioSource* a = am->srcAbt.get();
    if (!a) co_return;
    a->Play();
    const float length = am->main1 ? am->main1->length : 0;
    // A clip of no length would spin; wait at least a frame each turn.
    co_await engine::WaitForSeconds{std::max(length, 0.0f)};
    am = self.get();
    if (!am) co_return;
    co_await engine::WaitForSeconds{static_cast<float>(std::max(am->cdDuration, 0))};
    // The switch is read once per turn. When it is found off the loop ends for good, and
    // PlayAmbSounds has to be called to start it again.
    if (!self || !AudioManager::BgmOn()) co_return;
  }
}

bool AudioManager::isAmbienceLooping() const { return engine::Runtime::Current().HasRoutineTagged(this, kAmbience); }

// Sets the world's track directly, without scheduling or cancelling a hand-over. Checking srcBgm
// alone is enough before using srcAbt, because TakeSources sets all three together.
void AudioManager::PlayBgm() {
  if (!srcBgm) TakeSources();
  srcBgm->clip = engine::Handle<engine::AudioClip>(ChooseCurSceneBgm());
  if (BgmOn()) {
    srcBgm->Play();
    srcAbt->Play();
  } else {
    srcBgm->Pause();
    srcAbt->Pause();
  }
}

void AudioManager::PauseBgm() {
  if (!srcBgm) TakeSources();
  srcBgm->Pause();
  srcAbt->Pause();
}

// ---------------------------------------------------------------- around ads

void AudioManager::CloseAudio() {
  // Muting leaves clips, volumes and a pending hand-over as they are, so fades and the ambience
  // loop carry on underneath.
  if (!srcBgm) TakeSources();
  srcBgm->mute = true;
  srcSfx->mute = true;
  srcAbt->mute = true;
}

void AudioManager::OpenAudio() {
  if (!srcBgm) TakeSources();
  // A source comes back only if its switch is on, so an ad cannot turn on sound the player has
  // switched off.
  if (PlayerPrefsDictionary::GetInt("Bgm", 1) == 1) {
    srcBgm->mute = false;
    srcAbt->mute = false;
  }
  if (PlayerPrefsDictionary::GetInt("Audio", 1) == 1) srcSfx->mute = false;
}

// ---------------------------------------------------------------- effects

void AudioManager::Remember(const engine::AudioClip* clip, float delay, float volumn) {
  // A game day plays thousands of effects: only the last few are kept.
  played.push_back(clip->name(), delay, volumn);
}

void AudioManager::PlaySfx(engine::AudioClip* clip, float delay, float volumn) {
  if (!SfxOn() || !clip) return;
  if (!srcSfx) TakeSources();
  // Opening and closing a panel share one cooldown: a close sound within 0.5 s of an open sound is
  // dropped, and the other way round. Other clips ignore it.
  const bool panelClip = (show_ui && clip == show_ui.get()) || (close_ui && clip == close_ui.get());
  if (panelClip && showOrHideUI.time > 0) return;
  engine::AudioSource* s = srcSfx.get();
  s->clip = engine::Handle<engine::AudioClip>(clip);
  s->volume = volumn;
  if (delay > 0) {
    s->PlayDelayed(delay);
  } else {
    s->PlayOneShot(clip);
  }
  Remember(clip, delay, volumn);
  if (panelClip) showOrHideUI.time = 0.5f;
}

void AudioManager::PlaySfx_ScreenInside(engine::AudioClip* clip, engine::Vec3 pos, float delay, float volumn) {
  if (!SfxOn() || !clip) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Vec3 vp = cam->WorldToViewportPoint(pos);
  // The point must lie strictly inside the 0 to 1 viewport square and in front of the camera:
  // (0.5, 0.5) with z 10 plays, x of 1.2 does not, and neither does a point behind the camera.
  const bool inView = vp.x > 0 && vp.x < 1 && vp.y > 0 && vp.y < 1 && vp.z > 0;
  if (!inView) return;
  if (!srcSfx) TakeSources();
  engine::AudioSource* s = srcSfx.get();
  s->clip = engine::Handle<engine::AudioClip>(clip);
  s->volume = volumn;
  if (delay > 0) {
    s->PlayDelayed(delay);
  } else {
    s->PlayOneShot(clip);
  }
  Remember(clip, delay, volumn);
}

void AudioManager::PlayAudio(AudioType audioType) {
  engine::AudioClip* c = GetAudioClip(audioType);
  if (c) PlaySfx(c, 0, 1);
}

// Start enters only Tap in the table; asking for a type with no entry logs an error and gives
// null, which PlayAudio ignores.
engine::AudioClip* AudioManager::GetAudioClip(AudioType audioType) const {
  auto it = AudioClipsDict.find(audioType);
  if (it == AudioClipsDict.end()) {
    engine::Log::Error("audio type " + std::to_string(static_cast<int>(audioType)) + " has no clip");
    return nullptr;
  }
  return it->second.get();
}

bool AudioManager::IsStopSceneAudio() const {
  // Without the link that answers for panels, the result is false.
  auto& l = Links();
  return l.isPanelShown && (l.isPanelShown("CoachBusinessPanel") || l.isPanelShown("CoachBusinessDispachedPanel"));
}

void AudioManager::DisableAudioFocus() {
  // The desktop has no audio focus to give back.
  engine::Log::Info("Failed to abandon audio focus.");
}

}  // namespace driftholm

#pragma once
// Typewriter text: reveals a text character by character, optionally paced to a voice clip.
// Blanks (line breaks, spaces, ideographic spaces) cost no time.
#include <functional>
#include <string>

#include "engine/AssetsTypes.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace driftholm {

// Plays one clip on its object. There is no audio output in the engine yet, so a clip plays for
// its length in game time and is heard nowhere.
class VoicePlayer : public engine::Component {
 public:
  engine::Handle<engine::AudioClip> clip;
  void Play();
  void Stop() { startedAt_ = -1; }
  bool isPlaying() const;

 private:
  double startedAt_ = -1;
};

class TrendsText : public engine::Component {
 public:
  unsigned int m_TextIndent = 0;
  std::string m_Text;
  bool m_Enable = false;
  engine::Handle<engine::Text> m_Conetnt;
  engine::Handle<engine::RichText> txtConetnt;
  float m_ShowSpeed = 1;  // characters per second
  engine::Handle<engine::AudioClip> m_AudioClip;
  std::function<void()> m_FinishCallBack;
  bool CallBackEnable = true;
  engine::Handle<engine::ScrollRect> m_ScrollRect;

  std::u32string m_Text_Char;
  bool suspend = false;
  engine::Handle<VoicePlayer> m_AudioSource;
  float idx = 0;

  void Awake() override;
  void OnEnable() override;

  void Play();
  void Play(const std::string& text);
  void Play(const std::string& text, engine::AudioClip* clip);
  void Pause() { suspend = true; }
  void Recovery() { suspend = false; }
  void Stop();
  void Skip();
  void SetPlaySpeed(float speed) { m_ShowSpeed = speed; }
  void SetContent(const std::string& text);

  // The text as shown at reveal cursor `cursor`; blanks past the cursor push it forward.
  static std::string Reveal(const std::u32string& chars, float& cursor);

 private:
  friend engine::Routine RevealRoutine(engine::Handle<TrendsText> self);
  engine::RoutineId reveal_ = 0;
};

}  // namespace driftholm

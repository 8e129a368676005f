/*
 * Reveals a text step by step and, when a clip is set, keeps pace with it. Play turns the text
 * into UTF-32 characters, adds the indent, derives the speed from the clip and starts
 * RevealRoutine. The routine moves the cursor idx on each fixed step, has Reveal cut the text
 * there and writes the result to whichever label exists. It then waits for the voice to end,
 * removes the player and calls the finish callback.
 */
#include "game/ui/TrendsText.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/ui/UiText.h"

namespace driftholm {
namespace {
constexpr char32_t kIdeographicSpace = U'\u3000';

bool IsBlank(char32_t c) { return c == U'\n' || c == U' ' || c == kIdeographicSpace; }
}  // namespace

void VoicePlayer::Play() { startedAt_ = engine::Time::time(); }

bool VoicePlayer::isPlaying() const {
  // A negative start time marks a player that was not started or was stopped.
  if (startedAt_ < 0 || !clip) return false;
  return engine::Time::time() - startedAt_ < clip->length;
}

engine::Routine RevealRoutine(engine::Handle<TrendsText> self) {
  self->idx = 0;
  self->SetContent("");
  co_await engine::NextFrame{};
  if (!self) co_return;
  if (VoicePlayer* voice = self->m_AudioSource.get()) voice->Play();
  // The cursor has to pass the text's size to end the loop. The wait comes before the suspend
  // test, so a paused reveal still yields on each round.
  while (self->idx <= static_cast<float>(self->m_Text_Char.size())) {
    co_await engine::WaitForFixedUpdate{};
    if (!self) co_return;
    if (self->suspend) continue;
    self->idx += static_cast<float>(engine::Time::fixedDeltaTime()) * self->m_ShowSpeed;
    self->SetContent(TrendsText::Reveal(self->m_Text_Char, self->idx));
  }
  while (self->m_AudioSource && self->m_AudioSource->isPlaying()) {
    co_await engine::WaitForFixedUpdate{};
    if (!self) co_return;
  }
  if (VoicePlayer* voice = self->m_AudioSource.get()) engine::Destroy(voice);
  co_await engine::NextFrame{};
  if (!self) co_return;
  self->m_AudioSource.reset();
  // Cleared before the callback, so a callback that calls Play starts a new routine and does not
  // stop this one while it is still running.
  self->reveal_ = 0;
  if (self->CallBackEnable && self->m_FinishCallBack) self->m_FinishCallBack();
}

// Character i shows once i <= cursor. For "ab cd" at cursor 1.2 the result is "ab"; the blank at
// index 2 pushes the cursor to 2.2 and appears itself on the next call.
std::string TrendsText::Reveal(const std::u32string& chars, float& cursor) {
  std::u32string shown;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (static_cast<float>(i) <= cursor) {
      shown.push_back(chars[i]);
    } else if (IsBlank(chars[i])) {
      cursor += 1;
    } else {
      break;
    }
  }
  return UiText::ToUtf8(shown);
}

void TrendsText::Awake() {
  if (!m_Conetnt) m_Conetnt = gameObject()->GetComponent<engine::Text>();
  if (!txtConetnt) txtConetnt = gameObject()->GetComponent<engine::RichText>();
  if (!m_Conetnt && !txtConetnt) engine::Log::Error("没有找到可用的文本");
}

void TrendsText::OnEnable() {
  if (m_Enable) Play();
}

void TrendsText::Play(const std::string& text) {
  m_Text = text;
  m_AudioClip.reset();
  Play();
}

void TrendsText::Play(const std::string& text, engine::AudioClip* clip) {
  m_Text = text;
  m_AudioClip = clip;
  Play();
}

void TrendsText::Play() {
  suspend = false;
  std::u32string chars = UiText::ToUtf32(m_Text);
  // The indent goes before the first character and after each line break. These spaces count as
  // characters: with an indent of 2, "a\nb" grows from 3 to 7.
  if (m_TextIndent > 0) {
    const std::u32string prefix(m_TextIndent, kIdeographicSpace);
    std::u32string indented = prefix;
    for (char32_t c : chars) {
      indented.push_back(c);
      if (c == U'\n') indented += prefix;
    }
    chars = std::move(indented);
  }
  m_Text_Char = std::move(chars);
  if (engine::AudioClip* clip = m_AudioClip.get()) {
    VoicePlayer* voice = gameObject()->GetOrAddComponent<VoicePlayer>();
    voice->clip = clip;
    m_AudioSource = voice;
    // A clip without length or a text without characters would stall the reveal at speed 0 or
    // send it to infinity; the set speed stays then.
    const float speed = static_cast<float>(m_Text_Char.size()) / clip->length;
    // 30 characters over a 6 s clip give 5 per second. The speed stays in m_ShowSpeed for later
    // plays without a clip.
    if (std::isfinite(speed) && speed > 0) m_ShowSpeed = speed;
  }
  if (gameObject()->activeInHierarchy()) {
    if (reveal_) StopCoroutine(reveal_);
    reveal_ = StartCoroutine(RevealRoutine(this));
  }
}

// Leaves the text as far as it was revealed and does not call the finish callback.
void TrendsText::Stop() {
  if (reveal_) StopCoroutine(reveal_);
  reveal_ = 0;
}

// Puts the cursor on the last character, so the next step of a reveal that is not paused shows the
// full text.
void TrendsText::Skip() { idx = static_cast<float>(m_Text_Char.size()) - 1; }

void TrendsText::SetContent(const std::string& text) {
  if (engine::Text* t = m_Conetnt.get()) t->text = text;
  if (engine::RichText* t = txtConetnt.get()) t->text = text;
}

}  // namespace driftholm

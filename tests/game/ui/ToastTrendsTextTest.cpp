/*
 * Checks TrendsText, which reveals a text character by character in the text elements of its own
 * object. Play sets the text and the speed, physics steps then move a cursor through the
 * characters, and a callback reports the end once. With a voice clip the speed comes from the
 * clip's length and the end waits for the clip. The steps are 0.02 s long, so a speed of 50 shows
 * one more character a step, which is what the step counts in the tests rest on.
 */
#include <gtest/gtest.h>

#include "UiWidgetFixture.h"
#include "engine/Log.h"
#include "game/ui/TrendsText.h"
#include "game/ui/UiText.h"

namespace driftholm::testing {
namespace {

// Frames of one physics step each, so the reveal advances once a frame.
class TrendsTextTest : public UiWidgetTest {
 protected:
  engine::RichText* label = nullptr;
  TrendsText* typer = nullptr;
  engine::AudioClip clip;

  void SetUp() override {
    UiWidgetTest::SetUp();
    engine::GameObject* o = MakeRect(canvas, "Talk", {}, {600, 300}, false);
    label = o->AddComponent<engine::RichText>();
    typer = o->AddComponent<TrendsText>();
    // The object is built inactive and switched on last, because the typer looks for its text
    // elements when it wakes and reports an error if there are none.
    o->SetActive(true);
  }
  void Steps(int n) { Frames(n, 0.02); }
  int Shown() const { return UiText::Utf16Length(label->text); }
};

TEST_F(TrendsTextTest, AClipPacesTheRevealAndBlanksCostNoTime) {
  clip.length = 5;
  // 50 characters, ten of them blanks.
  std::string text;
  for (int i = 0; i < 10; ++i) text += "abcd ";
  typer->Play(text, &clip);
  // 50 characters in 5 s give 10 a second. The blanks count here, although they take no time in
  // the reveal, so the text is out before the clip ends.
  EXPECT_FLOAT_EQ(typer->m_ShowSpeed, 10);
  EXPECT_EQ(label->text, "");
  Steps(1);  // the reveal waits a frame before it starts
  Steps(50);  // one second of physics steps
  // Ten characters of time, plus the blanks met on the way, which are free.
  std::string shown = label->text;
  int letters = 0;
  for (char c : shown) letters += c != ' ';
  EXPECT_GE(letters, 10);
  // The character at the cursor shows as well, so ten characters of time can show eleven letters.
  EXPECT_LE(letters, 11);
  EXPECT_GT(static_cast<int>(shown.size()), letters) << "blanks were shown too";
}

TEST_F(TrendsTextTest, BlanksPushTheCursorAndShowOnTheNextStep) {
  const std::u32string chars = U"ab  c\nd";
  float cursor = 1.5f;
  // The cursor at 1.5 shows the characters 0 and 1. The next two are spaces, so it moves on by 2
  // to 3.5, and they appear only with the next call.
  EXPECT_EQ(TrendsText::Reveal(chars, cursor), "ab");
  EXPECT_FLOAT_EQ(cursor, 3.5f) << "both spaces pushed it";
  EXPECT_EQ(TrendsText::Reveal(chars, cursor), "ab  ");
  cursor = 4.2f;
  EXPECT_EQ(TrendsText::Reveal(chars, cursor), "ab  c");
  EXPECT_FLOAT_EQ(cursor, 5.2f) << "a line break is a blank too";
  cursor = 0;
  EXPECT_EQ(TrendsText::Reveal(U"\u3000x", cursor), "\xE3\x80\x80") << "a blank at the cursor shows at once";
}

TEST_F(TrendsTextTest, IndentGoesBeforeEveryLine) {
  typer->m_TextIndent = 2;
  typer->Play("第一行\n第二行");
  // The indent goes into m_Text_Char only, and m_Text keeps the text as it was given.
  EXPECT_EQ(typer->m_Text_Char, U"\u3000\u3000第一行\n\u3000\u3000第二行");
  EXPECT_EQ(typer->m_Text, "第一行\n第二行") << "replaying does not indent twice";
  typer->Skip();
  Steps(3);
  EXPECT_EQ(label->text, "\xE3\x80\x80\xE3\x80\x80第一行\n\xE3\x80\x80\xE3\x80\x80第二行");
}

TEST_F(TrendsTextTest, WithoutAClipItRunsAtTheSetSpeedAndCallsBackOnce) {
  int finished = 0;
  typer->m_FinishCallBack = [&] { ++finished; };
  typer->SetPlaySpeed(50);  // one character a step
  typer->Play("hello");
  Steps(4);  // a frame's wait, then three steps: the cursor at 3 shows the character at 3 too
  EXPECT_EQ(label->text, "hell");
  Steps(3);
  // Six steps of reveal are more than the five letters need, yet the callback comes later than the
  // last letter, somewhere within the next five steps.
  EXPECT_EQ(label->text, "hello");
  EXPECT_EQ(finished, 0);
  Steps(5);
  EXPECT_EQ(finished, 1);
  Steps(20);
  EXPECT_EQ(finished, 1);
}

TEST_F(TrendsTextTest, TheFinishWaitsForTheClipAndTheVoiceIsRemoved) {
  clip.length = 1;
  int finished = 0;
  typer->m_FinishCallBack = [&] { ++finished; };
  typer->Play("hi", &clip);
  EXPECT_NE(typer->gameObject()->GetComponent<VoicePlayer>(), nullptr);
  // Two characters in one second make a speed of 2. After 0.6 s the cursor has passed 1 and both
  // letters are out, while the clip has 0.4 s to go.
  Steps(30);
  EXPECT_EQ(label->text, "hi") << "the text is out before the clip ends";
  EXPECT_EQ(finished, 0);
  Steps(30);
  EXPECT_EQ(finished, 1);
  // Play adds the voice player for the clip, and it has to be gone at the end so that it does not
  // pile up on the object.
  EXPECT_EQ(typer->gameObject()->GetComponent<VoicePlayer>(), nullptr);
  EXPECT_FALSE(typer->m_AudioSource);
}

TEST_F(TrendsTextTest, NoCallbackWhenSwitchedOff) {
  int finished = 0;
  typer->m_FinishCallBack = [&] { ++finished; };
  typer->CallBackEnable = false;
  typer->SetPlaySpeed(100);
  typer->Play("abc");
  Steps(20);
  EXPECT_EQ(label->text, "abc");
  EXPECT_EQ(finished, 0);
}

TEST_F(TrendsTextTest, PauseRecoverySkipAndStop) {
  typer->SetPlaySpeed(50);
  typer->Play("abcdefghij");
  Steps(3);
  const std::string before = label->text;
  typer->Pause();
  Steps(10);
  EXPECT_EQ(label->text, before);
  typer->Recovery();
  // One step after Recovery is enough to show more, so the reveal goes on where it paused.
  Steps(1);
  EXPECT_GT(label->text.size(), before.size());
  typer->Skip();
  Steps(1);
  EXPECT_EQ(label->text, "abcdefghij");

  typer->Play("klmnopqrst");
  Steps(3);
  // Stop leaves the partly shown text as it is, whereas Skip brings out the rest.
  typer->Stop();
  const std::string stopped = label->text;
  Steps(10);
  EXPECT_EQ(label->text, stopped);
}

TEST_F(TrendsTextTest, PlayingAgainRestartsTheReveal) {
  typer->SetPlaySpeed(50);
  typer->Play("first text");
  Steps(5);
  // Starts while the first reveal is still running; the old one must not go on writing into the
  // label.
  typer->Play("second");
  Steps(20);
  EXPECT_EQ(label->text, "second");
}

TEST_F(TrendsTextTest, AnEmptyTextWithAClipStillEnds) {
  clip.length = 0.5f;
  int finished = 0;
  typer->m_FinishCallBack = [&] { ++finished; };
  typer->Play("", &clip);
  // No characters over 0.5 s would give a speed of 0, so the empty text needs a speed above that
  // for the reveal to reach its end.
  EXPECT_GT(typer->m_ShowSpeed, 0);
  Steps(80);
  EXPECT_EQ(finished, 1);
}

TEST_F(TrendsTextTest, PlaysWhenEnabledIfAskedTo) {
  engine::GameObject* o = MakeRect(canvas, "Auto", {}, {600, 100}, false);
  auto* plain = o->AddComponent<engine::Text>();
  auto* rich = o->AddComponent<engine::RichText>();
  auto* auto_ = o->AddComponent<TrendsText>();
  // These fields have to be set before the object is switched on, since that is what starts the
  // reveal.
  auto_->m_Enable = true;
  auto_->m_Text = "go";
  auto_->m_ShowSpeed = 100;
  o->SetActive(true);
  Steps(5);
  EXPECT_EQ(plain->text, "go") << "both text elements show it";
  EXPECT_EQ(rich->text, "go");

  typer->Play("not enabled while inactive");
  typer->gameObject()->SetActive(false);
  // On an inactive object Play still takes over the text.
  typer->Play("inactive");
  Steps(5);
  EXPECT_EQ(typer->m_Text, "inactive");
}

// A talk that waits on the reveal goes on even where there is nothing to write the text into.
TEST_F(TrendsTextTest, WithoutATextElementItLogsAndStillFinishesOnce) {
  engine::GameObject* o = MakeRect(canvas, "Bare");
  auto* bare = o->AddComponent<TrendsText>();
  EXPECT_TRUE(engine::Log::Contains("没有找到可用的文本"));
  int finished = 0;
  bare->m_FinishCallBack = [&] { ++finished; };
  bare->SetPlaySpeed(50);
  bare->Play("nowhere");
  // Seven characters at one a step cannot be through after five steps, so the callback keeps its
  // normal timing even with nothing to write to.
  Steps(5);
  EXPECT_EQ(finished, 0);
  Steps(15);
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace driftholm::testing

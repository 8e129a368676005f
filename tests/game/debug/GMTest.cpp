/*
 * Runs the debug panel inside a started game world and checks what its buttons and saved switches
 * do to the day, the wallet, the unlocked interface, the time scale and the on-screen figures.
 * Switches are written to the preferences before StartWorld or ReloadLevel, because they take
 * effect while a level starts. NextDayReload, ReloadLevel and the guide key start a reload that
 * FinishReload has to see through before the result is read. A reload replaces the panel, so the
 * tests ask BoundPanel or Panel for the current one afterwards. The ticket tests at the end follow
 * one password dialog from the button to the toast and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/debug/DebugFixture.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SavedKeys.h"
#include "game/debug/PasswordManager.h"
#include "game/net/NetPrefs.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/ui/MainUI.h"
#include "game/ui/Toast.h"

namespace driftholm::testing {
namespace {

using engine::Log;
using engine::LogLevel;

class GMTest : public DebugWorld {};

// Both switches are saved before the start, so the world has its chance to read them. With no call
// to PanelOn they must stay without effect: the active day is 0 although 5 is stored.
TEST_F(GMTest, AsShippedThereIsNoPanelAndSavedSwitchesDoNothing) {
  PlayerPrefsDictionary::SetInt(GM::kAllFucKey, 1);
  PlayerPrefsDictionary::SetInt(GM::kNextDayKey, 5);
  StartWorld();
  Frames(30);
  EXPECT_EQ(Panel(), nullptr);
  // IsNull is asked first so that Instance is not called when there is no manager; either way the
  // expression gives nullptr for a missing one.
  EXPECT_EQ(PasswordManager::IsNull() ? nullptr : PasswordManager::Instance(), nullptr);
  EXPECT_EQ(GM::ActiveGmDay(), 0);
  const auto summary = GM::Summary();
  EXPECT_EQ(summary["panel"], false);
  EXPECT_EQ(summary["gmDay"], 0);
}

// The keys are held back at three separate points: as protected keys, on upload and on download.
// CheckDownload answers with a text, and an empty one would mean the entry is accepted, so any
// non-empty text passes here.
TEST_F(GMTest, TheSwitchesNeverTravelWithTheCloudSave) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  gm->AllGuidanceAndUI();
  for (const char* key : {GM::kNextDayKey, GM::kTicketKey, GM::kAllFucKey}) {
    EXPECT_TRUE(SavedKeys::IsProtected(key)) << key;
    EXPECT_FALSE(net::NetPrefs::IsUploaded(key)) << key;
    EXPECT_NE(SavedKeys::CheckDownload(key, "int", "1"), "") << key;
  }
}

TEST_F(GMTest, ADownloadWithTheSwitchesChangesNeitherHudNorDayAfterARestart) {
  StartWorld();
  // Day and unlocked names are noted in a world that never saw the switches; they are the
  // yardstick after the reload.
  const int day = GameTimeManager::Instance()->GetTodayIndex();
  const auto hud = GameManager::Instance()->mainUI->UnlockedNames();
  net::NetPrefs::SetStore(nullptr);
  // Both entries carry the type int and a readable number, so a refusal cannot be put down to a
  // malformed value.
  std::vector<net::SaveData> items(2);
  items[0].Key = GM::kAllFucKey, items[0].Type = "int", items[0].Value = "1";
  items[1].Key = GM::kNextDayKey, items[1].Type = "int", items[1].Value = "5";
  EXPECT_FALSE(net::NetPrefs::SetSave(items));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(GM::kAllFucKey));
  // A switch that had slipped through would show only after a start, so the level is reloaded
  // before comparing.
  GameManager::Instance()->ReloadLevel();
  FinishReload();
  EXPECT_EQ(GameTimeManager::Instance()->GetTodayIndex(), day);
  EXPECT_EQ(GameManager::Instance()->mainUI->UnlockedNames(), hud);
}

// Panel and opening button are shown in turn: opening hides the button, closing brings it back.
// The first page, index 0, is the one shown on opening.
TEST_F(GMTest, TheButtonOpensThePanelAndItsPagesSwitch) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  engine::UIDriver ui(*rt);
  ASSERT_TRUE(ui.Tap("showPanelButton"));
  EXPECT_TRUE(gm->panel->gameObject()->activeSelf());
  EXPECT_FALSE(gm->showPanelButton->gameObject()->activeSelf());
  EXPECT_TRUE(gm->GMPlane[0]->activeSelf());
  // Buttons are numbered from 1 and GMPlane from 0, so button 4 shows the page at index 3.
  ASSERT_TRUE(ui.Tap("GMPlaneBtn_4"));
  EXPECT_FALSE(gm->GMPlane[0]->activeSelf());
  EXPECT_TRUE(gm->GMPlane[3]->activeSelf());
  // A tap between the buttons keeps it open; the dimmed edge closes it.
  ui.TapAt(*engine::UIDriver::ScreenCenterOf(gm->panel->transform()->Find("Frame")->gameObject()));
  EXPECT_TRUE(gm->panel->gameObject()->activeSelf());
  // The point lies 5 units from both screen edges, in the corner and outside the frame.
  ui.TapAt({5, 5});
  EXPECT_FALSE(gm->panel->gameObject()->activeSelf());
  EXPECT_TRUE(gm->showPanelButton->gameObject()->activeSelf());
}

TEST_F(GMTest, AGrantButtonPaysTheWalletOnTheGmChannel) {
  PanelOn();
  StartWorld();
  ASSERT_NE(BoundPanel(), nullptr);
  engine::UIDriver ui(*rt);
  // The balance is read before the tap and the check is on the difference, so the test does not
  // depend on what a new wallet holds.
  const float before = G::dc().GetItems("Diamond", 0).GetValueFloat();
  ASSERT_TRUE(ui.Tap("showPanelButton"));
  ASSERT_TRUE(ui.Tap("addDiamond_1K"));
  EXPECT_FLOAT_EQ(G::dc().GetItems("Diamond", 0).GetValueFloat(), before + 1000);
}

// SetABTest with false only rewrites the label from the stored value, while true flips the value
// first. The index picks the same entry in kAbKeys and in AbtestBtnList, so the two must keep the
// same order.
TEST_F(GMTest, AbTestLabelsFlipAndTheGuideKeyReloads) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  struct Case {
    int index;
    int value;
    const char* label;
  };
  // A label is a short prefix and the stored value: index 1 with value 0 reads ski_0. For each
  // index the case with value 1 comes last, and the flips after the loop count on that.
  const Case cases[] = {{0, 0, "upg_0"}, {0, 1, "upg_1"}, {1, 0, "ski_0"}, {1, 1, "ski_1"}, {2, 0, "wee_0"}, {2, 1, "wee_1"}};
  for (const Case& c : cases) {
    AbTest::GMSetData(GM::kAbKeys[static_cast<std::size_t>(c.index)], c.value);
    gm->SetABTest(c.index, false);
    EXPECT_EQ(gm->AbtestBtnList[static_cast<std::size_t>(c.index)]->gameObject()->GetComponentInChildren<engine::Text>(true)->text,
              c.label);
  }
  gm->SetABTest(3, true);  // no such button: nothing
  // The loop left this key at 1, so one flip gives 0.
  gm->SetABTest(0, true);
  EXPECT_EQ(AbTest::GetABValue("upgrade_ad"), 0);
  EXPECT_TRUE(LoadingManager::isLoadSceneFinish);  // only the guide key reloads
  // This key also goes from 1 to 0, but flipping it starts a reload, so the scene counts as
  // unfinished until FinishReload has run.
  gm->SetABTest(1, true);
  EXPECT_EQ(AbTest::GetABValue("skip_guidance"), 0);
  EXPECT_FALSE(LoadingManager::isLoadSceneFinish);
  FinishReload();
}

// The slider holds a step counted from 0 and the time scale is one more: step 0 runs at 1.0 and
// step 1 at 2.0. GameSpeedChange moves by whole steps and stops at both ends.
TEST_F(GMTest, TheSpeedSliderKeepsItsBoundsAndSetsTheTimeScale) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  gm->GameSpeedChange(-1);
  EXPECT_EQ(gm->speedSlider->value(), 0);
  EXPECT_EQ(rt->timeScale(), 1.0);
  EXPECT_EQ(gm->speedText->text, "x1");
  gm->GameSpeedChange(1);
  EXPECT_EQ(rt->timeScale(), 2.0);
  EXPECT_EQ(gm->speedText->text, "x2");
  // A fraction shows how the step is made whole: cutting 3.7 gives 3 and then 4, while rounding
  // would end at 5.
  gm->speedSlider->SetValue(3.7f);
  gm->GameSpeedChange(1);  // cut to 3, then one more
  EXPECT_EQ(gm->speedSlider->value(), 4);
  // Twenty presses from step 4 would reach 24, so the upper bound has to stop them.
  for (int i = 0; i < 20; ++i) gm->GameSpeedChange(1);
  EXPECT_EQ(gm->speedSlider->value(), GM::kMaxSpeedStep);
  EXPECT_EQ(gm->speedText->text, "x10");
  // Dragged by the pointer to the track's left end: back to x1.
  gm->ShowPanel();
  // The slider's page must be open, or the pointer would have nothing to grab.
  gm->GMPlaneShow(4);
  engine::UIDriver ui(*rt);
  const auto centre = *engine::UIDriver::ScreenCenterOf(gm->speedSlider->gameObject());
  // The drag ends 400 to the left of the slider's centre, and a pull beyond the track must stop at
  // 0.
  ui.Drag(centre, {centre.x - 400, centre.y});
  EXPECT_EQ(gm->speedSlider->value(), 0);
  EXPECT_EQ(rt->timeScale(), 1.0);
  EXPECT_EQ(GM::Summary()["timeScale"], 1.0);
}

TEST_F(GMTest, NextDayTwiceReloadsTwiceAndMovesTheDayByTwo) {
  PanelOn();
  StartWorld();
  ASSERT_NE(BoundPanel(), nullptr);
  const int day = GameTimeManager::Instance()->GetTodayIndex();
  for (int i = 0; i < 2; ++i) {
    // The panel is fetched anew in each round, since the one from the round before went with its
    // level.
    BoundPanel()->NextDayReload();
    FinishReload();
  }
  ASSERT_NE(BoundPanel(), nullptr);
  // A panel that survived a reload would be counted here as a second one.
  EXPECT_EQ(rt->FindObjectsOfType<GM>(true).size(), 1u);
  EXPECT_EQ(LabelOf("nextDay"), "下一天(2)");
  EXPECT_EQ(GM::GmDay, 2);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(GM::kNextDayKey), 2);
  EXPECT_EQ(GameTimeManager::Instance()->GetTodayIndex(), day + 2);
  EXPECT_EQ(GM::Summary()["gmDay"], 2);

  // The time texts tick from the one new panel only (the two before left the tick with theirs).
  GM* gm = Panel();
  gm->ShowText_dayTime(gm->dayTimeText.get());
  gm->ShowText_totalTime(gm->allTimeText.get());
  // 3725 seconds are 1 h 2 min 5 s, and 90061 are 25 h 1 min 1 s: the total is not folded into
  // days. The checks stop before the seconds, because the clocks may move on while the frames run.
  GameTimeManager::Instance()->onlineIntradayTime = 3725;
  GameTimeManager::Instance()->allPlayTime = 90061;
  engine::PlayerPrefs::SetInt(GameTimeManager::kLoginDayKey, 3);
  Frames(70);
  const std::string dayText = gm->dayTimeText->GetComponent<engine::Text>()->text;
  // A match at position 0 means the text starts with this prefix.
  EXPECT_EQ(dayText.rfind("DayTime: 1h:2m:", 0), 0u) << dayText;
  const std::string allText = gm->allTimeText->GetComponent<engine::Text>()->text;
  EXPECT_EQ(allText.rfind("AllTime: 25h:1m:", 0), 0u) << allText;
  // The number after the slash is the login day set to 3 above.
  EXPECT_NE(allText.find("s/3 天"), std::string::npos) << allText;
}

TEST_F(GMTest, ASavedDayCountsFromTheFirstFrameWithThePanelOn) {
  StartWorld();
  const int day = GameTimeManager::Instance()->GetTodayIndex();
  // The day is saved and the panel switched on after the first reading, so the three days can come
  // only from the reload.
  PlayerPrefsDictionary::SetInt(GM::kNextDayKey, 3);
  PanelOn();
  GameManager::Instance()->ReloadLevel();
  FinishReload();
  EXPECT_EQ(GameTimeManager::Instance()->GetTodayIndex(), day + 3);
  BoundPanel();
  EXPECT_EQ(LabelOf("nextDay"), "下一天(3)");
}

TEST_F(GMTest, ResettingTheCurrencyWithoutWoodCreatesTheEntryAndRaisesTheEvents) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  // Removing the entry makes the reset meet a currency that is missing, while Food at 40 covers
  // one that exists.
  G::dc().CleanItem("Wood", 0);
  G::dc().GetItems("Food", 0) = Currency(40);
  int woodEvents = 0;
  GameManager::Instance()->AttachAddResCallback(ResourcesType::Wood, [&] { ++woodEvents; }, gm);
  gm->GMResetCurrency();
  // The event is raised once even though the amount was nothing before and is 0 after.
  EXPECT_EQ(woodEvents, 1);
  EXPECT_FLOAT_EQ(G::dc().GetItems("Wood", 0).GetValueFloat(), 0);
  EXPECT_FLOAT_EQ(G::dc().GetItems("Food", 0).GetValueFloat(), 0);
}

TEST_F(GMTest, UnlockAllIsReappliedAtEveryStartAndASecondTapChangesNothing) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  gm->AllGuidanceAndUI();
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(GM::kAllFucKey), 1);
  EXPECT_TRUE(GameManager::Instance()->mainUI->IsUnlock("SurvivorButton"));
  GameManager::Instance()->ReloadLevel();
  FinishReload();
  // The names are taken after the reload, when the saved switch has already been applied, so the
  // tap below repeats an unlock that is in force.
  const auto again = GameManager::Instance()->mainUI->UnlockedNames();
  EXPECT_TRUE(GameManager::Instance()->mainUI->IsUnlock("SurvivorButton"));
  // The pointer from the start belongs to the level before the reload, so the current panel is
  // asked for.
  BoundPanel()->AllGuidanceAndUI();
  EXPECT_EQ(GameManager::Instance()->mainUI->UnlockedNames(), again);
}

TEST_F(GMTest, MemoryWaitsForTheFrameRateAndThenShowsBothFigures) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  gm->ShowMemory();
  // 120 frames are more than the 70 that suffice further down, so it is the missing frame rate
  // that holds the text back and not a lack of time.
  Frames(120);
  EXPECT_EQ(gm->MemoryText->text, "获取中...");
  gm->ShowFps();
  Frames(70);
  EXPECT_EQ(gm->FPSText->text.rfind("FPS:", 0), 0u);
  EXPECT_NE(gm->MemoryText->text.find("Mb\n"), std::string::npos) << gm->MemoryText->text;
  EXPECT_EQ(gm->MemoryText->text.find("?"), std::string::npos) << gm->MemoryText->text;
}

TEST_F(GMTest, IncomeSumsShowWhileSwitchedOn) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  // One method switches both ways. The text needs frames to fill after switching on, but it is
  // hidden in the same call that switches it off.
  gm->OneIncome();
  EXPECT_TRUE(GM::isShowIncome);
  Frames(2);
  EXPECT_TRUE(gm->AllIncomeText->gameObject()->activeSelf());
  EXPECT_NE(gm->AllIncomeText->text.find("\n\n"), std::string::npos);
  gm->OneIncome();
  EXPECT_FALSE(gm->AllIncomeText->gameObject()->activeSelf());
}

// ---------------------------------------------------------------- the ad-ticket switch

class GMTicketTest : public DebugWorld {
 protected:
  // Gives the text of a toast on screen, or an empty string when there is none or it is hidden, so
  // a missing toast fails a comparison instead of reading through null. The type is written with
  // its namespace because the method's own name hides it here.
  std::string Toast() const {
    auto* toast = rt->FindObjectOfType<driftholm::Toast>(true);
    return toast && toast->gameObject()->activeSelf() ? toast->toastText->text : std::string();
  }
};

TEST_F(GMTicketTest, AWrongPasswordKeepsTheDialogAndTheRightOneClosesIt) {
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(LabelOf("UseTicket"), "广告卷(x)");
  engine::UIDriver ui(*rt);
  ASSERT_TRUE(ui.Tap("showPanelButton"));
  ASSERT_TRUE(ui.Tap("GMPlaneBtn_2"));
  ASSERT_TRUE(ui.Tap("UseTicket"));
  ASSERT_TRUE(gm->passwordPanel->activeSelf());
  // The dialog's object name is the password type that gets looked up; the same word appears in
  // the error for a missing type.
  EXPECT_EQ(gm->passwordPanel->name(), "gmTickets");

  // Cleared before typing, so the search at the end covers the whole exchange with the dialog.
  Log::Clear();
  ASSERT_TRUE(ui.Tap("inputPassword"));
  // Differs from the right password only in the case of its first letter. Its seven characters
  // give the seven stars below.
  engine::Input::AddText("tide-42");
  ui.Frame();
  EXPECT_EQ(gm->inputPassword->textComponent->text, "*******");  // never the text itself
  ASSERT_TRUE(ui.Tap("btnPasswordConfirm"));
  EXPECT_EQ(Toast(), "密码错误，请核对！");
  EXPECT_TRUE(gm->passwordPanel->activeSelf());

  // SetText replaces the rejected text; typing again would add to it.
  gm->inputPassword->SetText("Tide-42");
  ASSERT_TRUE(ui.Tap("btnPasswordConfirm"));
  EXPECT_FALSE(gm->passwordPanel->activeSelf());
  EXPECT_EQ(LabelOf("UseTicket"), "广告卷(x)");  // nothing turns the switch on
  EXPECT_FALSE(GM::isGMTicket);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(GM::kTicketKey));
  for (const auto& line : Log::Lines()) {
    // The searched piece is the common tail of both spellings, so one search finds the wrong and
    // the right password.
    EXPECT_EQ(line.text.find("ide-42"), std::string::npos) << line.text;
  }
}

TEST_F(GMTicketTest, WithoutATableTheTypeIsReportedMissing) {
  // The section switches the panel on but holds no gmPasswords, so the dialog opens and has
  // nothing to compare with.
  UseDeveloperSection(R"({"debugPanel": true})");
  StartWorld();
  GM* gm = BoundPanel();
  ASSERT_NE(gm, nullptr);
  gm->GMOpenTicket();
  Log::Clear();
  gm->GMUsePassword();
  // A missing type is an error in the log, not a wrong password, and the dialog stays open as it
  // does after a wrong one.
  EXPECT_TRUE(Log::Contains("不存在该类型(gmTickets)的密钥", LogLevel::Error));
  EXPECT_TRUE(gm->passwordPanel->activeSelf());
}

TEST_F(GMTicketTest, AnOpenSwitchOnlyPointsToTheCurrencyPanel) {
  // Saved before the start, because the button's label is read from it then.
  engine::PlayerPrefs::SetInt(GM::kTicketKey, 1);
  GM* gm = StartWithPanel();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(LabelOf("UseTicket"), "广告卷(v)");
  gm->GMOpenTicket();
  EXPECT_EQ(Toast(), "已经开启了广告卷功能，请到货币面板查看");
  EXPECT_FALSE(gm->passwordPanel->activeSelf());
}

}  // namespace
}  // namespace driftholm::testing

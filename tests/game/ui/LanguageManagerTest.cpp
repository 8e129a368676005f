/*
 * Checks how the language manager picks its language at start, looks texts up, and carries out a
 * change while the game runs. A test sets the device language, creates the manager through Start,
 * and then reads the saved preferences or steps frames to follow a change. A change swaps the pack
 * within the call, waits for a font if the language needs one, runs the subscribed reloads in
 * batches, and stays locked for a second after the last batch. The packs and fonts come from
 * LanguageFixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LanguageFixture.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/core/G.h"
#include "game/ui/LanguageManager.h"

namespace driftholm {
namespace {

using engine::PlayerPrefs;
using engine::SystemLanguage;

class LanguageManagerTest : public testing::LanguageFixture {
 protected:
  // The override has to come before the first Instance() call, because the manager reads the
  // device language when it is created and not again.
  LanguageManager* Start(SystemLanguage device) {
    engine::DeviceLanguage::Override(device);
    return LanguageManager::Instance();
  }
  // Steps frames of `dt` until `until` seconds of game time have passed.
  void RunFor(double seconds, double dt = 0.01) {
    // Game time is a sum of frame steps, so the loop allows 1e-9 of rounding error; without it
    // RunFor(0.04) could take a fifth frame of 0.01.
    const double end = engine::Time::time() + seconds;
    while (engine::Time::time() + 1e-9 < end) rt->StepFrame(dt);
  }
};

// With nothing saved, the device language becomes both the current language and the saved choice,
// and it is also remembered as the device language of this start.
TEST_F(LanguageManagerTest, FirstStartTakesTheDeviceLanguage) {
  LanguageManager* m = Start(SystemLanguage::ChineseSimplified);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "Singleton ofLanguageManager");
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::ChineseSimplified);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "ChineseSimplified");
  EXPECT_EQ(PlayerPrefs::GetString("SystemLanguage"), "ChineseSimplified");
  EXPECT_EQ(LanguageManager::Instance(), m);
}

// The lookup tries the current pack, then the default one, then answers with a fixed "not found"
// text. An empty key counts as not found, while "-1" gives an empty string.
TEST_F(LanguageManagerTest, LookupFallsBackToTheDefaultLanguage) {
  LanguageManager* m = Start(SystemLanguage::ChineseSimplified);
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"Apple", "苹果"},            // current pack
      {"OnlyEnglish", "english only"},  // default pack
      {"Nowhere", "没有找到相应配置"},
      {"", "没有找到相应配置"},
      {"-1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(m->GetNewLanguage(c.key), c.text) << c.key;
}

TEST_F(LanguageManagerTest, TheKeysAreNotMarkedForCloudSave) {
  Start(SystemLanguage::English);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "English");
  // The preference wrapper's mirror holds what it marked; these keys go straight to the store.
  EXPECT_EQ(PlayerPrefs::GetString("PlayerPrefsString", "").find("Language"), std::string::npos);
}

// Two preferences work together: "Language" is the choice, "SystemLanguage" the device language
// seen at the last start. A change writes only the first. At the next start an equal device
// language keeps the choice, and a different one replaces both.
TEST_F(LanguageManagerTest, ThePlayersChoiceHoldsUntilTheDeviceLanguageChanges) {
  LanguageManager* m = Start(SystemLanguage::English);
  m->ChangeText(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "ChineseSimplified");
  EXPECT_EQ(PlayerPrefs::GetString("SystemLanguage"), "English");

  Restart();
  // The pointer from before the restart is dead, so the manager is fetched again.
  m = Start(SystemLanguage::English);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::ChineseSimplified);
  EXPECT_EQ(m->GetNewLanguage("Apple"), "苹果");

  Restart();
  m = Start(SystemLanguage::Japanese);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::Japanese);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "Japanese");
  EXPECT_EQ(PlayerPrefs::GetString("SystemLanguage"), "Japanese");
}

// The remembered device language matches, which would normally keep the saved choice; as that is
// empty, the device language is used.
TEST_F(LanguageManagerTest, AnEmptySavedChoiceTakesTheDevice) {
  PlayerPrefs::SetString("SystemLanguage", "ChineseSimplified");
  LanguageManager* m = Start(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::ChineseSimplified);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "ChineseSimplified");
}

// A device language that changes while the manager lives has no effect, neither on the current
// language nor on the preference.
TEST_F(LanguageManagerTest, TheDeviceLanguageIsTakenOnce) {
  LanguageManager* m = Start(SystemLanguage::English);
  engine::DeviceLanguage::Override(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(LanguageManager::Instance(), m);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::English);
  EXPECT_EQ(PlayerPrefs::GetString("SystemLanguage"), "English");
}

// The preferences differ here on purpose: the choice is the language really used, English, while
// the device entry stays French, so the next start on the same device sees no change.
TEST_F(LanguageManagerTest, ADeviceLanguageWithoutAPackUsesTheDefault) {
  LanguageManager* m = Start(SystemLanguage::French);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::English);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "English");
  EXPECT_EQ(PlayerPrefs::GetString("SystemLanguage"), "French");
  EXPECT_EQ(m->GetNewLanguage("Banana"), "Banana");
}

// The device entry matches, so the saved choice is read and fails to parse. The result is the
// default language, not the device's Chinese, and the bad value is overwritten.
TEST_F(LanguageManagerTest, ACorruptSavedLanguageUsesTheDefault) {
  PlayerPrefs::SetString("SystemLanguage", "ChineseSimplified");
  PlayerPrefs::SetString("Language", "Klingon");
  LanguageManager* m = Start(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::English);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "English");
  EXPECT_TRUE(engine::Log::Contains("saved language 'Klingon' is not a language"));
}

// Starting from Japanese shows that the fallback is English and not the language that was active
// before the change.
TEST_F(LanguageManagerTest, ChangingToALanguageWithoutAPackUsesEnglish) {
  LanguageManager* m = Start(SystemLanguage::Japanese);
  m->ChangeText(SystemLanguage::French);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::English);
  EXPECT_EQ(PlayerPrefs::GetString("Language"), "English");
  EXPECT_EQ(m->GetNewLanguage("Apple"), "Apple");
}

TEST_F(LanguageManagerTest, AChangeRebuildsThePack) {
  // Chinese has "Banana"; Japanese does not: the default language answers, not the old pack.
  ProvideChineseFont();
  LanguageManager* m = Start(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(m->GetNewLanguage("Banana"), "香蕉");
  // No frame runs between start and change, so starting up does not count as a change in progress.
  // The new pack answers as soon as the call returns.
  m->ChangeText(SystemLanguage::Japanese);
  EXPECT_EQ(m->GetNewLanguage("Apple"), "りんご");
  EXPECT_EQ(m->GetNewLanguage("Banana"), "Banana");
  // Neither the Japanese nor the English pack has this key, so a leftover Chinese entry would show
  // here.
  EXPECT_EQ(m->GetNewLanguage("OnlyChinese"), "没有找到相应配置");
}

TEST_F(LanguageManagerTest, AChangeIsIgnoredForTheCurrentLanguageAndWhileOneRuns) {
  LanguageManager* m = Start(SystemLanguage::English);
  int runs = 0;
  m->ReloadAction.Add([&] { ++runs; });
  // Picking the current language does not start a change: nothing is locked and no reload runs.
  m->ChangeText(SystemLanguage::English);
  EXPECT_FALSE(m->InChange);
  EXPECT_EQ(runs, 0);

  m->ChangeText(SystemLanguage::Japanese);
  EXPECT_TRUE(m->InChange);
  EXPECT_EQ(runs, 1);
  // A request during a running change is dropped, not queued: Japanese stays, and the reload count
  // does not move.
  m->ChangeText(SystemLanguage::ChineseSimplified);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::Japanese);
  EXPECT_EQ(runs, 1);

  // The one subscriber ran within the call, so the lock ends about one second later; 1.1 s leaves
  // a margin.
  RunFor(1.1);
  EXPECT_FALSE(m->InChange);
  m->ChangeText(SystemLanguage::English);
  EXPECT_EQ(runs, 2);
}

TEST_F(LanguageManagerTest, TwentyFiveTextsReloadTenAtATime) {
  LanguageManager* m = Start(SystemLanguage::English);
  std::vector<double> at;
  for (int i = 0; i < 25; ++i) m->ReloadAction.Add([&] { at.push_back(engine::Time::time()); });
  ASSERT_NE(m->overlay(), nullptr);

  const double t0 = engine::Time::time();
  m->ChangeText(SystemLanguage::Japanese);  // Japanese uses the main font: nothing to load
  EXPECT_TRUE(m->overlay()->activeSelf());
  ASSERT_EQ(at.size(), 10u);

  // The checks fall between batches: the clock stands at 0.04 s, then 0.06 s, then 0.11 s after
  // the change.
  RunFor(0.04);
  EXPECT_EQ(at.size(), 10u);
  RunFor(0.02);
  EXPECT_EQ(at.size(), 20u);
  RunFor(0.05);
  ASSERT_EQ(at.size(), 25u);
  // Integer division gives the batch number: text 17 is in batch 1 and due at 0.05 s. The
  // tolerance is one 0.01 s frame plus rounding.
  for (int i = 0; i < 25; ++i) EXPECT_NEAR(at[i] - t0, 0.05 * (i / 10), 0.011) << i;

  // The last batch ran near 0.10 s, so the change should end near 1.10 s. This step reaches about
  // 1.01 s and the next about 1.16 s. The overlay outlasts the change, and is gone by about 2.17
  // s.
  RunFor(0.9);
  EXPECT_TRUE(m->InChange);
  RunFor(0.15);  // one second after the last batch
  EXPECT_FALSE(m->InChange);
  EXPECT_TRUE(m->overlay()->activeSelf());
  RunFor(1.01);
  EXPECT_FALSE(m->overlay()->activeSelf());
}

TEST_F(LanguageManagerTest, TheOverlayShowsTheLoadingTextInTheNewLanguage) {
  ProvideChineseFont();
  LanguageManager* m = Start(SystemLanguage::English);
  // No frame is stepped, so the label must be set within the call, before the font has arrived.
  m->ChangeText(SystemLanguage::ChineseSimplified);
  auto* label = m->overlay()->transform()->Find("Canvas/LoadingText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->gameObject()->GetComponent<engine::Text>()->text, "加载中...");
}

TEST_F(LanguageManagerTest, TextsWaitForTheLanguagesFont) {
  ProvideChineseFont();
  LanguageManager* m = Start(SystemLanguage::English);
  int runs = 0;
  m->ReloadAction.Add([&] { ++runs; });
  m->ChangeText(SystemLanguage::ChineseSimplified);
  // The pack has already changed, but the reloads are held back until the font is there. One frame
  // delivers it, puts it in the main font's fallbacks and runs the first batch.
  EXPECT_TRUE(m->isLoadingFont);
  EXPECT_EQ(runs, 0);
  rt->StepFrame(0.01);
  EXPECT_FALSE(m->isLoadingFont);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(m->mainFont.fallbackFontTable.size(), 1u);
  EXPECT_EQ(m->mainFont.fallbackFontTable[0]->name(), "CJK");
}

TEST_F(LanguageManagerTest, AFontThatFailsToLoadDoesNotHoldTheChange) {
  LanguageManager* m = Start(SystemLanguage::English);  // no CJK font in the manifest
  int runs = 0;
  m->ReloadAction.Add([&] { ++runs; });
  m->ChangeText(SystemLanguage::ChineseSimplified);
  // A failed load still ends the wait: the error is logged, the reloads run with the fonts at
  // hand, and the lock is released as after any change.
  RunFor(0.05);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(m->isLoadingFont);
  EXPECT_TRUE(engine::Log::Contains("font 'CJK' did not load"));
  RunFor(1.1);
  EXPECT_FALSE(m->InChange);
}

TEST_F(LanguageManagerTest, ALanguageWithoutAFontTakesTheEnglishOne) {
  LanguageManager* m = Start(SystemLanguage::English);
  EXPECT_EQ(m->allLanguageInformation.GetFontName("Japanese"), "Latin");
  EXPECT_TRUE(engine::Log::Contains("使用了默认字体库 English"));
  EXPECT_EQ(m->allLanguageInformation.GetFontName("ChineseSimplified"), "CJK");
}

// Each reload is tied to an owner object. Owner 12 belongs to the second batch (10 to 14), so
// destroying it after the first batch must drop that one call and leave its neighbours in order.
TEST_F(LanguageManagerTest, ATextGoneBeforeItsBatchIsSkipped) {
  LanguageManager* m = Start(SystemLanguage::English);
  std::vector<int> ran;
  std::vector<engine::GameObject*> owners;
  for (int i = 0; i < 15; ++i) {
    owners.push_back(engine::GameObject::Create("owner"));
    m->ReloadAction.Add([&ran, i] { ran.push_back(i); }, owners.back());
  }
  m->ChangeText(SystemLanguage::Japanese);
  EXPECT_EQ(ran.size(), 10u);
  // DestroyImmediate removes the owner now, before the frame that starts the second batch.
  engine::DestroyImmediate(owners[12]);
  RunFor(0.1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}));
}

// Adding the same font twice leaves one entry, and null is ignored.
TEST_F(LanguageManagerTest, AFontIsAddedToTheFallbacksOnce) {
  ProvideChineseFont();
  LanguageManager* m = Start(SystemLanguage::English);
  engine::Font font;
  m->SetFontAsset(&font);
  m->SetFontAsset(&font);
  m->SetFontAsset(nullptr);
  EXPECT_EQ(m->mainFont.fallbackFontTable.size(), 1u);
}

TEST_F(LanguageManagerTest, ResourceNamesFollowTheLanguage) {
  ProvideChineseFont();
  G::dc().Ltext.TextData.Text_Wood = "Text_Wood";
  LanguageManager* m = Start(SystemLanguage::ChineseSimplified);
  m->ChangeText(SystemLanguage::English);
  EXPECT_EQ(G::GetResourcesLanguage(ResourcesType::Wood), "Wood");
  // The test packs hold no text for metal, yet its plain name comes back instead of the "not
  // found" text.
  EXPECT_EQ(G::GetResourcesLanguage(ResourcesType::Metal), "Metal");
}

TEST_F(LanguageManagerTest, RandomNamesRunOut) {
  LanguageManager* m = Start(SystemLanguage::English);
  WriteData("Names/English", {{"nameDatas", {{{"id", 1}, {"name", "Ada"}}, {{"id", 2}, {"name", "Bo"}}}}});
  // The table's path is entered before the first GetNameConfig call, since later calls return the
  // same config object.
  m->nameDic["English"] = "Names/English";
  NameConfig* names = m->GetNameConfig();
  std::vector<std::string> drawn{names->GetRandomName(false), names->GetRandomName(false)};
  // Names are drawn in random order, so the pair is sorted before comparing.
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<std::string>{"Ada", "Bo"}));
  // With both names used up, a made-up "Player ..." name is returned; the reset makes the table's
  // names available again.
  EXPECT_TRUE(names->GetRandomName(false).starts_with("Player "));
  names->ResetRandomRepeat();
  EXPECT_FALSE(names->GetRandomName(false).starts_with("Player "));
  EXPECT_EQ(m->GetNameConfig(), names);
}

// Without a table the config is an empty object, not null, so callers can draw a name without a
// check.
TEST_F(LanguageManagerTest, NoNameTableGivesPlayerNames) {
  LanguageManager* m = Start(SystemLanguage::English);
  EXPECT_TRUE(m->GetNameConfig()->nameDatas.empty());
  EXPECT_TRUE(m->GetNameConfig()->GetRandomName(true).starts_with("Player "));
}

// The region and encoding after "zh" or "en" do not matter. French gives English even though the
// enum has a French value, and so does an empty locale.
TEST(DeviceLanguage, TheLocaleNamesTheLanguage) {
  struct Case {
    const char* lang;
    SystemLanguage language;
  };
  const Case cases[] = {{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                        {"zh", SystemLanguage::ChineseSimplified},
                        {"en_GB.UTF-8", SystemLanguage::English},
                        {"fr_FR", SystemLanguage::English},
                        {"", SystemLanguage::English}};
  for (const auto& c : cases) EXPECT_EQ(engine::DeviceLanguage::FromLocaleName(c.lang), c.language) << c.lang;
  EXPECT_EQ(engine::ParseSystemLanguage("ChineseSimplified"), SystemLanguage::ChineseSimplified);
  // Parsing is case-sensitive and reports an unknown name as nullopt.
  EXPECT_EQ(engine::ParseSystemLanguage("chinesesimplified"), std::nullopt);
  EXPECT_STREQ(engine::ToString(SystemLanguage::English), "English");
}

}  // namespace
}  // namespace driftholm

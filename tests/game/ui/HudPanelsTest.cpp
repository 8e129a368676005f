// The panels around the HUD in a running world: the resource bar and the diamond exchange, the
// shortage tip, the quit panel and the settings panel.
#include <gtest/gtest.h>

#include <any>
#include <cmath>

#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/ResPanel.h"
#include "game/ui/ResTips.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class HudPanelsTest : public WorldFixture {
 protected:
  // Both sets of hooks are shared by the whole process. They are copied after the world has
  // started, so the copies hold what the running game put there.
  void SetUp() override {
    WorldFixture::SetUp();
    engine::Input::Reset();
    StartWorld();
    Frames(40);
    gm = GameManager::Instance();
    ui = UIManager::Instance();
    savedHud_ = HudOutlets::Get();
    savedLinks_ = Links();
  }
  void TearDown() override {
    // Tests put in lambdas that hold references to their own locals, which are gone by now. The
    // saved hooks go back before the world is torn down, so nothing in the teardown can call them.
    HudOutlets::Get() = savedHud_;
    Links() = savedLinks_;
    engine::Input::Reset();
    WorldFixture::TearDown();
  }
  // Sets the exact amount: the wallet is emptied first, since Add alone would put the amount on
  // top of what the world started with.
  void Wallet(ResourcesType type, int amount) {
    Currency& have = G::dc().GetItems(std::string(ToName(type)));
    have.Clean();
    have.Add(amount);
  }
  int Amount(ResourcesType type) { return G::dc().GetItems(std::string(ToName(type))).GetValueInt(); }
  // Creates the panel and lets two frames pass so that it has started before the test uses it.
  template <class T>
  T* Panel(const std::string& name) {
    ui->CreatePanel(name);
    Frames(2);
    return ui->GetPanel<T>(name);
  }
  static ResData Need(ResourcesType type, int value, const std::string& unit = "1") { return ResData(type, value, unit); }
  // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
  // does not lose one: 0.3 s is 18 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

  GameManager* gm = nullptr;
  UIManager* ui = nullptr;
  HudOutlets savedHud_;
  CoreLinks savedLinks_;
};

// ---------------------------------------------------------------- the resource bar

TEST_F(HudPanelsTest, TheBarShowsItsRowsAndOnlyTheJumpsOfUnlockedAddButtons) {
  auto* bar = Panel<ResPanel>("ResPanel");
  ASSERT_NE(bar, nullptr);
  // Only the diamond's add button is unlocked, so the coin row has to appear without its jump.
  gm->mainUI->UnlockMainUI("DiamondAddButton");
  ui->ShowPopUI("ResPanel", PanelArgs{std::any(std::vector<ResourcesType>{ResourcesType::Coin, ResourcesType::Diamond})});
  Frames(2);
  EXPECT_EQ(bar->ShownRows(), (std::vector<ResourcesType>{ResourcesType::Coin, ResourcesType::Diamond}));
  EXPECT_FALSE(bar->JumpShown(ResourcesType::Coin));
  EXPECT_TRUE(bar->JumpShown(ResourcesType::Diamond));
  EXPECT_TRUE(gm->isShowRes);
}

TEST_F(HudPanelsTest, HidingTheBarRestoresTheLayoutOfItsLastPanel) {
  auto* bar = Panel<ResPanel>("ResPanel");
  // std::any gives a value back only as the exact type it was stored as. The names are therefore
  // wrapped as std::string and not left as plain literals.
  ui->ShowPopUI("ResPanel", PanelArgs{std::any(std::vector<ResourcesType>{ResourcesType::Wood}), std::any(std::string("X")),
                                     std::any(std::string("FishingPanel"))});
  Frames(2);
  ui->HideUI("ResPanel");
  Frames(1);
  EXPECT_FALSE(gm->isShowRes);
  // Wood was shown only for this one opening. After hiding, the rows are the diamond and gear
  // layout of FishingPanel, the panel named in the last argument.
  EXPECT_EQ(bar->ShownRows(), (std::vector<ResourcesType>{ResourcesType::Diamond, ResourcesType::Gear}));
  EXPECT_FALSE(bar->JumpShown(ResourcesType::Gear));
}

TEST_F(HudPanelsTest, TheBarsRowsFollowTheWallet) {
  auto* bar = Panel<ResPanel>("ResPanel");
  ui->ShowPopUI("ResPanel", PanelArgs{std::any(std::vector<ResourcesType>{ResourcesType::Wood})});
  Frames(2);
  gm->AddResource(ResourcesType::Wood, Currency(12000), "Test");
  Frames(1);  // the counters are set at the frame's end
  EXPECT_EQ(bar->RDic[ResourcesType::Wood].text->text, G::dc().GetItems("Wood").GetValueOmit());
}

// ---------------------------------------------------------------- the diamond exchange

TEST_F(HudPanelsTest, TheExchangePricesCoinAndMetalAndGrantsThemOnPayment) {
  ResourcesTips* tips = ResourcesTips::tips.get();
  ASSERT_NE(tips, nullptr);
  Wallet(ResourcesType::Diamond, 100);
  Wallet(ResourcesType::Coin, 0);
  Wallet(ResourcesType::Metal, 0);
  int done = 0;
  // Coin costs one diamond each and metal two, so the price is 30 + 5 * 2 = 40, and 100 - 40
  // leaves 60.
  tips->ShowTips(CallBack<>([&done] { ++done; }), ResourcesType::Diamond, "need",
                 {Need(ResourcesType::Coin, 30), Need(ResourcesType::Metal, 5)}, "BuildingUpgrade");
  Frames(2);
  EXPECT_EQ(tips->countText->text, "40");
  tips->UsedBtnOnClick();
  EXPECT_EQ(Amount(ResourcesType::Diamond), 60);
  EXPECT_EQ(Amount(ResourcesType::Coin), 30);
  EXPECT_EQ(Amount(ResourcesType::Metal), 5);
  // The callback runs once for the whole payment, not once for each need.
  EXPECT_EQ(done, 1);
}

TEST_F(HudPanelsTest, ASecondShowingNeverGrantsTheFirstNeedsAgain) {
  ResourcesTips* tips = ResourcesTips::tips.get();
  Wallet(ResourcesType::Diamond, 1000);
  Wallet(ResourcesType::Coin, 0);
  tips->ShowTips({}, ResourcesType::Diamond, "first", {Need(ResourcesType::Coin, 30)}, "BuildingUpgrade");
  // Opened again without closing the first showing. The new needs must replace the old ones: if
  // they were added up, the payment would grant 37 coins and charge 37 diamonds.
  tips->ShowTips({}, ResourcesType::Diamond, "second", {Need(ResourcesType::Coin, 7)}, "BuildingUpgrade");
  Frames(2);
  tips->UsedBtnOnClick();
  EXPECT_EQ(Amount(ResourcesType::Coin), 7);
  EXPECT_EQ(Amount(ResourcesType::Diamond), 993);
}

TEST_F(HudPanelsTest, ANeedThatCannotBePricedIsNeitherChargedNorGranted) {
  ResourcesTips* tips = ResourcesTips::tips.get();
  Wallet(ResourcesType::Diamond, 100);
  const int wood = Amount(ResourcesType::Wood);
  // Neither need has a diamond price, so the total stays at 0. Paying then must not hand out the
  // wood for nothing.
  tips->ShowTips({}, ResourcesType::Diamond, "need", {Need(ResourcesType::Wood, 50), Need(ResourcesType::Food, 5)},
                 "BuildingUpgrade");
  EXPECT_TRUE(engine::Log::Contains("不存在该资源类型(Wood)的转换!"));
  EXPECT_EQ(tips->countText->text, "0");
  tips->UsedBtnOnClick();
  EXPECT_EQ(Amount(ResourcesType::Wood), wood);
  EXPECT_EQ(Amount(ResourcesType::Diamond), 100);
}

TEST_F(HudPanelsTest, ANeedInThousandsIsPricedByItsWholeAmount) {
  ResourcesTips* tips = ResourcesTips::tips.get();
  Wallet(ResourcesType::Diamond, 100000);
  Wallet(ResourcesType::Coin, 0);
  // The value 5 with the unit K stands for 5000. Pricing the bare 5 would sell 5000 coins for 5
  // diamonds.
  tips->ShowTips({}, ResourcesType::Diamond, "need", {Need(ResourcesType::Coin, 5, "K")}, "BuildingUpgrade");
  EXPECT_EQ(tips->countText->text, "5000");
  tips->UsedBtnOnClick();
  EXPECT_EQ(Amount(ResourcesType::Coin), 5000);
  EXPECT_EQ(Amount(ResourcesType::Diamond), 95000);
}

TEST_F(HudPanelsTest, TooFewDiamondsKeepTheDialogAndChargeNothing) {
  ResourcesTips* tips = ResourcesTips::tips.get();
  Wallet(ResourcesType::Diamond, 10);
  tips->GetSaveKey = "building_making";
  // An epic card costs 40 diamonds, so two cost 80, far more than the 10 in the wallet.
  tips->ShowTips({}, ResourcesType::Diamond, "need", {Need(ResourcesType::EpicCard, 2)}, "BuildingUpgrade");
  Frames(2);
  EXPECT_EQ(tips->countText->text, "80");
  tips->UsedBtnOnClick();
  EXPECT_EQ(Amount(ResourcesType::Diamond), 10);
  EXPECT_TRUE(ui->IsShowPanel("ResourcesTips"));
  std::vector<std::string> events;
  // Put in after the failed payment, so the list holds only what closing the dialog reports.
  Links().designEvent = [&events](const std::string& id) { events.push_back(id); };
  tips->CloseBtnOnClick();
  EXPECT_EQ(events, std::vector<std::string>{"World_1:UseDiamondWindow:buildingUpgrade:notUseDiamond"});
  // Closing also empties the list of needs, so none are left over for the next showing.
  EXPECT_TRUE(tips->tranformUsed.empty());
}

TEST_F(HudPanelsTest, CardNeedsGrantDirectorCards) {
  ResourcesTips* tips = ResourcesTips::tips.get();
  Wallet(ResourcesType::Diamond, 100);
  std::vector<std::string> granted;
  // Cards do not go into the wallet. They are granted through this outlet, which receives the
  // card's id, the count and a channel naming the exchange.
  HudOutlets::Get().addDirectorCards = [&granted](int id, int count, const std::string& channel) {
    granted.push_back(std::to_string(id) + "x" + std::to_string(count) + " " + channel);
  };
  // The 7 is the card's id and 2 is the count. The price is again 2 * 40 = 80, which leaves 20
  // diamonds.
  tips->ShowTips({}, ResourcesType::Diamond, "need", {ResData(ResourcesType::EpicCard, 2, 7)}, "DirectorUpgrade");
  tips->UsedBtnOnClick();
  EXPECT_EQ(Amount(ResourcesType::Diamond), 20);
  EXPECT_EQ(granted, std::vector<std::string>{"7x2 exchange_EpicCard"});
}

// ---------------------------------------------------------------- the shortage tip

class ShortageTipTest : public HudPanelsTest {
 protected:
  // Each test starts with the tip unlocked, the star level high enough and no wood, so a request
  // for wood is a real shortage unless the test changes one of these.
  void SetUp() override {
    HudPanelsTest::SetUp();
    gm->mainUI->UnlockMainUI("ResTips");
    Frames(3);
    tips = ui->GetPanel<ResTips>("ResTips");
    ASSERT_NE(tips, nullptr);
    // World 1 tips from star level 2, wood every 180 s.
    driftholm::testing::SetStarLevel(2);
    Wallet(ResourcesType::Wood, 0);
  }
  // Asks the way the game does, by opening the panel with the type, the cost and a key. The key
  // names the request, and the cooldown is kept per key.
  void Ask(ResourcesType type, int cost, const std::string& key) {
    ui->ShowPopUI("ResTips", PanelArgs{std::any(type), std::any(Currency(cost)), std::any(key)});
    Frames(2);
  }
  void Close() {
    ui->HideUI("ResTips");
    Frames(2);
  }
  ResTips* tips = nullptr;
};

TEST_F(ShortageTipTest, TheSameRequestTipsOncePerCooldownADifferentOneAtOnce) {
  Ask(ResourcesType::Wood, 500, "130201");
  EXPECT_TRUE(tips->show);
  Close();
  Ask(ResourcesType::Wood, 500, "130201");
  // The panel does open for the repeated request, but with show false, and it then closes itself
  // within the 0.2 s below.
  EXPECT_FALSE(tips->show);
  Seconds(0.2);
  EXPECT_FALSE(ui->IsShowPanel("ResTips"));  // it closed itself
  Ask(ResourcesType::Wood, 500, "130301");
  EXPECT_TRUE(tips->show);
}

// Each request has a new key, so a cooldown cannot be the reason that no tip appears. What stops
// them is, in turn, a wallet that can pay, a type without a tip, and star level 0.
TEST_F(ShortageTipTest, NoTipBelowTheStarLevelOrWhenTheWalletCanPayOrForOtherTypes) {
  Wallet(ResourcesType::Wood, 1000);
  Ask(ResourcesType::Wood, 500, "a");
  EXPECT_FALSE(tips->show);
  Ask(ResourcesType::Metal, 500, "b");
  EXPECT_FALSE(tips->show);
  Wallet(ResourcesType::Wood, 0);
  driftholm::testing::SetStarLevel(0);
  Ask(ResourcesType::Wood, 500, "c");
  EXPECT_FALSE(tips->show);
}

TEST_F(ShortageTipTest, TheCooldownPausesWhileTheTipIsOpen) {
  Ask(ResourcesType::Wood, 500, "k");
  ASSERT_TRUE(tips->show);
  Seconds(20);
  // After 20 s with the tip open the full 180 s are still left, so the time counts only while the
  // tip is closed.
  EXPECT_FLOAT_EQ(tips->keyTipsTime["k"], 180);
  Close();
  // 170 of the 180 s pass and the key is still held; the next 11 s go past the end and the key is
  // removed.
  Seconds(170);
  EXPECT_TRUE(tips->keyTipsTime.contains("k"));
  Seconds(11);
  EXPECT_FALSE(tips->keyTipsTime.contains("k"));
}

TEST_F(ShortageTipTest, TheWoodOfferIsTheFirstTimeMachineAboveTheLack) {
  gm->mainUI->UnlockMainUI("ShopBtn");
  // The wallet is empty, so the lack equals the cost. For 500 the first reward above it is 800, at
  // index 1. For 5000 none is large enough, and the last one, index 2, is offered.
  HudOutlets::Get().timeMachineRewards = [] { return std::vector<Currency>{Currency(300), Currency(800), Currency(2000)}; };
  int offered = -1;
  HudOutlets::Get().showTimeMachine = [&offered](int index, engine::Object*) { offered = index; };
  Ask(ResourcesType::Wood, 500, "one");
  EXPECT_EQ(offered, 1);
  Close();
  Ask(ResourcesType::Wood, 5000, "two");
  EXPECT_EQ(offered, 2);
}

TEST_F(ShortageTipTest, TheAdWoodButtonTurnsGreenWhenTheItemDriftsIn) {
  gm->mainUI->GetTag("AdsWoodButton")->IsUnlock = true;
  bool present = false;
  // The lambda reads the local flag each time it is called, so the test can let the item appear
  // while the tip stays open.
  HudOutlets::Get().hasSceneAdsWood = [&present] { return present; };
  Ask(ResourcesType::Wood, 500, "ad");
  auto* label = tips->woodTips->transform()->Find("AdWood/btnAds")->gameObject()->GetComponentInChildren<engine::TextGraphic>();
  EXPECT_FALSE(tips->isHasAdsWood);
  // The text is kept from before the change, because the label must switch on the next frame
  // without the tip being opened again.
  const std::string later = label->text;
  present = true;
  Frames(1);
  EXPECT_TRUE(tips->isHasAdsWood);
  EXPECT_NE(label->text, later);
  EXPECT_EQ(label->text, LanguageManager::Instance()->GetNewLanguage(G::dc().Ltext.ButtonData.Button_GO));
}

// ---------------------------------------------------------------- quit and settings

TEST_F(HudPanelsTest, TheBackKeyOpensTheQuitPanelAndClosesIt) {
  rt->SetPlatform(engine::Platform::Android);
  // The key is held for a single frame and then released, so that the second press further down
  // counts as a new one.
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(1);
  engine::Input::ReleaseKey(engine::KeyCode::Escape);
  Frames(3);
  auto* quit = ui->GetPanel<QuitPanel>("QuitPanel");
  ASSERT_NE(quit, nullptr);
  EXPECT_TRUE(ui->IsShowPanel("QuitPanel"));
  EXPECT_EQ(quit->topText->text, LanguageManager::Instance()->GetNewLanguage(G::dc().Ltext.TextData.Return_Title));
  // The same key closes the panel when it is already open, instead of opening it once more.
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(1);
  engine::Input::ReleaseKey(engine::KeyCode::Escape);
  Frames(2);
  EXPECT_FALSE(ui->IsShowPanel("QuitPanel"));
  // The no button closes it by name; yes quits the game as closing the window does.
  ui->ShowUI("QuitPanel");
  Frames(2);
  quit->noButton->onClick.Invoke();
  Frames(1);
  EXPECT_FALSE(ui->IsShowPanel("QuitPanel"));
  // Checked between the two buttons, so the quit request can only have come from the yes button.
  EXPECT_FALSE(rt->quitRequested());
  quit->yesbutton->onClick.Invoke();
  EXPECT_TRUE(rt->quitRequested());
  EXPECT_TRUE(engine::Log::Contains("退出游戏"));
}

TEST_F(HudPanelsTest, TheInputMaskStopsAfterItsHoldTime) {
  auto* o = engine::GameObject::Create("Mask", true);
  auto* image = o->AddComponent<engine::Image>();
  auto* mask = o->AddComponent<MouseMask>();
  Frames(1);
  // Held for one second: the image still blocks at 0.9 s and is off at 1.1 s.
  mask->ShowMouseMask(1);
  EXPECT_TRUE(image->enabled());
  Seconds(0.9);
  EXPECT_TRUE(image->enabled());
  Seconds(0.2);
  EXPECT_FALSE(image->enabled());
}

class SettingsPanelTest : public HudPanelsTest {
 protected:
  void SetUp() override {
    HudPanelsTest::SetUp();
    ui->ShowUI("SettingsUI");
    Frames(3);
    settings = ui->GetPanel<SettingsUI>("SettingsUI");
    ASSERT_NE(settings, nullptr);
    // Gives the knobs time to reach their places, so the tests read resting positions and not ones
    // on the way.
    Seconds(0.3);
    // Put in last, so that events holds only what the test itself causes.
    Links().designEvent = [this](const std::string& id) { events.push_back(id); };
  }
  SettingsUI* settings = nullptr;
  std::vector<std::string> events;
};

TEST_F(SettingsPanelTest, AFreshInstallHasEverySwitchOn) {
  for (const char* key : {"Audio", "Bgm", "Haptics"}) {
    EXPECT_FLOAT_EQ(settings->KnobPosition(key).x, SettingsUI::kKnobOn.x) << key;
  }
  // Of the switch's two children, index 1 is the one shown when it is on and index 0 the one shown
  // when it is off.
  EXPECT_TRUE(settings->AudioSwith->transform()->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(settings->AudioSwith->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(SettingsPanelTest, TappingTheMusicTrackTurnsItOffSavesAndReports) {
  engine::UIDriver driver(*rt);
  // Goes through the driver, so the track must really be reachable by a tap and not covered by
  // something else.
  ASSERT_TRUE(driver.Tap("MusicSwitch"));
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("Bgm", 1), 0);
  EXPECT_EQ(events, std::vector<std::string>{"Setting:SwitchBgm:off"});
  EXPECT_FALSE(AudioManager::instance->srcBgm->isPlaying());
  // The preference, the report and the music change at once; only the knob needs time to slide
  // over.
  Seconds(0.3);
  EXPECT_FLOAT_EQ(settings->KnobPosition("Bgm").x, SettingsUI::kKnobOff.x);
}

TEST_F(SettingsPanelTest, ADragLetGoSetsTheSwitchByTheNearerEnd) {
  const struct {
    float x;
    bool on;
  } cases[] = {{30, true}, {20, false}, {28, true}};
  // The ends are at 4 and 52, so the middle is 28. At 30 the distances are 26 and 22, which means
  // on; at 20 they are 16 and 32, which means off. At exactly 28 both are 24, and the tie counts
  // as on.
  for (const auto& c : cases) {
    settings->audioSwitch->gameObject()->rectTransform()->SetAnchoredPosition({c.x, 0});
    settings->SwitchAudio(std::fabs(c.x - 4) >= std::fabs(c.x - 52));
    EXPECT_EQ(PlayerPrefsDictionary::GetInt("Audio", 1), c.on ? 1 : 0) << c.x;
    Seconds(0.3);
    EXPECT_FLOAT_EQ(settings->KnobPosition("Audio").x, c.on ? 52 : 4) << c.x;
  }
  // Every release reports, including the first one, which leaves a switch that was already on as
  // it was.
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(SettingsPanelTest, ChoosingALanguageClosesTheListAndNamesItOnTheButton) {
  ASSERT_TRUE(settings->LanguagePanel);
  settings->LanguageClick();
  EXPECT_TRUE(settings->LanguagePanel->activeSelf());
  settings->ChangeLanguageTo("ChineseSimplified");
  // Only the list closes after a choice; the settings panel behind it stays open.
  EXPECT_FALSE(settings->LanguagePanel->activeSelf());
  EXPECT_TRUE(settings->panel->activeSelf());
  auto* label = settings->Language->gameObject()->GetComponentInChildren<engine::TextGraphic>();
  EXPECT_EQ(label->text, "简体中文");
  EXPECT_EQ(engine::PlayerPrefs::GetString(LanguageManager::kLanguageKey, ""), "ChineseSimplified");
}

TEST_F(SettingsPanelTest, ASavedChineseSelectsTheSimplifiedEntry) {
  // The saved value is the general name, which has no entry of its own checked here; the
  // simplified entry must be the one marked as chosen.
  engine::PlayerPrefs::SetString(LanguageManager::kLanguageKey, "Chinese");
  ui->HideUI("SettingsUI");
  Frames(2);
  // A new panel reads the saved choice as it builds its list.
  auto* root = BuildSettingsUI(ui->FullScreenUI()->transform());
  auto* again = root->GetComponent<SettingsUI>();
  // Called directly, so the list is built from the saved value at this point without waiting for a
  // frame.
  again->InitSet();
  engine::GameObject* entry = again->Language_content->transform()->Find("ChineseSimplified")->gameObject();
  EXPECT_EQ(entry->GetComponent<engine::Image>()->sprite, again->languageON);
}

}  // namespace
}  // namespace driftholm::testing

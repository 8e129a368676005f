// A new player in the window, with the mouse: taps the camp and holds its upgrade, closes the
// panel with Escape, opens the survivors' pop-up and closes it the same way, recruits, and turns
// the game to Chinese. Every frame looked at is drawn by the window's own painter and held to
// what a player can read: no placeholder, no raw key or text outside the language's pack, no
// text over another or cut by its box, no text too faint for its ground, and in Chinese no
// English cost text. DRIFTHOLM_SCENARIO_SHOTS=DIR keeps the frames' pictures and records there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "BridgeKeys.h"
#include "FrameLook.h"
#include "PackTexts.h"
#include "RecordChecks.h"
#include "WindowPlayer.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/StaticState.h"
#include "engine/ui/Input.h"
#include "engine/ui/UIDriver.h"
#include "game/actors/ActorServices.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/EffectManager.h"
#include "game/panels/DirectorPanel.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/FlotsamPanel.h"
#include "game/progression/rewards/DailyLogin.h"
#include "game/progression/rewards/MunicipalPanel.h"
#include "game/panels/DirectorUpgardePanel.h"
#include "game/panels/SurvivorPanel.h"
#include "game/panels/UpgradePanel.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "window/FramePainter.h"
#include "window/InputBridge.h"
#include "window/PictureTaps.h"
#include "window/ShotRecord.h"
#include "support/GameFixture.h"

namespace driftholm::window {
namespace {

class PlayerScenarioTest : public WindowPlayer {
 protected:
  void SetUp() override {
    // The loading screen, once, while it fills its bar.
    Open(GameOptions{}, [this](int i) {
      engine::GameObject* loading = engine::GameObject::Find("LoadingManager/LoadingCanvas");
      if (loadingSeen.empty() && i >= 30 && loading && loading->activeInHierarchy()) {
        loadingSeen.push_back("");
        for (const auto& p : Look("00-loading")) loadingSeen.push_back(p);
      }
    });
    if (HasFatalFailure()) return;
    // Until the loading screen has wiped away.
    for (int i = 0; i < 60 * 5; ++i) {
      engine::GameObject* loading = engine::GameObject::Find("LoadingManager/LoadingCanvas");
      if (!loading || !loading->activeInHierarchy()) break;
      Frame();
    }
    Seconds(0.5);
  }
  engine::Vec2 CenterOf(const engine::GameObject* o) {
    auto at = engine::UIDriver::ScreenCenterOf(o);
    EXPECT_TRUE(at.has_value()) << o->name();
    return at.value_or(engine::Vec2{-1, -1});
  }
  // A click, or a press held for `hold` seconds.
  void Click(const engine::GameObject* o, double hold = 0) {
    ASSERT_NE(o, nullptr);
    const engine::Vec2 at = CenterOf(o);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Frame();
    Seconds(hold);
    Mouse(SDL_MOUSEBUTTONUP, at);
    Frame();
  }
  void Click(const char* path) { Click(engine::GameObject::Find(path)); }
  void ClickWorld(engine::Vec3 at) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(at);
    Mouse(SDL_MOUSEBUTTONDOWN, {p.x, p.y});
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, {p.x, p.y});
    Frame();
  }
  void Escape() { PressEscape(bridge, [this] { Frame(); }); }
  // A click on the upgrade panel's tile of a unit.
  void ClickTile(UpgradePanel& panel, int unitId) {
    for (const UIUnitItem& item : panel.lstUIUnit) {
      if (item.active() && item.unitId() == unitId) return Click(item.root.get());
    }
    ADD_FAILURE() << "no tile shows unit " << unitId;
  }

  // Until the cover a language switch shows has lifted.
  void WaitForTheLanguage() {
    Seconds(0.5);
    for (int i = 0; i < 60 * 5; ++i) {
      engine::GameObject* cover = LanguageManager::Instance()->overlay();
      if (!cover || !cover->activeInHierarchy()) break;
      Frame();
    }
    Seconds(0.3);
  }
  // The record of a frame drawn now.
  nlohmann::json Drawn() {
    Paint();
    return ShotRecord(*painter_, 750, 1334);
  }
  // What a player cannot read on the frame drawn now; the frame is kept when asked.
  std::vector<std::string> Look(const std::string& name) { return LookAtFrame(*painter_, name); }
  void ExpectReadable(const std::string& name) {
    for (const auto& p : Look(name)) ADD_FAILURE() << name << ": " << p;
  }

  // What could not be read on the loading screen (after an empty first entry once it was seen).
  std::vector<std::string> loadingSeen;
};

TEST_F(PlayerScenarioTest, ANewPlayerUpgradesTheCampRecruitsAndTurnsTheGameToChinese) {
  UIManager* ui = UIManager::Instance();
  ASSERT_FALSE(loadingSeen.empty()) << "the loading screen was shown";
  for (std::size_t i = 1; i < loadingSeen.size(); ++i) ADD_FAILURE() << "00-loading: " << loadingSeen[i];
  ExpectReadable("01-start");

  // The camp: a tap opens its upgrades; holding the upgrade button raises the unit again and again.
  G::dc().GetItems("Wood").Add(Currency(200000));
  UpgradeManager::Instance()->UpdateResEnough();
  BuildSceneBase* camp = BuildManager::Instance()->GetBuild(IdBuildUnit::Camp);
  ClickWorld(camp->transform()->position() + engine::Vec3{0, 1, 0});
  Seconds(1);
  ASSERT_TRUE(ui->IsShowPanel("UpgradePanel"));
  auto* panel = ui->GetPanel<UpgradePanel>("UpgradePanel");
  ASSERT_NE(panel, nullptr);
  ClickTile(*panel, IdBuildUnit::CampExpand);
  Seconds(1);
  ASSERT_EQ(panel->GetSelectedUnitId(), IdBuildUnit::CampExpand) << "the tile selects its unit";
  ExpectReadable("02-camp-panel");
  const int before = UpgradeManager::Instance()->GetUnitLevel(IdBuildUnit::CampExpand);
  Click(panel->selectedUnit.btnUpgrade->gameObject(), 1.5);
  const int after = UpgradeManager::Instance()->GetUnitLevel(IdBuildUnit::CampExpand);
  EXPECT_GT(after, before + 2) << "a held button repeats the upgrade";
  Seconds(1);
  ExpectReadable("03-camp-upgraded");
  Escape();
  Seconds(0.6);
  EXPECT_FALSE(ui->IsShowPanel("UpgradePanel")) << "Escape closes the panel";
  EXPECT_FALSE(ui->IsShowPanel("QuitPanel"));

  // The survivors' pop-up, once a boat has come: opened from the HUD, closed with Escape.
  SurvivorGameManager::Instance()->SpeedUpCome();
  Seconds(8);
  ASSERT_TRUE(SurvivorGameManager::Instance()->isReady);
  if (ui->IsShowPanel("SurvivorPanel")) {
    Escape();
    Seconds(0.5);
  }
  Click(SurvivorGameManager::Instance()->survivorButtonTag.get());
  Seconds(1);
  ASSERT_TRUE(ui->IsShowPanel("SurvivorPanel"));
  ExpectReadable("04-survivors");
  Escape();
  Seconds(0.6);
  EXPECT_FALSE(ui->IsShowPanel("SurvivorPanel")) << "Escape closes the survivors' pop-up";
  EXPECT_FALSE(ui->IsShowPanel("QuitPanel")) << "and does not offer to quit";

  // Recruit the first offer.
  const std::size_t roster = SurvivorManager::Instance()->GetSurvivors(1).size();
  Click(SurvivorGameManager::Instance()->survivorButtonTag.get());
  Seconds(1);
  auto* survivors = ui->GetPanel<SurvivorPanel>("SurvivorPanel");
  ASSERT_NE(survivors, nullptr);
  Click(survivors->OfferCard(0)->gameObject());
  Seconds(0.5);
  ExpectReadable("05-picked");
  Click(survivors->updateSurBtn->gameObject());
  Seconds(0.5);
  ASSERT_TRUE(survivors->IsGetAndLostShown());
  ExpectReadable("06-gained");
  Click(survivors->confirmBtn->gameObject());
  Seconds(1.5);
  EXPECT_EQ(SurvivorManager::Instance()->GetSurvivors(1).size(), roster + 1);
  ExpectReadable("07-recruited");

  // Chinese, from the settings; then the camp's panel again: its costs read in Chinese too.
  Click(GameManager::Instance()->mainUI->setBtn->gameObject());
  Seconds(0.8);
  ASSERT_TRUE(ui->IsShowPanel("SettingsUI"));
  auto* settings = ui->GetPanel<SettingsUI>("SettingsUI");
  ExpectReadable("08-settings");
  Click(settings->Language->gameObject());
  Seconds(0.3);
  Click(settings->Language_content->transform()->Find("ChineseSimplified")->gameObject());
  WaitForTheLanguage();
  ExpectReadable("09-settings-zh");
  Escape();
  Seconds(0.6);
  ClickWorld(camp->transform()->position() + engine::Vec3{0, 1, 0});
  Seconds(1);
  ASSERT_TRUE(ui->IsShowPanel("UpgradePanel"));
  ClickTile(*panel, IdBuildUnit::CampFurniture1);
  Seconds(1);
  ExpectReadable("10-camp-panel-zh");
  EXPECT_EQ(LanguageManager::Instance()->NowLanguageType, engine::SystemLanguage::ChineseSimplified);
}

}  // namespace
}  // namespace driftholm::window

namespace driftholm::window {
namespace {

TEST_F(PlayerScenarioTest, TheConstructionTimerOverABuildingShowsItsTitleTimeButtonsAndAMovingBar) {
  G::dc().GetItems("Wood").Add(Currency(5000));
  driftholm::testing::SetStarLevel(1);
  UpgradeManager::Instance()->UpdateResEnough();
  Seconds(0.5);
  UpgradeManager::Instance()->MakeUnlockBuilding(IdBuildUnit::CatchFish);
  Seconds(2.5);
  BuildSceneBase* fish = BuildManager::Instance()->GetBuild(IdBuildUnit::CatchFish);
  BuildUnlockTimeText* timer = fish->buildUnlockTimeText.get();
  ASSERT_NE(timer, nullptr);
  // Close enough for the panel to show.
  CameraManager::Instance()->SetCameraTrueSize(12);
  const engine::Vec3 at = fish->transform()->position();
  CameraManager::Instance()->MoveToLookatPointByTime({at.x, 0, at.z}, 0.1f);
  Seconds(1);
  ASSERT_TRUE(timer->gameObject()->activeInHierarchy());
  // What the panel over the building draws: its own title, time, prices and moving bar.
  auto shown = [&](const char* part) {
    engine::Transform* t = timer->transform()->Find(part);
    return t ? t->gameObject()->GetComponent<engine::Text>()->text : std::string();
  };
  for (const char* part : {"txtTitle", "txtTime", "btnFinish/txtFinishCost", "btnAd/txtSkipAd"}) {
    EXPECT_FALSE(shown(part).empty()) << part;
  }
  engine::Image* bar = timer->transform()->Find("imgTimeProgress")->gameObject()->GetComponent<engine::Image>();
  const float before = bar->fillAmount();
  Seconds(3);
  EXPECT_GT(bar->fillAmount(), before) << "the bar moves with the time";
  ExpectReadable("11-construction");
  const nlohmann::json record = ShotRecord(*painter_, 750, 1334);
  int texts = 0;
  for (const auto& d : record["drawn"]) {
    texts += d.value("path", std::string()).find("TimeBuildingUnlock") != std::string::npos && d.contains("text");
  }
  EXPECT_GE(texts, 4) << "the title, the time and the buttons' labels are drawn";
}

}  // namespace
}  // namespace driftholm::window

namespace driftholm::window {
namespace {

// The window draws a locked building's sign over its plot: a tap there answers as a tap on the
// building, with its unlock pop-up; so does a tap on a resource's counter, with its name.
TEST_F(PlayerScenarioTest, TheSignOverALockedBuildingAndTheResourceCountersAnswerATap) {
  UIManager* ui = UIManager::Instance();
  BuildSceneBase* kitchen = BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen);
  ASSERT_FALSE(UpgradeManager::Instance()->IsUnlockBuilding(IdBuildUnit::Kitchen));
  ASSERT_NE(kitchen, nullptr);
  const nlohmann::json shown = Drawn();
  engine::Vec2 sign{-1, -1};
  for (const auto& d : shown["drawn"]) {
    if (d.value("kind", std::string()) == "world" && d.value("path", std::string()) == "Kitchen") {
      // The sign stands over the plot, in the picture's upper part.
      sign = {d["rect"][0].get<float>() + d["rect"][2].get<float>() * 0.5f,
              d["rect"][1].get<float>() + d["rect"][3].get<float>() * 0.72f};
    }
  }
  ASSERT_GE(sign.x, 0) << "the kitchen's picture is drawn";
  Mouse(SDL_MOUSEBUTTONDOWN, sign);
  Frame();
  Mouse(SDL_MOUSEBUTTONUP, sign);
  Seconds(1);
  EXPECT_TRUE(ui->IsShowPanel("BuildingUnlockPanel")) << "the sign answers as the building does";
  Escape();
  Seconds(0.6);

  // The wood counter, its add button still locked: a toast names the resource and the amount.
  engine::GameObject* wood = GameManager::Instance()->mainUI->transform()->Find("SafeArea/ResPlane/WoodCell")->gameObject();
  Click(wood);
  Seconds(0.3);
  const std::vector<std::string> problems = Look("12-counter");
  bool named = false;
  const nlohmann::json after = Drawn();
  for (const auto& d : after["drawn"]) {
    const std::string text = d.value("text", std::string());
    named = named || (d.value("path", std::string()).find("Toast") != std::string::npos && text.find("Wood") == 0);
  }
  EXPECT_TRUE(named) << "a toast names the wood";
  for (const auto& p : problems) ADD_FAILURE() << "12-counter: " << p;
}

}  // namespace
}  // namespace driftholm::window

namespace driftholm::window {
namespace {

// The pop-ups a new player meets next, in English and in Chinese: a locked building's unlock
// pop-up with its description, the upgrade panel's directors tab, the director roster and one
// director's pop-up, the language list and the reward toast all read.
TEST_F(PlayerScenarioTest, TheUnlockPopUpTheDirectorsTheLanguageListAndTheRewardToastReadInBothLanguages) {
  UIManager* ui = UIManager::Instance();
  DirectorManager::Instance()->AddDirectorCards(1, 2, "chest");
  const auto directorsOf = UpgradePanel::directorsOf;
  UpgradePanel::directorsOf = [](int) { return std::vector<std::pair<int, bool>>{{1, false}}; };
  UpgradePanel::hudUnlocked = [](const std::string&) { return true; };
  auto close = [&](const char* panel) {
    Escape();
    Seconds(0.6);
    EXPECT_FALSE(ui->IsShowPanel(panel)) << panel;
  };
  for (const char* language : {"en", "zh"}) {
    const std::string tail = std::string("-") + language;
    if (std::string(language) == "zh") {
      LanguageManager::Instance()->ChangeText(engine::SystemLanguage::ChineseSimplified);
      WaitForTheLanguage();
    }
    ui->ShowPopUI("BuildingUnlockPanel", PanelArgs{IdBuildUnit::CatchFish});
    Seconds(1);
    ASSERT_TRUE(ui->IsShowPanel("BuildingUnlockPanel"));
    ExpectReadable("20-unlock" + tail);
    close("BuildingUnlockPanel");

    ui->ShowPopUI("UpgradePanel", PanelArgs{IdBuildUnit::CatchMaterial});
    Seconds(1);
    auto* panel = ui->GetPanel<UpgradePanel>("UpgradePanel");
    ASSERT_NE(panel, nullptr);
    ExpectReadable("21-upgrade-tabs" + tail);
    Click(panel->btnManagerArea->gameObject());
    Seconds(0.6);
    ExpectReadable("22-upgrade-directors" + tail);
    close("UpgradePanel");

    ui->ShowUI(DirectorPanel::kName);
    Seconds(0.6);
    auto* roster = ui->GetPanel<DirectorPanel>(DirectorPanel::kName);
    ASSERT_TRUE(roster && roster->IsActive);
    ExpectReadable("23-directors" + tail);
    DirectorPanelItem* card = roster->CardOf(1);
    ASSERT_NE(card, nullptr);
    Click(card->gameObject());
    Seconds(0.6);
    ASSERT_TRUE(ui->IsShowPanel(DirectorUpgardePanel::kName));
    ExpectReadable("24-director" + tail);
    close(DirectorUpgardePanel::kName);
    close(DirectorPanel::kName);

    Click(GameManager::Instance()->mainUI->setBtn->gameObject());
    Seconds(0.8);
    auto* settings = ui->GetPanel<SettingsUI>("SettingsUI");
    ASSERT_NE(settings, nullptr);
    Click(settings->Language->gameObject());
    Seconds(0.5);
    ExpectReadable("25-languages" + tail);
    close("SettingsUI");

    ToastManager::Show(LanguageManager::Instance()->GetNewLanguage("Toast_ADS_REWARD_SUCCESSCE"), 2);
    Seconds(0.5);
    ExpectReadable("26-reward" + tail);
    Seconds(2.5);
  }
  UpgradePanel::directorsOf = directorsOf;
  UpgradePanel::hudUnlocked = nullptr;
}

}  // namespace
}  // namespace driftholm::window

namespace driftholm::window {
namespace {

// A building's level-up bursts as particles with their art over it and is gone in seconds.
TEST_F(PlayerScenarioTest, TheLevelUpBurstShowsItsSparksAndIsGoneInSeconds) {
  BuildSceneBase* camp = BuildManager::Instance()->GetBuild(IdBuildUnit::Camp);
  ASSERT_NE(camp, nullptr);
  EffectManager::Instance()->GetLevelUpExp(camp->transform()->position());
  Seconds(0.2);
  auto burst = [&] {
    const nlohmann::json record = Drawn();
    int particles = 0, placeholders = 0;
    for (const auto& d : record["drawn"]) {
      const std::string path = d.value("path", std::string());
      if (path.find("/particle") != std::string::npos || path.find("buildLevelUp") != std::string::npos) {
        ++particles;
        placeholders += d.value("placeholder", false) ? 1 : 0;
      }
    }
    return std::pair{particles, placeholders};
  };
  const auto [shown, placeholders] = burst();
  EXPECT_GT(shown, 0) << "the burst is drawn";
  EXPECT_EQ(placeholders, 0) << "with its art";
  Seconds(5);
  EXPECT_EQ(burst().first, 0) << "and gone within seconds";
}

}  // namespace
}  // namespace driftholm::window

namespace driftholm::window {
namespace {

// The council's track, the week of login rewards and a handbook entry's card, each as a player
// sees it in the window: every text readable on its paper. The track's last marker cut at the
// edge of its scrolling strip is how a strip shows there is more.
TEST_F(PlayerScenarioTest, TheCouncilLoginAndFlotsamPanelsRead) {
  UIManager* ui = UIManager::Instance();
  auto expectReadable = [&](const std::string& name) {
    for (const auto& p : Look(name)) {
      if (p.find("rewardProgress/scrollRect/Content") != std::string::npos && p.find("is cut by its box") != std::string::npos) continue;
      ADD_FAILURE() << name << ": " << p;
    }
  };
  ui->ShowUI(MunicipalPanel::kName);
  Seconds(1);
  ASSERT_TRUE(ui->IsShowPanel(MunicipalPanel::kName));
  auto* council = ui->GetPanel<MunicipalPanel>(MunicipalPanel::kName);
  ASSERT_NE(council, nullptr);
  // Looked at once the mayor's line is typed out.
  for (int i = 0; i < 60 * 6 && !council->isNextTall; ++i) Frame();
  ASSERT_TRUE(council->isNextTall);
  ASSERT_FALSE(council->tallText->m_Text.empty());
  expectReadable("30-council");
  ui->HideUI(MunicipalPanel::kName);
  Seconds(1);

  ui->ShowUI(DailyLogin::kName);
  Seconds(1.5);
  ASSERT_TRUE(ui->IsShowPanel(DailyLogin::kName));
  expectReadable("31-login");
  ui->HideUI(DailyLogin::kName);
  Seconds(1);

  ui->ShowUI(CollectionPanel::kName);
  Seconds(1.5);
  ASSERT_TRUE(ui->IsShowPanel(CollectionPanel::kName));
  expectReadable("32-handbook");
  ASSERT_TRUE(CollectionManager::Instance()->NewUnlock("Item", 1));
  Seconds(1.5);
  ASSERT_TRUE(ui->IsShowPanel(FlotsamPanel::kName)) << "a new entry shows its card";
  expectReadable("33-flotsam");
}

}  // namespace
}  // namespace driftholm::window

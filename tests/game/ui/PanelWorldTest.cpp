/*
 * Runs the panel stack inside the started game world, where panels come from the asset manifest
 * and the HUD, sound and player input react to them. Tests call StartWorld first, then add
 * manifest entries that all lead to one counting prefab, so a panel of any name can be opened
 * without its real content. They then check the start-up panels, the effects of the mask, a level
 * reload and a HUD tap on a missing panel. Frames has to pass between a request and its check
 * wherever loading or sliding takes time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDriver.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/panels/SurvivorPanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UiServices.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;
namespace engine = driftholm::engine;

namespace {

// Stands in for a real panel and counts how often it is shown, which tells a single show from a
// repeated one.
struct CountingPanel : PanelBase {
  int shows = 0;
  void ShowPanel() override { ++shows; }
};

// Adds the counting prefab to the world fixture, together with helpers to offer it under any panel
// name and to find the resulting panel.
class PanelWorld : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // The root is switched off before the component goes on, so the prefab is handed over as an
    // inactive panel.
    engine::PrefabRegistry::Register("Counting", [](engine::Transform* parent) {
      auto* root = engine::GameObject::Create("Counting", true);
      root->transform()->SetParent(parent, false);
      root->SetActive(false);
      root->AddComponent<CountingPanel>();
      return root;
    });
  }
  void TearDown() override {
    // The registry is reached through static calls and not owned by the fixture, so the entry has
    // to be taken out by hand.
    engine::PrefabRegistry::Unregister("Counting");
    WorldFixture::TearDown();
  }
  // The key comes from PanelKey, the same function that names the panel assets elsewhere, while
  // the content names the shared prefab. Two names thus give two separate panels of the same type.
  static void AddAsset(const std::string& name) {
    engine::Assets::Current().manifest().Add(
        engine::AssetEntry{UIManager::PanelKey(name), engine::AssetKind::Prefab, engine::Json("Counting"), name});
  }
  // Returns null both for a name that is not in the dictionary and for a panel of another type. It
  // uses find because indexing would add an empty entry.
  static CountingPanel* Panel(const std::string& name) {
    auto& dict = UIManager::Instance()->panelNameDict;
    auto it = dict.find(name);
    return it == dict.end() ? nullptr : dynamic_cast<CountingPanel*>(it->second.get());
  }
  static bool Called(const std::string& call) {
    auto calls = StandInCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

// The HUD has to be the same object by each route: the game manager, the panel name and the bottom
// layer, whose single record it is.
TEST_F(PanelWorld, StartUpMakesTheHudAndTheEarlyPanelsFromTheirAssets) {
  StartWorld();
  UIManager* ui = UIManager::Instance();
  auto* hud = GameManager::Instance()->mainUI;
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->gameObject()->name(), "MainPanel");
  EXPECT_EQ(ui->GetPanel<MainUI>("MainPanel"), hud);
  ASSERT_TRUE(UIWindown::uIWindown);
  EXPECT_EQ(hud->transform()->parent()->gameObject(), UIWindown::uIWindown->buttom.get());
  ASSERT_EQ(UIWindown::buttomList.size(), 1u);
  EXPECT_TRUE(ui->IsExistPanel("ResourcesTips"));
  EXPECT_TRUE(ui->IsExistPanel("SurvivorPanel"));
  EXPECT_NE(ui->GetPanel<SurvivorPanel>("SurvivorPanel"), nullptr);
  ASSERT_TRUE(ResourcesTips::tips);
  EXPECT_TRUE(ResourcesTips::tips->isInit);
  EXPECT_TRUE(SurvivorGameManager::Instance()->init);
  auto* scaler = ui->RootCanvas()->GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->referenceResolution.y, 1334);
  EXPECT_FALSE(engine::Log::Contains("没有当前面板的预制体"));
}

// Opening a panel switches world input off and plays its clip; closing the last one gives input
// back and starts the HUD sliding.
TEST_F(PanelWorld, MaskSwitchesWorldInputAndTheHudFollowsPanels) {
  StartWorld();
  AddAsset("PanelA");
  auto* gm = GameManager::Instance();
  Frames(31);  // past the cooldown of the panel clips the start-up played
  UIManager::Instance()->ShowUI("PanelA");
  Frames(2);
  ASSERT_NE(Panel("PanelA"), nullptr);
  EXPECT_FALSE(gm->isUserInput);
  EXPECT_EQ(AudioManager::instance->played.back().clip, "show_ui");
  // Hiding the last panel slides every HUD group back in.
  Frames(60);
  // By now the slide set off by opening the panel is over, so a slide seen after the hide must
  // have been started by it.
  MainUITag* res = gm->mainUI->GetTag("ResPlane");
  ASSERT_NE(res, nullptr);
  EXPECT_FALSE(res->IsSliding());
  UIWindown::HideCurUI();
  EXPECT_TRUE(gm->isUserInput);
  EXPECT_TRUE(res->IsSliding());
}

// The reload hits the stack at an awkward moment: PanelA was just hidden, so PanelB is current
// with its delayed show still pending.
TEST_F(PanelWorld, AReloadForgetsTheOldStack) {
  StartWorld();
  AddAsset("PanelA");
  AddAsset("PanelB");
  UIManager* ui = UIManager::Instance();
  ui->CreatePanel("PanelA");
  ui->CreatePanel("PanelB");
  Frames(2);
  ui->ShowUI("PanelA");
  ui->ShowUI("PanelB");
  // Taken before the reload, so the handle can later tell that this very panel was destroyed.
  engine::Handle<CountingPanel> b(Panel("PanelB"));
  ui->HideUI("PanelA");
  GameManager::Instance()->ReloadLevel();
  // Leaves ample time for the loading; the assertion that follows stops the test if it has not
  // finished.
  Frames(300);
  ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
  EXPECT_FALSE(b.alive());
  EXPECT_FALSE(UIWindown::HaveUI());
  ASSERT_EQ(UIWindown::buttomList.size(), 1u);  // only the new HUD
  EXPECT_EQ(UIWindown::buttomList[0]->object(), GameManager::Instance()->mainUI->gameObject());
}

}  // namespace

// A HUD button whose panel is missing from the assets answers with one error line and nothing
// else; once the panel's asset is there, the same tap opens it.
TEST_F(PanelWorld, AHudButtonToAPanelMissingFromTheAssetsLogsOneErrorLine) {
  StartWorld();
  // Lets the HUD come to rest first, because the tap point is worked out once from the button's
  // position and used for both taps.
  Frames(60);
  // The star panel as if it were not shipped yet.
  engine::Assets::Current().manifest().Remove(UIManager::PanelKey("StarLevelPanel"));
  MainUI* hud = GameManager::Instance()->mainUI;
  ASSERT_NE(hud, nullptr);
  MainUITag* star = hud->GetTag("Star");
  ASSERT_NE(star, nullptr);
  ASSERT_TRUE(star->UIButton);
  auto at = engine::UIDriver::ScreenCenterOf(star->UIButton->gameObject());
  ASSERT_TRUE(at.has_value());
  // Everything logged after this belongs to the tap, which is why the test can demand exactly one
  // line.
  engine::Log::Clear();
  engine::UIDriver(*rt).TapAt(*at);
  Frames(30);
  std::vector<std::string> lines;
  for (const auto& l : engine::Log::Lines()) lines.push_back(l.text);
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.front(), "HUD: the panel \"StarLevelPanel\" is not among the game's assets; the tap opens nothing");

  AddAsset("StarLevelPanel");
  // The same point again, with only the asset changed. One show proves that the failed tap left
  // nothing behind that would block or repeat the opening.
  engine::UIDriver(*rt).TapAt(*at);
  Frames(30);
  ASSERT_NE(Panel("StarLevelPanel"), nullptr);
  EXPECT_EQ(Panel("StarLevelPanel")->shows, 1);
}

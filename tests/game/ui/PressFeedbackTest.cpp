// The interface's buttons answer a press: every button of the HUD and of the panels a new player
// opens carries the press feedback, a held button shrinks and darkens and comes back on release,
// and the survivors' cards carry the toggle's, which a card switched off for good gives up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIDriver.h"
#include "game/core/GameManager.h"
#include "game/panels/SurvivorCard.h"
#include "game/panels/SurvivorPanel.h"
#include "game/ui/BtnAni.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {

class PressFeedbackTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
  }
  // The shown buttons under `root` that have no press feedback, by path.
  static std::vector<std::string> Bare(engine::GameObject* root) {
    std::vector<std::string> out;
    if (!root) return out;
    for (engine::Button* b : root->GetComponentsInChildren<engine::Button>()) {
      if (!b->gameObject()->activeInHierarchy() || b->gameObject()->GetComponent<BtnAni>()) continue;
      out.push_back(b->gameObject()->name());
    }
    return out;
  }
  static engine::GameObject* PanelObject(const char* name) {
    auto* panel = UIManager::Instance()->GetPanel<PanelBase>(name);
    return panel ? panel->gameObject() : nullptr;
  }
};

TEST_F(PressFeedbackTest, EveryButtonOfTheHudAndOfThePanelsAnswersAPress) {
  engine::GameObject* hud = GameManager::Instance()->mainUI->gameObject();
  EXPECT_FALSE(hud->GetComponentsInChildren<engine::Button>().empty());
  for (const auto& name : Bare(hud)) ADD_FAILURE() << "the HUD's " << name << " has no press feedback";
  for (const char* panel : {"SettingsUI", "SurvivorPanel"}) {
    UIManager::Instance()->ShowPopUI(panel, PanelArgs{1});
    Frames(3);
    engine::GameObject* root = PanelObject(panel);
    ASSERT_NE(root, nullptr) << panel;
    EXPECT_FALSE(root->GetComponentsInChildren<engine::Button>().empty()) << panel;
    for (const auto& name : Bare(root)) ADD_FAILURE() << panel << "'s " << name << " has no press feedback";
    UIManager::Instance()->HideUI(panel);
    Frames(3);
  }
  UIManager::Instance()->ShowPopUI("UpgradePanel", PanelArgs{10});
  Frames(30);
  for (const auto& name : Bare(PanelObject("UpgradePanel"))) ADD_FAILURE() << "the upgrade panel's " << name << " has no press feedback";
}

TEST_F(PressFeedbackTest, AHeldButtonShrinksAndDarkensAndComesBackOnRelease) {
  engine::Button* gear = GameManager::Instance()->mainUI->setBtn.get();
  ASSERT_NE(gear, nullptr);
  Frames(5);
  auto* image = gear->gameObject()->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  const engine::Color before = image->color;
  const float scale = gear->transform()->localScale().x;
  engine::UIDriver ui(*rt);
  const auto at = engine::UIDriver::ScreenCenterOf(gear->gameObject());
  ASSERT_TRUE(at.has_value());
  ui.PressAt(*at);
  Frames(12);
  EXPECT_LT(gear->transform()->localScale().x, scale * 0.95f) << "held, it shrinks";
  EXPECT_LT(image->color.r + image->color.g + image->color.b, before.r + before.g + before.b) << "and darkens";
  // Let go away from it, so the press comes back without opening the settings.
  ui.MoveTo({375, 700});
  ui.Release();
  Frames(12);
  EXPECT_NEAR(gear->transform()->localScale().x, scale, 1e-3f) << "released, it comes back";
  EXPECT_EQ(image->color, before);
}

TEST_F(PressFeedbackTest, TheSurvivorsCardsCarryTheTogglesPressFeedbackUntilSwitchedOffForGood) {
  UIManager::Instance()->ShowPopUI("SurvivorPanel", PanelArgs{1});
  Frames(3);
  auto* panel = UIManager::Instance()->GetPanel<SurvivorPanel>("SurvivorPanel");
  ASSERT_NE(panel, nullptr);
  Survivor* card = panel->OfferCard(0);
  ASSERT_NE(card, nullptr);
  auto* press = card->gameObject()->GetComponent<ToggleAni>();
  ASSERT_NE(press, nullptr) << "the card's toggle answers a press";
  EXPECT_TRUE(press->enabled());
  card->HideTickEffect();
  EXPECT_FALSE(press->enabled()) << "a card switched off for good gives it up";
}

}  // namespace

/*
 * Exercises the project's own button in a running world: the mark and colour that tell how a press
 * is paid, and the haptic tick that goes with a click. AdButton builds an inactive button with
 * distinct colours for ticket, ad and free, and each test adjusts it before switching it on. The
 * tests then change the player's tickets, ad status or haptics setting and read the result from
 * the button or the haptics counter.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/ui/UIDriver.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/ui/NaloButton.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIShiny.h"
#include "platform/Haptics.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

// Starts the world for each test and resets the haptics counter afterwards, so ticks from start-up
// are not counted.
class ProjectButtonTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    platform::Haptics::Reset();
  }
  // An ad button on the HUD's canvas with its three marks, off until the test switches it on.
  NaloButton* AdButton() {
    auto* o = engine::GameObject::Create("AdBtn", true);
    o->transform()->SetParent(UIManager::Instance()->FullScreenUI()->transform(), false);
    o->rectTransform()->SetSizeDelta({200, 100});
    o->AddComponent<engine::Image>();
    // Switched off before the button component goes on, so its settings and the three marks below
    // are in place when it is first enabled.
    o->SetActive(false);
    auto* b = o->AddComponent<NaloButton>();
    b->isAdButton = true;
    b->isCustomizeColor = true;
    b->adColor = ButtonColorType::YellowShiny;
    b->ticketColor = ButtonColorType::Blue;
    b->freeColor = ButtonColorType::Green;
    for (auto* mark : {&b->adStatus, &b->ticketStatus, &b->freeStatus}) {
      auto* m = engine::GameObject::Create("Mark", true);
      m->transform()->SetParent(o->transform(), false);
      *mark = engine::Handle<engine::GameObject>(m);
    }
    return b;
  }
  // Converts seconds to frames at 60 per second. Adding 0.5 rounds to the nearest frame where the
  // cast alone would cut off: 0.55 s gives 33 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
};

// A ticket in hand wins over an ad, and without tickets an ad-free player sees the free mark.
// Nothing notifies the button of the changes, so each wait gives it time to notice by itself.
TEST_F(ProjectButtonTest, TheMarkSaysHowThePressIsPaid) {
  NaloButton* b = AdButton();
  GameManager::Instance()->AddResource(ResourcesType::Ticket, Currency(1), "test");
  b->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_TRUE(b->ticketStatus->activeSelf());
  EXPECT_FALSE(b->adStatus->activeSelf());
  EXPECT_EQ(b->buttonColor, ButtonColorType::Blue);
  GameManager::Instance()->UseResource(ResourcesType::Ticket, Currency(1), "test");
  Seconds(0.55);
  EXPECT_TRUE(b->adStatus->activeSelf());
  EXPECT_FALSE(b->ticketStatus->activeSelf());
  EXPECT_EQ(b->buttonColor, ButtonColorType::YellowShiny);
  EXPECT_NE(b->gameObject()->GetComponent<UIShiny>(), nullptr);
  Links().isNoAds = [] { return true; };
  Seconds(0.55);
  EXPECT_TRUE(b->freeStatus->activeSelf());
  EXPECT_FALSE(b->adStatus->activeSelf());
  EXPECT_EQ(b->buttonColor, ButtonColorType::Green);
  EXPECT_EQ(b->gameObject()->GetComponent<UIShiny>(), nullptr) << "a style without shine takes the old one off";
}

TEST_F(ProjectButtonTest, AClickTicksUnlessHapticsAreOffOrTheButtonIsDisabled) {
  NaloButton* b = AdButton();
  b->isAdButton = false;
  b->gameObject()->SetActive(true);
  int clicks = 0;
  b->onClick.Add([&clicks] { ++clicks; });
  Frames(1);
  const struct {
    int haptics;
    bool interactable;
    int clicks, ticks;
  } cases[] = {{1, true, 1, 1}, {0, true, 2, 1}, {1, false, 2, 1}};
  // The expected numbers are running totals. The first tap gives 1 click and 1 tick, the second
  // with haptics off adds a click but no tick, and the third on a disabled button adds neither,
  // leaving 2 and 1.
  for (const auto& c : cases) {
    PlayerPrefsDictionary::SetInt(G::HAPTICS, c.haptics);
    b->SetInteractable(c.interactable);
    auto at = engine::UIDriver::ScreenCenterOf(b->gameObject());
    ASSERT_TRUE(at.has_value());
    engine::UIDriver(*rt).TapAt(*at);
    EXPECT_EQ(clicks, c.clicks) << c.haptics << c.interactable;
    EXPECT_EQ(platform::Haptics::Count(platform::HapticEffect::Selection), c.ticks) << c.haptics << c.interactable;
  }
  engine::Button plain;
  EXPECT_EQ(NaloButton::T(&plain), nullptr);
  EXPECT_EQ(NaloButton::T(b), b);
}

}  // namespace
}  // namespace driftholm::testing

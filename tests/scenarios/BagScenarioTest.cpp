// A player on world 1's raft with the wood bags afloat: taps one where it floats, watches the
// ad to its end and takes the wood; the other bag keeps the HUD's wood button coming back.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UIDriver.h"
#include "game/core/G.h"
#include "game/core/LoadingManager.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/AdsData.h"
#include "game/sdk/ads/AdsSceneResourcePanel.h"
#include "game/sdk/ads/SceneItemRandomManager.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"
#include "scenarios/HostScenario.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;

namespace bag_scenario {

namespace {
constexpr int kWood = 14;

class BagScenario : public driftholm::scenarios::HostScenario {
 protected:
  void SetUp() override {
    Start("bags", LocalDateTime(2026, 3, 2, 10, 0, 0));
    ui_ = std::make_unique<engine::UIDriver>(host_->runtime(), kDt);
  }
  void TearDown() override {
    ui_.reset();
    HostScenario::TearDown();
  }
  // The HUD element as a finished mission count unlocks it.
  void UnlockHud(const std::string& element) {
    for (auto* tag : host_->runtime().FindObjectsOfType<MainUITag>(true)) {
      if (tag->gameObject()->name() == element) tag->Unlock();
    }
  }
  // A wood bag whose spot on the screen shows the bag itself, not something in front of it.
  static ItemsBase* InSight(SceneItemRandomManager& bags) {
    const engine::Camera* camera = engine::Camera::main();
    for (const auto& h : bags.itemsBases) {
      ItemsBase* bag = h.get();
      if (!bag || bag->dataId != kWood || !bag->gameObject()->activeInHierarchy()) continue;
      const engine::Vec3 p = camera->WorldToScreenPoint(bag->transform()->position());
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(camera->ScreenPointToRay({p.x, p.y}), hit, 1000.0f, ~0)) continue;
      if (hit.gameObject()->GetComponentInParent<ItemsBase>() == bag) return bag;
    }
    return nullptr;
  }
  double Wood() const { return std::stod(G::dc().GetItems("Wood").GetValueNumber()); }

  std::unique_ptr<engine::UIDriver> ui_;
};
}  // namespace

TEST_F(BagScenario, ABagTappedAndWatchedPaysOnceGoesAndTheOtherKeepsItsButtonComing) {
  ASSERT_TRUE(PlayUntil([] { return LoadingManager::isLoadSceneFinish; }, 30));
  Play(2);
  AdsCtrl* ctrl = AdsCtrl::Instance;
  ASSERT_NE(ctrl, nullptr);
  UnlockHud("AdsWoodButton");
  ASSERT_TRUE(AdsData::Instance()->Entry(kWood)->isUnlock);
  auto* bags = SceneItemRandomManager::Instance();
  // Two bags in the water, the most the wood boost floats at once.
  ASSERT_TRUE(PlayUntil([&] { return bags->CountOf(kWood) == 2; }, 400)) << host_->Summary()["boosts"].dump();
  Play(10);  // the second drifts in and settles
  EXPECT_EQ(host_->Summary()["boosts"]["bags"], 2);

  // The player taps a bag where it can be seen: one the rescue boat or a building does not hide.
  ItemsBase* bag = nullptr;
  ASSERT_TRUE(PlayUntil([&] {
    bag = InSight(*bags);
    return bag != nullptr;
  }, 120)) << "no wood bag in sight";
  const engine::Vec3 at = engine::Camera::main()->WorldToScreenPoint(bag->transform()->position());
  ui_->TapAt({at.x, at.y});
  Play(0.5);
  UIManager* panels = UIManager::Instance();
  ASSERT_TRUE(panels->IsShowPanel(AdsSceneResourcePanel::kName)) << "the tap on the bag opens its offer";
  auto* panel = panels->GetPanel<AdsSceneResourcePanel>(AdsSceneResourcePanel::kName);
  EXPECT_EQ(panel->adsIndex, bag->index);
  const Currency offered = panel->AdsMoneyResult;
  ASSERT_GT(offered, Currency(0));
  const double before = Wood();
  const auto start = engine::UIDriver::ScreenCenterOf(panel->Btn_StartAds->gameObject());
  ASSERT_TRUE(start.has_value());
  ui_->TapAt(*start);
  // The desktop's ad plays for a few seconds and completes.
  ASSERT_TRUE(PlayUntil([&] { return host_->Summary()["ads"]["rewarded"] == 1; }, 30)) << host_->Summary()["ads"].dump();
  Play(1);
  const double paid = std::stod(offered.GetValueNumber());
  EXPECT_NEAR(Wood() - before, paid, paid * 0.01 + 1) << "paid once";
  EXPECT_FALSE(panels->IsShowPanel(AdsSceneResourcePanel::kName));
  EXPECT_EQ(bags->CountOf(kWood), 1) << "the tapped bag is gone";
  EXPECT_EQ(host_->Summary()["boosts"]["bags"], 1);
  EXPECT_EQ(host_->Summary()["ads"]["closedEarly"], 0);

  // While the other bag floats, the wood button keeps coming back on the HUD.
  AdsTagbutton* button = ctrl->Button(kWood);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->buttonShow.get(), nullptr);
  auto shown = [&] { return button->buttonShow->gameObject()->activeInHierarchy(); };
  // Its display runs out and starts over at once: the button stays up while a bag floats.
  AdsEntry* entry = AdsData::Instance()->Entry(kWood);
  ASSERT_TRUE(PlayUntil([&] { return shown() && entry->progressTimer > 0; }, 600)) << "back while a bag floats";
  float last = entry->progressTimer;
  bool restarted = false;
  for (int i = 0; i < 60 && !restarted; ++i) {
    Play(1);
    restarted = entry->progressTimer < last;
    last = entry->progressTimer;
    ASSERT_TRUE(shown()) << "at " << i << " s";
  }
  EXPECT_TRUE(restarted) << "a display lasts its reading time, then the next one begins";
  EXPECT_EQ(ctrl->ShowItemList_SceneRes, std::vector<int>{kWood});
  EXPECT_EQ(bags->CountOf(kWood), 1);
  EXPECT_EQ(host_->Summary()["ads"]["rewarded"], 1) << "one ad, one payment";
}

}  // namespace bag_scenario

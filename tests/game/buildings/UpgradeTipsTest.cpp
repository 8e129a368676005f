// The previews of the next upgrade and the green bursts after one, with their throttle.
#include <gtest/gtest.h>

#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class UpgradeTipsTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    tips = UpgradeTipsMgr::Instance();
    fx = UpgradeGreenFxMgr::Instance();
  }
  UpgradeTipItem* Marker(int id, engine::Vec3 euler) {
    auto* go = engine::GameObject::Create("Tip");
    go->transform()->SetParent(tips->transform(), false);
    go->transform()->SetEulerAngles(euler);
    auto* item = go->AddComponent<UpgradeTipItem>();
    item->Id = id;
    go->SetActive(false);
    tips->Collect();
    return item;
  }
  UpgradeTipsMgr* tips = nullptr;
  UpgradeGreenFxMgr* fx = nullptr;
};
}  // namespace

TEST_F(UpgradeTipsTest, EveryMarkerOfTheIdShowsAndAZeroRotationKeepsItsOwn) {
  UpgradeTipItem* a = Marker(7, {0, 30, 0});
  UpgradeTipItem* b = Marker(7, {0, 30, 0});
  UpgradeTipItem* other = Marker(8, {0, 0, 0});
  UpgradeTipsMgr::ShowNextUpgradeTip(7, {1, 0, 2}, {0, 0, 0});
  EXPECT_TRUE(a->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_FALSE(other->gameObject()->activeSelf());
  EXPECT_NEAR(a->transform()->eulerAngles().y, 30, 0.01);
  UpgradeTipsMgr::ShowNextUpgradeTip(7, {1, 0, 2}, {0, 90, 0});
  EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 0.01);
  UpgradeTipsMgr::HideAll();
  UpgradeTipsMgr::HideAll();  // twice is the same as once
  EXPECT_TRUE(tips->ShownTips().empty());
}

TEST_F(UpgradeTipsTest, AGreenModelIsHiddenAndCalledBackOnce) {
  auto* bed = engine::GameObject::Create("Bed");
  bed->SetActive(false);
  int called = 0;
  UpgradeTipsMgr::ShowGreenModel(bed, [&called](engine::GameObject*) { ++called; });
  EXPECT_TRUE(bed->activeSelf());
  EXPECT_TRUE(tips->IsGreen(bed));
  UpgradeTipsMgr::HideAll();
  UpgradeTipsMgr::HideAll();
  EXPECT_FALSE(bed->activeSelf());
  EXPECT_EQ(called, 1);
}

TEST_F(UpgradeTipsTest, HeldUpgradesAreThrottledSingleTapsAreNot) {
  auto* anchor = engine::GameObject::Create("UnitFx");
  anchor->AddComponent<UnitFxTag>()->UnitId = 100101;
  fx->ResetCollider(anchor->transform());
  struct Case {
    bool held;
    int bursts;
  };
  for (const Case c : {Case{true, 1}, Case{false, 2}}) {
    Frames(12);  // past the cool-down
    fx->bursts.clear();
    ToolUpgradePanel::isHoldUnitUpgrade = c.held;
    UpgradeGreenFxMgr::ShowFx(100101);
    Frames(3);  // 0.05 s
    UpgradeGreenFxMgr::ShowFx(100101);
    EXPECT_EQ(static_cast<int>(fx->bursts.size()), c.bursts) << (c.held ? "held" : "taps");
  }
  ToolUpgradePanel::isHoldUnitUpgrade = false;
  fx->bursts.clear();
  UpgradeGreenFxMgr::ShowFx(999);  // a unit without an anchor: nothing
  EXPECT_TRUE(fx->bursts.empty());
}

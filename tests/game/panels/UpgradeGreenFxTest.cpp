// The green markers after an upgrade: throttled while the upgrade button is held, never for
// single taps.
#include <gtest/gtest.h>

#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/buildings/UnitFxTag.h"
#include "game/panels/UpgradeGreenFxMgr.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// Shared setup for the marker tests: a unit with its own tag and an empty object to hold the
// markers, so counting that object's active children counts the markers.
class UpgradeGreenFxTest : public driftholm::testing::WorldFixture {
 protected:
  // Markers of two upgrades 0.05 s apart on a fresh unit.
  int TwoUpgrades(bool held) {
    auto* fx = UpgradeGreenFxMgr::Instance();
    auto* root = engine::GameObject::Create("Unit");
    auto* at = engine::GameObject::Create("At");
    auto* tag = root->AddComponent<UnitFxTag>();
    tag->UnitId = 990002;
    tag->IsCreateOnTransform = true;
    // Markers are created under `at`, which starts empty, so nothing else is counted.
    tag->CreateTransform = engine::Handle<engine::GameObject>(at);
    fx->ResetCollider(root);
    // Thirty frames are half a second, so a cooldown from an earlier call cannot swallow the first
    // marker.
    Frames(30);
    ToolUpgradePanel::isHoldUnitUpgrade = held;
    fx->ShowFx(990002);
    Frames(3);
    fx->ShowFx(990002);
    // The flag is static and would carry over into later tests, so it is cleared as soon as the
    // second marker has been requested.
    ToolUpgradePanel::isHoldUnitUpgrade = false;
    int n = 0;
    for (engine::Transform* c : at->transform()->children()) n += c->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
};

int ActiveChildren(engine::GameObject* parent) {
  int n = 0;
  for (engine::Transform* c : parent->transform()->children()) n += c->gameObject()->activeSelf() ? 1 : 0;
  return n;
}
}  // namespace

TEST_F(UpgradeGreenFxTest, HeldUpgradesAreThrottledSingleTapsAreNot) {
  StartWorld();
  auto* fx = UpgradeGreenFxMgr::Instance();
  struct Case {
    bool held;
    int markers;
  };
  // Both cases use the same 0.05 s gap and differ only in the held flag: held gives one marker,
  // taps give two.
  for (const Case c : {Case{true, 1}, Case{false, 2}}) {
    auto* root = engine::GameObject::Create("Unit");
    auto* at = engine::GameObject::Create("At");
    auto* tag = root->AddComponent<UnitFxTag>();
    tag->UnitId = 990001;
    tag->IsCreateOnTransform = true;
    tag->CreateTransform = engine::Handle<engine::GameObject>(at);
    fx->ResetCollider(root);
    Frames(30);  // past any cool-down
    ToolUpgradePanel::isHoldUnitUpgrade = c.held;
    fx->ShowFx(990001);
    Frames(3);  // 0.05 s later
    fx->ShowFx(990001);
    EXPECT_EQ(ActiveChildren(at), c.markers) << (c.held ? "held" : "taps");
    ToolUpgradePanel::isHoldUnitUpgrade = false;
  }
}

TEST_F(UpgradeGreenFxTest, TheOneKeySwitchsShortCooldownEndsWithTheSwitch) {
  StartWorld();
  OneKeyUpgradeSwitch() = true;
  EXPECT_EQ(TwoUpgrades(true), 2) << "0.01 s between markers while the switch is on";
  // The switch is global. Turning it off restores the longer cooldown, under which the second
  // marker, 0.05 s later, is dropped.
  OneKeyUpgradeSwitch() = false;
  EXPECT_EQ(TwoUpgrades(true), 1) << "the held button's own cooldown again";
}

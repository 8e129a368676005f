// The previews of the next upgrade: markers and green models.
#include <gtest/gtest.h>

#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// Works on the UpgradeTipsMgr of a started world, adding its own markers below the manager's
// transform.
class UpgradeTipsTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    tips = UpgradeTipsMgr::Instance();
  }
  // The marker gets its parent, rotation and Id before Collect, so that the manager finds it
  // complete. It is switched off first, which lets a test see that showing it is what turned it
  // on.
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
};
}  // namespace

// Both markers with id 7 must light up, and 8 must stay dark. A zero rotation leaves the marker's
// own 30 degrees, while 90 replaces them.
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

// The model starts inactive, is shown as green, and is switched off again by HideAll. The second
// HideAll must find nothing left to do, or the callback would run twice.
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

// Unit 140102 uses the marker with id 1401, which is the unit id without its last two digits, and
// stands at child 1 of the work transform. Marker 140501 belongs to another type and stays hidden.
TEST_F(UpgradeTipsTest, ALockedStovesPreviewStandsAtItsStove) {
  auto* kitchen = dynamic_cast<Kitchen*>(BuildManager::Instance()->GetBuild(14));
  ASSERT_NE(kitchen, nullptr);
  engine::Transform* work = kitchen->WorkTranform.get();
  ASSERT_NE(work, nullptr);
  ASSERT_GE(work->childCount(), 2u);
  // The preview is checked for a stove that is still locked, so level 0 is a precondition.
  ASSERT_EQ(UpgradeManager::Instance()->GetUnitLevel(140102), 0);
  UpgradeTipItem* stove = Marker(1401, {0, 0, 0});
  UpgradeTipItem* other = Marker(140501, {0, 0, 0});
  kitchen->CreateGreenMode(140102);
  EXPECT_TRUE(stove->gameObject()->activeSelf());
  EXPECT_FALSE(other->gameObject()->activeSelf());
  const engine::Vec3 at = work->GetChild(1)->position();
  // Only x and z are compared; the height is left open.
  EXPECT_NEAR(stove->transform()->position().x, at.x, 1e-4);
  EXPECT_NEAR(stove->transform()->position().z, at.z, 1e-4);
}

// The previews of the next upgrade: markers and green models.
#include <gtest/gtest.h>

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

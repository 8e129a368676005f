#include <gtest/gtest.h>

#include "game/buildings/BuildAttributeMgr.h"
#include "engine/Scene.h"
#include "game/core/GameManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

TEST(AttributeTest, CombinesBonusesByType) {
  Attribute a("x");
  a.UpdateBaseValue(10, 20);
  a.AddValue("a", 2, BonusType::Add);
  a.AddValue("b", 3, BonusType::Add);
  a.AddValue("c", 0.5f, BonusType::Doubling);
  a.AddValue("d", 0.5f, BonusType::Doubling);
  a.AddValue("Ads_Cook", 1.5f, BonusType::DoublingAndAdd);
  EXPECT_FLOAT_EQ(a.value, 45);             // (10 + 5) x 2 x 1.5
  EXPECT_FLOAT_EQ(a.NextValue, 75);         // (20 + 5) x 2 x 1.5
  EXPECT_FLOAT_EQ(a.GetNoAdsValue(false), 30);
  a.AddValue("a", 7, BonusType::Add);       // same name, same map: replaced
  EXPECT_FLOAT_EQ(a.value, (10 + 10) * 2 * 1.5f);
  a.AddValue("a", 1, BonusType::Doubling);  // same name in another map counts too
  EXPECT_FLOAT_EQ(a.value, (10 + 10) * 3 * 1.5f);
  a.RemoveValue("a");
  EXPECT_FLOAT_EQ(a.value, (10 + 3) * 2 * 1.5f);
}

TEST(AttributeTest, DoublingOfMinusOneGivesZeroAndBelowGoesNegative) {
  Attribute a("x");
  a.UpdateBaseValue(10, 0);
  a.AddValue("cut", -1, BonusType::Doubling);
  EXPECT_FLOAT_EQ(a.value, 0);
  a.AddValue("cut", -1.5f, BonusType::Doubling);
  EXPECT_FLOAT_EQ(a.value, -5);
}

class BuildAttributeMgrTest : public driftholm::testing::WorldFixture {};

TEST_F(BuildAttributeMgrTest, EarlyBonusWaitsForItsTypeAndRetriesEndWithTheScene) {
  StartWorld();
  auto* mgr = BuildAttributeMgr::Instance();
  const auto type = static_cast<UnitType>(1999);  // no unit of this type exists yet
  mgr->UpdateAttributeValue(type, "DirectorBonus", 1.0f, BonusType::Doubling);
  Frames(10);
  auto a = mgr->AddAttribute(199901, 4, 5);
  EXPECT_FLOAT_EQ(a->value, 4);  // not yet: the next retry applies it
  Frames(40);
  EXPECT_FLOAT_EQ(a->value, 8);
  EXPECT_EQ(BuildAttributeMgr::AttributeName(140501), "1405140501");

  // A bonus whose type never registers stops retrying when the world goes away.
  mgr->UpdateAttributeValue(static_cast<UnitType>(1998), "DirectorBonus", 1.0f, BonusType::Doubling);
  engine::SceneManager::Register("TestEmpty", [](engine::Scene&) {});
  rt->LoadSceneAsync("TestEmpty");
  Frames(120);
  EXPECT_EQ(rt->FindObjectOfType<GameManager>(), nullptr);  // no game manager brought back by a retry
}

/*
 * Checks the icons that fly across the screen when resources are gained, and the burst, haptic
 * tick and reward cells that go with them. UIEffect turns an amount into a number of icons, takes
 * each one from a named pool and sends it to the target registered for its resource. Each icon
 * waits for its delay, bursts outwards, flies, runs its callback and goes back to the pool. Frames
 * are run by hand, so the expected times are frame counts at 60 a second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprite.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/PoolManager.h"
#include "game/ui/FlyItem.h"
#include "game/ui/UIEffect.h"
#include "platform/Haptics.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::GameObject;

namespace {
class FlyEffectsTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    platform::Haptics::Reset();
    effects = UIEffect::Create();
  }
  // One test doubles the screen size, which is kept outside the world. It is put back here so that
  // later tests see 750 by 1334 again.
  void TearDown() override {
    engine::Input::SetScreenSize(750, 1334);
    WorldFixture::TearDown();
  }
  // Counts only icons in flight; FlyItem objects that are not flying add 0.
  int Flying() const {
    int n = 0;
    for (auto* f : rt->FindObjectsOfType<FlyItem>()) n += f->flying();
    return n;
  }
  UIEffect* effects = nullptr;
};
}  // namespace

TEST_F(FlyEffectsTest, AnAmountBecomesOneToTenIconsWithStaggeredStarts) {
  // Up to 10000 the amount itself is the count, kept between 1 and 10. The rows above that fit one
  // icon for each full ten thousand, but at least three: 45000 gives 4, while 25000 would give 2
  // and is raised to 3.
  const std::pair<int, int> counts[] = {{0, 1},     {1, 1},     {7, 7},     {15, 10},  {10000, 10},
                                        {10001, 3}, {25000, 3}, {45000, 4}, {90000, 9}};
  for (auto [amount, icons] : counts) EXPECT_EQ(UIEffect::IconCount(amount), icons) << amount;
  // Each icon starts 0.1 s after the one before it until the wait reaches 0.5 s; the later ones
  // all start together. This keeps a large gain from taking longer than a middling one.
  const float delays[] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(UIEffect::IconDelay(i), delays[i]) << i;
  auto items = effects->FlyItem(UIEffect::GetFlyUIEffectPoolName(ResourcesType::Wood), {0, 0, 0}, {0, 100, 0}, 15, {}, "");
  ASSERT_EQ(items.size(), 10u);
  EXPECT_FLOAT_EQ(items[9]->delay, 0.5f);
}

TEST_F(FlyEffectsTest, AnIconBurstsOutThenFliesAndReturnsToItsPool) {
  // Twice the usual 750 by 1334, so the icon's screenScale is expected to be 2.
  engine::Input::SetScreenSize(1500, 2668);
  const std::string pool = UIEffect::GetFlyUIEffectPoolName(ResourcesType::Wood);
  GameObject* o = PoolManager::Instance()->GetGameObject(pool, effects->transform());
  auto* item = o->GetComponent<FlyItem>();
  ASSERT_NE(item, nullptr);
  int arrived = 0;
  item->Show(pool, {200, 200, 0}, {700, 2500, 0}, 0.5f, CallBack<>([&arrived] { ++arrived; }), "");
  EXPECT_FLOAT_EQ(item->screenScale, 2);
  const float r = std::hypot(item->burstOffset.x, item->burstOffset.y);
  EXPECT_GE(r, 40);
  EXPECT_LE(r, 100);
  Frames(47);  // 0.78 s: still bursting
  // The icon starts at y 200. The longest burst of 100, doubled by the screen scale, brings it to
  // 400 at most, so anything higher would mean that the flight had begun too early.
  EXPECT_LT(o->transform()->position().y, 400);
  Frames(30);  // 1.28 s: flying
  EXPECT_GT(o->transform()->position().y, 2400);
  EXPECT_EQ(arrived, 0);
  // After 79 frames, about 1.32 s, the icon has landed. The callback has run once and the object
  // is switched off.
  Frames(2);
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(o->activeSelf());
  // The very same object waits at the back of the pool for the next request; it is neither
  // destroyed nor replaced.
  EXPECT_EQ(PoolManager::Instance()->GetPool(pool)->deathPool.back().get(), o);
}

TEST_F(FlyEffectsTest, AResourceBurstsOncePerFifteenHundredthsWithATick) {
  auto* burst = effects->transform()->Find("WoodBurst");
  ASSERT_NE(burst, nullptr);
  UIEffect::ShowRes(ResourcesType::Wood);
  // The second call comes in the same moment and is refused, which the single tick and the 12
  // particles below confirm.
  UIEffect::ShowRes(ResourcesType::Wood);
  auto* ps = burst->gameObject()->GetComponent<engine::ParticleSystem>();
  EXPECT_TRUE(burst->gameObject()->activeSelf());
  // The burst is switched on at once, but its particles come out only when a frame runs.
  EXPECT_EQ(ps->emitted, 0);
  Frames(1);
  EXPECT_EQ(ps->emitted, 12);
  EXPECT_EQ(platform::Haptics::Count(platform::HapticEffect::Selection), 1);
  Frames(12);  // 0.2 s later
  UIEffect::ShowRes(ResourcesType::Wood);
  EXPECT_EQ(platform::Haptics::Count(platform::HapticEffect::Selection), 2);
  // With haptics switched off in the preferences the count stays at 2, even though Metal has a
  // turn of its own and is not held back by Wood.
  PlayerPrefsDictionary::SetInt("Haptics", 0);
  UIEffect::ShowRes(ResourcesType::Metal);
  EXPECT_EQ(platform::Haptics::Count(platform::HapticEffect::Selection), 2);
  // A type without a burst still takes its turn.
  UIEffect::ShowRes(ResourcesType::Ticket);
  EXPECT_FALSE(effects->IsCanShow("Show_Ticket"));
}

TEST_F(FlyEffectsTest, FlightsGoToTheRegisteredTargetOrSayWhyNot) {
  auto* cell = GameObject::Create("WoodCell", true);
  cell->transform()->SetPosition({600, 1300, 0});
  // The target is registered under the resource's name, and flights of that type look it up when
  // they start.
  effects->SignUIEndPosition("Wood", cell->transform());
  UIEffect::FlyResCenter(ResourcesType::Wood, 3);
  EXPECT_EQ(Flying(), 3);
  for (auto* f : rt->FindObjectsOfType<FlyItem>()) {
    if (f->flying()) {
      EXPECT_EQ(f->endPos.x, 600);
    }
  }
  EXPECT_NEAR(effects->transform()->Find("WoodBurst")->position().x, 600, 1e-3f);  // the burst plays at the cell
  engine::Log::Clear();
  // FreeChest has neither a target nor a pool here, so each missing piece logs its own error. The
  // fallback end point in the message has y 1200.6, which is 0.9 of the screen height 1334.
  UIEffect::FlyResCenter(ResourcesType::FreeChest, 1);
  EXPECT_TRUE(engine::Log::Contains("没有标记飞资源特效的终点位置 FreeChest  (0.0, 1200.6, 0.0)", engine::LogLevel::Error));
  EXPECT_TRUE(engine::Log::Contains("没有该对象池 FreeChest", engine::LogLevel::Error));
  EXPECT_TRUE(engine::Log::Contains("对象池中没有可用对象模板 FreeChest", engine::LogLevel::Error));
  // These are the wood icons still in the air; the failed call added none.
  EXPECT_EQ(Flying(), 3);
}

TEST_F(FlyEffectsTest, AnArrivalCallbackRunsOncePerIcon) {
  int calls = 0;
  UIEffect::FlyResources(ResourcesType::Ticket, {0, 0, 0}, {10, 10, 0}, 5, CallBack<>([&calls] { ++calls; }));
  // The fifth icon starts after 0.4 s and the whole trip takes less than a second more, so two
  // seconds cover them all.
  Frames(120);
  EXPECT_EQ(calls, 5);
}

TEST_F(FlyEffectsTest, ResourceIconsFitTheirBoxes) {
  auto* table = GameObject::Create("Sprites");
  auto* image = GameObject::Create("Icon", true);
  image->AddComponent<engine::Image>();
  // The template is inactive, so the copy has to be switched on by GetImage, which the wood icon
  // checks at the end.
  image->SetActive(false);
  auto* sprites = table->AddComponent<ResourceTypeSprite>();
  sprites->imagePrefab = image;
  sprites->resourceTypeStruct = {{ResourcesType::Wood, "icon_Wood"}, {ResourcesType::RareChest, "icon_RareChest"},
                                 {ResourcesType::EpicChest, "icon_EpicChest"}};
  engine::Sprites::Register("icon_Wood", {{100, 50}});
  engine::Sprites::Register("icon_RareChest", {{300, 300}});
  engine::Sprites::Register("icon_EpicChest", {{300, 300}});
  auto* parent = GameObject::Create("Parent", true);
  // A plain fit of 300 by 300 into 80 by 60 would give 0.2, yet both chests are expected at 0.5.
  // The rare one is also raised by 5 and the epic one is not.
  GameObject* rare = ResourceTypeSprite::GetImage(parent->transform(), ResourcesType::RareChest, 80, 60);
  EXPECT_FLOAT_EQ(rare->transform()->localScale().x, 0.5f);
  EXPECT_EQ(rare->rectTransform()->anchoredPosition().y, 5);
  GameObject* epic = ResourceTypeSprite::GetImage(parent->transform(), ResourcesType::EpicChest, 80, 60);
  EXPECT_FLOAT_EQ(epic->transform()->localScale().x, 0.5f);
  EXPECT_EQ(epic->rectTransform()->anchoredPosition().y, 0);
  // Here the box decides: 50 / 100 is 0.5 for the width and 50 / 50 is 1 for the height, and the
  // smaller one is used.
  GameObject* wood = ResourceTypeSprite::GetImage(parent->transform(), ResourcesType::Wood, 50, 50);
  EXPECT_FLOAT_EQ(wood->transform()->localScale().x, 0.5f);
  EXPECT_TRUE(wood->activeSelf());
  EXPECT_EQ(ResourceTypeSprite::GetSprite(ResourcesType::Gear), "");
}

TEST_F(FlyEffectsTest, ARewardCellShowsItsAmountTimesTheMultiple) {
  auto* o = GameObject::Create("Reward", true);
  auto* cell = o->AddComponent<RewardItem>();
  cell->txtNumber = GameObject::Create("Text", true)->AddComponent<engine::Text>();
  ResData wood(ResourcesType::Wood, 1500, "1");
  cell->ShowReward(wood, 3);
  EXPECT_EQ(cell->txtNumber->text, Currency(4500).GetValueText(""));
  // This overload shows the given text as it is, with no multiple applied.
  cell->ShowReward(ResourcesType::Gear, "x2");
  EXPECT_EQ(cell->txtNumber->text, "x2");
}

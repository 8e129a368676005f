/*
 * Checks the level-up effect of a building scene: which child objects take part, which ground
 * cells get a burst, and how the scale animation runs. LevelUpFx shows the object it is given,
 * bursts once for each occupied cell and starts a scale sequence that isLevelUpFx reports as
 * running. Bursts are counted from log lines, so the log is cleared first, and the animation is
 * followed by stepping frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Render.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/GameSceneManager.h"
#include "game/ui/UIAnimation.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::testing::WorldFixture;

namespace {
class BuildSceneBaseTest : public WorldFixture {
 protected:
  BuildManager* reg() { return BuildManager::Instance(); }
  // The effect manager's level-up bursts since the log was last cleared.
  int Bursts() {
    int n = 0;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and the position that ends the line does not matter.
    for (const auto& l : engine::Log::Lines()) n += l.text.rfind("level-up burst at ", 0) == 0;
    return n;
  }
};
}  // namespace

TEST(BuildSceneBaseCells, SnapToEvenCellsTowardZero) {
  struct Case {
    float v, cell;
  };
  // Cells are 2 units wide and cut toward zero: 3.4 falls to 2 and -3.5 rises to -2, where
  // rounding down would give -4. The cell at 0 therefore takes everything between -2 and 2.
  for (const Case& c : {Case{2.9f, 2}, Case{3.4f, 2}, Case{-1.5f, 0}, Case{1.5f, 0}, Case{-3.5f, -2}, Case{4.0f, 4}}) {
    EXPECT_FLOAT_EQ(BuildSceneBase::BurstCell({c.v, 0, 0}).x, c.cell) << c.v;
  }
}

TEST_F(BuildSceneBaseTest, CollectsActiveChildrenAndSkipsNoScaleSubtrees) {
  auto* root = engine::GameObject::Create("root");
  auto add = [](engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  };
  auto* a = add(root, "a");
  add(a, "a1");
  auto* ns = add(root, "ns");
  ns->SetTag("NoScale");
  add(ns, "ns1");
  auto* off = add(root, "off");
  add(off, "off1");
  off->SetActive(false);
  add(root, "b");
  std::vector<engine::GameObject*> list;
  BuildSceneBase::GetAllChild_Show(list, root, true);
  std::vector<std::string> names;
  for (auto* go : list) names.push_back(go->name());
  // A parent comes before its children and siblings keep their order. The tagged and the inactive
  // object drop out with their whole subtrees, though off1 itself was never switched off.
  EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1", "b"}));
}

TEST_F(BuildSceneBaseTest, LevelUpEffectWaitsForTheBarrierAndBurstsOncePerCell) {
  StartWorld();
  auto* scene = reg()->GetBuild(13);
  scene->transform()->SetPosition({0, 0, 0});  // the cells below are counted from the origin
  auto* parent = engine::GameObject::Create("P");
  parent->transform()->SetParent(scene->transform(), false);
  auto part = [&](const char* name, engine::Vec3 at, const char* tag = "Untagged") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<engine::Renderer>();
    go->SetTag(tag);
    return go;
  };
  part("a", {2.9f, 0, 0});
  part("b", {3.4f, 0, 0});    // same 2-unit cell as a
  part("c", {-1.5f, 0, 0});
  part("d", {1.5f, 0, 0});    // -1.5 and 1.5 both snap to 0
  // Would add a burst in cell 8 if its tag did not keep it out; the inactive part at 20 would add
  // another.
  part("e", {9, 0, 0}, "Nothing");
  auto* hidden = part("f", {20, 0, 0});
  hidden->SetActive(false);
  parent->SetActive(false);

  reg()->init = false;
  engine::Log::Clear();
  scene->LevelUpFx(parent, LevelUpFxType::XZScale);
  // The object is shown even with the barrier closed; only the bursts and the animation are held
  // back.
  EXPECT_TRUE(parent->activeSelf());
  EXPECT_EQ(Bursts(), 0);
  EXPECT_FALSE(scene->isLevelUpFx);

  reg()->init = true;
  scene->LevelUpFx(parent, LevelUpFxType::XZScale);
  // a and b share cell 2, c and d share cell 0: four parts, two bursts.
  EXPECT_EQ(Bursts(), 2);
  Frames(2);
  EXPECT_TRUE(scene->isLevelUpFx);
  scene->LevelUpFx(parent, LevelUpFxType::XZScale);  // bursts only, no second animation
  // The second call adds its own two bursts to the first two, while the running animation is left
  // alone.
  EXPECT_EQ(Bursts(), 4);
  Frames(60);
  EXPECT_FALSE(scene->isLevelUpFx);
}


TEST_F(BuildSceneBaseTest, TheLevelUpScaleFollowsTheScenesCurveOnTheFlaggedAxes) {
  StartWorld();
  auto* scene = reg()->GetBuild(10);
  GameSceneManager* manager = GameSceneManager::Instance();
  ASSERT_NE(manager->buildUpgreateObj, nullptr);
  auto* animation = manager->buildUpgreateObj->GetComponent<UIAnimation>();
  ASSERT_NE(animation, nullptr);
  // A curve of our own makes the sampled values plain: 1 + t.
  animation->animationCurveShow = engine::AnimationCurve::Linear(0, 1, 1, 2);
  // A length of one second makes 30 frames of 1/60 exactly half of the curve.
  scene->fxTime = 1;
  auto* parent = engine::GameObject::Create("P");
  auto* part = engine::GameObject::Create("part");
  part->transform()->SetParent(parent->transform(), false);
  part->transform()->SetLocalScale({2, 3, 4});
  part->AddComponent<engine::Renderer>();
  scene->LevelUpFx(parent, LevelUpFxType::XZScale);
  Frames(1);            // the sequence waits a frame, then records the scale
  Frames(30, 1.0 / 60);  // half of fxTime
  const engine::Vec3 s = part->transform()->localScale();
  // The curve gives 1.5 at its middle, so x goes from 2 to 3 and z from 4 to 6. One frame shifts z
  // by about 0.07, which the tolerance of 0.1 covers.
  EXPECT_NEAR(s.x, 2 * 1.5f, 0.1f);
  EXPECT_FLOAT_EQ(s.y, 3);  // not a flagged axis
  EXPECT_NEAR(s.z, 4 * 1.5f, 0.1f);
  // 30 + 40 frames pass the 60 that fxTime needs, so the sequence has ended and x rests at 2 x 2 =
  // 4.
  Frames(40, 1.0 / 60);
  EXPECT_FALSE(scene->isLevelUpFx);
  EXPECT_NEAR(part->transform()->localScale().x, 4, 1e-3);  // the curve's end value stands
}

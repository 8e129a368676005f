/*
 * Checks how a ShotManager turns building tags into a camera position and size, how it reports
 * unknown, scaled and duplicate tags, and how it takes over a new model's tags. Most tests build a
 * small scene by hand: AddTag hangs the tags under a root and Registry then puts the manager on
 * that root. The tests that need a moving target or real buildings start the whole world and use
 * the shared ShotManager instance instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Render.h"
#include "game/buildings/BuildingServices.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class FramingTest : public WorldFixture {
 protected:
  // A tag under the registry with one camera area per level in `levels`, each area a box
  // `scale` wide, placed at x = its level.
  BuildingTag* AddTag(engine::GameObject* parent, int tagId, std::initializer_list<int> levels,
                      engine::Vec3 scale = {10, 1, 10}, float offsetSize = 2) {
    auto* o = engine::GameObject::Create("Tag" + std::to_string(tagId));
    o->transform()->SetParent(parent->transform(), false);
    auto* tag = o->AddComponent<BuildingTag>(0, tagId);
    // The areas enter cameraList in the order of `levels`. The tests pass them ascending, so the
    // last entry is also the highest level.
    for (int level : levels) {
      auto* box = engine::GameObject::Create("Area" + std::to_string(level));
      box->transform()->SetParent(o->transform(), false);
      box->transform()->SetLocalPosition({static_cast<float>(level), 0, 0});
      box->transform()->SetLocalScale(scale);
      // The renderer and the inactive state are there to be undone: the size test expects the
      // manager to remove the first and reverse the second.
      box->AddComponent<engine::Renderer>();
      box->SetActive(false);
      LevelCamera area;
      area.level = level;
      area.cameraArea = engine::Handle<engine::GameObject>(box);
      area.offsetSize = offsetSize;
      tag->cameraList.push_back(area);
    }
    return tag;
  }
  // Call it after AddTag: the tests expect the tags, and the errors about them, to be known as
  // soon as this returns, with no frame in between.
  ShotManager* Registry(engine::GameObject* root) { return root->AddComponent<ShotManager>(); }
};

TEST_F(FramingTest, EachLevelTakesTheLastAreaAtOrBelowItElseTheLast) {
  auto* root = engine::GameObject::Create("Shots");
  AddTag(root, 1, {0, 5, 10});
  AddTag(root, 2, {1, 5, 10});
  ShotManager* shots = Registry(root);
  // Tag 1 at level 7 has areas 0 and 5 at or below it and takes 5. Tag 2 at level 0 has none, so
  // it falls back to its last area, 10. Each area sits at x = its level, so the returned x tells
  // which one was chosen.
  const struct {
    int tag, level;
    float x;
  } cases[] = {{1, 4, 0}, {1, 5, 5}, {1, 7, 5}, {1, 12, 10}, {2, 0, 10}, {2, 1, 1}};
  for (const auto& c : cases) {
    engine::Vec3 at;
    float size = 0;
    ASSERT_TRUE(shots->GetTargetLevelPos(c.tag, c.level, CameraPosType::Normal, at, size));
    EXPECT_FLOAT_EQ(at.x, c.x) << c.tag << " at level " << c.level;
  }
}

TEST_F(FramingTest, TheSizeIsTheAreasDiagonalWeightPlusItsOffsetAndFixedOnClose) {
  auto* root = engine::GameObject::Create("Shots");
  BuildingTag* tag = AddTag(root, 3, {0});
  ShotManager* shots = Registry(root);
  // For the 10 by 10 area the weight is 10 * 0.7071 * 2 = 14.142, and the offset of 2 makes it
  // 16.142. UIClose expects a plain 20, with no offset added.
  const struct {
    CameraPosType type;
    float size;
  } cases[] = {{CameraPosType::Normal, 10 * 0.70710677f * 2 + 2},
               {CameraPosType::BuildingUp, 10 * 0.70710677f * 2 + 2},
               {CameraPosType::UIClose, 20}};
  for (const auto& c : cases) {
    engine::Vec3 at;
    float size = 0;
    shots->GetTargetLevelPos(3, 0, c.type, at, size);
    EXPECT_NEAR(size, c.size, 1e-4) << static_cast<int>(c.type);
  }
  // The area is only a measure: its renderer goes and it is switched on.
  engine::GameObject* box = tag->cameraList[0].cameraArea.get();
  EXPECT_TRUE(box->activeSelf());
  // One frame runs before the renderer is looked for, so that a removal put off to the end of a
  // frame has happened.
  Frames(1);
  EXPECT_EQ(box->GetComponent<engine::Renderer>(), nullptr);
}

TEST_F(FramingTest, UnknownTagsAnswerTheDefaultsWithTheirError) {
  auto* root = engine::GameObject::Create("Shots");
  ShotManager* shots = Registry(root);
  // Starts away from zero, so the check below proves that the failing call still overwrote it.
  engine::Vec3 at{1, 2, 3};
  float size = 0;
  EXPECT_FALSE(shots->GetNowLevelPos(99, CameraPosType::Normal, at, size));
  EXPECT_EQ(at, (engine::Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(size, 20);
  EXPECT_TRUE(engine::Log::Contains("buildingTag 信息没有找到 99"));
  EXPECT_FALSE(shots->IsFollow(99));
  EXPECT_EQ(shots->GetCameraFollow(99), nullptr);
  EXPECT_EQ(shots->GetBuildingTag(99), nullptr);
  EXPECT_TRUE(engine::Log::Contains("没有找到指定的 buildingTag 99"));
}

TEST_F(FramingTest, AScaledTagIsReportedOnlyBeyondAHundredth) {
  // A z of 1.005 is 0.005 off and stays silent; 1.02 is 0.02 off and is logged.
  const struct {
    float z;
    bool logged;
  } cases[] = {{1.005f, false}, {1.02f, true}};
  for (const auto& c : cases) {
    engine::Log::Clear();
    auto* root = engine::GameObject::Create("Shots");
    BuildingTag* tag = AddTag(root, 4, {0});
    // The scale must be set before Registry, because the log is read straight after it.
    tag->transform()->SetLocalScale({1, 1, c.z});
    Registry(root);
    EXPECT_EQ(engine::Log::Contains("BuildingTag => tagId :4 在Scale有问题"), c.logged) << c.z;
    engine::Destroy(root);
    // The next round uses tag id 4 again, so the destroyed root gets a frame to go first.
    Frames(1);
  }
}

TEST_F(FramingTest, ATagIdMetTwiceIsReportedAndTheLaterOneAnswers) {
  auto* root = engine::GameObject::Create("Shots");
  AddTag(root, 5, {0});
  BuildingTag* later = AddTag(root, 5, {3});
  ShotManager* shots = Registry(root);
  EXPECT_EQ(shots->GetBuildingTag(5), later);
  // Both tags stay in the list, though a lookup by id finds only the later one.
  EXPECT_EQ(shots->lstBuildingTags.size(), 2u);
  int errors = 0;
  // Searching backwards from position 0 can match only at the start of the line, so this counts
  // lines with that prefix.
  for (const auto& l : engine::Log::Lines()) errors += l.text.rfind("存在重复的 buildingTag ：5", 0) == 0;
  EXPECT_EQ(errors, 1);
}

TEST_F(FramingTest, ANewModelsTagsReplaceThoseOfTheOldOne) {
  auto* root = engine::GameObject::Create("Shots");
  BuildingTag* oldTip = AddTag(root, -12, {0});
  ShotManager* shots = Registry(root);
  auto* model = engine::GameObject::Create("Model_Lv2");
  BuildingTag* newTip = AddTag(model, -12, {2});
  shots->ResetCollider(model);
  EXPECT_EQ(shots->GetBuildingTag(-12), newTip);
  EXPECT_FALSE(oldTip->gameObject()->activeSelf());
  // Only handles that still point to a tag are counted, so the old tag's entry may be either
  // removed or empty.
  EXPECT_EQ(std::count_if(shots->lstBuildingTags.begin(), shots->lstBuildingTags.end(),
                          [](const auto& h) { return h.get() != nullptr; }),
            1);
}

TEST_F(FramingTest, FollowedAreasMoveOnlyWhileTheUpgradePanelIsOpen) {
  StartWorld();
  ShotManager* shots = ShotManager::Instance();
  auto* boat = engine::GameObject::Create("Boat");
  boat->transform()->SetPosition({30, 0, 30});
  BuildingTag* tag = shots->GetBuildingTag(IdBuildUnit::Camp);
  ASSERT_NE(tag, nullptr);
  engine::GameObject* area = shots->GetCameraFollow(IdBuildUnit::Camp);
  ASSERT_NE(area, nullptr);
  const engine::Vec3 before = area->transform()->position();
  // Setting a target moves nothing by itself. Once the panel is open the area goes to the boat
  // plus the offset: {30, 0, 30} + {1, 0, 0} = {31, 0, 30}.
  shots->SetFollow(IdBuildUnit::Camp, boat, {1, 0, 0}, false);
  Frames(3);
  EXPECT_EQ(area->transform()->position(), before);
  UIManager::Instance()->ShowUI("UpgradePanel", PanelArgs{IdBuildUnit::Camp});
  Frames(5);
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel("UpgradePanel"));
  EXPECT_EQ(area->transform()->position(), (engine::Vec3{31, 0, 30}));
}

TEST_F(FramingTest, WorldOnesBuildingsAreFramedByTheirOwnAreas) {
  StartWorld();
  ShotManager* shots = ShotManager::Instance();
  for (int id : {IdBuildUnit::Camp, IdBuildUnit::CatchMaterial, IdBuildUnit::Warehouse, IdBuildUnit::CatchFish,
                 IdBuildUnit::Kitchen, IdBuildUnit::Bedroom, IdBuildUnit::Discovery}) {
    engine::Vec3 at;
    float size = 0;
    ASSERT_TRUE(shots->GetTargetLevelPos(id, 1, CameraPosType::Normal, at, size)) << id;
    // Only x and z are compared, so an area may lie at another height than its building.
    const engine::Vec3 building = BuildManager::Instance()->GetBuild(id)->transform()->position();
    EXPECT_NEAR(at.x, building.x, 1e-3) << id;
    EXPECT_NEAR(at.z, building.z, 1e-3) << id;
    EXPECT_GT(size, 5) << id;
  }
}

}  // namespace
}  // namespace driftholm::testing

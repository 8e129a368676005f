/*
 * Runs director figures over small sets of path points and checks where they stand, when they
 * leave and who gets a figure at all. The fixture builds an inactive template for DirectorManager
 * to make figures from, and sets of linked points for them to walk on. CreateOne puts a figure on
 * a free point. From then on the point's directorAI handle tells who holds it, and the tests read
 * positions through that. The last two tests go through DirectorManager, which ties sets to
 * buildings by their path id.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Random.h"
#include "game/actors/DirectorAI.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/DirectorPoints.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/actors/ActorFixture.h"

namespace driftholm::testing {
namespace {

class DirectorStrollTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    GameManager::Instance();
    // Stays and next points are drawn at random, so a fixed seed makes the measured shares
    // repeatable.
    engine::Random::Seed(7);
    auto* holder = engine::GameObject::Create("DirectorTemplates");
    // An inactive parent keeps the template itself inactive in the hierarchy, so it does not act
    // as a figure in the scene.
    holder->SetActive(false);
    auto* t = engine::GameObject::Create("Director");
    t->transform()->SetParent(holder->transform(), false);
    engine::GameObject::Create("ModelParent")->transform()->SetParent(t->transform(), false);
    t->AddComponent<DirectorAI>();
    manager->directorPrefab = engine::Handle<engine::GameObject>(t);
  }

  // A set of points at `spots`, every point neighbouring every other.
  DirectorPointParent* Set(int pathId, const std::vector<engine::Vec3>& spots, std::vector<bool> canReset = {}) {
    auto* root = engine::GameObject::Create("DirectorPos");
    auto* set = root->AddComponent<DirectorPointParent>();
    set->PathId = pathId;
    set->IsUseNav = false;
    std::vector<DirectorPathPoint*> made;
    for (std::size_t i = 0; i < spots.size(); ++i) {
      auto* o = engine::GameObject::Create("Point_" + std::to_string(i));
      o->transform()->SetParent(root->transform(), false);
      o->transform()->SetPosition(spots[i]);
      auto* p = o->AddComponent<DirectorPathPoint>();
      // Points beyond the end of canReset count as places to stay, so an empty list makes all of
      // them such places.
      p->CanReset = i < canReset.size() ? canReset[i] : true;
      made.push_back(p);
      set->directorPathPoints.emplace_back(p);
    }
    // Links need a second pass, because a point can only be linked to points that already exist.
    for (auto* p : made) {
      for (auto* q : made) {
        if (p != q) p->CanWalkPoint.emplace_back(q);
      }
    }
    // Called by hand once the points and links are in place, so a test can use the set before it
    // steps a frame.
    set->Start();
    return set;
  }

  DirectorAI* Figure(int id) { return dynamic_cast<DirectorAI*>(manager->GetDirector(id, "Char_test")); }

  // Returns the index of the first point held by the figure, or -1 when none is. Callers must rule
  // out -1 before using it as an index.
  static int Holder(const DirectorPointParent* set, const DirectorAI* figure) {
    for (std::size_t i = 0; i < set->directorPathPoints.size(); ++i) {
      if (set->directorPathPoints[i]->directorAI.get() == figure) return static_cast<int>(i);
    }
    return -1;
  }
};

TEST_F(DirectorStrollTest, AFigureWalksToEitherNeighbourAndSometimesGoesOnAtOnce) {
  auto* set = Set(11, {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}});
  DirectorAI* figure = Figure(1);
  ASSERT_NE(figure, nullptr);
  ASSERT_TRUE(set->CreateOne(figure));
  std::map<std::pair<int, int>, int> moves;
  int stays = 0, goOns = 0, longStays = 0;
  int at = Holder(set, figure);
  double arrivedAt = 0;
  bool walking = false;
  figure->Clean();
  const double dt = 1.0 / 30.0;
  // 54000 frames of 1/30 s make 30 minutes of game time, enough for the more than 100 moves that
  // the shares below rest on.
  for (int frame = 0; frame < 30 * 1800; ++frame) {
    rt->StepFrame(dt);
    const int now = Holder(set, figure);
    ASSERT_GE(now, 0) << "the figure is always held by one point";
    // The holder changes when a figure sets off, not when it arrives, because the next point is
    // taken at departure. A change seen while `walking` is still set therefore means that no
    // standing frame lay between two walks.
    if (now != at) {
      ++moves[{at, now}];
      if (walking) {
        ++goOns;  // arrived and left within one frame
      } else {
        const double stay = rt->time() - arrivedAt;
        // Stays run from 5 to 10 s, with 0.1 s allowed for frame steps. The other branch also
        // catches stays that are too short, so the zero expected of it checks both ends.
        if (stay >= 4.9 && stay <= 10.1) ++stays;
        else ++longStays;
      }
      at = now;
      walking = true;
    } else if (walking && !figure->IsWalking()) {
      walking = false;
      arrivedAt = rt->time();
    }
  }
  int total = 0;
  for (const auto& [from, n] : moves) total += n;
  ASSERT_GT(total, 100);
  for (int from = 0; from < 3; ++from) {
    // With three points the neighbours of `from` are the next two, wrapping round: from 2 they are
    // 0 and 1. An even choice gives a share near one half.
    const int a = moves[{from, (from + 1) % 3}], b = moves[{from, (from + 2) % 3}];
    EXPECT_NEAR(static_cast<double>(a) / (a + b), 0.5, 0.15) << "from point " << from;
  }
  EXPECT_EQ(longStays, 0);
  // About one arrival in five goes on at once. Here goOns + stays covers all the counted moves,
  // since longStays is zero.
  EXPECT_NEAR(static_cast<double>(goOns) / (goOns + stays), 0.2, 0.08);
}

TEST_F(DirectorStrollTest, TwoFiguresOnTwoPointsBothStay) {
  auto* set = Set(11, {{0, 0, 0}, {4, 0, 0}});
  DirectorAI* a = Figure(1);
  DirectorAI* b = Figure(2);
  ASSERT_TRUE(set->CreateOne(a));
  ASSERT_TRUE(set->CreateOne(b));
  EXPECT_FALSE(set->CreateOne(Figure(3)));  // no free point left: not placed
  const int ha = Holder(set, a), hb = Holder(set, b);
  // 3600 frames are 60 s, far beyond the longest stay of 10 s. Both figures have wanted to leave
  // by then, but the one neighbour is taken, so they keep their points.
  Frames(60 * 60, 1.0 / 60.0);
  EXPECT_EQ(Holder(set, a), ha);
  EXPECT_EQ(Holder(set, b), hb);
  EXPECT_FALSE(a->IsWalking());
}

TEST_F(DirectorStrollTest, APassThroughPointIsNeverAPlaceToStay) {
  // The middle point lets figures through only.
  auto* set = Set(11, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {true, false, true});
  // The starting point is drawn at random, hence 20 tries. After each one the point and the list
  // are released by hand, or the two usable points would be full after two figures.
  for (int i = 0; i < 20; ++i) {
    DirectorAI* f = Figure(10 + i);
    if (set->CreateOne(f)) {
      EXPECT_NE(Holder(set, f), 1);
      set->directorPathPoints[Holder(set, f)]->directorAI.reset();
      set->directorsList.clear();
    }
  }
  DirectorAI* figure = Figure(1);
  set->directorPathPoints[1]->SetPos(figure);  // as if it had arrived there
  Frames(2);
  EXPECT_NE(Holder(set, figure), 1);
}

TEST_F(DirectorStrollTest, UnlockedDirectorsOfThisWorldGetFiguresOnTheirBuildingsPath) {
  Set(14, {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}});
  auto row = [](int id, int building, const char* model) {
    DirectorData d;
    d.id = id;
    d.OnBuildId = building;
    d.modelName = model;
    d.employCondition = 99;
    DirectorUpgradeData level;
    level.effectValues = {100};
    d.directorUpgradeData.resize(3, level);
    d.OnAfterRead();
    return d;
  };
  // Level 0 means locked and 1 means unlocked. These must be saved before InitValue, which
  // restores the directors from them.
  for (int id : {1, 2, 3, 5}) engine::PlayerPrefs::SetInt("director_level" + std::to_string(id), id == 3 ? 0 : 1);
  G::dc().gd->DirectorSceneSettings = {{1, {1, 2, 3, 4}}, {2, {5}}};
  DirectorJsonData data;
  // 1: unlocked, has a model and a path. 2: no such model. 3: locked. 4: no path. 5: another world.
  data.directorDatas = {row(1, 14, "Char_test"), row(2, 14, "Nobody"), row(3, 14, "Char_test"),
                        row(4, 12, "Char_test"), row(5, 14, "Char_test")};
  auto* m = DirectorManager::Instance();
  // InitValue registers the rows and Init then creates the figures, so the order matters.
  m->InitValue(data);
  m->Init();
  EXPECT_TRUE(m->dicDirectorAI[1]);
  for (int id : {2, 3, 4, 5}) EXPECT_FALSE(m->dicDirectorAI[id]) << id;
  EXPECT_EQ(m->dicDirectorAI[1]->Did, 1);
  EXPECT_EQ(m->pointDic[14]->directorsList.size(), 1u);
  // Unlocking 3 places its figure at once.
  m->AddDirectorCards(3, 1);
  m->GetDiretor(3)->directorState = DirectorState::HoldButLock;
  // The level goes from 0 to 1 here, and the figure must appear without a second call to Init.
  ASSERT_TRUE(m->DirectorUpgrade(3));
  EXPECT_TRUE(m->dicDirectorAI[3]);
  EXPECT_EQ(m->pointDic[14]->directorsList.size(), 2u);
}

TEST_F(DirectorStrollTest, ANewLevelModelTakesOverTheSetAndPlacesItsFigures) {
  auto* old = Set(14, {{0, 0, 0}, {4, 0, 0}});
  auto* m = DirectorManager::Instance();
  m->InitValue(DirectorJsonData{});
  // The set is registered by hand, because Init is not called in this test.
  m->pointDic[14] = engine::Handle<DirectorPointParent>(old);
  DirectorAI* figure = Figure(1);
  ASSERT_TRUE(old->CreateOne(figure));
  auto* next = Set(14, {{20, 0, 0}, {24, 0, 0}});
  // The new points move into the registered set and `next` is left empty. The figure that stood
  // near x = 0 must be put on one of them, at x = 20 or 24, and stay listed once.
  m->ResetDirectorPos(next);
  EXPECT_EQ(m->pointDic[14].get(), old);  // the registered set keeps its identity
  EXPECT_EQ(old->directorPathPoints.size(), 2u);
  EXPECT_TRUE(next->directorPathPoints.empty());
  EXPECT_GE(figure->transform()->position().x, 19.9f);
  EXPECT_EQ(old->directorsList.size(), 1u);
}

}  // namespace
}  // namespace driftholm::testing

// Spawning survivors, their names and places, one body per id, letting survivors go, props.
#include <gtest/gtest.h>

#include "game/actors/ActorFixture.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/EffectManager.h"
#include "game/actors/PropManager.h"
#include "game/core/PlayerPrefsDictionary.h"

using namespace driftholm;
using namespace driftholm::testing;
using engine::Vec3;

namespace {
class CharacterManagerTest : public ActorFixture {
 protected:
  // Roster kinds: 1 White Fish, 2 Blue Chef, 3 Purple Porter, 4 Orange Cleaner.
  void SetUp() override {
    ActorFixture::SetUp();
    SurvivorJsonData data;
    const char* types[] = {"Fish", "Chef", "Porter", "Cleaner"};
    const int qualities[] = {1, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
      SurvivorData d;
      d.id = i + 1;
      d.qualityInt = qualities[i];
      d.survivorTypeStr = types[i];
      d.OnAfterRead();
      data.survivorDatas.push_back(d);
    }
    SurvivorManager::Instance()->LoadConfig(data, 1);
  }
  Character* Recruit(int uniqueId, int kind, bool raftChar = true, bool addChar = false) {
    SurvivorManager::Instance()->AddSurvivor(1, kind, uniqueId);
    return manager->AddSurvivor(uniqueId, SurvivorManager::Instance()->GetSurvivorType(kind), "S", "Char_test",
                                raftChar, addChar);
  }
};

TEST_F(CharacterManagerTest, SurvivorsStandAtTheSpawnPointsInTurnAndAreNamedByNumberAndId) {
  const Vec3 expected[] = {{-2, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {-2, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    Character* c = Recruit(100 + i, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transform()->position(), expected[i]);
    EXPECT_EQ(c->gameObject()->name(), "character_" + std::to_string(i) + "_" + std::to_string(100 + i));
    EXPECT_EQ(c->buildId, 10);
  }
  EXPECT_EQ(manager->characters.size(), 4u);
  EXPECT_EQ(manager->GetCharacter(102)->id, 102);
  EXPECT_EQ(manager->GuidanceGetCharacter(SurvivorType::Fish)->id, 100);
  EXPECT_EQ(manager->GuidanceGetCharacter(SurvivorType::Chef), nullptr);
}

TEST_F(CharacterManagerTest, ScenePointsTakeThePlaceOfTheDefaults) {
  for (Vec3 p : {Vec3{-20, 0, -6}, Vec3{-19, 0, -6}}) {
    auto* go = engine::GameObject::Create("Spawn");
    go->transform()->SetPosition(p);
    manager->spawnPoints.emplace_back(go->transform());
  }
  EXPECT_EQ(Recruit(1, 1)->transform()->position(), (Vec3{-20, 0, -6}));
  EXPECT_EQ(Recruit(2, 1)->transform()->position(), (Vec3{-19, 0, -6}));
  EXPECT_EQ(Recruit(3, 1)->transform()->position(), (Vec3{-20, 0, -6}));
}

TEST_F(CharacterManagerTest, ASecondBodyForAnIdIsRefused) {
  Character* first = Recruit(7, 1);
  engine::Log::Clear();
  Character* again = manager->AddSurvivor(7, SurvivorType::Fish, "S", "Char_test", true, false);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(engine::Log::Contains("id重复"));
  EXPECT_EQ(manager->characters.size(), 1u) << "no orphan left walking unreachable by its id";
}

TEST_F(CharacterManagerTest, ASurvivorLetGoIsForgottenAtOnce) {
  Character* orange = Recruit(11, 4);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(CharacterManager::kHighestQualityKey, -1), 1);
  engine::Handle<Character> h(orange);
  manager->DiscardSurvivor(11);
  Frames(1);
  EXPECT_FALSE(h);
  EXPECT_EQ(manager->GetCharacter(11), nullptr);
  EXPECT_TRUE(manager->characters.empty());
  Recruit(12, 4);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(CharacterManager::kHighestQualityKey, -1), 1)
      << "only the Orange survivors on the raft count";
  manager->DiscardSurvivor(99);  // not on the raft: nothing
}

TEST_F(CharacterManagerTest, NewRecruitsCelebrateThenGoToWork) {
  Character* purple = Recruit(21, 3, false, true);
  Character* blue = Recruit(22, 2, false, true);
  EXPECT_TRUE(purple->lastAnimationName == "Swing" || purple->lastAnimationName == "Twist");
  EXPECT_TRUE(blue->lastAnimationName == "Excited" || blue->lastAnimationName == "Cheering" ||
              blue->lastAnimationName == "Clapping");
  const auto& emits = EffectManager::Instance()->emits();
  int props = 0, bursts = 0;
  for (const auto& e : emits) {
    props += e.effect == "prop" ? 1 : 0;
    bursts += e.effect == "buildLevelUp" ? 1 : 0;
  }
  EXPECT_EQ(props, 1) << "only the Purple one has the glow";
  EXPECT_EQ(bursts, 2);
  EXPECT_TRUE(purple->IsEmoji());
  Frames(170);
  EXPECT_EQ(purple->behaviorType, CharBehaviorType::None);
  Frames(20);
  EXPECT_EQ(purple->behaviorType, CharBehaviorType::Idle) << "sent to work after 3 s; no post, so to the camp";
  EXPECT_EQ(blue->behaviorType, CharBehaviorType::Idle);
}

TEST_F(CharacterManagerTest, ARestoredSurvivorWaitsForTheRouterUnlessTheGuideIsEarly) {
  Character* c = Recruit(31, 1, true, false);
  EXPECT_EQ(c->behaviorType, CharBehaviorType::None);
  EXPECT_FALSE(RaftCharPathManager::Instance()->InCamp(c));
  actor_outlets::Bind().guideIndex = [] { return 9; };
  Character* early = Recruit(32, 1, true, false);
  EXPECT_EQ(early->postId, 10);
  EXPECT_TRUE(RaftCharPathManager::Instance()->InCamp(early));
  Character* sent = Recruit(33, 1, false, false);
  EXPECT_EQ(sent->behaviorType, CharBehaviorType::None) << "the router routes nobody during the guide";
}

class PropTest : public CharacterManagerTest {
 protected:
  void SetUp() override {
    CharacterManagerTest::SetUp();
    auto* props = PropManager::Instance();
    auto* holder = engine::GameObject::Create("PropTemplates");
    holder->SetActive(false);
    auto* knife = engine::GameObject::Create("Knife");
    knife->transform()->SetParent(holder->transform(), false);
    CPropData d;
    d.propName = PropName::Knife;
    d.bodyType = BodyType::RightHand;
    d.Pos = {0.1f, 0, 0};
    d.Pref = engine::Handle<engine::GameObject>(knife);
    props->propDatas.push_back(d);
  }
};

TEST_F(PropTest, APropIsHeldOnceReusedWhenHiddenAndGoesBackToItsPool) {
  Character* c = Recruit(41, 1);
  CharacterBody* body = c->characterBody.get();
  ASSERT_NE(body, nullptr);
  body->ShowProp(PropName::Knife);
  body->ShowProp(PropName::Knife);
  ASSERT_EQ(body->NowShowList.size(), 1u);
  engine::GameObject* knife = body->Held(PropName::Knife);
  EXPECT_EQ(knife->transform()->parent(), body->RightHand.get());
  EXPECT_EQ(knife->transform()->localPosition(), (Vec3{0.1f, 0, 0}));
  body->HideProp(PropName::Knife);
  EXPECT_FALSE(knife->activeSelf());
  body->ShowProp(PropName::Knife);
  EXPECT_EQ(body->Held(PropName::Knife), knife);
  EXPECT_TRUE(knife->activeSelf());
  body->ResetProp(PropName::Knife);
  EXPECT_TRUE(body->NowShowList.empty());
  const CPropData* data = PropManager::Instance()->Find(PropName::Knife);
  EXPECT_EQ(data->DiePool.size(), 1u);
  EXPECT_TRUE(data->LivingPool.empty());
  body->ShowProp(PropName::Knife);
  EXPECT_EQ(body->Held(PropName::Knife), knife) << "taken from the pool again";
  EXPECT_TRUE(data->DiePool.empty());
  engine::Log::Clear();
  EXPECT_EQ(body->GetProp(PropName::ExploreNet), nullptr);
  EXPECT_TRUE(engine::Log::Contains("没找到:ExploreNet"));
  EXPECT_EQ(body->NowShowList.size(), 1u);
}

// A seat queues its work objects for hiding at every cycle: each is queued once, and the queue
// hides them in the order they came.
TEST_F(CharacterManagerTest, AnObjectQueuedForHidingAgainAndAgainIsQueuedOnce) {
  Character* c = Recruit(41, 1);
  CharacterBody* body = c->characterBody.get();
  ASSERT_NE(body, nullptr);
  auto* fish = engine::GameObject::Create("Fish");
  auto* plate = engine::GameObject::Create("Plate");
  for (int cycle = 0; cycle < 50; ++cycle) {
    body->QueueHide(fish);
    body->QueueHide(plate);
    body->QueueHide(nullptr);
  }
  ASSERT_EQ(body->HideList.size(), 2u);
  body->HidePropListFrist();
  EXPECT_FALSE(fish->activeSelf());
  EXPECT_TRUE(plate->activeSelf());
  body->HidePropListFrist();
  EXPECT_FALSE(plate->activeSelf());
  EXPECT_TRUE(body->HideList.empty());
  body->QueueHide(fish);
  EXPECT_EQ(body->HideList.size(), 1u) << "hidden and gone from the queue, it may be queued again";
}

}  // namespace

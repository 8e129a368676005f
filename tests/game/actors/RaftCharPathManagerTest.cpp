// The work-post router against recording buildings: the decision table, the once-a-second
// dispatch, capacity changes, partner posts, the harvest, start-up placement, and the mended
// paths by which no survivor is ever left holding nothing.
#include <gtest/gtest.h>

#include <map>

#include "game/actors/ActorFixture.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/FakeBuildings.h"
#include "game/buildings/BuildManager.h"
#include "game/core/GameManager.h"

using namespace driftholm;
using namespace driftholm::testing;

namespace {
// Gives each test a router and six recording buildings, unlocked at first. Tests open posts with
// UnlockPost, place survivors, and then check both the router's own books and what the buildings
// recorded.
class RouterTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    router = RaftCharPathManager::Instance();
    router->LoadMeters(G::dc().gsd->survivorWorkSpendDatas, G::dc().gsd->survivorIdleSupplementDatas);
    for (int id : {10, 11, 13, 14, 15, 16}) {
      auto* go = engine::GameObject::Create("Building" + std::to_string(id));
      auto* b = go->AddComponent<FakeBuilding>(id);
      b->unlock = true;
      // Assignment replaces the old pointer, so a test that calls TearDown and SetUp again in a
      // loop gets the new buildings from B().
      buildings[id] = b;
    }
    BuildManager::Instance()->init = true;
  }
  Character* Survivor(SurvivorType type, SurvivorQuality quality = SurvivorQuality::White) {
    const int id = nextId++;
    // The roster entry comes first and uses the same unique id as the actor. The new survivor has
    // no place yet: it stays unrouted until a test calls Goto or another placing method.
    SurvivorManager::Instance()->AddSurvivor(1, 0, id);
    Character* c = manager->AddSurvivor(id, type, "S", "Char_test", true, false);
    c->survivorQuality = quality;
    return c;
  }
  Character* InCamp(SurvivorType type, SurvivorQuality quality = SurvivorQuality::White) {
    Character* c = Survivor(type, quality);
    router->Goto(c, CharBehaviorType::Idle, -1);
    return c;
  }
  // Fills a post with placeholder workers.
  void Staff(int post, int count) {
    for (int i = 0; i < count; ++i) {
      // These workers are put on the post by GoOnPost, past the routing decision, so the table can
      // staff a post that Goto would not have chosen. Their behaviour is set by hand for the same
      // reason.
      Character* c = Survivor(SurvivorType::Normal);
      c->behaviorType = CharBehaviorType::Work;
      router->GoOnPost(c, post);
    }
  }
  FakeBuilding* B(int id) { return buildings[id]; }
  int Holders(int post) { return router->Post(post)->postPeopleCount; }

  RaftCharPathManager* router = nullptr;
  std::map<int, FakeBuilding*> buildings;
  int nextId = 1;
};

// One row of the decision table. Both maps are keyed by post id: capacity gives the slots to open
// and staffed the number of workers already there. With fishing at 2 slots and 1 worker and wood
// at 1 slot and none, a fisher is expected at 1102, because an empty post outranks its own type.
struct PostCase {
  const char* what;
  SurvivorType type;
  std::map<int, int> capacity;
  std::map<int, int> staffed;
  int expect;  // the post chosen, or 10 for the camp
  bool kitchenLocked = false;
  bool fishLoad = true;
};

TEST_F(RouterTest, AWorkerIsRoutedByPriorityTypeAndEmptyPosts) {
  const std::vector<PostCase> cases = {
      {"a fisher takes fishing", SurvivorType::Fish, {{130101, 2}, {1102, 2}}, {}, 130101},
      {"an unmanned kitchen wins even for a fisher", SurvivorType::Fish, {{130101, 2}, {1404, 1}}, {}, 1404},
      {"a locked kitchen draws nobody, and fishing waits for it", SurvivorType::Fish, {{130101, 2}, {1404, 1}}, {}, 10,
       true},
      {"with the kitchen locked a fisher hooks wood", SurvivorType::Fish, {{130101, 2}, {1102, 1}}, {}, 1102, true},
      {"no preference: first in priority", SurvivorType::Normal, {{130101, 2}, {1102, 2}}, {{130101, 1}, {1102, 1}},
       130101},
      {"an empty post beats the type", SurvivorType::Fish, {{130101, 2}, {1102, 1}}, {{130101, 1}}, 1102},
      {"a porter falls back to the material porters", SurvivorType::Porter, {{1304, 1}, {1103, 1}, {1102, 1}},
       {{1102, 1}, {1103, 0}}, 1103, false, false},
      {"a chef cooks", SurvivorType::Chef, {{1404, 2}, {130101, 2}}, {{1404, 1}, {130101, 1}}, 1404},
      {"a cleaner hooks wood", SurvivorType::Cleaner, {{1102, 2}, {130101, 2}}, {{1102, 1}, {130101, 1}}, 1102},
      {"no room anywhere: the camp", SurvivorType::Fish, {{130101, 1}}, {{130101, 1}}, 10},
  };
  for (const auto& c : cases) {
    // Each row needs a fresh world, or posts and workers from the row before would count towards
    // the decision. The last SetUp is paired with the TearDown the test framework runs itself.
    TearDown();
    SetUp();
    B(14)->unlock = !c.kitchenLocked;
    B(13)->fishLoad = c.fishLoad;
    // All capacities are opened before anyone is staffed and before the worker exists, so nobody
    // is in the camp to be sent when a post opens.
    for (auto [post, n] : c.capacity) router->UnlockPost(router->Post(post)->buildId, post, n);
    for (auto [post, n] : c.staffed) Staff(post, n);
    Character* w = Survivor(c.type);
    router->Goto(w, CharBehaviorType::Work, -1);
    EXPECT_EQ(w->postId, c.expect) << c.what;
    if (c.expect == 10) {
      EXPECT_TRUE(router->InCamp(w)) << c.what;
      EXPECT_EQ(w->behaviorType, CharBehaviorType::Idle) << c.what;
    } else {
      EXPECT_TRUE(router->Post(c.expect)->Holds(w->id)) << c.what;
      // LastInto is enough here because the worker under test is created and routed after the
      // placeholder staff.
      EXPECT_EQ(B(router->Post(c.expect)->buildId)->LastInto(), w->id) << c.what;
    }
    EXPECT_FALSE(router->IsStranded(w)) << c.what;
  }
}

TEST_F(RouterTest, AHungryWorkerAskingForWorkGoesToEatInstead) {
  router->UnlockPost(13, 130101, 2);
  Character* w = Survivor(SurvivorType::Fish);
  // Spending 100 hunger makes the survivor hungry before it asks. The request for work is then
  // turned into a visit to building 14, and its place is the special kEatPlace, not a numbered
  // post.
  w->SpendHungerAndStamina(100, 0);
  router->Goto(w, CharBehaviorType::Work, -1);
  EXPECT_EQ(w->behaviorType, CharBehaviorType::Eat);
  EXPECT_EQ(w->postId, RaftCharPathManager::kEatPlace);
  ASSERT_FALSE(B(14)->intos.empty());
  EXPECT_EQ(B(14)->intos.back().behaviour, CharBehaviorType::Eat);
  EXPECT_FALSE(router->IsStranded(w)) << "it holds a place at the kitchen, not nothing";
}

TEST_F(RouterTest, WithTheKitchenStillLockedAHungrySurvivorRestsInTheCamp) {
  B(14)->unlock = false;
  router->UnlockPost(11, 1102, 2);
  Character* w = Survivor(SurvivorType::Cleaner);
  router->Goto(w, CharBehaviorType::Work, -1);
  // Hunger is spent after the worker has its post, so the change is noticed when it finishes a
  // cycle. CharacterLeavePost then looks for food, finds the kitchen locked, frees the slot and
  // sends it to rest in the camp, with restingFor keeping the reason.
  w->SpendHungerAndStamina(100, 0);
  router->CharacterLeavePost(w, 1102);
  EXPECT_TRUE(B(14)->intos.empty()) << "a locked kitchen is not asked";
  EXPECT_TRUE(router->InCamp(w));
  EXPECT_EQ(w->postId, 10);
  EXPECT_EQ(w->restingFor, CharBehaviorType::Eat);
  EXPECT_EQ(Holders(1102), 0);
  EXPECT_FALSE(router->IsStranded(w));
  // Resting, it is not picked for work while others can be, not even once it is no longer
  // hungry: it rests until it is full.
  Character* fresh = InCamp(SurvivorType::Normal);
  router->SecondTime();
  EXPECT_EQ(fresh->postId, 1102);
  // Post 1102 has two slots and the other survivor fills one, so there is still room. It is the
  // unfinished rest that keeps this one in the camp after 30 points of food.
  w->SupplementHungerAndStamina(30, 0);
  router->SecondTime();
  EXPECT_TRUE(router->InCamp(w));
  EXPECT_FALSE(router->CanServe(CharBehaviorType::Eat));
  B(14)->unlock = true;
  EXPECT_TRUE(router->CanServe(CharBehaviorType::Eat)) << "the kitchen is there now";
  // Being unlocked is not enough for CanServe: the kitchen must also report that it can feed.
  B(14)->canFeed = false;
  EXPECT_FALSE(router->CanServe(CharBehaviorType::Eat)) << "a kitchen with no food feeds nobody";
}

// The refusal comes after the router has picked the post, so the slot has to be given back. A
// count left at 1 would block the only slot with a worker who is in fact in the camp.
TEST_F(RouterTest, ABuildingThatRefusesSendsTheSurvivorBackToTheCamp) {
  router->UnlockPost(13, 130101, 1);
  B(13)->accept = false;
  Character* w = Survivor(SurvivorType::Fish);
  router->Goto(w, CharBehaviorType::Work, -1);
  EXPECT_TRUE(router->InCamp(w));
  EXPECT_EQ(Holders(130101), 0);
  EXPECT_FALSE(router->IsStranded(w));
}

TEST_F(RouterTest, AnEaterLeavingItsPostIsReplacedFromTheCamp) {
  router->UnlockPost(13, 130101, 1);
  Character* fisher = Survivor(SurvivorType::Fish);
  router->Goto(fisher, CharBehaviorType::Work, -1);
  // The orange survivor enters the camp first, yet the freed fishing slot goes to a green fisher,
  // so type decides before quality. The two fishers are alike in type and quality, and the one who
  // came first is taken.
  Character* normal = InCamp(SurvivorType::Normal, SurvivorQuality::Orange);
  Character* fishA = InCamp(SurvivorType::Fish, SurvivorQuality::Green);
  Character* fishB = InCamp(SurvivorType::Fish, SurvivorQuality::Green);
  // The replacement is sent within this same call; no second has to pass before the slot is filled
  // again.
  router->Goto(fisher, CharBehaviorType::Eat, 13);
  EXPECT_EQ(fisher->postId, RaftCharPathManager::kEatPlace);
  EXPECT_EQ(fishA->postId, 130101) << "the best fisher, the first among equals";
  EXPECT_TRUE(router->InCamp(fishB));
  EXPECT_TRUE(router->InCamp(normal));
}

TEST_F(RouterTest, EverySecondOneCampSurvivorGoesToTheFirstPostThatCanWork) {
  // The posts are opened while the camp is empty, because opening one sends idle survivors at once
  // and would leave nothing for the tick to do.
  router->UnlockPost(13, 130101, 1);
  Staff(130101, 1);
  router->UnlockPost(13, 1304, 1);
  B(13)->fishLoad = false;
  router->UnlockPost(11, 1102, 1);
  Character* normal = InCamp(SurvivorType::Normal);
  Character* cleaner = InCamp(SurvivorType::Cleaner);
  // The normal survivor has waited longer, but 1102 prefers the cleaner. One tick moves one
  // survivor, and by the second tick 1102 is full, 130101 is still staffed and 1304 has no fish to
  // carry.
  router->SecondTime();
  EXPECT_EQ(cleaner->postId, 1102) << "1304 has room but cannot work; 1102 is next";
  EXPECT_TRUE(router->InCamp(normal));
  EXPECT_EQ(B(10)->leftCamp, std::vector<int>{cleaner->id});
  router->SecondTime();
  EXPECT_TRUE(router->InCamp(normal)) << "no post with room is left";
}

TEST_F(RouterTest, RaisingACapacitySendsOnlyWhoIsInTheCamp) {
  Character* a = InCamp(SurvivorType::Fish);
  // Opening slots sends the idle survivor straight away, without waiting for a tick. Three slots
  // open but one survivor is in the camp, so the count becomes 1.
  router->UnlockPost(13, 130101, 3);
  EXPECT_EQ(a->postId, 130101);
  EXPECT_EQ(Holders(130101), 1);
  router->UnlockPost(13, 130101, 1);
  EXPECT_EQ(Holders(130101), 1) << "lowering removes nobody";
}

TEST_F(RouterTest, MaterialPortersLeaveAFullWarehouseWhoeverIdles) {
  router->UnlockPost(11, 1103, 1);
  Character* p = Survivor(SurvivorType::Porter);
  router->Goto(p, CharBehaviorType::Work, -1);
  ASSERT_EQ(p->postId, 1103);
  // The porter takes its post before the warehouse fills, since a full warehouse closes 1103 to
  // new workers. The same state is then checked from both sides: nobody may start there, and the
  // porter already there is told to leave.
  B(11)->warehouseFull = true;
  EXPECT_FALSE(router->PostCanWork(1103));
  EXPECT_TRUE(router->IsNeedLeave(p, 1103));
  // A porter sent now would carry a load to full rooms and wait at them for good.
  InCamp(SurvivorType::Normal);
  EXPECT_FALSE(router->PostCanWork(1103)) << "someone idles, and still nothing has room";
}

TEST_F(RouterTest, CooksAreSentOnlyWhileSomeoneWaitsToEat) {
  router->UnlockPost(14, 1404, 1);
  router->UnlockPost(11, 1102, 1);
  B(14)->eatersWaiting = false;
  Character* chef = Survivor(SurvivorType::Chef);
  router->Goto(chef, CharBehaviorType::Work, -1);
  EXPECT_EQ(chef->postId, 1102) << "nobody to cook for: the chef hooks wood";
  // Filled in by IsNeedChangePost. Its content is read only after a true result, when it names the
  // post to move to.
  UnitPostData* target = nullptr;
  EXPECT_FALSE(router->IsNeedChangePost(chef, 1102, target)) << "an empty kitchen draws nobody while nobody waits";
  B(14)->eatersWaiting = true;
  EXPECT_TRUE(router->IsNeedChangePost(chef, 1102, target));
  EXPECT_EQ(target->unitId, 1404);
}

TEST_F(RouterTest, AFullFridgeClosesFishingAndTheFishPorters) {
  router->UnlockPost(13, 130101, 1);
  router->UnlockPost(13, 1304, 1);
  EXPECT_TRUE(router->PostCanWork(130101));
  EXPECT_TRUE(router->PostCanWork(1304));
  B(14)->fridgeFull = true;
  EXPECT_FALSE(router->PostCanWork(130101));
  EXPECT_FALSE(router->PostCanWork(1304));
  // Reset before the kitchen is locked, so that the lock alone explains the next two refusals.
  B(14)->fridgeFull = false;
  B(14)->unlock = false;
  EXPECT_FALSE(router->PostCanWork(130101)) << "fish wait for a kitchen";
  EXPECT_FALSE(router->PostCanWork(1304)) << "so do their porters";
}

// Posts 1102 and 1103 are partners: a worker on one may move to the other when that one is empty
// and nobody in the camp can fill it. A resting survivor does not count as able, so the catcher
// should move; once an idle normal survivor arrives, the catcher stays.
TEST_F(RouterTest, PartnersTradePlacesWhileTheCampHoldsOnlyTheHungryTiredOrResting) {
  router->UnlockPost(11, 1102, 1);
  router->UnlockPost(11, 1103, 1);
  Character* catcher = Survivor(SurvivorType::Cleaner);
  router->Goto(catcher, CharBehaviorType::Work, -1);
  ASSERT_EQ(catcher->postId, 1102);
  Character* tired = Survivor(SurvivorType::Normal);
  router->RestInCamp(tired, CharBehaviorType::Sleep);
  UnitPostData* target = nullptr;
  EXPECT_TRUE(router->IsNeedChangePost(catcher, 1102, target)) << "the one in the camp rests and cannot carry";
  EXPECT_EQ(target->unitId, 1103);
  // Entering the camp as idle does not send the survivor to the open post 1103. That happens on
  // the tick, which is not run here.
  InCamp(SurvivorType::Normal);
  EXPECT_FALSE(router->IsNeedChangePost(catcher, 1102, target)) << "an able idler takes the other post";
}

TEST_F(RouterTest, AnUnmannedKitchenDrawsAWorkerFinishingACycleOnlyWhenItCanTakeOne) {
  for (int post : {130101, 1102, 1103, 1304}) {
    TearDown();
    SetUp();
    router->UnlockPost(router->Post(post)->buildId, post, 1);
    router->UnlockPost(14, 1404, 1);
    Character* w = Survivor(SurvivorType::Normal);
    // GoOnPost is used because Goto would send the worker to the empty kitchen at once, and the
    // test needs it to be on the other post when its cycle ends.
    router->GoOnPost(w, post);
    w->behaviorType = CharBehaviorType::Work;
    router->CharacterLeavePost(w, post);
    EXPECT_EQ(w->postId, 1404) << post;
  }
  // The kitchen still locked: the catcher stays a catcher.
  TearDown();
  SetUp();
  B(14)->unlock = false;
  router->UnlockPost(11, 1102, 1);
  Character* f = Survivor(SurvivorType::Cleaner);
  router->Goto(f, CharBehaviorType::Work, -1);
  // With the kitchen locked and no slots on the partner post, finishing a cycle leads back to the
  // same post. Holds checks that the post still lists the catcher, not just that the catcher still
  // names the post.
  router->CharacterLeavePost(f, 1102);
  EXPECT_EQ(f->postId, 1102);
  EXPECT_TRUE(router->Post(1102)->Holds(f->id));
}

TEST_F(RouterTest, PartnerPostsRebalanceOnlyIntoRoom) {
  router->UnlockPost(13, 130101, 1);
  Character* f = Survivor(SurvivorType::Fish);
  router->Goto(f, CharBehaviorType::Work, -1);
  UnitPostData* target = nullptr;
  EXPECT_FALSE(router->IsNeedChangePost(f, 130101, target)) << "1304 has no slot: no change";
  router->UnlockPost(13, 1304, 1);
  EXPECT_TRUE(router->IsNeedChangePost(f, 130101, target));
  EXPECT_EQ(target->unitId, 1304);
  // IsNeedChangePost only answers the question; CharacterLeavePost carries out the move. The
  // fisher gives up 130101, takes the single slot on 1304, and its work type changes with the
  // post.
  router->CharacterLeavePost(f, 130101);
  EXPECT_EQ(f->postId, 1304);
  EXPECT_EQ(f->workType, WorkType::Porter);
}

TEST_F(RouterTest, DuringTheGuideRoutingChangesNothing) {
  // A guide index of 5 puts the game inside the guide. Goto and CampGotoWork then leave survivors
  // where they are, and the Guidance methods are the ones that move them.
  actor_outlets::Bind().guideIndex = [] { return 5; };
  router->UnlockPost(13, 130101, 2);
  Character* w = Survivor(SurvivorType::Fish);
  router->Goto(w, CharBehaviorType::Work, -1);
  EXPECT_EQ(w->behaviorType, CharBehaviorType::None);
  router->GuidanceGotoCamp(w);
  router->CampGotoWork(130101);
  EXPECT_TRUE(router->InCamp(w));
  router->GuidanceGoto(w);
  EXPECT_EQ(w->postId, 130101) << "only the guided routing places survivors";
  EXPECT_FALSE(router->InCamp(w));
}

TEST_F(RouterTest, StartUpFillsItsShareOfEachPostDirectly) {
  auto& base = G::dc().gsd->baseData;
  base.initSort = {"Fishing", "Nonsense"};
  // The share is applied to the slots and rounded up: 0.5 x 3 = 1.5, so two fishers are placed
  // through CharacterDirectWork. The unknown name in the sort list is logged and does not stop the
  // fishing entry from being handled.
  base.initFishing = 0.5f;
  base.initSurvivorToIdle = 1;
  router->UnlockPost(13, 130101, 3);
  std::vector<Character*> all;
  for (int i = 0; i < 4; ++i) all.push_back(Survivor(i == 0 ? SurvivorType::Normal : SurvivorType::Fish));
  // The best fisher is placed last in the list, so finding it first among the direct placements
  // shows sorting and not list order.
  all[3]->survivorQuality = SurvivorQuality::Purple;
  engine::Log::Clear();
  router->InitPostChar(all);
  EXPECT_TRUE(engine::Log::Contains("没有设置该类型 Nonsense 的初始化，请补充"));
  EXPECT_EQ(B(13)->directs.size(), 2u) << "the ceiling of 0.5 x 3";
  EXPECT_EQ(B(13)->directs.front(), all[3]->id) << "the best fisher first";
  // The rest go to work the ordinary way: one more fisher fits, the last goes to the camp.
  EXPECT_EQ(Holders(130101), 3);
  int inCamp = 0;
  for (Character* c : all) inCamp += router->InCamp(c) ? 1 : 0;
  EXPECT_EQ(inCamp, 1);
}

TEST_F(RouterTest, TheHarvestTakesTheCampFirstThenTheLatestFishers) {
  router->UnlockPost(13, 130101, 3);
  Character* f1 = Survivor(SurvivorType::Fish);
  Character* f2 = Survivor(SurvivorType::Fish);
  for (Character* f : {f1, f2}) router->Goto(f, CharBehaviorType::Work, -1);
  Character* idle = InCamp(SurvivorType::Normal);
  // Clears the calls made when the two fishers first took their post, so entries 0 and 1 belong to
  // the harvest.
  B(13)->intos.clear();
  // Two hands are asked for and one survivor is idle, so the second must come from the fishing
  // post. The fisher who joined last is taken and its slot freed, while the earlier one keeps
  // fishing.
  router->FarmedFish(2);
  EXPECT_TRUE(B(13)->taking);
  ASSERT_EQ(B(13)->intos.size(), 2u);
  EXPECT_EQ(B(13)->intos[0].id, idle->id);
  EXPECT_EQ(B(13)->intos[1].id, f2->id) << "the most recently joined fisher";
  EXPECT_TRUE(router->Post(130101)->Holds(f1->id));
  EXPECT_FALSE(router->Post(130101)->Holds(f2->id));
}

TEST_F(RouterTest, ASurvivorThatCannotWalkToItsBuildingIsBroughtBackToTheCamp) {
  router->UnlockPost(13, 130101, 1);
  Character* w = Survivor(SurvivorType::Fish);
  router->Goto(w, CharBehaviorType::Work, -1);
  w->transform()->SetPosition({200, 0, 200});
  w->NavMove({5, 0, 5}, nullptr);
  // Runs a few frames past the number of tries the walk is allowed, so the survivor has given up
  // by the time the checks run. The router must then tell the building to stop the work, free the
  // slot and place the survivor in the camp.
  Frames(CharacterBase::kNavMoveTries + 3);
  EXPECT_TRUE(router->InCamp(w));
  EXPECT_EQ(B(13)->stops, std::vector<int>{w->id});
  EXPECT_EQ(Holders(130101), 0);
  EXPECT_FALSE(router->IsStranded(w));
}

TEST_F(RouterTest, SailingSurvivorsHoldNoPostAndAreNotStranded) {
  router->UnlockPost(13, 130101, 1);
  Character* w = Survivor(SurvivorType::Fish);
  router->Goto(w, CharBehaviorType::Work, -1);
  int heard = 0;
  RaftCharPathManager::StatusRefreshAction.Add([&heard](Character*) { ++heard; });
  // Leaving by sea frees the fishing slot and sends one status refresh. Building 16 with the
  // Explore work type counts as a place, so a sailor without a post is not reported as stranded.
  router->GotoSea({w});
  EXPECT_EQ(w->buildId, 16);
  EXPECT_EQ(w->workType, WorkType::Explore);
  EXPECT_EQ(Holders(130101), 0);
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(router->IsStranded(w));
}

TEST_F(RouterTest, TheDashboardCountsBehavioursAndStrandedSurvivors) {
  router->UnlockPost(13, 130101, 1);
  Character* w = Survivor(SurvivorType::Fish);
  router->Goto(w, CharBehaviorType::Work, -1);
  InCamp(SurvivorType::Normal);
  // Fields are set by hand to make a survivor and a post disagree: it claims 1102, but the post
  // does not list it. It counts as a second worker beside the fisher and is the one stranded among
  // the three.
  Character* lost = Survivor(SurvivorType::Normal);
  lost->behaviorType = CharBehaviorType::Work;
  lost->postId = 1102;  // names a post that does not hold it
  lost->buildId = 11;
  auto j = router->Summary();
  EXPECT_EQ(j["count"], 3);
  EXPECT_EQ(j["byBehaviour"]["Work"], 2);
  EXPECT_EQ(j["byBehaviour"]["Idle"], 1);
  EXPECT_EQ(j["stranded"], 1);
}

TEST_F(RouterTest, TheOneSecondTickForgetsARouterThatIsGone) {
  // One frame is needed for the router to start and subscribe; without it the action could be
  // empty before the router is destroyed, and the later check would prove nothing.
  Frames(1);  // the router subscribes when it starts
  EXPECT_FALSE(GameManager::perSecondUpdataAction.empty());
  engine::DestroyImmediate(router->gameObject());
  EXPECT_TRUE(GameManager::perSecondUpdataAction.empty());
  GameManager::perSecondUpdataAction.Invoke();  // must not reach the destroyed router
}

}  // namespace

/*
 * Decides where each survivor goes: to a work post, the kitchen, the bedroom or the camp. Two
 * shared records drive it: a table of posts with seat counts and holders' ids, and a list of those
 * waiting in the camp. Goto is the central router; it updates these records and hands the survivor
 * to a building through Into, with the camp as the fallback when a building refuses. A tick each
 * second tries to move one camp member to an open post, while CharacterLeavePost moves a worker
 * on. At start-up, Init waits for the other managers, then InitPostChar places the whole roster in
 * one go.
 */
#include "game/actors/RaftCharPathManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/ActorServices.h"
#include "game/actors/CQueue.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/PostBuildings.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/CurrentWorld.h"

namespace driftholm {

namespace {
// The event is static, so its subscribers would outlive the router; the registered reset clears
// them.
[[maybe_unused]] const bool kRaftCharPathManagerReset = engine::StaticState::Register("RaftCharPathManager", [] { RaftCharPathManager::StatusRefreshAction.Clear(); });
}  // namespace

namespace {
// Cuts an id down to its leading part by dropping two digits at a time until it is below 100:
// 140302 becomes 1403, then 14. An id already below 100 comes back unchanged. IsCandidate relies
// on post ids starting with their building's id.
int BuildingOf(int id) {
  while (id >= 100) id /= 100;
  return id;
}

// Borrowed pointer that may be null; callers test it before reading and fall back to defaults or
// skip the step.
const GameSceneData* WorldData() { return G::dc().gsd.get(); }

// Runs once per router. The waits go in sequence, and the code after them needs all three managers
// ready. The router is held by handle and looked up only after the last wait, because it may have
// been destroyed in the meantime.
engine::Routine StartupPlacement(engine::Handle<RaftCharPathManager> self) {
  engine::WaitUntil arrivals{[] { return SurvivorGameManager::Instance()->init; }};
  co_await arrivals;
  engine::WaitUntil game{[] { return GameManager::isInitComplete; }};
  co_await game;
  engine::WaitUntil buildings{[] { return BuildManager::Instance()->init; }};
  co_await buildings;
  co_await engine::NextFrame{};
  RaftCharPathManager* router = self.get();
  if (!router) co_return;
  if (const GameSceneData* gsd = WorldData()) router->LoadMeters(gsd->survivorWorkSpendDatas, gsd->survivorIdleSupplementDatas);
  auto* roster = SurvivorManager::Instance();
  auto* people = CharacterManager::Instance();
  std::vector<Character*> characters;
  for (const auto& s : roster->GetSurvivors(CurrentWorldId())) {
    // Valid ids lie strictly between 0 and _maxRange; a roster entry outside that range gets no
    // body and is not placed.
    if (s.uniqueId <= 0 || s.uniqueId >= SurvivorManager::_maxRange) continue;
    people->AddSurvivor(s.uniqueId, roster->GetSurvivorType(s.survivorId), roster->GetSurvivorName(s.survivorId),
                        roster->GetSurvivorModelName(s.survivorId), true, false);
    Character* c = people->GetCharacter(s.uniqueId);
    // A roster entry that repeats an id has one body; it is placed once.
    if (c && std::find(characters.begin(), characters.end(), c) == characters.end()) characters.push_back(c);
  }
  SurvivorGameManager::Instance()->UpdateSurvivorCount();
  engine::Log::Info(engine::Format("初始安排工作 {0} 人", static_cast<int>(characters.size())));
  router->InitPostChar(characters);
  // Rows are stored by activity, so loading them a second time overwrites them and leaves no
  // duplicates.
  if (const GameSceneData* gsd = WorldData()) router->LoadMeters(gsd->survivorWorkSpendDatas, gsd->survivorIdleSupplementDatas);
  // Set last, so it becomes true only once the whole roster has been through placement. The init
  // flag says merely that the routine was started.
  router->IsInitPostChar = true;
}
}  // namespace

bool UnitPostData::Holds(int id) const { return std::find(charId.begin(), charId.end(), id) != charId.end(); }

// Builds the fixed table of posts. Only identity and kind of work are set here; the number of
// seats comes later through UnlockPost.
RaftCharPathManager::RaftCharPathManager() {
  auto add = [this](int buildId, int unitId, WorkType work) {
    UnitPostData d;
    d.buildId = buildId;
    d.unitId = unitId;
    d.charBehaviorType = CharBehaviorType::Work;
    d.workType = work;
    unitPostDataDict.emplace_back(unitId, std::move(d));
  };
  // Two posts can share one building, as the fisher and the fish porter do, so rows are keyed by
  // unit id and not by building id.
  add(IdBuildUnit::CatchFish, IdPost::Fishing, WorkType::Fish);
  add(IdBuildUnit::CatchFish, IdPost::FishPorter, WorkType::Porter);
  add(IdBuildUnit::CatchMaterial, IdPost::Wood, WorkType::Wood);
  add(IdBuildUnit::CatchMaterial, IdPost::MaterialPorter, WorkType::Porter);
  add(IdBuildUnit::Kitchen, IdPost::Chef, WorkType::Chef);
  add(IdBuildUnit::Discovery, IdPost::Explore, WorkType::Explore);
}

void RaftCharPathManager::Start() {
  // Bound to the router: the static tick stops calling it when the world's objects go.
  tick_ = GameManager::perSecondUpdataAction.Add([this] { SecondTime(); }, this);
}

void RaftCharPathManager::OnDestroy() {
  if (tick_) GameManager::perSecondUpdataAction.Remove(tick_);
  // Zero marks that no subscription is held, so a repeated call does not remove it twice.
  tick_ = 0;
}

void RaftCharPathManager::Init() {
  if (init) return;
  // Set before the routine starts, so a second call while it is still waiting cannot place the
  // roster twice.
  init = true;
  StartCoroutine(StartupPlacement(engine::Handle<RaftCharPathManager>(this)), engine::RoutinePolicy::SurviveDeactivation);
}

void RaftCharPathManager::LoadMeters(const std::vector<SurvivorWorkSpendData>& work,
                                     const std::vector<SurvivorWorkSpendData>& idle) {
  // A row whose name matches no activity is logged and skipped, and the remaining rows still load.
  // Idle rows are put in after work rows, so an idle row wins where both name the same activity.
  auto put = [this](const SurvivorWorkSpendData& row) {
    auto type = EnumFromName<StaminaSpendMeterType>(row.postName);
    if (!type) {
      engine::Log::Error("meter row '" + row.postName + "' names no activity");
      return;
    }
    staminaSpendMeter[*type] = row;
  };
  for (const auto& r : work) put(r);
  for (const auto& r : idle) put(r);
}

// ---------------------------------------------------------------- table

UnitPostData* RaftCharPathManager::Post(int postId) {
  // Linear search over the handful of rows made in the constructor. Nothing in this code adds or
  // removes rows afterwards, so the returned pointer can be kept across calls to GoOnPost and
  // LeavePost. Null means the id is no work post.
  for (auto& [id, d] : unitPostDataDict) {
    if (id == postId) return &d;
  }
  return nullptr;
}

const UnitPostData* RaftCharPathManager::Post(int postId) const {
  for (const auto& [id, d] : unitPostDataDict) {
    if (id == postId) return &d;
  }
  return nullptr;
}

// Camp, sleep and eat are places a postId can also hold, but they have no seats in the table.
// Callers use this test before giving back a seat.
bool RaftCharPathManager::IsWorkPost(int postId) {
  return postId == IdPost::Fishing || postId == IdPost::FishPorter || postId == IdPost::Wood ||
         postId == IdPost::MaterialPorter || postId == IdPost::Chef || postId == IdPost::Explore;
}

SurvivorType RaftCharPathManager::GetSurvivorTypeFromPost(int postId) {
  switch (postId) {
    case IdPost::Wood: return SurvivorType::Cleaner;
    case IdPost::MaterialPorter:
    case IdPost::FishPorter: return SurvivorType::Porter;
    case IdPost::Chef: return SurvivorType::Chef;
    case IdPost::Fishing: return SurvivorType::Fish;
    // Explore lands here too: it has no specialist type, so camp selection for it prefers a Normal
    // survivor.
    default: return SurvivorType::Normal;
  }
}

BuildSceneBase* RaftCharPathManager::Building(int buildId) const { return BuildManager::Instance()->GetBuild(buildId); }

// False covers both a building that is not there and one that refuses, so callers need a single
// fallback for the two cases.
bool RaftCharPathManager::Into(int buildId, Character* character, CharBehaviorType behaviour, WorkType work) {
  BuildSceneBase* b = Building(buildId);
  if (!b) return false;
  return b->Into(character, behaviour, work);
}

// Expects a non-null character: a handle whose object is gone resolves to null and would match a
// null argument.
bool RaftCharPathManager::InCamp(const Character* character) const {
  for (const auto& h : campCharacter) {
    if (h.get() == character) return true;
  }
  return false;
}

float RaftCharPathManager::GetPostHungerValue(StaminaSpendMeterType meter) const {
  auto it = staminaSpendMeter.find(meter);
  if (it != staminaSpendMeter.end()) return it->second.hungerValue;
  // Logs once per activity. The flag is shared with GetPostStaminaValue, so a missing row gives
  // one error line in total, whichever of the two is asked first and however often they are
  // called.
  if (!missingMeterLogged_[meter]) {
    missingMeterLogged_[meter] = true;
    engine::Log::Error("no meter row for " + std::string(EnumName(meter)) + "; it costs nothing");
  }
  return 0;
}

float RaftCharPathManager::GetPostStaminaValue(StaminaSpendMeterType meter) const {
  auto it = staminaSpendMeter.find(meter);
  if (it != staminaSpendMeter.end()) return it->second.staminaValue;
  if (!missingMeterLogged_[meter]) {
    missingMeterLogged_[meter] = true;
    engine::Log::Error("no meter row for " + std::string(EnumName(meter)) + "; it costs nothing");
  }
  return 0;
}

// ---------------------------------------------------------------- every second

void RaftCharPathManager::SecondTime() {
  // Handles of destroyed survivors are swept first, so the empty test counts only the living.
  std::erase_if(campCharacter, [](const auto& h) { return !h; });
  if (campCharacter.empty()) return;
  // Makes at most one attempt per second and stops at the first post in kPostOrder with a free
  // seat and work to do. The post id given to CampGotoWork only steers who is picked; Goto then
  // chooses the actual post by its own priorities.
  for (int postId : kPostOrder) {
    UnitPostData* p = Post(postId);
    if (p && p->postPeopleCount < p->postCount && PostCanWork(postId)) {
      CampGotoWork(postId);
      return;
    }
  }
}

// Tells whether a post has something to do right now, not whether it has a free seat; IsCandidate
// answers that. Wood and Explore have no condition and fall through to true.
bool RaftCharPathManager::PostCanWork(int postId) {
  if (postId == IdPost::MaterialPorter) {
    // A trip is there to make only while a pile holds what its rooms can still take: a porter
    // sent with a load for full rooms would wait in the warehouse's line for good.
    auto* m = dynamic_cast<CatchMaterialSeam*>(Building(IdBuildUnit::CatchMaterial));
    return m && m->HasLoadWithRoom();
  }
  if (postId == IdPost::Fishing) {
    // Fish are for the kitchen: without one, or with its fridge full, a fisher's catch would only
    // lie in the storage while the colony's wood waits.
    BuildSceneBase* kitchen = Building(IdBuildUnit::Kitchen);
    if (!kitchen || !kitchen->unlock) return false;
    auto* k = dynamic_cast<KitchenSeam*>(kitchen);
    return !k || !k->IsFridgeFull();
  }
  if (postId == IdPost::Chef) {
    // A cook has work while someone waits to eat; without, it would stand at the stove for good.
    auto* k = dynamic_cast<KitchenSeam*>(Building(IdBuildUnit::Kitchen));
    // With no kitchen the cast yields null and the answer is true; the unlock test in IsCandidate
    // is what keeps a survivor from being sent there.
    return !k || k->HasEatersWaiting();
  }
  if (postId == IdPost::FishPorter) {
    auto* f = dynamic_cast<CatchFishSeam*>(Building(IdBuildUnit::CatchFish));
    if (!f) return false;
    // Fish go to the kitchen: without one, or with its fridge full, a porter would wait for good.
    BuildSceneBase* kitchen = Building(IdBuildUnit::Kitchen);
    if (!kitchen || !kitchen->unlock) return false;
    if (auto* k = dynamic_cast<KitchenSeam*>(kitchen); k && k->IsFridgeFull()) return false;
    if (f->CanPorterFish()) return true;
    // Second way for a trip to be worthwhile: the catch is too small for CanPorterFish, but some
    // fish are there and food is low. With fridgeFishCount at 20, a catch of 3 and 20 food gives
    // true, while 21 food gives false. Without scene data the limit is 1.
    const GameSceneData* gsd = WorldData();
    const int fridge = gsd ? gsd->baseData.fridgeFishCount : 1;
    // Compared as amounts: an idle game's food outgrows an int.
    return f->GetCatchFishCount() > Currency(0) && G::dc().GetItems(G::FOOD) <= fridge;
  }
  return true;
}

// Picks one camp member for a post: the highest quality among those of the wanted type, else the
// first able one in list order. It does nothing while the guide index is below 10.
void RaftCharPathManager::CampGotoWork(int postId) {
  if (actor_outlets::GuideIndex() < 10) return;
  std::erase_if(campCharacter, [](const auto& h) { return !h; });
  if (campCharacter.empty()) return;
  const SurvivorType wanted = GetSurvivorTypeFromPost(postId);
  Character* best = nullptr;
  Character* first = nullptr;
  for (const auto& h : campCharacter) {
    Character* c = h.get();
    // A hungry or tired survivor waits in the camp for a table or a bed, and one resting there
    // for want of them rests on; neither can work.
    if (c->IsAbnormalState() || c->restingFor != CharBehaviorType::None) continue;
    if (!first) first = c;
    // The strict comparison keeps the earlier one among equals. A matching type with quality None
    // gets no preference and can be picked only as the first able survivor.
    if (c->survivorType == wanted && c->survivorQuality > SurvivorQuality::None &&
        (!best || c->survivorQuality > best->survivorQuality)) {
      best = c;
    }
  }
  Character* c = best ? best : first;
  if (!c) return;
  // Leaves the list before being routed. If Goto finds no work, its Idle branch adds the survivor
  // again, so it is neither lost nor listed twice.
  CampOut(c);
  // Idle makes the Work request below count as a change of behaviour, so Goto skips its branch for
  // a worker that asks again and gives up its old seat.
  c->behaviorType = CharBehaviorType::Idle;
  if (auto* camp = dynamic_cast<CampSeam*>(Building(IdBuildUnit::Camp))) camp->CharacterLevelCamp(c);
  Goto(c, CharBehaviorType::Work, IdBuildUnit::Camp);
}

void RaftCharPathManager::UnlockPost(int buildId, int unitId, int count) {
  UnitPostData* p = Post(unitId);
  if (!p) {
    engine::Log::Info("unit " + std::to_string(unitId) + " of building " + std::to_string(buildId) +
                      " has no work post; posts are set up when the router is made");
    return;
  }
  // The count is the new total of seats, not an increase. Before the buildings are ready only this
  // number is stored, and the start-up placement fills the seats.
  p->postCount = count;
  if (!BuildManager::Instance()->init) return;
  int free = count - p->postPeopleCount;
  if (free <= 0) return;
  // Free seats bound the number of attempts, not of successes, so the loop ends even when nobody
  // in the camp can work. With 3 seats and 1 taken, free is 2: two calls are made, then the loop
  // breaks.
  while (!campCharacter.empty()) {
    if (actor_outlets::GuideIndex() > 9) CampGotoWork(unitId);
    if (--free <= 0) break;
  }
}

// ---------------------------------------------------------------- posts

void RaftCharPathManager::GoOnPost(Character* character, int postId) {
  if (!character || postId == kCampPlace || postId == kSleepPlace) return;
  UnitPostData* p = Post(postId);
  if (!p) {
    engine::Log::Error("没有这个岗位" + std::to_string(postId));
    return;
  }
  // Gives up any seat held before, including one at this same post, so a survivor holds one seat
  // at most and is not counted twice. The table is searched because the character's own postId may
  // no longer match it. Room is not checked here; callers choose a post with space.
  for (auto& [id, d] : unitPostDataDict) {
    if (d.Holds(character->id)) LeavePost(character, id);
  }
  character->postId = postId;
  ++p->postPeopleCount;
  p->charId.push_back(character->id);
}

// Passing -1 means the post the character is on now. Only the table changes: the character's
// postId stays as it was, and the caller sets the new one.
void RaftCharPathManager::LeavePost(Character* character, int postId) {
  if (!character) return;
  if (postId == -1) postId = character->postId;
  if (postId == kCampPlace || postId == kSleepPlace || postId == kEatPlace) return;
  UnitPostData* p = Post(postId);
  // A seat is given back only when the id is really listed, which keeps the count and the id list
  // equal. With 2 holders, the first call leaves 1, and a repeated call finds no id and still
  // leaves 1.
  if (!p || !p->Holds(character->id)) return;
  --p->postPeopleCount;
  std::erase(p->charId, character->id);
}

void RaftCharPathManager::CampOut(Character* character) {
  // Also sweeps out dead handles, and so can be called for a survivor that is not in the camp at
  // all.
  std::erase_if(campCharacter, [character](const auto& h) { return !h || h.get() == character; });
  // Whoever leaves the camp leaves its rest.
  if (character) character->restingFor = CharBehaviorType::None;
}

void RaftCharPathManager::StopWork(Character* character) {
  if (!character) return;
  if (BuildSceneBase* b = Building(character->buildId)) b->CharacterStopWork(character);
  // The material porter's post belongs to the CatchMaterial building even while the porter stands
  // in the warehouse, so both buildings have to let go of it.
  if (character->buildId == IdBuildUnit::Warehouse && character->workType == WorkType::Porter) {
    if (BuildSceneBase* m = Building(IdBuildUnit::CatchMaterial)) m->CharacterStopWork(character);
  }
}

void RaftCharPathManager::DiscardSurvivor(Character* character) {
  // A survivor can be recorded in three places: the camp list, the post table and its building.
  // All three are cleared so that none keeps referring to it.
  CampOut(character);
  LeavePost(character, -1);
  StopWork(character);
}

void RaftCharPathManager::ChefGotoEat(Character* character) {
  if (!character) return;
  // Frees the seat so another cook can take it. Only the post record moves here; behaviour and
  // building are untouched.
  if (IsWorkPost(character->postId)) LeavePost(character, -1);
  character->postId = kEatPlace;
}

void RaftCharPathManager::GotoSea(const std::vector<Character*>& characters) {
  const UnitPostData* sea = Post(IdPost::Explore);
  for (Character* c : characters) {
    if (!c) continue;
    if (InCamp(c)) CampOut(c);
    LeavePost(c, -1);
    // Must come before buildId and workType are overwritten, because StopWork reads both to find
    // the building that has to release the survivor.
    StopWork(c);
    // The explore fields are set without GoOnPost, so no seat is counted for those at sea.
    // IsStranded has its own case for them for that reason.
    c->buildId = sea->buildId;
    c->workType = sea->workType;
    c->behaviorType = sea->charBehaviorType;
    c->HideEmoji();
    StatusRefreshAction.Invoke(c);
  }
}

// ---------------------------------------------------------------- routing

void RaftCharPathManager::SendToCamp(Character* character) {
  if (!character) return;
  // The seat must be released before postId is overwritten below, since -1 looks it up through
  // that field.
  if (IsWorkPost(character->postId)) LeavePost(character, -1);
  character->behaviorType = CharBehaviorType::Idle;
  character->workType = WorkType::None;
  character->postId = kCampPlace;
  // Removing before adding keeps one entry per survivor. It also clears restingFor, so a plain
  // return to the camp leaves the survivor available for work.
  CampOut(character);
  campCharacter.emplace_back(character);
  Into(kCampPlace, character, CharBehaviorType::Idle, WorkType::None);
}

void RaftCharPathManager::RestInCamp(Character* character, CharBehaviorType need) {
  if (!character) return;
  SendToCamp(character);
  // Set after SendToCamp, which would clear it. CampGotoWork and AnyAbleInCamp pass over a
  // survivor while this is set. Any need other than Sleep is recorded as Eat.
  character->restingFor = need == CharBehaviorType::Sleep ? CharBehaviorType::Sleep : CharBehaviorType::Eat;
}

// An unlocked bedroom is enough for Sleep, while the kitchen must also report that it can feed.
bool RaftCharPathManager::CanServe(CharBehaviorType need) {
  BuildSceneBase* b = Building(need == CharBehaviorType::Sleep ? kSleepPlace : 14);
  if (!b || !b->unlock) return false;
  if (need == CharBehaviorType::Sleep) return true;
  auto* k = dynamic_cast<KitchenSeam*>(b);
  return !k || k->CanFeed();
}

// Checks the seat and the building only: the building is unlocked and the post has room. Goto
// combines this with PostCanWork to decide whether sending someone makes sense.
bool RaftCharPathManager::IsCandidate(int postId) {
  const UnitPostData* p = Post(postId);
  if (!p) return false;
  BuildSceneBase* b = Building(BuildingOf(postId));
  return b && b->unlock && p->postPeopleCount < p->postCount;
}

// The behaviour decides the destination; buildId does not. It only hides the emoji for the kitchen
// or bedroom and makes an Idle request stop early when it names the camp. A Work request may call
// Goto once more, with the survivor's need or with Idle.
void RaftCharPathManager::Goto(Character* character, CharBehaviorType behaviour, int buildId) {
  if (!character || actor_outlets::GuideIndex() < 10) return;
  if (buildId == IdBuildUnit::Kitchen || buildId == IdBuildUnit::Bedroom) character->HideEmoji();
  if (behaviour == CharBehaviorType::None) behaviour = CharBehaviorType::Work;
  // Remembered because postId changes on the way; once the survivor is eating or sleeping, the
  // camp is asked to fill this post.
  const int oldPost = character->postId;
  if (behaviour == character->behaviorType) {
    if (behaviour == CharBehaviorType::Work) {
      // A worker that asks for work again is routed from scratch.
      if (const UnitPostData* p = Post(oldPost); p && p->Holds(character->id)) LeavePost(character, oldPost);
    }
  } else {
    character->behaviorType = behaviour;
  }

  switch (behaviour) {
    case CharBehaviorType::Work:
      break;
    case CharBehaviorType::Idle:
      if (buildId == kCampPlace) return;
      Into(kCampPlace, character, CharBehaviorType::Idle, WorkType::None);
      if (IsWorkPost(character->postId)) LeavePost(character, -1);
      character->postId = kCampPlace;
      CampOut(character);
      campCharacter.emplace_back(character);
      return;
    case CharBehaviorType::Eat:
    case CharBehaviorType::Sleep: {
      const bool eat = behaviour == CharBehaviorType::Eat;
      const int building = eat ? 14 : kSleepPlace;
      BuildSceneBase* b = Building(building);
      // A kitchen or bedroom still locked (or one that refuses) cannot take the survivor: it rests
      // in the camp until the building is there or it has got its strength back.
      if (!b || !b->unlock || !Into(building, character, behaviour, WorkType::None)) {
        RestInCamp(character, behaviour);
        return;
      }
      // The seat is given up only after the building has accepted. On refusal, RestInCamp has
      // already released it through SendToCamp.
      if (IsWorkPost(character->postId)) LeavePost(character, -1);
      character->postId = eat ? kEatPlace : kSleepPlace;
      character->ShowEmoji(eat ? EmojiType::Food : EmojiType::Bed);
      std::erase_if(campCharacter, [](const auto& h) { return !h; });
      if (!campCharacter.empty()) CampGotoWork(oldPost);
      return;
    }
    default:
      return;
  }

  // Work. A hungry or tired survivor goes to eat or sleep rather than holding no post.
  if (character->IsAbnormalState()) {
    Goto(character, character->GetAbnormalState(), buildId);
    return;
  }
  std::vector<int> candidates;
  for (int post : kPriority) {
    if (IsCandidate(post)) candidates.push_back(post);
  }
  // Candidates so far have a seat and an open building; this drops those with nothing to do. The
  // order of kPriority is kept, so the front is the highest priority left.
  std::erase_if(candidates, [this](int post) { return !PostCanWork(post); });
  if (candidates.empty()) {
    // Passes -1 and not the camp's id, because Idle with the camp's id returns before the survivor
    // is added to the camp list.
    Goto(character, CharBehaviorType::Idle, -1);
    return;
  }
  auto has = [&candidates](int post) { return std::find(candidates.begin(), candidates.end(), post) != candidates.end(); };
  // A provisional choice: priority first, then the survivor's own type, then the empty-post loop
  // below may override both. A Chef with candidates Chef, held by one of two, and Wood, held by
  // none, ends up at Wood.
  int chosen = candidates.front();
  if (candidates.size() >= 2) {
    switch (character->survivorType) {
      case SurvivorType::Fish:
        if (has(IdPost::Fishing)) chosen = IdPost::Fishing;
        break;
      case SurvivorType::Chef:
        if (has(IdPost::Chef)) chosen = IdPost::Chef;
        break;
      case SurvivorType::Porter:
        if (has(IdPost::FishPorter)) {
          chosen = IdPost::FishPorter;
        } else if (has(IdPost::MaterialPorter)) {
          chosen = IdPost::MaterialPorter;
        }
        break;
      case SurvivorType::Cleaner:
        if (has(IdPost::Wood)) chosen = IdPost::Wood;
        break;
      default:
        break;
    }
  }
  // A post nobody holds comes first, whatever the type.
  for (int post : kPriority) {
    if (has(post) && Post(post)->postPeopleCount == 0) {
      chosen = post;
      break;
    }
  }
  const UnitPostData* p = Post(chosen);
  // The seat is taken before the building is asked. If the building refuses, SendToCamp finds the
  // seat through the new postId and gives it back.
  GoOnPost(character, chosen);
  character->workType = p->workType;
  if (!Into(p->buildId, character, CharBehaviorType::Work, p->workType)) SendToCamp(character);
}

bool RaftCharPathManager::AnyAbleInCamp() {
  // The sweep has to come first: the test below dereferences each handle without checking it.
  std::erase_if(campCharacter, [](const auto& h) { return !h; });
  return std::any_of(campCharacter.begin(), campCharacter.end(), [](const auto& h) {
    return !h->IsAbnormalState() && h->restingFor == CharBehaviorType::None;
  });
}

bool RaftCharPathManager::IsNeedChangePost(Character* character, int postId, UnitPostData*& target) {
  // The target is non-null exactly when the result is true. Nothing is moved here, so the method
  // can also serve as a plain question.
  target = nullptr;
  // Partners trade places only while nobody in the camp could take the other post; one that is
  // hungry, tired or resting there cannot.
  if (AnyAbleInCamp()) return false;
  const UnitPostData* kitchen = Post(IdPost::Chef);
  // An unmanned kitchen draws a worker only when it has a stove free for a cook and someone to
  // cook for.
  if (kitchen->postPeopleCount <= 0 && IsCandidate(IdPost::Chef) && PostCanWork(IdPost::Chef)) {
    target = Post(IdPost::Chef);
    return true;
  }
  auto holds = [this](int post) { return Post(post)->postPeopleCount; };
  int to = 0;
  // Gatherer and porter of one product are partners, and a lone worker alternates between them.
  // With Wood at 1 and MaterialPorter at 0, it becomes the porter once there is a load to carry;
  // then Wood is at 0, and its next request sends it back.
  switch (postId) {
    case IdPost::Wood:
      if (PostCanWork(IdPost::MaterialPorter) && holds(IdPost::Wood) >= 1 && holds(IdPost::MaterialPorter) == 0) to = IdPost::MaterialPorter;
      break;
    case IdPost::MaterialPorter:
      if (holds(IdPost::Wood) == 0 && holds(IdPost::MaterialPorter) >= 1) to = IdPost::Wood;
      break;
    case IdPost::FishPorter:
      if (holds(IdPost::Fishing) == 0 && holds(IdPost::FishPorter) >= 1) to = IdPost::Fishing;
      break;
    case IdPost::Fishing:
      if (PostCanWork(IdPost::FishPorter) && holds(IdPost::Fishing) >= 1 && holds(IdPost::FishPorter) == 0) to = IdPost::FishPorter;
      break;
    default:
      break;
  }
  // A partner post without room (its unit not built yet) would leave the worker waiting there.
  if (to == 0 || !IsCandidate(to)) return false;
  target = Post(to);
  return true;
}

// Asks only and changes no record; CharacterLeavePost makes the actual move. The partner post
// found here is dropped and looked up again there.
bool RaftCharPathManager::IsNeedLeave(Character* character, int postId) {
  UnitPostData* target = nullptr;
  return character->IsAbnormalState() || IsNeedChangePost(character, postId, target) || !PostCanWork(postId);
}

void RaftCharPathManager::CharacterLeavePost(Character* character, int postId) {
  if (!character) return;
  // Needs come first, then a switch to the cook's or a partner's post, and last a full new search
  // through Goto, which may well return the same post.
  if (character->IsAbnormalState()) {
    Goto(character, character->GetAbnormalState(), postId);
    return;
  }
  UnitPostData* target = nullptr;
  if (IsNeedChangePost(character, postId, target) && target) {
    LeavePost(character, postId);
    GoOnPost(character, target->unitId);
    character->workType = target->workType;
    character->behaviorType = CharBehaviorType::Work;
    // Both table changes are done by now, so a refusal leaves the survivor holding the new seat,
    // which SendToCamp releases.
    if (!Into(target->buildId, character, CharBehaviorType::Work, target->workType)) SendToCamp(character);
    return;
  }
  Goto(character, CharBehaviorType::Work, postId);
}

// ---------------------------------------------------------------- the breeding pool

void RaftCharPathManager::FarmedFish(int needCount) {
  auto* fish = dynamic_cast<CatchFishSeam*>(Building(IdBuildUnit::CatchFish));
  if (fish) fish->SetAquacultureTaking(true);
  std::vector<Character*> taken;
  std::erase_if(campCharacter, [](const auto& h) { return !h; });
  // Takes people from the camp first, then fishers starting with the last to join. For 3 needed
  // with 1 in the camp and 4 fishing, that is the camp member and the two latest fishers. Fewer
  // are taken when both run out.
  while (static_cast<int>(taken.size()) < needCount && !campCharacter.empty()) {
    Character* c = campCharacter.front().get();
    CampOut(c);
    taken.push_back(c);
  }
  UnitPostData* fishing = Post(IdPost::Fishing);
  while (static_cast<int>(taken.size()) < needCount && fishing->postPeopleCount > 0) {
    // The count and the id list should match; the break stops a loop that could otherwise never
    // make progress.
    if (fishing->charId.empty()) {
      engine::Log::Error("岗位和幸存者关系对应不正确");
      break;
    }
    const int id = fishing->charId.back();
    Character* c = CharacterManager::Instance()->GetCharacter(id);
    if (!c) {
      // A survivor gone from the raft no longer holds its seat.
      fishing->charId.pop_back();
      --fishing->postPeopleCount;
      continue;
    }
    LeavePost(c, IdPost::Fishing);
    taken.push_back(c);
  }
  // All are released before the first one goes in. They enter without GoOnPost, so they take no
  // seats in the table.
  for (Character* c : taken) StopWork(c);
  for (Character* c : taken) Into(IdBuildUnit::CatchFish, c, CharBehaviorType::Work, WorkType::Fish);
}

// ---------------------------------------------------------------- the tutorial

void RaftCharPathManager::GuidanceGotoCamp(Character* character) {
  if (!character) return;
  // Unlike SendToCamp, this leaves the seat and the behaviour as they are and changes only the
  // place and the camp list.
  character->postId = kCampPlace;
  Into(kCampPlace, character, CharBehaviorType::Idle, WorkType::None);
  CampOut(character);
  campCharacter.emplace_back(character);
}

void RaftCharPathManager::GuidanceGoto(Character* character) {
  // Runs only up to guide index 9, while Goto runs only from 10, so one of the two routes is
  // active at a time.
  if (!character || actor_outlets::GuideIndex() > 9) return;
  int post = 0;
  // Each type has one fixed post here, without looking at room or work to do. Types not listed
  // leave post at 0, which ends in the error below.
  switch (character->survivorType) {
    case SurvivorType::Fish: post = IdPost::Fishing; break;
    case SurvivorType::Porter: post = IdPost::FishPorter; break;
    case SurvivorType::Cleaner: post = IdPost::Wood; break;
    case SurvivorType::Chef: post = IdPost::Chef; break;
    default: break;
  }
  if (post == 0) {
    engine::Log::Error("没有这个岗位0");
    return;
  }
  const UnitPostData* p = Post(post);
  GoOnPost(character, post);
  character->workType = p->workType;
  CampOut(character);
  if (auto* camp = dynamic_cast<CampSeam*>(Building(IdBuildUnit::Camp))) camp->CharacterLevelCamp(character);
  character->behaviorType = CharBehaviorType::Work;
  Into(p->buildId, character, CharBehaviorType::Work, p->workType);
}

// Returns null when there is no fisher to be had. Otherwise the survivor is taken out of the camp
// or its building first, then drained by 100 stamina and shown wanting a bed.
Character* RaftCharPathManager::GuidanceStopWorkAndGotoReset() {
  Character* c = CharacterManager::Instance()->GuidanceGetCharacter(SurvivorType::Fish);
  if (!c) return nullptr;
  if (InCamp(c)) {
    CampOut(c);
  } else {
    StopWork(c);
  }
  c->SpendHungerAndStamina(0, 100);
  c->Clean();
  c->PlayAnimation("Idle");
  c->ShowEmoji(EmojiType::Bed);
  return c;
}

// ---------------------------------------------------------------- start-up placement

void RaftCharPathManager::InitPostChar(std::vector<Character*> characters) {
  // The list is the method's own copy and is used up as people are placed: specialists first, then
  // anyone for the remaining seats. Those left over are drawn for sleep, food or a search for
  // work.
  std::erase(characters, nullptr);
  // Scatter over the camp's areas, with lived-in meters.
  std::vector<engine::Transform*> areas;
  if (auto* camp = dynamic_cast<CampSeam*>(Building(IdBuildUnit::Camp))) areas = camp->GetAreas();
  std::erase(areas, nullptr);
  if (areas.empty() && !characters.empty()) engine::Log::Error("the camp has no idle areas; survivors stay where they stand");
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (!areas.empty()) {
      // Areas are dealt out in turn: with 3 areas, the survivor at index 4 goes to area 1. The
      // random shift of up to 1 on x and z keeps those in one area from standing on the same
      // point.
      engine::Vec3 p = areas[i % areas.size()]->position();
      p.x += engine::Random::Range(-1.0f, 1.0f);
      p.z += engine::Random::Range(-1.0f, 1.0f);
      characters[i]->transform()->SetPosition(p);
    }
    characters[i]->ReloadInitStatus();
  }

  const GameSceneData* gsd = WorldData();
  const SceneBaseData base = gsd ? gsd->baseData : SceneBaseData{};
  struct Target {
    int post;
    int left;
  };
  std::vector<Target> order;
  for (const std::string& name : base.initSort) {
    int post = 0;
    float share = 0;
    if (name == "Cooker") {
      post = IdPost::Chef;
      share = base.initCooker;
    } else if (name == "Fishing") {
      post = IdPost::Fishing;
      share = base.initFishing;
    } else if (name == "CatchMaterial") {
      post = IdPost::Wood;
      share = base.initCatchMaterial;
    } else if (name == "FishTransport") {
      post = IdPost::FishPorter;
      share = base.initFishTransport;
    } else if (name == "MaterialTransport") {
      post = IdPost::MaterialPorter;
      share = base.initMaterialTransport;
    } else {
      engine::Log::Error("没有设置该类型 " + name + " 的初始化，请补充");
      continue;
    }
    const UnitPostData* p = Post(post);
    BuildSceneBase* b = Building(p->buildId);
    if (!b || !b->unlock || p->Full() || !PostCanWork(post)) continue;
    // Rounded up, so a share above zero gives at least one worker: 0.5 of 3 seats is 1.5 and
    // becomes 2. Posts are kept in the order of initSort, which decides who picks first.
    order.push_back({post, static_cast<int>(std::ceil(share * static_cast<float>(p->postCount)))});
  }

  // By type, best quality first (the first come first among equals).
  std::map<SurvivorType, std::vector<Character*>> groups;
  for (Character* c : characters) groups[c->survivorType].push_back(c);
  for (auto& [type, list] : groups) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Character* a, const Character* b) { return a->survivorQuality > b->survivorQuality; });
  }
  // Each survivor is in both the overall list and its type's group, so it has to leave both or it
  // could be placed a second time.
  auto take = [&](Character* c) {
    std::erase(characters, c);
    std::erase(groups[c->survivorType], c);
  };
  auto place = [&](Character* c, Target& t) {
    const UnitPostData* p = Post(t.post);
    c->behaviorType = CharBehaviorType::Work;
    GoOnPost(c, t.post);
    c->workType = p->workType;
    if (!Into(p->buildId, c, CharBehaviorType::Work, p->workType)) {
      // A refused survivor goes to the camp and is already off both lists, so it takes no further
      // part in this placement.
      SendToCamp(c);
    } else if (BuildSceneBase* b = Building(p->buildId)) {
      b->CharacterDirectWork(c, t.post);
    }
    // Counts down even after a refusal, so a building that turns everyone away cannot keep the
    // loops below running.
    --t.left;
  };
  // All posts claim their own type before any post is topped up. With a single pass, an early post
  // could use up a specialist that a later one needs.
  for (Target& t : order) {
    auto& group = groups[GetSurvivorTypeFromPost(t.post)];
    while (t.left > 0 && !Post(t.post)->Full() && !group.empty()) {
      Character* c = group.front();
      take(c);
      place(c, t);
    }
  }
  // Remaining places go to whoever is next in roster order, whatever their type or quality. Full
  // is tested again because the rounded-up share is only a goal.
  for (Target& t : order) {
    while (t.left > 0 && !Post(t.post)->Full() && !characters.empty()) {
      Character* c = characters.front();
      take(c);
      place(c, t);
    }
  }

  const int sleep = base.initSurvivorToSleep, eat = base.initSurvivorToEat, queue = base.initSurvivorToEatQueue;
  const int total = sleep + eat + queue + base.initSurvivorToIdle;
  std::vector<Character*> rest;
  for (Character* c : characters) {
    // The four numbers act as weights. With sleep 2, eat 3, queue 1 and idle 4, a draw of 0 or 1
    // sleeps, 2 to 4 eats, 5 queues, and 6 or more looks for work. If all are zero, r is 0, no
    // comparison holds, and everyone looks for work.
    const int r = total > 0 ? engine::Random::Range(0, total) : total;
    if (r < sleep) {
      // The meter is drained to match the assignment: the first argument is hunger, the second
      // stamina.
      c->SpendHungerAndStamina(0, 100);
      c->isNowDoing = true;
      Goto(c, CharBehaviorType::Sleep, -1);
    } else if (r < sleep + eat) {
      c->SpendHungerAndStamina(100, 0);
      c->isNowDoing = true;
      Goto(c, CharBehaviorType::Eat, -1);
    } else if (r < sleep + eat + queue) {
      c->SpendHungerAndStamina(100, 0);
      c->isNowDoing = true;
      c->isNowQueue = true;
      Goto(c, CharBehaviorType::Eat, -1);
    } else {
      rest.push_back(c);
    }
  }
  // Held back until the eaters have been sent, because the cook's post counts as having work only
  // while someone waits to eat.
  for (Character* c : rest) Goto(c, CharBehaviorType::Work, -1);
}

// ---------------------------------------------------------------- fallbacks and the dashboard

namespace {
// Both are held by handle because either may be destroyed before the next frame. StopWork has to
// run first: SendToCamp resets workType, which StopWork needs to recognise a porter in the
// warehouse.
engine::Routine BackToCampNextFrame(engine::Handle<RaftCharPathManager> router, engine::Handle<Character> who) {
  co_await engine::NextFrame{};
  RaftCharPathManager* r = router.get();
  Character* c = who.get();
  if (!r || !c) co_return;
  r->StopWork(c);
  r->SendToCamp(c);
}
}  // namespace

bool RaftCharPathManager::WalkFailed(Character* character) {
  // A failed walk to the camp itself gets no fallback, since sending the survivor there again
  // could repeat without end. True means the return has been scheduled, not that it has happened.
  if (!character || character->buildId == kCampPlace) return false;
  engine::Log::Warning(character->gameObject()->name() + " cannot walk to building " +
                       std::to_string(character->buildId) + "; it goes back to the camp");
  // Next frame: the building that sent it may still be inside its own call.
  StartCoroutine(BackToCampNextFrame(engine::Handle<RaftCharPathManager>(this), engine::Handle<Character>(character)),
                 engine::RoutinePolicy::SurviveDeactivation);
  return true;
}

// Finds survivors whose behaviour is not backed by any record, so nothing would move them on. It
// only reads, and behaviour None never counts as stranded.
bool RaftCharPathManager::IsStranded(const Character* c) const {
  if (!c) return false;
  auto heldByBuilding = [this, c]() {
    BuildSceneBase* b = Building(c->buildId);
    if (!b) return false;
    if (auto* holder = dynamic_cast<const CharacterHolder*>(b)) return holder->HoldsCharacter(c);
    return true;  // a building that keeps no lists of its own counts as holding whoever it took in
  };
  switch (c->behaviorType) {
    case CharBehaviorType::Idle:
      return !InCamp(c);
    case CharBehaviorType::Work: {
      // Explorers are sent off without a seat in the table, so the seat test below would not find
      // them.
      if (c->buildId == IdBuildUnit::Discovery && c->workType == WorkType::Explore) return false;
      const UnitPostData* p = Post(c->postId);
      // A seat is enough for a worker. Without one, being held by the building also counts, as for
      // those FarmedFish sends in.
      if (p && p->Holds(c->id)) return false;
      return !heldByBuilding();
    }
    case CharBehaviorType::Eat:
      // Eating and sleeping have no seats to check, so the place, the building and the building's
      // own list must all agree.
      return !(c->postId == kEatPlace && c->buildId == IdBuildUnit::Kitchen && heldByBuilding());
    case CharBehaviorType::Sleep:
      return !(c->postId == kSleepPlace && c->buildId == kSleepPlace && heldByBuilding());
    default:
      return false;
  }
}

nlohmann::json RaftCharPathManager::Summary() const {
  nlohmann::json j;
  int count = 0, walking = 0, queued = 0, stranded = 0;
  float minHunger = 0, minStamina = 0;
  double idle = 0;
  // The four behaviours are entered up front so that they appear in the result even at zero.
  std::map<std::string, int> by{{"Work", 0}, {"Eat", 0}, {"Sleep", 0}, {"Idle", 0}};
  std::vector<CQueue*> queues;
  if (auto* rt = engine::Runtime::TryCurrent()) queues = rt->FindObjectsOfType<CQueue>();
  if (!CharacterManager::IsNull()) {
    for (Character* c : CharacterManager::Instance()->Survivors()) {
      // The first survivor sets the minimum; starting from 0 would hide any higher value. This
      // works because count is raised only after both minimums are taken. With no survivors both
      // stay 0.
      minHunger = count == 0 ? c->hungerAStat.value : std::min(minHunger, c->hungerAStat.value);
      minStamina = count == 0 ? c->staminaAStat.value : std::min(minStamina, c->staminaAStat.value);
      ++count;
      if (c->behaviorType != CharBehaviorType::None) ++by[std::string(EnumName(c->behaviorType))];
      walking += c->IsWalking() ? 1 : 0;
      for (CQueue* q : queues) {
        if (q->IsHasUser(c->transform())) {
          ++queued;
          // Stops at the first match, so a survivor found in several queues is counted once.
          break;
        }
      }
      stranded += IsStranded(c) ? 1 : 0;
      idle = std::max(idle, c->IdleSeconds());
    }
  }
  j["count"] = count;
  j["byBehaviour"] = by;
  j["walking"] = walking;
  j["queued"] = queued;
  j["stranded"] = stranded;
  j["minHunger"] = minHunger;
  j["minStamina"] = minStamina;
  // The longest idle time among all survivors, cut to whole seconds: 12.9 becomes 12.
  j["idleSeconds"] = static_cast<std::int64_t>(idle);
  return j;
}

}  // namespace driftholm

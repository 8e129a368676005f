/*
 * Runs the fishing place: survivors catch fish at seats, scoop bred fish from a pool, and porters
 * cart the catch to the kitchen. Into puts an arrival in the fishers' or porters' line or sends it
 * straight to a pool seat; Update then serves the lines and advances the timed seats. Walks end in
 * callbacks that hold handles, and most of these recheck that the survivor still owns its place
 * before going on. Catch and Scoop fill one shared storage, which StartTrip empties into a
 * porter's load. The level model supplies the places, so BuildUpGrade looks them all up again,
 * while CharacterStopWork undoes whatever step a survivor is in.
 */
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/buildings/catchfish/CatchFish.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/LineWalk.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingDelay.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/ShotManager.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/post/HandOver.h"
#include "game/buildings/post/PostWork.h"
#include "game/core/DataCenter.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/ObjectsShowOrHide.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CoreLinks.h"
#include "game/ui/ButtonTips.h"
#include "game/ui/SceneCanvas.h"
#include "game/core/CameraManager.h"

namespace driftholm {

using engine::Vec3;

// These are the same handles the copy constructor takes over, and OnCloned runs them through the
// clone map. A new scene handle has to be added to both lists, otherwise a clone either lacks it
// or keeps pointing at the source's objects.
DH_SCENE_FIELDS(CatchFish, workTransParent, workCQueue, transportCQueue, transportTransParent, breedTransParent,
                pathManager, globalPathManager, playableDirectors_Fish, playableDirectors_Porter,
                catchFishAquacultureArea_PlayableDirector)

namespace {
// Offset of the progress bars from the place they follow: three units up.
constexpr Vec3 kBarOffset{0, 3, 0};

// Attributes are fetched when their unit is upgraded, so one may still be null; callers pass a
// working default, such as 10 for the fishing time, 5 for the transport time and 1 for the catch.
float ValueOf(const std::shared_ptr<Attribute>& a, float fallback) { return a ? a->value : fallback; }

// The fish a porter still carries goes into the wallet as the kitchen would have taken it.
void CreditCarriedFood(Character* c) {
  hand_over::ForEachCarried(c->GetTaskResource(), [](ResourcesType what, const Currency& amount) {
    if (what == ResourcesType::Food) hand_over::CreditFood(amount);
  });
}

// Returns a reference, hence the static empty list for the time when no game data is loaded. With
// an empty list the storage's RefreshShow switches no fish object at all.
const std::vector<int>& FishResShowLevel() {
  static const std::vector<int> none;
  const auto* gd = G::dc().gd.get();
  return gd ? gd->globalBase.fishResShowLevel : none;
}
const std::vector<int>& FishCartShowLevel() {
  static const std::vector<int> none;
  const auto* gd = G::dc().gd.get();
  return gd ? gd->globalBase.fishCartShowLevel : none;
}

// Food at or below this number counts as low: a porter then waits or goes again even if the stored
// fish does not fill a cart. It is 1 when the settings are not there.
int FridgeFishCount() {
  const auto* gsd = G::dc().gsd.get();
  return gsd ? gsd->baseData.fridgeFishCount : 1;
}

// Factor on every catch and scoop. Without a game manager it is 1, so the fish counts unchanged
// rather than as zero.
float Markup() {
  GameManager* gm = Existing<GameManager>();
  return gm ? static_cast<float>(gm->GetIncomeMarkup()) : 1.0f;
}

void ShowFood(float value, Character* c, Vec3 offset) {
  if (CharacterCanvas* canvas = CharacterCanvas::Current()) canvas->ShowFoodValue(value, c->transform(), offset);
}

// Prefers the object's own animator over one further down. A null object gives null, so a timeline
// track whose prop is missing is bound to nothing instead of failing.
engine::Animator* AnimatorBelow(engine::GameObject* g) {
  if (!g) return nullptr;
  if (auto* a = g->GetComponent<engine::Animator>()) return a;
  return g->GetComponentInChildren<engine::Animator>(true);
}

void SetFlag(Character* c, const char* flag, bool on) {
  if (engine::Animator* a = c->animator.get()) a->SetBool(flag, on);
}

// Takes null on purpose: the delayed steps in StartTrip and CharacterStopWork pass a handle's
// content, which is null once the survivor is gone.
CharacterBody* BodyOf(Character* c) { return c ? c->characterBody.get() : nullptr; }
}  // namespace

// ---------------------------------------------------------------- storage

bool CatchFishResSeat::hasStorage(int slot) const {
  // True when a whole load for this slot is in stock; a slot without a known load size has none.
  // With a size of 20, a storage of 19.5 is not enough.
  auto it = onceTakeSize.find(slot);
  return it != onceTakeSize.end() && baseStorageCount_Fish >= Currency(it->second);
}

// The count board is updated on every call, the fish objects only on request. Objects and
// thresholds are paired by index and the shorter list ends the loop: with thresholds 1, 10 and 30
// and 12 fish stored, the first two objects show.
void CatchFishResSeat::RefreshShow(bool needFreshObjStatus) {
  if (WarehouseRes* w = warehouseRes.get()) {
    w->RefreshValue(baseStorageCount_Fish, Currency(0));
    w->RefreshShowStatus();
  }
  if (!needFreshObjStatus) return;
  const auto& levels = FishResShowLevel();
  for (std::size_t i = 0; i < levels.size() && i < obj.size(); ++i) {
    if (engine::GameObject* g = obj[i].get()) g->SetActive(baseStorageCount_Fish >= Currency(levels[i]));
  }
}

void CatchFishResSeat::Load() { baseStorageCount_Fish = Currency(PlayerPrefsDictionary::GetCount(kSaveKey, 0)); }

void CatchFishResSeat::Save() const {
  // Whole fish, as saved before; the fraction stays in the running storage.
  PlayerPrefsDictionary::SetInt(kSaveKey, static_cast<int>(std::floor(baseStorageCount_Fish.GetValueFloat())));
}

// ---------------------------------------------------------------- the pool

void CatchFishAquacultureArea::RefreshShow() {
  // Shows the pool's fish step by step as the batch grows. With 4 children at half the growth time
  // the thresholds are 0, 0.25, 0.5 and 0.75, so three show and the last stays hidden. A growth
  // time of zero counts as fully grown, which also avoids the division.
  engine::Transform* fx = fishBreedFxTrans.get();
  if (!fx) return;
  const auto& kids = fx->children();
  const float grown = workTime > 0 ? postSeat.time / workTime : 1.0f;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    kids[i]->gameObject()->SetActive(grown >= static_cast<float>(i) / static_cast<float>(kids.size()));
  }
}

// The argument is a share of a whole batch, not a number of fish: 0.2 of a batch of 50 takes 10.
// If just 4 are left the take is 4, so the batch cannot go below zero.
float CatchFishAquacultureArea::GetTakeRes(float onceTakeValue) {
  const float take = std::min(baseStorageCount_Fish, onceTakeValue * BatchSize());
  baseStorageCount_Fish = std::max(0.0f, baseStorageCount_Fish - take);
  return take;
}

// Ends a harvest. With isTaking cleared UpdatePool no longer stops at it, growth counts from zero
// again, and promises made against the old batch do not weigh on the next one.
void CatchFishAquacultureArea::endTaking() {
  isTaking = false;
  postSeat.time = 0;
  basePreTakeCount_Fish = 0;
}

// ---------------------------------------------------------------- set-up

CatchFish::CatchFish(const CatchFish& o)
    : BuildSceneBase(o),
      workTransParent(o.workTransParent),
      workCQueue(o.workCQueue),
      transportCQueue(o.transportCQueue),
      transportTransParent(o.transportTransParent),
      breedTransParent(o.breedTransParent),
      pathManager(o.pathManager),
      globalPathManager(o.globalPathManager),
      playableDirectors_Fish(o.playableDirectors_Fish),
      playableDirectors_Porter(o.playableDirectors_Porter),
      catchFishAquacultureArea_PlayableDirector(o.catchFishAquacultureArea_PlayableDirector) {}

void CatchFish::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void CatchFish::Start() {
  // Init calls this too, so the attribute serves as the mark that set-up was done and is not
  // registered a second time.
  if (transportWorkTime) return;
  const auto* gsd = G::dc().gsd.get();
  // A missing or non-positive setting becomes 5 seconds; porters divide the timeline's length by
  // this value to get its speed.
  const int t = gsd && gsd->baseData.CatchFish_TransportTime > 0 ? gsd->baseData.CatchFish_TransportTime : 5;
  transportWorkTime = BuildAttributeMgr::Instance()->AddAttribute("CatchFish_TransportTime", static_cast<float>(t));
}

// Runs once. Transport time, breeding seats, pool timing and the stored fish are all in place
// before the base class does its own part, and Update does nothing until init is set.
void CatchFish::Init() {
  if (init) return;
  Start();
  // One breeding seat per child, in child order. That index is what goingToBreed_, PoolArrive and
  // Scoop use for the seat, so the order has to stay as it is. PlaceSlotsAndPool later points the
  // seats at the level model's places.
  if (engine::Transform* parent = breedTransParent.get()) {
    for (engine::Transform* child : parent->children()) {
      PostSeat s;
      s.seat = engine::Handle<engine::Transform>(child);
      breedPostSeat.push_back(s);
    }
  }
  // Only positive settings replace the values already held. A share of zero would let scoops take
  // nothing, and the batch would never run down to the point where the harvest ends.
  if (const auto* gsd = G::dc().gsd.get()) {
    if (gsd->baseData.fishBreedWorkTime > 0) fishBreedWorkTime = gsd->baseData.fishBreedWorkTime;
    if (gsd->baseData.fishBreedOneceTakeValue > 0) fishBreedOneceTakeValue = gsd->baseData.fishBreedOneceTakeValue;
  }
  catchFishAquacultureArea.postSeat = PostSeat{};
  // Growth time follows the same rule: without data, or with a value of zero or less, the pool
  // keeps the time it has.
  if (const auto* gd = G::dc().gd.get(); gd && gd->globalBase.fishBreedCreateTime > 0) {
    catchFishAquacultureArea.workTime = gd->globalBase.fishBreedCreateTime;
  }
  catchFishResSeat.Load();
  BuildSceneBase::Init();
}

void CatchFish::Unlock() {
  BuildSceneBase::Unlock();
  // The count board is made once, and only if a scene canvas exists; a later Unlock finds the
  // handle set and just refreshes what is shown.
  if (!catchFishResSeat.warehouseRes && Existing<SceneCanvas>()) {
    if (engine::GameObject* g = Existing<SceneCanvas>()->GetFishBuildResource()) {
      if (auto* w = g->GetComponent<WarehouseRes>()) {
        w->unitType = TypeId(UnitType::CatchFishTransport);
        w->SetIcon("AllResIcon/Food");
        catchFishResSeat.warehouseRes = engine::Handle<WarehouseRes>(w);
      }
      engine::Transform* at = nullptr;
      // The level model may carry a CountBoard child as the place for the number. Without a model
      // or without that child the board hangs two units above the building.
      if (Seat* s = levelShowSeat.get()) at = s->transform()->Find("CountBoard");
      g->transform()->SetPosition(at ? at->position() : transform()->position() + Vec3{0, 2, 0});
      // Read face on from the camera (this world's camera looks along +z, not +x).
      g->transform()->SetForward(SceneCanvas::CameraForward());
    }
  }
  // The storage keeps its own copy of the handle list, so it has to be handed over again here and
  // in BuildUpGrade; otherwise it would switch objects of an earlier model.
  catchFishResSeat.obj = fishResStorages;
  catchFishResSeat.RefreshShow(true);
}

// Model parts are known by number alone: 0 stored fish, 1 fishing timelines' places, 2 rods, 3
// where rods are fetched, 4 porters' places, 6 seat boards, 7 pool fish, 8 and 11 the pool's
// locked and open looks, 9 the tap hint, 10 the breeding line. Null without a level model, so
// callers check.
engine::GameObject* CatchFish::GetNomoalSeatObj(int index) const {
  Seat* s = levelShowSeat.get();
  return s ? s->At(index) : nullptr;
}

// Compares addresses, so the pointer must be to an element of queueWorkSeats itself and not to a
// copy. A pointer that is not found gives 0, the same answer as the first seat.
int CatchFish::GetWorkIndex_Fish(const PostSeat* postSeat) const {
  for (std::size_t i = 0; i < queueWorkSeats.size(); ++i) {
    if (&queueWorkSeats[i] == postSeat) return static_cast<int>(i);
  }
  return 0;
}

float CatchFish::GetFishTimeBonus(const Character* c) const {
  return static_cast<float>(engine::Time::deltaTime()) * (c ? c->GetfishGainAStatTimeBounus() : 0.0f);
}

// Finds the seat time at which the timeline must leave its loop so that its closing part ends with
// the work. For a timeline of 20 s whose loop ends at 15 and a work time of 60, that is 60 - (20 -
// 15) = 55. The first timeline stands for all seats, and the result has to be renewed whenever the
// work time changes.
void CatchFish::UpdateRealEndTime() {
  engine::PlayableDirector* d0 = playableDirectors_Fish.empty() ? nullptr : playableDirectors_Fish[0].get();
  const float D = d0 ? static_cast<float>(d0->duration()) : 0.0f;
  const float W = ValueOf(workTime, 10);
  fishStartTime = static_cast<float>(kFishLoopStartFrame) / kFishTotalFrames * D;
  fishEndTime = static_cast<float>(kFishLoopEndFrame) / kFishTotalFrames * D;
  realEndTime = W - (D - fishEndTime);
}

// Stretches a short timeline over a longer work time by repeating its middle. Returns the time to
// jump to, or -1 to let it play on; UpdateFishing asks every frame.
float CatchFish::LoopJumpTime(float timelineTime, float seatTime, float start, float end, float realEnd, float W,
                              float D) {
  // Jumps only past the loop's end, and only while the seat has not reached the real end. When the
  // work time is no longer than the timeline there is no loop at all; FisherAtSeat speeds the
  // timeline up instead.
  if (!(timelineTime > end && seatTime > start && seatTime < realEnd && W > D)) return -1;
  // With a loop from 5 to 15, a real end of 55 and a seat time of 25, 30 s are left, so the jump
  // goes to 5. At a seat time of 48 only 7 are left, so it goes to 15 - 7 = 8 and the loop's end
  // comes exactly at 55.
  const float left = realEnd - seatTime;
  // A whole loop still fits: back to its start; else so far back that the loop's end comes as
  // the seat's time reaches the real end.
  return left >= end - start ? start : end - left;
}

// Rounds down and keeps to the places that exist: 3.7 with 5 places gives 3, and 8 gives 5. The
// inner max keeps the upper bound from falling below zero, since clamp needs its bounds in order.
int CatchFish::FishingSeatsFor(float value, int places) {
  return std::clamp(static_cast<int>(std::floor(value)), 0, std::max(places, 0));
}

// One unlocked slot whose whole load is in stock is enough. Sizes are also recorded for units not
// yet open, so keys at or beyond the slot count are passed over: with sizes 10 and 30, one slot
// and 20 fish, the first size makes it true.
bool CatchFish::CanCarry(const std::map<int, int>& onceTakeSize, int slots, const Currency& storage) {
  for (const auto& [k, size] : onceTakeSize) {
    if (k < slots && storage >= Currency(size)) return true;
  }
  return false;
}

// Decides what happens to the porter at the front of the line. It uses nothing but its arguments,
// and the order of the tests matters: a closed or full kitchen outweighs a cart that is ready to
// load.
CatchFish::PorterCall CatchFish::DispatchDecision(bool kitchenUnlocked, bool canLoad, bool canPorterFish,
                                                  const Currency& storage, const Currency& food, int fridgeFishCount,
                                                  bool fridgeFull) {
  // No kitchen to take the fish, or no room in its fridge: the porter goes where work is rather
  // than wait in the line for good.
  if (!kitchenUnlocked || fridgeFull) return PorterCall::Leave;
  if (canLoad) return PorterCall::Dispatch;
  // No cart or slot is free now, but waiting pays: either a full load is in stock, or there is
  // some fish and food is low. With 3 fish, 0 food and a limit of 1 the porter waits; with 2 food
  // and no full load it leaves.
  if (canPorterFish || (storage > Currency(0) && food <= Currency(fridgeFishCount))) return PorterCall::Wait;
  return PorterCall::Leave;
}

// ---------------------------------------------------------------- level model and units

void CatchFish::BuildUpGrade(int newLevel) {
  // The base class goes first because everything below reads curLevelModel. Handles into the model
  // are then looked up afresh, while seats, users and running work stay as they were.
  BuildSceneBase::BuildUpGrade(newLevel);
  levelShowSeat = {};
  if (curLevelModel) {
    const auto seats = curLevelModel->GetComponentsInChildren<Seat>(true);
    if (!seats.empty()) levelShowSeat = engine::Handle<Seat>(seats.front());
  }
  // Gives a copy of the part's children, or an empty list when the model lacks it. The loops below
  // then simply do not run.
  auto kids = [this](int index) {
    engine::GameObject* g = GetNomoalSeatObj(index);
    return g ? g->transform()->children() : std::vector<engine::Transform*>{};
  };
  fishResStorages.clear();
  for (engine::Transform* t : kids(0)) fishResStorages.emplace_back(t->gameObject());
  catchFishResSeat.obj = fishResStorages;
  engine::GameObject* rack = GetNomoalSeatObj(2);
  engine::GameObject* rodWork = GetNomoalSeatObj(3);
  fishRodTransParent =
      rack ? engine::Handle<engine::Transform>(rack->transform()) : engine::Handle<engine::Transform>();
  fishRodWorkTrans =
      rodWork ? engine::Handle<engine::Transform>(rodWork->transform()) : engine::Handle<engine::Transform>();
  const auto rods = kids(2);
  // Rods already unlocked get their place in the new rack. One in use stays hidden there, because
  // its fisher has it in hand and it would otherwise be seen twice.
  for (std::size_t i = 0; i < FishingRods.size() && i < rods.size(); ++i) {
    FishingRods[i].seat = engine::Handle<engine::Transform>(rods[i]);
    rods[i]->gameObject()->SetActive(FishingRods[i].seatState != SeatState::Using);
  }
  fishBoards.clear();
  for (engine::Transform* t : kids(6)) fishBoards.emplace_back(t->gameObject());
  // One board per unlocked seat; UnitUpGrade switches on the further ones as seats are added.
  for (std::size_t i = 0; i < fishBoards.size(); ++i) fishBoards[i]->SetActive(i < queueWorkSeats.size());
  const auto anchors = kids(1);
  for (std::size_t i = 0; i < playableDirectors_Fish.size() && i < anchors.size(); ++i) {
    engine::PlayableDirector* d = playableDirectors_Fish[i].get();
    if (!d) continue;
    d->transform()->SetPosition(anchors[i]->position());
    // A fisher at work has to move along with its timeline. It is found through the timeline's own
    // binding, which may be a component or a game object, and then set on its seat.
    if (d->isPlaying() && i < queueWorkSeats.size()) {
      auto* g = dynamic_cast<engine::Component*>(d->GetGenericBinding("Animation Track"));
      engine::GameObject* bound =
          g ? g->gameObject() : dynamic_cast<engine::GameObject*>(d->GetGenericBinding("Animation Track"));
      if (bound) {
        if (Character* c = bound->GetComponentInParent<Character>(); c && queueWorkSeats[i].seat) {
          c->transform()->SetPosition(queueWorkSeats[i].seat->position());
        }
      }
    }
  }
  const auto porterAnchors = kids(4);
  for (std::size_t i = 0; i < playableDirectors_Porter.size() && i < porterAnchors.size(); ++i) {
    if (engine::PlayableDirector* d = playableDirectors_Porter[i].get())
      d->transform()->SetPosition(porterAnchors[i]->position());
  }
  // Comes last, since it reads levelShowSeat, which was renewed above.
  PlaceSlotsAndPool();
}

// Ties the parts that live outside the level model, such as transport slots, timelines and bars,
// to the places of the current one, and finds the pool's parts again.
void CatchFish::PlaceSlotsAndPool() {
  if (engine::GameObject* lockLook = GetNomoalSeatObj(8)) lockLook->SetActive(!unlockBreed);
  if (engine::GameObject* openLook = GetNomoalSeatObj(11)) openLook->SetActive(unlockBreed);
  engine::GameObject* pool = GetNomoalSeatObj(7);
  catchFishAquacultureArea.fishBreedFxTrans =
      pool ? engine::Handle<engine::Transform>(pool->transform()) : engine::Handle<engine::Transform>();
  catchFishAquacultureArea.postSeat.seat = catchFishAquacultureArea.fishBreedFxTrans;
  engine::GameObject* tip = GetNomoalSeatObj(9);
  fishBreedCanClickTip = tip ? engine::Handle<engine::GameObject>(tip) : engine::Handle<engine::GameObject>();
  breedBox = {};
  if (Seat* s = levelShowSeat.get()) {
    if (engine::Transform* box = s->transform()->Find("BreedCollider"))
      breedBox = engine::Handle<engine::GameObject>(box->gameObject());
  }
  // The tap box and the hint go together and show only for a grown batch in an unlocked pool, so a
  // model change during growth does not make the pool tappable.
  const bool ready = catchFishAquacultureArea.isReady() && unlockBreed;
  if (engine::GameObject* b = breedBox.get()) {
    b->SetLayer(GameManager::kBreedingPoolLayer);
    b->SetActive(ready);
  }
  if (engine::GameObject* t = fishBreedCanClickTip.get()) t->SetActive(ready);
  if (engine::GameObject* q = GetNomoalSeatObj(10)) {
    if (auto* cq = q->GetComponent<CQueue>()) {
      breedTrans = engine::Handle<CQueue>(cq);
      // The children of the breeding line serve twice: each one places both the timeline and the
      // seat of its index, which keeps the survivor and its animation together.
      const auto places = q->transform()->children();
      for (std::size_t i = 0; i < catchFishAquacultureArea_PlayableDirector.size() && i < places.size(); ++i) {
        if (auto* d = catchFishAquacultureArea_PlayableDirector[i].get())
          d->transform()->SetPosition(places[i]->position());
      }
      for (std::size_t i = 0; i < breedPostSeat.size() && i < places.size(); ++i) {
        breedPostSeat[i].seat = engine::Handle<engine::Transform>(places[i]);
        // A bar made earlier still follows the old place, so it has to be pointed at the new one.
        if (Bar* b = breedPostSeat[i].bar.get()) b->SetFollow(places[i], kBarOffset);
      }
    }
  }
  // The slots belong to the scene, not to the model, so they are moved rather than replaced. The
  // seat handles in queueWorkSeats_Transport stay valid and move with them.
  if (engine::Transform* slots = transportTransParent.get()) {
    const auto anchors =
        GetNomoalSeatObj(4) ? GetNomoalSeatObj(4)->transform()->children() : std::vector<engine::Transform*>{};
    for (std::size_t k = 0; k < slots->children().size() && k < anchors.size(); ++k) {
      slots->children()[k]->SetPosition(anchors[k]->position());
    }
  }
  if (WarehouseRes* w = catchFishResSeat.warehouseRes.get()) {
    if (Seat* s = levelShowSeat.get()) {
      if (engine::Transform* at = s->transform()->Find("CountBoard")) w->transform()->SetPosition(at->position());
    }
  }
}

// Turns a unit's new value into seats, rods, carts or attributes. Existing entries are kept and
// only missing ones added, so a repeated call with the same value adds nothing. The base class
// runs last, for every id.
void CatchFish::UnitUpGrade(int id, int newLevel) {
  auto* upgrade = UpgradeManager::Instance();
  const float v = upgrade->GetUnitValue(id);
  auto* attrs = BuildAttributeMgr::Instance();
  if (id == IdBuildUnit::CatchFishSeat) {
    // One rounding for seats and the post: the value's whole part.
    const int whole = std::max(0, static_cast<int>(std::floor(v)));
    RaftCharPathManager::Instance()->UnlockPost(IdBuildUnit::CatchFish, IdPost::Fishing, whole);
    const std::size_t n = queueWorkSeats.size();
    engine::Transform* parent = workTransParent.get();
    const int places = parent ? static_cast<int>(parent->children().size()) : 0;
    // Starts at the number of seats already there: with two seats and a value of 3 only index 2 is
    // added. Without a parent there are zero places, so the loop never reaches the parent pointer.
    for (int i = static_cast<int>(n); i < FishingSeatsFor(v, places); ++i) {
      PostSeat s;
      s.seat = engine::Handle<engine::Transform>(parent->children()[static_cast<std::size_t>(i)]);
      queueWorkSeats.push_back(s);
      if (!fishBoards.empty()) {
        if (auto* b =
                fishBoards[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(fishBoards.size()) - 1))].get())
          b->SetActive(true);
      }
    }
    engine::Transform* rack = fishRodTransParent.get();
    const int rods = rack ? static_cast<int>(rack->children().size()) : 0;
    // Rods follow the seat count but are limited by the rack's children, so there can be fewer
    // rods than seats; FisherAtRack copes with a fisher who gets none.
    for (int i = static_cast<int>(FishingRods.size()); i < std::clamp(whole, 0, rods); ++i) {
      QueueSeat r;
      r.seat = engine::Handle<engine::Transform>(rack->children()[static_cast<std::size_t>(i)]);
      r.seat->gameObject()->SetActive(true);
      FishingRods.push_back(r);
    }
  } else if (id == IdBuildUnit::CatchFishTool) {
    if (!baseFishingReward || baseFishingReward->name.empty()) baseFishingReward = attrs->GetAttribute(IdBuildUnit::CatchFishTool);
  } else if (id == IdBuildUnit::CatchFishTime) {
    if (!workTime) {
      workTime = attrs->GetAttribute(IdBuildUnit::CatchFishTime);
      if (workTime) {
        // The attribute keeps this callback, so it holds a handle: if the building is gone by the
        // time the value changes, nothing happens.
        engine::Handle<CatchFish> self(this);
        workTime->UpdateFinishAction = [self](float) {
          if (self) self->UpdateRealEndTime();
        };
      }
    }
    // Loop times depend on the work time and are worked out on each upgrade of this unit,
    // including the first, when the callback has only just been set.
    UpdateRealEndTime();
  } else if (id == IdBuildUnit::CatchFishDiamond1 || id == IdBuildUnit::CatchFishDiamond2) {
    // The first diamond unit raises the fishing tool's attribute and the second the pool's, each
    // under a name of its own so that the two bonuses stay apart.
    attrs->UpdateAttributeValue(id == IdBuildUnit::CatchFishDiamond1 ? UnitType::CatchFishTool : UnitType::CatchFishPool,
                                id == IdBuildUnit::CatchFishDiamond1 ? "CatchFishDiamond1" : "CatchFishDiamond2", v, BonusType::Doubling);
    DiamondUnitUpgrade(id, newLevel);
  } else if (id == IdBuildUnit::CatchFishPool) {
    // Opening the pool happens once. From then on UpdatePool no longer returns at the unlockBreed
    // test and the first batch starts to grow.
    if (!unlockBreed && newLevel >= 1) {
      unlockBreed = true;
      if (engine::GameObject* g = GetNomoalSeatObj(8)) g->SetActive(false);
      if (engine::GameObject* g = GetNomoalSeatObj(11)) g->SetActive(true);
      catchFishAquacultureArea.baseStorageSize_Fish = attrs->GetAttribute(IdBuildUnit::CatchFishPool);
    }
  } else if (id / 100 == TypeId(UnitType::CatchFishTransport)) {
    // k is the unit's number from zero and the key of the load sizes; the map turns it into a
    // position in queueWorkSeats_Transport, which depends on the order of unlocking. Opening the
    // first and then the third unit maps 0 to 0 and 2 to 1.
    const int k = id - IdBuildUnit::CatchFishTransport1;
    const bool exists = queueWorkSeats_TransportDic.contains(k);
    // Before level 1, or once the slot exists, the call changes just the load size. A slot and its
    // cart are added a single time.
    if (newLevel < 1 || exists) {
      catchFishResSeat.onceTakeSize[k] = static_cast<int>(v);
    } else if (engine::Transform* slots = transportTransParent.get();
               slots && k < static_cast<int>(slots->children().size())) {
      engine::Transform* slotAt = slots->children()[static_cast<std::size_t>(k)];
      PostSeat slot;
      slot.seat = engine::Handle<engine::Transform>(slotAt);
      queueWorkSeats_TransportDic[k] = static_cast<int>(queueWorkSeats_Transport.size());
      queueWorkSeats_Transport.push_back(slot);
      QueueSeat cart;
      // The cart stands up to two levels below the slot, as first child of its first child. Where
      // a level is missing the search stops at the last one found, so the cart has a place in any
      // case.
      engine::Transform* cartAt = slotAt;
      if (!slotAt->children().empty()) {
        cartAt = slotAt->children()[0];
        if (!cartAt->children().empty()) cartAt = cartAt->children()[0];
      }
      cart.seat = engine::Handle<engine::Transform>(cartAt);
      cartAt->gameObject()->SetActive(true);
      // Each slot adds one cart in the same step, so both lists have equal length and the same
      // order.
      catchFishResSeat.queueWorkSeats.push_back(cart);
      if (!catchFishResSeat.onceTakeSize.contains(k)) catchFishResSeat.onceTakeSize[k] = static_cast<int>(v);
      RaftCharPathManager::Instance()->UnlockPost(IdBuildUnit::CatchFish, IdPost::FishPorter, static_cast<int>(queueWorkSeats_Transport.size()));
    }
  }
  BuildSceneBase::UnitUpGrade(id, newLevel);
}

void CatchFish::OhterBuildUpGrade(int buildId, int) {
  if (buildId != IdBuildUnit::Camp) return;
  // After a camp upgrade, survivors in the middle of work are set back on their seats. Those still
  // on the way are left alone, since their walk brings them there.
  auto putBack = [](PostSeat& s) {
    Character* c = UserOf(s);
    if (c && s.seatState == SeatState::Using && s.seat) c->transform()->SetPosition(s.seat->position());
  };
  for (auto& s : queueWorkSeats) putBack(s);
  for (auto& s : queueWorkSeats_Transport) putBack(s);
  putBack(catchFishAquacultureArea.postSeat);
}

// Adds a named entry to the fishing time for the guided first catch; EndGuidanceSpeedUp must
// remove it by the very same name. The flag makes UpdateFishing end it at the first finished
// cycle.
void CatchFish::GuidanceFishSpeedUp() {
  IsGuidanceSpeedUp = true;
  if (workTime) workTime->AddValue("GuidanceSpeedUp", -0.9f, BonusType::Doubling);
}

// Also drops an entry of the same name from the survivor's walking speed, reports the guide step
// and sets the first timeline back to normal speed, as FisherAtSeat may have quickened it for the
// short work time.
void CatchFish::EndGuidanceSpeedUp(Character* c) {
  IsGuidanceSpeedUp = false;
  if (c) c->speedAStat.RemoveValue("GuidanceSpeedUp");
  if (workTime) workTime->RemoveValue("GuidanceSpeedUp");
  if (const auto& step = Links().guideStep) step("Step1_4_1");
  if (!playableDirectors_Fish.empty()) {
    if (auto* d = playableDirectors_Fish[0].get()) d->SetSpeed(1);
  }
}

// ---------------------------------------------------------------- arrivals

bool CatchFish::Into(Character* c, CharBehaviorType behaviour, WorkType work) {
  // A missing survivor is the one case that is refused. Work other than fishing or carrying is
  // accepted without sending the survivor anywhere.
  if (!c) return false;
  BuildSceneBase::Into(c, behaviour, work);
  c->workType = work;
  c->behaviorType = behaviour;
  engine::Handle<Character> h(c);
  engine::Handle<CatchFish> self(this);
  // Sends the survivor to the end of a line. During the walk it is in no line yet, so
  // walkingToQueue_ keeps it known to HoldsCharacter; on arrival it moves from that list into the
  // line. The callback checks building, survivor and line, as each may be gone by then.
  auto joinLine = [this, c, h, self](CQueue* line) {
    if (!line) return;
    engine::Handle<CQueue> q(line);
    walkingToQueue_.push_back(h);
    engine::Transform* end = LineEntry(*line);
    c->Clean();
    c->NavMove(end ? end->position() : transform()->position(), [self, h, q] {
      CatchFish* me = self.get();
      Character* who = h.get();
      if (!me || !who) return;
      std::erase_if(me->walkingToQueue_, [who](const auto& w) { return !w || w.get() == who; });
      if (CQueue* line = q.get()) line->Enqueue(who->transform(), WalkWith(who));
    });
  };
  if (work == WorkType::Porter) {
    joinLine(transportCQueue.get());
    return true;
  }
  if (work != WorkType::Fish) return true;
  auto& pool = catchFishAquacultureArea;
  // A pool being harvested comes before the rod as long as fish is left and a seat is idle. If
  // every seat is taken, the survivor falls through to the fishers' line.
  if (pool.isTaking && pool.HasLeft()) {
    for (std::size_t i = 0; i < breedPostSeat.size(); ++i) {
      PostSeat& s = breedPostSeat[i];
      if (s.seatState != SeatState::Idle) continue;
      // The seat is marked and a scoop promised at once, before the walk. Otherwise the next
      // arrival would choose the same seat or count on the same fish.
      s.seatState = SeatState::Going;
      c->ShowEmoji(EmojiType::Breed);
      pool.GetPreTakeRes(fishBreedOneceTakeValue);
      pool.takeCharacters.push_back(h);
      // The seat has no user until the survivor arrives, so this pair is the only record of which
      // seat it is heading for; CharacterStopWork needs it to open the seat again.
      goingToBreed_.emplace_back(h, static_cast<int>(i));
      const int seat = static_cast<int>(i);
      c->Clean();
      c->NavMove(s.seat ? s.seat->position() : transform()->position(), [self, h, seat] {
        if (self && h) self->PoolArrive(h.get(), seat);
      });
      return true;
    }
  }
  joinLine(workCQueue.get());
  return true;
}

// Looks through every stage a survivor can be in here: walking to a line, standing in one, on a
// seat, holding a cart, or on the way to the pool. A new stage has to be added here as well as in
// CharacterStopWork.
bool CatchFish::HoldsCharacter(const Character* c) const {
  const engine::Transform* t = c->transform();
  for (const auto& w : walkingToQueue_) {
    if (w.get() == c) return true;
  }
  for (const CQueue* q : {workCQueue.get(), transportCQueue.get(), breedTrans.get()}) {
    if (q && q->IsHasUser(t)) return true;
  }
  auto on = [t](const auto& seats) {
    for (const auto& s : seats) {
      if (s.user.get() == t) return true;
    }
    return false;
  };
  if (on(queueWorkSeats) || on(queueWorkSeats_Transport) || on(breedPostSeat) || on(catchFishResSeat.queueWorkSeats))
    return true;
  for (const auto& tc : catchFishAquacultureArea.takeCharacters) {
    if (tc.get() == c) return true;
  }
  return false;
}

// ---------------------------------------------------------------- every frame

void CatchFish::Update() {
  if (!init) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  // Lines are served before the seats advance, so a seat that comes free during this frame is
  // filled in the next one at the earliest.
  DispatchFishers();
  DispatchPorters();
  UpdateFishing(dt);
  UpdatePorters(dt);
  UpdateBreedSeats(dt);
  UpdatePool(dt);
}

// Gives the front fisher the first idle seat. The seat is booked before the walk, which leads by
// way of the rods; the later steps compare the seat's user and stop if the booking is no longer
// theirs.
void CatchFish::DispatchFishers() {
  hand_over::ServeFront(
      workCQueue.get(),
      [&] {
        return hand_over::FirstOpen(queueWorkSeats.size(),
                                    [&](std::size_t i) { return queueWorkSeats[i].seatState == SeatState::Idle; });
      },
      [&](int seat, Character* c) {
        queueWorkSeats[static_cast<std::size_t>(seat)].AddUser(c->transform());
        engine::Handle<CatchFish> self(this);
        engine::Handle<Character> h(c);
        c->Clean();
        c->NavMove(fishRodWorkTrans ? fishRodWorkTrans->position() : transform()->position(), [self, h, seat] {
          if (self && h) self->FisherAtRack(h.get(), seat);
        });
      });
}

void CatchFish::FisherAtRack(Character* c, int seat) {
  if (seat >= static_cast<int>(queueWorkSeats.size()) ||
      queueWorkSeats[static_cast<std::size_t>(seat)].user.get() != c->transform())
    return;
  // Takes the first idle rod: shown in the hand, hidden on the rack, and marked with its user so
  // that ReturnRods can find it. If none is idle the fisher goes on to its seat without one.
  for (auto& rod : FishingRods) {
    if (rod.seatState != SeatState::Idle) continue;
    if (CharacterBody* body = BodyOf(c)) body->ShowProp(PropName::FishingRod);
    if (rod.seat) rod.seat->gameObject()->SetActive(false);
    rod.seatState = SeatState::Using;
    rod.user = engine::Handle<engine::Transform>(c->transform());
    break;
  }
  engine::Handle<CatchFish> self(this);
  engine::Handle<Character> h(c);
  PostSeat& s = queueWorkSeats[static_cast<std::size_t>(seat)];
  c->NavMove(s.seat ? s.seat->position() : transform()->position(), [self, h, seat] {
    if (self && h) self->FisherAtSeat(h.get(), seat);
  });
}

// Reached at the end of the second walk. Time starts to count only when the state becomes Using,
// which is why that is set after the timeline has been prepared.
void CatchFish::FisherAtSeat(Character* c, int seat) {
  PostSeat& s = queueWorkSeats[static_cast<std::size_t>(seat)];
  if (s.user.get() != c->transform()) return;
  c->transform()->SetLocalEulerAngles(Vec3{0, 0, 0});
  if (s.seat) c->transform()->SetRotation(s.seat->rotation());
  engine::PlayableDirector* d = seat < static_cast<int>(playableDirectors_Fish.size())
                                    ? playableDirectors_Fish[static_cast<std::size_t>(seat)].get()
                                    : nullptr;
  if (d) {
    // The timeline is shared by all who use this seat, so every track is bound anew to the current
    // fisher, its rod and the line at the rod's first part. A missing rod binds null rather than
    // leaving the last fisher's.
    d->SetGenericBinding("Animation Track", c->animator.get());
    engine::GameObject* rod = BodyOf(c) ? BodyOf(c)->GetProp(PropName::FishingRod) : nullptr;
    engine::GameObject* line = nullptr;
    if (rod) {
      if (auto* rs = rod->GetComponent<Seat>()) line = rs->At(0);
    }
    d->SetGenericBinding("Animation Track (1)", AnimatorBelow(line));
    d->SetGenericBinding("Animation Track (2)", rod ? rod->GetComponent<engine::Animator>() : nullptr);
    d->SetGenericBinding("Activation Track", line);
    d->Stop();
    d->Play();
    const float W = ValueOf(workTime, 10);
    // A timeline longer than the work is sped up to end with it: 20 s of timeline for 10 s of work
    // runs at speed 2. Shorter ones are stretched by LoopJumpTime.
    if (d->duration() > W && W > 0) d->SetSpeed(d->duration() / W);
  }
  s.seatState = SeatState::Using;
  c->PlayAnimation("Idle");
}

void CatchFish::UpdateFishing(float dt) {
  const float W = ValueOf(workTime, 10);
  for (std::size_t i = 0; i < queueWorkSeats.size(); ++i) {
    PostSeat& s = queueWorkSeats[i];
    if (s.seatState != SeatState::Using) continue;
    // The survivor may have vanished while seated; the seat is then cleared so that the line can
    // use it.
    Character* c = UserOf(s);
    if (!c) {
      post_work::Vacate(s);
      continue;
    }
    const bool full = post_work::Advance(s, dt + GetFishTimeBonus(c), W, kBarOffset);
    engine::PlayableDirector* d = i < playableDirectors_Fish.size() ? playableDirectors_Fish[i].get() : nullptr;
    if (d) {
      const float to = LoopJumpTime(static_cast<float>(d->time()), s.time, fishStartTime, fishEndTime, realEndTime, W,
                                    static_cast<float>(d->duration()));
      if (to >= 0) d->SetTime(to);
    }
    if (!full) continue;
    post_work::EndCycle(s);
    // A survivor who is no longer set to work finishes the cycle without a catch.
    if (c->behaviorType != CharBehaviorType::Work) continue;
    if (IsGuidanceSpeedUp) EndGuidanceSpeedUp(c);
    Catch(static_cast<int>(i), c);
  }
}

// One finished cycle: cost, catch, reports, and then the choice whether to stay. If neither the
// survivor's state nor the router asks it to go, it keeps its seat and the next cycle runs.
void CatchFish::Catch(int seat, Character* c) {
  c->SpendHungerAndStamina(StaminaSpendMeterType::Fish);
  const float reward = ValueOf(baseFishingReward, 1);
  const float markup = Markup();
  const Currency caught(reward * markup);
  catchFishResSeat.Add(caught);
  ProductionStats::Add("fish", caught.GetValueFloat());
  ShowFood(static_cast<float>(caught.GetValueFloat()), c, Vec3{0, 1, 0});
  // The mission counts whole fish before the markup, unlike the storage: a reward of 2.5 with a
  // markup of 2 stores 5 but reports 2 x 2 = 4.
  ReportMissionProgress(ConditionType::CaughtFish, Currency(markup * std::floor(reward)), -999);
  auto* router = RaftCharPathManager::Instance();
  const bool abnormal = c->IsAbnormalState();
  if (abnormal || router->IsNeedLeave(c, IdPost::Fishing)) {
    PostSeat& s = queueWorkSeats[static_cast<std::size_t>(seat)];
    // The seat is given up before the walk back so that the next fisher need not wait for it. The
    // rod stays marked as used until the survivor has brought it to the rack.
    s.Free();
    if (seat < static_cast<int>(playableDirectors_Fish.size())) {
      if (auto* d = playableDirectors_Fish[static_cast<std::size_t>(seat)].get()) d->Stop();
    }
    // It holds no seat while it walks back: the walk is its own.
    walkingToQueue_.emplace_back(c);
    engine::Handle<CatchFish> self(this);
    engine::Handle<Character> h(c);
    const int seatUnit = s.unitId;
    c->Clean();
    c->NavMove(fishRodWorkTrans ? fishRodWorkTrans->position() : c->transform()->position(),
               [self, h, abnormal, seatUnit] {
                 CatchFish* me = self.get();
                 Character* who = h.get();
                 if (!me || !who) return;
                 std::erase_if(me->walkingToQueue_, [who](const auto& w) { return !w || w.get() == who; });
                 me->ReturnRods(who);
                 auto* r = RaftCharPathManager::Instance();
                 // The reason was fixed when the walk began, but the state itself is read on
                 // arrival. A needy survivor goes where that state leads; otherwise the router
                 // takes it off the post.
                 if (abnormal) {
                   r->Goto(who, who->GetAbnormalState(), seatUnit);
                 } else {
                   r->CharacterLeavePost(who, IdPost::Fishing);
                 }
               });
  }
  catchFishResSeat.RefreshShow(true);
  WorkEnd();
}

// Frees each rod marked with this survivor and shows it in the rack again. The prop is reset even
// if no rod was found, so it does not stay in the hand.
void CatchFish::ReturnRods(Character* c) {
  for (auto& rod : FishingRods) {
    if (rod.user.get() != c->transform()) continue;
    if (rod.seat) rod.seat->gameObject()->SetActive(true);
    rod.Free();
  }
  if (CharacterBody* body = BodyOf(c)) body->ResetProp(PropName::FishingRod);
}

// ---------------------------------------------------------------- the pool

void CatchFish::PoolArrive(Character* c, int seat) {
  // The survivor is no longer on its way, whether or not it gets the seat; entries of vanished
  // survivors go at the same time.
  std::erase_if(goingToBreed_, [c](const auto& g) { return !g.first || g.first.get() == c; });
  if (seat >= static_cast<int>(breedPostSeat.size())) return;
  PostSeat& s = breedPostSeat[static_cast<std::size_t>(seat)];
  // A pull-off during the walk sets the seat back to idle, and someone else may have it since. The
  // late arrival then changes nothing.
  if (s.seatState != SeatState::Going || s.user) return;
  c->HideEmoji();
  s.AddUser(c->transform());
  s.seatState = SeatState::Using;
  if (s.seat) c->transform()->SetRotation(s.seat->rotation());
  const int n = static_cast<int>(catchFishAquacultureArea_PlayableDirector.size());
  if (n > 0) {
    // With fewer timelines than seats the last one serves the rest; Scoop and this method must
    // pick by the same rule, or the wrong one would be stopped.
    if (auto* d =
            catchFishAquacultureArea_PlayableDirector[static_cast<std::size_t>(std::clamp(seat, 0, n - 1))].get()) {
      engine::GameObject* net = BodyOf(c) ? BodyOf(c)->GetProp(PropName::SpoonNet) : nullptr;
      Seat* ns = net ? net->GetComponent<Seat>() : nullptr;
      d->SetGenericBinding("Animation Track", c->animator.get());
      d->SetGenericBinding("Animation Track (1)", AnimatorBelow(net));
      // The net's parts 0 to 2 each drive one animation track and one activation track at the same
      // index. A part that is missing binds null to both.
      const char* anims[] = {"Animation Track (2)", "Animation Track (3)", "Animation Track (4)"};
      const char* acts[] = {"Activation Track", "Activation Track (1)", "Activation Track (2)"};
      for (int k = 0; k < 3; ++k) {
        engine::GameObject* part = ns ? ns->At(k) : nullptr;
        d->SetGenericBinding(anims[k], AnimatorBelow(part));
        d->SetGenericBinding(acts[k], part);
      }
      d->Stop();
      d->Play();
      if (d->duration() > fishBreedWorkTime && fishBreedWorkTime > 0) d->SetSpeed(d->duration() / fishBreedWorkTime);
    }
  }
}

// Advances the survivors at the pool; each completed run of fishBreedWorkTime is one scoop, as
// long as the survivor is still set to work.
void CatchFish::UpdateBreedSeats(float dt) {
  auto& pool = catchFishAquacultureArea;
  for (std::size_t i = 0; i < breedPostSeat.size(); ++i) {
    PostSeat& s = breedPostSeat[i];
    if (s.seatState != SeatState::Using) continue;
    Character* c = UserOf(s);
    if (!c) {
      post_work::Vacate(s);
      continue;
    }
    if (!post_work::Run(s, dt, fishBreedWorkTime, kBarOffset)) continue;
    if (c->behaviorType != CharBehaviorType::Work) continue;
    Scoop(static_cast<int>(i), c);
  }
  (void)pool;
}

void CatchFish::Scoop(int seat, Character* c) {
  auto& pool = catchFishAquacultureArea;
  c->SpendHungerAndStamina(StaminaSpendMeterType::FishFarm);
  // The pool loses the bare take and the markup is added afterwards: with a take of 10 and a
  // markup of 1.5, the batch falls by 10 while the storage gains 15. So a higher income does not
  // empty the pool faster.
  const float take = pool.GetTakeRes(fishBreedOneceTakeValue);
  const float markup = Markup();
  const Currency got(take * markup);
  catchFishResSeat.Add(got);
  ProductionStats::Add("fish", got.GetValueFloat());
  ShowFood(take * markup, c, Vec3{0, 1, 0});
  ReportMissionProgress(ConditionType::GetFoodByPool, Currency(std::floor(take * markup)), -999);
  pool.RefreshShow();
  catchFishResSeat.RefreshShow(true);
  PostSeat& s = breedPostSeat[static_cast<std::size_t>(seat)];
  // Either the survivor leaves, or it stays and the next scoop is promised at once. HasLeft is
  // asked before that new promise, so a survivor stays only if there is something for it to take.
  if (c->IsAbnormalState() || !pool.HasLeft()) {
    post_work::Vacate(s);
    const int n = static_cast<int>(catchFishAquacultureArea_PlayableDirector.size());
    if (n > 0) {
      if (auto* d =
              catchFishAquacultureArea_PlayableDirector[static_cast<std::size_t>(std::clamp(seat, 0, n - 1))].get())
        d->Stop();
    }
    if (CharacterBody* body = BodyOf(c)) body->ResetProp(PropName::SpoonNet);
    std::erase_if(pool.takeCharacters, [c](const auto& t) { return !t || t.get() == c; });
    RaftCharPathManager::Instance()->Goto(c, c->GetAbnormalState(), s.unitId);
  } else {
    pool.GetPreTakeRes(fishBreedOneceTakeValue);
  }
  // Repeated float subtraction can leave a sliver of fish, so a thousandth or less counts as
  // empty. Testing for exactly zero could keep the harvest open for good.
  if (pool.baseStorageCount_Fish <= 0.001f) pool.endTaking();
  WorkEnd();
}

void CatchFish::UpdatePool(float dt) {
  auto& pool = catchFishAquacultureArea;
  // Growth stands still while the pool is locked, while a grown batch waits for the tap, and while
  // it is being harvested.
  if (!unlockBreed || pool.isReady() || pool.isTaking) return;
  PostSeat& growth = pool.postSeat;
  if (post_work::Advance(growth, dt, pool.workTime, kBarOffset)) {
    post_work::HideBar(growth);
    pool.RefreshShow();
    if (auto* b = breedBox.get()) b->SetActive(true);
    if (auto* t = fishBreedCanClickTip.get()) t->SetActive(true);
    // Fills the batch in one go at the end of growth, with no scoops promised yet; until then
    // there is nothing to take.
    pool.baseStorageCount_Fish = pool.BatchSize();
    pool.basePreTakeCount_Fish = 0;
    // The hint bubble: a tap on it shows the player the pool.
    engine::Handle<CatchFish> self(this);
    ButtonTips::ShowQueue(TipsType::BreedTips, [self] {
      CatchFish* me = self.get();
      engine::Transform* at = me ? me->catchFishAquacultureArea.fishBreedFxTrans.get() : nullptr;
      if (!at) return;
      if (auto* camera = Existing<CameraManager>()) {
        camera->MoveToLookatPointByTime(at->position(), 0.6f);
        camera->MoveSizeByTime(15, 0.6f);
      }
      if (auto* markers = Existing<ObjectsShowOrHide>())
        markers->ShowObj("ButtonTip_BreedTip", at->position() + Vec3{0, 1, 0});
    });
    return;
  }
  // During growth the fish are switched about twice a second instead of every frame.
  secondTimeStamp += dt;
  if (secondTimeStamp > 0.5f) {
    secondTimeStamp = 0;
    pool.RefreshShow();
  }
}

// Starts the harvest of a grown batch. Hint and tap box go off before the router is asked for
// helpers, so the box cannot be tapped again; the marker and the bubble raised by UpdatePool are
// cleared too.
void CatchFish::TapBreedingPool() {
  if (!unlockBreed || !catchFishAquacultureArea.isReady()) return;
  if (auto* t = fishBreedCanClickTip.get()) t->SetActive(false);
  if (auto* b = breedBox.get()) b->SetActive(false);
  RaftCharPathManager::Instance()->FarmedFish(5);
  if (auto* markers = Existing<ObjectsShowOrHide>()) markers->Hide("ButtonTip_BreedTip");
  ButtonTips::Hide(TipsType::BreedTips);
}

// ---------------------------------------------------------------- porters

bool CatchFish::CanPorterFish() {
  return CanCarry(catchFishResSeat.onceTakeSize, static_cast<int>(queueWorkSeats_Transport.size()),
                  catchFishResSeat.baseStorageCount_Fish);
}

void CatchFish::DispatchPorters() {
  // Both numbers are set by decide and read by the steps after it, so decide has to run first.
  // They start at -1 each frame and so never carry over a choice from the last one.
  int cart = -1;
  int slot = -1;
  const auto decide = [&] {
    const bool kitchenOpen = UpgradeManager::Instance()->IsUnlockBuilding(IdBuildUnit::Kitchen);
    auto* kitchen = dynamic_cast<KitchenSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen));
    const bool fridgeFull = kitchen && kitchen->IsFridgeFull();
    if (catchFishResSeat.baseStorageCount_Fish > Currency(0)) {
      for (std::size_t i = 0; i < catchFishResSeat.queueWorkSeats.size(); ++i) {
        const QueueSeat& c = catchFishResSeat.queueWorkSeats[i];
        // Both tests are needed: a cart promised to a porter who is still loading is idle but
        // already has a user.
        if (c.seatState == SeatState::Idle && !c.user) {
          cart = static_cast<int>(i);
          break;
        }
      }
    }
    // Porters load one at a time: any slot that is not idle holds the others back, even if further
    // carts are free.
    bool busy = false;
    for (const auto& s : queueWorkSeats_Transport) busy = busy || s.seatState != SeatState::Idle;
    if (cart >= 0 && !busy) {
      slot = hand_over::FirstOpen(queueWorkSeats_Transport.size(),
                                  [&](std::size_t i) { return queueWorkSeats_Transport[i].seatState == SeatState::Idle; });
    }
    const PorterCall call =
        DispatchDecision(kitchenOpen, slot >= 0, CanPorterFish(), catchFishResSeat.baseStorageCount_Fish,
                         G::dc().GetItems(G::FOOD), FridgeFishCount(), fridgeFull);
    if (call == PorterCall::Dispatch) return hand_over::Call::Take;
    return call == PorterCall::Wait ? hand_over::Call::Wait : hand_over::Call::TurnAway;
  };
  hand_over::ServeFront(
      transportCQueue.get(), decide, [&] { return slot; },
      [&](int at, Character* c) {
        PostSeat& s = queueWorkSeats_Transport[static_cast<std::size_t>(at)];
        s.AddUser(c->transform());
        // Only the user is entered here and the cart's state stays idle. StartTrip later looks for
        // just this pair, own user and idle state, to find the reserved cart.
        catchFishResSeat.queueWorkSeats[static_cast<std::size_t>(cart)].user =
            engine::Handle<engine::Transform>(c->transform());
        engine::Handle<CatchFish> self(this);
        engine::Handle<Character> h(c);
        c->Clean();
        c->NavMove(s.seat ? s.seat->position() : transform()->position(), [self, h, at] {
          if (self && h) self->PorterAtSlot(h.get(), at);
        });
      },
      [](Character* c) {
        c->Clean();
        RaftCharPathManager::Instance()->CharacterLeavePost(c, IdBuildUnit::CatchFish);
      });
}

// The cart seen while loading is the first child of the slot's timeline. Null for a slot without a
// timeline or a timeline without children, which ShowCartPieces accepts.
engine::GameObject* CatchFish::SlotTimelineCart(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(playableDirectors_Porter.size())) return nullptr;
  auto* d = playableDirectors_Porter[static_cast<std::size_t>(slot)].get();
  if (!d || d->transform()->children().empty()) return nullptr;
  return d->transform()->children()[0]->gameObject();
}

// Shows as much load as the amount deserves. With thresholds 1, 5 and 10, an amount of 6 and five
// children, the four pieces need 1, 5, 10 and 10, so the first two show. An empty table asks for 1
// each.
void CatchFish::ShowCartPieces(engine::GameObject* cart, int amount) const {
  if (!cart) return;
  const auto& kids = cart->transform()->children();
  const auto& levels = FishCartShowLevel();
  // Every child but the last is a load piece; pieces beyond the table use its last entry.
  for (std::size_t i = 0; i + 1 < kids.size(); ++i) {
    const int need = levels.empty() ? 1 : levels[std::min(i, levels.size() - 1)];
    kids[i]->gameObject()->SetActive(amount >= need);
  }
}

void CatchFish::PorterAtSlot(Character* c, int slotIndex) {
  PostSeat& s = queueWorkSeats_Transport[static_cast<std::size_t>(slotIndex)];
  // The slot may have been taken away during the walk; the late arrival then touches neither slot
  // nor timeline.
  if (s.user.get() != c->transform()) return;
  s.seatState = SeatState::Using;
  s.time = 0;
  c->FlatMaterial();
  c->transform()->SetLocalEulerAngles(Vec3{0, -120, 0});
  if (CharacterBody* body = BodyOf(c)) body->ShowProp(PropName::Fish);
  if (auto* d = slotIndex < static_cast<int>(playableDirectors_Porter.size())
                    ? playableDirectors_Porter[static_cast<std::size_t>(slotIndex)].get()
                    : nullptr) {
    d->SetGenericBinding("Animation Track", c->animator.get());
    // The cart's pull plays on an animator one up from the porter's own (made when missing).
    engine::Animator* pull = nullptr;
    if (engine::Animator* own = c->animator.get(); own && own->transform()->parent()) {
      pull = own->transform()->parent()->gameObject()->GetOrAddComponent<engine::Animator>();
    }
    d->SetGenericBinding("Animation Track (2)", pull);
    d->SetGenericBinding("Activation Track", BodyOf(c) ? BodyOf(c)->Held(PropName::Fish) : nullptr);
    // Loading starts with an empty cart; UpdatePorters fills it partway through.
    ShowCartPieces(SlotTimelineCart(slotIndex), 0);
    d->Stop();
    d->Play();
    const float T = ValueOf(transportWorkTime, 5);
    // Fits the timeline to the loading time in both directions: 8 s of timeline in 4 s runs at
    // speed 2, while 4 s in 8 s runs at 0.5.
    if (T > 0) d->SetSpeed(d->duration() / T);
  }
}

void CatchFish::UpdatePorters(float dt) {
  const float T = ValueOf(transportWorkTime, 5);
  for (const auto& [k, index] : queueWorkSeats_TransportDic) {
    PostSeat& s = queueWorkSeats_Transport[static_cast<std::size_t>(index)];
    if (s.seatState != SeatState::Using) continue;
    Character* c = UserOf(s);
    if (!c) {
      post_work::Vacate(s);
      continue;
    }
    const float before = s.time;
    const bool full = post_work::Advance(s, dt, T, kBarOffset);
    // Compares the time before and after the step, so the pieces are switched in the one frame
    // that crosses the mark, even if a long frame jumps well past it.
    if (before < kCartFillAt * T && s.time >= kCartFillAt * T) {
      ShowCartPieces(SlotTimelineCart(k), catchFishResSeat.onceTakeSize[k]);
    }
    if (!full) continue;
    post_work::EndCycle(s);
    if (c->behaviorType == CharBehaviorType::Work) StartTrip(k, c);
  }
}

bool CatchFish::unlockedPorterUnit(int id) const { return queueWorkSeats_TransportDic.contains(id - IdBuildUnit::CatchFishTransport1); }

// Finds the cart a survivor has reserved or is pulling, or -1. The cart's state tells the two
// apart, not this method.
int CatchFish::CartOf(const Character* c) const {
  for (std::size_t i = 0; i < catchFishResSeat.queueWorkSeats.size(); ++i) {
    if (catchFishResSeat.queueWorkSeats[i].user.get() == c->transform()) return static_cast<int>(i);
  }
  return -1;
}

// Ends the loading: takes fish from the storage, hands it to the porter, turns the reserved cart
// into a used one and frees the slot for the next porter.
void CatchFish::StartTrip(int k, Character* c) {
  auto& store = catchFishResSeat;
  const int carry = store.onceTakeSize[k];
  // The load is the smallest of cart size, stock and fridge room: a cart for 20 with 12 in stock
  // and room for 8 takes 8.
  Currency load = store.baseStorageCount_Fish >= Currency(carry) ? Currency(carry) : store.baseStorageCount_Fish;
  // No more than the fridge can take: a bigger cart would only wait at it, then overfill it.
  if (auto* kitchen = dynamic_cast<KitchenSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen))) {
    if (const Currency room = kitchen->FridgeRoom(); room < load) load = room;
  }
  store.baseStorageCount_Fish.Use(load);
  if (store.baseStorageCount_Fish < Currency(0)) store.baseStorageCount_Fish = Currency(0);
  // From here on the fish belongs to the porter and no longer to the storage, which is why a
  // pull-off has to credit what it carries.
  c->AddTakeResources(ResourcesType::Food, load);
  const int index = queueWorkSeats_TransportDic[k];
  if (auto* d = k < static_cast<int>(playableDirectors_Porter.size())
                    ? playableDirectors_Porter[static_cast<std::size_t>(k)].get()
                    : nullptr) {
    d->Stop();
  }
  engine::Handle<Character> h(c);
  Later(this, static_cast<float>(engine::Time::deltaTime()), [h] {
    if (CharacterBody* body = BodyOf(h.get())) body->HideProp(PropName::Fish);
  });
  int cart = -1;
  for (std::size_t i = 0; i < store.queueWorkSeats.size(); ++i) {
    const QueueSeat& q = store.queueWorkSeats[i];
    if (q.user.get() == c->transform() && q.seatState == SeatState::Idle) {
      cart = static_cast<int>(i);
      break;
    }
  }
  PostSeat& slot = queueWorkSeats_Transport[static_cast<std::size_t>(index)];
  if (cart < 0) {
    engine::Log::Error("没有被占用且等待搬运的小车,送去其他流程");
    slot.Free();
    RaftCharPathManager::Instance()->Goto(c, c->GetAbnormalState(), slot.unitId);
    return;
  }
  // Marked as used before the slot is freed, so the cart counts as out while the slot is open
  // again.
  store.queueWorkSeats[static_cast<std::size_t>(cart)].seatState = SeatState::Using;
  slot.Free();
  engine::Handle<CatchFish> self(this);
  engine::Transform* at = store.queueWorkSeats[static_cast<std::size_t>(cart)].seat.get();
  c->NavMove(at ? at->position() : c->transform()->position(), [self, h, cart] {
    if (self && h) self->PorterAtCart(h.get(), cart);
  });
  store.RefreshShow(true);
  WorkEnd();
}

void CatchFish::PorterAtCart(Character* c, int cart) {
  auto& store = catchFishResSeat;
  QueueSeat& q = store.queueWorkSeats[static_cast<std::size_t>(cart)];
  if (q.user.get() != c->transform()) return;
  // The standing cart is hidden and the one in the porter's hands shown, so that a single cart is
  // seen. ReturnTool brings the porter back and PorterBack reverses this.
  if (q.seat) q.seat->gameObject()->SetActive(false);
  SetFlag(c, "PullCar", true);
  CharacterBody* body = BodyOf(c);
  engine::GameObject* prop = body ? body->GetProp(PropName::FishesCart) : nullptr;
  if (body) body->ShowProp(PropName::FishesCart);
  // Comes after the prop is shown, because the camera follows the cart the survivor holds.
  UpdateCarPorterCamera(cart);
  if (engine::GameObject* tc = SlotTimelineCart(cart)) tc->SetActive(false);
  int amount = 0;
  for (const auto& [type, value] : c->GetCurResource()) {
    if (type == ResourcesType::Food) amount = static_cast<int>(value.GetValueFloat());
  }
  if (prop && !prop->transform()->children().empty())
    ShowCartPieces(prop->transform()->children()[0]->gameObject(), amount);
  if (prop) c->SetCart(prop, Vec3{0, 0, 0.374f}, Vec3{0, 0, 0});
  // The way out runs along the building's own path first and then the shared one. Either may be
  // missing; with no points at all the porter enters the kitchen at once instead of starting a
  // walk.
  std::vector<Vec3> route;
  if (PathManager* pm = pathManager.get()) {
    if (auto p = pm->GetPath(1)) route.insert(route.end(), p->begin(), p->end());
  }
  if (PathManager* pm = globalPathManager.get()) {
    if (auto p = pm->GetPath(1)) route.insert(route.end(), p->begin(), p->end());
  }
  engine::Handle<Character> h(c);
  c->Clean();
  auto enter = [h] {
    Character* who = h.get();
    if (!who) return;
    BuildSceneBase* kitchen = BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen);
    // If the kitchen is missing or refuses, the porter stops work and goes to camp. The cart is
    // taken off only after the kitchen has accepted.
    if (!kitchen || !kitchen->Into(who, CharBehaviorType::Work, WorkType::Porter)) {
      RaftCharPathManager::Instance()->StopWork(who);
      RaftCharPathManager::Instance()->SendToCamp(who);
      return;
    }
    who->RemoveCart();
  };
  if (route.empty()) {
    enter();
  } else {
    c->LineMove(route, enter);
  }
  store.RefreshShow(true);
  WorkEnd();
}

// The way home with the emptied cart, mirrored: shared path first, then the building's own, then
// the spot where this cart stands. Without any points it goes straight on to PorterBack.
void CatchFish::ReturnTool(Character* c) {
  if (!c) return;
  c->buildId = IdBuildUnit::CatchFish;
  const int cart = CartOf(c);
  CharacterBody* body = BodyOf(c);
  if (engine::GameObject* prop = body ? body->Held(PropName::FishesCart) : nullptr) {
    c->SetCart(prop, Vec3{0, 0, 0.374f}, Vec3{0, 0, 0});
  }
  std::vector<Vec3> route;
  if (PathManager* pm = globalPathManager.get()) {
    if (auto p = pm->GetPath(2)) route.insert(route.end(), p->begin(), p->end());
  }
  if (PathManager* pm = pathManager.get()) {
    if (auto p = pm->GetPath(2)) route.insert(route.end(), p->begin(), p->end());
  }
  if (cart >= 0) {
    if (engine::Transform* at = catchFishResSeat.queueWorkSeats[static_cast<std::size_t>(cart)].seat.get())
      route.push_back(at->position());
  }
  engine::Handle<CatchFish> self(this);
  engine::Handle<Character> h(c);
  c->Clean();
  auto back = [self, h] {
    if (self && h) self->PorterBack(h.get());
  };
  if (route.empty()) {
    back();
  } else {
    c->LineMove(route, back);
  }
}

void CatchFish::PorterBack(Character* c) {
  const int cart = CartOf(c);
  if (cart >= 0) {
    QueueSeat& q = catchFishResSeat.queueWorkSeats[static_cast<std::size_t>(cart)];
    // Freeing the cart before the camera update below makes the camera follow the standing cart
    // again instead of the survivor.
    q.Free();
    if (q.seat) q.seat->gameObject()->SetActive(true);
    ShowCartPieces(SlotTimelineCart(cart), 0);
  }
  c->OldMaterial();
  if (CharacterBody* body = BodyOf(c)) body->ResetProp(PropName::FishesCart);
  c->RemoveCart();
  UpdateCarPorterCamera();
  auto* router = RaftCharPathManager::Instance();
  // Needs come first, then the router's wish to take the porter off the post. Otherwise the same
  // two conditions for which a porter would wait in line send it on another trip, and with neither
  // it goes idle.
  if (c->IsAbnormalState()) {
    router->Goto(c, c->GetAbnormalState(), IdBuildUnit::CatchFish);
  } else if (router->IsNeedLeave(c, IdPost::FishPorter)) {
    router->CharacterLeavePost(c, IdPost::FishPorter);
  } else if (CanPorterFish() || (catchFishResSeat.baseStorageCount_Fish > Currency(0) &&
                                 G::dc().GetItems(G::FOOD) <= Currency(FridgeFishCount()))) {
    Into(c, CharBehaviorType::Work, WorkType::Porter);
  } else {
    router->Goto(c, CharBehaviorType::Idle, IdBuildUnit::CatchFish);
  }
  SetFlag(c, "PullCar", false);
}

void CatchFish::UpdateCarPorterCamera() {
  for (int i = 0; i < 4; ++i) UpdateCarPorterCamera(i);
}

void CatchFish::UpdateCarPorterCamera(int index) {
  if (index < 0 || index > 3) return;
  UpgradeCameraInfo(IdBuildUnit::CatchFishTransport1 + index);
}

void CatchFish::UpgradeCameraInfo(int id) {
  if (id < IdBuildUnit::CatchFishTransport1 || id > IdBuildUnit::CatchFishTransport4) return;
  if (!unlockedPorterUnit(id)) return;
  int cart = id - IdBuildUnit::CatchFishTransport1;
  // Carts lie in order of unlocking. With the first, second and fourth unit opened in that order
  // the fourth's cart is at position 2; with all four opened in turn it is at 3.
  if (id == IdBuildUnit::CatchFishTransport4) cart = queueWorkSeats_TransportDic.contains(2) ? 3 : 2;
  if (cart >= static_cast<int>(catchFishResSeat.queueWorkSeats.size())) return;
  const QueueSeat& c = catchFishResSeat.queueWorkSeats[static_cast<std::size_t>(cart)];
  engine::GameObject* follow = nullptr;
  // A cart on the road is followed through its user, a standing one through its place in the
  // building. If neither gives an object the camera is left as it is.
  if (c.seatState == SeatState::Using && c.user) {
    // Inside the kitchen's unloading the timeline's own cart stands for the porter's.
    auto* kitchen = dynamic_cast<KitchenUnloadingSeam*>(BuildManager::Instance()->GetBuild(IdBuildUnit::Kitchen));
    Character* user = c.user->gameObject()->GetComponent<Character>();
    if (engine::GameObject* cart = kitchen && user ? kitchen->UnloadingCartOf(user) : nullptr) {
      follow = cart;
    } else if (CharacterBody* body = BodyOf(user)) {
      follow = body->Held(PropName::FishesCart);
    }
  } else if (c.seat) {
    follow = c.seat->gameObject();
  }
  if (follow) {
    // Only a unit whose camera area the layout has can be framed.
    if (auto* shots = Existing<ShotManager>(); shots && shots->dicTags.contains(id)) {
      shots->SetFollow(id, follow, Vec3{0, 0, 0}, true);
    }
  }
}

// ---------------------------------------------------------------- pull-off

void CatchFish::CharacterStopWork(Character* c) {
  if (!c) return;
  const engine::Transform* t = c->transform();
  std::erase_if(walkingToQueue_, [c](const auto& w) { return !w || w.get() == c; });
  // Rods are checked apart from the seats, since a fisher walking back holds a rod but no seat any
  // more.
  bool heldRod = false;
  for (auto& rod : FishingRods) {
    if (rod.user.get() != t) continue;
    if (rod.seat) rod.seat->gameObject()->SetActive(true);
    rod.Free();
    heldRod = true;
  }
  if (heldRod) {
    c->Clean();
    if (CharacterBody* body = BodyOf(c)) body->ResetProp(PropName::FishingRod);
  }
  for (std::size_t i = 0; i < queueWorkSeats.size(); ++i) {
    PostSeat& s = queueWorkSeats[i];
    if (s.user.get() != t) continue;
    post_work::Vacate(s);
    if (i < playableDirectors_Fish.size()) {
      if (auto* d = playableDirectors_Fish[i].get()) d->Stop();
    }
    if (CharacterBody* body = BodyOf(c)) body->ResetProp(PropName::FishingRod);
    c->Clean();
    return;
  }
  for (const auto& [k, index] : queueWorkSeats_TransportDic) {
    PostSeat& s = queueWorkSeats_Transport[static_cast<std::size_t>(index)];
    if (s.user.get() != t) continue;
    post_work::Vacate(s);
    // The cart it had reserved waits for the next porter.
    for (auto& cart : catchFishResSeat.queueWorkSeats) {
      // Only a reserved cart is released here; one in use is out on the road and is dealt with
      // further down.
      if (cart.user.get() == t && cart.seatState == SeatState::Idle) cart.user.reset();
    }
    if (auto* d = k < static_cast<int>(playableDirectors_Porter.size())
                      ? playableDirectors_Porter[static_cast<std::size_t>(k)].get()
                      : nullptr) {
      d->Stop();
      if (engine::Transform* pf = d->transform()->Find("P_Fish")) pf->gameObject()->SetActive(false);
    }
    // A load already taken from the storage goes to the wallet rather than being lost.
    CreditCarriedFood(c);
    engine::Handle<Character> h(c);
    Later(this, static_cast<float>(engine::Time::deltaTime()), [h] {
      if (CharacterBody* body = BodyOf(h.get())) body->ResetProp(PropName::Fish);
    });
    c->Clean();
    return;
  }
  if (int cart = CartOf(c); cart >= 0) {
    QueueSeat& q = catchFishResSeat.queueWorkSeats[static_cast<std::size_t>(cart)];
    if (q.seat) q.seat->gameObject()->SetActive(true);
    q.Free();
    if (auto it = queueWorkSeats_TransportDic.find(cart); it != queueWorkSeats_TransportDic.end()) {
      PostSeat& slot = queueWorkSeats_Transport[static_cast<std::size_t>(it->second)];
      // The slot was freed when the trip began and may have another porter by now, so it is freed
      // only if it is empty or still this survivor's.
      if (!slot.user || slot.user.get() == t) slot.Free();
    }
    ShowCartPieces(SlotTimelineCart(cart), 0);
    if (CharacterBody* body = BodyOf(c)) body->ResetProp(PropName::FishesCart);
    c->RemoveCart();
    SetFlag(c, "PullCar", false);
    CreditCarriedFood(c);
    c->Clean();
    c->PlayAnimation("Idle");
    return;
  }
  auto& pool = catchFishAquacultureArea;
  const bool taker = std::any_of(pool.takeCharacters.begin(), pool.takeCharacters.end(),
                                 [c](const auto& tc) { return tc.get() == c; });
  if (taker) {
    bool scooping = false;
    for (auto& s : breedPostSeat) {
      if (s.user.get() != t) continue;
      scooping = true;
      post_work::Vacate(s);
    }
    // A helper still walking has no entry as a seat's user. Its seat is found through the recorded
    // pair and opened again, unless someone already sits there.
    for (const auto& [who, seat] : goingToBreed_) {
      if (who.get() != c || seat >= static_cast<int>(breedPostSeat.size())) continue;
      PostSeat& s = breedPostSeat[static_cast<std::size_t>(seat)];
      if (!s.user) {
        s.seatState = SeatState::Idle;
        post_work::EndCycle(s);
      }
    }
    (void)scooping;
    std::erase_if(goingToBreed_, [c](const auto& g) { return !g.first || g.first.get() == c; });
    std::erase_if(pool.takeCharacters, [c](const auto& tc) { return !tc || tc.get() == c; });
    // Its promised scoop goes back to the batch, so the harvest can still end.
    pool.basePreTakeCount_Fish =
        std::max(0.0f, pool.basePreTakeCount_Fish - fishBreedOneceTakeValue * pool.BatchSize());
    if (CharacterBody* body = BodyOf(c)) body->ResetProp(PropName::SpoonNet);
  }
  // Covers survivors standing in a line; the walk is cleared before they are taken out of it.
  for (CQueue* q : {workCQueue.get(), transportCQueue.get(), breedTrans.get()}) {
    if (q && q->IsHasUser(t)) {
      c->Clean();
      q->Dequeue(c->transform());
    }
  }
}

// ---------------------------------------------------------------- green previews

void CatchFish::CreateGreenMode(int id) {
  // The previews' look belongs to the upgrade tips; the places they stand at are worked out here.
  if (id == IdBuildUnit::CatchFishSeat) {
    engine::Transform* parent = workTransParent.get();
    if (!parent || parent->childCount() == 0) return;
    // The next seat's preview id: the seat unit's id, "0" and the building's level, read as one number.
    const int preview = std::stoi(std::to_string(IdBuildUnit::CatchFishSeat) + "0" + std::to_string(level));
    const int last = static_cast<int>(parent->childCount()) - 1;
    // The number of unlocked seats is also the index of the next one: with 3 of 5 open the preview
    // stands at index 3. Once all are open the clamp keeps it at the last place.
    engine::Transform* seat = parent->GetChild(std::clamp(static_cast<int>(queueWorkSeats.size()), 0, last));
    engine::Transform* at = seat->childCount() > 0 ? seat->GetChild(0) : seat;
    UpgradeTipsMgr::ShowNextUpgradeTip(preview, at->position(), at->eulerAngles());
  } else if (id / 100 == TypeId(UnitType::CatchFishTransport)) {
    if (catchFishResSeat.warehouseRes) catchFishResSeat.warehouseRes->Show();
    const int k = id - IdBuildUnit::CatchFishTransport1;
    engine::Transform* slots = transportTransParent.get();
    // A preview is shown only for a slot beyond those already open and within the places the scene
    // has.
    if (slots && k >= static_cast<int>(queueWorkSeats_Transport.size()) && k < static_cast<int>(slots->childCount())) {
      engine::Transform* slot = slots->GetChild(k);
      engine::Transform* cart = slot->Find("Cart");
      UpgradeTipsMgr::ShowNextUpgradeTip(id, (cart ? cart : slot)->position(), slot->eulerAngles());
    }
  } else if ((id == IdBuildUnit::CatchFishDiamond1 || id == IdBuildUnit::CatchFishDiamond2) && UpgradeManager::Instance()->GetUnitLevel(id) == 0) {
    engine::Transform* unit = transform()->Find(std::to_string(id));
    UpgradeTipsMgr::ShowNextUpgradeTip(id, (unit ? unit : transform())->position(), {});
  }
}

void RegisterCatchFishSceneReaders() {
  engine::SceneComponents::Register<CatchFish>("CatchFish");
  // The building is looked up at each tap rather than kept, so a tap does nothing while no fishing
  // place exists.
  GameOutlets::Get().tapBreedingPool = [](engine::GameObject&) {
    if (auto* fish = dynamic_cast<CatchFish*>(BuildManager::Instance()->GetBuild(IdBuildUnit::CatchFish))) fish->TapBreedingPool();
  };
}

}  // namespace driftholm

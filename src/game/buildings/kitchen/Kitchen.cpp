/*
 * Runs a kitchen where eaters queue for a plate, cooks work the stoves, porters unload fish into
 * the fridge, and served eaters sit at a table until their meal timer ends. Characters come in
 * through Into, walk to a line and are settled by IntoArrived; a coarse tick then gives waiting
 * cooks a stove and the front porter the fridge, while the timers of occupied places run each
 * frame. Places are PostSeat records whose state goes from Idle to Going to Using, and arrival
 * callbacks check that the place still belongs to the walker. Update does nothing until Init has
 * run, and a layout change rebinds the places and moves the people on them.
 */
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/buildings/post/HandOver.h"
#include "game/buildings/post/PostWork.h"
#include "game/buildings/kitchen/Kitchen.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/LineWalk.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildLock.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingDelay.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/DataCenter.h"
#include "game/core/G.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

using engine::Vec3;

// The copy constructor below copies this same list by hand, so a field added here belongs there
// too.
DH_SCENE_FIELDS(Kitchen, workCQueue, TransportCQueue, eatCQueue, SeatList, CutFishTimelines, T_timeline, T_LinePath,
                NumberTextObject, MaxImage, IsNoUseFish)

namespace {
// Progress bars float three units above a seat; the fridge place adds a forward shift to this in
// TransportBarOffset.
constexpr Vec3 kBarOffset{0, 3, 0};

CharacterBody* BodyOf(Character* c) { return c ? c->characterBody.get() : nullptr; }
void Flag(Character* c, const char* name, bool on) {
  if (engine::Animator* a = c ? c->animator.get() : nullptr) a->SetBool(name, on);
}
// A dead handle gives an empty list, so callers can compare an index with its size and need no
// separate null test.
std::vector<engine::Transform*> Kids(const engine::Handle<engine::Transform>& t) {
  return t ? t->children() : std::vector<engine::Transform*>{};
}
}  // namespace

// Copies the base and the scene-set fields only, so places, waiting lists and timers start as the
// class declares them. The copied handles still refer to the source's objects until OnCloned
// remaps them.
Kitchen::Kitchen(const Kitchen& o)
    : BuildSceneBase(o),
      workCQueue(o.workCQueue),
      TransportCQueue(o.TransportCQueue),
      eatCQueue(o.eatCQueue),
      SeatList(o.SeatList),
      CutFishTimelines(o.CutFishTimelines),
      T_timeline(o.T_timeline),
      T_LinePath(o.T_LinePath),
      NumberTextObject(o.NumberTextObject),
      MaxImage(o.MaxImage),
      IsNoUseFish(o.IsNoUseFish) {}

void Kitchen::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

// Level 1 uses entry 0, and levels outside the list take the nearest entry: with three layouts,
// level 5 gives index 2 and level 0 gives index 0. Null means that there are no layouts or that
// the chosen handle is empty.
Seat* Kitchen::LevelSeat() const {
  if (SeatList.empty()) return nullptr;
  const int i = std::clamp(level - 1, 0, static_cast<int>(SeatList.size()) - 1);
  return SeatList[static_cast<std::size_t>(i)].get();
}

// Rounds a fractional table value up to whole places, after limiting it to what the layout has:
// 2.5 with four places gives 3, 6 with four gives 4, and a negative value gives 0.
int Kitchen::EatPlacesFor(float value, int places) {
  const float wanted = std::clamp(value, 0.0f, static_cast<float>(std::max(places, 0)));
  int n = 0;
  while (static_cast<float>(n) < wanted) ++n;
  return n;
}

// The food one plate costs, with 2 as the fallback while the game data is not there.
float Kitchen::KitchenUseFood() const {
  const auto* gsd = G::dc().gsd.get();
  return gsd ? static_cast<float>(gsd->baseData.KitchenUseFood) : 2.0f;
}

void Kitchen::Start() {
  // Kept for the porters: they hand their tool back to this building after unloading, and it is
  // told when one of them is pulled off.
  catchFish = engine::Handle<BuildSceneBase>(BuildManager::Instance()->GetBuild(IdBuildUnit::CatchFish));
  if (KitchenTransportTimeline* t = T_timeline.get()) t->kitchen = engine::Handle<Kitchen>(this);
  // When the kitchen's model is shifted, its places and the people on them follow.
  engine::Handle<Kitchen> me(this);
  for (BuildOffset* offset : gameObject()->GetComponents<BuildOffset>()) {
    offset->MoveEvent.Add(
        [me] {
          if (me) me->CharacterPosChange();
        },
        this);
  }
}

// Pushes the porter's bar one and a half units ahead of the fridge place, along the way that place
// faces; without a place, along the world's z axis.
Vec3 Kitchen::TransportBarOffset() const {
  engine::Transform* t = TransportTranform.get();
  return kBarOffset + (t ? t->forward() * 1.5f : Vec3{0, 0, 1.5f});
}

// Binds the places by their level 1 paths, so they exist before ChangeModel rebinds them from the
// layout list. A path that isn't found leaves an empty handle, which the later code tests for.
void Kitchen::Init() {
  if (init) return;
  BuildSceneBase::Init();
  engine::Transform* self = transform();
  auto find = [self](const char* path) {
    engine::Transform* t = self->Find(path);
    return t ? engine::Handle<engine::Transform>(t) : engine::Handle<engine::Transform>();
  };
  WorkTranform = find("Lv1Seat/Work");
  EatTranform = find("Lv1Seat/Eat");
  TransportTranform = find("Lv1Seat/Transport");
  ReadTranform = find("Lv1Seat/Read");
  if (engine::Transform* at = self->Find("Lv1Seat/TimeLine_Fridge"); at && T_timeline) {
    T_timeline->transform()->SetPosition(at->position());
  }
  if (engine::Transform* out = self->Find("Lv1Seat/outposLine"))
    OutLinePath = engine::Handle<LinePath>(out->gameObject()->GetComponent<LinePath>());
  TransportSeats = PostSeat{};
  TransportSeats.seat = TransportTranform;
  if (GameManager* gm = Existing<GameManager>()) {
    engine::Handle<Kitchen> me(this);
    // Both gaining and spending food refresh the fridge's number, and the callbacks go through a
    // handle so that they do nothing once the kitchen is gone.
    addSub_ = gm->AttachAddResCallback(
        ResourcesType::Food,
        [me] {
          if (me) me->UpdateText();
        },
        this);
    useSub_ = gm->AttachUseResCallback(
        ResourcesType::Food,
        [me] {
          if (me) me->UpdateText();
        },
        this);
  }
  const auto* gsd = G::dc().gsd.get();
  auto* attrs = BuildAttributeMgr::Instance();
  EatTime = attrs->AddAttribute("Kitchen_EatTime", gsd ? static_cast<float>(gsd->baseData.KitchenEatTime) : 10.0f);
  TransportTime = attrs->AddAttribute("Kitchen_TransportTime",
                                      gsd ? static_cast<float>(gsd->baseData.KitchenTransportTime) : 10.0f);
  // The cutting timelines stay hidden until UnitUpGrade adds the stove with the same index and
  // switches its timeline on.
  for (std::size_t i = 0; i < CutFishTimelines.size(); ++i) {
    if (auto* t = CutFishTimelines[i].get()) t->gameObject()->SetActive(false);
  }
}

// ---------------------------------------------------------------- counts

int Kitchen::GetCharacterWaitEatNumber() const {
  // A served eater stays in line until a table is free and carries IsKitchenWait meanwhile.
  // Leaving those out makes this the number of people still owed a plate.
  const CQueue* q = eatCQueue.get();
  if (!q) return 0;
  int n = 0;
  for (const auto& place : q->queueSeats) {
    Character* c = UserOf(place);
    if (c && !c->IsKitchenWait) ++n;
  }
  return n;
}

// Counts stoves whose work place is taken, whereas NowWorkNumber counts stoves that have a cook,
// whether busy or not.
int Kitchen::GetWorkNumber() const {
  int n = 0;
  for (const auto& s : WorkSeatList) n += s->WorkSeat.seatState != SeatState::Idle ? 1 : 0;
  return n;
}

int Kitchen::NowWorkNumber() const {
  int n = 0;
  for (const auto& s : WorkSeatList) n += s->WorkCharacter ? 1 : 0;
  return n;
}

// Hands out a stove only while more eaters wait than stoves are busy. With three waiting and two
// busy the first stove without a cook is returned; with two and two the result is null, as it is
// when each stove has its cook.
KitchenWorkSeat* Kitchen::GetWorkSeatNeedWorker() {
  if (GetCharacterWaitEatNumber() - GetWorkNumber() <= 0) return nullptr;
  for (auto& s : WorkSeatList) {
    if (!s->WorkCharacter) return s.get();
  }
  return nullptr;
}

float Kitchen::GetFoodAndCookBonus(const Character* c) const {
  return static_cast<float>(engine::Time::deltaTime()) * (c ? c->GetFoodAndCookTimeBounus() : 0.0f);
}

// Before a fridge is bound the capacity counts as 0, so an empty stock already reads as full.
bool Kitchen::WarehouseIsMax() const {
  const float cap = FishWarehouse ? FishWarehouse->value : 0.0f;
  return Currency(cap) <= G::dc().GetItems(G::FOOD);
}

// Looks at the first eater not yet served and returns it only once it stands at its place. If that
// one is still walking up the result is null, not the next in line, which keeps the serving order.
Character* Kitchen::GetOneCharacterEatCQueue() const {
  const CQueue* q = eatCQueue.get();
  if (!q) return nullptr;
  for (const auto& place : q->queueSeats) {
    Character* c = UserOf(place);
    if (c && !c->IsKitchenWait) return place.seatState == SeatState::Using ? c : nullptr;
  }
  return nullptr;
}

// A character counts as held from the walk in until it leaves its last place, so each list and
// place that can refer to it is searched. The argument must not be null, because its transform is
// read first.
bool Kitchen::HoldsCharacter(const Character* c) const {
  const engine::Transform* t = c->transform();
  for (const auto& [who, q] : CharacterIntoList) {
    if (who.get() == c) return true;
  }
  for (const auto& w : WorkWaitList) {
    if (w.get() == c) return true;
  }
  for (const CQueue* q : {workCQueue.get(), TransportCQueue.get(), eatCQueue.get()}) {
    if (q && q->IsHasUser(t)) return true;
  }
  for (const auto& s : queueEatSeats) {
    if (s.user.get() == t) return true;
  }
  if (TransportSeats.user.get() == t) return true;
  if (T_timeline && T_timeline->s_character.get() == c) return true;
  for (const auto& s : WorkSeatList) {
    if (s->WorkCharacter.get() == c) return true;
  }
  // A served eater walking to its table, or a porter walking out with its cart.
  return c->IsKitchenWait || (c->workType == WorkType::Porter && c->cart);
}

bool Kitchen::HasEatersWaiting() const {
  if (GetCharacterWaitEatNumber() > 0) return true;
  // One still walking in to the eat queue counts too.
  return std::any_of(CharacterIntoList.begin(), CharacterIntoList.end(), [](const auto& p) {
    // The list also holds cooks on their way in, and the behaviour test leaves them out.
    const Character* c = p.first.get();
    return c && c->behaviorType != CharBehaviorType::Work;
  });
}

// A stock at or above capacity, as can happen when a bonus or reward overfills the fridge, gives
// an empty amount, so the difference is only taken while capacity is the larger value.
Currency Kitchen::FridgeRoom() const {
  const Currency cap(FishWarehouse ? FishWarehouse->value : 0.0f);
  const Currency& food = G::dc().GetItems(G::FOOD);
  return food >= cap ? Currency() : Currency::GetDistanceValue(cap, food);
}

// A stock exactly equal to one plate's cost is enough, and with IsNoUseFish set plates cost
// nothing, so the stock doesn't matter.
bool Kitchen::CanFeed() const { return IsNoUseFish || G::dc().GetItems(G::FOOD) >= Currency(KitchenUseFood()); }

// Called once per tick, so each counter grows by kTick and falls back to 0 when its condition
// lapses. Only an unbroken wait reaches its limit.
void Kitchen::WatchWaits() {
  auto* router = RaftCharPathManager::Instance();
  // Cooks with nobody to cook for go where work is (the router sends no cook while nobody waits).
  noEatersFor_ = HasEatersWaiting() ? 0 : noEatersFor_ + kTick;
  if (noEatersFor_ >= kCookPatience) {
    noEatersFor_ = 0;
    // The cooks are gathered first and routed only after they are off the waiting list and the
    // stoves, so the router is not called while those lists are being walked.
    std::vector<Character*> idle;
    for (const auto& w : WorkWaitList) {
      if (w) idle.push_back(w.get());
    }
    WorkWaitList.clear();
    for (auto& s : WorkSeatList) {
      Character* cook = s->WorkCharacter.get();
      // A cook in the middle of a plate, or one whose reading place is taken, keeps the stove.
      if (!cook || s->kitchenWorkState != KitchenWorkState::Idle || s->ReadSeat.seatState != SeatState::Idle) continue;
      s->WorkCharacter.reset();
      s->WorkSeat.Free();
      idle.push_back(cook);
    }
    for (Character* c : idle) {
      StopIdle(c);
      RemoveIntoList(c);
      c->IsCooking = false;
      router->Goto(c, c->GetAbnormalState(), IdBuildUnit::Kitchen);
    }
  }
  // Eaters whom no cook comes to serve: the first helps itself to a plate.
  const bool cookHere = NowWorkNumber() > 0 || !WorkWaitList.empty();
  Character* head = GetOneCharacterEatCQueue();
  // The head of the line is null until it has reached its place, so the time it spends walking up
  // does not count.
  noCookFor_ = cookHere || !head ? 0 : noCookFor_ + kTick;
  // While food is short the counter keeps growing and is not reset, so an eater still in line
  // after the limit is served on the first tick with enough stock.
  if (noCookFor_ >= kSelfServeAfter && CanFeed()) {
    noCookFor_ = 0;
    const float use = IsNoUseFish ? 0.0f : KitchenUseFood();
    GameManager* gm = Existing<GameManager>();
    // The plate is given only if the spending succeeds. A free plate skips the spending and the
    // statistics but is served the same way.
    if (use <= 0 || (gm && gm->UseResource(ResourcesType::Food, Currency(use), "Kitchen"))) {
      if (use > 0) {
        ProductionStats::Add("foodSpent", use);
        if (CharacterCanvas* canvas = CharacterCanvas::Current()) {
          canvas->ShowFoodValue(-use, head->transform(), Vec3{0, 2, 0});
        }
      }
      // There is no stove to release here, hence the null second argument.
      GoToEat(head, nullptr);
    }
  }
  // Eaters at an empty fridge rest in the camp until there is food.
  noFoodFor_ = GetCharacterWaitEatNumber() > 0 && !CanFeed() ? noFoodFor_ + kTick : 0;
  if (noFoodFor_ >= kNoFoodPatience) {
    noFoodFor_ = 0;
    // Collected before anyone is released, because CharacterStopWork takes people out of the same
    // line that this loop walks.
    std::vector<Character*> hungry;
    if (CQueue* q = eatCQueue.get()) {
      for (const auto& place : q->queueSeats) {
        if (Character* c = UserOf(place); c && !c->IsKitchenWait) hungry.push_back(c);
      }
    }
    for (Character* c : hungry) {
      CharacterStopWork(c);
      router->RestInCamp(c, CharBehaviorType::Eat);
    }
  }
}

// ---------------------------------------------------------------- arrivals

bool Kitchen::Into(Character* c, CharBehaviorType behaviour, WorkType work) {
  if (!c) return false;
  BuildSceneBase::Into(c, behaviour, work);
  // Workers other than cooks are porters here. They join the unloading line directly and are not
  // entered in CharacterIntoList, so ChangeModel moves them with the line and has no walk to
  // restart.
  if (behaviour == CharBehaviorType::Work && work != WorkType::Chef) {
    if (CQueue* q = TransportCQueue.get()) q->Enqueue(c->transform(), WalkWith(c));
    return true;
  }
  const bool cook = behaviour == CharBehaviorType::Work;
  CQueue* q = cook ? workCQueue.get() : eatCQueue.get();
  // The line is stored with the walker so that ChangeModel can send it to the line's new spot, and
  // so that HoldsCharacter finds it before it arrives.
  CharacterIntoList.emplace_back(engine::Handle<Character>(c), engine::Handle<CQueue>(q));
  // Listed before arriving, so Tick may give the cook a stove while it is still walking in.
  if (cook) WorkWaitList.emplace_back(c);
  engine::Transform* last = q ? q->GetLastPos() : nullptr;
  const Vec3 to = last ? last->position() : transform()->position();
  // With isNowDoing set the character is put at the target straight away; the move below still
  // runs, since its callback completes the arrival.
  if (c->isNowDoing) c->transform()->SetPosition(to);
  engine::Handle<Kitchen> self(this);
  engine::Handle<Character> h(c);
  c->Clean();
  c->NavMove(to, [self, h, cook] {
    if (self && h) self->IntoArrived(h.get(), cook);
  });
  return true;
}

// Ends the walk in: a cook still on the waiting list goes to an idle spot and an eater joins the
// line. An eater with isNowDoing set may take a table at once instead.
void Kitchen::IntoArrived(Character* c, bool cook) {
  RemoveIntoList(c);
  if (cook) {
    // Only a cook still waiting for a stove goes idle; one pulled off meanwhile is gone.
    if (std::any_of(WorkWaitList.begin(), WorkWaitList.end(), [c](const auto& w) { return w.get() == c; })) WorkIdle(c);
    return;
  }
  CQueue* q = eatCQueue.get();
  if (!q) return;
  if (c->isNowDoing) {
    // Both flags are used up here, so they shape this one arrival and a later visit goes the
    // ordinary way.
    const bool queue = c->isNowQueue;
    c->isNowDoing = false;
    c->isNowQueue = false;
    const bool anyIdle = std::any_of(queueEatSeats.begin(), queueEatSeats.end(),
                                     [](const PostSeat& s) { return s.seatState == SeatState::Idle; });
    if ((queue || !anyIdle) && q->Full()) {
      // Every place of the line is taken: it joins at the back, as any eater does.
      q->Enqueue(c->transform(), WalkWith(c));
    } else if (queue || !anyIdle) {
      // Reached when the eater was queueing or no table is idle, and the line still has room.
      q->EnqueueFlash(c->transform(), WalkWith(c));
    } else {
      // Treated as already served: it goes to a table with a null line, because it never joined
      // one and there is nothing to leave.
      c->IsKitchenWait = true;
      GetOneEatPostAndGo(c, nullptr);
      engine::Handle<Character> h(c);
      Later(this, 0.3f, [h] {
        if (h) h->HideEmoji();
      });
    }
    return;
  }
  q->Enqueue(c->transform(), WalkWith(c));
}

// Also drops entries whose character no longer exists, so the list is tidied whenever anyone is
// removed, even if the given character is not in it.
void Kitchen::RemoveIntoList(Character* c) {
  auto it = std::find_if(CharacterIntoList.begin(), CharacterIntoList.end(),
                         [c](const auto& p) { return p.first.get() == c; });
  if (it != CharacterIntoList.end()) CharacterIntoList.erase(it);
  std::erase_if(CharacterIntoList, [](const auto& p) { return !p.first; });
}

// ---------------------------------------------------------------- every frame

void Kitchen::Update() {
  if (!init) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  UpdateTime += dt;
  // The remainder is dropped and not carried over, so a long frame causes one tick at most.
  if (UpdateTime >= kTick) {
    UpdateTime = 0;
    Tick();
  }
  for (auto& s : WorkSeatList) s->UpdateTime(dt);
  UpdateEatSeats(dt);
  UpdateTransport(dt);
}

// The order matters: dead handles go first, because the loop below uses each cook without a test,
// and WatchWaits may send idle cooks away before stoves are handed out.
void Kitchen::Tick() {
  std::erase_if(WorkWaitList, [](const auto& w) { return !w; });
  WatchWaits();
  for (const auto& w : WorkWaitList) {
    KitchenWorkSeat* stove = GetWorkSeatNeedWorker();
    // The stove search does not depend on the cook, so when there is none for this one there is
    // none for the rest.
    if (!stove) break;
    // Only noted here and erased after the loop, since erasing now would disturb the list being
    // walked.
    RemoveList.push_back(w);
    StopIdle(w.get());
    // A cook seated while still walking in is the stove's now: its walk in is over, and a level
    // change must not send it along that walk again (that would drop its plate's steps).
    RemoveIntoList(w.get());
    stove->SeatWorkCharacter(w.get());
  }
  for (const auto& r : RemoveList) std::erase_if(WorkWaitList, [&r](const auto& w) { return w.get() == r.get(); });
  RemoveList.clear();
  // The fish porters unload one at a time at the fridge.
  hand_over::ServeFront(
      TransportCQueue.get(), [&] { return TransportSeats.seatState == SeatState::Idle ? 0 : -1; },
      [&](int, Character* c) {
        // The place is reserved before the walk starts. The next tick then sees it taken, and
        // PorterAtFridge can tell the expected porter from one pulled off meanwhile.
        TransportSeats.seatState = SeatState::Going;
        TransportSeats.user = engine::Handle<engine::Transform>(c->transform());
        engine::Handle<Kitchen> self(this);
        engine::Handle<Character> h(c);
        c->Clean();
        c->NavMove(TransportTranform ? TransportTranform->position() : transform()->position(), [self, h] {
          if (self && h) self->PorterAtFridge(h.get());
        });
      });
}

void Kitchen::PorterAtFridge(Character* porter) {
  // A porter that lost the place during its walk must not start unloading.
  if (TransportSeats.user.get() != porter->transform()) return;
  porter->Clean();
  if (TransportTranform) porter->transform()->SetRotation(TransportTranform->rotation());
  NowFishCurrency = porter->GetTaskResource();
  auto food = NowFishCurrency.find(ResourcesType::Food);
  // A porter arriving without food gives up the fridge at once and is sent on, so the line behind
  // it keeps moving.
  if (food == NowFishCurrency.end()) {
    TransportSeats.Free();
    RaftCharPathManager::Instance()->Goto(porter, porter->GetAbnormalState(), IdBuildUnit::Kitchen);
    return;
  }
  const float T = TransportTime ? TransportTime->value : 10.0f;
  // Half the unloading time: 10 seconds gives 5.
  AddFishTime = PlayAddFishTime = T * 0.5f;
  // This whole number is only for the display: a load of 7.6 shows as 7, while CreditLoad adds the
  // full 7.6.
  NowFishNumber = static_cast<int>(std::floor(food->second.GetValueFloat()));
  if (KitchenTransportTimeline* t = T_timeline.get()) {
    t->PlayTimeline(porter, T_LinePath.get(), NowFishNumber);
  } else {
    StartUnloading(porter);
  }
}

void Kitchen::StartUnloading(Character* porter) {
  // Only the porter the place was given to starts its timer.
  if (!porter || TransportSeats.user.get() != porter->transform()) return;
  // UpdateTransport runs its timer only in this state, so nothing is unloaded before this point.
  TransportSeats.seatState = SeatState::Using;
  TransportSeats.time = 0;
}

void Kitchen::CreditLoad(Character* porter) {
  auto it = NowFishCurrency.find(ResourcesType::Food);
  if (it == NowFishCurrency.end()) return;
  // The whole load, fractions included: half a fish from the pool is still food.
  const Currency amount = it->second;
  // Erasing the entry before crediting makes a second call return early, so finishing and being
  // pulled off cannot both pay out the same load.
  NowFishCurrency.erase(it);
  if (amount <= Currency(0)) return;
  hand_over::CreditFood(amount);
  if (CharacterCanvas* canvas = CharacterCanvas::Current(); canvas && porter) {
    canvas->ShowFoodValue(amount.GetValueFloat(), porter->transform(),
                          porter->transform()->up() * 2 - porter->transform()->right());
  }
}

void Kitchen::UpdateTransport(float dt) {
  if (TransportSeats.seatState != SeatState::Using) return;
  Character* porter = UserOf(TransportSeats);
  // With the porter gone the place is released without crediting the load, so the next in line can
  // use it.
  if (!porter) {
    TransportSeats.Free();
    TransportSeats.time = 0;
    return;
  }
  const float T = TransportTime ? TransportTime->value : 10.0f;
  if (!post_work::Run(TransportSeats, dt, T, TransportBarOffset())) return;
  porter->SpendHungerAndStamina(StaminaSpendMeterType::FishPorter);
  if (CharacterBody* body = BodyOf(porter)) {
    if (engine::GameObject* cart = body->Held(PropName::FishesCart); cart && !cart->transform()->children().empty()) {
      const auto& fish = cart->transform()->children()[0]->children();
      // Hides all the cart's fish but the last child: of five, indexes 0 to 3. Adding to the index
      // instead of subtracting from the size keeps an empty cart from wrapping around.
      for (std::size_t i = 0; i + 1 < fish.size(); ++i) fish[i]->gameObject()->SetActive(false);
    }
  }
  CreditLoad(porter);
  NowFishNumber = 0;
  // Leaving Using stops the timer, while the place stays reserved until TransportOutKitchen frees
  // it.
  TransportSeats.seatState = SeatState::Going;
  if (KitchenTransportTimeline* t = T_timeline.get()) {
    t->StopTimeline(porter, T_LinePath.get());
  } else {
    TransportOutKitchen(porter);
  }
}

void Kitchen::TransportOutKitchen(Character* porter) {
  if (!porter) return;
  // Frees the fridge only if this porter still has it, as another may have been given the place
  // since.
  if (TransportSeats.user.get() == porter->transform()) TransportSeats.Free();
  // From here on the porter belongs to the fishing building, even while it is still walking out of
  // the kitchen.
  porter->buildId = IdBuildUnit::CatchFish;
  engine::Handle<Kitchen> self(this);
  engine::Handle<Character> h(porter);
  // Runs at the end of the way out, or at once if there is no path. A catch building that cannot
  // take the tool back leaves the porter to the router.
  auto back = [self, h] {
    Kitchen* me = self.get();
    Character* who = h.get();
    if (!me || !who) return;
    if (auto* fish = dynamic_cast<FishPorterSeam*>(me->catchFish.get())) {
      fish->ReturnTool(who);
    } else {
      RaftCharPathManager::Instance()->Goto(who, who->GetAbnormalState(), IdBuildUnit::Kitchen);
    }
  };
  std::vector<Vec3> path = OutLinePath ? OutLinePath->GetPath() : std::vector<Vec3>{};
  porter->Clean();
  if (path.empty()) {
    back();
  } else {
    porter->LineMove(path, back);
  }
}

// ---------------------------------------------------------------- serving and eating

void Kitchen::GoToEat(Character* c, KitchenWorkSeat* workseat) {
  // The stove is released even when the eater is gone, so a vanished customer does not block it.
  if (workseat) {
    workseat->ReadSeat.Free();
    workseat->WorkSeat.Free();
  }
  if (!c) return;
  if (CharacterBody* b = BodyOf(c)) b->ShowProp(PropName::plate_food);
  Flag(c, "TakeFish", true);
  // Set while the eater is still in line, which takes it out of the waiting count so that no
  // second plate is cooked for it.
  c->IsKitchenWait = true;
  CQueue* q = eatCQueue.get();
  // The line is passed on only if the eater stands in it, because that argument decides whether it
  // is dequeued later.
  GetOneEatPostAndGo(c, q && q->IsHasUser(c->transform()) ? q : nullptr);
}

// Finds an idle table and sends the eater there. With none idle it tries again every half second,
// and the eater keeps its place in line meanwhile.
void Kitchen::GetOneEatPostAndGo(Character* c, CQueue* eatQueue) {
  const int place = hand_over::FirstOpen(queueEatSeats.size(),
                                         [&](std::size_t i) { return queueEatSeats[i].seatState == SeatState::Idle; });
  engine::Handle<Kitchen> self(this);
  engine::Handle<Character> h(c);
  engine::Handle<CQueue> hq(eatQueue);
  if (place < 0) {
    // An empty handle later on could mean that there never was a line or that it was destroyed.
    // Remembering which lets the retry stop only in the second case.
    const bool queued = eatQueue != nullptr;
    Later(this, 0.5f, [self, h, hq, queued] {
      // A served eater pulled off meanwhile is served no more.
      if (!self || !h || !h->IsKitchenWait) return;
      if (queued && !hq) return;
      self->GetOneEatPostAndGo(h.get(), hq.get());
    });
    return;
  }
  // The eater leaves the line only now that a table is certain.
  if (eatQueue) {
    eatQueue->Dequeue(c->transform());
    c->HideEmoji();
  }
  c->IsKitchenWait = true;
  PostSeat& s = queueEatSeats[static_cast<std::size_t>(place)];
  s.seatState = SeatState::Going;
  s.user = engine::Handle<engine::Transform>(c->transform());
  c->Clean();
  // The walk ends half a unit behind the seat: a seat at z 4 facing along z is approached at 3.5.
  // EaterAtPlace then puts the eater on the seat itself.
  const Vec3 approach = s.seat ? s.seat->position() - s.seat->forward() * 0.5f : c->transform()->position();
  if (c->isNowDoing) c->transform()->SetPosition(approach);
  // The place is passed by index, since a table upgrade during the walk can grow queueEatSeats and
  // move its elements.
  c->NavMove(approach, [self, h, place] {
    if (self && h) self->EaterAtPlace(h.get(), place);
  });
}

void Kitchen::EaterAtPlace(Character* c, int place) {
  PostSeat& s = queueEatSeats[static_cast<std::size_t>(place)];
  // An eater pulled off on the way no longer has the table, so a late arrival is ignored.
  if (s.user.get() != c->transform()) return;
  c->IsKitchenWait = false;
  Flag(c, "TakeFish", false);
  CharacterBody* b = BodyOf(c);
  if (b) {
    b->ResetAllProp();
    b->ShowProp(PropName::Spoon);
  }
  if (engine::Animator* a = c->animator.get()) a->Rebind();
  c->Clean();
  if (s.seat) {
    c->transform()->SetPosition(s.seat->position());
    c->transform()->SetRotation(s.seat->rotation());
  }
  s.seatState = SeatState::Using;
  s.time = 0;
  c->PlayAnimation("Eat");
  // The seat's first child is shown for the length of the meal. It is hidden again when the meal
  // ends or when the eater is pulled off.
  if (s.seat && !s.seat->children().empty()) s.seat->children()[0]->gameObject()->SetActive(true);
}

void Kitchen::UpdateEatSeats(float dt) {
  const float T = EatTime ? EatTime->value : 10.0f;
  for (auto& s : queueEatSeats) {
    if (s.seatState != SeatState::Using) continue;
    Character* c = UserOf(s);
    if (!c) {
      // The eater disappeared in the middle of its meal, so the table is cleared without counting
      // a meal.
      post_work::Vacate(s);
      continue;
    }
    if (!post_work::Run(s, dt, T, kBarOffset)) continue;
    if (CharacterBody* body = BodyOf(c)) body->ResetAllProp();
    if (engine::Animator* a = c->animator.get()) a->Rebind();
    c->SupplementHungerAndStamina(StaminaSpendMeterType::Eat);
    ProductionStats::Add("meals", 1);
    // Freed before the eater is routed, so the table is open again by the time the router decides.
    // The seat's transform is still read on the next line, so Free has to leave it bound.
    s.Free();
    if (s.seat && !s.seat->children().empty()) s.seat->children()[0]->gameObject()->SetActive(false);
    RaftCharPathManager::Instance()->Goto(c, c->GetAbnormalState(), IdBuildUnit::Kitchen);
    // An optional hook, called once for each finished meal.
    if (auto& add = upgrade_outlets::Bind().municipalAddValue) add(1);
  }
}

// ---------------------------------------------------------------- idle spots

void Kitchen::WorkIdle(Character* c) {
  if (!c) return;
  // Only free spots are gathered, so two cooks never get the same one. If none is free the cook
  // stays where it stands, still on the waiting list.
  std::vector<KitchenIdlePos*> free;
  for (auto& h : IdlePosList) {
    if (KitchenIdlePos* p = h.get(); p && !p->character) free.push_back(p);
  }
  if (free.empty()) return;
  free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())))]->GoIdle(c);
}

// Same choice as WorkIdle, but the cook is settled without the walk; ChangeModel uses it to
// rehouse idlers in a new layout.
void Kitchen::WorkIdleImmediately(Character* c) {
  if (!c) return;
  std::vector<KitchenIdlePos*> free;
  for (auto& h : IdlePosList) {
    if (KitchenIdlePos* p = h.get(); p && !p->character) free.push_back(p);
  }
  if (free.empty()) return;
  free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())))]->IdleImmediately(c);
}

void Kitchen::StopIdle(Character* c) {
  for (auto& h : IdlePosList) {
    if (KitchenIdlePos* p = h.get(); p && p->character.get() == c) p->StopIdle();
  }
}

// ---------------------------------------------------------------- the fridge

void Kitchen::UpdateText() {
  const Currency& F = G::dc().GetItems(G::FOOD);
  const float cap = FishWarehouse ? FishWarehouse->value : 0.0f;
  const Currency C(cap);
  numberText = F.GetValueText("") + "/" + C.GetValueText("");
  // An exactly full fridge counts as full, and so does one with no capacity yet. The same
  // comparison drives the red number, the timeline's full state and the max image.
  const bool full = C <= F;
  numberColor =
      full ? engine::Color{1, 0.12941177f, 0.17254902f, 1} : engine::Color{0.9882353f, 0.9882353f, 0.99607843f, 1};
  if (engine::GameObject* g = NumberTextObject.get()) {
    if (auto* t = g->GetComponent<engine::TextGraphic>()) {
      t->text = numberText;
      t->color = numberColor;
    }
  }
  if (KitchenTransportTimeline* t = T_timeline.get()) t->SetFishMax(F >= C);
  if (engine::GameObject* m = MaxImage.get()) m->SetActive(F >= C);
}

void Kitchen::RefreshCookSpeedADSStatus(bool IsOn) {
  for (auto& s : WorkSeatList) s->RefreshCookSpeedADSStatus(IsOn);
}

// Looks the unloading timeline up in the running scene, and returns its cart only while that
// timeline is playing for this porter; otherwise null.
engine::GameObject* Kitchen::UnloadingCartOf(const Character* porter) const {
  auto* rt = engine::Runtime::TryCurrent();
  auto* unloading = rt ? rt->FindObjectOfType<KitchenTransportTimeline>() : nullptr;
  if (!unloading || !porter || unloading->s_character.get() != porter) return nullptr;
  return unloading->Cart.get();
}

// ---------------------------------------------------------------- upgrades and layout

void Kitchen::UnitUpGrade(int id, int newLevel) {
  BuildSceneBase::UnitUpGrade(id, newLevel);
  auto* attrs = BuildAttributeMgr::Instance();
  const float v = UpgradeManager::Instance()->GetUnitValue(id);
  // The hundreds of a unit id give its type, so an id of 1203 would be type 12.
  const int type = id / 100;
  if (type == TypeId(UnitType::KitchenStove)) {
    // A stove is created once per id. Later levels find it here and reach it through the attribute
    // it shares.
    const bool have =
        std::any_of(WorkSeatList.begin(), WorkSeatList.end(), [id](const auto& s) { return s->Id == id; });
    const auto stoves = Kids(WorkTranform);
    const auto reads = Kids(ReadTranform);
    const std::size_t n = WorkSeatList.size();
    // New stoves take layout slots in the order they are unlocked, and none is added when the
    // layout has no further stove or reading place.
    if (newLevel > 0 && !have && n < stoves.size() && n < reads.size()) {
      auto seat = std::make_unique<KitchenWorkSeat>();
      seat->kitchen = this;
      seat->Id = id;
      seat->WorkSeat.seat = engine::Handle<engine::Transform>(stoves[n]);
      seat->ReadSeat.seat = engine::Handle<engine::Transform>(reads[n]);
      stoves[n]->gameObject()->SetActive(true);
      reads[n]->gameObject()->SetActive(true);
      if (auto* g = seat->ReadObj(0)) g->SetActive(true);
      if (auto* g = seat->ReadObj(1)) g->SetActive(false);
      seat->WorkTime = attrs->GetAttribute(id);
      if (n < CutFishTimelines.size()) {
        seat->CutFishTimeline = CutFishTimelines[n];
        if (auto* t = CutFishTimelines[n].get()) {
          t->gameObject()->SetActive(true);
          if (auto* at = seat->ReadObj(2)) t->transform()->SetPosition(at->transform()->position());
        }
      }
      // Added before the router is told, because the count passed on includes the new stove: 1 for
      // the first.
      WorkSeatList.push_back(std::move(seat));
      RaftCharPathManager::Instance()->UnlockPost(IdBuildUnit::Kitchen, IdPost::Chef, static_cast<int>(WorkSeatList.size()));
    }
  } else if (type == TypeId(UnitType::KitchenCooker)) {
    if (!ReadTime) ReadTime = attrs->GetAttribute(id);
  } else if (type == TypeId(UnitType::KitchenFridge)) {
    if (!FishWarehouse) {
      FishWarehouse = attrs->GetAttribute(id);
      if (FishWarehouse) {
        engine::Handle<Kitchen> me(this);
        // The displayed capacity follows each later change of the attribute, so binding it once is
        // enough.
        FishWarehouse->UpdateFinishAction = [me](float) {
          if (me) me->UpdateText();
        };
      }
      UpdateText();
    }
  } else if (type == TypeId(UnitType::KitchenTable)) {
    const auto places = Kids(EatTranform);
    const std::size_t wanted = static_cast<std::size_t>(EatPlacesFor(v, static_cast<int>(places.size())));
    // Tables are only ever added: with two places and four wanted, indexes 2 and 3 are appended.
    // People already sitting at the earlier ones are not disturbed.
    while (queueEatSeats.size() < wanted) {
      PostSeat s;
      s.seat = engine::Handle<engine::Transform>(places[queueEatSeats.size()]);
      queueEatSeats.push_back(s);
    }
    UpdateEatChair();
  } else if (id == IdBuildUnit::KitchenDiamond1) {
    // The value goes in negated because the cooker and stove attributes are durations, the reading
    // and working times.
    attrs->UpdateAttributeValue(UnitType::KitchenCooker, "KitchenDiamond1", -v, BonusType::Doubling);
    attrs->UpdateAttributeValue(UnitType::KitchenStove, "KitchenDiamond1", -v, BonusType::Doubling);
    DiamondUnitUpgrade(id, newLevel);
  }
}

void Kitchen::ChangeModel() {
  // All layouts are hidden first, so exactly the one for the current level ends up shown.
  for (auto& s : SeatList) {
    if (Seat* seat = s.get()) seat->gameObject()->SetActive(false);
  }
  Seat* layout = LevelSeat();
  if (!layout) return;
  layout->gameObject()->SetActive(true);
  auto at = [layout](int i) {
    engine::GameObject* g = layout->At(i);
    return g ? engine::Handle<engine::Transform>(g->transform()) : engine::Handle<engine::Transform>();
  };
  // The slot order within a layout is fixed: 0 stoves, 1 tables, 2 reading places, 3 fridge place,
  // 4 to 6 the cook, eater and porter lines, 7 the unloading timeline, 8 the way out, 9 the idle
  // spots.
  WorkTranform = at(0);
  EatTranform = at(1);
  ReadTranform = at(2);
  TransportTranform = at(3);
  const std::pair<int, CQueue*> lines[] = {{4, workCQueue.get()}, {5, eatCQueue.get()}, {6, TransportCQueue.get()}};
  for (auto [index, line] : lines) {
    if (engine::GameObject* g = layout->At(index); g && line)
      line->transform()->SetPosition(g->transform()->position());
  }
  if (engine::GameObject* g = layout->At(7); g && T_timeline)
    T_timeline->transform()->SetPosition(g->transform()->position());
  if (engine::GameObject* g = layout->At(8)) OutLinePath = engine::Handle<LinePath>(g->GetComponent<LinePath>());
  // Idling cooks are noted and released before the spot list is replaced. They are put on the new
  // spots further down, once those are known.
  std::vector<Character*> idlers;
  for (auto& h : IdlePosList) {
    if (KitchenIdlePos* p = h.get(); p && p->character) {
      idlers.push_back(p->character.get());
      p->StopIdle();
    }
  }
  IdlePosList.clear();
  if (engine::GameObject* root = layout->At(9)) {
    for (KitchenIdlePos* p : root->GetComponentsInChildren<KitchenIdlePos>(true)) {
      p->kitchen = engine::Handle<Kitchen>(this);
      IdlePosList.emplace_back(p);
    }
  }
  for (Character* c : idlers) WorkIdleImmediately(c);
  // Has to come before CharacterPosChange, which attaches the porter's bar to this seat.
  TransportSeats.seat = TransportTranform;
  CharacterPosChange();
  // From level 2 on the eater line gains one place, and AddOnce keeps later model changes from
  // adding another.
  if (level >= 2 && !AddOnce && eatCQueue) {
    AddOnce = true;
    // One more place, where the last one stands.
    if (engine::Transform* last = eatCQueue->GetLastPos()) {
      engine::GameObject* extra = engine::GameObject::Create("ExtraPlaces");
      extra->transform()->SetParent(eatCQueue->transform(), false);
      engine::GameObject* place = engine::GameObject::Create("Place_extra");
      place->transform()->SetParent(extra->transform(), false);
      place->transform()->SetPosition(last->position());
      eatCQueue->AddSeat(extra->transform());
    }
  }
  // The lines may have moved, so people still walking in are sent to the new end of theirs.
  for (auto& [h, q] : CharacterIntoList) {
    Character* c = h.get();
    CQueue* line = q.get();
    if (!c) continue;
    const bool cook = line == workCQueue.get();
    engine::Transform* last = line ? line->GetLastPos() : nullptr;
    engine::Handle<Kitchen> self(this);
    c->Clean();
    // The capture copies the handle out of the list entry, which IntoArrived erases when the walk
    // ends.
    c->NavMove(last ? last->position() : transform()->position(), [self, h = h, cook] {
      if (self && h) self->IntoArrived(h.get(), cook);
    });
  }
}

// Rebinds places to the current layout's transforms and moves their occupants along. It runs after
// a layout change and also when the kitchen's model is shifted.
void Kitchen::CharacterPosChange() {
  const auto stoves = Kids(WorkTranform);
  const auto reads = Kids(ReadTranform);
  for (std::size_t i = 0; i < WorkSeatList.size(); ++i) {
    KitchenWorkSeat& s = *WorkSeatList[i];
    if (i < stoves.size()) s.WorkSeat.seat = engine::Handle<engine::Transform>(stoves[i]);
    if (i < reads.size()) s.ReadSeat.seat = engine::Handle<engine::Transform>(reads[i]);
    // Existing bars still follow the old transforms, so they are attached again to the new ones.
    for (PostSeat* p : {&s.WorkSeat, &s.ReadSeat}) {
      if (Bar* b = p->bar.get(); b && p->seat) b->SetFollow(p->seat.get(), kBarOffset);
    }
    if (s.WorkSeat.seat) s.WorkSeat.seat->gameObject()->SetActive(true);
    if (s.ReadSeat.seat) s.ReadSeat.seat->gameObject()->SetActive(true);
    if (auto* g = s.ReadObj(0)) g->SetActive(true);
    if (auto* g = s.ReadObj(1)) g->SetActive(false);
    if (s.WorkCharacter) s.UpdatePos();
    if (i < CutFishTimelines.size()) {
      if (auto* t = CutFishTimelines[i].get()) {
        if (auto* at = s.ReadObj(2)) t->transform()->SetPosition(at->transform()->position());
      }
    }
  }
  const auto eats = Kids(EatTranform);
  for (std::size_t i = 0; i < queueEatSeats.size() && i < eats.size(); ++i) {
    PostSeat& s = queueEatSeats[i];
    s.seat = engine::Handle<engine::Transform>(eats[i]);
    if (Bar* b = s.bar.get()) b->SetFollow(eats[i], kBarOffset);
    // Only eaters already sitting are moved. One still walking is seated by EaterAtPlace, which
    // reads the new seat when it arrives.
    if (Character* c = UserOf(s); c && s.seatState == SeatState::Using) {
      c->transform()->SetPosition(eats[i]->position());
      c->transform()->SetRotation(eats[i]->rotation());
    }
  }
  for (CQueue* q : {eatCQueue.get(), TransportCQueue.get()}) {
    if (!q) continue;
    for (auto& place : q->queueSeats) {
      Character* c = UserOf(place);
      if (!c || !place.seat) continue;
      // Anyone in line is put straight onto its place, so it must also count as arrived:
      // GetOneCharacterEatCQueue hands out an eater only in this state.
      place.seatState = SeatState::Using;
      c->Clean();
      c->transform()->SetPosition(place.seat->position());
      if (q == eatCQueue.get()) c->PlayAnimation("Idle");
    }
  }
  if (Bar* b = TransportSeats.bar.get(); b && TransportSeats.seat)
    b->SetFollow(TransportSeats.seat.get(), TransportBarOffset());
  // Cleared first, so a level model without chairs does not leave the previous model's chairs in
  // use.
  ChairSeat = {};
  if (curLevelModel) {
    const auto seats = curLevelModel->GetComponentsInChildren<Seat>(true);
    if (!seats.empty()) ChairSeat = engine::Handle<Seat>(seats.front());
  }
  UpdateEatChair();
}

// Shows one chair per open table: with three places and five chairs, indexes 0 to 2 are visible.
void Kitchen::UpdateEatChair() {
  Seat* chairs = ChairSeat.get();
  if (!chairs) return;
  for (std::size_t i = 0; i < chairs->gameObjects.size(); ++i) {
    if (auto* g = chairs->gameObjects[i].get()) g->SetActive(i < queueEatSeats.size());
  }
}

// ---------------------------------------------------------------- pull-off

void Kitchen::CharacterStopWork(Character* c) {
  // Takes the character out of whatever it is doing here, whichever stage it has reached. Idle
  // spot and walk in come first, as they apply to any role; then its post, the eater line and the
  // table.
  if (!c) return;
  StopIdle(c);
  RemoveIntoList(c);
  const engine::Transform* t = c->transform();
  if (c->behaviorType == CharBehaviorType::Work) {
    if (c->workType == WorkType::Porter) {
      if (TransportSeats.user.get() == t) {
        // Its load is credited at once and once: whatever is still held.
        CreditLoad(c);
        NowFishNumber = 0;
        post_work::Vacate(TransportSeats);
        if (KitchenTransportTimeline* tl = T_timeline.get()) tl->Stop(c);
      } else if (CQueue* q = TransportCQueue.get(); q && q->IsHasUser(t)) {
        q->Dequeue(c->transform());
      }
      c->Clean();
      // The fishing building has its own part in the porter's round, so it must let go of the
      // porter as well.
      if (BuildSceneBase* fish = catchFish.get()) fish->CharacterStopWork(c);
    } else if (c->workType == WorkType::Chef) {
      bool onStove = false;
      for (auto& s : WorkSeatList) {
        if (s->WorkCharacter.get() == c) {
          s->StopWork();
          onStove = true;
        }
      }
      // A cook without a stove can only be on the waiting list, and dead handles are dropped in
      // the same pass.
      if (!onStove) std::erase_if(WorkWaitList, [c](const auto& w) { return !w || w.get() == c; });
      if (CQueue* q = workCQueue.get(); q && q->IsHasUser(t)) q->Dequeue(c->transform());
    }
  }
  if (CQueue* q = eatCQueue.get(); q && q->IsHasUser(t)) {
    c->HideEmoji();
    q->Dequeue(c->transform());
    // When the last person leaves the line nobody is left to cook for, so stoves in use are told
    // to stop.
    if (q->GetSeatUseNumber() == 0) {
      for (auto& s : WorkSeatList) {
        if (s->WorkSeat.seatState != SeatState::Idle) s->NoPeopleStopWork();
      }
    }
  }
  // This also ends a pending table search, whose retry gives up once the flag is cleared.
  c->IsKitchenWait = false;
  for (auto& s : queueEatSeats) {
    if (s.user.get() != t) continue;
    post_work::Vacate(s);
    if (s.seat && !s.seat->children().empty()) s.seat->children()[0]->gameObject()->SetActive(false);
  }
}

// ---------------------------------------------------------------- green previews

void Kitchen::CreateGreenMode(int id) {
  auto* upgrade = UpgradeManager::Instance();
  if (id == IdBuildUnit::KitchenTable) {
    // The next table stands at the first chair of the level model that has no eat place yet.
    Seat* chairs = ChairSeat.get();
    // The number of open tables is also the index of the next chair: with two open, the preview
    // stands at index 2.
    const int places = static_cast<int>(queueEatSeats.size());
    if (engine::GameObject* chair = chairs ? chairs->At(places) : nullptr) {
      UpgradeTipsMgr::ShowNextUpgradeTip(id, chair->transform()->position(), chair->transform()->eulerAngles());
    }
  } else if (id / 100 == TypeId(UnitType::KitchenStove) && upgrade->GetUnitLevel(id) == 0) {
    engine::Transform* work = WorkTranform.get();
    // Stove ids run on from the first, so the difference is the child index: the first stove's id
    // gives 0 and two above it gives 2. An id outside the layout shows no preview.
    const int k = id - IdBuildUnit::KitchenStove1;
    if (work && k >= 0 && k < static_cast<int>(work->childCount())) {
      engine::Transform* stove = work->GetChild(k);
      UpgradeTipsMgr::ShowNextUpgradeTip(TypeId(UnitType::KitchenStove), stove->position(), stove->eulerAngles());
    }
  } else if (id == IdBuildUnit::KitchenDiamond1 && upgrade->GetUnitLevel(id) == 0) {
    // The unit's model is looked up as a child named after its id; if there is none, the preview
    // stands at the kitchen itself.
    engine::Transform* unit = transform()->Find(std::to_string(id));
    UpgradeTipsMgr::ShowNextUpgradeTip(id, (unit ? unit : transform())->position(), {});
  }
}

void RegisterKitchenSceneReaders() {
  engine::SceneComponents::Register<Kitchen>("Kitchen");
  engine::SceneComponents::Register("KitchenIdlePos",
                                    [](engine::GameObject& o, const engine::Json&, engine::SceneReadContext&) {
                                      // An idle spot reads nothing from the scene data;
                                      // ChangeModel gives it its kitchen later.
                                      return static_cast<engine::Component*>(o.AddComponent<KitchenIdlePos>());
                                    });
  RegisterKitchenTimelineReaders();
}

}  // namespace driftholm

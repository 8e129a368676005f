/*
 * Drives one cook through fetching, cutting, cooking and serving a portion. UpdateTime runs by the
 * frame: it starts a cycle when JudgeCanWork allows it and ticks the timers of ReadSeat and
 * WorkSeat while they are Using. Between those timed phases lie walks and short delays, whose
 * callbacks move kitchenWorkState on. GotoRead, StopWork and NoPeopleStopWork raise cycle_, so a
 * step left over from an earlier cycle finds another number and does nothing. goreadnumber on the
 * kitchen is shared between stoves and counts cooks who have set off for the fish but not yet paid
 * for it.
 */
#include "game/buildings/kitchen/KitchenWorkSeat.h"

#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/LineWalk.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/BuildingDelay.h"
#include "game/core/Ids.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/Seat.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/buildings/post/PostWork.h"
#include "game/core/G.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

using engine::Vec3;

namespace {
CharacterBody* BodyOf(Character* c) { return c ? c->characterBody.get() : nullptr; }
void Flag(Character* c, const char* name, bool on) {
  if (engine::Animator* a = c ? c->animator.get() : nullptr) a->SetBool(name, on);
}
void Rebind(Character* c) {
  if (engine::Animator* a = c ? c->animator.get() : nullptr) a->Rebind();
}
}  // namespace

// Null when the seat is unset, carries no Seat component or has nothing at the index, so callers
// test the result. Index 0 is the fish hidden while the cook cuts, 2 the place where it cuts and 3
// the place where it picks the fish up.
engine::GameObject* KitchenWorkSeat::ReadObj(int index) const {
  Seat* s = ReadSeat.seat ? ReadSeat.seat->gameObject()->GetComponent<Seat>() : nullptr;
  return s ? s->At(index) : nullptr;
}

engine::GameObject* KitchenWorkSeat::WorkObj(int index) const {
  Seat* s = WorkSeat.seat ? WorkSeat.seat->gameObject()->GetComponent<Seat>() : nullptr;
  return s ? s->At(index) : nullptr;
}

// The number of the cycle is copied now and compared when the delay ends. self is a raw pointer,
// so owner is tested first and self is touched only while the kitchen still exists. A step whose
// phase may have changed during the delay must test kitchenWorkState itself.
void KitchenWorkSeat::Then(float seconds, std::function<void(KitchenWorkSeat&)> step) {
  const unsigned cycle = cycle_;
  KitchenWorkSeat* self = this;
  engine::Handle<Kitchen> owner(kitchen);
  Later(kitchen, seconds, [owner, self, cycle, step] {
    if (owner && self->cycle_ == cycle) step(*self);
  });
}

void KitchenWorkSeat::Turn(engine::Transform* to, float seconds, float yawOffset) {
  Character* c = Cook();
  if (!c || !to) return;
  Vec3 e = to->eulerAngles();
  e.y += yawOffset;
  engine::Tween::DOLocalRotate(c->transform(), e, seconds);
}

// Tries to start at once instead of waiting for the next frame; a refusal costs nothing, as
// UpdateTime asks again.
void KitchenWorkSeat::SeatWorkCharacter(Character* character) {
  WorkCharacter = engine::Handle<Character>(character);
  JudgeCanWork();
}

// JudgeCanWork comes first: a cook who starts a cycle here is in GoRead by the time
// JudgeGoToOtherWork looks, and so is not sent away in the same frame.
void KitchenWorkSeat::UpdateTime(float dt) {
  JudgeCanWork();
  JudgeGoToOtherWork();
  UpdateReadSeatTime(dt);
  UpdateWorkSeatTime(dt);
}

bool KitchenWorkSeat::JudgeCanWork() {
  // The cheap checks first: a stove busy or without its cook needs no count of the queue.
  if (!Cook() || ReadSeat.seatState != SeatState::Idle) return false;
  // The cooks at work are taken off the number waiting: with 3 waiting and 2 at work one is left
  // and this cook starts, with 2 and 2 it stays idle.
  if (kitchen->GetCharacterWaitEatNumber() - kitchen->GetWorkNumber() <= 0) return false;
  if (!kitchen->IsNoUseFish) {
    // One portion for each cook already on its way to the fish, plus this one.
    const float need = kitchen->KitchenUseFood() * static_cast<float>(kitchen->goreadnumber + 1);
    if (G::dc().GetItems(G::FOOD) < Currency(need)) return false;
  }
  GotoRead();
  return true;
}

void KitchenWorkSeat::GotoRead() {
  Character* c = Cook();
  if (!c) return;
  // Raised before any callback of the new cycle is made, so that the callbacks below capture the
  // new number and those of the last cycle fall silent.
  ++cycle_;
  kitchen->StopIdle(c);
  IdleOnce = true;
  kitchenWorkState = KitchenWorkState::GoRead;
  c->IsCooking = true;
  ReadSeat.seatState = SeatState::Going;
  WorkSeat.seatState = SeatState::Going;
  // Reserves one portion. It is given back either on arrival, just before payment, or by
  // ReleaseGoRead when the walk is cut short; a path that did neither would make JudgeCanWork ask
  // for too much Food from then on.
  ++kitchen->goreadnumber;
  engine::GameObject* take = ReadObj(3);
  c->Clean();
  const unsigned cycle = cycle_;
  KitchenWorkSeat* self = this;
  engine::Handle<Kitchen> owner(kitchen);
  // State and reservation are set before this call because the arrival callback tests them.
  // Without a pick-up place the cook is sent to where it already stands, and the cycle still goes
  // on.
  c->NavMove(take ? take->transform()->position() : c->transform()->position(), [owner, self, cycle] {
    if (!owner || self->cycle_ != cycle || self->kitchenWorkState != KitchenWorkState::GoRead) return;
    self->Turn(self->ReadObj(3) ? self->ReadObj(3)->transform() : nullptr, 0.2f);
    self->Then(0.2f, [](KitchenWorkSeat& s) {
      // Tested again because 0.2 seconds have passed since the arrival, and the cook may have gone
      // in that time.
      if (s.kitchenWorkState != KitchenWorkState::GoRead || !s.Cook()) return;
      s.kitchenWorkState = KitchenWorkState::GoCutFish;
      // The reservation ends in the same step as the payment, so another stove does not count this
      // portion both as reserved and as spent.
      --s.kitchen->goreadnumber;
      if (!s.kitchen->IsNoUseFish) {
        const float use = s.kitchen->KitchenUseFood();
        // A plate is cooked only for Food that was paid: a spend elsewhere since the gate may
        // have left too little.
        GameManager* gm = Existing<GameManager>();
        if (!gm || !gm->UseResource(ResourcesType::Food, Currency(use), "Kitchen")) {
          // With both seats Idle again, JudgeCanWork can retry as soon as there is enough Food.
          // The reservation has already been given back above.
          s.kitchenWorkState = KitchenWorkState::Idle;
          s.ReadSeat.seatState = SeatState::Idle;
          s.WorkSeat.seatState = SeatState::Idle;
          s.kitchen->WorkIdle(s.Cook());
          return;
        }
        ProductionStats::Add("foodSpent", use);
        if (CharacterCanvas* canvas = CharacterCanvas::Current()) {
          canvas->ShowFoodValue(-use, s.Cook()->transform(), Vec3{0, 2, 0});
        }
      }
      s.Read_Work_CutFish(s.ReadObj(2) ? s.ReadObj(2)->transform() : nullptr);
    });
  });
}

// Must run while kitchenWorkState is still GoRead, hence before a caller sets it to Idle. In other
// states the portion has been paid for or was never reserved, and the count stays as it is.
void KitchenWorkSeat::ReleaseGoRead() {
  if (kitchenWorkState == KitchenWorkState::GoRead && kitchen->goreadnumber > 0) --kitchen->goreadnumber;
}

void KitchenWorkSeat::Read_Work_CutFish(engine::Transform* workpos) {
  Character* c = Cook();
  if (!c) return;
  Then(0.03f, [](KitchenWorkSeat& s) {
    if (Character* cook = s.Cook()) cook->PlayAnimation("Kitchen_TakeFish");
  });
  if (CharacterBody* body = BodyOf(c)) body->ShowProp(PropName::KitchenFish);
  const unsigned cycle = cycle_;
  KitchenWorkSeat* self = this;
  engine::Handle<Kitchen> owner(kitchen);
  c->Clean();
  c->NavMove(workpos ? workpos->position() : c->transform()->position(), [owner, self, cycle] {
    if (!owner || self->cycle_ != cycle || self->kitchenWorkState != KitchenWorkState::GoCutFish) return;
    Character* cook = self->Cook();
    if (!cook) return;
    self->kitchenWorkState = KitchenWorkState::CutFish;
    self->Turn(self->ReadObj(2) ? self->ReadObj(2)->transform() : nullptr, 0.2f);
    CharacterBody* body = BodyOf(cook);
    if (body) body->ResetProp(PropName::KitchenFish);
    // The fish lying at the fridge disappears while it is being cut. UpdateReadSeatTime shows it
    // again when cutting ends, and StopWork and NoPeopleStopWork do so when it is broken off.
    if (auto* fish = self->ReadObj(0)) fish->SetActive(false);
    if (body) {
      body->ShowProp(PropName::Knife);
      body->HideAllProp();
    }
    Rebind(cook);
    if (auto* t = self->CutFishTimeline.get()) t->PlayTimeline(cook);
    if (body) body->ShowProp(PropName::Knife);
    self->ReadSeat.AddUser(cook->transform());
    // Using is what lets UpdateReadSeatTime run the timer; until the cook has arrived the seat is
    // Going and no time counts.
    self->ReadSeat.seatState = SeatState::Using;
    // Covers a boost already running when cutting starts; one that starts or ends during the
    // cutting comes through RefreshCookSpeedADSStatus.
    if (CookSpeedAd::IsADSSpeedCook && body) body->ShowProp(PropName::Fx_InspireBuff);
  });
}

void KitchenWorkSeat::UpdateReadSeatTime(float dt) {
  if (ReadSeat.seatState != SeatState::Using) return;
  Character* c = Cook();
  if (!c) return;
  const float T = kitchen->ReadTime ? kitchen->ReadTime->value : 3.0f;
  // The bonus is added to the frame's step while T stays as it is. With T 3, a frame of 0.02 and a
  // bonus of 0.01, cutting takes about 100 frames instead of 150.
  if (!post_work::Run(ReadSeat, dt + kitchen->GetFoodAndCookBonus(c), T, Vec3{0, 3, 0})) return;
  // Back to Going, not Idle: the timer stops, yet JudgeCanWork still sees a busy stove and cannot
  // start a second cycle while this portion is cooked.
  ReadSeat.seatState = SeatState::Going;
  CharacterBody* body = BodyOf(c);
  if (body) body->ResetProp(PropName::Knife);
  if (auto* t = CutFishTimeline.get()) t->StopTimeLine();
  if (auto* fish = ReadObj(0)) fish->SetActive(true);
  if (body) {
    body->ShowProp(PropName::plate_fish);
    body->HideAllProp();
  }
  Rebind(c);
  Flag(c, "TakeFish", true);
  kitchenWorkState = KitchenWorkState::GoWork;
  if (!CookSpeedAd::IsADSSpeedCook && body) body->ResetProp(PropName::Fx_InspireBuff);
  const unsigned cycle = cycle_;
  KitchenWorkSeat* self = this;
  engine::Handle<Kitchen> owner(kitchen);
  c->Clean();
  c->NavMove(WorkSeat.seat ? WorkSeat.seat->position() : c->transform()->position(), [owner, self, cycle] {
    if (!owner || self->cycle_ != cycle || self->kitchenWorkState != KitchenWorkState::GoWork) return;
    self->Turn(self->WorkSeat.seat.get(), 0.2f);
    self->Then(0.2f, [](KitchenWorkSeat& s) {
      Character* cook = s.Cook();
      if (!cook || s.kitchenWorkState != KitchenWorkState::GoWork) return;
      s.kitchenWorkState = KitchenWorkState::Work;
      CharacterBody* b = BodyOf(cook);
      if (b) {
        b->ShowProp(PropName::Spatula);
        b->ShowProp(PropName::pan);
        b->HideAllProp();
      }
      Rebind(cook);
      Flag(cook, "TakeFish", false);
      if (b) {
        // These two objects of the stove are out of sight while the cook works. They come back in
        // the step after cooking, or in StopWork and NoPeopleStopWork.
        for (int k : {4, 6}) {
          b->QueueHide(s.WorkObj(k));
        }
      }
      cook->PlayAnimationNow("TakeSpatula");
      s.WorkSeat.AddUser(cook->transform());
      s.WorkSeat.seatState = SeatState::Using;
      if (CookSpeedAd::IsADSSpeedCook && b) b->ShowProp(PropName::Fx_InspireBuff);
    });
  });
}

void KitchenWorkSeat::UpdateWorkSeatTime(float dt) {
  if (WorkSeat.seatState != SeatState::Using) return;
  Character* c = Cook();
  if (!c) return;
  const float T = WorkTime ? WorkTime->value : 3.0f;
  if (!post_work::Run(WorkSeat, dt + kitchen->GetFoodAndCookBonus(c), T, Vec3{0, 3, 0})) return;
  WorkSeat.seatState = SeatState::Going;
  if (CharacterBody* body = BodyOf(c)) body->ResetAllProp();
  Rebind(c);
  // Opens the delayed step below; StopWork and NoPeopleStopWork close it again.
  FoodCookOver = true;
  Then(0.02f, [](KitchenWorkSeat& s) {
    Character* cook = s.Cook();
    if (!cook || !s.FoodCookOver) return;
    Flag(cook, "TakeFish", true);
    for (int k : {4, 6}) {
      if (auto* g = s.WorkObj(k)) g->SetActive(true);
    }
    CharacterBody* b = BodyOf(cook);
    if (b) b->ShowProp(PropName::plate_food);
    s.kitchenWorkState = KitchenWorkState::GoWait;
    if (!CookSpeedAd::IsADSSpeedCook && b) b->ResetProp(PropName::Fx_InspireBuff);
    // IsEat was set after the previous serving, when the cook's hunger would not last another one.
    // This plate is then the cook's own, and the cook leaves the stove to eat it.
    if (!s.IsEat) {
      s.Turn(s.WorkSeat.seat.get(), 0.2f, -180);
      s.WaitGiveFood();
      return;
    }
    s.IsEat = false;
    s.kitchenWorkState = KitchenWorkState::Idle;
    cook->SpendHungerAndStamina(StaminaSpendMeterType::Chef);
    s.kitchen->GoToEat(cook, &s);
    RaftCharPathManager::Instance()->ChefGotoEat(cook);
    cook->IsCooking = false;
    s.WorkCharacter.reset();
    s.FoodCookOver = false;
  });
}

// Looks at the queue and, while nobody can be served yet, asks itself again after a second. An
// empty queue ends the cycle through NoPeopleStopWork; a queue with users but nobody ready at its
// head keeps the cook waiting with the plate.
void KitchenWorkSeat::WaitGiveFood() {
  Character* c = Cook();
  if (!c) return;
  CQueue* q = kitchen->eatCQueue.get();
  engine::Transform* head = q ? q->GetFirstUser() : nullptr;
  if (!head && (!q || q->GetSeatUseNumber() <= 0)) {
    engine::Tween::Kill(c->transform());
    NoPeopleStopWork();
    return;
  }
  Character* eater = head ? head->gameObject()->GetComponent<Character>() : nullptr;
  if (eater && !eater->IsKitchenWait && q->IsArrive()) {
    // Claims this eater for this plate: another stove's WaitGiveFood skips whoever has the mark,
    // so two cooks do not serve the same one.
    eater->IsKitchenWait = true;
    engine::Tween::Kill(c->transform());
    c->IsCooking = false;
    GotoGiveFood(q->GetFirstPos());
    GiveFood = true;
    return;
  }
  Then(1.0f, [](KitchenWorkSeat& s) {
    if (s.kitchenWorkState == KitchenWorkState::GoWait && !s.GiveFood) s.WaitGiveFood();
  });
}

void KitchenWorkSeat::GotoGiveFood(engine::Transform* pos) {
  Character* c = Cook();
  if (!c) return;
  // Half a unit behind the place, seen along its forward: a place at z = 4 facing +z gives z =
  // 3.5.
  const Vec3 at = pos ? pos->position() - pos->forward() * 0.5f : c->transform()->position();
  const unsigned cycle = cycle_;
  KitchenWorkSeat* self = this;
  engine::Handle<Kitchen> owner(kitchen);
  c->Clean();
  c->NavMove(at, [owner, self, cycle] {
    if (!owner || self->cycle_ != cycle || !self->GiveFood) return;
    Character* cook = self->Cook();
    if (!cook) return;
    self->GiveFood = false;
    self->kitchenWorkState = KitchenWorkState::Idle;
    cook->SpendHungerAndStamina(StaminaSpendMeterType::Chef);
    if (CharacterBody* b = BodyOf(cook)) b->ResetProp(PropName::plate_food);
    Flag(cook, "TakeFish", false);
    Kitchen* k = self->kitchen;
    CQueue* q = k->eatCQueue.get();
    // The head is read again on arrival, since the queue may have changed during the walk. If
    // nobody is there, the seats are set Idle here so that a new cycle can start.
    Character* eater = q && q->GetFirstUser() ? q->GetFirstUser()->gameObject()->GetComponent<Character>() : nullptr;
    if (eater) {
      k->GoToEat(eater, self);
    } else {
      self->ReadSeat.seatState = SeatState::Idle;
      self->WorkSeat.seatState = SeatState::Idle;
    }
    float hunger = 0, stamina = 0;
    cook->GetHungerAndStamina(StaminaSpendMeterType::Chef, hunger, stamina);
    // Looks one serving ahead, after this one has been charged: with 10 hunger left and a cost of
    // 10 the result is 0, so the next plate goes to the cook.
    if (cook->hungerAStat.value - hunger <= 0) self->IsEat = true;
    if (cook->IsAbnormalState()) {
      self->WorkCharacter.reset();
      RaftCharPathManager::Instance()->Goto(cook, cook->GetAbnormalState(), IdBuildUnit::Kitchen);
    } else if (self->WorkSeat.seat) {
      // The walk back is not tied to cycle_, as its end only turns the cook. Handles are kept
      // because the cook or the stove may be gone by then.
      engine::Handle<Character> h(cook);
      engine::Transform* stove = self->WorkSeat.seat.get();
      const engine::Handle<engine::Transform> hs(stove);
      cook->NavMove(stove->position(), [h, hs] {
        if (h && hs) engine::Tween::DOLocalRotate(h->transform(), hs->eulerAngles(), 0.1f);
      });
    }
    self->FoodCookOver = false;
  });
}

void KitchenWorkSeat::JudgeGoToOtherWork() {
  Character* c = Cook();
  CQueue* q = kitchen->eatCQueue.get();
  // Only a cook between cycles is let go; one mid-cycle finishes or resets first.
  if (!c || kitchenWorkState != KitchenWorkState::Idle || (q && q->AnySeatUsed())) return;
  if (kitchen->NowWorkNumber() != 1) {
    WorkCharacter.reset();
    ReadSeat.seatState = SeatState::Idle;
    WorkSeat.seatState = SeatState::Idle;
    kitchen->StopIdle(c);
    RaftCharPathManager::Instance()->Goto(c, c->GetAbnormalState(), IdBuildUnit::Kitchen);
  } else if (IdleOnce) {
    IdleOnce = false;
    kitchen->WorkIdle(c);
  }
}

// Takes the cook off the stove at whatever point it is. The reservation is settled first, while
// the state still tells whether there is one, and cycle_ is raised so that no pending step acts on
// the cleared stove.
void KitchenWorkSeat::StopWork() {
  Character* c = Cook();
  if (!c) return;
  ReleaseGoRead();
  ++cycle_;
  FoodCookOver = false;
  if (auto* g = ReadObj(0)) g->SetActive(true);
  if (auto* g = ReadObj(1)) g->SetActive(false);
  for (int k : {4, 6}) {
    if (auto* g = WorkObj(k)) g->SetActive(true);
  }
  for (PostSeat* s : {&ReadSeat, &WorkSeat}) {
    post_work::HideBar(*s);
    s->time = 0;
  }
  if (CharacterBody* b = BodyOf(c)) b->ResetAllProp();
  Flag(c, "TakeFish", false);
  c->Clean();
  // The seat state is read before Free() below, as it tells whether the cutting timeline is
  // running.
  if (ReadSeat.seatState == SeatState::Using) {
    if (auto* t = CutFishTimeline.get()) t->StopTimeLine();
  }
  ReadSeat.Free();
  WorkSeat.Free();
  if (IsEat) {
    IsEat = false;
  } else if (kitchenWorkState != KitchenWorkState::Idle && kitchenWorkState != KitchenWorkState::GoRead &&
             kitchenWorkState != KitchenWorkState::GoCutFish) {
    // A portion already cut or cooking is served at once.
    CQueue* q = kitchen->eatCQueue.get();
    Character* eater = nullptr;
    // With GiveFood set the plate was already promised to the front of the queue. Otherwise it
    // goes to the first user no other cook has claimed, and to nobody if all are claimed.
    if (q && GiveFood && !q->queueSeats.empty()) {
      eater = UserOf(q->queueSeats.front());
    } else if (q) {
      for (const auto& place : q->queueSeats) {
        Character* e = UserOf(place);
        if (e && !e->IsKitchenWait) {
          eater = e;
          break;
        }
      }
    }
    if (eater) kitchen->GoToEat(eater, this);
  }
  GiveFood = false;
  c->IsCooking = false;
  WorkCharacter.reset();
}

// Breaks off the cycle for want of eaters. Unlike StopWork it keeps the cook at this stove and
// serves nobody, and it sets the state to Idle so that UpdateTime can begin again.
void KitchenWorkSeat::NoPeopleStopWork() {
  ReleaseGoRead();
  ++cycle_;
  if (auto* g = ReadObj(0)) g->SetActive(true);
  for (int k : {4, 6}) {
    if (auto* g = WorkObj(k)) g->SetActive(true);
  }
  for (PostSeat* s : {&ReadSeat, &WorkSeat}) {
    post_work::HideBar(*s);
    s->time = 0;
  }
  if (Character* c = Cook()) {
    if (CharacterBody* b = BodyOf(c)) b->ResetAllProp();
    Flag(c, "TakeFish", false);
    c->Clean();
    c->IsCooking = false;
  }
  ReadSeat.Free();
  WorkSeat.Free();
  FoodCookOver = false;
  GiveFood = false;
  kitchenWorkState = KitchenWorkState::Idle;
}

// Puts the cook straight onto the place that belongs to its state; in a walking state that is the
// goal of the walk. GoRead is left alone.
void KitchenWorkSeat::UpdatePos() {
  Character* c = Cook();
  if (!c) return;
  engine::GameObject* at = nullptr;
  switch (kitchenWorkState) {
    case KitchenWorkState::Idle:
      at = WorkObj(1);
      break;
    case KitchenWorkState::GoCutFish:
    case KitchenWorkState::CutFish:
      at = ReadObj(2);
      break;
    case KitchenWorkState::GoWork:
    case KitchenWorkState::Work:
    case KitchenWorkState::GoWait:
      if (WorkSeat.seat) c->transform()->SetPosition(WorkSeat.seat->position());
      return;
    default:
      return;
  }
  if (at) c->transform()->SetPosition(at->transform()->position());
}

// Touches the effect only during a timed phase; between phases the next one to start reads the
// flag itself.
void KitchenWorkSeat::RefreshCookSpeedADSStatus(bool isOn) {
  Character* c = Cook();
  CharacterBody* b = BodyOf(c);
  if (!b) return;
  for (const PostSeat* s : {&ReadSeat, &WorkSeat}) {
    if (s->seatState != SeatState::Using) continue;
    if (isOn) {
      b->ShowProp(PropName::Fx_InspireBuff);
    } else {
      b->ResetProp(PropName::Fx_InspireBuff);
    }
  }
}

}  // namespace driftholm

/*
 * Runs the bedroom's beds from arrival to wake-up. Into picks a bed and sends a survivor to its
 * line, or to one waiting line while the bedroom is locked; Update serves the lines, hands out
 * places and advances the sleep. A place goes from Idle to Going when TakePlace reserves it, to
 * Using when the survivor arrives, and back to Idle on waking or when StopSleep takes it away. The
 * rest binds these beds to the current level model, so a model change must move people and bars as
 * well as references. Callbacks that fire later hold handles and check them before acting.
 */
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/buildings/bedroom/Bedroom.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/actors/EffectManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/LineWalk.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/BuildUnit.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildingDelay.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/post/HandOver.h"
#include "game/buildings/post/PostWork.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

using engine::Vec3;

DH_SCENE_FIELDS(Bedroom, LockWaitQueue)

namespace {
// Shared by Init, which re-attaches an existing bar, and UpdateSleep, which passes it to the
// timer, so the bar keeps one height over the sleeping position.
constexpr Vec3 kBarOffset{0, 3, 0};
// Bed unit ids run on from this one without a gap: id minus kFirstBed is the index into
// lstBedroomSeat, and the same index picks the bed's item, smoke, queue and bird.
constexpr int kFirstBed = IdBuildUnit::Bedroom1;
constexpr int kBeds = 4;

// Switches the sleeping effect under the character's model. A character without a model parent or
// without that child is left as it is.
void Zzz(Character* c, bool on) {
  if (engine::Transform* mp = c->modelParent.get()) {
    if (engine::Transform* z = mp->Find("Fx_ZZZ")) z->gameObject()->SetActive(on);
  }
}
// Accepts a null model and gives null when the child or its Seat is absent, so callers need only
// one check at the end.
Seat* SeatOn(engine::Transform* model, const std::string& name) {
  engine::Transform* t = model ? model->Find(name) : nullptr;
  return t ? t->gameObject()->GetComponent<Seat>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- a bed

bool BedroomSeat::isVacancy() const {
  // A Going place counts as taken although nobody lies in it yet. A bed with no places has no
  // vacancy.
  return std::any_of(queueSleepSeats.begin(), queueSleepSeats.end(),
                     [](const BedPostSeat& s) { return s.seatState == SeatState::Idle; });
}

// Asks the upgrade manager each time instead of keeping a flag, so the answer follows the unit's
// level with nothing to refresh.
bool BedroomSeat::IsUnlock() const { return UpgradeManager::Instance()->GetUnitLevel(unitIdOfBed) > 0; }

// Binds the sleeping places to the objects of a level model's seat. Existing places are rebound by
// index and keep their state, user and time, so a sleeper stays in its place when the model
// changes.
void BedroomSeat::Init(Seat* bedSeat) {
  seat = engine::Handle<Seat>(bedSeat);
  if (!bedSeat) return;
  for (std::size_t j = 0; j < bedSeat->gameObjects.size(); ++j) {
    engine::GameObject* g = bedSeat->gameObjects[j].get();
    if (!g) continue;
    engine::Transform* go = g->transform()->Find("GoPos");
    engine::Transform* sp = g->transform()->Find("SleepPos");
    if (j >= queueSleepSeats.size()) {
      // Stops at the reserved capacity instead of growing. Growth would move the places, while a
      // walk started by TakePlace still holds a plain pointer to one of them.
      if (queueSleepSeats.size() == queueSleepSeats.capacity()) break;
      queueSleepSeats.emplace_back();
    }
    BedPostSeat& s = queueSleepSeats[j];
    // Where the model has no GoPos or SleepPos child, the place object itself serves as the
    // walking target or the lying position.
    s.seat = engine::Handle<engine::Transform>(go ? go : g->transform());
    s.goPos = engine::Handle<engine::Transform>(go ? go : g->transform());
    s.sleepPos = engine::Handle<engine::Transform>(sp ? sp : g->transform());
    if (Bar* b = s.bar.get()) b->SetFollow(s.sleepPos.get(), kBarOffset);
  }
}

// TakePlace marks the place as Going before it returns, so a second call in the same frame finds
// the next Idle place.
bool BedroomSeat::NowSleep(Character* c) {
  for (std::size_t i = 0; i < queueSleepSeats.size(); ++i) {
    if (queueSleepSeats[i].seatState != SeatState::Idle) continue;
    bedroom->TakePlace(*this, static_cast<int>(i), c);
    return true;
  }
  return false;
}

// Moves the clock to one step before the end instead of freeing the place here, so that waking
// still passes through UpdateSleep with its meters and statistics. With a sleep time of 15 and a
// step of 0.02 the clock becomes 14.98. Places still in the Going state are not touched.
void BedroomSeat::EndSleep(float dt) {
  const float T = SleepTime ? SleepTime->value : 15.0f;
  for (auto& s : queueSleepSeats) {
    if (s.seatState == SeatState::Using) s.time = T - dt;
  }
}

// Matches on the user as well as on goCharater, because a survivor still walking to its place is
// known only by the latter.
void BedroomSeat::StopSleep(Character* c) {
  const engine::Transform* t = c->transform();
  for (auto& s : queueSleepSeats) {
    if (s.user.get() != t && s.goCharater.get() != t) continue;
    s.Free();
    // Clearing this also cancels a walk under way: the arrival callback in TakePlace compares it
    // with the walker and does nothing when they differ.
    s.goCharater.reset();
    post_work::EndCycle(s);
  }
}

// ---------------------------------------------------------------- the bedroom

void Bedroom::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

// Creates the four bed records once, then points each at its parts in the current level model. The
// records are made even when there is no model, so indexing by bed id is valid after the first
// call.
void Bedroom::RefreshBedroom() {
  engine::Transform* model = curLevelModel ? curLevelModel->transform() : nullptr;
  if (lstBedroomSeat.empty()) {
    lstBedroomSeat.resize(kBeds);
    for (int i = 0; i < kBeds; ++i) {
      lstBedroomSeat[static_cast<std::size_t>(i)].unitIdOfBed = kFirstBed + i;
      lstBedroomSeat[static_cast<std::size_t>(i)].bedroom = this;
      // Pending wake-ups point at places: the list never moves.
      lstBedroomSeat[static_cast<std::size_t>(i)].queueSleepSeats.reserve(64);
    }
  }
  if (!model) return;
  engine::Transform* bedroomObj = model->Find("Bedroom");
  // The bed items hang on the first child of the Bedroom object, not on the object itself.
  Seat* items = nullptr;
  if (bedroomObj && !bedroomObj->children().empty())
    items = bedroomObj->children()[0]->gameObject()->GetComponent<Seat>();
  Seat* smoke = SeatOn(model, "Smoke");
  Seat* own = curLevelModel->GetComponent<Seat>();
  for (int i = 0; i < kBeds; ++i) {
    BedroomSeat& bed = lstBedroomSeat[static_cast<std::size_t>(i)];
    // An absent part is passed on as null, which clears the handle to the former model's part
    // instead of leaving it in place.
    bed.Refresh(items ? items->At(i) : nullptr);
    bed.RefreshSmokeTrans(smoke && smoke->At(i) ? smoke->At(i)->transform() : nullptr);
    // The sleeping places are found by a child named after the bed's unit id, unlike the item,
    // smoke and queue, which are found by index.
    bed.Init(SeatOn(model, std::to_string(kFirstBed + i)));
    engine::GameObject* q = own ? own->At(i) : nullptr;
    bed.RefreshCQueue(q ? q->GetComponent<CQueue>() : nullptr);
  }
}

// Shows the bridge while the camp is at level 1 or below and hides it from level 2 on. It
// therefore has to run again after a change of the camp's level as well as after a new bedroom
// model.
void Bedroom::RefreshBridge() {
  if (!curLevelModel) return;
  Seat* s = SeatOn(curLevelModel->transform(), "Bedroom");
  engine::GameObject* bridge = s ? s->At(0) : nullptr;
  if (!bridge) return;
  bridge->SetActive(UpgradeManager::Instance()->GetBuildingLevel(IdBuildUnit::Camp) <= 1);
}

// Brings people into step with the model. The list gives the line each bed had before the
// rebinding, by bed index; where the line differs, those waiting are moved to the new one in their
// old order. Afterwards sleepers and waiting survivors are set on the current positions.
void Bedroom::RelineQueues(const std::vector<CQueue*>& before) {
  for (std::size_t i = 0; i < lstBedroomSeat.size(); ++i) {
    BedroomSeat& bed = lstBedroomSeat[i];
    CQueue* old = i < before.size() ? before[i] : nullptr;
    CQueue* now = bed.sleepCQueue.get();
    if (old && old != now) {
      // The waiting survivors are collected first because Dequeue changes the line that would
      // otherwise be walked at the same time.
      std::vector<Character*> waiting;
      for (const auto& place : old->queueSeats) {
        if (Character* c = UserOf(place)) waiting.push_back(c);
      }
      for (Character* c : waiting) {
        old->Dequeue(c->transform());
        c->Clean();
        if (now) now->Enqueue(c->transform(), WalkWith(c));
      }
    }
    for (auto& s : bed.queueSleepSeats) {
      Character* c = UserOf(s);
      // Only places in use are corrected. A survivor on the way to a Going place is not yet its
      // user and keeps walking.
      if (!c || s.seatState != SeatState::Using || !s.sleepPos) continue;
      c->Clean();
      c->transform()->SetPosition(s.sleepPos->position());
      c->transform()->SetRotation(s.sleepPos->rotation());
    }
    if (now) {
      for (auto& place : now->queueSeats) {
        Character* c = UserOf(place);
        if (!c || !place.seat) continue;
        // Ends whatever the survivor was doing before it is put on its spot, so an earlier walk
        // does not carry it off again.
        c->Clean();
        c->PlayAnimation("Idle");
        c->transform()->SetPosition(place.seat->position());
      }
    }
  }
}

// The order matters here. Bars are looked up by the old sleeping positions and the old lines must
// be noted, and RefreshBedroom overwrites both; only then can RelineQueues compare old with new.
void Bedroom::RefreshBedroomSeat() {
  auto removeBars = [this] {
    if (!Existing<SceneCanvas>()) return;
    for (auto& bed : lstBedroomSeat) {
      for (auto& s : bed.queueSleepSeats) {
        if (s.sleepPos) Existing<SceneCanvas>()->RemoveBar(s.sleepPos.get());
        s.bar.reset();
      }
    }
  };
  removeBars();
  std::vector<CQueue*> before;
  for (auto& bed : lstBedroomSeat) before.push_back(bed.sleepCQueue.get());
  RefreshBedroom();
  RefreshBridge();
  RelineQueues(before);
}

// For a change in another building, where the bedroom's own model stays. The current lines are
// passed as the former ones, so nobody changes line and RelineQueues only puts people back on
// their positions.
void Bedroom::RefreshBedroomSeatOtherBuild() {
  if (Existing<SceneCanvas>()) {
    for (auto& bed : lstBedroomSeat) {
      for (auto& s : bed.queueSleepSeats) {
        if (s.sleepPos) Existing<SceneCanvas>()->RemoveBar(s.sleepPos.get());
        s.bar.reset();
      }
    }
  }
  RefreshBridge();
  std::vector<CQueue*> same;
  for (auto& bed : lstBedroomSeat) same.push_back(bed.sleepCQueue.get());
  RelineQueues(same);
}

// A new model knows nothing of the unit levels, so after the rebinding the current level of each
// bedroom unit is applied to it again, which also shows or hides the beds.
void Bedroom::ChangeModel() {
  RefreshBedroomSeat();
  if (auto* b = UpgradeManager::Instance()->GetBuildingData(IdBuildUnit::Bedroom)) {
    for (int id : b->lstAllUnits) UnitUpGrade(id, UpgradeManager::Instance()->GetUnitLevel(id));
  }
}

void Bedroom::BuildUpGrade(int newLevel) {
  BuildSceneBase::BuildUpGrade(newLevel);
  if (!curLevelModel) return;
  engine::Transform* bedroomObj = curLevelModel->transform()->Find("Bedroom");
  if (bedroomObj && !bedroomObj->children().empty()) {
    if (Seat* items = bedroomObj->children()[0]->gameObject()->GetComponent<Seat>()) {
      for (auto& g : items->gameObjects) {
        // Inactive items belong to beds that are not shown, so they get no effect.
        if (g && g->activeSelf()) LevelUpFx(g.get(), LevelUpFxType::XZScale);
      }
    }
  }
}

void Bedroom::UnitUpGrade(int id, int newLevel) {
  // The base class hears of a unit only once the build manager is initialised and the unit has a
  // level; the bedroom's own handling below runs in either case.
  if (BuildManager::Instance()->init && UpgradeManager::Instance()->GetUnitLevel(id) > 0)
    BuildSceneBase::UnitUpGrade(id, newLevel);
  // The first call fills the bed list that the code below indexes. The flag also keeps the load
  // callback from being added again with each later upgrade.
  if (!isInitBuilding) {
    isInitBuilding = true;
    RefreshBedroom();
    // The birds sit on the diamond unit's model: each new model shows them again.
    if (BuildUnit* diamond = GetBuildUnit(IdBuildUnit::BedroomDiamond1)) {
      engine::Handle<Bedroom> self(this);
      diamond->AddLoadCompleAction([self] {
        if (Bedroom* b = self.get()) b->UpdatebirdPos();
      });
    }
  }
  if (id >= kFirstBed && id < kFirstBed + kBeds) {
    BedroomSeat& bed = lstBedroomSeat[static_cast<std::size_t>(id - kFirstBed)];
    if (auto* item = bed.unlockItem.get()) item->SetActive(newLevel > 0);
    // The attribute is fetched once and kept. Until a bed has one, the sleep functions use 15 as
    // its time.
    if (!bed.SleepTime) bed.SleepTime = BuildAttributeMgr::Instance()->GetAttribute(id);
  } else if (id == IdBuildUnit::BedroomDiamond1) {
    // The value is passed negated, so a larger diamond value gives a lower bonus. The unit type it
    // is applied to is the one CreateGreenMode matches against the beds, whose attribute is their
    // sleep time.
    const float v = UpgradeManager::Instance()->GetUnitValue(id);
    BuildAttributeMgr::Instance()->UpdateAttributeValue(UnitType::BedroomHeater, "BedroomDiamond1", -v,
                                                        BonusType::Doubling);
    DiamondUnitUpgrade(id, newLevel);
  }
}

// Hides every bird first and then shows those whose bed is unlocked, so the result does not depend
// on what the model showed before. With the first and third beds unlocked, birds 0 and 2 appear.
void Bedroom::UpdatebirdPos() {
  BuildUnit* diamond = GetBuildUnit(IdBuildUnit::BedroomDiamond1);
  engine::GameObject* model = diamond ? diamond->curAnimatorModelParent.get() : nullptr;
  Seat* birds = model ? model->GetComponentInChildren<Seat>(true) : nullptr;
  if (!birds) return;
  for (auto& bird : birds->gameObjects) {
    if (bird) bird->SetActive(false);
  }
  // A bird for every bed that stands.
  for (int i = 0; i < kBeds && i < static_cast<int>(lstBedroomSeat.size()); ++i) {
    if (!lstBedroomSeat[static_cast<std::size_t>(i)].IsUnlock()) continue;
    if (engine::GameObject* bird = birds->At(i)) bird->SetActive(true);
  }
}

// Ends what MakeUnlockUnit began: the work animation of the bed goes off and the bed itself
// appears with its effect. The birds are refreshed for any unit, not only for beds.
void Bedroom::UnitUnlock(int id) {
  UpdatebirdPos();
  if (id >= kFirstBed && id < kFirstBed + kBeds && !lstBedroomSeat.empty()) {
    if (Seat* ani = curLevelModel ? SeatOn(curLevelModel->transform(), "UpgradePropAni") : nullptr) {
      if (engine::GameObject* g = ani->At(id - kFirstBed)) g->SetActive(false);
    }
    BedroomSeat& bed = lstBedroomSeat[static_cast<std::size_t>(id - kFirstBed)];
    if (auto* item = bed.unlockItem.get()) {
      item->SetActive(true);
      LevelUpFx(item, LevelUpFxType::XZScale);
    }
    // The extra effect needs an initialised build manager and stands one unit above the bed's
    // smoke object; a bed without one is passed over.
    if (bed.IsUnlock() && BuildManager::Instance()->init && bed.trans) {
      EffectManager::Instance()->GetLevelUpExp(bed.trans->position() + Vec3{0, 1, 0});
    }
  }
}

void Bedroom::MakeUpgrade() {
  // Work shows on every bed that stands while the building is made.
  if (Seat* ani = curLevelModel ? SeatOn(curLevelModel->transform(), "UpgradePropAni") : nullptr) {
    for (int i = 0; i < kBeds && i < static_cast<int>(lstBedroomSeat.size()); ++i) {
      if (engine::GameObject* g = ani->At(i)) g->SetActive(lstBedroomSeat[static_cast<std::size_t>(i)].IsUnlock());
    }
  }
  // A level model without this child is reported in the log, and the base class is still called.
  if (!curLevelModel || !curLevelModel->transform()->Find("MakeUpgrade"))
    engine::Log::Error("请将 MakeUpgrade 摆放在正确位置");
  BuildSceneBase::MakeUpgrade();
}

// Turns on the work animation at the bed's own index; UnitUnlock turns the same object off.
void Bedroom::MakeUnlockUnit(int id) {
  if (id >= kFirstBed && id < kFirstBed + kBeds) {
    if (Seat* ani = curLevelModel ? SeatOn(curLevelModel->transform(), "UpgradePropAni") : nullptr) {
      if (engine::GameObject* g = ani->At(id - kFirstBed)) g->SetActive(true);
    }
  }
  BuildSceneBase::MakeUnlockUnit(id);
}

// Only the camp concerns the bedroom, because the bridge depends on the camp's level.
void Bedroom::OhterBuildUpGrade(int buildId, int) {
  if (buildId == IdBuildUnit::Camp) RefreshBedroomSeatOtherBuild();
}

// ---------------------------------------------------------------- arrivals

bool Bedroom::Into(Character* c, CharBehaviorType behaviour, WorkType work) {
  if (!c) return false;
  // While the bedroom is locked, survivors gather in one common line. Update sends its front
  // through Into again after the unlocking, and only then is a bed chosen.
  if (!unlock) {
    BuildSceneBase::Into(c, behaviour, work);
    CQueue* q = LockWaitQueue.get();
    if (!q) return false;
    engine::Transform* last = q->GetLastPos();
    engine::Handle<Character> h(c);
    engine::Handle<CQueue> hq(q);
    engine::Handle<Bedroom> self(this);
    // During the walk the survivor is in no line and no place, so this list is what lets
    // HoldsCharacter find it. It is entered before the walk starts because ArriveAtLine takes it
    // out.
    walkingToQueue_.push_back(h);
    c->Clean();
    c->NavMove(last ? last->position() : transform()->position(), [self, h, hq] {
      if (Bedroom* me = self.get()) me->ArriveAtLine(h.get(), hq.get());
    });
    return true;
  }
  std::vector<BedView> views;
  for (const auto& bed : lstBedroomSeat) {
    // An unlocked bed with neither a line nor a free place cannot take anybody, so ChooseBed sees
    // it as locked.
    views.push_back({bed.IsUnlock() && (bed.sleepCQueue || bed.isVacancy()), bed.isVacancy(),
                     bed.sleepCQueue ? bed.sleepCQueue->GetSeatUseNumber() : 0});
  }
  bool vacancy = false;
  const int choice = ChooseBed(views, vacancy);
  // Refused before the base class is told, so a survivor without a bed is not registered here.
  if (choice < 0) return false;
  BedroomSeat* chosen = &lstBedroomSeat[static_cast<std::size_t>(choice)];
  BuildSceneBase::Into(c, behaviour, work);
  // A survivor with this flag is set down directly instead of walking. Both flags are cleared
  // first, so they do not linger if the line is full and the code goes on to the walk below.
  if (c->isNowDoing) {
    c->isNowDoing = false;
    c->isNowQueue = false;
    if (vacancy) {
      // TakePlace reads this flag to skip the walk, which is why it is raised only around the
      // NowSleep call.
      c->isNowDoing = true;  // set down at the place at once
      chosen->NowSleep(c);
      c->isNowDoing = false;
      engine::Handle<Character> h(c);
      Later(this, 0.3f, [h] {
        if (h) h->HideEmoji();
      });
      return true;
    }
    // Put down in the line, unless its places are all taken: then it walks to the back of it.
    if (CQueue* q = chosen->sleepCQueue.get(); q && !q->Full()) {
      q->EnqueueFlash(c->transform(), WalkWith(c));
      return true;
    }
  }
  // A walking survivor goes to the line even when a place is free; ServeQueue gives it the place
  // from there. Only a bed without a line hands out a place directly.
  CQueue* q = chosen->sleepCQueue.get();
  if (!q) return chosen->NowSleep(c);
  engine::Transform* last = q->GetLastPos();
  engine::Handle<Character> h(c);
  engine::Handle<CQueue> hq(q);
  engine::Handle<Bedroom> self(this);
  walkingToQueue_.push_back(h);
  c->Clean();
  c->NavMove(last ? last->position() : transform()->position(), [self, h, hq] {
    if (Bedroom* me = self.get()) me->ArriveAtLine(h.get(), hq.get());
  });
  return true;
}

// The line may have been replaced during the walk, so it is compared with the lines in use now. A
// valid line that refuses the survivor leads to the camp, a replaced one leads back to Into.
void Bedroom::ArriveAtLine(Character* who, CQueue* line) {
  if (!who) return;
  // Taken off the list before anything else, since Into may enter the same survivor again for a
  // new walk. Handles whose character is gone are dropped on the way.
  std::erase_if(walkingToQueue_, [who](const auto& w) { return !w || w.get() == who; });
  bool current = line && line == LockWaitQueue.get();
  for (const auto& bed : lstBedroomSeat) current = current || (line && bed.sleepCQueue.get() == line);
  if (current && line->Enqueue(who->transform(), WalkWith(who))) return;
  // The line it walked to went with the old level model meanwhile: it chooses a bed afresh; a line
  // that takes nobody more, or no bed at all, leaves it to wait in the camp.
  if (!current && Into(who, CharBehaviorType::Sleep, WorkType::None)) return;
  RaftCharPathManager::Instance()->SendToCamp(who);
}

// Two passes, so a free place anywhere wins over a short line. With no vacancy and unlocked lines
// of 3, 1 and 1, the result is index 1: the strict comparison keeps the earlier bed on a tie.
int Bedroom::ChooseBed(const std::vector<BedView>& beds, bool& vacancy) {
  vacancy = false;
  for (std::size_t i = 0; i < beds.size(); ++i) {
    if (beds[i].unlocked && beds[i].vacancy) {
      vacancy = true;
      return static_cast<int>(i);
    }
  }
  int chosen = -1;
  for (std::size_t i = 0; i < beds.size(); ++i) {
    if (!beds[i].unlocked) continue;
    if (chosen < 0 || beds[i].queued < beds[static_cast<std::size_t>(chosen)].queued) chosen = static_cast<int>(i);
  }
  return chosen;
}

// Reserves the place at once by the Going state and goCharater; the survivor becomes its user only
// on arrival. The caller must pass an Idle place, as nothing here checks it.
void Bedroom::TakePlace(BedroomSeat& bed, int place, Character* c) {
  BedPostSeat& s = bed.queueSleepSeats[static_cast<std::size_t>(place)];
  s.seatState = SeatState::Going;
  s.goCharater = engine::Handle<engine::Transform>(c->transform());
  c->HideEmoji();
  c->Clean();
  if (c->isNowDoing && s.goPos) c->transform()->SetPosition(s.goPos->position());
  engine::Handle<Bedroom> self(this);
  engine::Handle<Character> h(c);
  // A plain pointer is enough because the list of places never reallocates; the bedroom's handle
  // is checked before the pointer is used.
  BedPostSeat* sp = &s;
  auto arrive = [self, h, sp] {
    Bedroom* me = self.get();
    Character* who = h.get();
    // The place may have been taken back, or given to somebody else, while this survivor was
    // walking. Only the one it is still reserved for may lie down.
    if (!me || !who || sp->goCharater.get() != who->transform()) return;
    me->hasSurvivorIsSleeping = true;
    sp->AddUser(who->transform());
    sp->seatState = SeatState::Using;
    sp->time = 0;
    who->Clean();
    Zzz(who, true);
    who->PlayAnimationNow("SleepDown");
    if (sp->sleepPos) {
      who->transform()->SetPosition(sp->sleepPos->position());
      who->transform()->SetRotation(sp->sleepPos->rotation());
    }
  };
  // A survivor that was set down is already at the place, so the arrival runs now and not at the
  // end of a walk.
  if (c->isNowDoing) {
    arrive();
    return;
  }
  c->NavMove(s.goPos ? s.goPos->position() : transform()->position(), arrive);
}

// Covers each stage of a stay: walking to a line, waking up, waiting in the common line or a bed's
// line, and holding a place either as sleeper or as the one on the way.
bool Bedroom::HoldsCharacter(const Character* c) const {
  const engine::Transform* t = c->transform();
  for (const auto& w : walkingToQueue_) {
    if (w.get() == c) return true;
  }
  for (const auto& w : waking_) {
    if (w.get() == c) return true;
  }
  if (LockWaitQueue && LockWaitQueue->IsHasUser(t)) return true;
  for (const auto& bed : lstBedroomSeat) {
    if (bed.sleepCQueue && bed.sleepCQueue->IsHasUser(t)) return true;
    for (const auto& s : bed.queueSleepSeats) {
      if (s.user.get() == t || s.goCharater.get() == t) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- every frame

void Bedroom::Update() {
  // Those who waited for the bedroom to open choose a bed, one a frame, once it has.
  hand_over::ServeFront(
      unlock ? LockWaitQueue.get() : nullptr, [] { return 0; },
      [this](int, Character* c) {
        // The survivor has left the common line by now, so if no bed takes it, it goes to the camp
        // instead of being left without a building.
        if (!Into(c, CharBehaviorType::Sleep, WorkType::None)) RaftCharPathManager::Instance()->SendToCamp(c);
      });
  // Lines are served before the sleep advances, so a place freed in this frame is offered to its
  // line in the next.
  for (auto& bed : lstBedroomSeat) ServeQueue(bed);
  const float dt = static_cast<float>(engine::Time::deltaTime());
  for (auto& bed : lstBedroomSeat) UpdateSleep(bed, dt);
}

// Matches the front of the bed's line with its first Idle place. TakePlace changes that place's
// state, so it is not offered twice.
void Bedroom::ServeQueue(BedroomSeat& bed) {
  hand_over::ServeFront(
      bed.sleepCQueue.get(),
      [&] {
        return hand_over::FirstOpen(bed.queueSleepSeats.size(),
                                    [&](std::size_t i) { return bed.queueSleepSeats[i].seatState == SeatState::Idle; });
      },
      [&](int place, Character* c) { TakePlace(bed, place, c); });
}

void Bedroom::UpdateSleep(BedroomSeat& bed, float dt) {
  // The fallback of 15 must agree with the one in BedroomSeat::EndSleep, which sets the clock
  // relative to the same total.
  const float T = bed.SleepTime ? bed.SleepTime->value : 15.0f;
  for (auto& s : bed.queueSleepSeats) {
    if (s.seatState != SeatState::Using) continue;
    Character* c = UserOf(s);
    // The sleeper no longer exists, so the place is released without meters or statistics;
    // otherwise it would stay in use for ever.
    if (!c) {
      s.Free();
      s.goCharater.reset();
      post_work::EndCycle(s);
      UpdateSleeping();
      continue;
    }
    // The bar stands over the bed, not where the sleeper walks in.
    if (!post_work::Run(s, dt, T, kBarOffset, s.sleepPos.get())) continue;
    if (c->behaviorType == CharBehaviorType::Work) continue;
    c->PlayAnimationNow("Idle");
    Zzz(c, false);
    // Puts the survivor back beside the bed, so that its next walk starts from the entry point and
    // not from the lying position.
    if (s.goPos) {
      c->transform()->SetRotation(s.goPos->rotation());
      c->transform()->SetPosition(s.goPos->position());
    }
    c->SupplementHungerAndStamina(StaminaSpendMeterType::Sleep);
    ProductionStats::Add("sleeps", 1);
    // Out of bed at once; the router takes it on a moment later.
    // The place is free at once; the bedroom still holds the waking survivor until the router
    // takes it on.
    s.Free();
    s.goCharater.reset();
    engine::Handle<Character> h(c);
    waking_.push_back(h);
    engine::Handle<Bedroom> self(this);
    Later(this, kWakeDelay, [self, h] {
      // The entry goes before the router is called, so the bedroom no longer reports the survivor
      // as waking when it is sent on.
      if (Bedroom* me = self.get())
        std::erase_if(me->waking_, [&h](const auto& w) { return !w || w.get() == h.get(); });
      // Within the delay something else may have sent the survivor elsewhere. It goes to work only
      // if it still belongs to the bedroom and is still set to sleep.
      if (Character* who = h.get(); who && who->buildId == IdBuildUnit::Bedroom && who->behaviorType == CharBehaviorType::Sleep) {
        RaftCharPathManager::Instance()->Goto(who, CharBehaviorType::Work, IdBuildUnit::Bedroom);
      }
    });
    // Has to follow the release of the place, or this sleeper would still be counted.
    UpdateSleeping();
  }
}

// Only ever clears the flag; the arrival in TakePlace sets it.
void Bedroom::UpdateSleeping() {
  if (!HereisOnSleeping()) hasSurvivorIsSleeping = false;
}

// Counts places in use only, so a survivor still on its way to bed does not count as sleeping.
bool Bedroom::HereisOnSleeping() const {
  for (const auto& bed : lstBedroomSeat) {
    for (const auto& s : bed.queueSleepSeats) {
      if (s.seatState == SeatState::Using) return true;
    }
  }
  return false;
}

void Bedroom::EndSleep() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  // A step of zero or less becomes 0, which puts the clock exactly at the full sleep time.
  for (auto& bed : lstBedroomSeat) bed.EndSleep(dt > 0 ? dt : 0.0f);
}

// Removes the survivor from the same holdings that HoldsCharacter searches. A new way of holding
// someone must be added to both, or a survivor sent away would still be found or served here.
void Bedroom::CharacterStopWork(Character* c) {
  if (!c) return;
  for (auto& bed : lstBedroomSeat) {
    bed.StopSleep(c);
    // Taken out of the line too: a survivor gone to sea or discarded is never served later.
    if (bed.sleepCQueue && bed.sleepCQueue->IsHasUser(c->transform())) bed.sleepCQueue->Dequeue(c->transform());
  }
  if (LockWaitQueue && LockWaitQueue->IsHasUser(c->transform())) LockWaitQueue->Dequeue(c->transform());
  std::erase_if(walkingToQueue_, [c](const auto& w) { return !w || w.get() == c; });
  std::erase_if(waking_, [c](const auto& w) { return !w || w.get() == c; });
  Zzz(c, false);
  UpdateSleeping();
}

void Bedroom::CreateGreenMode(int id) {
  auto* upgrade = UpgradeManager::Instance();
  // Tips are for units not yet built, so any level other than 0 ends the call.
  if (upgrade->GetUnitLevel(id) != 0) return;
  // Integer division drops the last two digits of the id and leaves its type; 1203, for example,
  // would give 12.
  if (id / 100 == TypeId(UnitType::BedroomDiamond1)) {
    // The tip stands at the first object of the diamond unit's seat, named by its id.
    engine::Transform* unit = transform()->Find(std::to_string(IdBuildUnit::BedroomDiamond1));
    Seat* seat = unit ? unit->gameObject()->GetComponent<Seat>() : nullptr;
    if (engine::GameObject* at = seat ? seat->At(0) : nullptr) UpgradeTipsMgr::ShowNextUpgradeTip(id, at->transform()->position(), {});
  } else if (id / 100 == TypeId(UnitType::BedroomHeater)) {
    const UnitModel* u = upgrade->GetUnitData(id);
    // No preview is shown for a bed that is already being unlocked.
    if (u && u->isUnlocking) return;
    for (const BedroomSeat& bed : lstBedroomSeat) {
      if (bed.unitIdOfBed == id && bed.unlockItem) UpgradeTipsMgr::ShowGreenModel(bed.unlockItem.get(), nullptr);
    }
  }
}

void RegisterBedroomSceneReaders() { engine::SceneComponents::Register<Bedroom>("Bedroom"); }

}  // namespace driftholm

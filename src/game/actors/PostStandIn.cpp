/*
 * Takes survivors into a building, moves them from a line to a place and runs their timed cycles.
 * Into opens a visit, Update sends the front of the line to a free place and counts the time
 * there, and FinishCycle changes the meters and lets the router move the survivor on. Visits name
 * stations and places by index, so stations must keep their order while anyone is inside.
 * CharacterStopWork undoes a stay: it clears the line, the prop, the place and the visit together.
 */
#include "game/actors/PostStandIn.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/LineWalk.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/buildings/UpgradeManager.h"

namespace driftholm {

// Unit ids are the type times 100 plus a number from 1: type 3 with count 2 asks for 301 and 302.
int PostStandIn::UnlockedUnits(int unitType, int count) {
  int n = 0;
  for (int k = 1; k <= count; ++k) n += UpgradeManager::Instance()->GetUnitLevel(unitType * 100 + k) >= 1 ? 1 : 0;
  return n;
}

// The fallback covers both a unit still at level 0 and a value that is zero or negative.
float PostStandIn::UnitValue(int unitId, float fallback) {
  auto* upgrade = UpgradeManager::Instance();
  if (upgrade->GetUnitLevel(unitId) <= 0) return fallback;
  const float v = upgrade->GetUnitValue(unitId);
  return v > 0 ? v : fallback;
}

void PostStandIn::SetPlaces(Station& s, const std::vector<engine::Transform*>& points, int open) {
  // The list only grows, so nobody loses a place here. If 5 places get 3 points, the last two keep
  // their users, but at most 3 are open to newcomers.
  if (s.places.size() < points.size()) s.places.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    Place& p = s.places[i];
    p.at = engine::Handle<engine::Transform>(points[i]);
    // Someone standing at a place that moved with a new level model moves with it.
    if (p.state == SeatState::Using) {
      if (Character* u = p.user.get()) u->transform()->SetPosition(points[i]->position());
    }
  }
  s.open = std::clamp(open, 0, static_cast<int>(points.size()));
}

PostStandIn::Station* PostStandIn::StationFor(CharBehaviorType behaviour, WorkType work) {
  for (auto& s : stations) {
    if (s.behaviour != behaviour) continue;
    // The work type matters only for Work; for other behaviours the first station with that
    // behaviour is taken.
    if (behaviour != CharBehaviorType::Work || s.work == work) return &s;
  }
  return nullptr;
}

PostStandIn::Visit* PostStandIn::VisitOf(const Character* c) {
  for (auto& [h, v] : visits_) {
    if (h.get() == c) return &v;
  }
  return nullptr;
}

void PostStandIn::Forget(const Character* c) {
  // Visits of survivors that no longer exist are swept out along the way.
  std::erase_if(visits_, [c](const auto& e) { return !e.first || e.first.get() == c; });
}

int PostStandIn::FreePlace(const Station& s) const {
  for (int i = 0; i < s.open && i < static_cast<int>(s.places.size()); ++i) {
    const Place& p = s.places[static_cast<std::size_t>(i)];
    // A place is taken from the moment someone sets out for it, and free again once its survivor
    // is destroyed, even before Update marks it idle.
    if (!p.user && p.at) return i;
  }
  return -1;
}

bool PostStandIn::HoldsCharacter(const Character* c) const {
  for (const auto& [h, v] : visits_) {
    if (h.get() == c) return true;
  }
  return false;
}

int PostStandIn::Working() const {
  int n = 0;
  for (const auto& s : stations) {
    for (const auto& p : s.places) n += p.user && p.state == SeatState::Using ? 1 : 0;
  }
  return n;
}

// ---------------------------------------------------------------- taking survivors in

bool PostStandIn::Into(Character* c, CharBehaviorType behaviour, WorkType work) {
  if (!c) return false;
  // Recorded before the station check, so a refused call shows up here as well.
  intos.push_back({c->id, behaviour, work});
  Station* s = StationFor(behaviour, work);
  // No place of that kind open here (its units not built): the router finds it another.
  if (!s || s->open <= 0) return false;
  BuildSceneBase::Into(c, behaviour, work);
  // Ends any earlier visit to this building first, so a survivor has one visit at a time.
  CharacterStopWork(c);
  stops.pop_back();  // leaving an earlier place of its own is not a stop the router asked for
  const int station = static_cast<int>(s - stations.data());
  visits_.emplace_back(engine::Handle<Character>(c), Visit{station, -1});
  // Both flags are read and then cleared, so they apply to this arrival only. The first alone puts
  // the survivor straight on a free place; with the second, or with no place free, it tries to
  // jump into the line.
  const bool flash = c->isNowDoing;
  const bool flashQueue = c->isNowQueue;
  c->isNowDoing = false;
  c->isNowQueue = false;
  if (flash && !flashQueue) {
    if (int place = FreePlace(*s); place >= 0) {
      SendToPlace(c, station, place, true);
      return true;
    }
  }
  // The line is used even when a place is free; Update then calls survivors from its front, which
  // keeps their order.
  if (CQueue* q = s->queue.get()) {
    if (flash) {
      if (q->EnqueueFlash(c->transform(), WalkWith(c))) return true;
    }
    engine::Transform* end = LineEntry(*q);
    WalkIntoLine(c, q, end ? end->position() : transform()->position());
    return true;
  }
  if (int place = FreePlace(*s); place >= 0) {
    SendToPlace(c, station, place, false);
    return true;
  }
  // Every place taken and no line to wait in: it waits by the building for the next free one.
  c->Clean();
  c->NavMove(transform()->position(), nullptr);
  return true;
}

void PostStandIn::SendToPlace(Character* c, int station, int place, bool jump) {
  Station& s = stations[static_cast<std::size_t>(station)];
  Place& p = s.places[static_cast<std::size_t>(place)];
  // The place is reserved before the walk begins, so FreePlace cannot offer it to another survivor
  // meanwhile.
  p.user = engine::Handle<Character>(c);
  p.state = SeatState::Going;
  p.time = 0;
  if (Visit* v = VisitOf(c)) v->place = place;
  engine::Transform* at = p.at.get();
  // A place without a transform cannot be walked to, so the survivor counts as arrived where it
  // stands.
  if (jump || !at) {
    if (at) c->transform()->SetPosition(at->position());
    c->Clean();
    Arrived(c, station, place);
    return;
  }
  engine::Handle<Character> h(c);
  engine::Handle<PostStandIn> self(this);
  c->Clean();
  // The walk may outlast the survivor or the building, and the places may be resized meanwhile, so
  // the callback holds handles and indexes, not references.
  c->NavMove(at->position(), [self, h, station, place] {
    if (self && h) self->Arrived(h.get(), station, place);
  });
}

void PostStandIn::Arrived(Character* c, int station, int place) {
  Station& s = stations[static_cast<std::size_t>(station)];
  if (place >= static_cast<int>(s.places.size())) return;
  Place& p = s.places[static_cast<std::size_t>(place)];
  // An arrival counts only while the place is still reserved for this survivor; one that was
  // released or passed on is left alone.
  if (p.user.get() != c) return;
  p.state = SeatState::Using;
  p.time = 0;
  c->PlayAnimation(s.animation);
  if (s.prop != PropName::None) {
    if (CharacterBody* body = c->characterBody.get()) body->ShowProp(s.prop);
  }
}

void PostStandIn::CharacterStopWork(Character* c) {
  stops.push_back(c ? c->id : 0);
  if (!c) return;
  Visit* v = VisitOf(c);
  // Without a visit here, the call is recorded and the survivor is left as it is.
  if (!v) return;
  Station& s = stations[static_cast<std::size_t>(v->station)];
  if (CQueue* q = s.queue.get(); q && q->IsHasUser(c->transform())) q->Dequeue(c->transform());
  // The tool goes back to its pool with the survivor's leaving.
  if (s.prop != PropName::None) {
    if (CharacterBody* body = c->characterBody.get()) body->ResetProp(s.prop);
  }
  for (auto& p : s.places) {
    if (p.user.get() == c) {
      p.user.reset();
      p.state = SeatState::Idle;
      p.time = 0;
    }
  }
  c->Clean();
  Forget(c);
}

void PostStandIn::CharacterDirectWork(Character* c, int postId) {
  directs.push_back(c ? c->id : 0);
  Visit* v = c ? VisitOf(c) : nullptr;
  // The base handles a survivor that has no visit here or already has a place; only one still
  // without a place is moved below.
  if (!v || v->place >= 0) {
    BuildSceneBase::CharacterDirectWork(c, postId);
    return;
  }
  // Placed at start-up: at work at once, without the walk through the line.
  Station& s = stations[static_cast<std::size_t>(v->station)];
  if (CQueue* q = s.queue.get(); q && q->IsHasUser(c->transform())) q->Dequeue(c->transform());
  if (int place = FreePlace(s); place >= 0) SendToPlace(c, v->station, place, true);
}

// ---------------------------------------------------------------- every frame

void PostStandIn::Update() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  for (std::size_t si = 0; si < stations.size(); ++si) {
    Station& s = stations[si];
    // The front of the line goes to a free place, one a frame.
    if (CQueue* q = s.queue.get(); q && q->IsArrive()) {
      // The free place is found before Dequeue, so nobody is taken out of the line without
      // somewhere to go.
      if (int place = FreePlace(s); place >= 0) {
        if (engine::Transform* u = q->Dequeue()) {
          if (auto* c = u->gameObject()->GetComponent<Character>()) SendToPlace(c, static_cast<int>(si), place, false);
        }
      }
    }
    for (std::size_t pi = 0; pi < s.places.size(); ++pi) {
      Place& p = s.places[pi];
      if (p.state != SeatState::Using) continue;
      // The survivor was destroyed while at its place, so the place goes back to idle.
      if (!p.user) {
        p.state = SeatState::Idle;
        continue;
      }
      p.time += dt;
      // Only time at the place counts, not the walk: with the default cycle of 10 this fires after
      // ten seconds of use. FinishCycle sets the time to 0, dropping any excess.
      if (p.time >= s.cycle) FinishCycle(static_cast<int>(si), static_cast<int>(pi));
    }
  }
}

bool PostStandIn::WorkCycleDone(Station& s, Character* c) {
  // The meters are spent first, so the abnormal-state check sees this cycle's cost. That check
  // comes before the router's wish to move the survivor.
  c->SpendHungerAndStamina(s.meter);
  auto* router = RaftCharPathManager::Instance();
  if (c->IsAbnormalState()) {
    // The place is released before the router is asked, since it may send the survivor back to
    // this building and open a new visit. The pop removes the record just added, because the
    // router did not ask for this stop.
    CharacterStopWork(c);
    stops.pop_back();
    router->Goto(c, c->GetAbnormalState(), unitId);
    return false;
  }
  if (router->IsNeedLeave(c, s.post)) {
    CharacterStopWork(c);
    stops.pop_back();
    router->CharacterLeavePost(c, s.post);
    return false;
  }
  return true;
}

void PostStandIn::FinishCycle(int station, int place) {
  Station& s = stations[static_cast<std::size_t>(station)];
  Place& p = s.places[static_cast<std::size_t>(place)];
  p.time = 0;
  Character* c = p.user.get();
  if (!c) return;
  auto* router = RaftCharPathManager::Instance();
  switch (s.behaviour) {
    case CharBehaviorType::Work:
      // A cycle that ends while the survivor is not at work only resets its time.
      if (c->behaviorType != CharBehaviorType::Work) return;
      WorkCycleDone(s, c);
      return;
    case CharBehaviorType::Eat:
    case CharBehaviorType::Sleep:
      // One cycle is a whole meal or rest: the meters are refilled, the place is freed and the
      // survivor is sent to work.
      c->SupplementHungerAndStamina(s.meter);
      CharacterStopWork(c);
      stops.pop_back();
      router->Goto(c, CharBehaviorType::Work, unitId);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------- levels

void PostStandIn::BuildUpGrade(int newLevel) {
  BuildSceneBase::BuildUpGrade(newLevel);
  // Runs after the base has handled the new level, so the places are read from the updated state.
  RefreshStations();
}

void PostStandIn::UnitUpGrade(int id, int newLevel) {
  BuildSceneBase::UnitUpGrade(id, newLevel);
  RefreshStations();
  // Called last, so an override finds the stations already refreshed.
  OnUnit(id, newLevel);
}

}  // namespace driftholm

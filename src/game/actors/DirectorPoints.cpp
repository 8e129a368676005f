/*
 * Moves figures between waypoints. DirectorPointParent gathers a set's points and puts each figure
 * on a free one; from there the points drive the walk. Update counts the stay down, GoToNextPoint
 * hands the figure to a free neighbour through IntoPoint, and arrival calls JudgeReset, which
 * starts a stay or sends it on. A point's directorAI marks it as taken, even while the figure is
 * still on its way. ResetPath moves a set's figures onto another set's points, and
 * DirectorPointAdd joins extra points to a set.
 */
#include "game/actors/DirectorPoints.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/actors/DirectorAI.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/BuildLock.h"

namespace driftholm {

namespace {
// A uniform pick; null for an empty list.
template <class T>
T* Pick(const std::vector<T*>& list) {
  if (list.empty()) return nullptr;
  // The upper bound is exclusive, so the result is a valid index.
  return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}
}  // namespace

void DirectorPathPoint::Update() {
  if (retryNextFrame) {
    retryNextFrame = false;
    GoToNextPoint();
    return;
  }
  if (stayLeft < 0) return;
  stayLeft -= static_cast<float>(engine::Runtime::Current().deltaTime());
  if (stayLeft > 0) return;
  // Cleared before the call, because GoToNextPoint may start a new stay that a later reset would
  // wipe out.
  stayLeft = -1;
  GoToNextPoint();
}

void DirectorPathPoint::SetPos(DirectorAI* ai) {
  directorAI = engine::Handle<DirectorAI>(ai);
  if (!ai) return;
  ai->lastPoint = engine::Handle<DirectorPathPoint>(this);
  ai->Clean();
  ai->transform()->SetPosition(transform()->position());
  DirectorReset();
}

// A point that allows stays draws a new waiting time; a pass-through point sends the figure on at
// once.
void DirectorPathPoint::DirectorReset() {
  retryNextFrame = false;
  if (CanReset) {
    stayLeft = engine::Random::Range(kMinStay, kMaxStay);
  } else {
    stayLeft = -1;
    GoToNextPoint();
  }
}

void DirectorPathPoint::GoToNextPoint() {
  DirectorAI* figure = directorAI.get();
  if (!figure) return;
  std::vector<DirectorPathPoint*> free;
  for (const auto& h : CanWalkPoint) {
    // Dead handles, this point itself and points already taken or reserved are no candidates.
    if (DirectorPathPoint* p = h.get(); p && p != this && !p->directorAI) free.push_back(p);
  }
  DirectorPathPoint* next = Pick(free);
  if (!next) {
    // Nowhere to go: stay again; a pass-through point looks again next frame.
    if (CanReset) {
      DirectorReset();
    } else {
      retryNextFrame = true;
    }
    return;
  }
  // The next point is reserved before this one is released. Should the arrival run inside this
  // call, this point still counts as taken, so the figure cannot be sent back here and then be
  // dropped by the reset.
  next->IntoPoint(figure);
  directorAI.reset();
  stayLeft = -1;
  retryNextFrame = false;
}

void DirectorPathPoint::IntoPoint(DirectorAI* director) {
  directorAI = engine::Handle<DirectorAI>(director);
  if (!director) return;
  stayLeft = -1;
  director->lastPoint = engine::Handle<DirectorPathPoint>(this);
  engine::Handle<DirectorPathPoint> self(this);
  auto arrived = [self] {
    if (DirectorPathPoint* p = self.get()) p->JudgeReset();
  };
  director->Clean();
  if (IsNav) {
    director->NavMove(transform()->position(), arrived);
  } else {
    director->LineMove(transform()->position(), arrived);
  }
}

void DirectorPathPoint::JudgeReset() {
  if (!directorAI) return;
  // Rolls 0 to 19 of 0 to 99 go on, which is 20 percent. Otherwise DirectorReset decides, and it
  // makes a pass-through point go on as well.
  if (engine::Random::Range(0, 100) < kGoOnPercent) {
    GoToNextPoint();
  } else {
    DirectorReset();
  }
}

// A figure still walking here holds the reservation too, so it also jumps to the point and is
// treated as arrived.
void DirectorPathPoint::UpdatePos() {
  DirectorAI* figure = directorAI.get();
  if (!figure) return;
  stayLeft = -1;
  retryNextFrame = false;
  figure->Clean();
  figure->transform()->SetPosition(transform()->position());
  JudgeReset();
}

// The figure stays assigned, so the point remains taken until directorAI is reset.
void DirectorPathPoint::DirectorStop() {
  stayLeft = -1;
  retryNextFrame = false;
  if (DirectorAI* figure = directorAI.get()) figure->Clean();
}

void DirectorPointParent::Start() {
  // The registry may call Start itself; without this guard a second call would subscribe to the
  // move events twice.
  if (started_) return;
  started_ = true;
  if (directorPathPoints.empty()) {
    for (DirectorPathPoint* p : gameObject()->GetComponentsInChildren<DirectorPathPoint>(false)) {
      directorPathPoints.emplace_back(p);
    }
  }
  for (const auto& h : directorPathPoints) {
    if (DirectorPathPoint* p = h.get()) p->IsNav = IsUseNav;
  }
  engine::Handle<DirectorPointParent> self(this);
  for (BuildOffset* offset : gameObject()->GetComponents<BuildOffset>()) {
    offset->MoveEvent.Add([self] {
      if (DirectorPointParent* s = self.get()) s->UpdatePathPos();
    }, this);
  }
}

bool DirectorPointParent::SetPos(DirectorAI* director) {
  std::vector<DirectorPathPoint*> free;
  for (const auto& h : directorPathPoints) {
    if (DirectorPathPoint* p = h.get(); p && p->CanReset && !p->directorAI) free.push_back(p);
  }
  DirectorPathPoint* at = Pick(free);
  if (!at) return false;
  at->SetPos(director);
  return true;
}

bool DirectorPointParent::CreateOne(DirectorAI* director) {
  if (!director || !SetPos(director)) return false;
  // Remembered so that ResetPath can place the figure again on new points.
  directorsList.emplace_back(director);
  return true;
}

// Only for navigation sets, because every point becomes a neighbour of every other: 4 points plus
// 2 give each of the 6 the same list of 6. Each list includes the point itself, which
// GoToNextPoint skips.
void DirectorPointParent::AddPath(const std::vector<engine::Handle<DirectorPathPoint>>& list) {
  if (!IsUseNav) return;
  directorPathPoints.insert(directorPathPoints.end(), list.begin(), list.end());
  for (const auto& h : directorPathPoints) {
    if (DirectorPathPoint* p = h.get()) {
      p->IsNav = IsUseNav;
      p->CanWalkPoint = directorPathPoints;
    }
  }
}

void DirectorPointParent::ResetPath(DirectorPointParent* pointParent) {
  if (!pointParent || pointParent == this) return;
  // The other set must have gathered its points before they are copied below.
  pointParent->Start();
  for (const auto& h : directorPathPoints) {
    if (DirectorPathPoint* p = h.get()) {
      p->DirectorStop();
      p->directorAI.reset();
      p->gameObject()->SetActive(false);
    }
  }
  directorPathPoints = pointParent->directorPathPoints;
  pointParent->directorPathPoints.clear();
  for (const auto& h : directorPathPoints) {
    if (DirectorPathPoint* p = h.get()) p->IsNav = IsUseNav;
  }
  // Figures destroyed in the meantime are dropped first, so that they take no part in the placing.
  std::erase_if(directorsList, [](const auto& h) { return !h; });
  for (const auto& h : directorsList) SetPos(h.get());
}

void DirectorPointParent::UpdatePathPos() {
  for (const auto& h : directorPathPoints) {
    if (DirectorPathPoint* p = h.get()) p->UpdatePos();
  }
}

// The set must already be in the registry's pointDic; otherwise the points are not added and a
// warning is logged. Existing keeps this from creating a registry.
void DirectorPointAdd::Start() {
  DirectorManager* registry = DirectorManager::Existing();
  if (!registry) return;
  auto it = registry->pointDic.find(Id);
  if (it == registry->pointDic.end() || !it->second) {
    engine::Log::Warning("DirectorPointAdd: no waypoint set " + std::to_string(Id));
    return;
  }
  it->second->AddPath(pointlist);
}

}  // namespace driftholm

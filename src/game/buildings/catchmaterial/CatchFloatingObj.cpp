/*
 * Feeds drifting debris to the catchers and floats ice past as scenery. Update runs two passes in
 * order: timers create pieces, then each piece moves and at most one per lane is pushed from its
 * net to a storage line. A debris piece ends its first path in EntenQueue, which gives it a net or
 * sends it on to Sink; ice goes straight to Sink. The floatingObjs list owns the pieces, while
 * path and queue callbacks hold weak pointers and check them first. Init must run before Update
 * does anything, and cQueueCount decides how many lanes take pieces.
 */
#include "game/buildings/catchmaterial/CatchFloatingObj.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/G.h"
#include "game/core/GameSceneData.h"

namespace driftholm {

using engine::Random;
using engine::Vec3;

// ---------------------------------------------------------------- one piece

FloatingObj::FloatingObj(engine::Transform* t)
    : transform(t), actor(std::make_unique<Actor>(t)), startPosY(t->position().y) {
  actor->SetMoveRotate(false);
}

// Bobs a piece by hand around startPosY while the actor moves it along its path. A piece that is
// sinking or hooked gets no bob, so its path alone sets its height.
void FloatingObj::Update(float speed, float dt) {
  engine::Transform* t = transform.get();
  if (!t) return;
  // The phase grows by 1.33 a second, so one bob lasts about 4.7 seconds. It keeps running while
  // stopMove holds the piece still.
  moveTime += 1.33f * dt;
  if (stopMove) return;
  const bool bob = !down && !hangUp;
  if (bob) {
    Vec3 p = t->position();
    // Back to the rest height before the actor moves, so that the last frame's bob offset does not
    // enter the path movement.
    p.y = startPosY;
    t->SetPosition(p);
  }
  actor->ActorMove(speed);
  if (bob) {
    Vec3 p = t->position();
    // The height swings between 0.035 below and 0.065 above startPosY.
    p.y = startPosY + 0.05f * std::sin(moveTime) + 0.015f;
    t->SetPosition(p);
  }
}

void FloatingObj::LineMove(Vec3 point, std::function<void()> action) {
  actor->SetPath(point);
  actor->action = std::move(action);
}

void FloatingObj::LineMove(const std::vector<Vec3>& points, std::function<void()> action) {
  actor->SetPath(&points, false);
  actor->action = std::move(action);
}

void FloatingObj::LineMove(const std::vector<Vec3>& points) { actor->SetPath(&points, false); }

void FloatingObj::Clean() { actor->Clean(); }

// ---------------------------------------------------------------- the spawner

void CatchFloatingObj::OnDestroy() { floatingObjs.clear(); }

// Gives 0 for a lane outside the list or one whose queue is gone, so callers need no check of
// their own.
float CatchFloatingObj::LaneX(int lane) const {
  if (lane < 0 || lane >= static_cast<int>(cQueues.size()) || !cQueues[static_cast<std::size_t>(lane)]) return 0;
  return cQueues[static_cast<std::size_t>(lane)]->transform()->position().x;
}

// Signed distance from the first lane to the last; it is negative when the lanes run towards
// smaller x, and 0 without lanes.
float CatchFloatingObj::LaneSpan() const {
  if (cQueues.empty()) return 0;
  return LaneX(static_cast<int>(cQueues.size()) - 1) - LaneX(0);
}

// Runs once; BuildUpGrade and Init of the building can both call it, and a second call would fill
// the river again.
void CatchFloatingObj::Init() {
  if (inited) return;
  inited = true;
  const Vec3 run = (stopPos && startPos) ? stopPos->position() - startPos->position() : Vec3{};
  // The river starts with debris along its length.
  for (int k = 0; k < 5; ++k) {
    if (FloatingObj* piece = CreateFloatingObj()) {
      engine::Transform* t = piece->transform.get();
      // Piece k moves k fifths of the run downstream: on a run of 20, piece 3 starts 12 along. Its
      // target was fixed in CreateFloatingObj and stays the same.
      t->SetPosition(t->position() + run * (k / 5.0f));
    }
  }
  for (auto* lines : {&cQueues, &storageCQueues}) {
    for (auto& q : *lines) {
      if (q) q->SetDirectionFront(false);
    }
  }
}

// Takes the last record of the level, or the first record of the list when the level has none.
// Each range is replaced on its own, so a record with one bad range still supplies the others.
void CatchFloatingObj::ApplyLevelData(const std::vector<CatchFloatingObjData>& records, int level) {
  const CatchFloatingObjData* pick = nullptr;
  for (const auto& r : records) {
    if (r.level == level) pick = &r;
  }
  if (!pick && !records.empty()) pick = &records.front();
  if (!pick) return;  // no records: the defaults stay
  // Sorts the two ends, so 15 and 10 become 10 to 15. With fewer than two numbers it returns false
  // and both the range and the value drawn from it stay as they were.
  auto pair = [](const std::vector<int>& v, int (&out)[2]) {
    if (v.size() < 2) return false;
    out[0] = std::min(v[0], v[1]);
    out[1] = std::max(v[0], v[1]);
    return true;
  };
  if (pair(pick->createTime, createTimeRange)) createTimeR = static_cast<float>(Random::Range(createTimeRange[0], createTimeRange[1] + 1));
  if (pair(pick->urgentCreateTime, urgentCreateTime)) {
    urgentCreateTimeR = urgentCreateTime[1] > urgentCreateTime[0] ? Random::Range(urgentCreateTime[0], urgentCreateTime[1]) : urgentCreateTime[0];
  }
  if (pair(pick->urgentCreateCount, urgentCreateCount)) urgentCreateCountR = Random::Range(urgentCreateCount[0], urgentCreateCount[1] + 1);
}

void CatchFloatingObj::SetCatchMaterialCount(int level) {
  static const std::vector<CatchFloatingObjData> none;
  const auto* gsd = G::dc().gsd.get();
  ApplyLevelData(gsd ? gsd->catchFloatingObjData : none, level);
}

// Opens the first `value` lanes, cut to the lanes that exist. The last open net holds 2 pieces and
// the rest 3: with value 3, nets 0 and 1 hold 3 and net 2 holds 2.
void CatchFloatingObj::SetCollectNet(int value) {
  cQueueCount = std::clamp(value, 0, static_cast<int>(cQueues.size()));
  for (int i = 0; i < static_cast<int>(cQueues.size()); ++i) {
    if (CQueue* q = cQueues[static_cast<std::size_t>(i)].get()) q->SetMaxCount(i == cQueueCount - 1 ? 2 : 3);
  }
}

void CatchFloatingObj::Update() {
  if (!inited) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  UpdateFloatingObjs(dt);
  UpdateFloatingObjsMove(dt);
}

void CatchFloatingObj::UpdateFloatingObjs(float t) {
  time += t;
  urgentTime += t;
  if (time >= createTimeR) {
    time = 0;
    createTimeR = static_cast<float>(
        createTimeRange[1] > createTimeRange[0] ? Random::Range(createTimeRange[0], createTimeRange[1]) : createTimeRange[0]);
    CreateFloatingObj();
    // A wave: a run of short intervals; a wave of no pieces is no wave.
    if (urgentTime > static_cast<float>(urgentCreateTimeR) && urgentCreateCountR > 0) {
      createTimeR = Random::Range(1.5f, 2.0f);
      upgentCreateIndex = (upgentCreateIndex + 1) % urgentCreateCountR;
      if (upgentCreateIndex == 0) urgentTime = 0;
    }
  }
  iceTime += t;
  if (iceTime > iceCreateTime) {
    iceTime = 0;
    iceCreateTime = Random::Range(5.0f, 20.0f);
    CreateIce();
  }
}

// Copies a random child of the named group, placing the copy under the spawner. Returns null when
// the group is absent or empty, and the creators then make no piece.
engine::GameObject* CatchFloatingObj::RandomModel(const char* group) {
  engine::Transform* g = transform()->Find(std::string("FloatingObjects/") + group);
  if (!g || g->childCount() == 0) return nullptr;
  engine::Transform* model = g->GetChild(Random::Range(0, g->childCount()));
  engine::GameObject* copy = engine::Instantiate(model->gameObject(), transform());
  copy->SetActive(true);
  return copy;
}

// Lets a queue steer a piece without owning it: the weak pointer makes a move order for a piece
// that has since been removed do nothing.
QueueMove CatchFloatingObj::MoveOf(FloatingObj* piece) {
  std::weak_ptr<FloatingObj> weak = Shared(piece);
  return QueueMove([weak](const std::vector<Vec3>& points) {
                     if (auto p = weak.lock()) p->LineMove(points);
                   },
                   nullptr);
}

std::shared_ptr<FloatingObj> CatchFloatingObj::Shared(const FloatingObj* piece) const {
  for (const auto& p : floatingObjs) {
    if (p.get() == piece) return p;
  }
  return nullptr;
}

// Makes one debris piece on a random x across the lanes and sends it to a random lane, open or
// not. Whether that lane has a net is settled on arrival, in EntenQueue.
FloatingObj* CatchFloatingObj::CreateFloatingObj() {
  if (!startPos || !stopPos || cQueues.empty()) return nullptr;
  const int n = Random::Range(1, 5);
  engine::GameObject* go = RandomModel(("Level_" + std::to_string(n)).c_str());
  if (!go) return nullptr;
  createPosIndex = Random::Range(0, static_cast<int>(cQueues.size()));
  const Vec3 start = startPos->position();
  go->transform()->SetPosition(start + Vec3::right() * (Random::Range(0.0f, 1.0f) * LaneSpan()));
  go->transform()->SetEulerAngles({0, static_cast<float>(Random::Range(0, 360)), 0});
  // Constructed after the object is placed, because the constructor reads startPosY from the
  // transform.
  auto piece = std::make_shared<FloatingObj>(go->transform());
  piece->indexCQ = createPosIndex;
  floatingObjs.push_back(piece);
  ++created;
  const float o = Random::Range(-1.0f, 1.0f);
  // The target is stopPos moved sideways by the lane's offset from lane 0, plus up to 1 either
  // way. With lanes 0 and 2 at x 4 and 10 and o at 0.5, it lies 6.5 to the right of stopPos.
  const Vec3 target = start + Vec3::right() * (o + LaneX(createPosIndex) - LaneX(0)) + (stopPos->position() - start);
  engine::Handle<CatchFloatingObj> self(this);
  // Weak, because the piece owns the actor that keeps this action; a shared pointer here would
  // form a cycle and keep the piece alive.
  std::weak_ptr<FloatingObj> weak = piece;
  piece->LineMove(target, [self, weak] {
    if (auto p = weak.lock(); p && self) self->EntenQueue(p.get());
  });
  return piece.get();
}

FloatingObj* CatchFloatingObj::CreateIce() {
  if (!startPos || !OutPos || !stopPos) return nullptr;
  engine::GameObject* go = RandomModel("Ice");
  if (!go) return nullptr;
  const Vec3 start = startPos->position();
  // About 40 floes in 100 are large, scaled 1 to 7 and started 2 lower; the rest are near natural
  // size and start 3 to 10 short of the last lane.
  if (Random::Range(0, 100) < 40) {
    const float s = Random::Range(1.0f, 7.0f);
    go->transform()->SetLocalScale({s, s, s});
    if (go->transform()->childCount() > 0) {
      engine::Transform* c = go->transform()->GetChild(0);
      // The child is lowered in step with the scale, for instance by 0.15 at scale 5.
      c->SetPosition(c->position() - Vec3::up() * (0.03f * s));
    }
    go->transform()->SetPosition(start + Vec3::right() * (Random::Range(0.0f, 1.0f) * LaneSpan()) - Vec3::up() * 2);
  } else {
    const float s = Random::Range(0.8f, 1.2f);
    go->transform()->SetLocalScale({s, s, s});
    go->transform()->SetPosition(start + Vec3::right() * (LaneSpan() - Random::Range(3.0f, 10.0f)));
  }
  go->transform()->SetEulerAngles({0, static_cast<float>(Random::Range(0, 360)), 0});
  auto piece = std::make_shared<FloatingObj>(go->transform());
  // Both flags keep catchers off. In addition noHangUp slows the floe to 0.8 of moveSpeed, and
  // hangUp switches off the bob.
  piece->noHangUp = true;
  piece->hangUp = true;
  floatingObjs.push_back(piece);
  // Adds the run from start to OutPos to the floe's own position, so it keeps its sideways place
  // and its depth.
  const Vec3 target = go->transform()->position() + (OutPos->position() - start) + Vec3::right() * Random::Range(0.0f, 3.0f);
  engine::Handle<CatchFloatingObj> self(this);
  std::weak_ptr<FloatingObj> weak = piece;
  piece->LineMove(target, [self, weak, target] {
    if (auto p = weak.lock(); p && self) self->Sink(p.get(), target);
  });
  return piece.get();
}

void CatchFloatingObj::Sink(FloatingObj* piece, Vec3 from) {
  // Must be set before the new path is followed: with the bob still on, Update would put the piece
  // back to startPosY each frame and it could not go down.
  piece->down = true;
  const Vec3 forward = stopPos ? stopPos->forward() : Vec3::forward();
  const Vec3 to = from - Vec3::up() * 5 + forward * Random::Range(20.0f, 30.0f);
  engine::Handle<CatchFloatingObj> self(this);
  std::weak_ptr<FloatingObj> weak = Shared(piece);
  piece->LineMove(to, [self, weak] {
    if (auto p = weak.lock(); p && self) self->Remove(p.get(), true);
  });
}

// Tries the piece's own net first, then the nearest free one, and otherwise builds a path past the
// nets that ends in Sink.
void CatchFloatingObj::EntenQueue(FloatingObj* piece) {
  const int lane = piece->indexCQ;
  auto net = [this](int i) { return cQueues[static_cast<std::size_t>(i)].get(); };
  engine::Transform* t = piece->transform.get();
  if (!t) return;
  if (lane < cQueueCount && net(lane) && !net(lane)->Full()) {
    net(lane)->Enqueue(t, MoveOf(piece));
    return;
  }
  // A piece one lane beyond the open nets may still be drawn in: with 3 nets, lane 3 qualifies and
  // lane 4 drifts past.
  if (lane <= cQueueCount && cQueueCount > 0) {
    int best = -1;
    for (int i = 0; i < cQueueCount; ++i) {
      if (!net(i) || net(i)->Full()) continue;
      // The strict comparison leaves ties to the lower lane: from lane 2, with nets 1 and 3 both
      // free, net 1 wins.
      if (best < 0 || std::abs(i - lane) < std::abs(best - lane)) best = i;
    }
    if (best >= 0) {
      piece->indexCQ = best;
      net(best)->Enqueue(t, MoveOf(piece));
      return;
    }
  }
  // No net: it drifts past and sinks.
  const Vec3 forward = stopPos ? stopPos->forward() : Vec3::forward();
  const Vec3 right = stopPos ? stopPos->right() : Vec3::right();
  std::vector<Vec3> path;
  if (lane < cQueueCount) {
    for (int i = lane; i < cQueueCount; ++i) {
      CQueue* q = net(i);
      if (!q || q->queueSeats.empty()) continue;
      // The first seat past the net's limit, or the last seat if there is none beyond. With a
      // limit of 3 and 5 seats that is seat 3, so the path runs behind the caught pieces.
      const int beyond = std::min(q->MaxCount(), static_cast<int>(q->queueSeats.size()) - 1);
      if (engine::Transform* s = q->queueSeats[static_cast<std::size_t>(beyond)].seat.get()) path.push_back(s->position());
    }
    CQueue* last = net(cQueueCount - 1);
    if (last && last->GetLastPos()) path.push_back(last->GetLastPos()->position() - right * 5);
  } else if (lane == cQueueCount && lane < static_cast<int>(cQueues.size()) && net(lane) && net(lane)->GetFirstPos()) {
    path.push_back(net(lane)->GetFirstPos()->position());
  } else {
    path.push_back(t->position() + forward);
  }
  const Vec3 end = (path.empty() ? t->position() : path.back()) + forward * Random::Range(17.0f, 22.0f);
  path.push_back(end);
  piece->Clean();
  engine::Handle<CatchFloatingObj> self(this);
  std::weak_ptr<FloatingObj> weak = Shared(piece);
  piece->LineMove(path, [self, weak, end] {
    if (auto p = weak.lock(); p && self) self->Sink(p.get(), end);
  });
}

void CatchFloatingObj::UpdateFloatingObjsMove(float dt) {
  // A copy: a piece that arrives may sink and leave the list.
  const auto pieces = floatingObjs;
  for (const auto& p : pieces) p->Update(p->noHangUp ? 0.8f * moveSpeed : moveSpeed, dt);
  // From the nets into the storage lines behind them.
  for (int lane = 0; lane < static_cast<int>(cQueues.size()) && lane < static_cast<int>(storageCQueues.size()); ++lane) {
    CQueue* net = cQueues[static_cast<std::size_t>(lane)].get();
    CQueue* storage = storageCQueues[static_cast<std::size_t>(lane)].get();
    if (!net || !storage) continue;
    const int capacity = std::min(net->MaxCount(), static_cast<int>(net->queueSeats.size()));
    for (int j = 0; j < capacity; ++j) {
      // The first place of lane 0 is not pushed on; that is why lane 0 looks one storage place
      // lower, at j - 1.
      if (lane == 0 && j == 0) continue;
      if (j >= static_cast<int>(storage->queueSeats.size())) break;
      const QueueSeat& place = net->queueSeats[static_cast<std::size_t>(j)];
      if (place.seatState != SeatState::Using || !place.user) continue;
      // A piece moves on when another waits behind it or when it sits in the net's last place. In
      // lane 1 with capacity 3 and places 0 and 1 taken, the piece at 0 moves and the one at 1
      // stays.
      const bool behind = j + 1 < capacity && net->queueSeats[static_cast<std::size_t>(j + 1)].seatState == SeatState::Using;
      if (!behind && j != capacity - 1) continue;
      const int k = lane == 0 ? j - 1 : j;
      CQueue* target = nullptr;
      if (k >= 0 && k < static_cast<int>(storage->queueSeats.size()) &&
          storage->queueSeats[static_cast<std::size_t>(k)].seatState == SeatState::Idle) {
        target = storage;
      } else if (lane + 1 < cQueueCount && lane + 1 < static_cast<int>(storageCQueues.size())) {
        CQueue* next = storageCQueues[static_cast<std::size_t>(lane + 1)].get();
        if (next && j < static_cast<int>(next->queueSeats.size()) &&
            next->queueSeats[static_cast<std::size_t>(j)].seatState == SeatState::Idle) {
          target = next;
        }
      }
      if (!target) continue;
      engine::Transform* t = place.user.get();
      FloatingObj* piece = Find(t);
      if (!piece) continue;
      // Leaves the net before joining the storage line, so the piece does not hold a place in
      // both.
      net->Dequeue(t);
      engine::Tween::DOLocalRotate(t, t->localEulerAngles() + Vec3{0, static_cast<float>(Random::Range(-10, 10)), 0}, 2)
          .SetEase(engine::Ease::InCubic);
      target->Enqueue(t, MoveOf(piece));
      break;  // one piece a lane a frame
    }
  }
}

FloatingObj* CatchFloatingObj::Find(const engine::Transform* t) const {
  for (const auto& p : floatingObjs) {
    if (p->transform.get() == t) return p.get();
  }
  return nullptr;
}

int CatchFloatingObj::Hookable() const {
  int n = 0;
  for (const auto& p : floatingObjs) n += (!p->hangUp && !p->noHangUp) ? 1 : 0;
  return n;
}

// Gives up the piece's place in each queue before its object goes, then drops the list's share of
// it. Unless the caller holds a shared pointer, the piece is gone after the erase.
void CatchFloatingObj::Remove(FloatingObj* piece, bool destroy) {
  engine::Transform* t = piece->transform.get();
  for (auto* lines : {&cQueues, &storageCQueues}) {
    for (auto& q : *lines) {
      if (q && t && q->IsHasUser(t)) q->Dequeue(t);
    }
  }
  if (destroy && t) engine::Destroy(t->gameObject());
  std::erase_if(floatingObjs, [piece](const auto& p) { return p.get() == piece; });
}

void CatchFloatingObj::PickupFloatingObj(FloatingObj* piece) {
  if (!piece) return;
  // Stops the current path, since the catcher's tween moves the object from here and both would
  // pull at it.
  piece->Clean();
  // The catcher's sequence moves and destroys the object from here.
  Remove(piece, false);
}

void CatchFloatingObj::DiscardFloatingObj(engine::Transform* t) {
  if (FloatingObj* piece = Find(t)) PickupFloatingObj(piece);
}

}  // namespace driftholm

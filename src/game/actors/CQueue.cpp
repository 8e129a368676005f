/*
 * Keeps a line as two records: queueSeats, where index 0 is the front and each place knows its
 * user, and cQueueMoves, which holds one walking callback per user. Joining stores the callback,
 * takes a place and then sends the user there. Leaving frees the place and closes the ranks, which
 * sends those behind forward through their callbacks. A place goes from Idle to Going when it gets
 * a user, and the periodic update makes it Using on arrival. maxCount is kept apart from the
 * number of places and decides when the line is full.
 */
#include "game/actors/CQueue.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "game/actors/CharacterBase.h"

namespace driftholm {

using engine::Transform;
using engine::Vec3;

// A missing user or seat also gives 0, the same as standing on the spot, so callers test both
// before taking a small distance as arrival.
float QueueSeat::ArriveDistance() const {
  const Transform* u = user.get();
  const Transform* s = seat.get();
  if (!u || !s) return 0;
  return Vec3::Distance(u->position(), s->position());
}

bool QueueSeat::IsArrvie() const { return user && seat && ArriveDistance() <= 0.2f; }

// Copies the settings alone. Places, users and moves belong to the source's objects, so the copy
// starts empty and Awake collects its own children.
CQueue::CQueue(const CQueue& o)
    : Component(o),
      arraiveDistanceRange(o.arraiveDistanceRange),
      backToFront(o.backToFront),
      expand(o.expand),
      directionFront(o.directionFront) {}

void CQueue::Awake() {
  queueSeats.clear();
  maxCount = 0;
  for (Transform* child : transform()->children()) {
    QueueSeat s;
    s.seat = engine::Handle<Transform>(child);
    queueSeats.push_back(std::move(s));
    ++maxCount;
  }
}

void CQueue::FixedUpdate() {
  // The counter runs from 1 to 10, and the tenth step updates and starts over.
  if (++fixedUpdateCount >= kUpdateEvery) {
    fixedUpdateCount = 0;
    UpdateQueue();
  }
}

// ---------------------------------------------------------------- moves

const QueueMove* CQueue::MoveOf(const Transform* user) const {
  // The handle of a destroyed user reads as null, so callers rule out a null user first; otherwise
  // it could match such an entry.
  for (const auto& [u, m] : cQueueMoves) {
    if (u.get() == user) return &m;
  }
  return nullptr;
}

// Replaces the callback of a user already known, which keeps one entry per user.
void CQueue::SetMove(Transform* user, QueueMove move) {
  for (auto& [u, m] : cQueueMoves) {
    if (u.get() == user) {
      m = std::move(move);
      return;
    }
  }
  cQueueMoves.emplace_back(engine::Handle<Transform>(user), std::move(move));
}

void CQueue::ForgetMove(const Transform* user) {
  // Entries of destroyed users are dropped along the way.
  std::erase_if(cQueueMoves, [user](const auto& e) { return !e.first || e.first.get() == user; });
}

// A user without a stored move keeps its place but is not walked.
void CQueue::Send(Transform* user, const std::vector<Vec3>& path) const {
  if (const QueueMove* m = MoveOf(user)) m->MoveToSeat(path);
}

int CQueue::IndexOf(const Transform* user) const {
  // Without this a null user would match the first free place.
  if (!user) return -1;
  for (std::size_t i = 0; i < queueSeats.size(); ++i) {
    if (queueSeats[i].user.get() == user) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------- entering and leaving

Transform* CQueue::Enqueue(Transform* user, QueueMove move) {
  if (!user) return nullptr;
  if (Full()) {
    // A line that may not grow turns the user away. Otherwise CreateSeat adds one free place at
    // the back and raises maxCount with it.
    if (!expand) return nullptr;
    CreateSeat(kGrowSpacing);
  }
  // Growing needs a place to copy, so an empty line is still empty here, and the index below would
  // be -1.
  if (queueSeats.empty()) return nullptr;
  // The place right behind the last taken one: free places in the middle are not taken.
  int i = static_cast<int>(queueSeats.size()) - 1;
  // In a back-to-front line the path collects the places from the back up to the one taken. With
  // five places and 0 and 1 taken, it runs 4, 3, 2 and the user gets place 2. With 0 and 3 taken,
  // the search stops at once and the user gets 4.
  std::vector<Vec3> path;
  if (Transform* s = queueSeats[static_cast<std::size_t>(i)].seat.get(); s && backToFront) path.push_back(s->position());
  while (i > 0 && !queueSeats[static_cast<std::size_t>(i - 1)].user) {
    --i;
    if (Transform* s = queueSeats[static_cast<std::size_t>(i)].seat.get(); s && backToFront) path.push_back(s->position());
  }
  QueueSeat& place = queueSeats[static_cast<std::size_t>(i)];
  // Places the loop stepped to were found free, so this can only hit the last place, for instance
  // when maxCount is lower than the number of places and Full looked further ahead.
  if (place.user) return nullptr;
  // Other lines send the user straight to its place, with a single point.
  if (!backToFront) {
    path.clear();
    if (Transform* s = place.seat.get()) path.push_back(s->position());
  }
  // The order matters: Send looks up the stored move, and a callback that asks about the line
  // should already find the user in it.
  SetMove(user, std::move(move));
  place.AddUser(user);
  Send(user, path);
  return place.seat.get();
}

Transform* CQueue::Enqueue(Transform* user, QueueMove move, bool backToFrontForLine) {
  // The setting stays for later users too, not just for this one.
  backToFront = backToFrontForLine;
  return Enqueue(user, std::move(move));
}

// Puts a user into a place without a walk. The callers have checked that the user exists, the
// index is in range and the place is free. The place starts as Going, and the next update that
// finds the user close enough marks it Using.
void CQueue::PlaceFlash(Transform* user, int index, bool setPosition) {
  QueueSeat& place = queueSeats[static_cast<std::size_t>(index)];
  place.AddUser(user);
  // Ends a character's earlier walk, which would otherwise carry it on from here.
  if (auto* c = user->gameObject()->GetComponent<CharacterBase>()) c->CleanPath();
  if (!setPosition) return;
  Transform* s = place.seat.get();
  if (!s) return;
  user->SetPosition(s->position());
  // Facing the place ahead; the front place faces the way from place 1 to it.
  Vec3 from, to;
  if (index > 0) {
    from = s->position();
    Transform* ahead = queueSeats[static_cast<std::size_t>(index - 1)].seat.get();
    if (!ahead) return;
    to = ahead->position();
  } else if (queueSeats.size() > 1 && queueSeats[1].seat) {
    from = queueSeats[1].seat->position();
    to = s->position();
  } else {
    return;
  }
  Vec3 d = to - from;
  // Two places on the same spot give no direction to face; the limit on the squared length equals
  // a distance of 0.00001.
  if (d.SqrLength() > 1e-10f) user->SetRotation(engine::Quat::LookRotation(d));
}

// Takes the first free place from the front, so unlike Enqueue it does fill gaps. It does not grow
// the line: with no free place it logs a warning and returns null.
Transform* CQueue::EnqueueFlash(Transform* user, QueueMove move) {
  if (!user) return nullptr;
  for (std::size_t i = 0; i < queueSeats.size(); ++i) {
    if (queueSeats[i].user) continue;
    // Stored although nothing is sent now: closing the ranks needs it to walk the user forward
    // later.
    SetMove(user, std::move(move));
    PlaceFlash(user, static_cast<int>(i), true);
    return queueSeats[i].seat.get();
  }
  const Transform* parent = transform()->parent();
  engine::Log::Warning("队伍 位置不够" + (parent ? parent->gameObject()->name() : std::string()));
  return nullptr;
}

// Same search, but the user stays where it stands and no move is sent, so bringing it to the
// returned place is up to the caller.
Transform* CQueue::EnqueueFlashNoSetPos(Transform* user, QueueMove move) {
  if (!user) return nullptr;
  for (std::size_t i = 0; i < queueSeats.size(); ++i) {
    if (queueSeats[i].user) continue;
    SetMove(user, std::move(move));
    PlaceFlash(user, static_cast<int>(i), false);
    return queueSeats[i].seat.get();
  }
  const Transform* parent = transform()->parent();
  engine::Log::Warning("队伍 位置不够" + (parent ? parent->gameObject()->name() : std::string()));
  return nullptr;
}

Transform* CQueue::EnqueueFlash(Transform* user, QueueMove move, int index) {
  // A null user or an index out of range gives null without a log entry, while a taken place is
  // logged as an error.
  if (!user || index < 0 || index >= static_cast<int>(queueSeats.size())) return nullptr;
  QueueSeat& place = queueSeats[static_cast<std::size_t>(index)];
  if (place.user) {
    engine::Log::Error("排队插队的位置有使用者");
    return nullptr;
  }
  // A back-to-front line walks newcomers in from its back: nothing can be put down mid-line,
  // and saying otherwise would have the caller think the user stands there.
  if (backToFront) return nullptr;
  if (Transform* s = place.seat.get()) user->SetPosition(s->position());
  Enqueue(user, std::move(move));
  return place.seat.get();
}

// Returns null when the front place has no user, even if others stand further back.
Transform* CQueue::Dequeue() {
  if (queueSeats.empty()) return nullptr;
  Transform* user = queueSeats[0].user.get();
  if (!user) return nullptr;
  // Freed before the ranks close, so that place 0 is the gap the others move into.
  queueSeats[0].Free();
  ArrangeQueue();
  ForgetMove(user);
  return user;
}

// Takes a user out from anywhere in the line. Membership is judged by the stored move; an unknown
// user just logs a warning.
void CQueue::Dequeue(Transform* user) {
  if (!user || !MoveOf(user)) {
    engine::Log::Warning((user ? user->gameObject()->name() : std::string("null")) + " 不在排队队伍中！无法退出队列");
    return;
  }
  ForgetMove(user);
  if (int i = IndexOf(user); i >= 0) queueSeats[static_cast<std::size_t>(i)].Free();
  ArrangeQueue();
}

// ---------------------------------------------------------------- queries

bool CQueue::IsArrive() const {
  // Measured at the time of the call with the line's own range, so it can be true before the next
  // update marks the place Using.
  if (queueSeats.empty()) return false;
  const QueueSeat& f = queueSeats[0];
  return f.user && f.seat && f.ArriveDistance() <= arraiveDistanceRange;
}

Transform* CQueue::GetFirstUser() const { return queueSeats.empty() ? nullptr : queueSeats[0].user.get(); }
Transform* CQueue::GetFirstPos() const { return queueSeats.empty() ? nullptr : queueSeats[0].seat.get(); }

Transform* CQueue::GetLastPos() const {
  // A maxCount outside the existing places falls back to the last one. With six places and
  // maxCount 4, the result is place 3.
  if (maxCount <= 0 || maxCount > static_cast<int>(queueSeats.size())) {
    return queueSeats.empty() ? nullptr : queueSeats.back().seat.get();
  }
  return queueSeats[static_cast<std::size_t>(maxCount - 1)].seat.get();
}

// May return a gap that Enqueue would pass by; when no place is free, it gives the last position
// instead.
Transform* CQueue::GetFistNullSeat() const {
  for (const auto& s : queueSeats) {
    if (!s.user) return s.seat.get();
  }
  return GetLastPos();
}

// Looks at the front place alone, so it can be true while users stand further back.
bool CQueue::Null() const { return queueSeats.empty() || !queueSeats[0].user; }

bool CQueue::Full() const {
  // Counts as full, which makes Enqueue grow the line or refuse.
  if (maxCount <= 0 || maxCount > static_cast<int>(queueSeats.size())) return true;
  // One place decides: free places ahead of it do not matter, since Enqueue does not fill gaps
  // behind which someone stands.
  return static_cast<bool>(queueSeats[static_cast<std::size_t>(maxCount - 1)].user);
}

bool CQueue::IsHasUser(const Transform* user) const { return user && MoveOf(user) != nullptr; }

// Goes by state, so the place of a destroyed user is counted until the next update frees it.
int CQueue::GetSeatUseNumber() const {
  int n = 0;
  for (const auto& s : queueSeats) n += s.seatState != SeatState::Idle ? 1 : 0;
  return n;
}

bool CQueue::AnySeatUsed() const {
  return std::any_of(queueSeats.begin(), queueSeats.end(), [](const auto& s) { return s.seatState != SeatState::Idle; });
}

// Counts free places among the first maxCount, gaps in the middle included.
int CQueue::GetSeeatSurplusCount() const {
  int n = 0;
  const int upto = std::min(maxCount, static_cast<int>(queueSeats.size()));
  for (int i = 0; i < upto; ++i) n += queueSeats[static_cast<std::size_t>(i)].seatState == SeatState::Idle ? 1 : 0;
  return n;
}

// Counts users who have arrived. Moving up makes a place Going again, so the number drops while
// the ranks close.
int CQueue::GetQueuingCount() const {
  int n = 0;
  for (const auto& s : queueSeats) n += s.seatState == SeatState::Using ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- closing ranks

void CQueue::ArrangeQueue() { Arrange(false); }
// Walks users through the places in between instead of straight to their new one.
void CQueue::ArrangeQueueMaxChange() { Arrange(true); }

// Closes the gaps in one pass and keeps the order. gap is the first free place, and the places
// before it are taken. For A, free, B, free, C it starts at 1: B moves to 1, gap becomes 2, C
// moves to 2, and the line is A, B, C with two free places behind.
void CQueue::Arrange(bool throughPlaces) {
  const int n = static_cast<int>(queueSeats.size());
  int gap = n;  // none
  for (int i = 0; i < n; ++i) {
    const QueueSeat& s = queueSeats[static_cast<std::size_t>(i)];
    if (s.seatState == SeatState::Idle || !s.user) {
      gap = i;
      break;
    }
  }
  for (int i = 0; i < n; ++i) {
    QueueSeat& s = queueSeats[static_cast<std::size_t>(i)];
    if (!s.user) {
      // Also resets the state left behind by a destroyed user.
      s.Free();
      continue;
    }
    if (gap >= n || i <= gap) continue;
    QueueSeat& g = queueSeats[static_cast<std::size_t>(gap)];
    if (g.user) continue;
    // Read out now, because freeing the old place below clears its handle.
    Transform* user = s.user.get();
    g.AddUser(user);
    std::vector<Vec3> path;
    if (throughPlaces) {
      // From place 4 to place 1 the path is 3, 2, 1.
      for (int k = i - 1; k >= gap; --k) {
        if (Transform* p = queueSeats[static_cast<std::size_t>(k)].seat.get()) path.push_back(p->position());
      }
    } else if (Transform* p = g.seat.get()) {
      path.push_back(p->position());
    }
    Send(user, path);
    s.Free();
    ++gap;
  }
}

// A place that is not Idle but has an empty user handle belonged to a destroyed user. Returns
// whether a place or a move was dropped, so the update closes the ranks only then.
bool CQueue::ForgetDeadUsers() {
  bool any = false;
  for (auto& s : queueSeats) {
    if (s.seatState != SeatState::Idle && !s.user) {
      s.Free();
      any = true;
    }
  }
  const std::size_t before = cQueueMoves.size();
  std::erase_if(cQueueMoves, [](const auto& e) { return !e.first; });
  return any || cQueueMoves.size() != before;
}

void CQueue::UpdateQueue() {
  // Runs first, so the checks below work on a line without destroyed users.
  if (ForgetDeadUsers()) ArrangeQueue();
  for (std::size_t i = 0; i < queueSeats.size(); ++i) {
    QueueSeat& s = queueSeats[i];
    if (s.IsArrvie()) {
      s.seatState = SeatState::Using;
      // Turns arrived users towards the place ahead; the front place has none and is left alone.
      if (i > 0 && !backToFront && directionFront) {
        Transform* ahead = queueSeats[i - 1].seat.get();
        Transform* here = s.seat.get();
        if (ahead && here) {
          Vec3 d = ahead->position() - here->position();
          if (d.SqrLength() > 1e-10f) s.user->SetRotation(engine::Quat::LookRotation(d));
        }
      }
    }
    if (i == 0) continue;
    QueueSeat& prev = queueSeats[i - 1];
    // One who has arrived overtakes a slow one ahead.
    if (s.seatState == SeatState::Using && prev.seatState == SeatState::Going && prev.user &&
        prev.ArriveDistance() > kOvertakeDistance) {
      // The slow user now stands in this place, which is the one ahead in the next turn of the
      // loop, so it can fall back several places in one update.
      TransferSeat(prev, s);
    }
  }
}

// Swaps two users. Both are read before the places are freed, and AddUser makes both places Going,
// so even the one who had arrived must arrive anew.
void CQueue::TransferSeat(QueueSeat& a, QueueSeat& b) {
  Transform* ua = a.user.get();
  Transform* ub = b.user.get();
  a.Free();
  b.Free();
  if (ub) a.AddUser(ub);
  if (ua) b.AddUser(ua);
  for (QueueSeat* place : {&a, &b}) {
    Transform* u = place->user.get();
    Transform* s = place->seat.get();
    if (!u || !s) continue;
    const std::vector<Vec3> one{s->position()};
    // Characters are walked directly; other users go through their stored move.
    if (auto* c = u->gameObject()->GetComponent<CharacterBase>()) {
      c->LineMoveCQueue(one);
    } else {
      Send(u, one);
    }
  }
}

// ---------------------------------------------------------------- shaping the line

void CQueue::SetMaxCount(int count) {
  if (static_cast<int>(queueSeats.size()) < count) {
    engine::Log::Warning(engine::Format("排队设置的长度大于队伍长度，需添加队伍长度。count {0}  queueSeats {1} ", count,
                                        static_cast<int>(queueSeats.size())));
    while (static_cast<int>(queueSeats.size()) < count) {
      const std::size_t before = queueSeats.size();
      CreateSeat(kGrowSpacing);
      // CreateSeat adds nothing when there is no place to copy, and the loop would then not end.
      if (queueSeats.size() == before) break;
    }
  }
  // Overrides the increases CreateSeat made. A lower count removes no places or users; it changes
  // what counts as full and as the last position.
  maxCount = count;
}

// Appends another transform's children behind the present places and raises maxCount by as many.
void CQueue::AddSeat(Transform* parent) {
  if (!parent) return;
  for (Transform* child : parent->children()) {
    QueueSeat s;
    s.seat = engine::Handle<Transform>(child);
    queueSeats.push_back(std::move(s));
    ++maxCount;
  }
}

void CQueue::Expansion(int max, float distance) {
  // Grows to max + 1 places, so max 4 gives five; a longer line is left as it is.
  while (static_cast<int>(queueSeats.size()) < max + 1) {
    const std::size_t before = queueSeats.size();
    CreateSeat(distance);
    if (queueSeats.size() == before) break;
  }
}

void CQueue::CreateSeat(float distance) {
  // The new place is a copy of the last one, so that one must still exist.
  if (queueSeats.empty() || !queueSeats.back().seat) {
    engine::Log::Error("a queue without places cannot grow: " + gameObject()->name());
    return;
  }
  Transform* last = queueSeats.back().seat.get();
  // With three places and the last named P, the copy is P_2; the next is copied from that and
  // becomes P_2_3.
  const std::string name = last->gameObject()->name() + "_" + std::to_string(queueSeats.size() - 1);
  engine::GameObject* copy = engine::Instantiate(last->gameObject(), transform(), false);
  copy->SetName(name);
  // The last place may hang under another parent through AddSeat, so the copy takes over its
  // position and rotation explicitly.
  copy->transform()->SetPosition(last->position());
  copy->transform()->SetRotation(last->rotation());
  Vec3 along = copy->transform()->forward();
  // The line goes on in the direction of its last two places; a single place uses its forward
  // direction. Places at 0 and -1 on an axis with distance 0.05 put the new one at -1.05.
  if (queueSeats.size() >= 2 && queueSeats[queueSeats.size() - 2].seat) {
    along = (last->position() - queueSeats[queueSeats.size() - 2].seat->position()).Normalized();
  }
  copy->transform()->SetPosition(last->position() + along * distance);
  QueueSeat s;
  s.seat = engine::Handle<Transform>(copy->transform());
  queueSeats.push_back(std::move(s));
  ++maxCount;
}

// Rebuilds the places from the component's own first children, at most maxSeat of them: 8 with
// five children gives five. maxCount is not changed here.
void CQueue::ReloadMaxSeat(int maxSeat) {
  const int n = std::min(maxSeat, transform()->childCount());
  std::vector<QueueSeat> rebuilt;
  for (int i = 0; i < n; ++i) {
    Transform* child = transform()->GetChild(i);
    // The same transform at the same index keeps its user and state; otherwise the place starts
    // free.
    if (i < static_cast<int>(queueSeats.size()) && queueSeats[static_cast<std::size_t>(i)].seat.get() == child) {
      rebuilt.push_back(queueSeats[static_cast<std::size_t>(i)]);
    } else {
      QueueSeat s;
      s.seat = engine::Handle<Transform>(child);
      rebuilt.push_back(std::move(s));
    }
  }
  queueSeats = std::move(rebuilt);
}

}  // namespace driftholm

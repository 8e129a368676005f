#pragma once
// Walking lines: a CQueue's child transforms are its places, front first. A user (a character, or
// any transform) joins with Enqueue and is walked to the first free place behind the last taken
// one by a move callback the building supplies; Dequeue takes the front user out and everyone
// behind moves up. Five times a second the line marks users that have reached their places, and
// one that has arrived overtakes a slow one ahead.
//
// A user that is destroyed while in the line counts as gone: its place is freed and the ranks
// close at the next update, so a line never waits on, or hands out, a dead user.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/ActorTypes.h"

namespace driftholm {

class Bar;

class QueueSeat {
 public:
  QueueSeat() = default;
  virtual ~QueueSeat() = default;

  SeatState seatState = SeatState::Idle;
  engine::Handle<engine::Transform> seat;
  engine::Handle<engine::Transform> user;

  void AddUser(engine::Transform* u) {
    user = engine::Handle<engine::Transform>(u);
    seatState = SeatState::Going;
  }
  // Frees the place.
  void Free() {
    user.reset();
    seatState = SeatState::Idle;
  }
  float ArriveDistance() const;
  bool IsArrvie() const;
};

// A place used as a work post, with a unit id, a progress bar and a timer.
class PostSeat : public QueueSeat {
 public:
  int unitId = 0;
  engine::Handle<Bar> bar;
  float time = 0;
};

struct QueueMove {
  QueueMove() = default;
  QueueMove(std::function<void(const std::vector<engine::Vec3>&)> m, std::function<void()> a)
      : move(std::move(m)), action(std::move(a)) {}
  std::function<void(const std::vector<engine::Vec3>&)> move;
  // Kept as given; the line never runs it.
  std::function<void()> action;
  void MoveToSeat(const std::vector<engine::Vec3>& points) const {
    if (move) move(points);
  }
};

class CQueue : public engine::Component {
 public:
  static constexpr int kUpdateEvery = 10;  // physics steps
  static constexpr float kOvertakeDistance = 2;
  static constexpr float kGrowSpacing = 0.05f;

  CQueue() = default;
  CQueue(const CQueue& o);

  std::vector<QueueSeat> queueSeats;
  std::vector<std::pair<engine::Handle<engine::Transform>, QueueMove>> cQueueMoves;
  int maxCount = 0;
  float arraiveDistanceRange = 0.2f;
  bool backToFront = true;
  bool expand = true;
  int fixedUpdateCount = 0;
  bool directionFront = true;

  int MaxCount() const { return maxCount; }

  // The creation hook: every child is a place, in child order.
  void Awake() override;
  void FixedUpdate() override;

  engine::Transform* Enqueue(engine::Transform* user, QueueMove move);
  engine::Transform* Enqueue(engine::Transform* user, QueueMove move, bool backToFrontForLine);
  engine::Transform* EnqueueFlash(engine::Transform* user, QueueMove move);
  // Null when the place is taken, or when nothing was enqueued (a back-to-front line).
  engine::Transform* EnqueueFlash(engine::Transform* user, QueueMove move, int index);
  engine::Transform* EnqueueFlashNoSetPos(engine::Transform* user, QueueMove move);
  engine::Transform* Dequeue();
  void Dequeue(engine::Transform* user);
  engine::Transform* Arrive() { return Dequeue(); }

  bool IsArrive() const;
  engine::Transform* GetFirstUser() const;
  engine::Transform* GetFirstPos() const;
  engine::Transform* GetLastPos() const;
  engine::Transform* GetFistNullSeat() const;
  bool Null() const;
  bool Full() const;
  bool IsHasUser(const engine::Transform* user) const;
  int GetSeatUseNumber() const;
  // GetSeatUseNumber() > 0, without counting them all.
  bool AnySeatUsed() const;
  int GetSeeatSurplusCount() const;
  int GetQueuingCount() const;

  virtual void SetMaxCount(int count);
  void AddSeat(engine::Transform* parent);
  void Expansion(int max, float distance);
  void CreateSeat(float distance);
  void ReloadMaxSeat(int maxSeat);
  void SetDirectionFront(bool front) { directionFront = front; }
  virtual void UpdateQueue();
  void ArrangeQueue();
  void ArrangeQueueMaxChange();

 private:
  const QueueMove* MoveOf(const engine::Transform* user) const;
  void SetMove(engine::Transform* user, QueueMove move);
  void ForgetMove(const engine::Transform* user);
  void Send(engine::Transform* user, const std::vector<engine::Vec3>& path) const;
  void TransferSeat(QueueSeat& a, QueueSeat& b);
  void PlaceFlash(engine::Transform* user, int index, bool setPosition);
  int IndexOf(const engine::Transform* user) const;
  void Arrange(bool throughPlaces);
  bool ForgetDeadUsers();
};

DH_SCENE_FIELDS(CQueue, arraiveDistanceRange, backToFront, expand, directionFront)

}  // namespace driftholm

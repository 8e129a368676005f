/*
 * Drives three guide nodes along separate point lists and derives the model's pose from them.
 * AddPath fills the lists, making the front node's route longer and the back node's shorter by
 * half of lenght, and Move spends the same distance on each list before placing the model. When
 * all three lists are empty, the next Move calls Arrive, whose callback may add a path and keep
 * the vehicle going. While isArrive is set, Move leaves the nodes alone and AddPath first
 * re-places them around the model.
 */
#include "game/actors/CarTure.h"

#include <cmath>

#include "engine/Runtime.h"

namespace driftholm {

using engine::Vec3;

namespace {
engine::Handle<engine::GameObject>& TureParentHandle() {
  static engine::Handle<engine::GameObject> parent;
  return parent;
}

Vec3 Pos(const engine::Handle<engine::GameObject>& node) { return node ? node->transform()->position() : Vec3{}; }
void Place(const engine::Handle<engine::GameObject>& node, Vec3 at) {
  if (node) node->transform()->SetPosition(at);
}
Vec3 Direction(Vec3 from, Vec3 to) {
  const Vec3 d = to - from;
  const float l = d.Length();
  return l <= 1e-5f ? Vec3{} : d / l;
}
}  // namespace

engine::GameObject* CarTure::TureParent() {
  auto& parent = TureParentHandle();
  if (!parent) parent = engine::Handle<engine::GameObject>(engine::GameObject::Create("TureParent"));
  return parent.get();
}

void CarTure::Init() {
  isInit = true;
  engine::GameObject* parent = TureParent();
  auto make = [&](engine::Handle<engine::GameObject>& node, const char* name) {
    if (!node) node = engine::Handle<engine::GameObject>(engine::GameObject::Create(name));
    node->transform()->SetParent(parent->transform(), true);
  };
  make(front, "front");
  make(middle, "middle");
  make(back, "back");
}

void CarTure::SetPath(std::vector<Vec3> points, bool forwards) {
  // Set before AddPath, because ResetPath reads it to choose which end of the model the front node
  // goes to.
  frontMove = forwards;
  AddPath(std::move(points));
}

void CarTure::ResetPath() {
  const Vec3 at = Pos(model);
  const Vec3 f = model ? model->transform()->forward() : Vec3::forward();
  const float d = frontMove ? 1.0f : -1.0f;
  Place(front, at + f * (lenght * 0.5f * d));
  Place(middle, at);
  Place(back, at - f * (lenght * 0.5f * d));
  CleanPath();
}

void CarTure::AddPath(std::vector<Vec3> points) {
  if (!isInit || !front || !middle || !back) Init();
  if (points.empty()) return;
  const float half = lenght * 0.5f;
  if (isArrive) {
    ResetPath();
    if (Vec3::Distance(points.front(), Pos(model)) < half) {
      points.front() = Pos(front);
    } else {
      // The front node already stands here; the other two pass through its position first, so they
      // follow its track.
      posMiddlePath.push_back(Pos(front));
      posBackPath.push_back(Pos(front));
    }
  }
  isArrive = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && Vec3::Distance(points[i], points[i - 1]) <= 0.01f) continue;
    posFrontPath.push_back(points[i]);
    posMiddlePath.push_back(points[i]);
    posBackPath.push_back(points[i]);
  }
  if (points.size() == 1) {
    const Vec3 p = points.front();
    // With the model at 0, lenght 3 and one point 10 ahead, front ends at 11.5, middle at 10 and
    // back at 8.5.
    const Vec3 d = Direction(Pos(model), p);
    posFrontPath.push_back(p + d * half);
    if (!posBackPath.empty()) posBackPath.back() = p - d * half;
    return;
  }
  const Vec3 last = points.back();
  const Vec3 d = Direction(points[points.size() - 2], last);
  posFrontPath.push_back(last + d * half);
  // Shortens the back route by half, measured along the path: with r at 1.5 and final segments of
  // 4 and then 1, the 1 is popped and the end moves 0.5 back along the 4.
  float r = half;
  for (int i = 0; i < 10 && posBackPath.size() >= 2; ++i) {
    const Vec3 a = posBackPath[posBackPath.size() - 2];
    Vec3& b = posBackPath.back();
    r -= Vec3::Distance(a, b);
    if (r < 0) {
      b = a + Direction(a, b) * std::fabs(r);
      break;
    }
    posBackPath.pop_back();
  }
}

void CarTure::Move(float speed) { Move(speed, static_cast<float>(engine::Time::deltaTime())); }

void CarTure::Move(float speed, float frameTime) {
  if (!isInit || !front || !middle || !back) Init();
  if (isArrive) return;
  if (posFrontPath.empty() && posMiddlePath.empty() && posBackPath.empty()) {
    Arrive();
    // The callback may have called AddPath, which clears isArrive; this same frame then starts on
    // the new path.
    if (isArrive) return;
  }
  PathTureMove(front.get(), posFrontPath, speed, frameTime);
  PathTureMove(back.get(), posBackPath, speed, frameTime);
  PathTureMove(middle.get(), posMiddlePath, speed, frameTime);
  if (!model) return;
  const Vec3 m = (Pos(front) + Pos(back)) * 0.5f;
  const Vec3 c = Pos(middle);
  // On a straight c meets m and the model sits on the middle node. With lenght 3 and c 0.75 from
  // m, spread is 0.25, e is 0.5 at the default lenghtPow, and the model sits halfway.
  const float spread = lenght > 0 ? Vec3::Distance(c, m) / lenght : 0.0f;
  const float e = std::pow(spread, lenghtPow);
  model->transform()->SetPosition(c + (m - c) * e);
  const Vec3 facing = frontMove ? Pos(front) - Pos(back) : Pos(back) - Pos(front);
  if (facing.SqrLength() > 1e-10f) model->transform()->SetForward(facing);
}

void CarTure::PathTureMove(engine::GameObject* node, std::vector<Vec3>& path, float speed, float frameTime) {
  if (!node || path.empty()) return;
  float b = frameTime * speed;
  pathMoveDistance = b;
  engine::Transform* t = node->transform();
  for (int i = 0; i < 10; ++i) {
    const float to = Vec3::Distance(t->position(), path.front());
    // A budget of 5 with points 2, 2 and 4 apart passes two of them and goes 1 towards the third.
    if (!(b > to)) break;
    b -= to;
    t->SetPosition(path.front());
    path.erase(path.begin());
    if (path.empty()) return;
  }
  t->SetPosition(Vec3::MoveTowards(t->position(), path.front(), b));
}

void CarTure::CleanPath() {
  posFrontPath.clear();
  posMiddlePath.clear();
  posBackPath.clear();
}

void CarTure::Arrive() {
  isArrive = true;
  if (arriveCallBack) {
    // A copy runs, so the callback may replace arriveCallBack without destroying the function
    // being executed.
    auto callback = arriveCallBack;
    callback();
  }
}

void CarTure::Destory() {
  for (auto* node : {&front, &middle, &back}) {
    if (*node) engine::Destroy(node->get());
    *node = {};
  }
  isInit = false;
}

}  // namespace driftholm

/*
 * Moves a character through one of two movers and keeps its animation in step. actorMove selects
 * the mover that CharacterUpdate steps: actor follows point lists, actorNav a single navigation
 * target. NavMove plans a path itself and hands the corners to LineMove, so it too runs on actor.
 * Both movers report start and stop through ActionMove and ActionIlde, which queue an animation
 * name that a later CharacterUpdate fades in. Awake must run before Init, since it creates the
 * movers on which Init registers those callbacks.
 */
#include "game/actors/CharacterBase.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/CharacterManager.h"

namespace driftholm {

using engine::Vec3;

namespace {
// fn is taken by value so that the coroutine frame owns it; a reference could dangle once the
// caller has returned.
engine::Routine AfterFrame(std::function<void()> fn) {
  co_await engine::NextFrame{};
  fn();
}
}  // namespace

// Only settings are copied. The clone gets no model or movers from the source; its own Awake
// builds movers bound to its own transform.
CharacterBase::CharacterBase(const CharacterBase& o)
    : Component(o), characterType(o.characterType), rotate(o.rotate), runBorder(o.runBorder) {}

CharacterBase::~CharacterBase() = default;

// Callers rely on fn running even if the object is switched off meanwhile: Character lowers its
// count of pending bar hides only in such a callback.
void CharacterBase::After(float seconds, std::function<void()> fn) {
  StartCoroutine(engine::AfterSeconds(seconds, std::move(fn)), engine::RoutinePolicy::SurviveDeactivation);
}

void CharacterBase::NextFrame(std::function<void()> fn) {
  StartCoroutine(AfterFrame(std::move(fn)), engine::RoutinePolicy::SurviveDeactivation);
}

void CharacterBase::Awake() {
  self = transform();
  actor = std::make_unique<Actor>(self);
  actorNav = std::make_unique<ActorNav>(self, this);
  actor->woken = [this] { Wake(); };
  actorNav->woken = [this] { Wake(); };
  if (engine::Transform* mp = self->Find("ModelParent")) modelParent = engine::Handle<engine::Transform>(mp);
  // Comes last, so the manager receives a character whose movers already exist.
  AddCharacterToManager();
}

void CharacterBase::Wake() {
  if (!stepping && !CharacterManager::IsNull()) CharacterManager::Instance()->Wake(this);
}

void CharacterBase::AddCharacterToManager() {
  if (auto* manager = CharacterManager::Instance()) manager->AddCharacter(this);
}

void CharacterBase::OnDestroy() {
  if (!CharacterManager::IsNull()) CharacterManager::Instance()->RemoveCharacter(this);
}

void CharacterBase::Init(engine::GameObject* newModel) {
  if (init) return;
  init = true;
  if (newModel) {
    model = engine::Handle<engine::GameObject>(newModel);
    if (engine::Transform* mp = modelParent.get()) newModel->transform()->SetParent(mp, false);
    if (auto* a = newModel->GetComponentInChildren<engine::Animator>(true)) {
      animator = engine::Handle<engine::Animator>(a);
      // Root motion would let clips shift the model on top of what the movers do. The setting is
      // only reported here, not changed.
      if (a->applyRootMotion) {
        engine::Log::Warning("模型" + newModel->name() + " 的animator的applyRootMotion没有关闭！");
      }
      characterAnimatorEvent =
          engine::Handle<CharacterAnimatorEvent>(a->gameObject()->GetOrAddComponent<CharacterAnimatorEvent>());
    }
    if (auto* body = newModel->GetComponentInChildren<CharacterBody>(true)) {
      characterBody = engine::Handle<CharacterBody>(body);
    }
  }
  actor->AddAction([this] { ActionMove(); }, [this] { ActionIlde(); }, this);
  actorNav->AddAction([this] { ActionMove(); }, [this] { ActionIlde(); }, this);
  // Both listeners are attached after the animator is found and before the base speed of 2 is
  // added, so a change reported by AddValue can reach WalkSpeed and RunSpeed.
  speedAStat.action.Add([this](float v) { SetWalkAnimationSpeed(v); }, this);
  speedAStat.action.Add([this](float v) { SetRun(v); }, this);
  speedAStat.AddValue(std::string(EnumName(CharAttributeBonusType::BaseSpeed)), 2, BonusType::Add);
  if (engine::Transform* shadow = self->Find("ModelParent/Shadow_CircleBig")) actor->shadow = shadow;
}

void CharacterBase::ActionMove() {
  // Chosen when a walk starts. SetRun can later raise Walk to Run, but a drop in speed keeps Run
  // until the next ActionMove.
  PlayAnimation(speedAStat.value <= runBorder ? "Walk" : "Run");
  move = true;
}

void CharacterBase::ActionIlde() {
  PlayAnimation("Idle");
  move = false;
}

void CharacterBase::CharacterUpdate() {
  if (!gameObject()->activeInHierarchy()) return;
  if (actorMove) {
    actor->ActorMove(Speed());
  } else {
    actorNav->ActorMove(Speed());
  }
  // A fade waits while the model is switched off.
  if (animatorName) {
    engine::Animator* a = animator.get();
    if (a && a->gameObject()->activeInHierarchy()) {
      a->CrossFadeInFixedTime(*animatorName, 0.2f);
      animatorName.reset();
    }
  }
}

void CharacterBase::KeepUpright(engine::Quat r) {
  if (direction.x == 0 && direction.z == 0) {
    if (uprightKnown && r == uprightRotation) return;
    // The y of the rotated up vector is the cosine of the tilt, so this accepts up to about 0.08
    // degrees. The accepted rotation is remembered to skip the test next time.
    if ((r * Vec3::up()).y > 0.999999f) {
      uprightRotation = r;
      uprightKnown = true;
      return;
    }
  }
  const Vec3 f = r * Vec3::forward();
  // Yaw is measured from +z towards +x and brought into 0 to 360: a forward of (-1, 0, 0) gives
  // -90, stored as 270.
  float yaw = std::atan2(f.x, f.z) * engine::kRad2Deg;
  if (yaw < 0) yaw += 360;
  self->SetRotation(engine::Quat::Euler(direction.x, yaw, direction.z));
  direction.y = yaw;
}

void CharacterBase::LineMove(const std::vector<Vec3>& points, std::function<void()> action) {
  LineMove(points);
  actor->action = std::move(action);
}

void CharacterBase::LineMove(Vec3 point, std::function<void()> action) {
  LineMove(std::vector<Vec3>{point}, std::move(action));
}

void CharacterBase::LineMove(const std::vector<Vec3>& points) {
  actorMove = true;
  // Closed before actor takes over, so that two movers do not drive the same transform.
  if (actorNav->openNav) actorNav->CloseNavMeshAgent();
  actor->SetPath(std::span<const Vec3>(points), false);
}

void CharacterBase::NavMove(Vec3 position, std::function<void()> action) { NavMoveTry(position, std::move(action), 1); }

void CharacterBase::NavMoveTry(Vec3 position, std::function<void()> action, int tries) {
  Vec3 start = self->position();
  if (auto hit = engine::NavMesh::SamplePosition(start, kSampleRadius)) start = hit->position;
  engine::NavMeshPath path;
  if (engine::NavMesh::CalculatePath(start, position, engine::NavMesh::AllAreas, path)) {
    LineMove(path.corners, std::move(action));
    return;
  }
  // Bounded: a walk that cannot be planned (the character, or its target, off the walkable area)
  // is tried again towards the nearest walkable point a few frames, then given up soundly.
  auto target = engine::NavMesh::SamplePosition(position, kSampleRadius);
  // tries starts at 1, so a limit of 3 would mean three plans on successive frames. A target with
  // no walkable point within kSampleRadius fails at once.
  if (!target || tries >= kNavMoveTries) {
    NavMoveFailed(target ? target->position : position, std::move(action));
    return;
  }
  // The character may be destroyed before the next frame, so the callback looks it up through a
  // handle.
  engine::Handle<CharacterBase> me(this);
  const Vec3 next = target->position;
  NextFrame([me, next, action = std::move(action), tries]() mutable {
    if (auto* c = me.get()) c->NavMoveTry(next, std::move(action), tries + 1);
  });
}

void CharacterBase::NavMoveFailed(Vec3 target, std::function<void()> action) {
  // Logged for the first failure of each character only; later ones just raise the count.
  if (navMoveFailures_++ == 0) {
    engine::Log::Error("no walk could be planned for " + gameObject()->name() + " to (" + std::to_string(target.x) +
                       ", " + std::to_string(target.z) + "); it is put down there");
  }
  actor->CleanPath();
  self->SetPosition(target);
  // A one-point walk to where it now stands hands the action to actor, the same route as for a
  // planned walk.
  LineMove(std::vector<Vec3>{target}, std::move(action));
}

void CharacterBase::LineMoveCQueue(const std::vector<Vec3>& points) {
  // Takes off only the last queued point, where ChangePath drops the whole walk before setting the
  // new one.
  actor->RemoveLastPointNoAction(1);
  LineMove(points);
}

void CharacterBase::ChangePath(Vec3 point) {
  if (actorMove) {
    actor->CleanPath();
    actor->SetPath(point);
  } else {
    // Passing the current action back in keeps it attached to the changed walk.
    actorNav->SetPath(point, actorNav->action);
  }
}

void CharacterBase::ChangePath(const std::vector<Vec3>& points) {
  // actorNav takes a single target, so a list is refused and the walk under way is left as it was.
  if (!actorMove) {
    engine::Log::Error("网格寻路不支持多点寻路");
    return;
  }
  actor->CleanPath();
  actor->SetPath(std::span<const Vec3>(points), false);
}

void CharacterBase::Clean() {
  actor->CleanAction();
  actorNav->CleanAction();
  actor->CleanPath();
}

void CharacterBase::CleanPath() { actor->CleanPath(); }

void CharacterBase::PlayAnimation(const std::string& name) {
  if (name == lastAnimationName) return;
  // One slot holds the request, so the newest wins: Idle followed by Walk before the next update
  // fades only to Walk. Wake gets the character stepped so that the fade is issued.
  animatorName = name;
  lastAnimationName = name;
  Wake();
}

void CharacterBase::PlayAnimationNow(const std::string& name) {
  if (engine::Animator* a = animator.get()) a->Play(name);
  // Drops a queued fade, which would otherwise replace this animation at the next update.
  animatorName.reset();
  lastAnimationName = name;
}

void CharacterBase::SetAnimationSpeed(float speed) {
  if (engine::Animator* a = animator.get()) a->speed = speed;
}

void CharacterBase::SetWalkAnimationSpeed(float speed) {
  // Half the speed, but at least 1: speeds 1 and 2 both give 1, and speed 3 gives 1.5.
  if (engine::Animator* a = animator.get()) a->SetFloat("WalkSpeed", std::max(speed * 0.5f, 1.0f));
}

void CharacterBase::SetRun(float speed) {
  engine::Animator* a = animator.get();
  if (!a) return;
  // Above runBorder the value climbs from 0.75 to 1 over 5 units of speed: 2.5 above gives 0.875,
  // and 5 or more gives 1.
  const float run = speed < runBorder ? 0.75f : 0.75f + 0.25f * std::min(1.0f, (speed - runBorder) * 0.2f);
  a->SetFloat("RunSpeed", run);
  if (speed > runBorder && lastAnimationName == "Walk") PlayAnimation("Run");
}

void CharacterBase::OpenCollider(bool open) {
  if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) box->SetEnabled(open);
}

void CharacterBase::SetModelParent(engine::Transform* parent) {
  engine::Transform* mp = modelParent.get();
  if (!mp || !parent) return;
  modelParentDisengage = parent != self;
  mp->SetParent(parent, false);
  mp->SetLocalPosition({});
  mp->SetLocalEulerAngles({});
  // Scale is reset only on the return to self; under another parent the local scale is not touched
  // here.
  if (!modelParentDisengage) mp->SetLocalScale({1, 1, 1});
}

float CharacterBase::GetCurAnimationDuration() const {
  const engine::Animator* a = animator.get();
  return a ? a->GetCurrentAnimatorStateInfo().length : 0.0f;
}

float CharacterBase::GetCurAnimationResidue() const {
  const engine::Animator* a = animator.get();
  if (!a) return 0;
  const auto info = a->GetCurrentAnimatorStateInfo();
  float done = info.normalizedTime;
  // normalizedTime counts whole loops too: at 3.25 in a looping clip of 2 s, 0.25 is done and 1.5
  // s remain. A finished clip that does not loop gives 0.
  if (info.loop) done -= std::floor(done);
  return std::max(0.0f, info.length * (1 - done));
}

}  // namespace driftholm

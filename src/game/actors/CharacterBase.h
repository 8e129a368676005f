#pragma once
// Every person walking on the raft: survivors, directors and hand-placed figures. It owns the two
// movers and the model with its animator, and gives the buildings a small interface: LineMove and
// NavMove to walk, Clean to stop, PlayAnimation and PlayAnimationNow to animate. The character
// manager steps every character once a frame, then runs their late steps.
#include "game/actors/CharacterAnimatorEvent.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/actors/AStatIncrease.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorTypes.h"

namespace driftholm::engine {
class Animator;
}

namespace driftholm {

class CharacterBody;

// Receives the animation events of a character's clips (footsteps and the like); the events
// themselves come with the animation components.

class CharacterBase : public engine::Component {
 public:
  // A walk that cannot be planned is tried again a frame later this many times, then given up.
  static constexpr int kNavMoveTries = 3;
  static constexpr float kSampleRadius = 20;

  CharacterBase() = default;
  // A copy (of a template) takes the authored fields; movers and state are made when it wakes.
  CharacterBase(const CharacterBase& o);
  ~CharacterBase() override;

  engine::Transform* self = nullptr;
  std::unique_ptr<Actor> actor;
  std::unique_ptr<ActorNav> actorNav;
  engine::Handle<engine::Transform> modelParent;
  engine::Handle<engine::GameObject> model;
  engine::Handle<engine::Animator> animator;
  CharacterType characterType = CharacterType::Character;
  bool stopMove = false;
  AStatIncrease speedAStat{"Speed", false};
  engine::Handle<CharacterAnimatorEvent> characterAnimatorEvent;
  engine::Handle<CharacterBody> characterBody;
  bool move = false;
  bool actorMove = false;
  bool modelParentDisengage = false;
  bool rotate = true;
  bool init = false;
  float runBorder = 5;
  std::optional<std::string> animatorName;
  std::string lastAnimationName;
  // Set while a survivor pushes its cart along a walk (only survivors have one).
  bool pushCart = false;
  // In the manager's list of characters to step; its place there among the others.
  bool stepping = false;
  std::uint64_t stepOrder = 0;
  // The last rotation the late update found upright: the same rotation is upright again.
  engine::Quat uprightRotation{};
  bool uprightKnown = false;
  // The transform's turn stamp at the last check that ended upright (0: none; stamps start at 1).
  std::uint64_t uprightStamp = 0;
  void KeepUpright(engine::Quat r);

  // The creation hook.
  void Awake() override;
  void Start() override {}
  void OnDestroy() override;
  virtual void AddCharacterToManager();
  virtual void Init(engine::GameObject* newModel);
  virtual void ActionMove();
  virtual void ActionIlde();
  virtual void CharacterUpdate();
  // Nothing for CharacterUpdate to do this frame: standing where its line walk ended (or with
  // the walkable area's agent off), no animation waiting for its model, no cart to tilt (most
  // characters, most frames). Only a walk given, the agent opened or an animation asked end it
  // (each tells the manager); the manager stops stepping one that is.
  bool Settled() const {
    return (actorMove ? actor->PathNull() && actor->isArrive : !actorNav->openNav) && !animatorName && !pushCart;
  }
  void CharacterLateUpdate() {
    if (!rotate) return;
    // Not turned since a check that found it upright: that check's answer holds (most
    // characters, most frames), without reading the rotation.
    const std::uint64_t stamp = self->turnStamp();
    if (stamp == uprightStamp) return;
    const engine::Quat r = self->rotation();
    // Upright as last time: nothing to write. It is known only while no pitch or roll is
    // enforced, and the rotation kept is never NaN, so the same bits are the same rotation; one
    // equal but not bit for bit is caught again in KeepUpright.
    auto upright = [&] { return uprightKnown && engine::SameBits(r, uprightRotation); };
    if (!upright()) KeepUpright(r);
    // A turn written just now changed the stamp, so the next check looks again.
    uprightStamp = upright() ? stamp : 0;
  }

  void LineMove(const std::vector<engine::Vec3>& points, std::function<void()> action);
  void LineMove(engine::Vec3 point, std::function<void()> action);
  // Appends the walk and leaves the pending arrival action as it is (queue moves).
  void LineMove(const std::vector<engine::Vec3>& points);
  // Over the walkable area; the walk then runs as a line walk through the path's corners. A
  // partial path counts: the character walks to the reachable point nearest the target.
  void NavMove(engine::Vec3 position, std::function<void()> action);
  void LineMoveCQueue(const std::vector<engine::Vec3>& points);
  void ChangePath(engine::Vec3 point);
  void ChangePath(const std::vector<engine::Vec3>& points);
  void Clean();
  void CleanPath();
  // Back into the manager's list of characters to step.
  void Wake();
  void PlayAnimation(const std::string& name);
  void PlayAnimationNow(const std::string& name);
  void SetAnimationSpeed(float speed);
  void SetWalkAnimationSpeed(float speed);
  void SetRun(float speed);
  bool StopMove() const { return stopMove; }
  void SetStopMove(bool stop) { stopMove = stop; }
  float Speed() const { return stopMove ? 0.0f : speedAStat.value; }
  void OpenCollider(bool open);
  void SetModelParent(engine::Transform* parent);
  float GetCurAnimationDuration() const;
  float GetCurAnimationResidue() const;
  int GetActorPathMovedNodeIndex() const { return actor ? actor->pathNodeIndex : 0; }
  bool IsWalking() const { return actor && !actor->isArrive; }

  // What a character does when a walk cannot be planned even after its retries: it is put down
  // at the walk's end (or the nearest walkable point to it) and goes on as if it had walked.
  virtual void NavMoveFailed(engine::Vec3 target, std::function<void()> action);
  int navMoveFailures() const { return navMoveFailures_; }

 protected:
  void NavMoveTry(engine::Vec3 position, std::function<void()> action, int tries);
  // A delayed call that ends with the character.
  void After(float seconds, std::function<void()> fn);
  // Runs in the next frame.
  void NextFrame(std::function<void()> fn);

 private:
  int navMoveFailures_ = 0;
  // The pitch and roll the late update enforces (none so far; a change of them would have to
  // forget uprightKnown) and the last yaw it wrote.
  engine::Vec3 direction{};
};

// A character placed in a scene by hand; it adds nothing.
class TemplateChar : public CharacterBase {
 public:
  TemplateChar() = default;
  TemplateChar(const TemplateChar&) = default;
};

}  // namespace driftholm

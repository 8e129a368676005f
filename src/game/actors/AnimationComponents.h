/*
 * Keeps the state that the components' Update calls work from, mostly in public fields. The clip
 * player holds a pool, the rest of the current round and a countdown. Each walking figure holds
 * two movers, a switch between them and a waiting clip name that links its movement callbacks to
 * its animator. CoachAni adds a cycle of waiting, finishing a clip and walking, which does not run
 * before Init. The lists at the end name the scene fields that OnCloned remaps in a copy.
 */
#pragma once
// Models animated outside the characters' own logic: a model that plays its clips in shuffled
// order, and two walking display figures for scenes that own their movers and animator.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneReaders.h"
#include "game/actors/Actor.h"

namespace driftholm {

// One entry of the clip pool; time is the clip's length and becomes the wait before the next clip.
struct RandomAnimationData {
  std::string name;
  float time = 0;
};

class CharacterAnimatorRandom : public engine::Component {
 public:
  bool start = false;
  engine::Handle<engine::Animator> animator;
  // The pool that refills a round; playing does not shorten it.
  std::vector<RandomAnimationData> clipsName;
  // What is left of the current round, next clip first.
  std::vector<RandomAnimationData> curPlayAnimation;
  // Seconds since playback started, running on across clips; starting and stopping set it to 0.
  float time = 0;

  void OnCloned(const engine::CloneMap& map) override { animator = map.Remap(animator); }
  void Awake() override;
  void Update() override;
  void StartRandomAnimation(const std::vector<std::string>& names, bool disturb);
  void StartRandomAnimation();
  void Play();
  void StopAnimation();
  // Shuffles the pool: every place swaps with one drawn from all places.
  void Shuffle();

 private:
  float nextPlay_ = -1;  // seconds until the next clip, below 0 when none is due
};

// isIdle counts down a wait, isCanDoAct then waits for the clip to end, and DoAct walks a path
// whose end sets isIdle again.
class CoachAni : public engine::Component {
 public:
  std::shared_ptr<Actor> actor;
  std::shared_ptr<ActorNav> actorNav;
  engine::Handle<engine::Animator> animator;
  // True lets Update advance actor, false actorNav; LineMove and NavMove switch it.
  bool actorMove = true;
  bool move = false;
  float speed = 2;
  int coachId = 0;
  std::vector<engine::Vec3> path1, path2;
  bool isIdle = false;
  bool isCanDoAct = false;
  // Which path the next walk takes; it flips when a walk ends, not when it starts.
  bool isPath1 = true;
  float timeStamp = 0;
  // Length of the current wait in seconds, redrawn each time a wait ends.
  float ramdomTime = 3;
  bool noNeedToMove = false;
  // Empty means the clip named Walk.
  std::string specialWalkName;
  // Drawn from while specialCoachAni is empty.
  std::vector<std::string> randomAniSeeds{"Idle", "Yawn", "WarmingUp", "Thinking"};
  std::vector<std::string> specialCoachAni;
  // aniShowObj is on at rest and off while moving; the other two lists are switched on when moving
  // starts.
  std::vector<engine::Handle<engine::GameObject>> aniShowObj, ShowObj, hideObj_Walk;
  engine::Color blue{0, 1, 1, 1}, purple{0.67058825f, 0.16862746f, 0.972549f, 1}, orange{1, 0.7882353f, 0, 1};
  bool initComplete = false;
  // The clip waiting for the next Update; empty when none is requested.
  std::optional<std::string> animatorName;
  std::string lastAnimationName;

  void OnCloned(const engine::CloneMap& map) override;
  float Speed() const { return speed; }
  void Awake() override;
  void Update() override;
  void Init(std::vector<engine::Vec3> p1, std::vector<engine::Vec3> p2, int quality, int id);
  void StartAni() { isIdle = true; }
  void LineMove(const std::vector<engine::Vec3>& points, std::function<void()> action);
  void LineMove(engine::Vec3 point, std::function<void()> action);
  void LineMove(const std::vector<engine::Vec3>& points);
  void NavMove(engine::Vec3 position, std::function<void()> action);
  void PlayAnimation(const std::string& name);
  void PlayAnimationNow(const std::string& name);
  void PlayAnimationLoop(const std::string& name);
  void DoAct();
};

// Needs no Init: Update runs as soon as the object is active, and Wave sends the figure along
// path1.
class CoachCompetitionAni : public engine::Component {
 public:
  std::shared_ptr<Actor> actor;
  std::shared_ptr<ActorNav> actorNav;
  engine::Handle<engine::Animator> animator;
  // Where the animator is searched for; when empty, the component's own object is used.
  engine::Handle<engine::Transform> characterParent;
  bool actorMove = true;
  bool move = false;
  float speed = 2;
  std::vector<engine::Vec3> path1;
  std::optional<std::string> animatorName;
  std::string lastAnimationName;

  void OnCloned(const engine::CloneMap& map) override;
  float Speed() const { return speed; }
  void Awake() override;
  void Update() override;
  void Wave();
  void LineMove(const std::vector<engine::Vec3>& points, std::function<void()> action);
  void NavMove(engine::Vec3 position, std::function<void()> action);
  void CleanPath();
  void PlayAnimation(const std::string& name);
  void PlayAnimationNow(const std::string& name);
  void PlayAnimationLoop(const std::string& name);

 private:
  void FindAnimator();
};

// The animator is in neither list, which is why OnCloned remaps it separately.
DH_SCENE_FIELDS(CoachAni, speed, coachId, path1, path2, noNeedToMove, specialWalkName, specialCoachAni, aniShowObj,
                ShowObj, hideObj_Walk)
DH_SCENE_FIELDS(CoachCompetitionAni, speed, path1, characterParent)

}  // namespace driftholm

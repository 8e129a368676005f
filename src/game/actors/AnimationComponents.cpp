/*
 * Drives three scene components through their Update calls. The first plays an animator's clips
 * one after another, counting down the length of the current clip before it takes the next. The
 * other two move a figure with either of two movers, chosen by actorMove, and hand both the same
 * pair of callbacks for starting to move and coming to rest. Those callbacks ask for a clip
 * through PlayAnimation, which stores the name until Update passes it to the animator. Awake
 * creates the movers, so it has to run before Update or a walk call.
 */
#include "game/actors/AnimationComponents.h"

#include <algorithm>

#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "game/core/ResourceMgr.h"

namespace driftholm {

namespace {
float FrameTime() { return static_cast<float>(engine::Runtime::Current().deltaTime()); }

// The draw relies on Range leaving out its upper bound: four entries give an index from 0 to 3.
// The result points into the list, so it holds only while that list is unchanged.
template <class T>
const T* PickOne(const std::vector<T>& list) {
  // Callers test for null and then keep the current animation.
  if (list.empty()) return nullptr;
  return &list[engine::Random::Range(0, static_cast<int>(list.size()))];
}
}  // namespace

// ---------------------------------------------------------------- shuffled clips

void CharacterAnimatorRandom::Awake() {
  // A search that finds nothing leaves an animator set beforehand in place.
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>(true)) animator = engine::Handle<engine::Animator>(a);
  engine::Animator* a = animator.get();
  if (!a) return;
  for (const auto& clip : a->animationClips()) clipsName.push_back({clip.name, clip.length});
  Shuffle();
}

void CharacterAnimatorRandom::Shuffle() {
  const int n = static_cast<int>(clipsName.size());
  for (int i = 0; i < n; ++i) {
    const int j = engine::Random::Range(0, n);
    if (i != j) std::swap(clipsName[i], clipsName[j]);
  }
}

// Narrows the pool to the named clips. They keep the animator's order, and a name given twice adds
// its clip twice: clips A, B, C with names C, A, C give A, C, C. Calls are ignored while start is
// set, so StopAnimation must come before a new choice.
void CharacterAnimatorRandom::StartRandomAnimation(const std::vector<std::string>& names, bool disturb) {
  engine::Animator* a = animator.get();
  if (names.empty() || !a || start) return;
  // The full pool is not restored afterwards; a later start without names draws from this narrower
  // one.
  clipsName.clear();
  for (const auto& clip : a->animationClips()) {
    for (const auto& n : names) {
      if (n == clip.name) clipsName.push_back({clip.name, clip.length});
    }
  }
  if (disturb) Shuffle();
  StartRandomAnimation();
}

void CharacterAnimatorRandom::StartRandomAnimation() {
  if (!animator || start) return;
  time = 0;
  start = true;
  // Play uses up this copy from the front, while clipsName stays whole for the next round.
  curPlayAnimation = clipsName;
  Play();
}

// Starts the next clip and sets the countdown to its full length. A used-up round is refilled from
// clipsName without a new shuffle, so the rounds repeat one order.
void CharacterAnimatorRandom::Play() {
  engine::Animator* a = animator.get();
  if (!a) return;
  if (curPlayAnimation.empty()) curPlayAnimation = clipsName;
  if (curPlayAnimation.empty()) return;
  // Taken by value because the erase below destroys the front element.
  const RandomAnimationData next = curPlayAnimation.front();
  curPlayAnimation.erase(curPlayAnimation.begin());
  a->CrossFade(next.name, 0.1f);
  nextPlay_ = next.time;
}

// Ends the schedule without telling the animator, so the clip under way is not cut off here.
// Clearing start is what lets a new start through.
void CharacterAnimatorRandom::StopAnimation() {
  start = false;
  time = 0;
  nextPlay_ = -1;
}

void CharacterAnimatorRandom::Update() {
  if (!start || nextPlay_ < 0) return;
  time += FrameTime();
  nextPlay_ -= FrameTime();
  // The overshoot is not carried over: 0.01 s left and a 0.03 s frame give -0.02, and Play then
  // sets the whole length of the next clip.
  if (nextPlay_ <= 0) Play();
}

// ---------------------------------------------------------------- a strolling display figure

void CoachAni::OnCloned(const engine::CloneMap& map) {
  // A copy walks with movers of its own, made when it wakes.
  actor.reset();
  actorNav.reset();
  animator = map.Remap(animator);
  engine::RemapSceneFields(map, *this);
}

void CoachAni::Awake() {
  actor = std::make_shared<Actor>(transform());
  actorNav = std::make_shared<ActorNav>(transform(), this);
  if (auto* a = gameObject()->GetComponentInChildren<engine::Animator>(true)) animator = engine::Handle<engine::Animator>(a);
  // Both callbacks hold a bare this and are stored in movers that this component owns.
  auto moving = [this] {
    PlayAnimation(specialWalkName.empty() ? "Walk" : specialWalkName);
    move = true;
    for (const auto& o : aniShowObj) if (o) o->SetActive(false);
    for (const auto& o : ShowObj) if (o) o->SetActive(true);
    for (const auto& o : hideObj_Walk) if (o) o->SetActive(true);
  };
  auto idle = [this] {
    // The conditional picks one of two member lists without copying it, so the pointer from
    // PickOne stays valid here. A draw equal to the last requested name changes nothing, as
    // PlayAnimation drops it.
    if (const std::string* name = PickOne(specialCoachAni.empty() ? randomAniSeeds : specialCoachAni)) PlayAnimation(*name);
    for (const auto& o : aniShowObj) if (o) o->SetActive(true);
    move = false;
  };
  actor->AddAction(moving, idle, this);
  actorNav->AddAction(moving, idle, this);
  // Arms the waiting time, though Update does not count it until Init has run.
  isIdle = true;
}

// Stores the paths and asks for the effect model. Update is released at the end of this call,
// whether or not the model has arrived.
void CoachAni::Init(std::vector<engine::Vec3> p1, std::vector<engine::Vec3> p2, int quality, int id) {
  path1 = std::move(p1);
  path2 = std::move(p2);
  coachId = id;
  // The load callback may run after this component is gone, so it holds a handle and checks it
  // instead of capturing this.
  engine::Handle<CoachAni> self(this);
  ResourceMgr::LoadSceneModel("coachFX", std::string("Coach"), CallBack<engine::GameObject*>([self, quality](engine::GameObject* fx) {
    CoachAni* c = self.get();
    if (!c || !fx) return;
    engine::GameObject* made = engine::Instantiate(fx, c->transform(), false);
    // Quality 3 gives orange, 2 purple and 1 blue; other values keep the effect's own colour.
    const engine::Color* colour = quality == 3 ? &c->orange : quality == 2 ? &c->purple : quality == 1 ? &c->blue : nullptr;
    if (!colour) return;
    for (auto* r : made->GetComponentsInChildren<engine::Renderer>(true)) r->material().SetColor("_StartColor", *colour);
  }));
  initComplete = true;
}

// The mover runs first, so a clip its callbacks request is started in the same frame. Then come
// the idle wait and, once that is over, the wait for the current clip to end.
void CoachAni::Update() {
  if (!initComplete || !gameObject()->activeInHierarchy()) return;
  if (actorMove) {
    actor->ActorMove(speed);
  } else {
    actorNav->ActorMove(speed);
  }
  if (animatorName) {
    if (engine::Animator* a = animator.get()) a->CrossFadeInFixedTime(*animatorName, 0);
    animatorName.reset();
  }
  // The first wait is ramdomTime's starting 3 seconds; later ones are whole numbers from 5 to 14.
  // When it runs out, isCanDoAct takes over from isIdle.
  if (isIdle) {
    timeStamp += FrameTime();
    if (timeStamp > ramdomTime) {
      ramdomTime = static_cast<float>(engine::Random::Range(5, 15));
      timeStamp = 0;
      isIdle = false;
      isCanDoAct = true;
    }
  }
  if (isCanDoAct) {
    engine::Animator* a = animator.get();
    const auto info = a ? a->GetCurrentAnimatorStateInfo() : engine::AnimatorStateInfo{};
    // normalizedTime counts loops in its whole part, so the fraction is the progress in the
    // current loop. A 2 s clip at 3.25 has 2 * (1 - 0.25) = 1.5 s left. Without an animator there
    // is nothing to wait for and the act starts at once.
    const float left = info.length * (1 - (info.normalizedTime - static_cast<float>(static_cast<int>(info.normalizedTime))));
    if (!a || left <= 0.02f) {
      DoAct();
      isCanDoAct = false;
    }
  }
}

// Walks one of the two paths, or plays a clip on the spot when noNeedToMove is set. The end of the
// walk arms the next wait and flips isPath1, so the paths take turns.
void CoachAni::DoAct() {
  if (!noNeedToMove) {
    engine::Handle<CoachAni> self(this);
    LineMove(isPath1 ? path1 : path2, [self] {
      if (CoachAni* c = self.get()) {
        c->isIdle = true;
        c->isPath1 = !c->isPath1;
      }
    });
    return;
  }
  if (const std::string* name = PickOne(specialCoachAni.empty() ? randomAniSeeds : specialCoachAni)) PlayAnimation(*name);
}

void CoachAni::LineMove(const std::vector<engine::Vec3>& points, std::function<void()> action) {
  actorMove = true;
  // Both movers were made on the same transform, so the navigation agent is closed before the line
  // mover takes over.
  if (actorNav->openNav) actorNav->CloseNavMeshAgent();
  actor->SetPath(std::span<const engine::Vec3>(points), false);
  actor->action = std::move(action);
}
void CoachAni::LineMove(engine::Vec3 point, std::function<void()> action) {
  LineMove(std::vector<engine::Vec3>{point}, std::move(action));
}
// Does not assign actor->action itself, unlike the overload with an action.
void CoachAni::LineMove(const std::vector<engine::Vec3>& points) {
  actorMove = true;
  if (actorNav->openNav) actorNav->CloseNavMeshAgent();
  actor->SetPath(std::span<const engine::Vec3>(points), false);
}
// Hands control to the navigation mover; its agent is opened before it gets a target.
void CoachAni::NavMove(engine::Vec3 position, std::function<void()> action) {
  actorMove = false;
  actorNav->OpenNavMeshAgent();
  actorNav->SetPath(position, std::move(action));
}

// Stores a request for the next Update to apply. Two requests before that leave just the later
// one, and repeating the last name does not restart its clip.
void CoachAni::PlayAnimation(const std::string& name) {
  if (name == lastAnimationName) return;
  lastAnimationName = name;
  animatorName = name;
}
// Skips both the wait for Update and the repeat check, so it can restart a clip. It records the
// name, so a following PlayAnimation with the same name is dropped.
void CoachAni::PlayAnimationNow(const std::string& name) {
  lastAnimationName = name;
  if (engine::Animator* a = animator.get()) a->Play(name);
}
// Leaves lastAnimationName alone, so PlayAnimation goes on comparing with the name before this
// one.
void CoachAni::PlayAnimationLoop(const std::string& name) {
  if (engine::Animator* a = animator.get()) a->CrossFade(name, 0.1f);
}

// ---------------------------------------------------------------- a swimming display figure

void CoachCompetitionAni::OnCloned(const engine::CloneMap& map) {
  actor.reset();
  actorNav.reset();
  animator = map.Remap(animator);
  engine::RemapSceneFields(map, *this);
}

void CoachCompetitionAni::Awake() {
  actor = std::make_shared<Actor>(transform());
  actorNav = std::make_shared<ActorNav>(transform(), this);
  auto moving = [this] {
    PlayAnimation(engine::Random::Range(0, 2) == 0 ? "Swimming" : "Swimming2");
    // The first child is shown while moving and hidden at rest; a figure without children skips
    // this.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    move = true;
  };
  auto idle = [this] {
    PlayAnimation("Idle");
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    move = false;
  };
  actor->AddAction(moving, idle, this);
  actorNav->AddAction(moving, idle, this);
}

// Looks below characterParent when it is set, otherwise below this object. Finding nothing keeps
// the earlier handle.
void CoachCompetitionAni::FindAnimator() {
  engine::Transform* where = characterParent ? characterParent.get() : transform();
  if (auto* a = where->gameObject()->GetComponentInChildren<engine::Animator>(true)) animator = engine::Handle<engine::Animator>(a);
}

void CoachCompetitionAni::Update() {
  if (!gameObject()->activeInHierarchy()) return;
  if (actorMove) {
    actor->ActorMove(speed);
  } else {
    actorNav->ActorMove(speed);
  }
  if (animatorName) {
    if (engine::Animator* a = animator.get()) a->CrossFade(*animatorName, 0.1f);
    animatorName.reset();
  }
}

void CoachCompetitionAni::Wave() {
  if (!animator) FindAnimator();
  // The empty action replaces one left by an earlier walk.
  LineMove(path1, [] {});
}

void CoachCompetitionAni::LineMove(const std::vector<engine::Vec3>& points, std::function<void()> action) {
  actorMove = true;
  if (actorNav->openNav) actorNav->CloseNavMeshAgent();
  actor->SetPath(std::span<const engine::Vec3>(points), false);
  actor->action = std::move(action);
}
void CoachCompetitionAni::NavMove(engine::Vec3 position, std::function<void()> action) {
  actorMove = false;
  actorNav->OpenNavMeshAgent();
  actorNav->SetPath(position, std::move(action));
}
void CoachCompetitionAni::CleanPath() {
  actor->CleanPath();
}
void CoachCompetitionAni::PlayAnimation(const std::string& name) {
  // Searched before the repeat check, so a model placed under characterParent later is picked up
  // even when the name is unchanged.
  FindAnimator();
  if (name == lastAnimationName) return;
  lastAnimationName = name;
  animatorName = name;
}
void CoachCompetitionAni::PlayAnimationNow(const std::string& name) {
  lastAnimationName = name;
  if (engine::Animator* a = animator.get()) a->Play(name);
}
void CoachCompetitionAni::PlayAnimationLoop(const std::string& name) {
  if (engine::Animator* a = animator.get()) a->CrossFade(name, 0.1f);
}

}  // namespace driftholm

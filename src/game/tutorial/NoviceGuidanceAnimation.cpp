/*
 * Plays the first world's opening scene: a survivor walks in, climbs aboard, searches and changes
 * clothes, and later a ship brings the other starting survivors. The steps are chained by tweens,
 * delayed calls and one coroutine, and a part that runs to its end calls the callback it was
 * given. StepAnimation1_1 leads through WaitForArrival into Search; StepAnimation1_3 is a separate
 * part that uses the animator Search leaves behind. HideAll ends everything by setting IsOver,
 * which pending steps check, so a scene cut short does not call its callback.
 */
#include "game/tutorial/NoviceGuidanceAnimation.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/core/Ids.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/tutorial/NoviceGuidance.h"

namespace driftholm {

namespace {
constexpr engine::Vec3 kRaftView{-2.87f, 0, 1.67f};
constexpr engine::Vec3 kShipView{-15.89f, 0, -7.46f};

CameraManager* IntroCamera() { return NoviceGuidance::WorldCamera(); }

// A handle whose object is unset or destroyed is passed over, so optional props need no test at
// the call.
void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

// An index outside the sprite list still shows the object, with the picture it had before.
void GuidanceEmoji::ShowEmoji(int index) {
  gameObject()->SetActive(true);
  if (EmojiImage && index >= 0 && index < static_cast<int>(EmojiSprites.size())) {
    EmojiImage->sprite = EmojiSprites[static_cast<std::size_t>(index)];
  }
}

void GuidanceEmoji::HideEmoji() { gameObject()->SetActive(false); }

// Turns the emoji to face the camera about ten times a second instead of each frame. With frames
// of 0.03 s it turns on the fourth, at 0.12 s, and the count starts again from zero.
void GuidanceEmoji::Update() {
  NowTime += static_cast<float>(engine::Time::deltaTime());
  if (NowTime < 0.1f) return;
  NowTime = 0;
  if (engine::Camera* cam = engine::Camera::main()) transform()->SetRotation(cam->transform()->rotation());
}

// Steps passed here may use their handle without testing it, because the guard has just found the
// scene alive and not over. Tween callbacks do not go through this and must test for themselves.
void NoviceGuidanceAnimation::Later(float seconds, Action step) {
  // Pending steps of a scene cut short find IsOver set and do nothing.
  engine::Handle<NoviceGuidanceAnimation> self(this);
  auto guarded = [self, step = std::move(step)] {
    NoviceGuidanceAnimation* a = self.get();
    if (!a || a->IsOver) return;
    step();
  };
  if (!GameManager::IsNull()) {
    // A delay held by GameManager is not stopped by this object's StopAllCoroutines, which is why
    // the IsOver test is needed.
    GameManager::Instance()->DelayAction(seconds, std::move(guarded));
  } else {
    Invoke("intro", seconds, std::move(guarded));
  }
}

void NoviceGuidanceAnimation::PlayState(const char* state) {
  if (engine::Animator* a = FristCharAnimator.get()) a->Play(state);
}

// Replaces any tween on the survivor, so two walks never pull at him together. IsArrive is set
// only when the walk completes; with no survivor or target nothing starts and it stays as it was.
void NoviceGuidanceAnimation::WalkTo(engine::Transform* target, float seconds) {
  if (!FristChef || !target) return;
  engine::Tween::Kill(FristChef.get());
  engine::Handle<NoviceGuidanceAnimation> self(this);
  engine::Tween::DOMove(FristChef.get(), target->position(), seconds).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (NoviceGuidanceAnimation* a = self.get()) a->IsArrive = true;
  });
}

// Waits for the click and then for the arrival, whichever order they happen in. Both waits also
// end when the scene object is gone, so the handle is tested after each.
engine::Routine WaitForArrival(engine::Handle<NoviceGuidanceAnimation> self, NoviceGuidanceAnimation::Action callback) {
  engine::WaitUntil clicked{[self] { return !self || self->IsClick; }};
  co_await clicked;
  if (!self || self->IsOver) co_return;
  if (!self->IsArrive && self->Step1_PosList.size() > 0 && self->FristChef) {
    // The player is done talking before he is: he covers the rest briskly.
    const float distance = engine::Vec3::Distance(self->FristChef->position(), self->Step1_PosList[0]->position());
    // The first walk takes two seconds per unit, this one covers 4.3 units a second: with 8.6
    // units left he needs 2 seconds instead of about 17.
    self->WalkTo(self->Step1_PosList[0].get(), distance / 4.3f);
  }
  engine::WaitUntil arrived{[self] { return !self || self->IsArrive; }};
  co_await arrived;
  NoviceGuidanceAnimation* a = self.get();
  if (!a || a->IsOver) co_return;
  // The model moves from the carrier to the survivor himself before the carrier, child 1, is
  // switched off below; otherwise it would vanish with it.
  if (engine::GameObject* chef = a->Chef1.get()) {
    chef->transform()->SetParent(a->FristChef.get(), false);
    chef->transform()->SetLocalPosition({0, 0, 0});
  }
  if (a->FristChef->childCount() > 1) a->FristChef->GetChild(1)->gameObject()->SetActive(false);
  if (CameraManager* cam = IntroCamera()) {
    cam->StopCameraFollow();
    cam->MoveToLookatPointByTime(kRaftView, 1);
  }
  // He is set down at the second place at once, without a walk, and the climb plays from there.
  if (a->Step1_PosList.size() > 1) a->FristChef->SetPosition(a->Step1_PosList[1]->position());
  a->PlayState("Climb");
  a->Later(2.5f, [self, callback] {
    NoviceGuidanceAnimation* b = self.get();
    SetActive(b->FristChef_Fx, true);
    b->Search(callback);
  });
}

void NoviceGuidanceAnimation::StepAnimation1_1(Action callback) {
  // Four places are needed because Search reads up to index 3, and each one listed must be set.
  // Checking first matters: a walk without a target never sets IsArrive, and WaitForArrival would
  // not end.
  bool placesSet = Step1_PosList.size() >= 4;
  for (const auto& p : Step1_PosList) placesSet = placesSet && p;
  if (!FristChef || !placesSet) {
    engine::Log::Error("the intro's survivor or his places are missing: the scene is passed over");
    if (callback) callback();
    return;
  }
  if (CameraManager* cam = IntroCamera()) {
    if (FristChef->childCount() > 0) cam->CameraFollow(FristChef->GetChild(0), false);
    cam->MoveSizeByTime(12, 3, false);
  }
  if (FristChef->childCount() > 1) {
    engine::Transform* carrier = FristChef->GetChild(1);
    if (carrier->childCount() > 0) carrier->GetChild(0)->gameObject()->SetActive(true);
    if (engine::GameObject* chef = Chef1.get()) chef->transform()->SetParent(carrier, false);
  }
  const float distance = engine::Vec3::Distance(FristChef->position(), Step1_PosList[0]->position());
  WalkTo(Step1_PosList[0].get(), distance * 2);
  StartCoroutine(WaitForArrival(engine::Handle<NoviceGuidanceAnimation>(this), std::move(callback)));
}

// Walks from the second place to the third, searches, then swaps the model. The callback comes
// about 5.9 seconds after the start: 1 for the walk, 2.5 until the clothes, 2.2 until the swap and
// 0.2 for the last turn.
void NoviceGuidanceAnimation::Search(Action callback) {
  if (GuidanceEmoji* e = emoji.get()) e->ShowEmoji(1);
  PlayState("ShiverWalk");
  engine::Tween::Kill(FristChef.get());
  engine::Tween::DORotate(FristChef.get(), Step1_PosList[1]->rotation(), 0.2f);
  engine::Handle<NoviceGuidanceAnimation> self(this);
  engine::Tween::DOMove(FristChef.get(), Step1_PosList[2]->position(), 1).OnComplete([self, callback] {
    NoviceGuidanceAnimation* a = self.get();
    if (!a || a->IsOver) return;
    engine::Tween::DORotate(a->FristChef.get(), a->Step1_PosList[2]->rotation(), 0.2f).OnComplete([self] {
      if (NoviceGuidanceAnimation* b = self.get(); b && !b->IsOver) b->PlayState("Find");
    });
    // Counted from the arrival, beside the turn above: the search animation starts 0.2 seconds in
    // and has about 2.3 seconds before the next state replaces it.
    a->Later(2.5f, [self, callback] {
      NoviceGuidanceAnimation* b = self.get();
      SetActive(b->FristChef_Fx, false);
      b->PlayState("Cloth");
      if (GuidanceEmoji* e = b->emoji.get()) e->HideEmoji();
      b->Later(2.2f, [self, callback] {
        NoviceGuidanceAnimation* c = self.get();
        SetActive(c->Smoke, true);
        SetActive(c->Chef1, false);
        SetActive(c->Chef2, true);
        if (engine::GameObject* chef2 = c->Chef2.get()) {
          // From here PlayState must drive the new model, as the old one has just been hidden.
          // StepAnimation1_3 also takes its controller from this animator.
          if (auto* anim = chef2->GetComponentInChildren<engine::Animator>(true)) c->FristCharAnimator = anim;
        }
        c->PlayState("Idle");
        engine::Tween::DORotate(c->FristChef.get(), c->Step1_PosList[3]->rotation(), 0.2f).OnComplete([self, callback] {
          NoviceGuidanceAnimation* d = self.get();
          if (!d || d->IsOver) return;
          SetActive(d->GuidanceQ, true);
          SetActive(d->Smoke, false);
          if (callback) callback();
        });
      });
    });
  });
}

// Brings in the ship and the other survivors; the callback comes after about 6 seconds, 2.5 plus 1
// plus 2.5. The camera follows the ship for the first half second only, then moves to a fixed view
// of it.
void NoviceGuidanceAnimation::StepAnimation1_3(Action callback) {
  if (engine::GameObject* ship = ShipTimeLine.get()) {
    ship->SetActive(true);
    if (auto* director = ship->GetComponent<engine::PlayableDirector>()) director->Play();
  }
  if (CameraManager* cam = IntroCamera()) {
    if (Ship) cam->CameraFollow(Ship.get(), false);
    cam->MoveSizeByTime(10, 0.6f, false);
  }
  engine::Handle<NoviceGuidanceAnimation> self(this);
  Later(0.5f, [self] {
    NoviceGuidanceAnimation* a = self.get();
    SetActive(a->GuidanceQ, false);
    if (GuidanceEmoji* e = a->emoji.get()) e->HideEmoji();
    if (CameraManager* cam = IntroCamera()) {
      cam->StopCameraFollow();
      cam->MoveToLookatPointByTime(kShipView, 1.5f);
    }
  });
  Later(2.5f, [self, callback] {
    if (!BuildManager::IsNull()) {
      if (BuildSceneBase* boat = BuildManager::Instance()->GetBuild(IdBuildUnit::Discovery); boat && boat->level_0_lock) {
        boat->level_0_lock->SetActive(true);
      }
    }
    self->Later(1, [self, callback] {
      NoviceGuidanceAnimation* a = self.get();
      if (CameraManager* cam = IntroCamera()) cam->MoveToLookatPointByTime(kRaftView, 1);
      const GameSceneData* gsd = G::dc().gsd.get();
      const std::vector<int> ids = gsd ? gsd->baseData.survivorsId : std::vector<int>{};
      // Starts at 1 because the first id is not among the arrivals, so survivor k stands at place
      // k - 1: ids[1] takes CharacterList[0].
      for (std::size_t k = 1; k < ids.size(); ++k) {
        // More starting survivors than places: the extra ones stay off the intro.
        if (k - 1 >= a->CharacterList.size() || !a->CharacterList[k - 1]) {
          engine::Log::Error("the intro has no place for starting survivor " + std::to_string(ids[k]));
          continue;
        }
        const std::string model =
            SurvivorManager::IsNull() ? std::string() : SurvivorManager::Instance()->GetSurvivorModelName(ids[k]);
        engine::GameObject* o = CharacterManager::IsNull() ? nullptr : CharacterManager::Instance()->GetModel(model);
        if (!o) continue;
        o->transform()->SetParent(a->CharacterList[k - 1]->transform(), false);
        o->transform()->SetLocalPosition({0, 0, 0});
        o->transform()->SetLocalRotation(engine::Quat::identity());
        if (auto* anim = o->GetComponentInChildren<engine::Animator>(true)) {
          // Sharing the lead's controller lets the new models play the same state names, the climb
          // here and the talk below.
          if (a->FristCharAnimator) anim->SetController(a->FristCharAnimator->controller());
          a->CharacterAnimators.emplace_back(anim);
          anim->Play("Climb");
        }
      }
      a->Later(2.5f, [self, callback] {
        NoviceGuidanceAnimation* b = self.get();
        SetActive(b->ShipTimeLine, false);
        b->PlayState("Talk1");
        for (std::size_t j = 0; j < b->CharacterAnimators.size(); ++j) {
          // Numbered by the animators collected, not by place: the first plays Talk1, the second
          // Talk2, and a survivor whose model could not be made leaves no gap.
          if (engine::Animator* anim = b->CharacterAnimators[j].get()) anim->Play("Talk" + std::to_string(j + 1));
        }
        if (callback) callback();
      });
    });
  });
}

// Looks at the first follow point; the material view below uses the second. A list that is too
// short or an unset point leaves the camera where it is.
void NoviceGuidanceAnimation::FollowCatchFish() {
  if (CameraManager* cam = IntroCamera(); cam && FollowList.size() > 0 && FollowList[0]) {
    cam->MoveToLookatPointByTime(FollowList[0]->position(), 0.5f);
  }
}

void NoviceGuidanceAnimation::FollowCatchMaterial() {
  if (CameraManager* cam = IntroCamera(); cam && FollowList.size() > 1 && FollowList[1]) {
    cam->MoveToLookatPointByTime(FollowList[1]->position(), 0.5f);
  }
}

// Called from the guide's finish, at a normal end as well as on a skip, so it must work at
// whatever point the scene has reached. Killing the tweens and stopping the coroutine ends what
// runs on this object; IsOver silences the delayed steps that are still to fire.
void NoviceGuidanceAnimation::HideAll() {
  SetActive(Unlocking, false);
  SetActive(ShipTimeLine, false);
  if (FristChef) {
    engine::Tween::Kill(FristChef.get());
    FristChef->gameObject()->SetActive(false);
  }
  SetActive(TemporaryBuildings, false);
  for (auto& place : CharacterList) SetActive(place, false);
  IsOver = true;
  StopAllCoroutines();
  if (CameraManager* cam = IntroCamera()) cam->StopCameraFollow();
}

}  // namespace driftholm

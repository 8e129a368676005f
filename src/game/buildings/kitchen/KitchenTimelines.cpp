/*
 * Drives the props and timelines for cutting fish and unloading carts, and moves idle cooks
 * between their spots. A porter passes through PlayTimeline, the walk in, Arrived,
 * KitchenWarehouseHave and the unloading loop, whose animation events call TakeFinsh and
 * ShowFinsh; StopTimeline or Stop ends the stay. Several of these steps run later, from move
 * callbacks, timers or a coroutine, so they hold handles and check who is still there before
 * acting. Kitchen supplies the fridge state and the fish count, and is called back to start the
 * unloading, to send the porter off and to choose a cook's next idle spot.
 */
#include "game/buildings/kitchen/KitchenTimelines.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "game/actors/CharacterBody.h"
#include "game/actors/LinePath.h"
#include "game/buildings/BuildingDelay.h"
#include "game/buildings/kitchen/Kitchen.h"

namespace driftholm {

using engine::Vec3;

// These lists name the fields that come from the scene and that OnCloned remaps. State of a
// running cut or unloading, such as s_character, parent and FishList, stays out of them.
DH_SCENE_FIELDS(KitchenFlateEvent, FishCuts)
DH_SCENE_FIELDS(KitchenCutFishTimeline, playableDirector, flateEvent, Fish)
DH_SCENE_FIELDS(KitchenTransportTimeline, TimeLineList, Cart, TimelineFish, playableDirector, kitchen, Char_Pos,
                FridgeDoor, FishMax, FridgeFish)

namespace {
CharacterBody* BodyOf(Character* c) { return c ? c->characterBody.get() : nullptr; }
void Flag(Character* c, const char* name, bool on) {
  if (engine::Animator* a = c ? c->animator.get() : nullptr) a->SetBool(name, on);
}
// The fish holder of a porter's cart: the first child of its FishesCart prop.
engine::Transform* FishHolder(Character* c) {
  CharacterBody* b = BodyOf(c);
  engine::GameObject* cart = b ? b->Held(PropName::FishesCart) : nullptr;
  // A porter without the cart prop, or a cart without children, gives null, and PlayTimeline then
  // starts with an empty FishList.
  if (!cart || cart->transform()->children().empty()) return nullptr;
  return cart->transform()->children()[0];
}
}  // namespace

// ---------------------------------------------------------------- cutting

void KitchenFlateEvent::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

// The index comes from the integer parameter of a timeline event, so one outside FishCuts is
// ignored rather than trusted.
void KitchenFlateEvent::ShowFishCut(int index) {
  if (index < 0 || index >= static_cast<int>(FishCuts.size())) return;
  if (auto* g = FishCuts[static_cast<std::size_t>(index)].get()) g->SetActive(true);
}

void KitchenFlateEvent::HideAllFishCut() {
  for (auto& h : FishCuts) {
    if (auto* g = h.get()) g->SetActive(false);
  }
}

void KitchenCutFishTimeline::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void KitchenCutFishTimeline::Start() {
  engine::PlayableDirector* d = playableDirector.get();
  if (!d) return;
  // The handlers capture a handle, not a raw pointer, so an event that fires after the pieces are
  // gone does nothing.
  engine::Handle<KitchenFlateEvent> pieces = flateEvent;
  d->AddEventHandler(
      "ShowFishCut",
      [pieces](const engine::AnimationEvent& e) {
        if (pieces) pieces->ShowFishCut(e.intParameter);
      },
      this);
  d->AddEventHandler(
      "HideAllFishCut",
      [pieces](const engine::AnimationEvent&) {
        if (pieces) pieces->HideAllFishCut();
      },
      this);
}

void KitchenCutFishTimeline::SetTimelineDynamic(const std::string& trackName, engine::Object* target) {
  engine::PlayableDirector* d = playableDirector.get();
  // Binds only when the director has an asset with a track of that name; otherwise the call
  // changes nothing.
  if (!d || !d->playableAsset() || d->playableAsset()->FindTrack(trackName) < 0) return;
  d->SetGenericBinding(trackName, target);
}

void KitchenCutFishTimeline::PlayTimeline(Character* cook) {
  s_character = engine::Handle<Character>(cook);
  // Pieces left from the previous cut are hidden and the cook is bound before the director starts.
  // Stop comes before Play so that a cut still running begins again from its start.
  if (auto* f = flateEvent.get()) f->HideAllFishCut();
  SetTimelineDynamic("Character", cook ? cook->animator.get() : nullptr);
  if (auto* g = Fish.get()) g->SetActive(true);
  if (auto* d = playableDirector.get()) {
    d->Stop();
    d->Play();
  }
}

void KitchenCutFishTimeline::StopTimeLine() {
  s_character.reset();
  SetTimelineDynamic("Character", nullptr);
  if (auto* d = playableDirector.get()) d->Stop();
  if (auto* f = flateEvent.get()) f->HideAllFishCut();
  if (auto* g = Fish.get()) g->SetActive(false);
}

// ---------------------------------------------------------------- unloading

KitchenTransportTimeline::KitchenTransportTimeline(const KitchenTransportTimeline& o)
    : Component(o),
      TimeLineList(o.TimeLineList),
      Cart(o.Cart),
      TimelineFish(o.TimelineFish),
      playableDirector(o.playableDirector),
      kitchen(o.kitchen),
      Char_Pos(o.Char_Pos),
      FridgeDoor(o.FridgeDoor),
      FishMax(o.FishMax),
      FridgeFish(o.FridgeFish) {}

void KitchenTransportTimeline::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void KitchenTransportTimeline::Start() {
  engine::PlayableDirector* d = playableDirector.get();
  if (!d) return;
  engine::Handle<KitchenTransportTimeline> self(this);
  d->AddEventHandler(
      "TakeFinsh",
      [self](const engine::AnimationEvent&) {
        if (self) self->TakeFinsh();
      },
      this);
  d->AddEventHandler(
      "ShowFinsh",
      [self](const engine::AnimationEvent&) {
        if (self) self->ShowFinsh();
      },
      this);
}

std::shared_ptr<const engine::TimelineAsset> KitchenTransportTimeline::Asset(int index) const {
  if (index < 0 || index >= static_cast<int>(TimeLineList.size())) return nullptr;
  return engine::TimelineAsset::Load(TimeLineList[static_cast<std::size_t>(index)]);
}

void KitchenTransportTimeline::SetTimelineDynamic(const std::string& trackName, engine::Object* target) {
  if (auto* d = playableDirector.get()) d->SetGenericBinding(trackName, target);
}

void KitchenTransportTimeline::PlayTimeline(Character* porter, LinePath* linePath, int maxfishnumber) {
  if (!porter) return;
  // A new number makes the pending arrival, fridge wait and lead-in of an earlier stay fail their
  // check, even when the same porter comes back.
  ++visit_;
  s_character = engine::Handle<Character>(porter);
  MaxFishNumber = maxfishnumber;
  FishList.clear();
  if (engine::Transform* holder = FishHolder(porter)) {
    const auto& kids = holder->children();
    // The last child of the holder is left out: with five children, indices 0 to 3 are mirrored
    // onto TimelineFish. Writing i + 1 < size also keeps an empty holder from wrapping the
    // unsigned size below zero.
    for (std::size_t i = 0; i + 1 < kids.size(); ++i) {
      if (i >= TimelineFish.size()) break;
      engine::GameObject* fish = TimelineFish[i].get();
      if (!fish) continue;
      const bool shown = kids[i]->gameObject()->activeSelf();
      fish->SetActive(shown);
      if (shown) FishList.push_back(TimelineFish[i]);
    }
  }
  // Saved before Arrived hangs the porter under Char_Pos, so that Release can put it back where it
  // was.
  parent = engine::Handle<engine::Transform>(porter->transform()->parent());
  // The porter's own cart is swapped for the scene's Cart, which stands in for it until the porter
  // leaves. The fish shown on it were copied above, while the prop was still held.
  if (CharacterBody* b = BodyOf(porter)) b->HideProp(PropName::FishesCart);
  if (auto* c = Cart.get()) c->SetActive(true);
  if (Kitchen* k = kitchen.get()) {
    if (auto* fish = dynamic_cast<FishPorterSeam*>(k->catchFish.get())) fish->UpdateCarPorterCamera();
  }
  Flag(porter, "PullCar", false);
  porter->Clean();
  engine::Handle<KitchenTransportTimeline> self(this);
  engine::Handle<Character> h(porter);
  const std::uint64_t visit = visit_;
  std::vector<Vec3> path = linePath ? linePath->GetPath() : std::vector<Vec3>{};
  // Char_Pos is the last point of the walk, so even without a line path the porter has somewhere
  // to go.
  if (Char_Pos) path.push_back(Char_Pos->position());
  porter->LineMove(path, [self, h, visit] {
    if (self && h && self->visit_ == visit && self->s_character.get() == h.get()) self->Arrived(h.get());
  });
}

void KitchenTransportTimeline::Arrived(Character* porter) {
  porter->Clean();
  if (engine::Transform* at = Char_Pos.get()) {
    // Under Char_Pos with zero local position and rotation, the porter stands exactly where the
    // unloading is staged, whatever small error the walk left.
    porter->transform()->SetParent(at, false);
    porter->transform()->SetLocalPosition(Vec3{0, 0, 0});
    porter->transform()->SetLocalEulerAngles(Vec3{0, 0, 0});
  }
  if (auto* d = playableDirector.get()) {
    // The asset is set before the tracks are bound, but is not played yet: a full fridge may hold
    // the porter here, and KitchenWarehouseHave starts it.
    d->SetPlayableAsset(Asset(0));
    SetTimelineDynamic("Character", porter->animator.get());
    SetTimelineDynamic("CharacterLoop", porter->animator.get());
    CharacterBody* b = BodyOf(porter);
    engine::GameObject* fish = b ? b->GetProp(PropName::KitchenFish) : nullptr;
    SetTimelineDynamic("Fish", fish);
    SetTimelineDynamic("FishLoop", fish);
  }
  porter->PlayAnimation("Idle");
  if (CharacterBody* b = BodyOf(porter)) b->HideProp(PropName::KitchenFish);
  Kitchen* k = kitchen.get();
  if (!k || !k->WarehouseIsMax()) {
    KitchenWarehouseHave();
    return;
  }
  porter->ShowEmoji(EmojiType::Fridge);
  engine::Handle<KitchenTransportTimeline> self(this);
  const std::uint64_t visit = visit_;
  StartCoroutine(
      [](engine::Handle<KitchenTransportTimeline> self, std::uint64_t visit) -> engine::Routine {
        // The wait also ends when this component or its kitchen is gone, so the routine cannot
        // hang on a fridge that no longer exists. The check after it drops a porter that was
        // stopped or replaced meanwhile.
        engine::WaitUntil room{[self] { return !self || !self->kitchen || !self->kitchen->WarehouseIsMax(); }};
        co_await room;
        if (self && self->visit_ == visit && self->s_character) self->KitchenWarehouseHave();
      }(self, visit),
      engine::RoutinePolicy::SurviveDeactivation);
}

void KitchenTransportTimeline::KitchenWarehouseHave() {
  IsPlaying = true;
  Character* porter = s_character.get();
  if (porter) porter->HideEmoji();
  if (auto* d = playableDirector.get()) {
    d->Play(Asset(0), engine::TimelineWrapMode::Hold);
    d->SetSpeed(1);
  }
  engine::Handle<KitchenTransportTimeline> self(this);
  const std::uint64_t visit = visit_;
  engine::Handle<Character> h(porter);
  // After kLeadIn the arrival clip gives way to the loop. PlayAddFishTime is read only after
  // StartUnloading has run for this porter.
  Later(this, kLeadIn, [self, visit, h] {
    // Only the porter still inside the timeline starts its unloading.
    KitchenTransportTimeline* me = self.get();
    if (!me || me->visit_ != visit || !h || me->s_character.get() != h.get()) return;
    if (Kitchen* k = me->kitchen.get()) {
      k->StartUnloading(h.get());
      me->PlayLoopTimeLine(k->PlayAddFishTime);
    }
  });
}

void KitchenTransportTimeline::PlayLoopTimeLine(float time) {
  IsFristTake = true;
  takenumber = 0;
  if (auto* d = playableDirector.get()) {
    d->Play(Asset(1), engine::TimelineWrapMode::Loop);
    // Stretches one loop over the given time: 7.066 seconds gives 3.533 / 7.066, half speed. A
    // time of zero or less leaves the speed alone, which also avoids a division by zero.
    if (time > 0) d->SetSpeed(kLoopLength / time);
  }
}

void KitchenTransportTimeline::TakeFinsh() {
  // Every second event counts. PlayLoopTimeLine sets the flag to true, so the first event takes
  // fish, the next one only sets the flag again, and the third takes again.
  if (!IsFristTake) {
    IsFristTake = true;
    return;
  }
  IsFristTake = false;
  ++takenumber;
  const int N = kitchen ? kitchen->NowFishNumber : 0;
  // A load below one whole fish shows no pieces rather than dividing by nothing.
  if (MaxFishNumber <= 0) {
    for (auto& f : FishList) {
      if (auto* g = f.get()) g->SetActive(false);
    }
    return;
  }
  // Each counted take removes half the load, and from the second on nothing is left. With N and
  // MaxFishNumber both 10 and four fish in FishList, the first take leaves 5, a fraction of 0.5,
  // and since 0.5 * 4 = 2 the fish at 0 and 1 stay visible. The second leaves 0 and hides all
  // four.
  const double left = std::clamp(static_cast<double>(N) - 0.5 * N * takenumber, 0.0, 2147483648.0);
  const double fraction = left / MaxFishNumber;
  for (std::size_t i = 0; i < FishList.size(); ++i) {
    if (auto* g = FishList[i].get())
      g->SetActive(fraction * static_cast<double>(FishList.size()) > static_cast<double>(i));
  }
}

void KitchenTransportTimeline::ShowFinsh() {
  // The first take shows the first fridge fish, any later one the second; a shorter FridgeFish
  // list shows nothing for the absent index.
  const std::size_t index = takenumber <= 1 ? 0 : 1;
  if (index < FridgeFish.size()) {
    if (auto* g = FridgeFish[index].get()) g->SetActive(true);
  }
}

void KitchenTransportTimeline::Release(Character* porter) {
  // Clearing s_character also disarms a fridge wait or lead-in still pending, since both compare
  // it before they act.
  s_character.reset();
  porter->transform()->SetParent(parent.get(), true);
  for (const char* track : {"Character", "CharacterLoop", "Fish", "FishLoop"}) SetTimelineDynamic(track, nullptr);
}

void KitchenTransportTimeline::StopTimeline(Character* porter, LinePath* linePath) {
  if (!porter) return;
  Kitchen* k = kitchen.get();
  // Read once, so the clip, the door and the sign below all follow the same answer even if the
  // fridge changes during this call.
  const bool full = k && k->WarehouseIsMax();
  if (auto* d = playableDirector.get()) d->Play(Asset(full ? 3 : 2), engine::TimelineWrapMode::Hold);
  Release(porter);
  if (CharacterBody* b = BodyOf(porter)) b->ResetProp(PropName::KitchenFish);
  for (auto& f : FishList) {
    if (auto* g = f.get()) g->SetActive(false);
  }
  if (k) {
    if (auto* fish = dynamic_cast<FishPorterSeam*>(k->catchFish.get())) fish->UpdateCarPorterCamera();
  }
  engine::Handle<KitchenTransportTimeline> self(this);
  engine::Handle<Character> h(porter);
  engine::Handle<LinePath> path(linePath);
  std::vector<Vec3> back = linePath ? linePath->GetReversePath() : std::vector<Vec3>{};
  porter->Clean();
  // Runs when the porter is back at the start of the path: it gets its own cart again, the scene's
  // Cart is hidden, and the kitchen takes over through TransportOutKitchen.
  auto out = [self, h, path] {
    KitchenTransportTimeline* me = self.get();
    Character* who = h.get();
    if (!me || !who) return;
    who->Clean();
    Flag(who, "PullCar", true);
    if (path) who->transform()->SetEulerAngles(path->GetFirstDirection());
    if (CharacterBody* b = BodyOf(who)) b->ShowProp(PropName::FishesCart);
    if (auto* c = me->Cart.get()) c->SetActive(false);
    for (auto& f : me->TimelineFish) {
      if (auto* g = f.get()) {
        for (engine::Transform* child : g->transform()->children()) child->gameObject()->SetActive(true);
      }
    }
    if (Kitchen* kk = me->kitchen.get()) kk->TransportOutKitchen(who);
  };
  // With no way back to walk, the handover happens at once; otherwise the porter would never
  // leave.
  if (back.empty()) {
    out();
  } else {
    porter->LineMove(back, out);
  }
  // Must come before SetFishMax, which returns early while IsPlaying is true.
  IsPlaying = false;
  if (!full) {
    SetFishMax(false);
    Later(this, 0.34f, [self] {
      if (!self) return;
      for (auto& f : self->FridgeFish) {
        if (auto* g = f.get()) g->SetActive(false);
      }
    });
  } else {
    SetFishMax(true);
    for (auto& f : FridgeFish) {
      if (auto* g = f.get()) g->SetActive(false);
    }
  }
}

void KitchenTransportTimeline::SetFishMax(bool IsMax) {
  if (IsPlaying) return;
  if (auto* d = playableDirector.get()) d->Stop();
  // The door stands open at 35 degrees, with the sign shown, while the fridge is full, and is shut
  // otherwise.
  if (auto* door = FridgeDoor.get()) door->SetLocalEulerAngles(Vec3{0, IsMax ? 35.0f : 0.0f, 0});
  if (auto* sign = FishMax.get()) sign->SetActive(IsMax);
}

void KitchenTransportTimeline::Stop(Character* porter) {
  // Ends the stay at once, without the walk back. The new number cancels what is still pending for
  // it.
  ++visit_;
  IsPlaying = false;
  if (auto* d = playableDirector.get()) d->Play(Asset(2), engine::TimelineWrapMode::Hold);
  if (porter) {
    // The saved parent belongs to the porter in s_character, so no other character is put under
    // it.
    if (s_character.get() == porter) {
      Release(porter);
    } else {
      s_character.reset();
    }
  }
  if (auto* c = Cart.get()) c->SetActive(false);
  for (auto& f : TimelineFish) {
    if (auto* g = f.get()) {
      g->SetActive(true);
      for (engine::Transform* child : g->transform()->children()) child->gameObject()->SetActive(true);
    }
  }
  for (auto& f : FridgeFish) {
    if (auto* g = f.get()) g->SetActive(false);
  }
  if (porter) {
    Flag(porter, "PullCar", false);
    if (CharacterBody* b = BodyOf(porter)) b->HideProp(PropName::FishesCart);
  }
  SetFishMax(kitchen && kitchen->WarehouseIsMax());
}

// ---------------------------------------------------------------- idle spots

void KitchenIdlePos::GoIdle(Character* c) {
  if (!c) return;
  character = engine::Handle<Character>(c);
  c->Clean();
  engine::Handle<KitchenIdlePos> self(this);
  engine::Handle<Character> h(c);
  // Arrival counts only if this cook still holds the spot; StopIdle or a newly sent cook may have
  // changed that during the walk.
  c->NavMove(transform()->position(), [self, h] {
    if (self && h && self->character.get() == h.get()) self->Arrived();
  });
}

void KitchenIdlePos::IdleImmediately(Character* c) {
  if (!c) return;
  character = engine::Handle<Character>(c);
  c->Clean();
  c->transform()->SetPosition(transform()->position());
  Arrived();
}

void KitchenIdlePos::Arrived() {
  Character* c = character.get();
  if (!c) return;
  engine::Tween::DOLocalRotate(c->transform(), transform()->eulerAngles(), 0.2f);
  c->PlayAnimation("CampIdle" + std::to_string(engine::Random::Range(1, 6)));
  // A timer from an earlier arrival is dropped, so one spot never has two moves pending.
  if (next_) StopCoroutine(next_);
  const float stay = engine::Random::Range(kMinStay, kMaxStay);
  engine::Handle<KitchenIdlePos> self(this);
  next_ = Later(this, stay, [self] {
    KitchenIdlePos* me = self.get();
    if (!me) return;
    // Cleared before WorkIdle, so that a StopIdle on this spot made from there does not try to
    // stop the routine now running.
    me->next_ = 0;
    Character* who = me->character.get();
    if (!who) return;
    // Still held while the next spot is chosen, so the cook moves on to another one.
    if (Kitchen* k = me->kitchen.get()) k->WorkIdle(who);
    // WorkIdle may have changed the holder, so the spot is freed only if it is still this cook's.
    if (me->character.get() == who) me->character.reset();
  });
}

void KitchenIdlePos::StopIdle() {
  // The cook is cleaned before the handle is reset, as it can't be reached afterwards. On an empty
  // spot only the timer is cancelled.
  if (Character* c = character.get()) c->Clean();
  if (next_) StopCoroutine(next_);
  next_ = 0;
  character.reset();
}

void RegisterKitchenTimelineReaders() {
  // The strings are the names under which the components are registered for scenes, so they must
  // stay in step with the scene data.
  engine::SceneComponents::Register<KitchenFlateEvent>("KitchenFlateEvent");
  engine::SceneComponents::Register<KitchenCutFishTimeline>("KitchenCutFishTimeline");
  engine::SceneComponents::Register<KitchenTransportTimeline>("KitchenTransportTimeline");
}

}  // namespace driftholm

/*
 * Adds the survivor's meters, state bar, emoji, load and cart to the base character's movement. A
 * spend or supplement by meter marks the deed, looks its cost up in the router, changes both
 * stats, then shows the bar for kBarShowSeconds. Emoji and bar share pendingBarHides_: emoji
 * requested while a hide is pending wait in showEmojiAction, and HideStateBar sends them through
 * ShowEmoji again. The cart tilts only while pushCart is set, which the actor's walk callbacks
 * control. id must be set before Init, which asks SurvivorManager for that survivor's bonuses.
 */
#include "game/actors/Character.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/Ids.h"
#include "game/core/G.h"

namespace driftholm {

using engine::Vec3;

namespace {
const GlobalBaseData& GlobalBase() {
  static const GlobalBaseData fallback;
  auto& dc = G::dc();
  return dc.gd ? dc.gd->globalBase : fallback;
}

// Holds a handle, not a pointer, and tests it after each wait, since the character may be
// destroyed before a path arrives.
engine::Routine WaitForWalkThenJump(engine::Handle<Character> me) {
  while (me && me->actor->PathNull()) co_await engine::NextFrame{};
  if (auto* c = me.get()) c->actor->MoveTransferToEnd();
}
}  // namespace

// Hands on the base part and copies the cart pivot alone; id, meters, load and cart start from
// their defaults in the clone.
Character::Character(const Character& o) : CharacterBase(o), cartRotatePos(o.cartRotatePos) {}

// The copied cartRotatePos still refers to the source's pivot; the remap points it at the clone's
// counterpart.
void Character::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

void Character::Start() { HideStateBar(); }

void Character::OnDestroy() {
  CharacterBase::OnDestroy();
  if (CharacterCanvas* canvas = CharacterCanvas::Existing()) canvas->RemoveStateBar(self);
}

void Character::Init(engine::GameObject* newModel) {
  // Tested here as well because the base's own early return does not stop this method: a second
  // call would add the bonuses and callbacks again.
  if (init) return;
  CharacterBase::Init(newModel);
  idleSince = engine::Time::time();
  Vec3 cameraForward{0, 0, 1};
  if (auto* cam = engine::Camera::main()) cameraForward = cam->transform()->forward();
  characterStateBar =
      CharacterCanvas::Current()->GetStateBar(self, Vec3::up() * 1.7f + Vec3::right() - cameraForward * 3.0f);

  const GlobalBaseData& base = GlobalBase();
  speedAStat.AddValue(std::string(EnumName(CharAttributeBonusType::BaseSpeed)), base.characterSpeed, BonusType::Add);
  hungerAStat.AddValue(std::string(EnumName(CharStateType::Hunger)), base.hungerBase, BonusType::Add);
  maxHungerValue = base.hungerBase;
  staminaAStat.AddValue(std::string(EnumName(CharStateType::Stamina)), base.staminaBase, BonusType::Add);
  maxStaminaValue = base.staminaBase;

  auto bonus = [this](AStatIncrease& stat, SurvivorBonusType type) {
    const float v = SurvivorManager::Instance()->CalculateSatietyTotal(id, type);
    stat.AddValue(std::string(EnumName(type)), v, BonusType::Add);
  };
  bonus(staminaAddAStat, SurvivorBonusType::MultStaminaValue);
  bonus(satietyAddAStat, SurvivorBonusType::MultSatietyValue);
  bonus(fishGainAStatTime, SurvivorBonusType::MulCatchFishTime);
  bonus(goodsGainAStat, SurvivorBonusType::MulGoodValue);
  bonus(cookGainAStatTime, SurvivorBonusType::MulFoodAndCookTime);

  // The maxima are the bases plus the survivor's bonuses, and the survivor starts full.
  staminaAStat.AddValue(std::string(EnumName(SurvivorBonusType::MultStaminaValue)), staminaAddAStat.value,
                        BonusType::Add);
  staminaAStat.SetValue(staminaAStat.value + staminaAddAStat.value);
  hungerAStat.AddValue(std::string(EnumName(SurvivorBonusType::MultSatietyValue)), satietyAddAStat.value,
                       BonusType::Add);
  hungerAStat.SetValue(hungerAStat.value + satietyAddAStat.value);

  // pushCart follows the walk: it turns true when a walk starts with a cart attached, and false
  // when the walk stops.
  actor->AddAction([this] { pushCart = static_cast<bool>(cart); }, [this] { pushCart = false; }, this);
}

void Character::CharacterUpdate() {
  CharacterBase::CharacterUpdate();
  if (!pushCart) return;
  engine::Transform* pivot = cartRotatePos.get();
  if (!pivot) return;
  // The cart tilts with the slope 1.5 units ahead.
  const Vec3 ahead = actor->GetPathDistancePos(1.5f);
  const Vec3 pos = self->position();
  // Only the height difference adds tilt: with a level forward, 0.75 up over 1.5 ahead gives about
  // 27 degrees.
  const Vec3 aim = pos + self->forward() * 1.5f + Vec3::up() * (ahead.y - pos.y);
  const Vec3 d = aim - pos;
  if (d.SqrLength() > 1e-10f) pivot->SetRotation(engine::Quat::LookRotation(d));
}

// When WalkFailed returns true, target and action go no further, so this method neither moves the
// survivor nor passes the action on.
void Character::NavMoveFailed(Vec3 target, std::function<void()> action) {
  // A survivor that cannot reach its building goes back to the camp; one that cannot even walk
  // in the camp is put down where it was going.
  if (buildId != IdBuildUnit::Camp && !RaftCharPathManager::IsNull() && RaftCharPathManager::Instance()->WalkFailed(this)) return;
  CharacterBase::NavMoveFailed(target, std::move(action));
}

// ---------------------------------------------------------------- meters

void Character::GetHungerAndStamina(StaminaSpendMeterType meter, float& hunger, float& stamina) const {
  // Without a router every meter costs zero.
  auto* router = RaftCharPathManager::Instance();
  hunger = router ? router->GetPostHungerValue(meter) : 0;
  stamina = router ? router->GetPostStaminaValue(meter) : 0;
}

void Character::AddHungerValue(float value) {
  hungerAStat.SetValue(hungerAStat.value + value);
  // The bar is held weakly and may be gone; the stat changes regardless. Testing for a positive
  // maximum avoids a division by zero.
  if (auto bar = characterStateBar.lock(); bar && maxHungerValue > 0) {
    bar->SetHungerValue(hungerAStat.value / maxHungerValue, 1, -1);
  }
}

void Character::AddStaminaValue(float value) {
  staminaAStat.SetValue(staminaAStat.value + value);
  if (auto bar = characterStateBar.lock(); bar && maxStaminaValue > 0) {
    bar->SetStaminaValue(staminaAStat.value / maxStaminaValue, 1, -1);
  }
}

void Character::SpendHungerAndStamina(float hunger, float stamina) {
  AddHungerValue(-hunger);
  AddStaminaValue(-stamina);
  CharacterCanvas* canvas = CharacterCanvas::Current();
  if (!canvas) return;
  if (hunger != 0) canvas->ShowHungerValue(-hunger, self, Vec3::up() * 2.0f);
  // The stamina text moves up to 2.5 only when a hunger text already takes 2.0, so the two do not
  // start on the same spot.
  if (stamina != 0) canvas->ShowStaminaValue(-stamina, self, Vec3::up() * (hunger != 0 ? 2.5f : 2.0f));
}

void Character::SupplementHungerAndStamina(float hunger, float stamina) {
  AddHungerValue(hunger);
  AddStaminaValue(stamina);
  CharacterCanvas* canvas = CharacterCanvas::Current();
  if (!canvas) return;
  if (hunger != 0) canvas->ShowHungerValue(hunger, self, Vec3::up() * 2.0f);
  if (stamina != 0) canvas->ShowStaminaValue(stamina, self, Vec3::up() * (hunger != 0 ? 2.5f : 2.0f));
}

void Character::BarAnimation() {
  ShowStateBar();
  ++pendingBarHides_;
  // Each spend schedules its own hide; an earlier one is not cancelled.
  After(kBarShowSeconds, [this] {
    // Counted down before HideStateBar, so the last hide finds zero and lets waiting emoji
    // through. With spends at 0 s and 1 s, the hide at 2 s leaves the count at 1 and they queue
    // again until 3 s.
    --pendingBarHides_;
    HideStateBar();
  });
}

void Character::MarkDeed(StaminaSpendMeterType meter) {
  if (meter == StaminaSpendMeterType::Camp) return;
  const double now = engine::Time::time();
  // Closes the current idle stretch: idle since 10 with a deed at 40 records 30, and another deed
  // at 50 leaves the 30 standing.
  longestIdle = std::max(longestIdle, now - idleSince);
  idleSince = now;
}

double Character::IdleSeconds() const { return std::max(longestIdle, engine::Time::time() - idleSince); }

void Character::SpendHungerAndStamina(StaminaSpendMeterType meter) {
  MarkDeed(meter);
  float h = 0, s = 0;
  GetHungerAndStamina(meter, h, s);
  SpendHungerAndStamina(h, s);
  BarAnimation();
}

void Character::SupplementHungerAndStamina(StaminaSpendMeterType meter) {
  MarkDeed(meter);
  float h = 0, s = 0;
  GetHungerAndStamina(meter, h, s);
  SupplementHungerAndStamina(h, s);
  BarAnimation();
}

CharBehaviorType Character::GetAbnormalState() const {
  // Hunger comes first: with both meters at zero the answer is Eat.
  if (hungerAStat.value <= 0) return CharBehaviorType::Eat;
  if (staminaAStat.value <= 0) return CharBehaviorType::Sleep;
  return CharBehaviorType::None;
}

void Character::ReloadInitStatus() {
  After(0.3f, [this] {
    const GameSceneData* gsd = G::dc().gsd.get();
    const std::vector<int>* range = gsd ? &gsd->baseData.initRandomDoing : nullptr;
    if (!range || range->size() < 2) {
      engine::Log::Error("initRandomDoing needs two numbers; survivors start with full meters");
      return;
    }
    const int n = engine::Random::Range((*range)[0], (*range)[1]);
    // n counts rolls, not spends: rolls of 2, 7, 3, 9 and 4 spend only three times.
    for (int i = 0; i < n; ++i) {
      const int m = engine::Random::Range(1, 11);
      // Eating, sleeping and exploring are not lived-in work.
      if (m == 7 || m == 8 || m == 9) continue;
      SpendHungerAndStamina(static_cast<StaminaSpendMeterType>(m));
    }
  });
}

// ---------------------------------------------------------------- emoji and bar

void Character::ShowEmojiNow(EmojiType type) {
  isEmoji = true;
  if (CharacterCanvas* canvas = CharacterCanvas::Current()) canvas->ShowEmoji(self, type, {});
}

void Character::ShowEmoji(EmojiType type) {
  if (pendingBarHides_ > 0) {
    // The -1 marks a request without a time limit.
    showEmojiAction.emplace_back(type, -1.0f);
    return;
  }
  ShowEmojiNow(type);
  // Drops the hide of an earlier timed emoji, which would otherwise take this one down.
  CancelInvoke("HideEmoji");
}

void Character::ShowEmoji(EmojiType type, float seconds) {
  if (pendingBarHides_ > 0) {
    showEmojiAction.emplace_back(type, seconds);
    return;
  }
  ShowEmojiNow(type);
  CancelInvoke("HideEmoji");
  Invoke("HideEmoji", seconds, [this] { HideEmoji(); });
}

void Character::HideEmoji() {
  if (CharacterCanvas* canvas = CharacterCanvas::Existing()) canvas->HideEmoji(self);
  isEmoji = false;
}

void Character::ShowStateBar() {
  if (auto bar = characterStateBar.lock()) bar->Show();
}

void Character::HideStateBar() {
  if (auto bar = characterStateBar.lock()) bar->Hide();
  // A timed request waits as an untimed one.
  auto waiting = std::move(showEmojiAction);
  showEmojiAction.clear();
  // ShowEmoji appends to showEmojiAction again while other hides are pending, so the loop walks
  // the moved-out list instead.
  for (const auto& [type, seconds] : waiting) ShowEmoji(type);
}

// ---------------------------------------------------------------- loads and carts

void Character::AddTakeResources(ResourcesType type, const Currency& amount) { takeResources[type].Add(amount); }

std::map<ResourcesType, Currency> Character::GetTaskResource() {
  auto load = takeResources;
  takeResources.clear();
  return load;
}

void Character::SetCart(engine::GameObject* newCart, Vec3 localPosition, Vec3 localEulerAngles) {
  if (!newCart) return;
  cart = engine::Handle<engine::GameObject>(newCart);
  // The position and angles are given in modelParent's frame, so they are applied before the cart
  // goes under the pivot.
  if (engine::Transform* mp = modelParent.get()) newCart->transform()->SetParent(mp, false);
  newCart->transform()->SetLocalPosition(localPosition);
  newCart->transform()->SetLocalEulerAngles(localEulerAngles);
  if (engine::Transform* pivot = cartRotatePos.get()) newCart->transform()->SetParent(pivot, true);
}

void Character::RemoveCart() {
  pushCart = false;
  // Lets go of the cart without destroying or detaching it here; the object itself is left to the
  // caller.
  cart.reset();
}

void Character::DirectWork() {
  // The policy keeps the wait alive if the character is switched off before its walk is set.
  StartCoroutine(WaitForWalkThenJump(engine::Handle<Character>(this)), engine::RoutinePolicy::SurviveDeactivation);
}

}  // namespace driftholm

// The world canvas's small signs: emoji bubbles, rising money, meter and resource texts, and the
// x2, x4 and municipal marks.
#include <algorithm>
#include <bit>
#include <memory>

#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/UIWindown.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {

using engine::GameObject;

constexpr float kLabelScale = 0.03f;  // world units per canvas unit of the signs

// The size is given in canvas units and the scale turns it into world units: a 240 by 60 sign
// under an unscaled parent spans 7.2 by 1.8.
GameObject* Sign(engine::Transform* parent, const std::string& name, engine::Vec2 size) {
  GameObject* o = uibuild::At(parent, name, {0.5f, 0.5f}, {0, 0}, size);
  o->transform()->SetLocalScale({kLabelScale, kLabelScale, kLabelScale});
  return o;
}

// A zero vector gives no direction to turn to, so in that case the transform keeps the rotation it
// has.
void Face(engine::Transform* t) {
  const engine::Vec3 f = SceneCanvas::CameraForward();
  if (f.Length() > 0) t->SetForward(f);
}

// A meter or food value: "+" for zero and above, then up to two decimals.
std::string ValueText(float value) { return (value >= 0 ? "+" : "") + engine::ToText(value, "#0.##"); }

// Builds a mark as an inactive template and ties the component's img and text handles to the two
// children made here. The callers copy the template rather than show it, and they reach the label
// through those handles, so both must be set before the first copy.
X2HeadAni* MakeMark(engine::Transform* parent, const std::string& name, const std::string& sprite) {
  GameObject* mark = Sign(parent, name, {120, 60});
  mark->SetActive(false);
  auto* ani = mark->AddComponent<X2HeadAni>();
  GameObject* img = uibuild::At(mark->transform(), "Img", {0.5f, 0.5f}, {0, 0}, {60, 40});
  ani->img = engine::Handle<engine::Image>(uibuild::AddImage(img, sprite, engine::Color::white(), false));
  GameObject* text = uibuild::At(mark->transform(), "Txt", {0.5f, 0.5f}, {30, 0}, {60, 40});
  ani->text = engine::Handle<engine::TextGraphic>(uibuild::AddText(text, "", 28));
  return ani;
}

}  // namespace

// Builds one hidden template per sign. The Show methods and GetResText then copy these, through a
// pool or by Instantiate, so this has to run first; until it has, their handles are empty and they
// return without drawing.
void SceneCanvas::BuildSigns() {
  engine::Transform* rt = transform();
  // The bubble: "BubbleImage" holds the background (under "Bg") and the icon; "ZZZ" sleeps.
  GameObject* frame = Sign(rt, "EmojiFrame", {123, 124});
  frame->SetActive(false);
  GameObject* bubbleImage = uibuild::At(frame->transform(), "BubbleImage", {0.5f, 0.5f}, {0, 0}, {123, 124});
  GameObject* bgHolder = uibuild::Stretch(bubbleImage->transform(), "Bg");
  uibuild::AddImage(uibuild::Stretch(bgHolder->transform(), "BgImage"), "emoji_bg", engine::Color::white(), false);
  uibuild::AddImage(uibuild::At(bubbleImage->transform(), "Icon", {0.5f, 0.5f}, {0, 5}, {80, 80}), "", engine::Color::white(),
                    false);
  GameObject* zzz = uibuild::At(bubbleImage->transform(), "ZZZ", {1, 1}, {0, 0}, {40, 40});
  uibuild::AddImage(zzz, "emoji_zzz", engine::Color::white(), false);
  // The sleep mark starts hidden inside the bubble, so a plain emoji shows without it.
  zzz->SetActive(false);
  auto* bubbles = gameObject()->AddComponent<Emoji>();
  bubbles->emojiFrame = engine::Handle<GameObject>(frame);
  // Bubbles start at the signs' scale in the world, not at one world unit per canvas unit.
  bubbles->startScale = frame->transform()->localScale();
  emoji = engine::Handle<Emoji>(bubbles);

  GameObject* money = Sign(rt, "MoneyText", {240, 60});
  uibuild::AddText(money, "", 40, engine::TextAnchor::MiddleCenter, engine::Color(1, 0.9f, 0.3f, 1));
  money->SetActive(false);
  moneyTextObj = engine::Handle<GameObject>(money);
  // The pool is shared so that ShowMoneyText's delayed callback can hold it weakly and find out
  // whether it still exists when the text is done.
  moneyTextObjPool = std::make_shared<GameObjectPool>(money);

  GameObject* values = uibuild::At(rt, "Values", {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The name serves twice, as the object's name and as the end of the sprite's: "Hunger" takes the
  // picture "icon_Hunger".
  const auto valueTemplate = [&](const char* name, engine::Color color) {
    GameObject* v = Sign(values->transform(), name, {160, 50});
    uibuild::AddImage(uibuild::At(v->transform(), "Icon", {0, 0.5f}, {20, 0}, {36, 36}), std::string("icon_") + name,
                      engine::Color::white(), false);
    uibuild::AddText(uibuild::At(v->transform(), "Text", {0.5f, 0.5f}, {20, 0}, {120, 50}), "", 32,
                     engine::TextAnchor::MiddleCenter, color);
    v->SetActive(false);
    return engine::Handle<GameObject>(v);
  };
  hungerValue = valueTemplate("Hunger", engine::Color(1, 0.65f, 0.25f, 1));
  staminaValue = valueTemplate("Stamina", engine::Color(0.4f, 0.75f, 1, 1));
  foodValue = valueTemplate("Food", engine::Color(0.5f, 0.9f, 0.4f, 1));
  // Every meter change of every survivor rises one: their copies are kept for the next.
  hungerValuePool = std::make_shared<GameObjectPool>(hungerValue.get());
  staminaValuePool = std::make_shared<GameObjectPool>(staminaValue.get());
  foodValuePool = std::make_shared<GameObjectPool>(foodValue.get());

  // The rising resource texts, one template per kind, with the income marks under their text.
  GameObject* res = uibuild::At(rt, "ResText", {0.5f, 0.5f}, {0, 0}, {0, 0});
  // GetResText finds a template by the ToName of its resource type, so these names must equal what
  // that gives for the three kinds.
  for (const char* kind : {"Wood", "Metal", "Food"}) {
    X2HeadAni* ani = MakeMark(res->transform(), kind, std::string("icon_") + kind);
    GameObject* text = ani->text->gameObject();
    // MakeMark calls this child "Txt", while GetResText looks under its copy for "Text".
    text->SetName("Text");
    // These are the names GetResText picks by the income markup. They hang directly under the
    // text, where it searches for them, and stay hidden until the markup calls for one.
    for (const char* mark : {"double", "fourTimes"}) {
      GameObject* m = uibuild::At(text->transform(), mark, {1, 0.5f}, {30, 0}, {50, 30});
      uibuild::AddImage(m, std::string("mark_") + mark, engine::Color(1, 0.85f, 0.2f, 1), false);
      m->SetActive(false);
    }
  }
  resTextParent = engine::Handle<GameObject>(res);

  GameObject* x2 = uibuild::At(rt, "X2", {0.5f, 0.5f}, {0, 0}, {0, 0});
  x2ani = engine::Handle<GameObject>(MakeMark(x2->transform(), "X2Ani", "mark_double")->gameObject());
  x4ani = engine::Handle<GameObject>(MakeMark(x2->transform(), "X4Ani", "mark_fourTimes")->gameObject());
  GameObject* municipal = uibuild::At(rt, "Municipal", {0.5f, 0.5f}, {0, 0}, {0, 0});
  GameObject* progress = Sign(municipal->transform(), "MunicipalProgress", {80, 80});
  uibuild::AddImage(progress, "municipal_progress", engine::Color::white(), false);
  progress->SetActive(false);
  municipalObj = engine::Handle<GameObject>(progress);

  // Turning the resource group turns the templates under it, and also the copies GetResText later
  // parents to it, which that method does not turn itself.
  for (GameObject* t : {money, res}) Face(t->transform());
}

// ---------------------------------------------------------------- bubbles

engine::GameObject* SceneCanvas::ShowEmoji(engine::Transform* follow, EmojiType emojiType, engine::Vec3 offset) {
  Emoji* e = emoji.get();
  return e ? e->ShowEmoji(follow, emojiType, offset) : nullptr;
}

engine::GameObject* SceneCanvas::ShowEmoji(engine::Transform* follow, EmojiType emojiType, float time, engine::Vec3 offset) {
  Emoji* e = emoji.get();
  return e ? e->ShowEmoji(follow, emojiType, time, offset) : nullptr;
}

void SceneCanvas::HideEmoji(engine::Transform* follow) {
  if (Emoji* e = emoji.get()) e->HideEmoji(follow);
}

// ---------------------------------------------------------------- texts

void SceneCanvas::ShowMoneyText(engine::Vec3 pos, const std::string& money) {
  GameObject* templ = moneyTextObj.get();
  if (!templ || !moneyTextObjPool) return;
  // The copy goes under the template's own parent, so it shares the template's surroundings.
  GameObject* text = moneyTextObjPool->GetGameObject(templ->transform()->parent());
  if (!text) return;
  engine::Transform* t = text->transform();
  t->SetPosition(pos);
  if (auto* label = text->GetComponent<engine::TextGraphic>()) label->text = "+" + money;
  constexpr float lifetime = 1.6f;
  // A copy from the pool may still have tweens from its last use, which would fight the new ones
  // over position and scale.
  engine::Tween::Kill(t);
  // This replaces the template's scale of 0.03: money grows from 0.01 to 0.014 while it rises.
  t->SetLocalScale({0.01f, 0.01f, 0.01f});
  engine::Sequence seq = engine::Tween::NewSequence(t);
  // The move takes 1.6 * 0.7 = 1.12 seconds and the growth, joined to it, 0.8. The interval then
  // adds 0.48, so the copy goes back 1.6 seconds after the start.
  seq.Append(engine::Tween::DOMove(t, pos + engine::Vec3{0, 3, 0}, lifetime * 0.7f));
  seq.Join(engine::Tween::DOScale(t, 0.014f, lifetime * 0.5f));
  // The callback runs later, when the canvas or the copy may be gone. The weak pointer does not
  // keep the pool alive, and the handle shows whether there is still a copy to return.
  std::weak_ptr<GameObjectPool> pool = moneyTextObjPool;
  engine::Handle<GameObject> ref(text);
  seq.AppendInterval(lifetime * 0.3f);
  seq.AppendCallback([pool, ref] {
    auto p = pool.lock();
    if (p && ref) p->RemoveGameObject(ref.get());
  });
}

// A value text rises over its character for a second, then goes back to its pool a second later.
// Each takes its steps as a routine of its own would, all of them in one routine.
SceneCanvas::Rise SceneCanvas::StepRising(RisingValue& v, std::optional<engine::Vec3>& forward) {
  engine::Runtime& rt = engine::Runtime::Current();
  // The stamp keeps a value to one step a frame: StepRisingValues passes over a value that
  // ShowValue has already stepped in the same frame.
  v.steppedAt = static_cast<std::uint64_t>(rt.frameCount());
  if (v.remaining > 0) {
    v.remaining -= static_cast<float>(rt.deltaTime());
    GameObject* o = v.copy.get();
    // With the copy gone there is nothing to move or return, so the caller drops the value without
    // the wait.
    if (!o) return Rise::Done;
    if (engine::Transform* c = v.character.get()) {
      // Once the rise has read where it starts (by the frame after the show's), it sets the
      // local place after each step while it plays, so a step then has nothing to place.
      if (v.steppedAt < v.shownAt + 2 || !v.rise.IsPlaying()) {
        // A value shown in frame 100 is placed here in frames 100 and 101, and from 102 on only if
        // its rise is not playing. The camera's direction is read at the first need and shared by
        // the rest of the pass.
        if (!forward) forward = CameraForward();
        // With 0.25 seconds remaining t is 0.75, so the value stands three quarters of a unit
        // above its start. The clamp holds it at one unit when the last step takes remaining below
        // zero.
        const float t = engine::Clamp01(1 - v.remaining);
        const engine::Vec3 along = v.startPos + engine::Vec3{0, 1, 0} * t;
        // Subtracting the camera's forward brings the text three units nearer the camera than its
        // character, so the character does not cover it.
        o->transform()->SetPosition(c->position() + along - *forward * 3.0f);
      }
      return Rise::Rising;
    }
  }
  // Risen, or its character went: it waits a second from now.
  v.backAt = 1.0 + rt.time();
  return Rise::Risen;
}

// Takes over the value and keeps two rules: waiting_ is sorted by order, and nextDue_ is the
// earliest backAt in it. The due time must be settled before the insert, because an empty list
// means that nextDue_ is left over from earlier values.
void SceneCanvas::Wait(RisingValue&& v) {
  if (waiting_.empty() || v.backAt < nextDue_) nextDue_ = v.backAt;
  // Mostly they rise in the order they came.
  auto at = waiting_.end();
  while (at != waiting_.begin() && (at - 1)->order > v.order) --at;
  // The search from the back stops at the first smaller order: with 3, 5 and 8 waiting, 6 goes in
  // between 5 and 8.
  waiting_.insert(at, std::move(v));
}

// Makes one pass over the rising values and, when something is due, one over the waiting ones.
// Both close the gaps in place, so the remaining values keep their order.
void SceneCanvas::StepRisingValues() {
  engine::Runtime& rt = engine::Runtime::Current();
  const auto frame = static_cast<std::uint64_t>(rt.frameCount());
  std::optional<engine::Vec3> forward;
  // By index: a step may start another value.
  std::size_t keep = 0;
  for (std::size_t i = 0; i < rising_.size(); ++i) {
    // A value stepped earlier in this frame is kept as it is; a second step would take the frame's
    // time off it twice.
    if (rising_[i].steppedAt < frame) {
      const Rise r = StepRising(rising_[i], forward);
      if (r == Rise::Risen) Wait(std::move(rising_[i]));
      // Risen and Done both leave the list: skipping the copy below lets the next kept value take
      // the slot. If the middle one of three leaves, the third moves to index 1 and keep ends at
      // 2.
      if (r != Rise::Rising) continue;
    }
    if (keep != i) rising_[keep] = std::move(rising_[i]);
    ++keep;
  }
  // Cuts off the tail, which holds values already moved elsewhere or dropped.
  rising_.resize(keep);
  // The waiting ones are looked at only once one is due; they go back in the order they came.
  if (waiting_.empty() || !(rt.time() + 1e-6 >= nextDue_)) return;
  // The due values are taken out first, so waiting_ and nextDue_ are already in order when the
  // pools and Destroy are called below.
  std::vector<RisingValue> due;
  keep = 0;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    RisingValue& v = waiting_[i];
    // A value that began its wait in this frame is left for a later one. The 1e-6 lets a time that
    // falls a hair short through rounding count as due.
    if (v.steppedAt < frame && rt.time() + 1e-6 >= v.backAt) {
      due.push_back(std::move(v));
      continue;
    }
    if (keep != i) waiting_[keep] = std::move(v);
    ++keep;
  }
  waiting_.resize(keep);
  if (!waiting_.empty()) {
    // The list is sorted by order and not by time, so its first value need not be the next one due
    // and the minimum has to be searched for.
    nextDue_ = std::min_element(waiting_.begin(), waiting_.end(), [](const RisingValue& a, const RisingValue& b) {
                 return a.backAt < b.backAt;
               })->backAt;
  }
  for (RisingValue& v : due) {
    GameObject* o = v.copy.get();
    if (!o) continue;
    if (auto p = v.pool.lock()) {
      p->RemoveGameObject(o);
    } else {
      // Without its pool nobody would take the copy back, so it is destroyed.
      engine::Destroy(o);
    }
  }
}

// Takes a handle instead of using this, because the canvas can be destroyed between two frames;
// the handle is read again after each wait.
engine::Routine SceneCanvas::RaiseValues(engine::Handle<SceneCanvas> canvas) {
  while (true) {
    // The wait comes first because ShowValue has already made the value's first step in the frame
    // that starts the routine.
    co_await engine::NextFrame{};
    SceneCanvas* c = canvas.get();
    if (!c) co_return;
    c->StepRisingValues();
    if (c->rising_.empty() && c->waiting_.empty()) {
      // Clearing the flag lets the next ShowValue start a new routine.
      c->raising_ = false;
      co_return;
    }
  }
}

void SceneCanvas::ShowValue(const engine::Handle<GameObject>& templ, const engine::Handle<GameObject>& under,
                            const std::shared_ptr<GameObjectPool>& pool, float value, engine::Transform* character,
                            engine::Vec3 startPos) {
  // The copy is made beside `under`, while its look comes from `templ`. If a handle, the character
  // or the pool is missing, nothing is shown.
  GameObject* t = templ.get();
  GameObject* parent = under.get();
  if (!t || !parent || !character || !pool) return;
  GameObject* copy = pool->GetGameObject(parent->transform()->parent());
  if (!copy) return;
  engine::Transform* ct = copy->transform();
  auto* image = copy->GetComponentInChildren<engine::Image>(true);
  auto* label = copy->GetComponentInChildren<engine::TextGraphic>(true);
  // A copy back from its pool starts where and as its template does.
  engine::Tween::Kill(ct);
  ct->SetLocalPosition(t->transform()->localPosition());
  if (image) {
    engine::Tween::Kill(image);
    // The last fade left the copy clear and white, so its colour is taken from the template again,
    // once the old tween can no longer write to it.
    if (const auto* from = t->GetComponentInChildren<engine::Image>(true)) image->color = from->color;
  }
  if (label) {
    engine::Tween::Kill(label);
    if (const auto* from = t->GetComponentInChildren<engine::TextGraphic>(true)) label->color = from->color;
    label->text = ValueTextOf(value);
  }
  // Its one second matches the fades below, which wait half a second and run for another half. The
  // copy is thus clear by the time OnComplete hides it, though it returns to its pool only after
  // the wait that follows.
  engine::Tween rise = engine::Tween::DOLocalMove(ct, {0, 3, 0}, 1);
  // Bound to the copy's transform, the rise completes only while the copy lives.
  rise.OnComplete([copy] { copy->SetActive(false); });
  // The fade goes to white with zero alpha, so a coloured label pales as it vanishes.
  const engine::Color clearWhite(1, 1, 1, 0);
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(image), static_cast<engine::Graphic*>(label)}) {
    if (!g) continue;
    // The tween is bound to g, so it never reads or writes g once g is gone.
    engine::Tween::To<engine::Color>(
        g, [g] { return g->color; }, [g](engine::Color c) { g->color = c; }, clearWhite, 0.5f)
        .SetDelay(0.5f);
  }
  Face(ct);
  RisingValue v{engine::Handle<GameObject>(copy), engine::Handle<engine::Transform>(character), startPos, pool};
  // The growing number records the order of the shows, which Wait sorts by.
  v.order = ++risingOrder_;
  v.rise = rise;
  v.shownAt = static_cast<std::uint64_t>(engine::Runtime::Current().frameCount());
  std::optional<engine::Vec3> forward;
  // The first step is made at once, so the copy stands by its character already in this frame and
  // not at the template's place.
  const Rise r = StepRising(v, forward);
  if (r == Rise::Done) return;
  if (r == Rise::Risen) {
    Wait(std::move(v));
  } else {
    rising_.push_back(std::move(v));
  }
  // One routine serves all the values, and raising_ says that it runs. If it were dropped with the
  // flag still set, no later value would start another and the waiting copies would stay out;
  // hence the policy that carries it through a deactivation.
  if (!raising_) {
    raising_ = true;
    StartCoroutine(RaiseValues(engine::Handle<SceneCanvas>(this)), engine::RoutinePolicy::SurviveDeactivation);
  }
}

// Keeps the last few texts so that a repeated value is not formatted again. The match is by bits,
// not by ==, so 0 and -0 take separate entries. The reference holds its text only until the slot
// is reused, so copy it at once.
const std::string& SceneCanvas::ValueTextOf(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (const ValueTextEntry& e : valueTexts_) {
    if (e.set && e.bits == bits) return e.text;
  }
  ValueTextEntry& e = valueTexts_[nextValueText_];
  // The slots are refilled in turn, so the entry written longest ago is the one replaced.
  nextValueText_ = (nextValueText_ + 1) % valueTexts_.size();
  e = {bits, true, ValueText(value)};
  return e.text;
}

void SceneCanvas::ShowHungerValue(float value, engine::Transform* character, engine::Vec3 startPos) {
  ShowValue(hungerValue, hungerValue, hungerValuePool, value, character, startPos);
}

void SceneCanvas::ShowStaminaValue(float value, engine::Transform* character, engine::Vec3 startPos) {
  // The hunger template is passed only to find the parent. The three templates hang under the same
  // "Values" object, so the copies end up side by side, but hungerValue must be alive for this
  // text to show as well.
  ShowValue(staminaValue, hungerValue, staminaValuePool, value, character, startPos);
}

void SceneCanvas::ShowFoodValue(float value, engine::Transform* character, engine::Vec3 startPos) {
  ShowValue(foodValue, hungerValue, foodValuePool, value, character, startPos);
}

void SceneCanvas::GetResText(ResourcesType resourcesType, const std::string& value, engine::Vec3 pos) {
  // BuildSigns makes templates for these three kinds, so there is nothing to copy for another.
  if (resourcesType != ResourcesType::Wood && resourcesType != ResourcesType::Metal && resourcesType != ResourcesType::Food) {
    return;
  }
  GameObject* parent = resTextParent.get();
  engine::Transform* templT = parent ? parent->transform()->Find(std::string(ToName(resourcesType))) : nullptr;
  if (!templT) return;
  GameObject* copy = engine::Instantiate(templT->gameObject(), parent->transform());
  copy->SetActive(true);
  // The text is set one CameraRight beside the given place, so that it does not lie right over it.
  copy->transform()->SetPosition(pos + CameraRight());
  if (engine::Transform* text = copy->transform()->Find("Text")) {
    if (auto* label = text->gameObject()->GetComponent<engine::TextGraphic>()) label->text = "+" + value;
  }
  GameManager* gm = ExistingGameManager();
  const int markup = gm ? gm->GetIncomeMarkup() : 1;
  // Marks exist for 2 and 4. With another markup, 3 for example, or without a game manager, the
  // text goes up unmarked.
  const char* markName = markup == 2 ? "double" : markup == 4 ? "fourTimes" : nullptr;
  if (!markName) return;
  auto* ani = copy->GetComponent<X2HeadAni>();
  engine::TextGraphic* text = ani ? ani->text.get() : nullptr;
  engine::Transform* markT = text ? text->transform()->Find(markName) : nullptr;
  auto* mark = markT ? markT->gameObject()->GetComponent<engine::Image>() : nullptr;
  if (!mark) return;
  markT->gameObject()->SetActive(true);
  ani->FlyTo(mark, mark->color, false);
}

namespace {
void PlaceMark(GameObject* copy, engine::Transform* parent) {
  engine::Camera* cam = engine::Runtime::TryCurrent() ? engine::Camera::main() : nullptr;
  // Without a running engine or a main camera the copy keeps the rotation it was made with.
  if (cam) copy->transform()->SetForward(-cam->transform()->forward());
  copy->transform()->SetLocalScale({1, 1, 1});
  // The offset follows the world's axes, not the parent's: for a parent at (10, 0, 4) the mark
  // stands at (11.5, 0.5, 4).
  copy->transform()->SetPosition(parent->position() + engine::Vec3{1.5f, 0.5f, 0});
}
}  // namespace

void SceneCanvas::ShowX2Ani(engine::Transform* parent) {
  GameObject* templ = x2ani.get();
  if (!templ || !parent) return;
  GameObject* copy = engine::Instantiate(templ, templ->transform()->parent());
  // The copy is placed while it is still inactive, so it is not seen at the template's position
  // first.
  PlaceMark(copy, parent);
  copy->SetActive(true);
  if (auto* ani = copy->GetComponent<X2HeadAni>()) {
    // Init comes before the animation is started, and both only once the copy is active.
    ani->Init(0);
    ani->Anishowimg();
  }
}

void SceneCanvas::ShowX4Ani(engine::Transform* parent) {
  GameObject* templ = x4ani.get();
  if (!templ || !parent) return;
  GameObject* copy = engine::Instantiate(templ, templ->transform()->parent());
  PlaceMark(copy, parent);
  copy->SetActive(true);
  if (auto* ani = copy->GetComponent<X2HeadAni>()) {
    ani->Init(0);
    ani->Anishowimg();
  }
}

void SceneCanvas::ShowMunicipalProgress(engine::Transform* parent, float) {
  GameObject* templ = municipalObj.get();
  if (!templ || !parent) return;
  GameObject* copy = engine::Instantiate(templ, templ->transform()->parent());
  PlaceMark(copy, parent);
  // This template is a bare image without the X2HeadAni of the other marks, so showing it is the
  // last step.
  copy->SetActive(true);
}

}  // namespace driftholm

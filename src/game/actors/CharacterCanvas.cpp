/*
 * Keeps the bars, emoji bubbles and floating values of characters as plain state, and picks which
 * canvas serves them. Current and Existing ask the bound provider first and fall back to
 * WorldLabels. Bars and bubbles are stored by followed transform, one each, while floating values
 * queue up freely. The show and set calls only record a start state; LateUpdate moves it on each
 * frame and drops entries whose transform is gone or whose time is up.
 */
#include "game/actors/CharacterCanvas.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Format.h"
#include "engine/Runtime.h"


namespace driftholm {

using engine::Vec3;

namespace {
// Held inside a function so that it is built on first use, whatever order the static objects of
// other files are set up in.
std::function<CharacterCanvas*()>& Provider() {
  static std::function<CharacterCanvas*()> provider;
  return provider;
}

// The main camera, looked up again only when the one found is gone.
engine::Camera* MainCamera() {
  static engine::Handle<engine::Camera> cached;
  if (!cached) cached = engine::Handle<engine::Camera>(engine::Camera::main());
  return cached.get();
}
// With no main camera, world forward and right stand in, so offsets built from them stay defined.
Vec3 CameraForward() {
  if (auto* cam = MainCamera()) return cam->transform()->forward();
  return {0, 0, 1};
}
Vec3 CameraRight() {
  if (auto* cam = MainCamera()) return cam->transform()->right();
  return {1, 0, 0};
}
}  // namespace

CharacterCanvas* CharacterCanvas::Current() {
  if (auto& p = Provider()) {
    // A provider may be bound and still return null; the call then falls through to WorldLabels.
    if (CharacterCanvas* c = p()) return c;
  }
  return WorldLabels::Instance();
}

CharacterCanvas* CharacterCanvas::Existing() {
  if (auto& p = Provider()) {
    if (CharacterCanvas* c = p()) return c;
  }
  return WorldLabels::IsNull() ? nullptr : WorldLabels::Instance();
}

void CharacterCanvas::Bind(std::function<CharacterCanvas*()> provider) { Provider() = std::move(provider); }

std::string MeterValueText(float value) {
  return value >= 0 ? "+" + engine::ToText(value, "#0.##") : engine::ToText(value, "#0.##");
}

// ---------------------------------------------------------------- fills

void WorldLabels::Fill::Set(float fraction, float seconds, float start) {
  // Stops a running fill first, so that a value set at once is not overwritten by the next
  // Advance.
  duration = 0;
  if (seconds <= 0) {
    value = fraction;
    return;
  }
  // A negative start continues from the value now shown. From 0.4, a fill to 1 over 2 s stands at
  // 0.4 + 0.6 * 0.25 = 0.55 after half a second.
  if (start >= 0) value = start;
  from = value;
  to = fraction;
  elapsed = 0;
  duration = seconds;
}

void WorldLabels::Fill::Advance(float dt) {
  if (duration <= 0) return;
  elapsed += dt;
  // Ends on the exact target instead of overshooting on a long frame, and the zero duration makes
  // later calls return early.
  if (elapsed >= duration) {
    value = to;
    duration = 0;
    return;
  }
  value = from + (to - from) * (elapsed / duration);
}

// ---------------------------------------------------------------- bars

std::shared_ptr<CharStateBarView> WorldLabels::GetStateBar(engine::Transform* follow, Vec3 offset) {
  if (!follow) return nullptr;
  // The key is an address, which a new transform may share with a destroyed one. An entry is
  // therefore reused only while its own handle is alive, and replaced otherwise.
  auto& bar = bars_[follow];
  if (bar && bar->follow) return bar;
  bar = std::make_shared<StateBar>();
  bar->follow = engine::Handle<engine::Transform>(follow);
  bar->offset = offset;
  bar->position = follow->position() + offset;
  return bar;
}

void WorldLabels::RemoveStateBar(engine::Transform* follow) { bars_.erase(follow); }

// An entry can outlive its transform until the next LateUpdate, so the handle is checked as well.
const WorldLabels::StateBar* WorldLabels::BarOf(const engine::Transform* follow) const {
  auto it = bars_.find(follow);
  return it == bars_.end() || !it->second->follow ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- bubbles

Vec3 WorldLabels::DefaultEmojiOffset(EmojiType type) {
  Vec3 o = Vec3::up() * 2.4f - CameraForward() * 3.0f - CameraRight() * 0.8f;
  // Marvel sits closer to the middle: 0.8 - 0.5 leaves it 0.3 to the left.
  if (type == EmojiType::Marvel) o += CameraRight() * 0.5f;
  return o;
}

void WorldLabels::ShowEmoji(engine::Transform* follow, EmojiType type, Vec3 offset) {
  if (!follow) return;
  Bubble& b = bubbles_[follow];
  b.follow = engine::Handle<engine::Transform>(follow);
  b.type = type;
  // Worked out once, when shown: the bubble follows the character afterwards, but its offset does
  // not turn with the camera.
  b.offset = offset == Vec3{} ? DefaultEmojiOffset(type) : offset;
  b.position = follow->position() + b.offset;
  b.scale = 1;
  // Cancels a shrink in progress, so a bubble shown again while hiding comes back at full size.
  b.hideElapsed = -1;
}

void WorldLabels::HideEmoji(engine::Transform* follow) {
  auto it = bubbles_.find(follow);
  // A second hide leaves the running shrink alone instead of restarting it.
  if (it == bubbles_.end() || it->second.hideElapsed >= 0) return;
  it->second.hideElapsed = 0;
}

const WorldLabels::Bubble* WorldLabels::BubbleOf(const engine::Transform* follow) const {
  auto it = bubbles_.find(follow);
  return it == bubbles_.end() || !it->second.follow ? nullptr : &it->second;
}

// ---------------------------------------------------------------- floating values

void WorldLabels::AddText(FloatKind kind, std::string text, engine::Transform* follow, Vec3 startOffset) {
  if (!follow) return;
  FloatingText t;
  t.follow = engine::Handle<engine::Transform>(follow);
  t.kind = kind;
  t.text = std::move(text);
  t.startOffset = startOffset;
  t.position = follow->position() + startOffset;
  texts_.push_back(std::move(t));
}

void WorldLabels::ShowHungerValue(float value, engine::Transform* character, Vec3 startOffset) {
  AddText(FloatKind::Hunger, MeterValueText(value), character, startOffset);
}

void WorldLabels::ShowStaminaValue(float value, engine::Transform* character, Vec3 startOffset) {
  AddText(FloatKind::Stamina, MeterValueText(value), character, startOffset);
}

void WorldLabels::ShowFoodValue(float value, engine::Transform* character, Vec3 offset) {
  AddText(FloatKind::Food, MeterValueText(value), character, offset);
}

// ---------------------------------------------------------------- every frame

void WorldLabels::LateUpdate() {
  const float dt = static_cast<float>(engine::Time::deltaTime());
  for (auto it = bars_.begin(); it != bars_.end();) {
    StateBar& bar = *it->second;
    engine::Transform* f = bar.follow.get();
    if (!f) {
      // erase returns the next entry, so the loop must not step again.
      it = bars_.erase(it);
      continue;
    }
    // A hidden bar keeps its old position, but its fills below still run, so it shows the current
    // values when it returns.
    if (bar.shown) bar.position = f->position() + bar.offset;
    bar.hunger.Advance(dt);
    bar.stamina.Advance(dt);
    ++it;
  }
  for (auto it = bubbles_.begin(); it != bubbles_.end();) {
    Bubble& b = it->second;
    engine::Transform* f = b.follow.get();
    if (!f) {
      it = bubbles_.erase(it);
      continue;
    }
    b.position = f->position() + b.offset;
    if (b.hideElapsed >= 0) {
      b.hideElapsed += dt;
      // After 0.05 s of the 0.2 s the scale is 0.75; the entry is erased once the time is up.
      b.scale = std::max(0.0f, 1 - b.hideElapsed / kEmojiShrinkSeconds);
      if (b.hideElapsed >= kEmojiShrinkSeconds) {
        it = bubbles_.erase(it);
        continue;
      }
    }
    ++it;
  }
  // Rises one unit and comes three towards the camera over a second, fading in its second half.
  if (texts_.empty()) return;
  const Vec3 towardCamera = -CameraForward() * 3.0f;
  for (auto& t : texts_) t.age += dt;
  // Must come before the loop below, which uses the followed transform without checking it.
  std::erase_if(texts_, [](const FloatingText& t) { return !t.follow || t.age >= kFloatSeconds; });
  for (auto& t : texts_) {
    const float k = std::min(1.0f, t.age / kFloatSeconds);
    t.position = t.follow->position() + t.startOffset + (Vec3::up() + towardCamera) * k;
    // At age 0.75 the text has risen 0.75, come 2.25 towards the camera and has alpha 1 - 0.25 /
    // 0.5 = 0.5.
    t.alpha = t.age <= kFadeAfter ? 1.0f : std::max(0.0f, 1 - (t.age - kFadeAfter) / (kFloatSeconds - kFadeAfter));
  }
}

}  // namespace driftholm

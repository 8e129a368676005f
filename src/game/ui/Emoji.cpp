/*
 * Floats emoji bubbles over world objects and animates short-lived marks. ShowEmoji keeps one
 * entry per followed transform and takes a bubble from the pool when the entry has none; Update
 * then moves the shown bubbles after their targets and counts down the timed ones. Hiding detaches
 * the bubble from its entry before it shrinks and returns to the pool. A compact list of shown
 * bubbles sits beside the map, holding pointers into it, so a change that may move the map's
 * entries has to set shownMoved_ before that list is used again. The marks rise, fade and destroy
 * themselves without the pool.
 */
#include "game/ui/Emoji.h"

#include <algorithm>
#include <array>

#include "engine/DestroyCount.h"
#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/PoolManager.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

namespace {

// ToName indexes this by enum value, so the order must follow EmojiType. The strings for Time,
// Work and Idle also become part of their sprite keys in GetEmojiSprite.
constexpr std::array<const char*, 14> kNames = {"Time", "Seat",  "Angry", "Work",  "Idle",  "Bed",   "Food",
                                                "Fridge", "Warehouse", "Cold", "Marvel", "Breed", "happy",
                                                "woodMaterial"};

// Walks down by child index: {0, 1} means the second child of the first child. A missing step
// gives null, which ImageAt accepts.
engine::Transform* Path(engine::Transform* t, std::initializer_list<int> children) {
  for (int i : children) {
    if (!t || t->childCount() <= i) return nullptr;
    t = t->GetChild(i);
  }
  return t;
}

engine::Image* ImageAt(engine::Transform* t) { return t ? t->gameObject()->GetComponent<engine::Image>() : nullptr; }

// Exactly `size`, centred on its parent: a stretched rectangle would add the size to its
// parent's.
void SizeAt(engine::RectTransform* r, engine::Vec2 size, engine::Vec2 at) {
  r->SetAnchorMin({0.5f, 0.5f});
  r->SetAnchorMax({0.5f, 0.5f});
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(at);
}

}  // namespace

const char* ToName(EmojiType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < kNames.size() ? kNames[i] : "";
}

// ---------------------------------------------------------------- bubbles

void Emoji::Awake() { instance = this; }

void Emoji::OnDestroy() {
  // If another instance has already taken over, its pointer must survive the destruction of this
  // one.
  if (instance == this) instance = nullptr;
}

void Emoji::OnCloned(const engine::CloneMap& map) {
  emojiFrame = map.Remap(emojiFrame);
  // The bubbles belong to the source object, so the copy begins with no entries and makes its pool
  // on its own first start.
  emojiObjDict.clear();
  shown_.clear();
  shownMoved_ = false;
  poolMade_ = false;
}

// ShowEmoji calls this as well, because a bubble may be asked for before the component has
// started; the flag turns the second call into nothing.
void Emoji::Start() {
  if (poolMade_) return;
  poolMade_ = true;
  if (engine::GameObject* frame = emojiFrame.get()) {
    PoolManager::Instance()->CreateObjectPool(kPool, frame);
    const engine::Vec3 forward = SceneCanvas::CameraForward();
    // A zero vector has no direction to face, so the frame then keeps its rotation.
    if (forward.Length() > 0) frame->transform()->SetForward(forward);
  }
}

engine::Vec3 Emoji::DefaultOffset(EmojiType type) {
  const engine::Vec3 forward = SceneCanvas::CameraForward();
  const engine::Vec3 right = SceneCanvas::CameraRight();
  // Up, towards the camera and to the left. With forward (0, 0, 1) and right (1, 0, 0) this gives
  // (-0.8, 2.4, -3), and Marvel's x becomes -0.3.
  engine::Vec3 offset = engine::Vec3{0, 1, 0} * 2.4f - forward * 3.0f - right * 0.8f;
  if (type == EmojiType::Marvel) offset = offset + right * 0.5f;
  return offset;
}

std::string Emoji::GetEmojiSprite(EmojiType type) {
  switch (type) {
    case EmojiType::Time:
    case EmojiType::Work:
    case EmojiType::Idle: {
      const std::string name = ToName(type);
      // A key already in the map wins; otherwise the atlas path is joined with the name once and
      // remembered.
      auto it = emojiSprite.find(name);
      if (it != emojiSprite.end()) return it->second;
      const std::string key = emojiSpriteAtlas + "/" + name;
      emojiSprite[name] = key;
      return key;
    }
    case EmojiType::Seat: return seat;
    case EmojiType::Angry: return angry;
    case EmojiType::Bed: return bed;
    case EmojiType::Food: return food;
    case EmojiType::Fridge: return fridge;
    case EmojiType::Warehouse: return warehouse;
    case EmojiType::Cold: return cold;
    case EmojiType::Marvel: return marvel;
    case EmojiType::Breed: return breed;
    case EmojiType::happy: return happy;
    case EmojiType::woodMaterial: return woodMaterial;
  }
  return {};
}

std::string Emoji::GetEmojiSpriteBg(EmojiType type) const {
  const std::size_t i = type == EmojiType::Marvel ? 1 : type == EmojiType::happy ? 2 : 0;
  // A list too short for the kind's background gives an empty key rather than a read past the end.
  return i < sprite.size() ? sprite[i] : std::string();
}

const EmojiObj* Emoji::EntryOf(const engine::Transform* follow) const {
  const Entry* entry = emojiObjDict.find(follow);
  return entry ? &entry->obj : nullptr;
}

engine::GameObject* Emoji::ShowEmoji(engine::Transform* follow, EmojiType emojiType, engine::Vec3 offset) {
  if (!follow) return nullptr;
  Start();
  // An offset shorter than about 0.00001 counts as not given and is replaced by the kind's
  // default.
  if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z < 1e-10f) offset = DefaultOffset(emojiType);
  {
    auto [entry, made] = emojiObjDict.try_emplace(follow);
    // An insertion may move other entries in memory, which would leave the pointers in shown_
    // stale.
    if (made) shownMoved_ = true;
    // The key is a bare address, which a new object can reuse after the old one is destroyed; the
    // entry is then tied to the new object.
    if (made || !entry->follow) entry->follow = engine::Handle<engine::Transform>(follow);
  }
  if (!emojiObjDict.find(follow)->obj.emoji) {
    engine::GameObject* frame = emojiFrame.get();
    engine::GameObject* bubble = frame ? PoolManager::Instance()->GetGameObject(kPool, frame->transform()->parent()) : nullptr;
    if (!bubble) return nullptr;
    bubble->transform()->SetPosition(follow->position() + offset);
    engine::Transform* t = bubble->transform();
    // Every bubble of the world has one size, the boat's call for help too: its tall mark keeps
    // its shape within the same bubble.
    const bool marvelBubble = emojiType == EmojiType::Marvel;
    if (engine::Image* icon = ImageAt(Path(t, {0, 1}))) {
      icon->sprite = GetEmojiSprite(emojiType);
      if (auto* r = icon->rectTransform()) {
        SizeAt(r, marvelBubble ? engine::Vec2{32, 80} : engine::Vec2{80, 80}, {0, 5});
      }
    }
    if (engine::Image* bg = ImageAt(Path(t, {0, 0, 0}))) {
      bg->sprite = GetEmojiSpriteBg(emojiType);
      if (auto* r = bg->rectTransform()) SizeAt(r, {123, 124}, {0, 0});
    }
    // A tween still running on this transform would go on changing the scale set below.
    engine::Tween::Kill(t);
    bubble->SetActive(true);
    t->SetLocalScale(startScale);
    // Looked up again: the entries may have moved while the bubble was made.
    emojiObjDict.find(follow)->obj.emoji = engine::Handle<engine::Transform>(t);
    List(follow);
  }
  EmojiObj& obj = emojiObjDict.find(follow)->obj;
  // A bubble already showing this kind skips all this and just takes the new offset.
  if (emojiType != obj.emojiType) {
    engine::Transform* t = obj.emoji.get();
    engine::Transform* iconT = Path(t, {0, 1});
    if (engine::Image* icon = ImageAt(iconT)) icon->sprite = GetEmojiSprite(emojiType);
    obj.emojiType = emojiType;
    if (iconT) {
      // Switching the icon off and on runs its components' enable step again for the new kind.
      iconT->gameObject()->SetActive(false);
      iconT->gameObject()->SetActive(true);
    }
    if (emojiType == EmojiType::Bed) {
      if (engine::Transform* zzz = t->Find("BubbleImage/ZZZ")) zzz->gameObject()->SetActive(true);
    }
  }
  obj.offset = offset;
  return obj.emoji->gameObject();
}

engine::GameObject* Emoji::ShowEmoji(engine::Transform* follow, EmojiType emojiType, float time, engine::Vec3 offset) {
  engine::GameObject* bubble = ShowEmoji(follow, emojiType, offset);
  // Only a time above 0 counts down in Update; with 0 or less the bubble stays until it is hidden.
  // The overload without a time leaves a countdown already running as it is.
  if (Entry* entry = emojiObjDict.find(follow)) entry->obj.time = time;
  return bubble;
}

// Shrinks the bubble for 0.2 seconds and only then pools it. Callers clear the entry's handle
// first, so a new request during the shrinking takes another bubble instead of this one.
void Emoji::PutAway(engine::Transform* bubble) {
  if (!bubble) return;
  engine::Tween::Kill(bubble);
  // The bubble may be destroyed before the tween ends, so the completion step checks a handle.
  engine::Handle<engine::GameObject> ref(bubble->gameObject());
  engine::Tween::DOScale(bubble, 0.0f, 0.2f).OnComplete([ref] {
    engine::GameObject* o = ref.get();
    if (!o) return;
    if (engine::Transform* zzz = o->transform()->Find("BubbleImage/ZZZ")) zzz->gameObject()->SetActive(false);
    o->SetActive(false);
    if (engine::Runtime::TryCurrent()) PoolManager::Instance()->RemoveGameObject(kPool, o);
  });
}

void Emoji::HideEmoji(engine::Transform* follow) {
  Entry* entry = emojiObjDict.find(follow);
  if (!entry || !entry->obj.emoji) return;
  engine::Transform* bubble = entry->obj.emoji.get();
  // The entry keeps its kind and place: showing the same kind again changes nothing else.
  entry->obj.emoji = {};
  entry->obj.time = -1;
  Unlist(*entry);
  PutAway(bubble);
}

void Emoji::HideEmoji(engine::GameObject* emoji) {
  if (!emoji) return;
  for (auto& [key, entry] : emojiObjDict) {
    // Here the bubble is known but not its target, so the entries are searched. A bubble that
    // belongs to no entry is still put away.
    if (entry.obj.emoji.get() == emoji->transform()) {
      entry.obj.emoji = {};
      entry.obj.time = -1;
      Unlist(entry);
      break;
    }
  }
  PutAway(emoji->transform());
}

// The shown bubbles, with pointers to their entries taken again once the map's entries moved.
void Emoji::Refresh() {
  if (!shownMoved_) return;
  shownMoved_ = false;
  // The keys stay valid when entries move, so each pointer can be found again from its key.
  for (ShownBubble& s : shown_) s.entry = emojiObjDict.find(s.key);
}

void Emoji::List(const engine::Transform* key) {
  Refresh();
  Entry* entry = emojiObjDict.find(key);
  // The stored slot is trusted only if it is in range and holds this key; UINT32_MAX, set by
  // Unlist, fails the range test.
  if (!entry || (entry->shownSlot < shown_.size() && shown_[entry->shownSlot].key == key)) return;
  entry->shownSlot = static_cast<std::uint32_t>(shown_.size());
  shown_.push_back({key, entry});
}

void Emoji::Unlist(Entry& entry) {
  // Has to come first: the check below compares entry addresses, which are stale after a move.
  Refresh();
  const std::size_t at = entry.shownSlot;
  entry.shownSlot = UINT32_MAX;
  if (at >= shown_.size() || shown_[at].entry != &entry) return;
  // The last bubble fills the gap, so removal needs no shifting. Taking A out of A, B, C leaves C,
  // B, and C's slot becomes 0; if the last one itself is removed, no slot needs updating.
  shown_[at] = shown_.back();
  shown_.pop_back();
  if (at < shown_.size()) shown_[at].entry->shownSlot = static_cast<std::uint32_t>(at);
}

void Emoji::Erase(const engine::Transform* key) {
  // Unlisted while the entry still exists, since afterwards its slot could not be read.
  if (Entry* entry = emojiObjDict.find(key)) Unlist(*entry);
  emojiObjDict.erase(key);
  shownMoved_ = true;
}

// A frame moves only the shown bubbles; the entries without one wait as they are.
void Emoji::Update() {
  const float dt = static_cast<float>(engine::Runtime::Current().deltaTime());
  // Only a destroyed object can leave an entry following nothing: then every entry is looked at.
  const std::uint64_t destroyed = engine::DestroyedTreeCount();
  const bool lookForGone = destroyed != sweptAt_;
  sweptAt_ = destroyed;
  Refresh();
  // Hiding reorders shown_, so expired bubbles are gathered here and hidden after the loop.
  std::vector<const engine::Transform*> expired;
  for (const ShownBubble& s : shown_) {
    Entry& entry = *s.entry;
    engine::Transform* follow = entry.follow.get();
    if (!follow) continue;  // put away with the gone ones below
    engine::Transform* bubble = entry.obj.emoji.get();
    if (!bubble) continue;
    bubble->SetPosition(follow->position() + entry.obj.offset);
    if (entry.obj.time > 0) {
      // With 1 second left and frames of 0.4 the time reads 0.6, 0.2, -0.2, and the bubble expires
      // on the third frame.
      entry.obj.time -= dt;
      if (entry.obj.time <= 0) expired.push_back(s.key);
    }
  }
  // Bubbles go in the order of their entries, as they came.
  if (expired.size() > 1) {
    // shown_ has lost its order through the removals that fill gaps from the end, so the order is
    // taken from the map.
    std::vector<const engine::Transform*> ordered;
    for (const auto& [key, entry] : emojiObjDict) {
      if (std::find(expired.begin(), expired.end(), key) != expired.end()) ordered.push_back(key);
    }
    expired.swap(ordered);
  }
  // The cast is harmless here because HideEmoji uses the pointer as a lookup key and does not
  // touch the object.
  for (const engine::Transform* key : expired) HideEmoji(const_cast<engine::Transform*>(key));
  if (!lookForGone) return;
  std::vector<const engine::Transform*> gone;
  for (const auto& [key, entry] : emojiObjDict) {
    if (!entry.follow) gone.push_back(key);
  }
  // Erased in a second pass so the map isn't changed while it is walked. The targets no longer
  // exist, so these keys may be looked up but not dereferenced.
  for (const engine::Transform* key : gone) {
    Entry* entry = emojiObjDict.find(key);
    if (!entry) continue;
    PutAway(entry->obj.emoji.get());
    Erase(key);
  }
}

// ---------------------------------------------------------------- marks

void X2HeadAni::OnCloned(const engine::CloneMap& map) {
  img = map.Remap(img);
  text = map.Remap(text);
}

void X2HeadAni::OnEnable() { Anishow(); }

void X2HeadAni::Init(float value) {
  if (engine::TextGraphic* t = text.get()) t->text = engine::ToText(value);
}

void X2HeadAni::Anishow() {
  engine::Image* image = img.get();
  engine::TextGraphic* label = text.get();
  if (image) image->gameObject()->SetActive(true);
  if (label) label->gameObject()->SetActive(true);
  if (image) FlyTo(image, image->color, true);
  if (label) FlyTo(label, label->color, true);
}

void X2HeadAni::Anishowimg() {
  engine::Image* image = img.get();
  if (engine::TextGraphic* label = text.get()) label->gameObject()->SetActive(false);
  if (!image) return;
  image->gameObject()->SetActive(true);
  // The image starts from its parent's origin here, while Anishow lets it rise from where it
  // stands.
  image->transform()->SetLocalPosition({0, 0, 0});
  FlyTo(image, image->color, true);
}

// Rises to 1.3 in 0.5 seconds while turning opaque in the first 0.1, holds for 0.2, then rises to
// 2.0 while fading out, 1.2 seconds in all. Without needMove both moves aim at the present height,
// so only the fade is seen. The colour is read and written through a handle, as the graphic may be
// gone before the tween ends.
void X2HeadAni::FlyTo(engine::Graphic* graphic, engine::Color c, bool needMove) {
  if (!graphic) return;
  engine::Transform* t = graphic->transform();
  engine::Handle<engine::Graphic> ref(graphic);
  const auto read = [ref] { return ref ? ref->color : engine::Color::white(); };
  const auto write = [ref](engine::Color v) {
    if (engine::Graphic* g = ref.get()) g->color = v;
  };
  const float stay = t->localPosition().y;
  engine::Sequence seq = engine::Tween::NewSequence(t);
  seq.Append(engine::Tween::DOLocalMoveY(t, needMove ? 1.3f : stay, 0.5f));
  seq.Join(engine::Tween::To<engine::Color>(graphic, read, write, engine::Color(c.r, c.g, c.b, 1), 0.1f));
  seq.AppendInterval(0.2f);
  seq.Append(engine::Tween::DOLocalMoveY(t, needMove ? 2.0f : stay, 0.5f));
  seq.Join(engine::Tween::To<engine::Color>(graphic, read, write, engine::Color(c.r, c.g, c.b, 0), 0.5f));
  // The whole mark goes three seconds on, its animations with it.
  engine::Destroy(gameObject(), 3);
}

}  // namespace driftholm

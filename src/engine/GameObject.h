#pragma once
// Scene objects, components and transforms.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace driftholm::engine {

class GameObject;
class Transform;
class RectTransform;
class Runtime;
class Scene;
class Routine;
class CloneMap;

enum class RoutinePolicy {
  StopOnDeactivate,     // dies when its owner's object leaves the active hierarchy
  SurviveDeactivation,  // dies only with its owner
};
using RoutineId = std::uint64_t;

namespace detail {
struct RoutineEntry;
struct PhaseList;
struct TypeKind;
class TypeRegistry;
}  // namespace detail

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awake and in the active hierarchy: the state in which it gets its updates.
  bool isActiveAndEnabled() const { return enabledState_; }

  // Lifecycle. Awake runs inside AddComponent/Instantiate (once the object is active), Start once
  // before the first update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults mark themselves, so the runtime stops calling a phase a component leaves empty.
  virtual void Update() { skipPhases_ |= 1; }
  virtual void FixedUpdate() { skipPhases_ |= 2; }
  virtual void LateUpdate() { skipPhases_ |= 4; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  // After Instantiate: rewire handles that pointed inside the copied tree.
  virtual void OnCloned(const CloneMap& map) {}

  RoutineId StartCoroutine(Routine routine, RoutinePolicy policy = RoutinePolicy::StopOnDeactivate);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  // A named call after `delay` seconds of game time; cancelled by name or all at once.
  void Invoke(std::string name, float delay, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Scheduler;
  friend class Transform;
  friend struct detail::PhaseList;
  friend class detail::TypeRegistry;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  static constexpr std::uint32_t kNoSlot = UINT32_MAX;

  GameObject* gameObject_ = nullptr;
  Cloner cloner_ = nullptr;
  std::uint32_t updateIndex_ = kNoSlot;  // place in the runtime's creation-order list
  std::uint32_t startSlot_ = kNoSlot;    // place in the pending-start list
  std::uint64_t serial_ = 0;             // creation order, for every ordered list it sits in
  // The routines this component owns, in start order (the scheduler links them; the first one's
  // back link is the last one).
  mutable detail::RoutineEntry* routineHead_ = nullptr;
  mutable detail::TypeKind* typeKind_ = nullptr;  // set by the runtime's type lists
  bool isTransform_ = false;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;
  bool destroyed_ = false;
  bool startQueued_ = false;
  unsigned char skipPhases_ = 0;
};

class Transform : public Component {
 public:
  Transform() { isTransform_ = true; }
  Transform(const Transform& other);

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    // A move leaves the world turn and scale of the subtree as they were.
    MarkMoved(kPositionDirty);
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    StoreLocalRotation(q.Normalized());
    MarkMoved(kTurnDirty);
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) {
    StoreLocalRotation(Quat::Euler(e));
    MarkMoved(kTurnDirty);
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    unitScale_ = s.x == 1 && s.y == 1 && s.z == 1;
    MarkMoved();
  }

  // World placement is cached and worked out again only after this transform or an ancestor
  // moved.
  Vec3 position() const {
    if (dirty_ & kPositionDirty) CachePosition();
    return worldPosition_;
  }
  void SetPosition(Vec3 p) {
    // Followers set the same world point frame after frame while their parent stays put: that
    // answer is kept, and the way through the parents is taken only for a new point.
    if (!parent_) {
      SetLocalPosition(p);
    } else if (setValid_ && SameBits(p, setWorld_)) {
      SetLocalPosition(setLocal_);
    } else {
      SetPositionBelow(p);
    }
  }
  Quat rotation() const {
    if (dirty_ & kRotationDirty) CacheRotation();
    return worldRotation_;
  }
  void SetRotation(Quat q);
  // Changes whenever the world rotation may have changed since it was last read (its cache
  // marked out of date), never otherwise; no two transforms ever hold the same value. A caller
  // that kept it beside the rotation it read knows, while it is unchanged, that a fresh read
  // gives the same bits.
  std::uint64_t turnStamp() const { return turnStamp_; }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  Vec3 lossyScale() const {
    if (dirty_ & kScaleDirty) CacheScale();
    return worldScale_;
  }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }
  void LookAt(Vec3 target, Vec3 worldUp = Vec3::up());
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }
  Vec3 TransformVector(Vec3 v) const;

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a descendant by slash path ("BarBg/Bar").
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* root() const;
  bool IsChildOf(const Transform* ancestor) const;
  // A rectangle transform (without a cast).
  bool isRect() const { return isRect_; }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class RectTransform;
  static constexpr unsigned char kPositionDirty = 1, kRotationDirty = 2, kScaleDirty = 4, kAllDirty = 7;
  // A turn moves the points below it too.
  static constexpr unsigned char kTurnDirty = kPositionDirty | kRotationDirty;

  // A transform with a cache out of date has it out of date in all its descendants, so marking
  // stops at the first one that already has all of `what`.
  void MarkMoved(unsigned char what = kAllDirty) {
    if ((dirty_ & what) != what) MarkSubtreeMoved(what);
  }
  void MarkSubtreeMoved(unsigned char what);
  void SetPositionBelow(Vec3 p);
  static bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
  void CachePosition() const;
  void CacheRotation() const;
  void CacheScale() const;
  // The rotation with what the way back to local space needs of it, kept beside it.
  void StoreLocalRotation(Quat q) {
    localRotation_ = q;
    localRotationInverse_ = q.Inverse();
    noRotation_ = q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0;
  }

  // The caches come first: what a walk over the tree reads (the local placement, the children,
  // a rectangle's fields) then stays on as few cache lines as before.
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Most levels of a tree neither turn nor scale: their steps between spaces are a plain offset.
  Quat localRotationInverse_ = Quat{}.Inverse();
  // The last world point set and the local point it came to, good until the parent is marked
  // moved (which clears it: no count to wrap).
  Vec3 setWorld_{};
  Vec3 setLocal_{};
  bool setValid_ = false;
  static std::uint64_t NextTurnStamp();
  std::uint64_t turnStamp_ = NextTurnStamp();
  mutable unsigned char dirty_ = kAllDirty;
  bool isRect_ = false;
  bool noRotation_ = true;
  bool unitScale_ = true;
};

// The rectangle transform of UI elements: anchors and pivot relative to the parent rectangle.
// The placement lives in the transform's local position (pivot relative to the parent's pivot),
// so world positions, tweens of position and the rectangle agree. The anchored position is the
// offset of the pivot from the anchor reference point and is what a parent resize keeps: after
// the parent's rectangle changes, the local position follows on the next read of this rectangle
// (or at once when the change was made through a rectangle setter).
class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  RectTransform() { isRect_ = true; }
  RectTransform(const RectTransform&) = default;

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 s);
  Vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 a);
  Vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 a);
  Vec2 pivot() const { return pivot_; }
  void SetPivot(Vec2 p);

  // The rectangle in its own space (pivot at the origin).
  Rect rect() const;
  // The size resolved against the parent rectangle.
  Vec2 size() const;
  void SetSize(Vec2 size);
  void SetWidth(float w);
  void SetHeight(float h);
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Corners in world space: bottom-left, top-left, top-right, bottom-right. On a screen-overlay
  // canvas world space is screen pixels.
  void GetWorldCorners(Vec3 corners[4]) const;
  // Axis-aligned bounds of the world corners (lower-left corner and size).
  Rect WorldRect() const;

  // Brings the local position of this rectangle and its ancestors in step with their anchored
  // positions. Readers call it for you; the UI pass uses the form that is told the parent size.
  void ResolvePlacement() const;
  void ResolvePlacement(bool parentIsRect, Vec2 parentSize, Vec2 parentPivot) const {
    Vec2 ref = parentIsRect ? AnchorReference(parentSize, parentPivot) : Vec2{0, 0};
    Vec3 lp = localPosition();
    if (!(lp == placedLocal_)) {
      // Moved through the transform (a tween of position, a reparent keeping world placement).
      anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
      placedLocal_ = lp;
      return;
    }
    Vec3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    if (!(want == lp)) {
      const_cast<RectTransform*>(this)->SetLocalPosition(want);
      placedLocal_ = want;
    }
  }

 private:
  template <class F>
  void ChangeRect(F&& change);
  void ResolveSubtree() const;
  // The point of the parent's rectangle (in the parent's space) that the anchored position is
  // measured from: the anchor span blended by this rectangle's pivot.
  Vec2 AnchorReference(Vec2 ps, Vec2 pp) const {
    return {ps.x * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x - pp.x),
            ps.y * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y - pp.y)};
  }
  Vec2 ParentSize() const;

  mutable Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  // The local position this rectangle last wrote or saw; any other value was set from outside.
  mutable Vec3 placedLocal_{};
};

class GameObject final : public Object {
 public:
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Creates an object in the active scene. `ui` gives it a rectangle transform.
  static GameObject* Create(std::string name = "GameObject", bool ui = false);
  // First active object by name, or by slash path from a root ("Canvas/LoadingText").
  static GameObject* Find(std::string_view nameOrPath);

  const std::string& name() const { return name_; }
  void SetName(std::string name) {
    name_ = std::move(name);
    ++changes_;
  }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) {
    tag_ = std::move(tag);
    ++changes_;
  }
  // Counts the changes to its components, name and tag: one who keeps what they found on the
  // object (the window's scene walk) knows by it that the find still holds.
  std::uint32_t changes() const { return changes_; }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  RectTransform* rectTransform() const;
  Scene* scene() const;

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    if constexpr (std::is_copy_constructible_v<T>) {
      owned->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    }
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const Found& f : found_) {
      if (f.type == type) return static_cast<T*>(f.component);
    }
    T* hit = nullptr;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if ((hit = dynamic_cast<T*>(c.get()))) break;
    }
    found_[nextFound_] = {type, hit};
    nextFound_ = static_cast<unsigned char>((nextFound_ + 1) % kFoundSlots);
    return hit;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Self first, then children depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform_->parent() ? o->transform_->parent()->gameObject() : nullptr) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  friend class Component;
  friend class Transform;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> component);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_->children()) child->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  // What GetComponent found last, by the type asked for (a null find too): the jobs ask a
  // survivor for its parts many times a frame. Forgotten whenever a component comes or goes.
  struct Found {
    const std::type_info* type = nullptr;
    void* component = nullptr;
  };
  static constexpr unsigned char kFoundSlots = 2;
  mutable Found found_[kFoundSlots];
  mutable unsigned char nextFound_ = 0;
  void ForgetFound() const {
    for (Found& f : found_) f = {};
    ++changes_;
  }
  mutable std::uint32_t changes_ = 0;
  std::size_t rootHint_ = 0;           // where it went into its scene's roots, when it is a root
  std::size_t objectSlot_ = SIZE_MAX;  // its place in the runtime's list of owned objects
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// Maps originals to their copies during Instantiate. Filled while the tree is copied, read
// after: a flat list, sorted on the first look-up.
class CloneMap {
 public:
  template <class T>
  Handle<T> Remap(const Handle<T>& h) const {
    T* p = h.get();
    if (!p) return {};
    Object* to = Lookup(static_cast<const Object*>(p));
    if (!to) return h;
    return Handle<T>(dynamic_cast<T*>(to));
  }
  template <class T>
  T* Remap(T* p) const {
    if (!p) return nullptr;
    Object* to = Lookup(static_cast<const Object*>(p));
    return to ? dynamic_cast<T*>(to) : p;
  }
  void Add(const Object* from, Object* to) {
    pairs_.emplace_back(from, to);
    sorted_ = false;
  }

 private:
  Object* Lookup(const Object* from) const;
  mutable std::vector<std::pair<const Object*, Object*>> pairs_;
  mutable bool sorted_ = true;
};

// Copies an object tree with its components. The copy keeps the template's name and becomes the
// last child of `parent` (or a root of the active scene).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
// Destroyed at the end of this frame, or `delay` seconds of game time later.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// Kept across scene loads (moves the object's root).
void DontDestroyOnLoad(GameObject* object);

}  // namespace driftholm::engine

/*
 * Implements components, transforms, rectangles and game objects on top of the current Runtime,
 * which creates, clones, destroys and activates them and runs their routines. A transform stores
 * local values and caches the world ones: a change marks the subtree dirty, and a cache is worked
 * out again from its ancestors down. Rectangles add a layer in which anchors, pivot and parent
 * size decide the local position, so their size, anchor and pivot setters settle the subtree's
 * placement before and after the change. A new parent or a SetActive call ends in
 * Runtime::SetActiveState, which is told whether the parent is active.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/RoutineScheduler.h"

namespace driftholm::engine {

// ---------------------------------------------------------------- component

Component::Component(const Component& other)
    : Object(other), isTransform_(other.isTransform_), enabled_(other.enabled_) {}

Component::~Component() {
  // The scheduler's entries are linked from this component, so they have to be detached before its
  // memory goes.
  if (routineHead_) Scheduler::Detach(this);
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored in every case, but the runtime hears of it only for a component that has
  // awoken, is not destroyed and sits on an active object.
  if (destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) return;
  auto& rt = Runtime::Current();
  if (enabled) {
    rt.ActivateComponent(this);
  } else {
    rt.DeactivateComponent(this);
  }
}

RoutineId Component::StartCoroutine(Routine routine, RoutinePolicy policy) {
  return Runtime::Current().StartRoutine(this, std::move(routine), policy);
}
void Component::StopCoroutine(RoutineId id) { Runtime::Current().StopRoutine(id); }
void Component::StopAllCoroutines() { Runtime::Current().StopRoutines(this); }

namespace {
// Both parameters are taken by value so that they live in the coroutine's frame: the caller's
// arguments are long gone when the wait ends.
Routine InvokeAfter(float delay, std::function<void()> fn) {
  co_await WaitForSeconds{delay};
  if (fn) fn();
}
}  // namespace

// An invoke is an ordinary routine whose tag is the prefix plus the name. The tag is what
// CancelInvoke and IsInvoking match on, so several invokes of one name are cancelled together. The
// policy lets it go on when the object is deactivated.
void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  Runtime::Current().StartRoutine(this, InvokeAfter(delay, std::move(fn)), RoutinePolicy::SurviveDeactivation,
                                  std::string(detail::kInvokePrefix) + name);
}
void Component::CancelInvoke(std::string_view name) {
  Runtime::Current().scheduler_->StopOwnerWhere(
      this, [name](const detail::RoutineEntry& e) { return detail::IsInvokeTag(e.tag, name); });
}
void Component::CancelInvoke() {
  // Every invoke carries the prefix; ordinary routines keep running.
  Runtime::Current().scheduler_->StopOwnerWhere(
      this, [](const detail::RoutineEntry& e) { return detail::IsInvokeTag(e.tag); });
}
bool Component::IsInvoking(std::string_view name) const {
  for (const detail::RoutineEntry* e = routineHead_; e; e = e->ownerNext) {
    if (detail::IsInvokeTag(e->tag, name)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- transform

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_),
      localRotationInverse_(other.localRotationInverse_),
      isRect_(other.isRect_),
      noRotation_(other.noRotation_),
      unitScale_(other.unitScale_) {}

namespace {
// Per thread, as the runtimes are: stamps are only compared within one world.
thread_local std::uint64_t g_turnStamps = 0;
}  // namespace

// Counts up before returning, so the first stamp is 1 and differs from the counter's starting 0.
std::uint64_t Transform::NextTurnStamp() { return ++g_turnStamps; }

void Transform::MarkSubtreeMoved(unsigned char what) {
  dirty_ |= what;
  // Every change of the world rotation marks it here first: its cache is clean until then.
  if (what & kRotationDirty) turnStamp_ = NextTurnStamp();
  for (Transform* c : children_) {
    // A world point set below is good only while this transform stays where it was.
    c->setValid_ = false;
    // A child that already has all these bits is skipped with its whole subtree, because nothing
    // below a dirty transform is clean. Its setValid_ has to be cleared before this test, as a
    // skipped child may still hold a world point.
    if ((c->dirty_ & what) != what) c->MarkSubtreeMoved(what);
  }
}

// Each cache is worked out with the same arithmetic as walking up the parents, so a cached value
// is bit for bit the value a fresh walk would give. An ancestor is cleaned before its
// descendant: a clean transform never sits below a dirty one.
void Transform::CachePosition() const {
  if (parent_) {
    // Called for its effect, not its result: TransformPoint works from local values up the chain
    // and leaves the parent's cache as it was, so without this call a clean position could sit
    // below a dirty one.
    parent_->position();
    worldPosition_ = parent_->TransformPoint(localPosition_);
  } else {
    worldPosition_ = localPosition_;
  }
  dirty_ &= static_cast<unsigned char>(~kPositionDirty);
}

void Transform::CacheRotation() const {
  worldRotation_ = parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
  dirty_ &= static_cast<unsigned char>(~kRotationDirty);
}

void Transform::CacheScale() const {
  // World scale is a product per axis that leaves rotation out: a parent of (2, 1, 1) and a local
  // (3, 1, 1) give (6, 1, 1) however the child is turned.
  worldScale_ = parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
  dirty_ &= static_cast<unsigned char>(~kScaleDirty);
}

namespace {
std::uint32_t TransformFloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }
// A zero of negative sign (its one bit pattern): an offset holding one may turn a sum's zero
// negative, where the rotation's arithmetic would have given a positive one.
bool HasNegativeZero(Vec3 v) {
  // Compared as bits because -0.0f == 0.0f is true for floats and would not tell the two zeros
  // apart.
  constexpr std::uint32_t kNegativeZero = 0x80000000u;
  return (TransformFloatBits(v.x) == kNegativeZero) | (TransformFloatBits(v.y) == kNegativeZero) |
         (TransformFloatBits(v.z) == kNegativeZero);
}
// No coordinate is a zero of either sign; a NaN is not one, as with `!= 0`.
bool HasNoZeroCoordinate(Vec3 v) {
  // Masking the sign bit makes both zeros compare as 0, while a NaN keeps its exponent bits and
  // counts as not zero.
  constexpr std::uint32_t kMagnitude = 0x7fffffffu;
  return ((TransformFloatBits(v.x) & kMagnitude) != 0) & ((TransformFloatBits(v.y) & kMagnitude) != 0) &
         ((TransformFloatBits(v.z) & kMagnitude) != 0);
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 p) const {
  // Without a turn or a scale the rotation and the scale give back their input bit for bit
  // (zeros aside, which adding the offset settles): the offset alone is the same sum.
  const Vec3 local = noRotation_ && unitScale_ && !HasNegativeZero(localPosition_)
                         ? p + localPosition_
                         : localRotation_ * Vec3::Scale(localScale_, p) + localPosition_;
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint from the outermost ancestor inwards: take off the offset, turn back, then
// divide by the scale. With offset 10, scale 2 and no turn, a point at 16 gives 6 and then 3. An
// axis with a scale of nearly zero cannot be undone and yields 0 instead of an infinity.
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  const Vec3 d = inParent - localPosition_;
  // No turn adds only zeros to a (finite) point: without a zero in it, whose sign the sum could
  // change, it comes back bit for bit.
  Vec3 v = noRotation_ && HasNoZeroCoordinate(d) ? d : localRotationInverse_ * d;
  // Dividing by one changes nothing.
  if (unitScale_) return v;
  auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

// A vector is a direction with a length, so the offsets are left out on every level and only scale
// and turn apply.
Vec3 Transform::TransformVector(Vec3 v) const {
  Vec3 local = localRotation_ * Vec3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

// Needs a parent, which it reads without a test. Going to local space and back rarely gives the
// same bits, so the exact world point is kept beside the local one it led to.
void Transform::SetPositionBelow(Vec3 p) {
  const Vec3 local = parent_->InverseTransformPoint(p);
  // A parent whose position is out of date is not marked again when an ancestor moves, so a
  // point set under it could not be told stale; every change above a clean parent marks its
  // position, and marking it clears this.
  setValid_ = !(parent_->dirty_ & kPositionDirty);
  setWorld_ = p;
  setLocal_ = local;
  SetLocalPosition(local);
}

void Transform::SetRotation(Quat q) {
  // World rotation is parent times local, so the local one is the parent's inverse times the
  // wanted one, in that order. Normalizing keeps rounding errors from building up over repeated
  // calls.
  StoreLocalRotation(parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q.Normalized());
  MarkMoved(kTurnDirty);
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (d.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

// Moves the transform between child lists or a scene's roots, hands the new scene to the whole
// subtree and then brings the active state in line with the new parent. The same parent again is a
// no-op, and a parent inside this subtree is refused, since the cycle would make every walk up the
// chain endless.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Log::Error("cannot parent '" + gameObject()->name() + "' under its own descendant");
    return;
  }
  auto& rt = Runtime::Current();
  // The world values must be read before the links change, because afterwards they would be worked
  // out under the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  GameObject* o = gameObject();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    rt.RemoveRoot(o);
  }
  parent_ = parent;
  // The remembered world point was set under the old parent and says nothing about the new one.
  setValid_ = false;
  MarkMoved();
  Scene* scene = nullptr;
  if (parent) {
    parent->children_.push_back(this);
    scene = parent->gameObject()->scene_;
  } else {
    scene = rt.active_ ? rt.active_ : rt.persistent_.get();
    rt.AddRoot(o, scene);
  }
  // Each object stores its own scene pointer, so all descendants have to be updated along with
  // this one. The explicit stack spares deep trees the recursion.
  std::vector<Transform*> stack{this};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject()->scene_ = scene;
    for (Transform* c : t->children_) stack.push_back(c);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
    // A world scale of 2 under a parent of 4 gives a local 0.5. Under a parent scale of nearly
    // zero no local value could restore it, so the world scale itself is kept as the local one,
    // unlike InverseTransformPoint, which gives 0.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  bool parentActive = !parent || parent->gameObject()->activeInHierarchy();
  // Comes last, so that links, scene and placement are already the new ones when components are
  // switched on or off.
  rt.SetActiveState(o, parentActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("child index out of range on '" + gameObject()->name() + "'");
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

// Follows a path such as "a/b" one level at a time, taking the first child with a matching name.
// It does not go back: if the first "a" has no "b", the result is null even when a second "a" has
// one. An empty path gives null too, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_) {
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = nullptr;
  if (parent_) {
    list = &parent_->children_;
    auto it = std::find(list->begin(), list->end(), this);
    return static_cast<int>(it - list->begin());
  }
  const auto& roots = gameObject()->scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), gameObject());
  return static_cast<int>(it - roots.begin());
}

// The index counts in the list without this transform, as it is taken out first: in [A, B, C],
// moving A to 1 leaves [B, C] and gives [B, A, C]. Clamping to the shortened size lets a large
// index mean the end.
void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    auto& list = parent_->children_;
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    return;
  }
  auto& roots = gameObject()->scene_->roots_;
  std::erase(roots, gameObject());
  index = std::clamp(index, 0, static_cast<int>(roots.size()));
  roots.insert(roots.begin() + index, gameObject());
  // Only the moved object's hint is written; roots that shifted to make room keep the value they
  // had.
  gameObject()->rootHint_ = static_cast<std::size_t>(index);
}

// Any number above the sibling count would do, since SetSiblingIndex clamps it to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself, because the walk starts at this one. A null ancestor is
// never matched and gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

// ---------------------------------------------------------------- rect transform

namespace {
const RectTransform* RectParent(const Transform* t) {
  const Transform* p = t->parent();
  return p && p->isRect() ? static_cast<const RectTransform*>(p) : nullptr;
}

// Ancestors first: a rectangle's world placement reads theirs.
void ResolveFromTop(const Transform* t) {
  if (t->parent()) ResolveFromTop(t->parent());
  if (!t->isRect()) return;
  const RectTransform* p = RectParent(t);
  static_cast<const RectTransform*>(t)->ResolvePlacement(p != nullptr, p ? p->size() : Vec2{},
                                                         p ? p->pivot() : Vec2{});
}
}  // namespace

// Without a rectangle as direct parent the size is zero, so the anchors add nothing and size()
// comes down to sizeDelta_.
Vec2 RectTransform::ParentSize() const {
  const RectTransform* p = RectParent(this);
  return p ? p->size() : Vec2{0, 0};
}

// The anchors span a share of the parent and sizeDelta_ is added to it: a parent 200 wide with
// anchors at 0.25 and 0.75 gives 100, and a delta of 20 makes 120. The parent's size is worked out
// the same way, up the chain.
Vec2 RectTransform::size() const {
  Vec2 ps = ParentSize();
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

// In local space with the pivot at the origin: a width of 100 and a pivot of 0.25 put the left
// edge at -25 and the right one at 75.
Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::ResolvePlacement() const { ResolveFromTop(this); }

// Settles this rectangle and the rectangles below it, parents before children. A child that is no
// rectangle ends the descent there: a rectangle under it has no rectangle parent, so no size from
// up here reaches it.
void RectTransform::ResolveSubtree() const {
  const RectTransform* p = RectParent(this);
  ResolvePlacement(p != nullptr, p ? p->size() : Vec2{}, p ? p->pivot_ : Vec2{});
  std::vector<const RectTransform*> stack{this};
  while (!stack.empty()) {
    const RectTransform* r = stack.back();
    stack.pop_back();
    Vec2 s = r->size();
    for (Transform* c : r->children()) {
      if (c->isRect()) {
        auto* cr = static_cast<const RectTransform*>(c);
        cr->ResolvePlacement(true, s, r->pivot_);
        stack.push_back(cr);
      }
    }
  }
}

// A change of size, anchors or pivot keeps the anchored positions of this rectangle and of every
// rectangle below it, as a parent resize must.
template <class F>
void RectTransform::ChangeRect(F&& change) {
  // The first pass settles placements against the old size, anchors and pivot, while those can
  // still be read; the second places everything by the new ones. Leaving out the first would
  // measure a pending move against the wrong rectangle.
  ResolveSubtree();
  change();
  ResolveSubtree();
}

Vec2 RectTransform::anchoredPosition() const {
  ResolvePlacement();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  // Anything still pending is settled first, so it cannot later override the position set here.
  // The depth, z, is kept from the local position.
  ResolvePlacement();
  anchoredPosition_ = p;
  const RectTransform* parent = RectParent(this);
  Vec2 ref = parent ? AnchorReference(parent->size(), parent->pivot_) : Vec2{0, 0};
  Vec3 lp = localPosition();
  placedLocal_ = {ref.x + p.x, ref.y + p.y, lp.z};
  SetLocalPosition(placedLocal_);
}

void RectTransform::SetSizeDelta(Vec2 s) {
  if (s == sizeDelta_) return;
  ChangeRect([&] { sizeDelta_ = s; });
}
void RectTransform::SetAnchorMin(Vec2 a) {
  if (a == anchorMin_) return;
  ChangeRect([&] { anchorMin_ = a; });
}
void RectTransform::SetAnchorMax(Vec2 a) {
  if (a == anchorMax_) return;
  ChangeRect([&] { anchorMax_ = a; });
}
void RectTransform::SetPivot(Vec2 p) {
  if (p == pivot_) return;
  ChangeRect([&] { pivot_ = p; });
}

void RectTransform::SetSize(Vec2 s) {
  Vec2 ps = ParentSize();
  SetSizeDelta({s.x - ps.x * (anchorMax_.x - anchorMin_.x), s.y - ps.y * (anchorMax_.y - anchorMin_.y)});
}
void RectTransform::SetWidth(float w) { SetSize({w, size().y}); }
void RectTransform::SetHeight(float h) { SetSize({size().x, h}); }
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float s) {
  if (axis == Axis::Horizontal) {
    SetWidth(s);
  } else {
    SetHeight(s);
  }
}

// The corners run bottom left, top left, top right, bottom right. Placement is settled first
// because TransformPoint reads the stored local position as it stands.
void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
  ResolvePlacement();
  Rect r = rect();
  corners[0] = TransformPoint({r.xMin(), r.yMin(), 0});
  corners[1] = TransformPoint({r.xMin(), r.yMax(), 0});
  corners[2] = TransformPoint({r.xMax(), r.yMax(), 0});
  corners[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::WorldRect() const {
  Vec3 c[4];
  GetWorldCorners(c);
  const Vec2 flat[4] = {{c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
  return Enclosing(flat, 4);
}

// ---------------------------------------------------------------- game object

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, bool ui) { return Runtime::Current().CreateObject(std::move(name), ui); }

GameObject* GameObject::Find(std::string_view nameOrPath) { return Runtime::Current().FindByNameOrPath(nameOrPath); }

Scene* GameObject::scene() const { return scene_; }

RectTransform* GameObject::rectTransform() const {
  return transform_ && transform_->isRect() ? static_cast<RectTransform*>(transform_) : nullptr;
}

// Stores the object's own wish even under an inactive parent; whether it is active in the
// hierarchy also depends on the parent's state, passed on here.
void GameObject::SetActive(bool active) {
  if (destroyed_) return;
  activeSelf_ = active;
  auto* p = transform_->parent();
  bool parentActive = !p || p->gameObject()->activeInHierarchy();
  Runtime::Current().SetActiveState(this, parentActive);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  auto& rt = Runtime::Current();
  Component* c = component.get();
  c->gameObject_ = this;
  if (c->isTransform_) {
    auto* t = static_cast<Transform*>(c);
    // An object has one transform for life. A second one is refused before it reaches the list,
    // and the unique_ptr destroys it on return.
    if (transform_) {
      Log::Error("'" + name_ + "' already has a transform");
      return;
    }
    transform_ = t;
  }
  components_.push_back(std::move(component));
  ForgetFound();
  rt.RegisterComponent(c);
  // Waking comes last, when the component is owned by the object and registered. On an inactive
  // object it does not happen here.
  if (activeInHierarchy_) rt.OnAwake(c);
}

// ---------------------------------------------------------------- clone map

Object* CloneMap::Lookup(const Object* from) const {
  if (!sorted_) {
    // A later Add of the same original wins, as it did in a map.
    std::stable_sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Running unique backwards keeps the last pair of each original: (A,1), (A,2), (B,3) ends as
    // (A,2), (B,3) at the back, and last.base() marks where the kept ones begin. The stable sort
    // matters, as it leaves equal originals in the order they were added.
    auto last = std::unique(pairs_.rbegin(), pairs_.rend(), [](const auto& a, const auto& b) { return a.first == b.first; });
    pairs_.erase(pairs_.begin(), last.base());
    sorted_ = true;
  }
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), from, [](const auto& p, const Object* f) { return p.first < f; });
  return it != pairs_.end() && it->first == from ? it->second : nullptr;
}

// ---------------------------------------------------------------- free functions

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  return Runtime::Current().CloneTree(original, parent, worldPositionStays);
}

GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
  GameObject* copy = Runtime::Current().CloneTree(original, parent, false);
  if (copy) {
    // These are world values, so they are set after the copy has its parent and are converted to
    // local ones under it. A null copy is passed on to the caller.
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
  }
  return copy;
}

void Destroy(GameObject* object, float delay) { Runtime::Current().DestroyObject(object, delay); }
void Destroy(Component* component, float delay) { Runtime::Current().DestroyComponent(component, delay); }
void DestroyImmediate(GameObject* object) { Runtime::Current().DestroyObjectNow(object); }
void DestroyImmediate(Component* component) { Runtime::Current().DestroyComponentNow(component); }
void DontDestroyOnLoad(GameObject* object) { Runtime::Current().MarkPersistent(object); }

}  // namespace driftholm::engine

/*
 * Flattens the active canvases into a back-to-front draw list, and finds the topmost graphic under
 * a screen point by walking the live tree or by scanning such a list. Both walks hand a Parent
 * (transform and rectangle) and a Ctx (canvas, groups, clip) down the hierarchy, and get each
 * object's components from Node, which is backed by a hash map and a per-walk memo. One shared
 * UITree holds the scratch state, so a pass must end before the next begins. Visit, BatchContext
 * and HitVisit repeat the same size, group and clip rules; changing one alone makes taps disagree
 * with the picture.
 */
#include "engine/ui/UITree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/Runtime.h"
#include "engine/ui/Mask.h"
#include "engine/ui/NodeCache.h"

namespace driftholm::engine {

namespace {

// Rotation-scale rows and translation: world = M * local. Most UI transforms only scale and
// move, so those take a short path.
struct Affine {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  // Once false it stays false for everything below, since a product is aligned only when both
  // factors are; rotations that cancel out do not bring the short path back.
  bool axisAligned = true;  // m is diagonal apart from the translation

  static Affine FromTransform(const Transform& t) {
    Affine a;
    Vec3 p = t.localPosition(), s = t.localScale();
    Quat q = t.localRotation();
    // Exact zeros are meant: with no x, y or z part a unit quaternion is the identity rotation,
    // whatever the sign of w.
    if (q.x == 0 && q.y == 0 && q.z == 0) {
      a.m[0][0] = s.x;
      a.m[1][1] = s.y;
      a.m[2][2] = s.z;
    } else {
      a.axisAligned = false;
      float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
      float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
      float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
      // The standard matrix of a unit quaternion; a quaternion of another length would skew the
      // result.
      float r[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                       {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                       {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
      for (int i = 0; i < 3; ++i) {
        // Scaling whole columns applies the scale before the rotation, in the object's own axes.
        a.m[i][0] = r[i][0] * s.x;
        a.m[i][1] = r[i][1] * s.y;
        a.m[i][2] = r[i][2] * s.z;
      }
    }
    a.m[0][3] = p.x;
    a.m[1][3] = p.y;
    a.m[2][3] = p.z;
    return a;
  }

  // Parent on the left, child on the right. With a parent scale of 2 at x 10 and a child at x 5,
  // the child lands at 2 * 5 + 10 = 20.
  Affine operator*(const Affine& b) const {
    Affine r;
    if (axisAligned && b.axisAligned) {
      for (int i = 0; i < 3; ++i) {
        r.m[i][i] = m[i][i] * b.m[i][i];
        r.m[i][3] = m[i][i] * b.m[i][3] + m[i][3];
      }
      return r;
    }
    r.axisAligned = false;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        float v = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        // The missing fourth row counts as 0 0 0 1, so this row's translation enters the last
        // column alone.
        if (j == 3) v += m[i][3];
        r.m[i][j] = v;
      }
    }
    return r;
  }

  // Takes a point on the rectangle's plane, local z being 0, which is why the third column is not
  // read.
  Vec3 Apply(float x, float y) const {
    if (axisAligned) return {m[0][0] * x + m[0][3], m[1][1] * y + m[1][3], m[2][3]};
    return {m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3], m[2][0] * x + m[2][1] * y + m[2][3]};
  }
};

// Collects the ancestors from the transform upwards, then multiplies from the root down, because a
// parent must stand left of its child. Null gives the identity.
Affine WorldOf(const Transform* t) {
  std::vector<const Transform*> chain;
  for (; t; t = t->parent()) chain.push_back(t);
  Affine a;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) a = a * Affine::FromTransform(**it);
  return a;
}

Rect Bounds(const Vec2 p[4]) { return Enclosing(p, 4); }

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that do not meet give zero size, not a negative one: for x spans 0 to 10 and 20 to
  // 30 the width is max(0, 10 - 20) = 0, and the half-open test then finds no point inside.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Left and bottom edges belong to a rectangle, right and top ones to its neighbour.
bool HalfOpenContains(const Rect& r, Vec2 p) { return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax(); }

// Positive when p lies left of the line from a to b, negative on its right, zero on it: a (0, 0),
// b (1, 0) and p (0, 1) give 1.
float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Needs the corners in the order min-min, min-max, max-max, max-min. An upright quad uses the
// half-open rule, so a point on the seam of two neighbours hits one of them; a turned quad counts
// its edges as inside.
bool InQuad(const Vec2 q[4], Vec2 p) {
  bool axisAligned = q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[3].y && q[1].y == q[2].y;
  if (axisAligned) return HalfOpenContains(Bounds(q), p);
  // Convex quad, either winding.
  bool anyNeg = false, anyPos = false;
  for (int i = 0; i < 4; ++i) {
    float c = Cross(q[i], q[(i + 1) % 4], p);
    anyNeg = anyNeg || c < 0;
    anyPos = anyPos || c > 0;
  }
  // Inside a convex quad the point is on the same side of all four edges, so mixed signs mean
  // outside.
  return !(anyNeg && anyPos);
}

}  // namespace

// The UI components of one object and the anchors of all its components, which tell whether the
// component list is still the one they were found in. Holding the anchors keeps their addresses
// from being handed to new components, so a replaced component always shows as a change.
struct UIParts {
  // Anchors up to this number sit in the record itself, so checking an object with few components
  // does not reach into its node.
  static constexpr std::size_t kInline = 6;
  // A count no real component list has, so a new record fails StillValid and is filled on its
  // first lookup.
  std::uint32_t count = UINT32_MAX;
  std::array<const detail::Anchor*, kInline> anchors{};
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  Graphic* graphic = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  // The first live Mask or RectMask2D; the walks treat both alike, as a rectangle.
  Component* clipper = nullptr;
};

// The record NodeCache stores; `key` and `lastUsed` are the two members that template requires.
struct UINode {
  UIParts parts;
  std::uint64_t lastUsed = 0;
  const GameObject* key = nullptr;
  std::vector<const detail::Anchor*> more;  // anchors past the inline ones
  // Shared ownership of the anchors whose raw addresses are compared.
  std::vector<std::shared_ptr<detail::Anchor>> keep;
};

class UITree {
 public:
  static UITree& Instance() {
    static UITree tree;
    return tree;
  }

  void Build(std::vector<UIDrawItem>& out, bool raycastOnly);
  // The topmost raycast target under the point: the same rules as the list, walked from the top
  // and stopped at the first hit.
  RaycastResult Raycast(Vec2 p);
  // The parts of an object; the reference holds until the next lookup.
  const UIParts& Node(const GameObject* o);
  RaycastResult RaycastPass(Vec2 p);

 private:
  // The items of one root canvas or one sorting canvas below it. Batches are sorted as wholes, so
  // the order inside a batch stays the order of the walk.
  struct Batch {
    Canvas* canvas;
    bool world;
    int order;
    std::uint64_t creation;
    std::vector<UIDrawItem> items;
  };
  // What a subtree inherits from above. The batch is an index, not a pointer, because NewBatch may
  // grow the vector and move the batches in the middle of a walk.
  struct Ctx {
    std::size_t batch;
    Canvas* canvas;
    bool raycaster;
    bool world;
    const ScreenProjection* projection;
    float alpha;
    bool blocks;
    bool clipped;
    Rect clip;
  };
  // `size` and `pivot` carry meaning when `isRect` is set; a child of a plain transform takes its
  // size from sizeDelta alone.
  struct Parent {
    Affine world;
    bool isRect;
    Vec2 size, pivot;
  };

  // A canvas that starts its own walk in a raycast, with its sort keys and the state BatchContext
  // gathered above it.
  struct TopBatch {
    Canvas* canvas;
    bool world;
    int order;
    std::uint64_t creation;
    Parent parent;
    Ctx ctx;
  };
  bool CollectRoots();
  bool BatchContext(Canvas* c, TopBatch* out);
  Graphic* HitVisit(Transform* t, const Parent& parent, const Ctx& ctx, bool isBatchRoot, Vec2 p);

  std::size_t NewBatch(Canvas* c, bool world);
  void Visit(Transform* t, const Parent& parent, const Ctx& ctx, bool isRoot);
  void Emit(Graphic* g, const Affine& world, Vec2 size, Vec2 pivot, const Ctx& ctx);
  bool Project(const Ctx& ctx, Vec3 w, Vec2* screen) const;

  // The objects a pass looked up, in order, with a copy of their parts. Frame to frame a pass
  // meets the same objects in the same order, so the next pass reads each one's parts at its
  // place in this list: no hashing, and memory read front to back.
  struct MemoEntry {
    const GameObject* key;
    UINode* node;
    UIParts parts;
  };
  struct Memo {
    std::vector<MemoEntry> entries;
    std::size_t cursor = 0;
  };
  static bool StillValid(const UIParts& parts, const UINode* node, const GameObject* o);
  void BeginPass(Memo* memo) {
    walk_ = memo;
    memo->cursor = 0;
  }
  void EndPass() {
    // Drops what lies past the last object met. A raycast that stops at an early hit therefore
    // leaves a short memo, and a longer walk next time finds the remaining objects through the
    // hash map.
    walk_->entries.resize(std::min(walk_->cursor, walk_->entries.size()));
    walk_ = nullptr;
    SweepNow();
  }
  // Forgets objects no pass has met for a while, so destroyed ones do not pile up.
  void SweepNow() {
    constexpr std::uint64_t kKeepPasses = 256;
    // The first sweep comes at pass 256 with a cutoff of 0 and drops nothing; the one at pass 512
    // drops nodes last used before pass 256.
    if (pass_ - lastSweep_ < kKeepPasses) return;
    lastSweep_ = pass_;
    // Nodes found through a memo were used without their record being touched.
    for (Memo* m : {&buildMemo_, &hitMemo_}) {
      for (MemoEntry& e : m->entries) e.node->lastUsed = pass_;
    }
    nodes_.Sweep(pass_ - kKeepPasses);
    // The sweep moves nodes, so the node pointers in both memos are dead now. The next passes fill
    // the memos again by hash.
    buildMemo_ = {};
    hitMemo_ = {};
  }

  NodeCache<UINode> nodes_;
  // One memo per kind of walk: building goes through children forwards and hit testing backwards,
  // so a shared list would mismatch all the time.
  Memo buildMemo_, hitMemo_;
  // The memo of the running pass, null between passes.
  Memo* walk_ = nullptr;
  std::vector<Batch> batches_;
  // Batches in use in this build. Those past it stay allocated, so their item vectors keep their
  // capacity for later builds.
  std::size_t usedBatches_ = 0;
  std::vector<std::size_t> order_;
  std::vector<Canvas*> roots_;
  std::vector<TopBatch> top_;
  std::uint64_t pass_ = 0;
  std::uint64_t lastSweep_ = 0;
  bool raycastOnly_ = false;
};

// Compares the anchors one by one in component order, so adding, removing, replacing or reordering
// components makes a record stale. The count is checked first because the indexing below relies on
// it.
bool UITree::StillValid(const UIParts& parts, const UINode* node, const GameObject* o) {
  const auto& comps = o->components();
  const std::size_t count = comps.size();
  if (parts.count != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const detail::Anchor* a = comps[i]->anchor().get();
    if (a != (i < UIParts::kInline ? parts.anchors[i] : node->more[i - UIParts::kInline])) return false;
  }
  return true;
}

// Tries the memo at the cursor, then the hash map, and refills the node when its components
// changed. In a pass the result may point into the memo, which a later lookup can cut or grow, so
// callers finish with it before they descend.
const UIParts& UITree::Node(const GameObject* o) {
  if (walk_) {
    Memo& m = *walk_;
    if (m.cursor < m.entries.size()) {
      const MemoEntry& e = m.entries[m.cursor];
      if (e.key == o && StillValid(e.parts, e.node, o)) {
        ++m.cursor;
        return e.parts;
      }
      // The tree changed here: the rest of this pass writes the list anew.
      m.entries.resize(m.cursor);
    }
  }
  UINode& n = nodes_.Get(o, pass_);
  if (!StillValid(n.parts, &n, o)) {
    const auto& comps = o->components();
    UIParts& p = n.parts;
    p = UIParts{};
    p.count = static_cast<std::uint32_t>(comps.size());
    n.more.clear();
    n.keep.clear();
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (i < UIParts::kInline) {
        p.anchors[i] = c->anchor().get();
      } else {
        n.more.push_back(c->anchor().get());
      }
      n.keep.push_back(c->anchor());
      // A dead component still has its anchor recorded, to match the list, but is not taken as a
      // part.
      if (!c->IsAlive()) continue;
      // The first live component of each kind wins. These casts are the cost the cache avoids:
      // they run when the component list changed, not in each pass.
      if (!p.rect) p.rect = dynamic_cast<RectTransform*>(c);
      if (!p.canvas) p.canvas = dynamic_cast<Canvas*>(c);
      if (!p.group) p.group = dynamic_cast<CanvasGroup*>(c);
      if (!p.graphic) p.graphic = dynamic_cast<Graphic*>(c);
      if (!p.raycaster) p.raycaster = dynamic_cast<GraphicRaycaster*>(c);
      if (!p.clipper && (dynamic_cast<Mask*>(c) || dynamic_cast<RectMask2D*>(c))) p.clipper = c;
    }
  }
  if (walk_) {
    walk_->entries.push_back(MemoEntry{o, &n, n.parts});
    ++walk_->cursor;
  }
  return n.parts;  // the node's own record: stable, unlike the list
}

// Reuses a batch left from an earlier build when there is one, and returns its index.
std::size_t UITree::NewBatch(Canvas* c, bool world) {
  if (usedBatches_ == batches_.size()) batches_.emplace_back();
  Batch& b = batches_[usedBatches_];
  b.canvas = c;
  b.world = world;
  b.order = c->sortingOrder;
  b.creation = c->creationIndex();
  b.items.clear();
  return usedBatches_++;
}

// Overlay canvases have world units equal to pixels, so x and y pass through. A world-space canvas
// without a projection yields false and leaves `screen` untouched.
bool UITree::Project(const Ctx& ctx, Vec3 w, Vec2* screen) const {
  if (!ctx.world) {
    *screen = {w.x, w.y};
    return true;
  }
  if (!ctx.projection || !*ctx.projection) return false;
  *screen = (*ctx.projection)(w);
  return true;
}

void UITree::Emit(Graphic* g, const Affine& world, Vec2 size, Vec2 pivot, const Ctx& ctx) {
  bool raycastable = ctx.raycaster && ctx.blocks && g->raycastTarget;
  // A target-only list leaves the graphic out altogether, so switching its raycastTarget on
  // afterwards has no effect until the list is built again.
  if (raycastOnly_ && !raycastable) return;
  auto& items = batches_[ctx.batch].items;
  UIDrawItem& item = items.emplace_back();
  item.graphic = Handle<Graphic>(g);
  item.canvas = ctx.canvas;
  item.sortingOrder = batches_[ctx.batch].order;
  item.worldSpace = ctx.world;
  // The pivot is the local origin: a 100 by 40 rectangle with its pivot at 0.5, 0.5 runs from -50
  // to 50 and from -20 to 20.
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;
  item.world[0] = world.Apply(x0, y0);
  item.world[1] = world.Apply(x0, y1);
  item.world[2] = world.Apply(x1, y1);
  item.world[3] = world.Apply(x1, y0);
  const Vec4& pad = g->raycastPadding;
  const bool padded = !(pad == Vec4{});
  Vec3 h[4];
  if (padded) {
    // Padding is in local units and applied before the transform, so it scales and turns with the
    // graphic. A left padding of 10 moves a left edge at -50 to -40.
    h[0] = world.Apply(x0 + pad.x, y0 + pad.y);
    h[1] = world.Apply(x0 + pad.x, y1 - pad.w);
    h[2] = world.Apply(x1 - pad.z, y1 - pad.w);
    h[3] = world.Apply(x1 - pad.z, y0 + pad.y);
  }
  item.onScreen = true;
  // One corner that cannot be projected takes the whole item off screen and ends the loop.
  for (int i = 0; i < 4 && item.onScreen; ++i) {
    item.onScreen = Project(ctx, item.world[i], &item.screen[i]);
    if (item.onScreen) {
      if (padded) {
        Project(ctx, h[i], &item.hit[i]);
      } else {
        item.hit[i] = item.screen[i];
      }
    }
  }
  item.alpha = ctx.alpha;
  // Whether it takes taps now; the hit test also reads the graphic's own switch then.
  item.raycastable = ctx.raycaster && ctx.blocks && item.onScreen;
  item.clipped = ctx.clipped;
  item.clip = ctx.clip;
}

// Adds an object and its subtree in drawing order: the graphic first, then the children in
// sequence, so that later items cover earlier ones.
void UITree::Visit(Transform* t, const Parent& parent, const Ctx& inCtx, bool isRoot) {
  GameObject* go = t->gameObject();
  // The own switch is enough here: the walk starts at a canvas active in the hierarchy and does
  // not enter inactive objects.
  if (!go->activeSelf()) return;
  const UIParts& n = Node(go);
  RectTransform* rt = n.rect;
  Parent self;
  self.isRect = rt != nullptr;
  if (rt) {
    // Comes before the local transform is read below, and needs the parent's final size and pivot,
    // hence the walk from the top down.
    rt->ResolvePlacement(parent.isRect, parent.size, parent.pivot);
    Vec2 amin = rt->anchorMin(), amax = rt->anchorMax(), sd = rt->sizeDelta();
    // The anchors take a share of the parent and sizeDelta is added: a parent 200 wide, anchors
    // 0.25 to 0.75 and a delta of 10 give 200 * 0.5 + 10 = 110.
    self.size = parent.isRect ? Vec2{parent.size.x * (amax.x - amin.x) + sd.x, parent.size.y * (amax.y - amin.y) + sd.y}
                              : sd;
    self.pivot = rt->pivot();
  }
  self.world = parent.world * Affine::FromTransform(*t);

  // Copy the context only where this object changes it.
  const Ctx* ctx = &inCtx;
  Ctx changed;
  // Copies the inherited context on the first call and returns the same copy afterwards, so
  // canvas, group and clip changes on one object add up.
  auto edit = [&]() -> Ctx& {
    if (ctx != &changed) {
      changed = inCtx;
      ctx = &changed;
    }
    return changed;
  };
  // Build has already set up the root's own canvas. A disabled nested canvas hides its whole
  // subtree, while a disabled group or clipper merely has no effect.
  if (n.canvas && !isRoot) {
    if (!n.canvas->enabled()) return;
    Ctx& c = edit();
    c.canvas = n.canvas;
    // Replaces the inherited flag: graphics under a nested canvas take no taps unless that canvas
    // has an enabled raycaster of its own.
    c.raycaster = n.raycaster && n.raycaster->enabled();
    // Later items go to a batch that sorts on its own, yet alpha, blocking and clip are still
    // inherited from the objects above.
    if (n.canvas->overrideSorting) c.batch = NewBatch(n.canvas, c.world);
  }
  if (n.group && n.group->enabled()) {
    Ctx& c = edit();
    c.alpha *= n.group->alpha;
    c.blocks = c.blocks && n.group->blocksRaycasts;
  }
  // Must stay ahead of the clipper step, or a mask would clip the graphic on its own object.
  if (rt && n.graphic && n.graphic->enabled()) Emit(n.graphic, self.world, self.size, self.pivot, *ctx);
  if (rt && n.clipper && n.clipper->enabled()) {
    float x0 = -self.pivot.x * self.size.x, y0 = -self.pivot.y * self.size.y;
    float cx[4] = {x0, x0, x0 + self.size.x, x0 + self.size.x};
    float cy[4] = {y0, y0 + self.size.y, y0 + self.size.y, y0};
    Vec2 q[4];
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) ok = Project(*ctx, self.world.Apply(cx[i], cy[i]), &q[i]);
    if (ok) {
      Rect r = Bounds(q);
      Ctx& c = edit();
      // Nested clips narrow down to their common area. A clip is one upright rectangle, and a
      // clipper that cannot be projected adds none.
      c.clip = c.clipped ? Intersect(c.clip, r) : r;
      c.clipped = true;
    }
  }
  const auto& children = t->children();
  for (std::size_t i = 0; i < children.size(); ++i) Visit(children[i], self, *ctx, false);
}

// Root canvases (enabled, in the active hierarchy) fit the screen first.
bool UITree::CollectRoots() {
  roots_.clear();
  for (Canvas* c : Canvas::All()) {
    if (!c->IsAlive() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
    bool nested = false;
    for (Transform* p = c->gameObject()->transform()->parent(); p && !nested; p = p->parent()) {
      // A disabled canvas above counts too, so a canvas under it does not become a root and stays
      // hidden with it.
      nested = Node(p->gameObject()).canvas != nullptr;
    }
    if (nested || !c->enabled()) continue;
    c->FitToScreen();
    roots_.push_back(c);
  }
  return !roots_.empty();
}

// The context a sorting canvas starts its walk with, gathered from the objects above it: false
// when something above hides it.
bool UITree::BatchContext(Canvas* c, TopBatch* out) {
  GameObject* go = c->gameObject();
  std::vector<Transform*> chain;  // root first, ending with the canvas's parent
  for (Transform* p = go->transform()->parent(); p; p = p->parent()) chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  Canvas* root = nullptr;
  Ctx ctx{0, c, false, false, nullptr, 1, true, false, {}};
  Parent parent{Affine{}, false, {}, {}};
  for (Transform* t : chain) {
    const UIParts& n = Node(t->gameObject());
    // The topmost canvas decides render mode and camera for all below it; the settings of canvases
    // further down are not read.
    if (n.canvas && !root) {
      root = n.canvas;
      ctx.world = root->renderMode == RenderMode::WorldSpace;
      ctx.projection = &root->worldCamera;
    }
    if (n.canvas && !n.canvas->enabled()) return false;
    Parent self;
    self.isRect = n.rect != nullptr;
    if (n.rect) {
      n.rect->ResolvePlacement(parent.isRect, parent.size, parent.pivot);
      Vec2 amin = n.rect->anchorMin(), amax = n.rect->anchorMax(), sd = n.rect->sizeDelta();
      self.size = parent.isRect ? Vec2{parent.size.x * (amax.x - amin.x) + sd.x, parent.size.y * (amax.y - amin.y) + sd.y}
                                : sd;
      self.pivot = n.rect->pivot();
    }
    self.world = parent.world * Affine::FromTransform(*t);
    if (n.group && n.group->enabled()) {
      ctx.alpha *= n.group->alpha;
      ctx.blocks = ctx.blocks && n.group->blocksRaycasts;
    }
    // Clippers above the root canvas are ignored, as in Build, which starts each root without a
    // clip.
    if (root && n.rect && n.clipper && n.clipper->enabled()) {
      float x0 = -self.pivot.x * self.size.x, y0 = -self.pivot.y * self.size.y;
      float cx[4] = {x0, x0, x0 + self.size.x, x0 + self.size.x};
      float cy[4] = {y0, y0 + self.size.y, y0 + self.size.y, y0};
      Vec2 q[4];
      bool ok = true;
      for (int i = 0; i < 4 && ok; ++i) ok = Project(ctx, self.world.Apply(cx[i], cy[i]), &q[i]);
      if (ok) {
        Rect r = Bounds(q);
        ctx.clip = ctx.clipped ? Intersect(ctx.clip, r) : r;
        ctx.clipped = true;
      }
    }
    parent = self;
  }
  // No canvas above means that this one is itself a root and supplies its own mode and camera.
  if (!root) {
    root = c;
    ctx.world = c->renderMode == RenderMode::WorldSpace;
    ctx.projection = &c->worldCamera;
  }
  const UIParts& n = Node(go);
  ctx.raycaster = n.raycaster && n.raycaster->enabled();
  out->canvas = c;
  out->world = ctx.world;
  out->order = c->sortingOrder;
  out->creation = c->creationIndex();
  out->parent = parent;
  out->ctx = ctx;
  return true;
}

// The mirror of Visit: children from last to first, then the object's own graphic, so the first
// hit is the one drawn on top. Alpha is not tracked, since a transparent graphic still takes taps.
Graphic* UITree::HitVisit(Transform* t, const Parent& parent, const Ctx& inCtx, bool isBatchRoot, Vec2 p) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return nullptr;
  const UIParts& n = Node(go);
  RectTransform* rt = n.rect;
  Parent self;
  self.isRect = rt != nullptr;
  if (rt) {
    rt->ResolvePlacement(parent.isRect, parent.size, parent.pivot);
    Vec2 amin = rt->anchorMin(), amax = rt->anchorMax(), sd = rt->sizeDelta();
    self.size = parent.isRect ? Vec2{parent.size.x * (amax.x - amin.x) + sd.x, parent.size.y * (amax.y - amin.y) + sd.y}
                              : sd;
    self.pivot = rt->pivot();
  }
  self.world = parent.world * Affine::FromTransform(*t);
  Ctx ctx = inCtx;
  if (n.canvas && !isBatchRoot) {
    // A sorting canvas below is walked as its own batch.
    if (!n.canvas->enabled() || n.canvas->overrideSorting) return nullptr;
    ctx.canvas = n.canvas;
    ctx.raycaster = n.raycaster && n.raycaster->enabled();
  }
  if (n.group && n.group->enabled()) ctx.blocks = ctx.blocks && n.group->blocksRaycasts;
  // The graphic here is not clipped by its own mask.
  const bool ownClipped = ctx.clipped;
  // Saved before the object's own clipper narrows the context, which from there on is meant for
  // the children.
  const Rect ownClip = ctx.clip;
  if (rt && n.clipper && n.clipper->enabled()) {
    float x0 = -self.pivot.x * self.size.x, y0 = -self.pivot.y * self.size.y;
    float cx[4] = {x0, x0, x0 + self.size.x, x0 + self.size.x};
    float cy[4] = {y0, y0 + self.size.y, y0 + self.size.y, y0};
    Vec2 q[4];
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) ok = Project(ctx, self.world.Apply(cx[i], cy[i]), &q[i]);
    if (ok) {
      Rect r = Bounds(q);
      ctx.clip = ctx.clipped ? Intersect(ctx.clip, r) : r;
      ctx.clipped = true;
    }
  }
  Graphic* g = n.graphic;
  // Later siblings draw on top, children over their parent.
  const auto& children = t->children();
  // Tests before it decrements, so the unsigned index covers 2, 1, 0 for three children and does
  // not wrap when there are none.
  for (std::size_t i = children.size(); i-- > 0;) {
    if (Graphic* hit = HitVisit(children[i], self, ctx, false, p)) return hit;
  }
  // Checked after the children, because a target may sit under an object that has no graphic or
  // takes no taps itself.
  if (!rt || !g || !g->enabled() || !g->raycastTarget || !ctx.raycaster || !ctx.blocks) return nullptr;
  if (ownClipped && !HalfOpenContains(ownClip, p)) return nullptr;
  float x0 = -self.pivot.x * self.size.x, y0 = -self.pivot.y * self.size.y;
  float x1 = x0 + self.size.x, y1 = y0 + self.size.y;
  const Vec4& pad = g->raycastPadding;
  // Without rotation or camera two opposite corners describe the hit area, which saves projecting
  // four.
  if (!ctx.world && self.world.axisAligned) {
    const Affine& w = self.world;
    float ax = w.m[0][0] * (x0 + pad.x) + w.m[0][3], bx = w.m[0][0] * (x1 - pad.z) + w.m[0][3];
    float ay = w.m[1][1] * (y0 + pad.y) + w.m[1][3], by = w.m[1][1] * (y1 - pad.w) + w.m[1][3];
    // A negative scale swaps the edges: with scale -1, the span -50 to 50 gives ax 50 and bx -50,
    // and the result still starts at -50 and is 100 wide.
    Rect r{std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)};
    return HalfOpenContains(r, p) ? g : nullptr;
  }
  Vec2 q[4];
  float hx[4] = {x0 + pad.x, x0 + pad.x, x1 - pad.z, x1 - pad.z};
  float hy[4] = {y0 + pad.y, y1 - pad.w, y1 - pad.w, y0 + pad.y};
  for (int i = 0; i < 4; ++i) {
    if (!Project(ctx, self.world.Apply(hx[i], hy[i]), &q[i])) return nullptr;
  }
  return InQuad(q, p) ? g : nullptr;
}

RaycastResult UITree::Raycast(Vec2 p) {
  // Advances before any lookup, since nodes are stamped with this number and the sweep measures
  // age by it.
  ++pass_;
  BeginPass(&hitMemo_);
  RaycastResult result = RaycastPass(p);
  EndPass();
  return result;
}

RaycastResult UITree::RaycastPass(Vec2 p) {
  CollectRoots();
  top_.clear();
  for (Canvas* c : Canvas::All()) {
    if (!c->IsAlive() || !c->gameObject() || !c->gameObject()->activeInHierarchy() || !c->enabled()) continue;
    bool isRoot = std::find(roots_.begin(), roots_.end(), c) != roots_.end();
    // A nested canvas without its own sorting is reached in the walk of the canvas above it;
    // listing it here too would walk it twice.
    if (!isRoot && !c->overrideSorting) continue;
    TopBatch b;
    if (BatchContext(c, &b)) top_.push_back(b);
  }
  // The reverse of the order in Build: overlay before world space, then the higher sorting order,
  // then the newer canvas. The two comparisons must change together.
  std::stable_sort(top_.begin(), top_.end(), [](const TopBatch& x, const TopBatch& y) {
    if (x.world != y.world) return !x.world;
    if (x.order != y.order) return x.order > y.order;
    return x.creation > y.creation;
  });
  for (const TopBatch& b : top_) {
    if (Graphic* g = HitVisit(b.canvas->gameObject()->transform(), b.parent, b.ctx, true, p)) {
      return RaycastResult{Handle<GameObject>(g->gameObject()), Handle<Graphic>(g), Handle<Canvas>(g->canvas()), p};
    }
  }
  return {};
}

// Walks the roots into batches, sorts the batches and joins them into `out`. The old contents of
// `out` are dropped, but its capacity is kept.
void UITree::Build(std::vector<UIDrawItem>& out, bool raycastOnly) {
  ++pass_;
  BeginPass(&buildMemo_);
  raycastOnly_ = raycastOnly;
  usedBatches_ = 0;
  out.clear();
  CollectRoots();
  for (Canvas* c : roots_) {
    GameObject* go = c->gameObject();
    Transform* t = go->transform();
    Transform* parentT = t->parent();
    auto* parentRect = parentT ? dynamic_cast<RectTransform*>(parentT) : nullptr;
    // Groups above the root canvas lie outside the walk, so their alpha and blocking are brought
    // in here.
    GroupState above = parentT ? CombinedGroups(parentT->gameObject()) : GroupState{};
    const UIParts& n = Node(go);
    bool world = c->renderMode == RenderMode::WorldSpace;
    Ctx ctx{NewBatch(c, world), c, n.raycaster && n.raycaster->enabled(), world, &c->worldCamera, above.alpha,
            above.blocksRaycasts, false, {}};
    Parent parent{parentT ? WorldOf(parentT) : Affine{}, parentRect != nullptr,
                  parentRect ? parentRect->size() : Vec2{}, parentRect ? parentRect->pivot() : Vec2{}};
    Visit(t, parent, ctx, true);
  }
  order_.clear();
  for (std::size_t i = 0; i < usedBatches_; ++i) order_.push_back(i);
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    const Batch& x = batches_[a];
    const Batch& y = batches_[b];
    // World-space canvases come first and so lie beneath overlays; after that, a lower sorting
    // order and then an older canvas are drawn earlier.
    if (x.world != y.world) return x.world;
    if (x.order != y.order) return x.order < y.order;
    return x.creation < y.creation;
  });
  std::size_t total = 0;
  for (std::size_t i : order_) total += batches_[i].items.size();
  out.reserve(total);
  for (std::size_t i : order_) {
    for (auto& item : batches_[i].items) out.push_back(std::move(item));
    batches_[i].items.clear();
  }
  EndPass();
}

std::vector<UIDrawItem> ListDrawables() {
  std::vector<UIDrawItem> out;
  UITree::Instance().Build(out, false);
  return out;
}

// For a caller that keeps its list from frame to frame and so reuses the storage.
void ListDrawables(std::vector<UIDrawItem>& out) { UITree::Instance().Build(out, false); }

void ListRaycastTargets(std::vector<UIDrawItem>& out) { UITree::Instance().Build(out, true); }

RaycastResult RaycastUI(Vec2 screen) { return UITree::Instance().Raycast(screen); }

namespace {
// Reads the graphic again through its handle, as the list may be older than the tap: one
// destroyed, disabled or no longer a target since then is passed over. Rectangle and clip are
// those of the time of listing.
bool Hits(const UIDrawItem& item, Vec2 p) {
  if (!item.raycastable) return false;
  Graphic* g = item.graphic.get();
  if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) return false;
  if (item.clipped && !HalfOpenContains(item.clip, p)) return false;
  return InQuad(item.hit, p);
}
// Call it after Hits has accepted the item; the graphic is not checked for null here.
RaycastResult ResultOf(const UIDrawItem& item, Vec2 p) {
  Graphic* g = item.graphic.get();
  return RaycastResult{Handle<GameObject>(g->gameObject()), item.graphic, Handle<Canvas>(g->canvas()), p};
}
}  // namespace

// The list runs back to front, so scanning from the end meets the topmost hit first.
RaycastResult RaycastDrawList(const std::vector<UIDrawItem>& list, Vec2 screen) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (Hits(*it, screen)) return ResultOf(*it, screen);
  }
  return {};
}

// Collects the hits from top to bottom; the first entry is what RaycastDrawList returns for the
// same list and point.
void RaycastDrawListAll(const std::vector<UIDrawItem>& list, Vec2 screen, std::vector<RaycastResult>& out) {
  out.clear();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (Hits(*it, screen)) out.push_back(ResultOf(*it, screen));
  }
}

}  // namespace driftholm::engine

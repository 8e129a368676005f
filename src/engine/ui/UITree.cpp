#include "engine/ui/UITree.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/Runtime.h"
#include "engine/ui/Mask.h"

namespace driftholm::engine {

namespace {

// Rotation-scale rows and translation: world = M * local.
struct Affine {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  static Affine FromTransform(const Transform& t) {
    Affine a;
    Vec3 p = t.localPosition(), s = t.localScale();
    Quat q = t.localRotation();
    if (q == Quat::identity()) {
      a.m[0][0] = s.x;
      a.m[1][1] = s.y;
      a.m[2][2] = s.z;
    } else {
      float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
      float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
      float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
      float r[3][3] = {{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
                       {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
                       {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}};
      for (int i = 0; i < 3; ++i) {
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

  Affine operator*(const Affine& b) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        float v = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        if (j == 3) v += m[i][3];
        r.m[i][j] = v;
      }
    }
    return r;
  }

  Vec3 Apply(float x, float y) const {
    return {m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3], m[2][0] * x + m[2][1] * y + m[2][3]};
  }
};

Affine WorldOf(const Transform* t) {
  std::vector<const Transform*> chain;
  for (; t; t = t->parent()) chain.push_back(t);
  Affine a;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) a = a * Affine::FromTransform(**it);
  return a;
}

Rect Bounds(const Vec2 p[4]) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Left and bottom edges belong to a rectangle, right and top ones to its neighbour.
bool HalfOpenContains(const Rect& r, Vec2 p) { return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax(); }

float Cross(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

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
  return !(anyNeg && anyPos);
}

}  // namespace

// The UI components of one object, found once and kept while its component list is unchanged.
struct UINode {
  std::vector<std::pair<const Component*, std::shared_ptr<detail::Anchor>>> snapshot;
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  Graphic* graphic = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  bool clips = false;
  Component* clipper = nullptr;
  std::uint64_t lastUsed = 0;
};

class UITree {
 public:
  static UITree& Instance() {
    static UITree tree;
    return tree;
  }

  void Build(std::vector<UIDrawItem>& out);
  UINode& Node(const GameObject* o);

 private:
  struct Batch {
    Canvas* canvas;
    bool world;
    int order;
    std::uint64_t creation;
    std::vector<UIDrawItem> items;
  };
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

  std::size_t NewBatch(Canvas* c, bool world);
  void Visit(Transform* t, const Affine& parentWorld, bool parentIsRect, Vec2 parentSize, Vec2 parentPivot, Ctx ctx,
             bool isRoot);
  void Emit(UINode& n, const Affine& world, Vec2 size, Vec2 pivot, const Ctx& ctx);

  std::unordered_map<const GameObject*, UINode> nodes_;
  std::vector<Batch> batches_;
  std::size_t usedBatches_ = 0;
  std::vector<std::size_t> order_;
  std::uint64_t pass_ = 0;
};

UINode& UITree::Node(const GameObject* o) {
  UINode& n = nodes_[o];
  n.lastUsed = pass_;
  const auto& comps = o->components();
  bool valid = n.snapshot.size() == comps.size();
  for (std::size_t i = 0; valid && i < comps.size(); ++i) {
    valid = n.snapshot[i].first == comps[i].get() && n.snapshot[i].second->alive;
  }
  if (valid) return n;
  n = UINode{};
  n.lastUsed = pass_;
  for (const auto& c : comps) {
    Component* p = c.get();
    n.snapshot.emplace_back(p, p->anchor());
    if (!p->IsAlive()) continue;
    if (!n.rect) n.rect = dynamic_cast<RectTransform*>(p);
    if (!n.canvas) n.canvas = dynamic_cast<Canvas*>(p);
    if (!n.group) n.group = dynamic_cast<CanvasGroup*>(p);
    if (!n.graphic) n.graphic = dynamic_cast<Graphic*>(p);
    if (!n.raycaster) n.raycaster = dynamic_cast<GraphicRaycaster*>(p);
    if (!n.clipper && (dynamic_cast<Mask*>(p) || dynamic_cast<RectMask2D*>(p))) n.clipper = p;
  }
  return n;
}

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

void UITree::Emit(UINode& n, const Affine& world, Vec2 size, Vec2 pivot, const Ctx& ctx) {
  Graphic* g = n.graphic;
  UIDrawItem item;
  item.graphic = Handle<Graphic>(g);
  item.canvas = Handle<Canvas>(ctx.canvas);
  item.sortingOrder = batches_[ctx.batch].order;
  item.worldSpace = ctx.world;
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;
  const Vec4& pad = g->raycastPadding;
  float hx[4] = {x0 + pad.x, x0 + pad.x, x1 - pad.z, x1 - pad.z};
  float hy[4] = {y0 + pad.y, y1 - pad.w, y1 - pad.w, y0 + pad.y};
  float cx[4] = {x0, x0, x1, x1};
  float cy[4] = {y0, y1, y1, y0};
  bool project = ctx.world;
  item.onScreen = !project || (ctx.projection && *ctx.projection);
  for (int i = 0; i < 4; ++i) {
    item.world[i] = world.Apply(cx[i], cy[i]);
    Vec3 h = world.Apply(hx[i], hy[i]);
    if (!project) {
      item.screen[i] = {item.world[i].x, item.world[i].y};
      item.hit[i] = {h.x, h.y};
    } else if (item.onScreen) {
      item.screen[i] = (*ctx.projection)(item.world[i]);
      item.hit[i] = (*ctx.projection)(h);
    }
  }
  item.alpha = ctx.alpha;
  item.raycastable = ctx.raycaster && ctx.blocks && item.onScreen;
  item.clipped = ctx.clipped;
  item.clip = ctx.clip;
  batches_[ctx.batch].items.push_back(std::move(item));
}

void UITree::Visit(Transform* t, const Affine& parentWorld, bool parentIsRect, Vec2 parentSize, Vec2 parentPivot,
                   Ctx ctx, bool isRoot) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  UINode& n = Node(go);
  RectTransform* rt = n.rect;
  Vec2 size{}, pivot{};
  if (rt) {
    rt->ResolvePlacement(parentIsRect, parentSize, parentPivot);
    Vec2 amin = rt->anchorMin(), amax = rt->anchorMax(), sd = rt->sizeDelta();
    size = parentIsRect ? Vec2{parentSize.x * (amax.x - amin.x) + sd.x, parentSize.y * (amax.y - amin.y) + sd.y} : sd;
    pivot = rt->pivot();
  }
  Affine world = parentWorld * Affine::FromTransform(*t);
  if (n.canvas && !isRoot) {
    if (!n.canvas->enabled()) return;
    ctx.canvas = n.canvas;
    ctx.raycaster = n.raycaster && n.raycaster->enabled();
    if (n.canvas->overrideSorting) ctx.batch = NewBatch(n.canvas, ctx.world);
  }
  if (n.group && n.group->enabled()) {
    ctx.alpha *= n.group->alpha;
    ctx.blocks = ctx.blocks && n.group->blocksRaycasts;
  }
  if (rt && n.graphic && n.graphic->enabled()) Emit(n, world, size, pivot, ctx);
  if (rt && n.clipper && n.clipper->enabled()) {
    Vec2 q[4];
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    float cx[4] = {x0, x0, x0 + size.x, x0 + size.x};
    float cy[4] = {y0, y0 + size.y, y0 + size.y, y0};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
      Vec3 w = world.Apply(cx[i], cy[i]);
      if (!ctx.world) {
        q[i] = {w.x, w.y};
      } else if (ctx.projection && *ctx.projection) {
        q[i] = (*ctx.projection)(w);
      } else {
        ok = false;
      }
    }
    if (ok) {
      Rect r = Bounds(q);
      ctx.clip = ctx.clipped ? Intersect(ctx.clip, r) : r;
      ctx.clipped = true;
    }
  }
  // Handlers of this frame may reparent; walk a stable view.
  const auto& children = t->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    Visit(children[i], world, rt != nullptr, size, pivot, ctx, false);
  }
}

void UITree::Build(std::vector<UIDrawItem>& out) {
  ++pass_;
  usedBatches_ = 0;
  out.clear();
  // Root canvases first fit the screen.
  std::vector<Canvas*> roots;
  for (Canvas* c : Canvas::All()) {
    if (!c->IsAlive() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) continue;
    bool nested = false;
    for (Transform* p = c->gameObject()->transform()->parent(); p && !nested; p = p->parent()) {
      nested = Node(p->gameObject()).canvas != nullptr;
    }
    if (nested) continue;
    if (!c->enabled()) continue;
    c->FitToScreen();
    roots.push_back(c);
  }
  for (Canvas* c : roots) {
    GameObject* go = c->gameObject();
    Transform* t = go->transform();
    Transform* parent = t->parent();
    auto* parentRect = parent ? dynamic_cast<RectTransform*>(parent) : nullptr;
    GroupState above = parent ? CombinedGroups(parent->gameObject()) : GroupState{};
    UINode& n = Node(go);
    bool world = c->renderMode == RenderMode::WorldSpace;
    Ctx ctx{NewBatch(c, world), c, n.raycaster && n.raycaster->enabled(), world, &c->worldCamera, above.alpha,
            above.blocksRaycasts, false, {}};
    Visit(t, parent ? WorldOf(parent) : Affine{}, parentRect != nullptr, parentRect ? parentRect->size() : Vec2{},
          parentRect ? parentRect->pivot() : Vec2{}, ctx, true);
  }
  order_.clear();
  for (std::size_t i = 0; i < usedBatches_; ++i) order_.push_back(i);
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    const Batch& x = batches_[a];
    const Batch& y = batches_[b];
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
  // Forget objects not seen for a while.
  if (pass_ % 256 == 0) {
    std::erase_if(nodes_, [&](const auto& kv) { return kv.second.lastUsed + 256 < pass_; });
  }
}

std::vector<UIDrawItem> ListDrawables() {
  std::vector<UIDrawItem> out;
  UITree::Instance().Build(out);
  return out;
}

void ListDrawables(std::vector<UIDrawItem>& out) { UITree::Instance().Build(out); }

namespace {
bool Hits(const UIDrawItem& item, Vec2 p) {
  if (!item.raycastable) return false;
  Graphic* g = item.graphic.get();
  if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) return false;
  if (item.clipped && !HalfOpenContains(item.clip, p)) return false;
  return InQuad(item.hit, p);
}
RaycastResult ResultOf(const UIDrawItem& item, Vec2 p) {
  Graphic* g = item.graphic.get();
  return RaycastResult{Handle<GameObject>(g->gameObject()), item.graphic, item.canvas, p};
}
}  // namespace

RaycastResult RaycastDrawList(const std::vector<UIDrawItem>& list, Vec2 screen) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (Hits(*it, screen)) return ResultOf(*it, screen);
  }
  return {};
}

void RaycastDrawListAll(const std::vector<UIDrawItem>& list, Vec2 screen, std::vector<RaycastResult>& out) {
  out.clear();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (Hits(*it, screen)) out.push_back(ResultOf(*it, screen));
  }
}

}  // namespace driftholm::engine

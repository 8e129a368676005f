/*
 * Prepares the engine's interface items for painting and recording. One pass over the scene's
 * scroll areas works out where their bars go among the items. For a single item, the visibility
 * test fills its screen quad, and the record step then takes that quad and describes what is
 * drawn. The quad must come from the first step, since the second only reads it.
 */
#include "game/view/Interface.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace driftholm::view {

using namespace engine;

void FindScrollBars(const std::vector<UIDrawItem>& items, std::vector<ScrollBarMark>& out) {
  out.clear();
  Runtime* rt = Runtime::TryCurrent();
  if (!rt) return;
  struct Candidate {
    const ScrollRect* scroll;
    const RectTransform* view;
    ScrollBarMark mark;
    bool haveQuad = false;
  };
  std::vector<Candidate> found;
  for (ScrollRect* s : rt->FindObjectsOfType<ScrollRect>()) {
    if (!s->isActiveAndEnabled() || !s->content) continue;
    // A scroll area without a viewport of its own uses its own rectangle instead.
    RectTransform* view = s->viewport ? s->viewport.get() : s->gameObject()->rectTransform();
    if (!view) continue;
    found.push_back({s, view, {}, false});
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Graphic* g = items[i].graphic.get();
    if (!g) continue;
    for (Candidate& c : found) {
      // Climbs from the item towards the root looking for the viewport. Inside nested scroll
      // areas, one item counts for each viewport above it.
      for (const Transform* t = g->transform(); t; t = t->parent()) {
        if (t != c.view) continue;
        // Overwritten by each later match, so it ends as the index of the last item inside the
        // viewport.
        c.mark.after = i;
        if (t == g->transform()) {
          std::copy(std::begin(items[i].screen), std::end(items[i].screen), std::begin(c.mark.q));
          c.haveQuad = true;
        }
        break;
      }
    }
  }
  for (Candidate& c : found) {
    // The quad comes from a graphic on the viewport object itself; without one in the list there
    // is no place to put the bars.
    if (!c.haveQuad) continue;
    const Rect vr = c.view->rect(), cr = c.scroll->content->rect();
    const Vec2 pos = c.scroll->normalizedPosition();
    ScrollBarMark& m = c.mark;
    // Content must exceed the view by more than one unit, so rounding alone shows no bar. A view
    // of 400 over content of 1000 gives a share of 0.4.
    m.vertical = c.scroll->vertical && cr.height > vr.height + 1 && vr.height > 0;
    // The position is clamped because content dragged past its end can report a value outside 0 to
    // 1.
    if (m.vertical) m.shareY = vr.height / cr.height, m.posY = Clamp01(pos.y);
    m.horizontal = c.scroll->horizontal && cr.width > vr.width + 1 && vr.width > 0;
    if (m.horizontal) m.shareX = vr.width / cr.width, m.posX = Clamp01(pos.x);
    out.push_back(m);
  }
  std::sort(out.begin(), out.end(), [](const ScrollBarMark& a, const ScrollBarMark& b) { return a.after < b.after; });
}

std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  // Parents are put in front while climbing, so the root's name comes first.
  for (Transform* t = o.transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

Rect BoundsOf(const Vec2 q[4]) { return engine::Enclosing(q, 4); }

bool UiItemShows(const UIDrawItem& item, const WorldView& view, Vec2 q[4]) {
  if (!item.graphic) return false;
  // A camera that draws no layers hides world-space items too.
  if (item.worldSpace && view.fromCamera && view.cullingMask == 0) return false;
  if (item.worldSpace && !item.onScreen) {
    // A world-space canvas nobody gave a camera: it is seen through the window's view.
    for (int i = 0; i < 4; ++i) q[i] = view.Project(item.world[i]).screen;
  } else {
    for (int i = 0; i < 4; ++i) q[i] = item.screen[i];
  }
  const Rect b = BoundsOf(q);
  const Vec2 screen = view.screenSize;
  // Only items wholly past an edge are dropped. `q` is already filled by then, but the early
  // returns above leave it untouched.
  return !(b.xMax() < 0 || b.yMax() < 0 || b.x > screen.x || b.y > screen.y);
}

bool UiItemRecord(const UIDrawItem& item, const Vec2 q[4], DrawnThing& d) {
  const Graphic* g = item.graphic.get();
  if (!g) return false;
  if (auto* image = dynamic_cast<const Image*>(g)) {
    // The graphic's own alpha and the item's are multiplied, so 0.5 and 0.5 give 0.25. At or below
    // 0.004, about one step in 255, nothing would be seen. Each false return comes before `d` is
    // written.
    if (image->color.a * item.alpha <= 0.004f) return false;
    d.kind = DrawnThing::Kind::Image;
    d.sprite = image->activeSprite();
    d.color = image->color;
    d.color.a *= item.alpha;
  } else if (auto* text = dynamic_cast<const TextGraphic*>(g)) {
    std::string shown = text->displayedText();
    if (shown.empty() || text->color.a * item.alpha <= 0.004f) return false;
    d.kind = DrawnThing::Kind::Text;
    d.text = std::move(shown);
    d.color = text->color;
    d.color.a *= item.alpha;
  } else {
    if (g->color.a * item.alpha <= 0.004f) return false;
    d.kind = DrawnThing::Kind::Other;
  }
  const GameObject* o = g->gameObject();
  d.path = PathOf(*o);
  d.tag = o->tag();
  d.name = o->name();
  d.bounds = BoundsOf(q);
  d.worldSpace = item.worldSpace;
  return true;
}

}  // namespace driftholm::view

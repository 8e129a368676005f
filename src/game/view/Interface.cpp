#include "game/view/Interface.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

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
    RectTransform* view = s->viewport ? s->viewport.get() : s->gameObject()->rectTransform();
    if (!view) continue;
    found.push_back({s, view, {}, false});
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Graphic* g = items[i].graphic.get();
    if (!g) continue;
    for (Candidate& c : found) {
      for (const Transform* t = g->transform(); t; t = t->parent()) {
        if (t != c.view) continue;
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
    if (!c.haveQuad) continue;
    const Rect vr = c.view->rect(), cr = c.scroll->content->rect();
    const Vec2 pos = c.scroll->normalizedPosition();
    ScrollBarMark& m = c.mark;
    m.vertical = c.scroll->vertical && cr.height > vr.height + 1 && vr.height > 0;
    if (m.vertical) m.shareY = vr.height / cr.height, m.posY = Clamp01(pos.y);
    m.horizontal = c.scroll->horizontal && cr.width > vr.width + 1 && vr.width > 0;
    if (m.horizontal) m.shareX = vr.width / cr.width, m.posX = Clamp01(pos.x);
    out.push_back(m);
  }
  std::sort(out.begin(), out.end(), [](const ScrollBarMark& a, const ScrollBarMark& b) { return a.after < b.after; });
}

}  // namespace driftholm::view

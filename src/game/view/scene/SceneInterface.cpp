#include <algorithm>
#include <unordered_map>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/actors/Character.h"
#include "game/core/GameManager.h"
#include "game/ui/Emoji.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/PanelBase.h"
#include "game/ui/SceneCanvas.h"
#include "game/view/CameraViews.h"
#include "game/view/FrameRecord.h"
#include "game/view/WorldScene.h"

namespace driftholm::view {

using namespace engine;

void WorldScene::FollowSurvivors(std::vector<UIDrawItem>& items) const {
  std::unordered_map<const Transform*, const Emoji::Entry*> bubbles;
  if (Emoji::instance) {
    for (const auto& [key, entry] : Emoji::instance->emojiObjDict) {
      if (const Transform* b = entry.obj.emoji.get()) bubbles[b] = &entry;
    }
  }
  // The survivor a part follows and the point it is placed at, from the part or what holds it.
  struct Follow {
    const Transform* survivor = nullptr;
    Vec3 at{};
  };
  auto resolve = [&](const Transform* t) {
    for (int depth = 0; t && depth < 6; ++depth, t = t->parent()) {
      const Transform* f = nullptr;
      Vec3 offset{};
      if (auto it = bubbles.find(t); it != bubbles.end()) {
        f = it->second->follow.get();
        offset = it->second->obj.offset;
      } else if (const auto* item = t->gameObject()->GetComponent<SceneItemUIBase>()) {
        f = item->followTf.get();
        offset = item->followPos;
      } else {
        continue;
      }
      if (f && f->gameObject()->GetComponent<Character>()) return Follow{f, f->position() + offset};
      return Follow{};
    }
    return Follow{};
  };
  const WorldView& view = frame_.view;
  const Transform* lastParent = nullptr;
  Vec2 shift{};
  for (UIDrawItem& item : items) {
    if (!item.worldSpace || !item.graphic) continue;
    // The parts of one bar or bubble sit side by side: their parent answers for all of them.
    const Transform* self = item.graphic->transform();
    const Transform* parent = self->parent();
    const bool follows = bubbles.count(self) || self->gameObject()->GetComponent<SceneItemUIBase>();
    if (follows || !parent || parent != lastParent) {
      const Follow f = resolve(self);
      shift = f.survivor ? OverSurvivor(view, *f.survivor, f.at) - view.Project(f.at).screen : Vec2{};
      lastParent = follows ? nullptr : parent;  // a follower does not answer for its siblings
    }
    if (shift.x == 0 && shift.y == 0) continue;
    for (Vec2& p : item.screen) p = p + shift;
    for (Vec2& p : item.hit) p = p + shift;
    if (item.clipped) item.clip = {item.clip.x + shift.x, item.clip.y + shift.y, item.clip.width, item.clip.height};
  }
}

namespace {
// A large picture-less image inside a panel (not the panel's full-screen mask) is its window.
bool InPanelWindow(const Image& image, const Vec2 q[4], Vec2 screen) {
  const Rect b = BoundsOf(q);
  if (b.width < 200 || b.height < 150 || image.color.a < 0.5f) return false;
  if (b.width >= screen.x * 0.98f && b.height >= screen.y * 0.9f) return false;  // a mask or a backdrop
  return image.gameObject()->GetComponentInParent<PanelBase>() != nullptr;
}

// A small picture-less image right behind a text (a toast's back, a tag) reads as a pill.
bool BacksAText(const Image& image, const Vec2 q[4]) {
  const Rect b = BoundsOf(q);
  if (b.height > 160 || b.height < 12) return false;
  for (const Transform* c : image.transform()->children()) {
    if (c->gameObject()->activeSelf() && c->gameObject()->GetComponent<TextGraphic>()) return true;
  }
  return false;
}

// How a control shows its state: lighter under the pointer, darker and sunk while pressed,
// grey when it cannot be used.
struct Look {
  std::uint32_t tint = kWhite;
  float sink = 0;  // pixels down
  bool shadow = false;
};
Look LookOf(const Graphic& g, float canvasScale) {
  Look look;
  const Selectable* s = g.gameObject()->GetComponent<Selectable>();
  if (!s || (s->targetGraphic && s->targetGraphic.get() != &g)) return look;
  look.shadow = true;
  switch (s->currentSelectionState()) {
    case Selectable::SelectionState::Highlighted:
    case Selectable::SelectionState::Selected:
      look.tint = Rgba(255, 255, 255, 255);
      look.sink = -1.5f * canvasScale;
      break;
    case Selectable::SelectionState::Pressed:
      look.tint = Rgba(200, 200, 200, 255);
      look.sink = 3 * canvasScale;
      look.shadow = false;
      break;
    case Selectable::SelectionState::Disabled:
      look.tint = Rgba(150, 150, 150, 220);
      break;
    default:
      break;
  }
  return look;
}

// Horizontal and vertical fractions of the nine positions.
void AlignmentOf(const TextGraphic& g, float& hx, float& vy) {
  int col = 0, row = 0;  // 0 left/top, 1 centre, 2 right/bottom
  if (auto* t = dynamic_cast<const Text*>(&g)) {
    int a = static_cast<int>(t->alignment);
    col = a % 3;
    row = a / 3;
  } else if (auto* r = dynamic_cast<const RichText*>(&g)) {
    auto a = r->alignment;
    if (a <= TextAlignmentOptions::BottomRight) {
      int i = static_cast<int>(a);
      col = i % 3;
      row = i / 3;
    } else if (a == TextAlignmentOptions::Justified || a == TextAlignmentOptions::Flush) {
      col = 0;
      row = 0;
    } else {
      col = 1;
      row = 1;
    }
  }
  hx = static_cast<float>(col) * 0.5f;
  vy = static_cast<float>(row) * 0.5f;
}

float FontSizeOf(const TextGraphic& g, float& lineSpacing) {
  lineSpacing = 1;
  if (auto* t = dynamic_cast<const Text*>(&g)) {
    lineSpacing = t->lineSpacing;
    return static_cast<float>(t->resolvedFontSize());
  }
  if (auto* r = dynamic_cast<const RichText*>(&g)) return r->resolvedFontSize();
  return 14;
}


UiPiece PieceOf(const UIDrawItem& item, const WorldView& view, bool records) {
  UiPiece p;
  Graphic* g = item.graphic.get();
  if (!g) return p;
  auto* image = dynamic_cast<Image*>(g);
  auto* text = image ? nullptr : dynamic_cast<TextGraphic*>(g);
  if (image) {
    p.kind = UiPiece::Kind::Image;
    p.sprite = image->activeSprite();
  } else if (text) {
    p.kind = UiPiece::Kind::Text;
    p.text = text->displayedText();
  }
  p.shows = UiItemShows(item, view, p.q);
  if (!p.shows) return p;
  p.worldSpace = item.worldSpace;
  p.clipped = item.clipped;
  p.clip = item.clip;
  p.alpha = item.alpha;
  p.color = g->color;
  RectTransform* rt = g->rectTransform();
  const Rect own = rt ? rt->rect() : Rect{};
  p.own = {own.width, own.height};
  // Canvas units to screen pixels: the rectangle's drawn width over its own width.
  p.canvasScale = own.width > 0 ? Vec2::Distance(p.q[0], p.q[3]) / own.width : (item.canvas ? item.canvas->scaleFactor() : 1.0f);
  p.recorded = records && UiItemRecord(item, p.q, p.record);
  if (image) p.glow = image->material == "FishGlow";
  // A click area shows nothing: only what shows needs its look.
  if (image && image->color.a * item.alpha > 0.004f) {
    const Look look = LookOf(*image, p.canvasScale);
    p.lookTint = look.tint;
    p.sink = look.sink;
    p.shadow = look.shadow;
    if (image->preserveAspect && own.width > 0 && own.height > 0) {
      const Rect d = image->GetDrawingRect();
      p.u0 = (d.x - own.x) / own.width;
      p.v0 = (d.y - own.y) / own.height;
      p.u1 = p.u0 + d.width / own.width;
      p.v1 = p.v0 + d.height / own.height;
    }
    p.type = static_cast<UiPiece::Type>(image->type);
    p.fillMethod = static_cast<UiPiece::FillMethod>(image->fillMethod);
    p.fill = image->fillAmount();
    p.fillOrigin = image->fillOrigin;
    p.fillClockwise = image->fillClockwise;
    p.fillCenter = image->fillCenter;
    p.pixelsPerUnit = std::max(image->pixelsPerUnitMultiplier, 0.01f);
    if (p.sprite.empty() && !p.shadow) {
      p.panelWindow = InPanelWindow(*image, p.q, view.screenSize);
      p.backsText = BacksAText(*image, p.q);
    }
  } else if (text) {
    p.fontSize = FontSizeOf(*text, p.lineSpacing);
    AlignmentOf(*text, p.alignX, p.alignY);
  }
  return p;
}
}  // namespace

void WorldScene::ListInterface(std::vector<UiPiece>& pieces, std::vector<ScrollBarMark>& bars) const {
  std::vector<UIDrawItem> items;
  ListDrawables(items);
  FollowSurvivors(items);
  FindScrollBars(items, bars);
  pieces.clear();
  pieces.reserve(items.size());
  for (const UIDrawItem& item : items) pieces.push_back(PieceOf(item, frame_.view, frame_.records));
}

std::string LanguageShown() {
  if (LanguageManager::IsInstanceNull()) return {};
  return std::string(ToString(LanguageManager::Instance()->NowLanguageType));
}

FrameRecord RecordFrame(Vec2 screen, double seconds) {
  FrameRecord record;
  const WorldView view = WorldView::FromScene(screen);
  record.logical = screen;
  record.clear = view.background;
  record.fromCamera = view.fromCamera;
  record.language = LanguageShown();
  if (!Runtime::TryCurrent()) return record;
  WorldScene scene;
  scene.Build(view, seconds, {-1, -1});
  WorldRecords(scene.frame(), record.drawn);
  std::vector<CameraView> cameras;
  CameraViews(screen, cameras);
  CameraRecords(cameras, screen, record.drawn);
  std::vector<UiPiece> pieces;
  std::vector<ScrollBarMark> bars;
  scene.ListInterface(pieces, bars);
  for (UiPiece& p : pieces) {
    if (p.shows && p.recorded) record.drawn.push_back(std::move(p.record));
  }
  return record;
}

namespace {
// Whether the game's own tap answers what its ray hit (the deck under a picture it does not).
bool TapAnswered(const GameObject& o) {
  const int layer = o.layer();
  if (layer == GameManager::kBuildingsLayer || layer == GameManager::kFlotsamLayer || layer == GameManager::kBreedingPoolLayer) {
    return true;
  }
  for (const char* tag : {"Boat", "Repairbuilding", "SceneRes", "UpgradeArrow"}) {
    if (o.CompareTag(tag)) return true;
  }
  return false;
}
}  // namespace

bool TapThroughPicture(const std::vector<BuildingHit>& hits, Vec2 at) {
  if (GameManager::IsNull()) return false;
  Camera* camera = Camera::main();
  if (!camera) return false;
  // The interface takes what lies on it.
  if (EventSystem* events = EventSystem::current(); events && events->Raycast(at).isValid()) return false;
  // What the game's own tap answers, it answers itself.
  RaycastHit hit;
  if (Physics::Raycast(camera->ScreenPointToRay(at), hit, GameManager::kTapRayLength,
                       ~Physics::LayerBit(GameManager::kIgnoreTapsLayer)) &&
      hit.gameObject() && TapAnswered(*hit.gameObject())) {
    return false;
  }
  const BuildingHit* building = BuildingDrawnAt(hits, at);
  if (!building) return false;
  // The middle of its tap box, a unit over its place on the deck.
  const Vec3 place = camera->WorldToScreenPoint(building->place + Vec3{0, 1, 0});
  GameManager::Instance()->OnClick(Vec2{place.x, place.y});
  return true;
}

}  // namespace driftholm::view

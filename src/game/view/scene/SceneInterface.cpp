#include <unordered_map>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/actors/Character.h"
#include "game/core/GameManager.h"
#include "game/ui/Emoji.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/PanelBase.h"
#include "game/ui/SceneCanvas.h"
#include "game/view/CameraViews.h"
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

bool InsidePanel(const GameObject& g) { return g.GetComponentInParent<PanelBase>() != nullptr; }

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
  std::vector<UIDrawItem> items;
  ListDrawables(items);
  scene.FollowSurvivors(items);
  for (const UIDrawItem& item : items) {
    Vec2 q[4];
    if (DrawnThing d; UiItemShows(item, view, q) && UiItemRecord(item, q, d)) record.drawn.push_back(std::move(d));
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

/*
 * Keeps the water around a cast looking endless by moving a small set of objects ahead of the
 * camera: two background pieces, a column of lines, one depth label and pooled bubbles. Update
 * hands the fishing manager and the frame time to Step, which reads the camera's height, the
 * cast's state and the sign of its speed, and leaves the moving to one helper per kind of object.
 * Start has to come first, since it makes the pool and the lines. The rest poses the rod from
 * timed keys, stretches the fishing line between two points and registers the components for scene
 * loading.
 */
#include "game/minigame/fishing/FishingGameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/JsonMath.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneReaders.h"
#include "game/core/PoolManager.h"
#include "game/minigame/fishing/Fish.h"
#include "game/minigame/fishing/FishingGameManager.h"

namespace driftholm::MInigame_Fishing {

namespace {
// Start lays the lines out at this distance, and MoveLines keeps it whenever a line changes ends.
constexpr float kLineSpacing = 0.6f;
constexpr int kBubblePoolMax = 200;
constexpr engine::Color kShallow{0.13f, 0.42f, 0.6f, 1};
constexpr engine::Color kDeep{0.02f, 0.07f, 0.14f, 1};

// Rolls in steps of a thousandth of the range: a roll of 250 between 0.5 and 1.5 gives 0.75.
float RollFloat(float a, float b) { return a + (b - a) * static_cast<float>(FishingRoll(0, 1000)) / 1000.0f; }
// An empty handle counts as height 0, so a missing marker does not stop the frame.
float Y(const engine::Handle<engine::Transform>& t) { return t ? t->position().y : 0.0f; }
float X(const engine::Handle<engine::Transform>& t) { return t ? t->position().x : 0.0f; }
}  // namespace

// Defined here because the header only declares the pool's type, and the unique_ptr member needs
// the whole type.
FishingGameScene::FishingGameScene() = default;
FishingGameScene::~FishingGameScene() = default;
// The pool cannot be copied, and started_ is left out with it, so a clone begins unstarted and
// makes a pool of its own.
FishingGameScene::FishingGameScene(const FishingGameScene& other)
    : engine::Component(other),
      camera(other.camera),
      cameraButtom(other.cameraButtom),
      cameraTop(other.cameraTop),
      cameraLeft(other.cameraLeft),
      cameraRight(other.cameraRight),
      bg(other.bg),
      startBg(other.startBg),
      endBg(other.endBg),
      bubblePrefab(other.bubblePrefab),
      linePrefab(other.linePrefab),
      depthTextPrefab(other.depthTextPrefab),
      bubbleTime(other.bubbleTime),
      createBubbleTime(other.createBubbleTime),
      lineParent(other.lineParent) {}

// After the copy the handles still point into the source's tree; each is turned to its counterpart
// in the clone.
void FishingGameScene::OnCloned(const engine::CloneMap& map) {
  camera = map.Remap(camera);
  cameraButtom = map.Remap(cameraButtom);
  cameraTop = map.Remap(cameraTop);
  cameraLeft = map.Remap(cameraLeft);
  cameraRight = map.Remap(cameraRight);
  bg = map.Remap(bg);
  startBg = map.Remap(startBg);
  endBg = map.Remap(endBg);
  bubblePrefab = map.Remap(bubblePrefab);
  linePrefab = map.Remap(linePrefab);
  depthTextPrefab = map.Remap(depthTextPrefab);
  lineParent = map.Remap(lineParent);
}

void FishingGameScene::Start() {
  // Step may have started the scene already; a second pass would replace the pool and add another
  // set of lines.
  if (started_) return;
  started_ = true;
  bubblePool = std::make_unique<GameObjectPool>(bubblePrefab.get());
  bubblePool->poolMax = kBubblePoolMax;
  engine::GameObject* line = linePrefab.get();
  if (!line) return;
  lineParent = line->transform()->parent();
  engine::Transform* parent = lineParent.get();
  const engine::Vec3 base = parent ? parent->position() : engine::Vec3{};
  const float x = X(cameraRight) - 0.05f;
  line->transform()->SetPosition({x, base.y, base.z});
  const float viewHeight = Y(cameraTop) - Y(cameraButtom);
  engine::Vec3 at{x, base.y, base.z};
  // Runs one spacing past the view height so that a line is always ready outside the view. With a
  // view 10 high, c goes from 0 to 10.2, and 18 copies hang below the template, the last one 10.8
  // down.
  for (float c = 0; c < viewHeight + kLineSpacing; c += kLineSpacing) {
    at.y -= kLineSpacing;
    engine::GameObject* copy = engine::Instantiate(line, parent);
    copy->transform()->SetPosition(at);
  }
}

std::vector<engine::Transform*> FishingGameScene::Lines() const {
  std::vector<engine::Transform*> out;
  if (engine::Transform* p = lineParent.get()) {
    for (engine::Transform* c : p->children()) out.push_back(c);
  }
  return out;
}

int FishingGameScene::liveBubbles() const { return bubblePool ? static_cast<int>(bubblePool->livePool.size()) : 0; }

void FishingGameScene::Update() {
  if (FishingGameManager::IsNull()) return;
  Step(*FishingGameManager::Instance(), static_cast<float>(engine::Runtime::Current().deltaTime()));
}

void FishingGameScene::Step(const FishingGameManager& manager, float dt) {
  if (!started_) Start();
  const float cameraY = camera ? camera->transform()->position().y : 0.0f;
  PlaceBackground(cameraY);
  // The water darkens the deeper the view goes.
  if (engine::Camera* cam = camera.get()) {
    // The darkest colour is reached at camera height -600. At -300 the blend is halfway, and above
    // 0 it stays at the shallow colour.
    const float deep = std::clamp(-cameraY / 600.0f, 0.0f, 1.0f);
    cam->backgroundColor = engine::Color::Lerp(kShallow, kDeep, deep);
  }
  const GameState s = manager.gameState;
  if (s == GameState::ProtectSlow || s == GameState::Down || s == GameState::Up) {
    // The bubble clock runs only in these three states and stands still in the others. Each burst
    // restarts it and rolls a new wait.
    bubbleTime += dt;
    if (bubbleTime >= createBubbleTime) {
      bubbleTime = 0;
      CreateBubble(manager);
      createBubbleTime = RollFloat(0.5f, 1.5f);
    }
  }
  // Lines and label stay put outside a cast, while the background and the colour above follow the
  // camera on every step.
  if (!manager.gameStart) return;
  // A positive speed means down; a speed of exactly 0 is treated as rising.
  const bool sinking = manager.curSpeed > 0;
  MoveLines(sinking);
  MoveDepthLabel(sinking, cameraY);
}

void FishingGameScene::PlaceBackground(float cameraY) {
  engine::Transform* b = bg.get();
  if (!b) return;
  const float local = b->InverseTransformPoint({0, cameraY, 0}).y;
  // Whole units without a sign, for the remainders below. For c from 0 to 299 the start piece's
  // offset is (c + 60) - c - 160 = -100, so it stands still; at 300 the remainder falls to 0 and
  // the piece jumps to -460, one period lower.
  const int c = std::abs(static_cast<int>(local));
  const engine::Vec3 at = b->position();
  // The two pieces take turns below the camera, one period of 360 m apart.
  if (engine::Transform* s = startBg.get()) s->SetPosition(at + engine::Vec3{0, static_cast<float>((c + 60) % 360 - c - 160), 0});
  // A C++ remainder keeps its sign, so for c below 100 the offset is -300 as well. It holds until
  // c = 460, where 0 - 460 - 200 drops the piece to -660, 160 later than the other piece's jump.
  if (engine::Transform* e = endBg.get()) e->SetPosition(at + engine::Vec3{0, static_cast<float>((c - 100) % 360 - c - 200), 0});
}

void FishingGameScene::MoveLines(bool sinking) {
  engine::Transform* parent = lineParent.get();
  // With one line, first and last would be the same and it would be placed against itself.
  if (!parent || parent->childCount() < 2) return;
  const int n = parent->childCount();
  const float top = Y(cameraTop), bottom = Y(cameraButtom);
  // One line changes ends per pass, so a frame in which the camera crossed several spacings is
  // caught up at once. Sibling order must stay the order from top to bottom, because child 0 is
  // taken as the highest line and child n - 1 as the lowest.
  for (int pass = 0; pass < n; ++pass) {
    engine::Transform* first = parent->GetChild(0);
    engine::Transform* last = parent->GetChild(n - 1);
    if (sinking) {
      if (first->position().y <= top + kLineSpacing) break;
      engine::Vec3 p = first->position();
      p.y = last->position().y - kLineSpacing;
      first->SetPosition(p);
      first->SetAsLastSibling();
    } else {
      // On the way up a line goes to the top only while the highest one is at -10 or lower, so
      // none is put above -9.4.
      if (last->position().y >= bottom - kLineSpacing || first->position().y > -10) break;
      engine::Vec3 p = last->position();
      p.y = first->position().y + kLineSpacing;
      last->SetPosition(p);
      last->SetAsFirstSibling();
    }
  }
}

void FishingGameScene::MoveDepthLabel(bool sinking, float cameraY) {
  engine::WorldText* label = depthTextPrefab.get();
  if (!label) return;
  engine::Transform* t = label->transform();
  engine::Vec3 p = t->position();
  p.x = X(cameraRight) - 0.3f;
  p.z = 0;
  // The cast cuts toward zero: at camera height -57 k is -5, so the label goes to -60 when sinking
  // and to -40 when rising, the next ten ahead either way. Close to the surface the cap of -10
  // holds: rising at -12, 10 * -1 + 10 = 0 becomes -10.
  const int k = static_cast<int>(cameraY / 10);
  const float sceneY = transform()->position().y;
  bool moved = false;
  // The label jumps only after it has left the view on the side the camera is moving away from,
  // and its text changes only with a jump.
  if (sinking && p.y > Y(cameraTop)) {
    p.y = sceneY + static_cast<float>(std::min(10 * k - 10, -10));
    moved = true;
  } else if (!sinking && p.y < Y(cameraButtom)) {
    p.y = sceneY + static_cast<float>(std::min(10 * k + 10, -10));
    moved = true;
  }
  t->SetPosition(p);
  if (moved) label->text = std::to_string(std::abs(static_cast<int>(p.y))) + " m";
}

void FishingGameScene::CreateBubble(const FishingGameManager& manager) {
  if (!bubblePool || !bubblePool->gameObject) return;
  const int count = FishingRoll(1, 3);
  const bool rising = manager.gameState == GameState::Up;
  // Bubbles start out of view on the side the camera is heading for: 3 to 6 above the top edge
  // while rising, as far below the bottom edge otherwise.
  const float anchorY = rising ? Y(cameraTop) : Y(cameraButtom);
  const float anchorX = camera ? camera->transform()->position().x : 0.0f;
  const float width = X(cameraRight) - X(cameraLeft);
  engine::Transform* parent = bubblePool->gameObject->transform()->parent();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* bubble = bubblePool->GetGameObject(parent);
    if (!bubble) return;
    engine::Transform* t = bubble->transform();
    const float s = RollFloat(0.05f, 0.17f);
    // The scale has to be set on every use, because a bubble goes back to the pool shrunk to 0.
    t->SetLocalScale({s, s, s});
    const float x = RollFloat(-0.4f * width, 0.4f * width);
    const float y = RollFloat(3, 6);
    t->SetPosition({anchorX + x, anchorY + (rising ? y : -y), 0.01f});
    engine::Tween::Kill(t);
    engine::Tween::DOMove(t, engine::Vec3{0, 1, 0}, 3).SetRelative().SetEase(engine::Ease::Linear);
    engine::Tween::DOLocalMoveX(t, 0.1f, 1).SetRelative().SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::Linear);
    GameObjectPool* pool = bubblePool.get();
    engine::Handle<engine::GameObject> h(bubble);
    // The bubble may be gone by the time this runs, hence the handle. The sideways sway loops
    // without end and has to be killed before the bubble returns to the pool.
    engine::Tween::DOScale(t, 0.0f, 0.1f).SetDelay(3).OnComplete([pool, h] {
      engine::GameObject* b = h.get();
      if (!b) return;
      engine::Tween::Kill(b->transform());
      pool->RemoveGameObject(b);
    });
  }
}

// ---------------------------------------------------------------- the rod

void FishingRodPose::OnCloned(const engine::CloneMap& map) {
  animator = map.Remap(animator);
  hanger = map.Remap(hanger);
  lineEnd = map.Remap(lineEnd);
  rod = map.Remap(rod);
}

void FishingRodPose::Update() {
  engine::Animator* a = animator.get();
  if (!a) return;
  const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
  if (info.name.empty()) return;
  float t = info.normalizedTime;
  // For a looping clip only the fraction counts, so 2.3 becomes 0.3; otherwise a time past the end
  // is held at 1.
  t = info.loop ? t - std::floor(t) : std::min(t, 1.0f);
  Pose(std::string(info.name), t);
}

void FishingRodPose::Pose(const std::string& state, float t) {
  const RodClip* clip = nullptr;
  for (const RodClip& c : clips) {
    if (c.state == state) clip = &c;
  }
  // A state without keys leaves the rod as it was last posed.
  if (!clip || clip->keys.empty()) return;
  const auto& keys = clip->keys;
  // The last key stands when t is past them all. Keys must be sorted by time, since the search
  // below stops at the first one at or after t.
  RodKey k = keys.back();
  if (t <= keys.front().t) {
    k = keys.front();
  } else {
    for (std::size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].t) {
        const RodKey& a = keys[i - 1];
        const RodKey& b = keys[i];
        // Between keys at 0.2 and 0.6, t = 0.3 gives u = 0.25. The test keeps two keys with the
        // same time from dividing by zero.
        const float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0f;
        k.hanger = engine::Vec3::Lerp(a.hanger, b.hanger, u);
        k.lineEnd = engine::Vec3::Lerp(a.lineEnd, b.lineEnd, u);
        k.hangerAngle = engine::Lerp(a.hangerAngle, b.hangerAngle, u);
        k.rodAngle = engine::Lerp(a.rodAngle, b.rodAngle, u);
        break;
      }
    }
  }
  if (engine::Transform* h = hanger.get()) {
    h->SetLocalPosition(k.hanger);
    h->SetLocalEulerAngles({0, 0, k.hangerAngle});
  }
  if (engine::Transform* l = lineEnd.get()) l->SetLocalPosition(k.lineEnd);
  if (engine::Transform* r = rod.get()) r->SetLocalEulerAngles({0, 0, k.rodAngle});
}

void FishingLineDrawer::OnCloned(const engine::CloneMap& map) {
  from = map.Remap(from);
  to = map.Remap(to);
}

void FishingLineDrawer::LateUpdate() {
  engine::Transform* a = from.get();
  engine::Transform* b = to.get();
  if (!a || !b) return;
  const engine::Vec3 p = a->position();
  const engine::Vec3 d = b->position() - p;
  engine::Transform* t = transform();
  t->SetPosition(p);
  // Turns the picture's own up direction toward the target: d = (1, 0) gives -90 degrees. The y
  // scale is the flat distance, so d = (3, 4) stretches it to 5, which fits a picture one unit
  // tall; z plays no part.
  t->SetEulerAngles({0, 0, std::atan2(-d.x, d.y) * engine::kRad2Deg});
  t->SetLocalScale({1, std::sqrt(d.x * d.x + d.y * d.y), 1});
}

// ---------------------------------------------------------------- scene data

DH_JSON_RECORD(RodKey, t, hanger, lineEnd, hangerAngle, rodAngle)
DH_JSON_RECORD(RodClip, state, keys)
DH_SCENE_FIELDS(Fish, boxCenter, boxSize, smoothTime)
DH_SCENE_FIELDS(FishingGameScene, camera, cameraButtom, cameraTop, cameraLeft, cameraRight, bg, startBg, endBg,
                bubblePrefab, linePrefab, depthTextPrefab)
DH_SCENE_FIELDS(FishingRodPose, animator, hanger, lineEnd, rod, clips)
DH_SCENE_FIELDS(FishingLineDrawer, from, to)
DH_SCENE_FIELDS(FishingStarTrail, rateMin, rateMax)

void RegisterFishingSceneReaders() {
  // The string is the name a component is registered under for scene data, so the two must stay in
  // step.
  engine::SceneComponents::Register<Fish>("Fish");
  engine::SceneComponents::Register<FishingGameScene>("FishingGameScene");
  engine::SceneComponents::Register<FishingRodPose>("FishingRodPose");
  engine::SceneComponents::Register<FishingLineDrawer>("FishingLineDrawer");
  engine::SceneComponents::Register<FishingStarTrail>("FishingStarTrail");
}

}  // namespace driftholm::MInigame_Fishing

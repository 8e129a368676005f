// One cast of the hook: the fisher's throw, the shielded dive, the slow-down, the free descent,
// the turn, the rise, the fast reel-in, and the end with its catch, its sums and its hand-over.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/SmoothDamp.h"
#include "engine/Tween.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Input.h"
#include "game/core/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/minigame/fishing/Fish.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/minigame/fishing/FishingSeams.h"
#include "game/ui/UIManager.h"

namespace driftholm::MInigame_Fishing {

namespace {
constexpr float kWorkSeconds = 0.93333334f;
constexpr float kEndSeconds = 0.6f;
constexpr float kBobSeconds = 2;
// Counted from GameEnd by GameManager's DelayAction, not by castRoutine_, so the panel gets its
// result while ReelRoutine is still bobbing the hook.
constexpr float kHandOverSeconds = 2;

float FrameTime() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? static_cast<float>(rt->deltaTime()) : 0.0f;
}

GameManager* Gm() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<GameManager>() : nullptr;
}

void Play(const engine::Handle<engine::Animator>& a, const char* state) {
  if (engine::Animator* anim = a.get()) anim->Play(state, 0);
}

// The turn about z of a rotation, in degrees from 0 to 360.
float ZAngle(engine::Quat q) {
  // atan2 answers from -180 to 180 degrees, so a negative angle gets a full turn added: -90
  // becomes 270.
  float a = std::atan2(2 * (q.w * q.z + q.x * q.y), 1 - 2 * (q.y * q.y + q.z * q.z)) * engine::kRad2Deg;
  return a < 0 ? a + 360 : a;
}
}  // namespace

// ---------------------------------------------------------------- the frame

void FishingGameManager::Update() {
  // The order matters: input moves hangerPos.x, CastFrame places the cord by it, and StepRamps
  // sets speed and offsets for the next frame. A ramp started inside CastFrame has already taken
  // this frame's step, which is why StepRamps passes over a fresh one.
  const float dt = FrameTime();
  if (gameStart) {
    using engine::Input;
    if (Input::touchCount() > 0) {
      const engine::Touch t = Input::GetTouch(0);
      switch (t.phase) {
        case engine::TouchPhase::Began:
          mouseDownPos = mouseLastPos = t.position;
          pressed = true;
          break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
          if (pressed) ControlMove(t.position);
          break;
        default:
          // Lifting the finger steers nothing else: the raft's camera stays where it is.
          pressed = false;
          break;
      }
    } else if (Input::GetMouseButtonDown(0)) {
      const engine::Vec3 m = Input::mousePosition();
      mouseDownPos = mouseLastPos = {m.x, m.y};
      pressed = true;
    } else if (Input::GetMouseButton(0) && pressed) {
      const engine::Vec3 m = Input::mousePosition();
      ControlMove({m.x, m.y});
    } else if (Input::GetMouseButtonUp(0)) {
      pressed = false;
    }
  }
  CastFrame(dt);
  StepRamps(dt);
}

// Turns a horizontal drag into a move of the hook. LateUpdate sets widthRatio to 750 / w and
// widthHeightRatio to w / h, so the width cancels and the step is leftRightSpeed * dx * 7.5 / h:
// 100 pixels on a screen 1500 high give 0.5 times leftRightSpeed. During MaxFishUp the drag is
// ignored because xReturn_ is moving hangerPos.x then.
void FishingGameManager::ControlMove(engine::Vec2 position) {
  if (gameState != GameState::MaxFishUp) {
    const float step = leftRightSpeed * ((position.x - mouseLastPos.x) * widthRatio * widthHeightRatio * 0.01f);
    hangerPos.x = std::clamp(hangerPos.x + step, leftRightBorder.x, leftRightBorder.y);
  }
  mouseLastPos = position;
}

// Runs one frame of the cast, starting from where the hook was left in the last one: change state,
// move the depth, stretch the cord, then move the hook, the fish and the catch. The switch takes
// at most one step per frame, so a long frame that crosses two thresholds still passes through the
// states in turn.
void FishingGameManager::CastFrame(float dt) {
  engine::Transform* hook = hanger.get();
  if (!gameStart) {
    if (fishingLineEnd && hook) fishingLineEnd->SetPosition(hook->position());
    return;
  }
  const float y = hook ? hook->position().y : hangerPos.y;
  switch (gameState) {
    case GameState::ProtectQuick:
      // Slowing starts above the shield's end to leave room for the 0.3 second ramp of
      // HangerProtectSlow. With a protectDepth of 100, a protectSpeed of 75 and a downSpeed of 7
      // the margin is 82 * 0.75 * 0.3 = 18.45, so it starts below y = 15 - 100 + 18.45 = -66.55.
      // At the mean speed of 41 the ramp itself covers about 12.3.
      if (y < 15 - protectDepth + (protectSpeed + downSpeed) * 0.75f * 0.3f) HangerProtectSlow();
      break;
    case GameState::ProtectSlow:
      if (y < -protectDepth) HangerDown();
      break;
    case GameState::Down:
      if (y < -maxDepth) HangerUp();
      break;
    default:
      break;
  }
  bool ended = false;
  if ((gameState == GameState::Up || gameState == GameState::MaxFishUp) && y >= hangerStartPos.y - 1) {
    GameEnd();
    ended = true;
  }
  // A positive curSpeed sinks the hook and a negative one raises it; the min stops the rise at the
  // start height.
  hangerPos.y = std::min(hangerStartPos.y, hangerPos.y - dt * curSpeed);
  // hangerPos.y is the commanded height and hangePosY trails it smoothly. currentVelocity.x
  // carries the damping from frame to frame, so code that sets the height outright must clear it
  // too, as ResetGame does.
  hangePosY = engine::SmoothDamp(hangePosY, hangerPos.y, currentVelocity.x, smoothTime, dt);
  if (engine::Transform* line = cord.get()) {
    line->SetLocalScale({1, hangerStartPos.y - hangePosY, 1});
    line->SetPosition({hangerPos.x, hangerStartPos.y, 0});
  }
  // The conversion cuts toward zero, so y = -37.8 gives 37 metres, and a hook above the water
  // gives 0 or less. y was read before this frame's move, so the depth lags the cord by a frame.
  curDepth = -static_cast<int>(y);
  dropMaxDepth = std::max(dropMaxDepth, curDepth);
  cameraHeight = cameraHeightOffset + std::min(hangePosY, 0.0f);
  if (engine::Camera* cam = fishingCamera.get()) cam->transform()->SetPosition({transform()->position().x, cameraHeight, -50});
  if (FishingPanel* panel = fishingPanel.get()) panel->SetDepthText(curDepth, static_cast<int>(maxDepth));
  if ((gameState == GameState::Up || gameState == GameState::MaxFishUp) && curDepth <= 9) {
    if (fishingLineEnd && cord) fishingLineEnd->SetPosition(cord->position());
    if (gameState == GameState::Up) HangerMaxFishUp();
  }
  // GameEnd has put the hook aside. Going on would pull it back to hangerPoint and carry on moving
  // the fish.
  if (ended) {
    if (fishingLineEnd && hook) fishingLineEnd->SetPosition(hook->position());
    return;
  }
  if (hook && hangerPoint) hook->SetPosition(hangerPoint->position());
  // The fish share one parent; where it is the world's frame their places need no conversion.
  const engine::Transform* water = fishPrefabs.empty() || !fishPrefabs.front() ? nullptr : fishPrefabs.front()->transform()->parent();
  const bool plain = water && water->position() == engine::Vec3{} && water->rotation() == engine::Quat{} &&
                     water->lossyScale() == engine::Vec3{1, 1, 1};
  for (const auto& h : fishList) {
    if (Fish* f = h.get()) f->FishUpdate(dt, plain);
  }
  const engine::Vec3 at = hook ? hook->position() : hangerPos;
  if (!fishFly) {
    const bool fast = gameState == GameState::MaxFishUp;
    for (std::size_t i = 0; i < hungUpFish.size(); ++i) {
      if (Fish* f = hungUpFish[i].get()) f->HungUp(at + engine::Vec3{0, -0.5f, -0.01f * static_cast<float>(i)}, fast, dt);
    }
  }
  HookFish(at + engine::Vec3{0, -0.2f, 0});
}

// Looks for touched fish in two ten-metre bands of fishPosDict instead of among all fish: the
// hook's own band and the next one in its direction. At 37 metres that is 30 and 40 on the way
// down, 30 and 20 on the way up. The shielded dive and the fast reel-in catch nothing. The keys
// are fixed before the loop, so a first catch that turns Down into Up does not change them midway.
void FishingGameManager::HookFish(engine::Vec3 point) {
  if (fishCount >= maxFishCount || (gameState != GameState::Down && gameState != GameState::Up)) return;
  const int key = (curDepth / 10) * 10;
  const int keys[2] = {key, key + (gameState == GameState::Down ? 10 : -10)};
  for (int k : keys) {
    auto it = fishPosDict.find(k);
    if (it == fishPosDict.end()) continue;
    for (const auto& h : it->second) {
      // A full hook takes no more, not even a second fish touched in the same frame.
      if (fishCount >= maxFishCount) return;
      Fish* f = h.get();
      if (!f || f->hangUp || !f->gameObject()->activeSelf() || !f->IsHungUp(point)) continue;
      // Marked and listed before HangerSlingFish, which raises fishCount and may change the state;
      // hangUp also keeps the fish from being caught twice.
      f->hangUp = true;
      f->hangUpTime = 0.5f;
      hungUpFish.push_back(h);
      HangerSlingFish(*f);
    }
  }
}

void FishingGameManager::LateUpdate() {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (h <= 0 || w <= 0 || std::fabs(widthHeightRatio - w / h) <= 0.001f) return;
  const float o = fishingCamera ? fishingCamera->orthographicSize : 8.0f;
  if (engine::Transform* cube = heightCube.get()) {
    // The cube is scaled to what the camera sees: a half-height of 8 on a 750 by 1500 screen gives
    // 8 wide and 16 high. Left and Right are read afterwards, as their world places follow from
    // that scale.
    cube->SetLocalScale({2 * o * w / h, 2 * o, 1});
    engine::Transform* left = cube->Find("Left");
    engine::Transform* right = cube->Find("Right");
    if (left && right) leftRightBorder = {left->position().x, right->position().x};
  }
  Fish::leftRightBorder = leftRightBorder;
  widthHeightRatio = w / h;
  widthRatio = 750.0f / w;
}

// ---------------------------------------------------------------- ramps

float FishingGameManager::StepRamp(Ramp& ramp, float dt) {
  // A used-up ramp gives its exact end and goes inactive one step after its time is over. From 10
  // to 20 in 1 second with steps of 0.25 it answers 12.5, 15, 17.5, 20, and the fifth step
  // switches it off. A time of 0 lands here at once, before the division by ramp.time.
  if (ramp.remaining <= 0) {
    ramp.active = false;
    return ramp.end;
  }
  ramp.remaining -= dt;
  return ramp.start + (ramp.end - ramp.start) * std::clamp(1 - ramp.remaining / ramp.time, 0.0f, 1.0f);
}

void FishingGameManager::SpeedChange(float end, float time) {
  // Starts from the present speed, so the change has no jump, and replaces a speed ramp still
  // running. The first step is taken here, and fresh makes StepRamps skip one.
  speedRamp_ = {true, curSpeed, end, time, time};
  speedRamp_.fresh = true;
  curSpeed = StepRamp(speedRamp_, FrameTime());
}

void FishingGameManager::SetCameraHeightOffset(float end, float time) {
  Ramp r{true, cameraHeightOffset, end, time, time};
  r.fresh = true;
  cameraHeightOffset = StepRamp(r, FrameTime());
  // Camera ramps pile up instead of replacing each other. They are stepped in order of their
  // start, so while two overlap the later one has the last word on cameraHeightOffset.
  cameraRamps_.push_back(r);
}

void FishingGameManager::StepRamps(float dt) {
  auto step = [dt](Ramp& r, float& value) {
    if (!r.active) return;
    if (r.fresh) {
      r.fresh = false;  // its first step ran when it was started
      return;
    }
    value = StepRamp(r, dt);
  };
  step(speedRamp_, curSpeed);
  for (Ramp& r : cameraRamps_) step(r, cameraHeightOffset);
  std::erase_if(cameraRamps_, [](const Ramp& r) { return !r.active; });
  step(xReturn_, hangerPos.x);
}

// ---------------------------------------------------------------- the states

void FishingGameManager::GamePrepare() {
  if (gameStart) return;
  gameState = GameState::Prepare;
  if (UIManager* ui = UIManager::Instance()) ui->HideUI("ResPanel");
  // gameStart is still false during the throw, so a second call gets this far; it stops the
  // running throw and begins again.
  if (castRoutine_) StopCoroutine(castRoutine_);
  castRoutine_ = StartCoroutine(ThrowRoutine(engine::Handle<FishingGameManager>(this)));
}

// Plays a state on both animators and copies the animated hook for that long. The handle is asked
// again after each wait, since the manager can be gone by then. The starting frame counts too: 1
// second at 0.25 per frame leaves 0.75 at the start and follows the animation four times. The
// state name must outlive the waits, as the literals passed in do.
engine::Routine FishingGameManager::FollowFor(engine::Handle<FishingGameManager> self, const char* state, float seconds) {
  FishingGameManager* m = self.get();
  if (!m) co_return;
  Play(m->animator, state);
  Play(m->animatorFollow, state);
  float t = seconds - FrameTime();
  co_await engine::NextFrame{};
  while ((m = self.get())) {
    m->FollowAnimation();
    if (t <= 0) break;
    t -= FrameTime();
    co_await engine::NextFrame{};
  }
}

engine::Routine FishingGameManager::ThrowRoutine(engine::Handle<FishingGameManager> self) {
  co_await FollowFor(self, "Work", kWorkSeconds);
  FishingGameManager* m = self.get();
  if (!m) co_return;
  // Cleared because this routine is about to end and should not be stopped later by a stale id.
  // PlaceAtStart comes before GameStart because CastFrame reads the depth from the hook.
  m->castRoutine_ = 0;
  m->PlaceAtStart({});
  m->GameStart();
}

void FishingGameManager::FollowAnimation() {
  engine::Transform* hook = hanger.get();
  if (hook && animationHanger) {
    hook->SetPosition(animationHanger->position());
    hook->SetEulerAngles({0, 0, ZAngle(animationHanger->rotation())});
  }
  if (fishingLineEnd && animationLineEnd) fishingLineEnd->SetPosition(animationLineEnd->position());
}

void FishingGameManager::PlaceAtStart(engine::Vec3 offset) {
  const engine::Vec3 at = hangerStartPos + offset;
  if (engine::Transform* hook = hanger.get()) {
    hook->SetPosition(at);
    hook->SetLocalRotation({});
  }
  if (engine::Transform* end = fishingLineEnd.get()) end->SetPosition(at);
  if (engine::Transform* line = cord.get()) line->SetPosition(at);
}

void FishingGameManager::GameStart() {
  if (engine::SpriteRenderer* shield = protectSprite.get()) shield->gameObject()->SetActive(true);
  gameState = GameState::ProtectQuick;
  // The dive under the shield is always quicker the deeper the shield reaches: a shallow one
  // keeps a brisk 50 m/s rather than whatever the last cast left behind.
  protectSpeed = 50 + 250 * std::clamp(protectDepth / 1000, 0.0f, 1.0f);
  curSpeed = protectSpeed;
  StartShieldSparkle();
  gameStart = true;
  SetCameraHeightOffset(cameraHeightOffset - 3, 0.5f);
  if (FishingPanel* panel = fishingPanel.get()) {
    panel->SetFishCountText(fishCount, maxFishCount);
    panel->SetProjectDepth(static_cast<int>(protectDepth));
  }
  UseFishCount();
  PlayerPrefsDictionary::SetInt(kStartCountKey, PlayerPrefsDictionary::GetInt(kStartCountKey, 0) + 1);
  if (PlayerPrefsDictionary::GetInt(kFirstGameKey, 0) == 0) {
    PlayerPrefsDictionary::SetInt(kFirstGameKey, 1);
    seams::FirstEnterFishingGame();
  }
  ++castsThisRun;
}

void FishingGameManager::HangerSlingFish(Fish& fish) {
  if (fishCount >= maxFishCount) return;
  if (GameManager* gm = Gm()) gm->PlayShake();
  fishCount += 1;
  if (FishingPanel* panel = fishingPanel.get()) panel->SetFishCountText(fishCount, maxFishCount);
  // With room for one fish both lines run: HangerUp starts the camera's return and the star, then
  // HangerMaxFishUp replaces its speed ramp.
  if (fishCount == 1 && gameState == GameState::Down) HangerUp();
  if (fishCount >= maxFishCount) HangerMaxFishUp();
  if (engine::GameObject* fx = fishingGameFx.hangeFish.get()) {
    engine::GameObject* splash = engine::Instantiate(fx, fish.transform()->position(), {}, fx->transform()->parent());
    splash->SetActive(true);
    engine::Destroy(splash, 2);
  }
  if (AudioManager::instance) AudioManager::instance->Bo();
}

void FishingGameManager::HangerProtectSlow() {
  gameState = GameState::ProtectSlow;
  // The same 0.3 seconds stand in CastFrame's threshold; change both together.
  SpeedChange(downSpeed, 0.3f);
  StopShieldSparkle();
  StartShieldBlink();
}

void FishingGameManager::HangerDown() {
  gameState = GameState::Down;
  curSpeed = downSpeed;
  StopShieldBlink();
  if (engine::SpriteRenderer* shield = protectSprite.get()) shield->gameObject()->SetActive(false);
}

void FishingGameManager::HangerUp() {
  gameState = GameState::Up;
  // Negative because CastFrame subtracts curSpeed. An upSpeedSlow of 0 leaves the full upSpeed.
  SpeedChange(-(10000 - upSpeedSlow) / 10000 * upSpeed, 1);
  SetCameraHeightOffset(cameraHeightOffset + 3, 1.5f);
  if (engine::GameObject* star = fishingGameFx.hangerStar.get()) star->SetActive(true);
  fishingGameFx.HangerStarUp();
}

void FishingGameManager::HangerMaxFishUp() {
  gameState = GameState::MaxFishUp;
  // The deeper the hook, the faster the reel and the longer its run-up: at 350 metres f is 0.5,
  // which gives a speed of 300 reached in 0.75 seconds. Up to 100 metres it is 100 in 0.5 seconds,
  // from 600 on it is 500 in 1 second.
  const float f = std::clamp((std::fabs(hangerPos.y) - 100) / 500, 0.0f, 1.0f);
  upMaxFishSpeed = 100 + 400 * f;
  SpeedChange(-upMaxFishSpeed, 0.5f + 0.5f * f);
  fishingGameFx.HangerStarMaxUp();
  // Back over the hole while it is reeled in.
  xReturn_ = {true, hangerPos.x, hangerStartPos.x, 1, 1};
}

// ---------------------------------------------------------------- the end

void FishingGameManager::GameEnd() {
  // StepRamps still runs in this frame after CastFrame; a live speed ramp would overwrite the 0
  // set below.
  speedRamp_.active = false;
  gameStart = false;
  gameState = GameState::End;
  if (engine::GameObject* star = fishingGameFx.hangerStar.get()) star->SetActive(false);
  const engine::Vec3 aside = hangerStartPos + engine::Vec3{-0.5f, 0, 0};
  if (engine::Transform* line = cord.get()) {
    engine::Tween::DOScale(line, engine::Vec3{1, 0, 1}, 0.01f);
    engine::Tween::DOMove(line, aside, 0.01f);
  }
  if (engine::Transform* end = fishingLineEnd.get()) engine::Tween::DOMove(end, aside, 0.01f);
  if (engine::Camera* cam = fishingCamera.get()) engine::Tween::DOLocalMove(cam->transform(), engine::Vec3{0, 2, -50}, 0.01f);
  curSpeed = 0;
  if (engine::Transform* hook = hanger.get()) hook->SetPosition(aside);

  FishingResult result;
  std::string idText;
  int drop = 0;
  for (const auto& h : hungUpFish) {
    const Fish* f = h.get();
    if (!f) continue;
    result.ids.push_back(f->id);
    idText += (idText.empty() ? "" : ",") + std::to_string(f->id);
    result.food += f->foodValue;
    result.exp += f->expValue;
    result.skill += f->skillValue;
    drop += f->dropValue;
  }
  seams::FishingCountMission(static_cast<int>(result.ids.size()));
  StartCatchDisplay(hungUpFish, 0.01f);
  int gear = fishingData.GetDropValueValue(drop);
  // Until the fishing guide is through, every cast brings some gear.
  if (gear == 0 && !seams::IsFishingGuide()) gear = fishingData.GetDropValueValue(1);
  result.gear = gear;
  result.depth = dropMaxDepth;
  // The report follows the re-roll, so it names the gear that is paid.
  seams::FishingGameCompleted(PlayerPrefsDictionary::GetInt(kStartCountKey, 0), dropMaxDepth, "[" + idText + "]", drop,
                              "[" + std::to_string(result.food) + "," + std::to_string(gear) + "," +
                                  std::to_string(result.exp) + "]");
  // The catch is the player's from here on: the result, the first catches and their handbook
  // cells are saved together, before the two seconds of the catch display.
  std::set<int> seen;
  for (int id : result.ids) {
    if (!seen.insert(id).second) continue;
    const std::string key = kFirstCatchKey + std::to_string(id);
    if (PlayerPrefsDictionary::GetInt(key, 0) != 0) continue;
    PlayerPrefsDictionary::SetInt(key, 1);
    seams::HandbookUnlock(id);
    result.newIds.push_back(id);
  }
  result.Save();
  pending_ = result;
  fishCaughtThisRun += static_cast<int>(result.ids.size());

  engine::Handle<FishingGameManager> self(this);
  if (GameManager* gm = Gm()) {
    // The lambda holds a handle instead of this, because the manager may be destroyed in the
    // meantime, and it does nothing if pending_ has been emptied by then.
    gm->DelayAction(kHandOverSeconds, [self] {
      FishingGameManager* m = self.get();
      if (!m || !m->pending_) return;
      if (FishingPanel* panel = m->fishingPanel.get()) panel->GameEnd(*m->pending_);
    });
  }
  if (castRoutine_) StopCoroutine(castRoutine_);
  castRoutine_ = StartCoroutine(ReelRoutine(self));
}

engine::Routine FishingGameManager::ReelRoutine(engine::Handle<FishingGameManager> self) {
  co_await FollowFor(self, "End", kEndSeconds);
  // The hook bobs in the hole a while.
  float t = kBobSeconds;
  while (t > 0) {
    FishingGameManager* m = self.get();
    if (!m) co_return;
    t -= FrameTime();
    // t counts down to about 0, where the sine is 0 too, so the bob ends near its resting height;
    // at t = 0.5 the hook stands about 0.1 above it. This also brings hook, line and cord back
    // from the place aside.
    m->PlaceAtStart({0, std::sin(3 * t) * 0.1f, 0});
    co_await engine::NextFrame{};
  }
  co_await engine::NextFrame{};
  if (FishingGameManager* m = self.get()) {
    Play(m->animator, "Idle");
    Play(m->animatorFollow, "Idle");
    m->castRoutine_ = 0;
  }
}

void FishingGameManager::ResetGame() {
  // Stopped first: a throw left running would start the cast after the reset, and a reel would go
  // on moving the hook.
  if (castRoutine_) {
    StopCoroutine(castRoutine_);
    castRoutine_ = 0;
  }
  gameStart = false;
  fishFly = false;
  gameState = GameState::Prepare;
  cameraHeightOffset = cameraStartHeightOffset;
  cameraRamps_.clear();
  xReturn_.active = false;
  for (const auto& [key, band] : fishPosDict) {
    for (const auto& h : band) {
      Fish* f = h.get();
      if (!f) continue;
      // Tweens end before ResetFish, or they would go on moving the fish away from where it was
      // put.
      engine::Tween::Kill(f->transform());
      if (f->transform()->childCount() > 0) engine::Tween::Kill(f->transform()->GetChild(0));
      f->ResetFish();
      f->gameObject()->SetActive(true);
    }
  }
  FishRareRatioChangeFish();
  hungUpFish.clear();
  fishCount = 0;
  dropMaxDepth = 0;
  hangerPos = hangerStartPos;
  // Commanded height, smoothed height and damping velocity go back together; with one left over,
  // the next cast would begin with the cord sliding.
  hangePosY = hangerStartPos.y;
  currentVelocity = {};
  PlaceAtStart({});
  if (engine::Transform* line = cord.get()) line->SetLocalScale({1, 0, 1});
  if (engine::Camera* cam = fishingCamera.get()) {
    engine::Vec3 p = cam->transform()->localPosition();
    p.y = 0;
    cam->transform()->SetLocalPosition(p);
  }
  if (UIManager* ui = UIManager::Instance()) {
    ui->ShowPopUI("ResPanel", PanelArgs{std::any(std::vector<ResourcesType>{ResourcesType::Diamond, ResourcesType::Gear}),
                                        std::any(std::string(FishingPanel::kName))});
  }
}

}  // namespace driftholm::MInigame_Fishing

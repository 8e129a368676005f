/*
 * Runs the loading screens from first show to removal. StartLoading shows the canvas and starts a
 * timed fill to 0.8, SetLoadingProgress can move the bar directly, and EndLoading fills it to 1
 * and then calls Finished, which raises the shared flag LoadingManager::isLoadingFinish and
 * destroys the screen. The fill is a coroutine that works through a handle, since the view may go
 * away between frames. The world-switch screen has no timed fill and raises the flag at once.
 */
#include "game/core/LoadingScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/Input.h"
#include "game/core/AppMgr.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/LoadingManager.h"

namespace driftholm {

// ---------------------------------------------------------------- the view

float LoadingAnimation::RoleSpread(float width, float height) {
  if (height <= 0) return 0;
  // The result grows with the width-to-height ratio and is held between 0 and 100. For 750 by 1334
  // the ratio is 0.562, so 0.1007 * 3 gives about 30.2; at 0.4615 or below it is 0, and from about
  // 0.795 it stays 100.
  return 100 * engine::Clamp01((width / height - 0.46153846f) * 3);
}

void LoadingAnimation::Awake() {
  // Each snow layer scrolls its own copy of the material.
  if (auto* back = imgSnowBack.get()) {
    if (auto* r = back->GetComponent<engine::Renderer>()) r->material().SetVector("_MoveSpeed", {1, 2, 0.5f, 0.5f});
  }
  if (auto* front = imgSnowFront.get()) {
    if (auto* r = front->GetComponent<engine::Renderer>()) r->material().SetVector("_MoveSpeed", {3, 4, 0.5f, 0.5f});
  }
  const float d = RoleSpread(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  if (auto* r1 = transform()->Find("LoadingBg/Img/imgRole1/imgRole1")) r1->SetLocalPosition(r1->localPosition() + engine::Vec3{d, 0, 0});
  if (auto* r2 = transform()->Find("LoadingBg/Img/imgRole2/imgRole2")) r2->SetLocalPosition(r2->localPosition() - engine::Vec3{d, 0, 0});
}

void LoadingAnimation::Update() {
  m_fRefreshTimer += static_cast<float>(engine::Runtime::Current().deltaTime());
  const float refresh = G::dc().gd ? G::dc().gd->loadingConfig.RefreshTime : 0;
  if (m_fRefreshTimer > refresh) {
    m_fRefreshTimer = 0;
    ChangeTip();
  }
}

void LoadingAnimation::ChangeTip() {
  const auto* tips = G::dc().gd ? &G::dc().gd->loadingConfig.LoadingTips : nullptr;
  if (tips && !tips->empty()) {
    const auto& key = (*tips)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(tips->size())))];
    if (auto* t = txtLoadDec.get()) t->text = LinkText(key);
  }
  if (auto* t = txtTips.get()) t->text = LinkText("Loading_Tips");
}

// Restarts the bar at 0 and fills it to `value`. The loading text is stored after the coroutine
// starts, which works because the coroutine waits 0.1 seconds before it reads that text.
void LoadingAnimation::StartAutoLoad(float value, float time, std::function<void()> loadingFinish) {
  m_fAutoProgress = value;
  UpdateProgress(0);
  Animation(time, std::move(loadingFinish));
  m_strLoadingTips = LinkText("Prepareloading_Loading");
  ChangeTip();
}

void LoadingAnimation::UpdateProgress(float value) {
  engine::Image* bar = imgProgress.get();
  if (!bar) {
    engine::Log::Error("UpdateProgress " + std::to_string(value));
    return;
  }
  bar->SetFillAmount(value);
  if (auto* t = txtProgress.get()) t->text = std::to_string(static_cast<int>(std::floor(value * 100))) + "%";
  if (pLeft && pRight && pIcon) {
    pIcon->SetPosition(engine::Vec3::Lerp(pLeft->position(), pRight->position(), bar->fillAmount()));
  }
}

float LoadingAnimation::GetCurProgress() const {
  const engine::Image* bar = imgProgress.get();
  return bar ? bar->fillAmount() : 0;
}

// Fills the bar over `duration` seconds, animates the dots, calls `done`, then waits for the
// timeline. The handle is resolved again after each wait and after the callback, and the routine
// ends quietly when the view is gone.
engine::Routine AnimationRoutine(engine::Handle<LoadingAnimation> self, float duration, std::function<void()> done) {
  co_await engine::WaitForSeconds{0.1f};
  LoadingAnimation* v = self.get();
  if (!v) co_return;
  // Starting from the present fill lets EndLoading carry on from wherever the bar stands: from 0.8
  // towards 1, halfway through gives 0.9.
  const float start = v->GetCurProgress();
  float elapsed = 0, delay = 0;
  int counter = 0;
  while (elapsed < duration) {
    const float dt = static_cast<float>(engine::Runtime::Current().deltaTime());
    elapsed += dt;
    const float k = duration > 0 ? engine::Clamp01(elapsed / duration) : 1;
    // The target is read each frame, so a change to m_fAutoProgress also bends a fill already
    // running. The clamped k reaches 1 on the last step, which lands the bar on the target.
    v->UpdateProgress(start + (v->m_fAutoProgress - start) * k);
    delay += dt;
    // One step about every 0.2 seconds: count 0 sets the plain text, 1 to 3 add a dot each, and 4
    // leaves the three dots standing while -1 plus the increment brings the count back to 0.
    if (delay > 0.2f) {
      if (auto* t = v->txtLoadTips.get()) {
        if (counter == 0) {
          t->text = v->m_strLoadingTips;
        } else if (counter > 3) {
          counter = -1;
        } else {
          t->text += ".";
        }
      }
      ++counter;
      delay = 0;
    }
    co_await engine::NextFrame{};
    v = self.get();
    if (!v) co_return;
  }
  if (done) done();
  v = self.get();
  if (!v) co_return;
  // The view's own timeline plays on; the screen is done when it has nearly ended.
  while (v->playable && v->playable->duration() > 0 && v->playable->time() < 0.95 * v->playable->duration()) {
    co_await engine::NextFrame{};
    v = self.get();
    if (!v) co_return;
  }
  // Reached only when any callback has run and any timeline has come to 95 percent; a missing or
  // zero-length timeline does not delay it.
  v->isPlayFinish = true;
}

void LoadingAnimation::Animation(float duration, std::function<void()> loadFinishCallback) {
  StartCoroutine(AnimationRoutine(engine::Handle<LoadingAnimation>(this), duration, std::move(loadFinishCallback)));
}

// ---------------------------------------------------------------- screens

void LoadingCanvas::Awake() {
  if (auto* t = txtVersion.get()) t->text = "V" + AppMgr::GetAppVersion();
  canvasGroup = engine::Handle<engine::CanvasGroup>(gameObject()->GetOrAddComponent<engine::CanvasGroup>());
  if (!canvasScaler) canvasScaler = engine::Handle<engine::CanvasScaler>(gameObject()->GetComponent<engine::CanvasScaler>());
  if (!loadingAnimation) {
    loadingAnimation = engine::Handle<LoadingAnimation>(gameObject()->GetComponentInChildren<LoadingAnimation>(true));
  }
}

void LoadingCanvas::StartLoading() {
  // Activation comes first: Awake fills in the handles that are missing, and they are read right
  // below.
  gameObject()->SetActive(true);
  if (auto* s = canvasScaler.get()) s->uiScaleMode = engine::ScaleMode::ConstantPixelSize;
  LoadingAnimation* v = loadingAnimation.get();
  if (!v) return;
  v->gameObject()->SetActive(true);
  if (auto* bg = v->ImgProgressBg.get()) bg->SetActive(true);
  if (auto* timeline = v->playable.get()) timeline->Play();
  v->StartAutoLoad(0.8f, AutoLoadSeconds(), nullptr);
}

bool LoadingCanvas::IsLoadingAnimationFinish() { return loadingAnimation && loadingAnimation->isPlayFinish; }

void LoadingCanvas::SetLoadingProgress(float progress) {
  if (auto* v = loadingAnimation.get()) v->UpdateProgress(progress);
}

float LoadingCanvas::GetCurProgress() { return loadingAnimation ? loadingAnimation->GetCurProgress() : 0; }

void LoadingCanvas::EndLoading() {
  LoadingAnimation* v = loadingAnimation.get();
  if (!v) {
    Finished();
    return;
  }
  v->m_fAutoProgress = 1;
  engine::Handle<LoadingCanvas> self(this);
  v->Animation(1, [self] {
    if (auto* s = self.get()) s->Finished();
  });
}

void LoadingCanvas::Finished() {
  LoadingManager::isLoadingFinish = true;
  engine::Destroy(gameObject());
}

// Makes the screen invisible and lets input through at once, but keeps the object for 2 more
// seconds before it is destroyed.
void LoadingNextCanvas::Finished() {
  LoadingManager::isLoadingFinish = true;
  if (auto* g = canvasGroup.get()) {
    g->alpha = 0;
    g->blocksRaycasts = false;
  }
  engine::Destroy(gameObject(), 2);
}

void SwitchWorldLoading::SetLoadingProgress(float progress) {
  if (loadWorldTip && loadWorldTip->imgProgress) loadWorldTip->imgProgress->SetFillAmount(progress);
}

float SwitchWorldLoading::GetCurProgress() {
  return loadWorldTip && loadWorldTip->imgProgress ? loadWorldTip->imgProgress->fillAmount() : 0;
}

void SwitchWorldLoading::EndLoading() {
  LoadingManager::isLoadingFinish = true;
  if (loadWorldTip && loadWorldTip->imgProgress) {
    engine::Image* bar = loadWorldTip->imgProgress.get();
    engine::Tween::To<float>(bar, [bar] { return bar->fillAmount(); }, [bar](float f) { bar->SetFillAmount(f); }, 1,
                             0.05f);
  }
  // The one-second delay leaves time for the 0.05-second tween to fill the bar before the object
  // goes.
  engine::Destroy(gameObject(), 1);
}

void UIBgSizeFitter::Update() {
  if (!isUpdateScale) return;
  auto* rt = gameObject()->rectTransform();
  if (!rt || rt->rect().height <= 0) return;
  // A rectangle 1334 high on a 2668-pixel screen gets scale 2. The scale is set outright rather
  // than multiplied, so doing this every frame does not build up.
  const float k = static_cast<float>(engine::Screen::height()) / rt->rect().height;
  rt->SetLocalScale({k, k, k});
}

void Prepare::Start() { AppMgr::Instance()->Loading(); }

}  // namespace driftholm

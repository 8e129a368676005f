/*
 * Clones hidden template objects on request and moves the clones that show onto the transforms
 * they follow. Create builds the templates, then the component that holds them. GetBar and
 * GetStateBar clone one, record it under the followed transform and adopt it; from then on,
 * enabling or disabling its object puts it on or off the list that Update walks. The construction
 * panel instead listens to a MakeTimer's events and uses its own Update only to fit the camera's
 * zoom. The storage widget takes its numbers from RefreshValue and hides itself when its time runs
 * out.
 */
#include "game/ui/SceneCanvas.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/DestroyCount.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/CameraManager.h"
#include "game/core/CoreLinks.h"
#include "game/ui/BtnAni.h"
#include "game/ui/MakeTimer.h"

namespace driftholm {

namespace {
engine::GameObject* UiChild(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(parent, false);
  o->rectTransform()->SetSizeDelta(size);
  o->rectTransform()->SetAnchoredPosition(pos);
  return o;
}

// Raycasts are off, so a gauge does not catch taps meant for what lies behind it.
engine::Image* FillImage(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                         engine::Color color) {
  auto* img = UiChild(parent, name, pos, size)->AddComponent<engine::Image>();
  img->type = engine::Image::Type::Filled;
  img->fillMethod = engine::Image::FillMethod::Horizontal;
  img->color = color;
  img->raycastTarget = false;
  return img;
}

engine::Text* Label(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size, int fontSize) {
  auto* t = UiChild(parent, name, pos, size)->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}

engine::Camera* MainCamera() { return engine::Runtime::TryCurrent() ? engine::Camera::main() : nullptr; }

// Copies the camera's direction rather than aiming at its position, so labels stand parallel to
// the view. A zero-length direction names no heading and is skipped.
void FaceCamera(engine::Transform* t) {
  const engine::Vec3 f = SceneCanvas::CameraForward();
  if (f.Length() > 0) t->SetForward(f);
}

// With no hook installed the guide counts as finished, so panels show their normal buttons.
bool GuideFinished() { return !Links().isGuideFinished || Links().isGuideFinished(); }

// The image is the tween's target, which is how Bar can later kill, pause or resume the tween
// knowing just the image.
void TweenFill(engine::Image* img, float end, float time, engine::Ease ease, std::function<void()> done) {
  auto t = engine::Tween::To<float>(img, [img] { return img->fillAmount(); }, [img](float f) { img->SetFillAmount(f); },
                                    end, time);
  t.SetEase(ease);
  if (done) t.OnComplete(std::move(done));
}
}  // namespace

// ---------------------------------------------------------------- followers

void SceneItemUIBase::UIUpdate() {
  // Filled on first use, then kept.
  if (!self) self = engine::Handle<engine::Transform>(transform());
  engine::Transform* f = followTf.get();
  // When the followed object is gone the item stays at its last place.
  if (!f) return;
  self->SetPosition(f->position() + followPos);
}

void SceneItemUIBase::OnCloned(const engine::CloneMap& map) {
  // Without the remap a copy would keep its original's transform, since UIUpdate fills `self` only
  // while it is empty, and would move the original instead of itself.
  self = map.Remap(self);
  followTf = map.Remap(followTf);
  // A copy is followed once a canvas hands it out, not because its original was.
  canvas_ = {};
  shownSlot_ = kUnlisted;
}

// Does nothing until Adopt has set the canvas, which is why Adopt itself lists an item that is
// already active.
void SceneItemUIBase::OnEnable() {
  if (SceneCanvas* c = canvas_.get()) c->List(this);
}

// The shown list holds raw pointers, so an item has to leave it before its object is freed.
void SceneItemUIBase::OnDisable() {
  if (SceneCanvas* c = canvas_.get()) c->Unlist(this);
}

void Bar::OnCloned(const engine::CloneMap& map) {
  SceneItemUIBase::OnCloned(map);
  barImage = map.Remap(barImage);
}

void CharStateBar::OnCloned(const engine::CloneMap& map) {
  SceneItemUIBase::OnCloned(map);
  hungerProgress = map.Remap(hungerProgress);
  staminaProgress = map.Remap(staminaProgress);
}

// Turned once here; UIUpdate changes the position alone, so this relies on the camera keeping its
// direction.
void Bar::Awake() { FaceCamera(transform()); }

// Looks the fill up by the path that Create builds and keeps it. Null when that child is missing,
// and the callers then do nothing.
engine::Image* Bar::Fill() {
  if (!barImage) {
    if (auto* t = transform()->Find("BarBg/Bar")) barImage = engine::Handle<engine::Image>(t->gameObject()->GetComponent<engine::Image>());
  }
  return barImage.get();
}

// Sets the fill at once without stopping a running tween, which will write its own value on its
// next step.
void Bar::SetBar(float value) {
  if (engine::Image* f = Fill()) f->SetFillAmount(value);
}

// The previous tween on the fill is killed first, or two would write the same value. Without a
// fill image it returns early and `done` is not called.
void Bar::Animate(float end, float time, std::function<void()> done) {
  engine::Image* f = Fill();
  if (!f) return;
  engine::Tween::Kill(f);
  TweenFill(f, end, time, engine::Ease::Linear, std::move(done));
}

void Bar::SetBar(float value, float time) {
  Show();
  // The tween may finish after the bar is gone, so the callback holds a handle, not a raw pointer.
  engine::Handle<Bar> me(this);
  Animate(value, time, [me, value] {
    // Only a bar that ran to exactly 1 hides itself; one sent to 0.5 stays up.
    if (Bar* b = me.get(); b && value == 1) b->Hide();
  });
}

void Bar::SetBar(float start, float end, float time) {
  // The start value is set before showing, so the bar does not appear with its former fill.
  SetBar(start);
  Show();
  engine::Handle<Bar> me(this);
  Animate(end, time, [me, end] {
    if (Bar* b = me.get(); b && end >= 1) b->Hide();
  });
}

void Bar::SetBar(float start, float end, float time, CallBack<> finishcallback) {
  SetBar(start);
  Show();
  engine::Handle<Bar> me(this);
  Animate(end, time, [me, end, finishcallback]() mutable {
    Bar* b = me.get();
    if (b && end == 1) b->Hide();
    // Runs even if the bar is gone by then, and after the hiding, so the callback may show the bar
    // again for another run.
    if (!finishcallback.empty()) finishcallback.Invoke();
  });
}

void Bar::Pause() {
  if (engine::Image* f = Fill()) engine::Tween::Pause(f);
}
void Bar::Resume() {
  if (engine::Image* f = Fill()) engine::Tween::Play(f);
}
float Bar::GetFillAmount() {
  engine::Image* f = Fill();
  return f ? f->fillAmount() : 0;
}

// With a `time` of 0 or less the fill jumps to `end` and `start` is ignored. With a positive time
// a negative `start` means "from where it is now": at fill 0.9, the arguments end 0.4, time 1,
// start -1 run from 0.9 to 0.4.
void CharStateBar::Set(engine::Image* image, float end, float time, float start) {
  if (!image) return;
  engine::Tween::Kill(image);
  if (time > 0 && start >= 0) image->SetFillAmount(start);
  if (time > 0) {
    TweenFill(image, end, time, engine::kDefaultEase, nullptr);
  } else {
    image->SetFillAmount(end);
  }
}

// ---------------------------------------------------------------- construction timer panel

void BuildUnlockTimeText::OnCloned(const engine::CloneMap& map) {
  panelRoot = map.Remap(panelRoot);
  btnFinish = map.Remap(btnFinish);
  btnAd = map.Remap(btnAd);
  btnGuianceAd = map.Remap(btnGuianceAd);
  for (auto* t : {&txtTitle, &txtTime, &txtFinishCost, &txtSkipAd, &txtGuidanceSkipAd, &txtCountAd}) *t = map.Remap(*t);
  imgTimeProgress = map.Remap(imgTimeProgress);
  notAdNumber = map.Remap(notAdNumber);
  // A copy has no timer until Init gives it one, so until then its clicks and its OnDestroy do not
  // reach the original's timer.
  makeTime = nullptr;
}

// Everything here reaches the timer through this check. `makeTime` is a raw pointer: if Init got a
// live `keepAlive`, the timer reads as gone once that expires; otherwise the timer has to outlive
// the panel.
MakeTimer* BuildUnlockTimeText::Timer() const {
  if (hasLife_ && timerLife_.expired()) return nullptr;
  return makeTime;
}

// Call it once per panel, since each call adds its subscriptions on top of the earlier ones. A
// null timer leaves the panel unconnected and its visibility unchanged.
void BuildUnlockTimeText::Init(MakeTimer* buildingMake, std::weak_ptr<void> keepAlive) {
  makeTime = buildingMake;
  timerLife_ = std::move(keepAlive);
  hasLife_ = !timerLife_.expired();
  if (!makeTime) return;
  timeToken_ = makeTime->TimeUpdateAction.Add([this] { UpdateTimer(); }, this);
  adsToken_ = makeTime->AdsPlayAction.Add([this] { UpdateAdsCount(); }, this);
  // The buttons look the timer up at the click, because it may have gone since Init.
  if (engine::Button* b = btnAd.get()) b->onClick.Add([this] {
    if (MakeTimer* t = Timer()) t->AdBtnOnClick();
  }, this);
  if (engine::Button* b = btnFinish.get()) b->onClick.Add([this] {
    if (MakeTimer* t = Timer()) t->FinishBtnClick();
  }, this);
  if (engine::Button* b = btnGuianceAd.get()) b->onClick.Add([this] {
    if (MakeTimer* t = Timer()) t->FinishFreeBtnOnClick();
  }, this);
  UpdateAdsCount();
  // During the guide the single free button takes the place of the paid and the ad button.
  if (!GuideFinished()) {
    if (btnAd) btnAd->gameObject()->SetActive(false);
    if (btnFinish) btnFinish->gameObject()->SetActive(false);
    if (btnGuianceAd) btnGuianceAd->gameObject()->SetActive(true);
  }
  // Hidden until the timer's first event after the guide has filled the texts; UpdateTimer then
  // shows it.
  gameObject()->SetActive(false);
}

void BuildUnlockTimeText::OnDestroy() {
  // If the timer has gone, its events went with it and there is nothing to unsubscribe from.
  if (MakeTimer* t = Timer()) {
    t->TimeUpdateAction.Remove(timeToken_);
    t->AdsPlayAction.Remove(adsToken_);
  }
}

void BuildUnlockTimeText::Start() {
  auto* r = gameObject()->rectTransform();
  // The template is 250 high, so this gives 200.
  uiHeight = (r ? r->rect().height : 0) - 50;
  UpdateScale();
}

void BuildUnlockTimeText::Update() { UpdateScale(); }

void BuildUnlockTimeText::UpdateTimer() {
  MakeTimer* t = Timer();
  if (!t) return;
  if (auto* x = txtFinishCost.get()) x->text = std::to_string(t->GetDiamondNumber());
  if (auto* x = txtSkipAd.get()) x->text = t->GetSkipAdText();
  if (auto* x = txtGuidanceSkipAd.get()) x->text = t->GetSkipAdText();
  if (auto* x = txtTime.get()) x->text = t->ShowTimeText();
  if (auto* x = imgTimeProgress.get()) x->SetFillAmount(t->Progress());
  if (auto* x = txtTitle.get()) x->text = t->GetTitleText();
  // The event reaches the panel while it is inactive, so this line can bring it up. During the
  // guide visibility is left as it is.
  if (GuideFinished()) gameObject()->SetActive(!t->IsComplete());
  if (t->IsComplete()) DisplayWindow();
}

void BuildUnlockTimeText::UpdateAdsCount() {
  MakeTimer* t = Timer();
  if (!t) return;
  if (auto* x = txtCountAd.get()) x->text = t->GetAdCountText();
  // The grey cover lies over the ad button while no ads are left.
  if (auto* n = notAdNumber.get()) n->SetActive(!t->IsHadAdNumber());
}

// Fades linearly between the two borders. With the defaults 25 and 30, size 24 gives 1, 27.5 gives
// 0.5 and 30 gives 0. Equal borders would divide by zero, hence the early 0. Sizes above `border`
// would come out negative; UpdateScale returns before asking for them.
float BuildUnlockTimeText::GetAlpha(float size) const {
  if (size < hideBorder) return 1;
  if (border == hideBorder) return 0;
  return 1 - (size - hideBorder) / (border - hideBorder);
}

void BuildUnlockTimeText::UpdateScale() {
  engine::Camera* cam = MainCamera();
  if (!cam) return;
  const float o = cam->orthographicSize;
  engine::CanvasGroup* g = panelRoot.get();
  // Zoomed out past the border the panel is invisible and lets taps through. The scale can stay
  // stale, as it is set again once the camera comes back in.
  if (o > border) {
    if (g) {
      g->alpha = 0;
      g->blocksRaycasts = false;
    }
    return;
  }
  const float alpha = GetAlpha(o);
  if (g) {
    g->alpha = alpha;
    // A panel faded to half or less no longer takes taps, although it can still be seen.
    g->blocksRaycasts = alpha > 0.5f;
  }
  FaceCamera(transform());
  float minSize = 5, maxSize = 30;
  if (!CameraManager::IsNull()) {
    minSize = CameraManager::Instance()->minSize;
    maxSize = CameraManager::Instance()->maxSize;
  }
  // Limits that coincide would divide by zero; the panel then keeps its largest size.
  const float t = maxSize > minSize ? (o - minSize) / (maxSize - minSize) : 0;
  // The factor falls from 0.8 at the smallest camera size to 0.6 at the largest, and is held at
  // those ends outside the range. With limits 5 and 30, size 17.5 gives t = 0.5 and a factor of
  // 0.7; GetScale gives 35 / 1334, about 0.0262, so the scale becomes about 0.0184. GetScale grows
  // with the camera size, so on screen the panel shrinks only by this factor.
  const float zoom = t < 0 ? 0.8f : 0.8f - 0.2f * std::min(t, 1.0f);
  const float k = SceneCanvas::GetScale(uiHeight) * zoom;
  transform()->SetLocalScale({k, k, k});
}

// Closes the panel for good: it is hidden now and destroyed after a delay. Until then a lookup by
// building id can still return it.
void BuildUnlockTimeText::DisplayWindow() {
  gameObject()->SetActive(false);
  engine::Destroy(gameObject(), 1);
}

void BuildUnlockTimeText::GuidanceFinish() {
  if (MakeTimer* t = Timer()) t->FinishFreeBtnOnClick();
}

void BuildUnlockTimeText::ShowCameraGuide() {
  if (CameraManager::IsNull()) return;
  CameraManager* cm = CameraManager::Instance();
  cm->StopCameraFollow();
  const engine::Vec3 p = transform()->position();
  // Aims at the point with the panel's x and z on the plane y = 0, not at the panel's own height.
  cm->MoveToLookatPointByTime({p.x, 0, p.z}, 0.2f);
  // Size 20 is below the default `hideBorder` of 25, so the panel is fully opaque when the zoom
  // ends.
  cm->MoveSizeByTime(20, 0.2f, false);
}

// ---------------------------------------------------------------- storage widget

engine::GameObject* WarehouseRes::Shown() const {
  // With `manyRes` the widget shows and hides its parent, and with it the other widgets under that
  // parent.
  if (manyRes && transform()->parent()) return transform()->parent()->gameObject();
  return gameObject();
}

void WarehouseRes::OnCloned(const engine::CloneMap& map) {
  resValue = map.Remap(resValue);
  sliderValue = map.Remap(sliderValue);
  icon = map.Remap(icon);
  for (auto& b : bgImgLst) b = map.Remap(b);
}

void WarehouseRes::Update() {
  if (selectedUpgradeUnit) {
    const int unit = selectedUpgradeUnit();
    // Integer division by 100 turns the unit into its type, so 305 matches type 3. While such a
    // unit is selected the countdown keeps restarting. The test for above 0 stops "nothing
    // selected" from matching a widget whose type is 0.
    if (unit > 0 && unit / 100 == unitType) curShowTime = 0;
  }
  if (!needHideInterval) return;
  curShowTime += static_cast<float>(engine::Runtime::Current().deltaTime());
  // A full store stays up however long it has been shown. The refresh that ends the full state
  // also restarts the countdown through Show, so the widget then gets its whole `showTime` again.
  if (curShowTime > showTime && !full) {
    Hide();
    curShowTime = 0;
  }
}

void WarehouseRes::RefreshValue(const Currency& curValue, const Currency& maxValue) {
  // A maximum of 0 stands for no limit: the gauge is drawn full and the text gives the amount
  // alone.
  if (maxValue == Currency(0)) {
    if (auto* s = sliderValue.get()) s->SetFillAmount(1);
    if (auto* t = resValue.get()) t->text = curValue.GetValueOmit();
  } else {
    if (auto* t = resValue.get()) t->text = curValue.GetValueOmit() + "/" + maxValue.GetValueOmit();
    if (auto* s = sliderValue.get()) s->SetFillAmount(Currency::GetRatio(curValue, maxValue, 3));
  }
  // 50 of 50 is full, while 50 with no limit is not, so an unlimited store still hides after its
  // time.
  full = curValue >= maxValue && maxValue > Currency(0);
  Show();
}

// Colours the text by the `full` that RefreshValue last worked out. RefreshValue does not call
// this, so call it afterwards.
void WarehouseRes::RefreshShowStatus() {
  if (auto* t = resValue.get()) {
    t->color = full ? fullColor : normalColor;
    t->material = full ? fullMaterial : normalMaterial;
  }
}

void WarehouseRes::Show() {
  curShowTime = 0;
  Shown()->SetActive(true);
}

void WarehouseRes::Hide() { Shown()->SetActive(false); }

void WarehouseRes::SetIcon(const std::string& sprite) {
  if (auto* i = icon.get()) i->sprite = sprite;
}

void WarehouseRes::SetBgImgColor(const engine::Gradient& gradient) {
  for (auto& h : bgImgLst) {
    if (engine::Image* img = h.get()) img->gameObject()->GetOrAddComponent<ImageGradient>()->gradient = gradient;
  }
}

// ---------------------------------------------------------------- the canvas

engine::Vec3 SceneCanvas::CameraForward() {
  if (!engine::Runtime::TryCurrent()) return {0, 0, 1};
  if (!CameraManager::IsNull()) {
    if (engine::Camera* c = CameraManager::Instance()->camera) return c->transform()->forward();
  }
  if (engine::Camera* c = MainCamera()) return c->transform()->forward();
  return {0, 0, 1};
}

engine::Vec3 SceneCanvas::CameraRight() {
  if (!engine::Runtime::TryCurrent()) return {1, 0, 0};
  if (!CameraManager::IsNull()) {
    if (engine::Camera* c = CameraManager::Instance()->camera) return c->transform()->right();
  }
  if (engine::Camera* c = MainCamera()) return c->transform()->right();
  return {1, 0, 0};
}

// The height cancels out, so the result depends on the camera size alone: size 20 gives 40 / 1334,
// about 0.03, for any height. Zero is handled apart because it would end in 0 / 0.
float SceneCanvas::GetScale(float height) {
  engine::Camera* cam = MainCamera();
  const float size = cam ? cam->orthographicSize : 5;
  if (height == 0) return size * 2 / 1334;
  return height / 1334 * size * 2 / height;
}

SceneCanvas* SceneCanvas::Create() {
  using engine::GameObject;
  auto* root = GameObject::Create("SceneCanvas", true);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  root->AddComponent<engine::GraphicRaycaster>();
  engine::Transform* rt = root->transform();
  const float px = 0.03f;  // world units per canvas unit of the labels

  // A seat's bar: a background with the fill at "BarBg/Bar".
  GameObject* bar = UiChild(rt, "BarTemplate", {0, 0}, {120, 18});
  bar->transform()->SetLocalScale({px, px, px});
  auto* bg = UiChild(bar->transform(), "BarBg", {0, 0}, {120, 18})->AddComponent<engine::Image>();
  bg->color = {0, 0, 0, 0.6f};
  bg->raycastTarget = false;
  FillImage(bg->transform(), "Bar", {0, 0}, {114, 12}, {0.4f, 0.85f, 0.35f, 1});
  bar->AddComponent<Bar>();
  bar->SetActive(false);

  GameObject* state = UiChild(rt, "CharStateBarTemplate", {0, 0}, {90, 26});
  state->transform()->SetLocalScale({px, px, px});
  auto* sb = state->AddComponent<CharStateBar>();
  sb->hungerProgress = FillImage(state->transform(), "Hunger", {0, 7}, {90, 10}, {0.95f, 0.6f, 0.2f, 1});
  sb->staminaProgress = FillImage(state->transform(), "Stamina", {0, -7}, {90, 10}, {0.3f, 0.7f, 1, 1});
  state->SetActive(false);

  // The construction timer panel.
  GameObject* timer = UiChild(rt, "TimeBuildingUnlock", {0, 0}, {360, 250});
  // It gets no `px` scale like the bars, because UpdateScale sets the panel's scale from the
  // camera.
  auto* panel = timer->AddComponent<BuildUnlockTimeText>();
  panel->panelRoot = timer->AddComponent<engine::CanvasGroup>();
  auto* back = timer->AddComponent<engine::Image>();
  back->color = {0.06f, 0.16f, 0.26f, 0.9f};
  panel->txtTitle = Label(timer->transform(), "txtTitle", {0, 95}, {340, 40}, 28);
  panel->txtTime = Label(timer->transform(), "txtTime", {0, 50}, {340, 40}, 32);
  auto* progressBg = UiChild(timer->transform(), "ProgressBg", {0, 15}, {320, 16})->AddComponent<engine::Image>();
  progressBg->color = {0, 0, 0, 0.5f};
  progressBg->raycastTarget = false;
  panel->imgTimeProgress = FillImage(timer->transform(), "imgTimeProgress", {0, 15}, {316, 12}, {1, 0.8f, 0.3f, 1});
  auto button = [&](const char* name, engine::Vec2 pos, engine::Color c) {
    GameObject* o = UiChild(timer->transform(), name, pos, {160, 64});
    auto* img = o->AddComponent<engine::Image>();
    img->color = c;
    auto* b = o->AddComponent<engine::Button>();
    b->targetGraphic = img;
    AddPressFeedback(b);
    return b;
  };
  panel->btnFinish = button("btnFinish", {-85, -60}, {0.16f, 0.41f, 0.72f, 1});
  panel->txtFinishCost = Label(panel->btnFinish->transform(), "txtFinishCost", {14, 0}, {90, 56}, 28);
  // The price in diamonds: the diamond's icon before the number.
  auto* diamond = UiChild(panel->btnFinish->transform(), "DiamondIcon", {-34, 0}, {34, 34})->AddComponent<engine::Image>();
  diamond->sprite = "icon_Diamond";
  diamond->raycastTarget = false;
  diamond->preserveAspect = true;
  panel->btnAd = button("btnAd", {85, -60}, {0.14f, 0.5f, 0.24f, 1});
  panel->txtSkipAd = Label(panel->btnAd->transform(), "txtSkipAd", {0, 8}, {150, 40}, 24);
  panel->txtCountAd = Label(panel->btnAd->transform(), "txtCountAd", {0, -18}, {150, 24}, 18);
  panel->notAdNumber = UiChild(panel->btnAd->transform(), "notAdNumber", {0, 0}, {160, 64});
  panel->notAdNumber->AddComponent<engine::Image>()->color = {0.2f, 0.2f, 0.2f, 0.6f};
  // Sits between the other two buttons and overlaps both, so either it or that pair should be
  // active; Init makes the switch.
  panel->btnGuianceAd = button("btnGuianceAd", {0, -60}, {0.14f, 0.5f, 0.24f, 1});
  panel->txtGuidanceSkipAd = Label(panel->btnGuianceAd->transform(), "txtGuidanceSkipAd", {0, 0}, {150, 56}, 24);
  panel->btnGuianceAd->gameObject()->SetActive(false);
  timer->SetActive(false);

  // The storage widgets: the stock text and gauge over a store.
  auto storage = [&](const char* name) {
    GameObject* o = UiChild(rt, name, {0, 0}, {200, 60});
    o->transform()->SetLocalScale({px, px, px});
    auto* w = o->AddComponent<WarehouseRes>();
    auto* wbg = o->AddComponent<engine::Image>();
    wbg->color = {0.05f, 0.1f, 0.15f, 0.8f};
    wbg->raycastTarget = false;
    w->bgImgLst.emplace_back(wbg);
    w->icon = UiChild(o->transform(), "Icon", {-75, 0}, {44, 44})->AddComponent<engine::Image>();
    w->resValue = Label(o->transform(), "ResValue", {20, 8}, {150, 36}, 26);
    w->sliderValue = FillImage(o->transform(), "Slider", {20, -18}, {150, 8}, {0.4f, 0.85f, 0.35f, 1});
    o->SetActive(false);
    return o;
  };
  GameObject* ware = storage("WareResource");
  GameObject* warehouse = storage("WarehouseBuildResource");
  GameObject* fish = storage("FishBuildResource");
  GameObject* pile = UiChild(rt, "PileText", {0, 0}, {200, 40});
  // The count stands on a dark pill so it reads over the deck's light planks.
  auto* pill = UiChild(pile->transform(), "Pill", {0, 0}, {84, 40})->AddComponent<engine::Image>();
  pill->sprite = "hud_cell";
  pill->color = {1, 1, 1, 1};
  pill->raycastTarget = false;
  Label(pile->transform(), "Text", {0, 0}, {200, 40}, 26);
  pile->SetActive(false);

  auto* sc = root->AddComponent<SceneCanvas>();
  sc->barPrefab = bar;
  sc->charStateBarPrefab = state;
  sc->timeBuildingUnlock = timer;
  sc->wareResourcePrefab = ware;
  sc->warehouseBuildResourcePrefab = warehouse;
  sc->fishBuildResourcePrefab = fish;
  sc->pileTextPrefab = pile;
  sc->BuildSigns();
  sc->Awake();  // the templates arrived after its creation step
  return sc;
}

// May run more than once on the same canvas, as Create also calls it directly, so each step
// replaces earlier results instead of adding to them.
void SceneCanvas::Awake() {
  if (auto* canvas = GetComponent<engine::Canvas>()) {
    canvas->worldCamera = [](engine::Vec3 world) {
      engine::Camera* cam = engine::Runtime::TryCurrent() ? engine::Camera::main() : nullptr;
      // With no camera, points land far off the screen, where nothing on the canvas can be met.
      if (!cam) return engine::Vec2{-1e6f, -1e6f};
      const engine::Vec3 s = cam->WorldToScreenPoint(world);
      return engine::Vec2{s.x, s.y};
    };
  }
  // A copy starts with its template's rotation. CharStateBar does not turn itself, so it depends
  // on this.
  for (auto* t : {barPrefab.get(), charStateBarPrefab.get(), wareResourcePrefab.get(), pileTextPrefab.get()}) {
    if (t) FaceCamera(t->transform());
  }
  dicBuildScenes.clear();
  for (const auto& r : buildScenes) {
    // Entries without objects are left out, so GetSceneUI returns null for them. Of several with
    // the same id the last one counts.
    if (!r.uiObjects.empty()) dicBuildScenes[r.id] = r;
  }
}

// A bar is followed while it shows: it joins the shown list as it is enabled and leaves it as it
// is disabled or destroyed, so hidden bars cost a frame nothing.
void SceneCanvas::List(SceneItemUIBase* item) {
  // The item is already listed if its slot points back at it; `kUnlisted` fails the range test.
  // The stored slot also spares Unlist a search.
  if (item->shownSlot_ < shown_.size() && shown_[item->shownSlot_] == item) return;
  item->shownSlot_ = shown_.size();
  shown_.push_back(item);
}

void SceneCanvas::Unlist(SceneItemUIBase* item) {
  const std::size_t at = item->shownSlot_;
  item->shownSlot_ = SceneItemUIBase::kUnlisted;
  if (at >= shown_.size() || shown_[at] != item) return;
  // The last item fills the gap, so order is not kept: taking A from {A, B, C} leaves {C, B}, and
  // C's slot becomes 0. If the item was itself the last, `at` equals the new size and no slot
  // needs correcting.
  shown_[at] = shown_.back();
  shown_.pop_back();
  if (at < shown_.size()) shown_[at]->shownSlot_ = at;
}

void SceneCanvas::Adopt(SceneItemUIBase* item) {
  item->canvas_ = engine::Handle<SceneCanvas>(this);
  // An active item had its OnEnable before it knew this canvas, so it is listed here. An inactive
  // one joins when it is shown.
  if (item->isActiveAndEnabled()) List(item);
}

// A bar whose entry went (removed, replaced or following a gone object) is followed no more,
// though its object lives to the end of the frame.
void SceneCanvas::Release(SceneItemUIBase* item) {
  if (!item || item->canvas_.get() != this) return;
  // Once `canvas_` is cleared OnDisable can no longer reach this list, so the item has to leave it
  // now.
  Unlist(item);
  item->canvas_ = {};
}

// A bar whose object was destroyed goes with it (its entry too, so a later object at the same
// address starts afresh). By index: erasing moves the last entry here.
template <class Dict>
void SceneCanvas::DropGone(Dict& dict) {
  for (std::size_t i = 0; i < dict.size();) {
    auto& [key, entry] = dict.at(i);
    if (entry.first) {
      ++i;
      continue;
    }
    if (auto* bar = entry.second.get()) {
      Release(bar);
      engine::Destroy(bar->gameObject());
    }
    // `key` refers into the entry about to be erased, so its value is copied out first.
    const auto* gone = key;
    dict.erase(gone);
  }
}

void SceneCanvas::OnCloned(const engine::CloneMap&) {
  // These pointers are the original's bars, which the original goes on moving.
  shown_.clear();
  sweptAt_ = UINT64_MAX;
  rising_.clear();
  waiting_.clear();
  // The routine that is running belongs to the original; a copied true would claim one runs for
  // the copy too.
  raising_ = false;
}

void SceneCanvas::Update() {
  // Only a destroyed object can leave an entry following nothing.
  if (const std::uint64_t destroyed = engine::DestroyedTreeCount(); destroyed != sweptAt_) {
    // Noted before the sweep, so objects destroyed during it lead to another look on a later
    // frame.
    sweptAt_ = destroyed;
    DropGone(barDict);
    DropGone(charStateBarDict);
  }
  // A hidden bar follows nothing: it catches up when it shows again. By index: an update may
  // show or hide bars.
  for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i]->UIUpdate();
}

// Without `activate` the copy stays inactive like its template, so the caller can set what it
// follows before it first shows.
engine::GameObject* SceneCanvas::CopyBeside(engine::GameObject* templ, bool activate) {
  if (!templ) {
    engine::Log::Error("SceneCanvas: a template is missing");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(templ, templ->transform()->parent(), false);
  if (activate) copy->SetActive(true);
  return copy;
}

// Makes a new bar on each call, even if `follow` already has one, and returns it hidden; Show or a
// timed SetBar brings it up.
Bar* SceneCanvas::GetBar(engine::Transform* follow, engine::Vec3 pos) {
  engine::GameObject* copy = CopyBeside(barPrefab.get(), false);
  if (!copy) return nullptr;
  Bar* bar = copy->GetComponent<Bar>();
  bar->SetFollow(follow, pos);
  auto& entry = barDict[follow];
  Release(entry.second.get());  // the bar it had before is left as it is
  entry = {engine::Handle<engine::Transform>(follow), engine::Handle<Bar>(bar)};
  Adopt(bar);
  return bar;
}

void SceneCanvas::RemoveBar(engine::Transform* follow) {
  auto* entry = barDict.find(follow);
  if (!entry) return;
  if (Bar* b = entry->second.get()) {
    Release(b);
    engine::Destroy(b->gameObject());
  }
  barDict.erase(follow);
}

CharStateBar* SceneCanvas::GetStateBar(engine::Transform* follow, engine::Vec3 pos) {
  // An existing bar is returned as it is and `pos` is ignored. Both handles must be live: if the
  // followed one is dead, a new object has the old one's address and needs a bar of its own.
  if (auto* entry = charStateBarDict.find(follow); entry && entry->first && entry->second) return entry->second.get();
  engine::GameObject* copy = CopyBeside(charStateBarPrefab.get(), false);
  if (!copy) return nullptr;
  CharStateBar* bar = copy->GetComponent<CharStateBar>();
  bar->SetFollow(follow, pos);
  auto& entry = charStateBarDict[follow];
  Release(entry.second.get());
  entry = {engine::Handle<engine::Transform>(follow), engine::Handle<CharStateBar>(bar)};
  Adopt(bar);
  return bar;
}

void SceneCanvas::RemoveStateBar(engine::Transform* follow) {
  auto* entry = charStateBarDict.find(follow);
  if (!entry) return;
  if (CharStateBar* b = entry->second.get()) {
    Release(b);
    engine::Destroy(b->gameObject());
  }
  charStateBarDict.erase(follow);
}

BuildUnlockTimeText* SceneCanvas::GetUnlockBuildTimeText(int buildId, engine::Vec3 pos) {
  engine::GameObject* templ = timeBuildingUnlock.get();
  if (!templ) {
    engine::Log::Error("SceneCanvas: the construction timer template is missing");
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(templ, transform(), false);
  FaceCamera(copy->transform());
  copy->transform()->SetPosition(pos);
  // Moves the panel 5 units back against its view direction, towards the camera: facing (0, 0, 1),
  // a place of (2, 1, 10) becomes (2, 1, 5). The turn has to come first, since this uses the new
  // forward.
  copy->transform()->SetPosition(copy->transform()->position() - copy->transform()->forward() * 5);
  copy->SetActive(GuideFinished());
  auto* panel = copy->GetComponent<BuildUnlockTimeText>();
  // A second call for the same id takes over the entry; the earlier panel is not destroyed here.
  timeBuildingMakeUnlockDict[buildId] = engine::Handle<BuildUnlockTimeText>(panel);
  return panel;
}

// The entry outlives its panel, so null means either an unknown id or a panel already destroyed.
BuildUnlockTimeText* SceneCanvas::GetUnlockBuildTimeText(int buildId) {
  auto it = timeBuildingMakeUnlockDict.find(buildId);
  return it == timeBuildingMakeUnlockDict.end() ? nullptr : it->second.get();
}

// These four copies are not recorded here, so the caller has to keep hold of its copy and remove
// it.
engine::GameObject* SceneCanvas::GetWarehouseBuildResource() { return CopyBeside(warehouseBuildResourcePrefab.get(), true); }
engine::GameObject* SceneCanvas::GetFishBuildResource() { return CopyBeside(fishBuildResourcePrefab.get(), true); }
engine::GameObject* SceneCanvas::GetWareResource() { return CopyBeside(wareResourcePrefab.get(), true); }
engine::GameObject* SceneCanvas::GetPileText() { return CopyBeside(pileTextPrefab.get(), true); }

// The pointer leads into the map and is valid until Awake rebuilds it.
BuildSceneUI* SceneCanvas::GetSceneUI(int id) {
  auto it = dicBuildScenes.find(id);
  return it == dicBuildScenes.end() ? nullptr : &it->second;
}

void SceneCanvas::ChangeBuildSceneUIPos(int id, engine::Vec3 pos) {
  BuildSceneUI* r = GetSceneUI(id);
  if (!r || r->uiObjects.empty() || !r->uiObjects.front()) return;
  // Moves the parent of the first object, so everything under that parent moves along.
  if (engine::Transform* parent = r->uiObjects.front()->transform()->parent()) parent->SetPosition(pos);
}

// Looks at direct children only and stops at the first with that name.
void SceneCanvas::ShowOrHide(const std::string& targetName, bool show) {
  for (engine::Transform* child : transform()->children()) {
    if (child->gameObject()->name() == targetName) {
      child->gameObject()->SetActive(show);
      return;
    }
  }
}

}  // namespace driftholm

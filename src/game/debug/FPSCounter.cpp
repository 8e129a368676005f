/*
 * Counts frames against the runtime's unscaled clock and writes a new rate after each half second.
 * Create builds the text object, Start finds the text on it and opens the first period, and Update
 * closes one period and opens the next.
 */
#include "game/debug/FPSCounter.h"

#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/core/Settings.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
double RealTime() {
  auto* rt = engine::Runtime::TryCurrent();
  return rt ? rt->unscaledTime() : 0;
}
}  // namespace

FPSCounter* FPSCounter::Create() {
  if (!Settings::Get().developer.showFps || UIManager::IsNull()) return nullptr;
  engine::GameObject* root = UIManager::Instance()->RootCanvas();
  if (!root) return nullptr;
  engine::GameObject* o = uibuild::At(root->transform(), "FPSCounter", {1, 1}, {-90, -130}, {160, 36});
  auto* canvas = o->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  // One above the debug panel's canvas order of 900, so the open panel does not cover the counter.
  canvas->sortingOrder = 901;
  uibuild::AddText(o, "", 24, engine::TextAnchor::MiddleRight, engine::Color(1, 1, 0.6f, 1));
  return o->AddComponent<FPSCounter>();
}

void FPSCounter::StartPeriod() { periodEnd_ = RealTime() + kPeriod; }

void FPSCounter::Start() {
  text_ = engine::Handle<engine::Text>(gameObject()->GetComponent<engine::Text>());
  StartPeriod();
}

void FPSCounter::Update() {
  ++frames_;
  const double now = RealTime();
  if (now <= periodEnd_) return;
  // 30 frames in a 0.5 s period give 60.
  frameRate_ = static_cast<int>(frames_ / kPeriod);
  frames_ = 0;
  // Moves on from the old deadline, not from `now`, so a frame that ends late does not shift the
  // later periods.
  periodEnd_ += kPeriod;
  if (engine::Text* t = text_.get()) t->text = engine::Format("FPS:{0}", frameRate_);
}

void FPSCounter::Show() {
  // Frames counted before it was hidden belong to no period of the new showing.
  frames_ = 0;
  StartPeriod();
  gameObject()->SetActive(true);
}

void FPSCounter::Hide() { gameObject()->SetActive(false); }

}  // namespace driftholm

/*
 * Gives characters their bars, bubbles and floating values by handing each request to the running
 * world canvas, with WorldLabels as the fallback. The canvas is looked up afresh on each call, so
 * nothing here has to be told when one appears or goes. The bars handed out for canvas widgets are
 * the state kept here, cached by the transform they follow. Since a sign may have come from either
 * side, removing or hiding one is passed to both.
 */
#include "game/actors/SceneCanvasCharacters.h"

#include "engine/Runtime.h"
#include "game/ui/SceneCanvas.h"

namespace driftholm {

// Holds handles rather than raw pointers, because a caller may keep the view after the canvas has
// destroyed its widget; calls then do nothing.
class SceneCanvasCharacters::Bar : public CharStateBarView {
 public:
  Bar(engine::Handle<engine::Transform> f, engine::Handle<CharStateBar> b) : follow(std::move(f)), bar(std::move(b)) {}
  engine::Handle<engine::Transform> follow;
  engine::Handle<CharStateBar> bar;
  void Show() override {
    if (auto* b = bar.get()) b->Show();
  }
  void Hide() override {
    if (auto* b = bar.get()) b->Hide();
  }
  void SetHungerValue(float fraction, float seconds, float start) override {
    if (auto* b = bar.get()) b->SetHungerValue(fraction, seconds, start);
  }
  void SetStaminaValue(float fraction, float seconds, float start) override {
    if (auto* b = bar.get()) b->SetStaminaValue(fraction, seconds, start);
  }
};

// Takes the singleton first and searches the scene only without one; null when no runtime is
// current.
SceneCanvas* SceneCanvasCharacters::Canvas() {
  if (!SceneCanvas::IsNull()) return SceneCanvas::Instance();
  auto* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<SceneCanvas>() : nullptr;
}

// Binds a lookup, not a fixed object: it yields the one static adapter while a canvas is found and
// null otherwise.
void SceneCanvasCharacters::BindToWorldCanvas() {
  static SceneCanvasCharacters adapter;
  CharacterCanvas::Bind([]() -> CharacterCanvas* { return Canvas() ? &adapter : nullptr; });
}

std::shared_ptr<CharStateBarView> SceneCanvasCharacters::GetStateBar(engine::Transform* follow, engine::Vec3 offset) {
  if (!follow) return nullptr;
  // Dead entries go before the lookup because the key is a bare address: a new transform created
  // where a destroyed one lay would otherwise be given the old bar.
  std::erase_if(bars_, [](const auto& e) { return !e.second->follow || !e.second->bar; });
  if (auto it = bars_.find(follow); it != bars_.end()) return it->second;
  SceneCanvas* canvas = Canvas();
  CharStateBar* bar = canvas ? canvas->GetStateBar(follow, offset) : nullptr;
  // The fallback bar is not put in bars_, so the next request tries the world canvas again.
  if (!bar) return WorldLabels::Instance()->GetStateBar(follow, offset);
  auto view = std::make_shared<Bar>(engine::Handle<engine::Transform>(follow), engine::Handle<CharStateBar>(bar));
  bars_[follow] = view;
  return view;
}

void SceneCanvasCharacters::RemoveStateBar(engine::Transform* follow) {
  bars_.erase(follow);
  if (SceneCanvas* canvas = Canvas()) canvas->RemoveStateBar(follow);
  if (!WorldLabels::IsNull()) WorldLabels::Instance()->RemoveStateBar(follow);
}

// Bubbles and floating values are the world canvas's own once it has their signs; a canvas
// without them (or none) leaves them to the built-in labels.
void SceneCanvasCharacters::ShowEmoji(engine::Transform* follow, EmojiType type, engine::Vec3 offset) {
  if (SceneCanvas* canvas = Canvas(); canvas && canvas->ShowEmoji(follow, type, offset)) return;
  WorldLabels::Instance()->ShowEmoji(follow, type, offset);
}

void SceneCanvasCharacters::HideEmoji(engine::Transform* follow) {
  if (SceneCanvas* canvas = Canvas()) canvas->HideEmoji(follow);
  if (!WorldLabels::IsNull()) WorldLabels::Instance()->HideEmoji(follow);
}

void SceneCanvasCharacters::ShowHungerValue(float value, engine::Transform* character, engine::Vec3 startOffset) {
  if (SceneCanvas* canvas = Canvas(); canvas && canvas->hungerValue) {
    canvas->ShowHungerValue(value, character, startOffset);
    return;
  }
  WorldLabels::Instance()->ShowHungerValue(value, character, startOffset);
}

void SceneCanvasCharacters::ShowStaminaValue(float value, engine::Transform* character, engine::Vec3 startOffset) {
  // Stamina and food values also require the hunger sign, so a canvas without it leaves all three
  // kinds to the labels.
  if (SceneCanvas* canvas = Canvas(); canvas && canvas->hungerValue && canvas->staminaValue) {
    canvas->ShowStaminaValue(value, character, startOffset);
    return;
  }
  WorldLabels::Instance()->ShowStaminaValue(value, character, startOffset);
}

void SceneCanvasCharacters::ShowFoodValue(float value, engine::Transform* character, engine::Vec3 offset) {
  if (SceneCanvas* canvas = Canvas(); canvas && canvas->hungerValue && canvas->foodValue) {
    canvas->ShowFoodValue(value, character, offset);
    return;
  }
  WorldLabels::Instance()->ShowFoodValue(value, character, offset);
}

}  // namespace driftholm

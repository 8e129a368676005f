/*
 * Finds UI nodes by path or child index and writes texts and fill amounts into them. A missing
 * root, node or component turns a setter into a no-op. CountUp is a routine that rewrites one text
 * frame by frame until it shows the end value.
 */
#include "game/minigame/fishing/FishingPanelText.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/ui/Translate.h"

namespace driftholm::MInigame_Fishing {

std::string Text(std::string_view key) { return Translate(key); }

engine::Text* FindText(engine::Transform* root, std::string_view path) {
  engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

void SetText(engine::Transform* root, std::string_view path, const std::string& text) {
  if (engine::Text* t = FindText(root, path)) t->text = text;
}

void SetBarFill(engine::Transform* bar, float fill) {
  if (!bar) return;
  // Stops before child 2, which SetBarText writes; a bar with a single fill image is accepted too.
  for (int i = 0; i < 2 && i < bar->childCount(); ++i) {
    if (auto* image = bar->GetChild(i)->gameObject()->GetComponent<engine::Image>()) image->SetFillAmount(fill);
  }
}

void SetBarText(engine::Transform* bar, const std::string& text) {
  if (!bar || bar->childCount() <= 2) return;
  if (auto* t = bar->GetChild(2)->gameObject()->GetComponent<engine::Text>()) t->text = text;
}

void SetBar(engine::Transform* bar, float fill, const std::string& text) {
  SetBarFill(bar, fill);
  SetBarText(bar, text);
}

engine::Routine CountUp(engine::Handle<engine::Text> text, int start, int end, std::string unit) {
  // Progress below is 1 - time * 2, so the short run starts near 0.8 instead of 0: from 4 to 6, a
  // first frame of 0.02 s gives 1 - 0.08 * 2 = 0.84 and shows 5.
  float time = std::abs(end - start) <= 2 ? 0.1f : 0.5f;
  const float ratio = 2;
  while (time > 0) {
    time -= static_cast<float>(engine::Runtime::Current().deltaTime());
    const float t = std::clamp(1 - time * ratio, 0.0f, 1.0f);
    // The text can go away while the routine waits for the next frame, so the handle is tested on
    // each pass.
    if (!text) co_return;
    text->text = std::to_string(static_cast<int>(static_cast<float>(end - start) * t + static_cast<float>(start))) + unit;
    if (time <= 0) break;
    co_await engine::NextFrame{};
  }
  if (text) text->text = std::to_string(end) + unit;
}

}  // namespace driftholm::MInigame_Fishing

/*
 * Builds panel parts in code and later finds or restyles them by child name and colour, with no
 * state of its own. AddButton names its label "Text" and LabelOf looks for that name;
 * MakeCostLabel leaves a child "CostIcon" that marks a text as converted and that ShowCost fills.
 * Style paints a fixed colour, which StyleOf compares to tell the style again. Renaming such a
 * child or recolouring a button by other means therefore changes what these readers return.
 */
#include "game/panels/PanelWidgets.h"

#include <cstdio>

#include "game/ui/BtnAni.h"
#include "game/ui/LanguageManager.h"

namespace driftholm::widgets {

engine::GameObject* Rect(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  auto* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  go->rectTransform()->SetSizeDelta(size);
  go->rectTransform()->SetAnchoredPosition(pos);
  return go;
}

engine::Image* AddImage(engine::GameObject* go, engine::Color color, const std::string& sprite) {
  auto* image = go->AddComponent<engine::Image>();
  image->color = color;
  image->sprite = sprite;
  return image;
}

engine::Text* AddText(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                      engine::TextAnchor anchor) {
  auto* text = Rect(parent, name, pos, size)->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->alignment = anchor;
  text->raycastTarget = false;
  return text;
}

engine::Button* AddButton(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                          engine::Color color, int fontSize) {
  engine::GameObject* go = Rect(parent, name, pos, size);
  AddImage(go, color);
  auto* button = go->AddComponent<engine::Button>();
  AddPressFeedback(button);
  AddText(go->transform(), "Text", {0, 0}, size, fontSize);
  return button;
}

// Gives null for a null button, a missing "Text" child or a child without a text, so callers have
// to test the result.
engine::Text* LabelOf(engine::Button* button) {
  if (!button) return nullptr;
  engine::Transform* t = button->transform()->Find("Text");
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

engine::Color Hex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return engine::Color::white();
  // Alpha is preset to 255 for the six-digit form: "#FF8000" fills the first three slots with 255,
  // 128 and 0 and leaves the fourth alone.
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned byte = 0;
    // The pair is copied into a std::string because sscanf needs a terminating zero, which a
    // string_view does not promise.
    if (std::sscanf(std::string(hex.substr(i * 2, 2)).c_str(), "%2x", &byte) != 1) return engine::Color::white();
    v[i] = byte;
  }
  return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

// Expects 0 to 255 for each part; nothing is clamped.
engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

void MakeCostLabel(engine::Text* text, float iconSize) {
  // ShowCost calls this on each refresh, so a text that has its icon is left alone. Otherwise it
  // would shrink and move again each time.
  if (!text || text->transform()->Find("CostIcon")) return;
  engine::RectTransform* r = text->rectTransform();
  const engine::Vec2 size = r->sizeDelta();
  // With the default icon of 26 the room is 30: a centred text 150 wide becomes 120 wide and moves
  // 15 to the right, which keeps its right edge in place.
  const float room = iconSize + 4;
  r->SetSizeDelta({std::max(10.0f, size.x - room), size.y});
  r->SetAnchoredPosition(r->anchoredPosition() + engine::Vec2{room / 2, 0});
  text->alignment = engine::TextAnchor::MiddleLeft;
  // Just left of the amount, inside the box the text had.
  engine::GameObject* icon = engine::GameObject::Create("CostIcon", true);
  icon->transform()->SetParent(text->transform(), false);
  engine::RectTransform* ir = icon->rectTransform();
  // Anchored at the middle of the text's left edge with its own right edge as pivot, the icon
  // spans from 30 to 4 left of the text, just the room cleared above.
  ir->SetAnchorMin({0, 0.5f});
  ir->SetAnchorMax({0, 0.5f});
  ir->SetPivot({1, 0.5f});
  ir->SetSizeDelta({iconSize, iconSize});
  ir->SetAnchoredPosition({-4, 0});
  auto* image = icon->AddComponent<engine::Image>();
  image->raycastTarget = false;
  image->preserveAspect = true;
}

void ShowCost(engine::Text* text, std::string_view resourceName, const std::string& amount) {
  if (!text) return;
  MakeCostLabel(text);
  text->text = amount;
  if (engine::Transform* icon = text->transform()->Find("CostIcon")) {
    icon->gameObject()->GetComponent<engine::Image>()->sprite = "icon_" + std::string(resourceName);
  }
}

namespace {
// There is no default case, so a compiler can warn when a new style lacks a colour. The last
// return serves values outside the enum.
engine::Color StyleColor(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::GreenShiny: return Rgb(36, 128, 60);
    case ButtonStyle::PurpleShiny: return Rgb(118, 72, 186);
    case ButtonStyle::BlueShiny: return Rgb(40, 104, 184);
    case ButtonStyle::Gray: return Rgb(98, 104, 112);
  }
  return Rgb(140, 146, 156);
}
}  // namespace

void Style(engine::Button* button, ButtonStyle style) {
  if (!button) return;
  if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->color = StyleColor(style);
}

ButtonStyle StyleOf(const engine::Button* button) {
  auto* image = button ? button->gameObject()->GetComponent<engine::Image>() : nullptr;
  if (!image) return ButtonStyle::Gray;
  // Exact comparison of floats works because both sides come from the same computation in
  // StyleColor. Gray is not tried, as it is also the answer for an unknown colour.
  for (ButtonStyle s : {ButtonStyle::GreenShiny, ButtonStyle::PurpleShiny, ButtonStyle::BlueShiny}) {
    if (image->color == StyleColor(s)) return s;
  }
  return ButtonStyle::Gray;
}

void SetActive(engine::Component* c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}

bool IsActive(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }

std::string Tr(const std::string& key) {
  LanguageManager* language = LanguageManager::Instance();
  // Without a language manager the key itself is shown.
  return language ? language->GetNewLanguage(key) : key;
}

std::string FormatTimeHMS(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  // Hours do not wrap at a day: 3725 gives 01:02:05 and 90000 gives 25:00:00.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

}  // namespace driftholm::widgets

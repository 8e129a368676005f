/*
 * Builds interface objects in layers: Rect makes a sized, parented object, Box and Label add an
 * image or a text to one, and Press puts a label on a box and makes it a button. The builders
 * return the new part already under its parent, ready for more children. Tr and Hex supply the
 * wording and the colours.
 */
#include "game/panels/DirectorWidgets.h"

#include <cstdlib>

#include "game/core/CoreLinks.h"
#include "game/ui/BtnAni.h"

namespace driftholm::director_widgets {

engine::GameObject* Rect(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
  auto* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  go->rectTransform()->SetSizeDelta(size);
  go->rectTransform()->SetAnchoredPosition(pos);
  return go;
}

engine::GameObject* Stretch(engine::Transform* parent, const std::string& name) {
  auto* go = engine::GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  // With the anchors on opposite corners the size delta is added to the parent's size, so {0, 0}
  // means just as large, not empty.
  auto* r = go->rectTransform();
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  return go;
}

engine::Image* Box(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                   engine::Color color) {
  auto* img = Rect(parent, name, pos, size)->AddComponent<engine::Image>();
  img->color = color;
  return img;
}

engine::Text* Label(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                    engine::Color color) {
  auto* t = Rect(parent, name, pos, size)->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->alignment = engine::TextAnchor::MiddleCenter;
  // A label must not catch presses meant for the button under it.
  t->raycastTarget = false;
  t->color = color;
  return t;
}

engine::Button* Press(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                      engine::Color color, engine::Text** label) {
  engine::Image* img = Box(parent, name, pos, size, color);
  auto* b = img->gameObject()->AddComponent<engine::Button>();
  b->targetGraphic = img;
  AddPressFeedback(b);
  // The font follows the height: a button 80 high gets size 32, with fractions cut off.
  engine::Text* t = Label(img->transform(), "Text", {0, 0}, size, static_cast<int>(size.y * 0.4f));
  if (label) *label = t;
  return b;
}

std::string Tr(const std::string& key) { return LinkText(key); }

engine::Color Hex(const char* rrggbb) {
  // Expects six digits without "#", at which strtol would stop and return 0, black. "FF8000" gives
  // 255, 128 and 0, each divided by 255.
  const long v = std::strtol(rrggbb, nullptr, 16);
  return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1};
}

}  // namespace driftholm::director_widgets

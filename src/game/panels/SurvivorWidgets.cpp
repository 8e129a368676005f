/*
 * Creates the survivor panels' interface objects from code. Rect makes and parents the bare
 * object, Img, Label and Rich add one graphic to it, and Btn, DropDown and Popup are put together
 * from those. Positions are anchored positions within the parent, and the builders hand back raw
 * pointers that callers wrap in a Handle when they keep them. Btn and BtnText share the child name
 * "Text", so the two must change together. BtnText and SetText accept null, which lets calls be
 * chained without checks.
 */
#include "game/panels/SurvivorWidgets.h"

#include <cmath>

#include "game/ui/BtnAni.h"
#include "game/ui/LanguageManager.h"

namespace driftholm::survivor_widgets {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

GameObject* Rect(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size) {
  auto* go = GameObject::Create(name, true);
  go->transform()->SetParent(parent, false);
  go->rectTransform()->SetSizeDelta(size);
  go->rectTransform()->SetAnchoredPosition(pos);
  return go;
}

engine::Image* Img(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                   const std::string& sprite) {
  auto* image = Rect(parent, name, pos, size)->AddComponent<engine::Image>();
  image->color = color;
  image->sprite = sprite;
  return image;
}

engine::Text* Label(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, int fontSize, Color color) {
  auto* text = Rect(parent, name, pos, size)->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->color = color;
  text->alignment = engine::TextAnchor::MiddleCenter;
  // Otherwise the text would catch the pointer in place of the button or image beneath it.
  text->raycastTarget = false;
  return text;
}

engine::RichText* Rich(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize) {
  auto* text = Rect(parent, name, pos, size)->AddComponent<engine::RichText>();
  text->fontSize = fontSize;
  text->alignment = engine::TextAlignmentOptions::Center;
  text->raycastTarget = false;
  return text;
}

engine::Button* Btn(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size, Color color, int fontSize) {
  // The button art comes in a few colours; the nearest one is taken and drawn untinted.
  std::string sprite = "btn_blue";
  // Later matches overwrite earlier ones, and with no match the art stays blue. {0.25, 0.62, 0.35}
  // gives green. {0.35, 0.38, 0.44} has channel gaps of 0.03 and 0.06 and gives grey; the grey
  // test stands last so that a near-neutral colour with a slightly stronger red or green still
  // ends grey.
  if (color.g > color.r && color.g > color.b) sprite = "btn_green";
  if (color.r > color.g && color.r > color.b) sprite = "btn_red";
  if (std::abs(color.r - color.g) < 0.05f && std::abs(color.g - color.b) < 0.1f) sprite = "btn_grey";
  // A translucent colour gets no art and is drawn as it is, as the roster's mask with alpha 0.6
  // needs; an opaque one only picks the art and is drawn white.
  engine::Image* bg = Img(parent, name, pos, size, color.a < 1 ? color : Color::white(), color.a < 1 ? "" : sprite);
  auto* button = bg->gameObject()->AddComponent<engine::Button>();
  AddPressFeedback(button);
  Label(bg->transform(), "Text", {0, 0}, size, fontSize);
  return button;
}

engine::Text* BtnText(engine::Button* button) {
  engine::Transform* t = button ? button->transform()->Find("Text") : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

engine::Dropdown* DropDown(engine::Transform* parent, const std::string& name, Vec2 pos, Vec2 size) {
  engine::Image* bg = Img(parent, name, pos, size, {0.18f, 0.27f, 0.38f, 1});
  auto* dd = bg->gameObject()->AddComponent<engine::Dropdown>();
  auto* caption = Rect(bg->transform(), "Label", {0, 0}, size)->AddComponent<engine::RichText>();
  caption->fontSize = 24;
  caption->alignment = engine::TextAlignmentOptions::Center;
  caption->raycastTarget = false;
  dd->captionText = engine::Handle<engine::TextGraphic>(caption);
  const float rowH = size.y;
  // Six rows high and hanging from the dropdown's lower edge, given centred pivots. With a size.y
  // of 60 the list is 360 high and centred at -210, so its top lies at -30, just where the
  // dropdown ends.
  GameObject* tpl = Rect(bg->transform(), "Template", {0, -(size.y / 2 + rowH * 3)}, {size.x, rowH * 6});
  tpl->AddComponent<engine::Image>()->color = {0.1f, 0.16f, 0.24f, 0.98f};
  GameObject* content = Rect(tpl->transform(), "Content", {0, 0}, {0, rowH});
  auto* cr = content->rectTransform();
  // Anchored and pivoted at the top edge, so the content grows downwards when it gets taller.
  cr->SetAnchorMin({0, 1});
  cr->SetAnchorMax({1, 1});
  cr->SetPivot({0.5f, 1});
  cr->SetAnchoredPosition({0, 0});
  cr->SetSizeDelta({0, rowH});
  GameObject* item = Rect(content->transform(), "Item", {0, -rowH / 2}, {0, rowH});
  auto* ir = item->rectTransform();
  ir->SetAnchorMin({0, 1});
  ir->SetAnchorMax({1, 1});
  ir->SetSizeDelta({0, rowH});
  ir->SetAnchoredPosition({0, -rowH / 2});
  item->AddComponent<engine::Image>()->color = {0.22f, 0.33f, 0.46f, 1};
  auto* di = item->AddComponent<engine::DropdownItem>();
  di->toggle = engine::Handle<engine::Toggle>(item->AddComponent<engine::Toggle>());
  auto* itemText = Rect(item->transform(), "ItemLabel", {0, 0}, {size.x, rowH})->AddComponent<engine::RichText>();
  itemText->fontSize = 24;
  itemText->alignment = engine::TextAlignmentOptions::Center;
  itemText->raycastTarget = false;
  di->text = engine::Handle<engine::TextGraphic>(itemText);
  // Switched off once its children are built, since it is a pattern for the open list and not a
  // list itself.
  tpl->SetActive(false);
  dd->listTemplate = engine::Handle<engine::RectTransform>(tpl->rectTransform());
  return dd;
}

// The root is what gets switched off, but the window inside it is what comes back. To show the
// popup, activate the window's parent; activating the window alone leaves it invisible.
GameObject* Popup(engine::Transform* parent, const std::string& name, Vec2 windowSize) {
  GameObject* root = Rect(parent, name, {0, 0}, {0, 0});
  auto* r = root->rectTransform();
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  root->AddComponent<engine::Image>()->color = {0, 0, 0, 0.55f};
  engine::Image* window = Img(root->transform(), "Window", {0, 0}, windowSize, {1, 1, 1, 1}, "panel_frame");
  root->SetActive(false);
  return window->gameObject();
}

void SetText(engine::TextGraphic* text, const std::string& value) {
  if (text) text->text = value;
}

// An empty key gives an empty text. Without a LanguageManager the key itself is shown, so a label
// is not left blank.
std::string Translate(const std::string& key) {
  if (key.empty()) return {};
  LanguageManager* language = LanguageManager::Instance();
  return language ? language->GetNewLanguage(key) : key;
}

}  // namespace driftholm::survivor_widgets

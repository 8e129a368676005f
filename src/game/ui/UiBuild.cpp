/*
 * Builds interface objects in code. Rect creates an object under its parent and places it; At and
 * Stretch pick the anchors for it, and the label, backdrop, panel root and icon helpers start from
 * Stretch. The Add functions put components on an object the caller already has. What they return
 * is already attached, so the pointers are for further setup and not for the caller to free.
 * Translate stands apart as a plain text lookup.
 */
#include "game/ui/UiBuild.h"

#include "game/ui/BtnAni.h"
#include "game/ui/Translate.h"
#include "engine/Runtime.h"
#include "game/ui/Icons.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/LanguageText.h"
#include "game/ui/UIAnimation.h"

namespace driftholm {

// Falls back to the key itself when there is no runtime or no language manager, so the caller gets
// a text either way. The runtime is checked before the manager is asked for.
std::string Translate(std::string_view key) {
  if (!engine::Runtime::TryCurrent()) return std::string(key);
  LanguageManager* language = LanguageManager::Instance();
  return language ? language->GetNewLanguage(key) : std::string(key);
}

}  // namespace driftholm

namespace driftholm::uibuild {

engine::GameObject* Rect(engine::Transform* parent, const std::string& name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                         engine::Vec2 pos, engine::Vec2 size) {
  auto* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(parent, false);
  auto* r = o->rectTransform();
  r->SetAnchorMin(anchorMin);
  r->SetAnchorMax(anchorMax);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return o;
}

engine::GameObject* At(engine::Transform* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                       engine::Vec2 size) {
  return Rect(parent, name, anchor, anchor, pos, size);
}

engine::GameObject* Stretch(engine::Transform* parent, const std::string& name) {
  // With the anchors on the parent's corners, the size is what is added to the parent's own, so
  // zero means an exact fit and not an empty rectangle.
  return Rect(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

engine::Image* AddImage(engine::GameObject* o, const std::string& sprite, engine::Color color, bool raycast) {
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = raycast;
  return image;
}

engine::Text* AddText(engine::GameObject* o, const std::string& text, int fontSize, engine::TextAnchor alignment,
                      engine::Color color) {
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = alignment;
  t->color = color;
  // Texts take no taps, so a label laid over a button leaves them to the button's image.
  t->raycastTarget = false;
  return t;
}

engine::Text* Label(engine::GameObject* o, const std::string& name, const std::string& text, int fontSize,
                    engine::Color color) {
  return AddText(Stretch(o->transform(), name), text, fontSize, engine::TextAnchor::MiddleCenter, color);
}

engine::Button* AddButton(engine::GameObject* o, const std::string& sprite, engine::Color color) {
  // The image comes first because the button needs it as its target graphic, and it must be a
  // raycast target for taps to land on it.
  auto* image = AddImage(o, sprite, color, true);
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = engine::Handle<engine::Graphic>(image);
  AddPressFeedback(button);
  return button;
}

engine::GameObject* Backdrop(engine::Transform* parent, const std::string& name, float alpha) {
  auto* o = Stretch(parent, name);
  AddImage(o, "", engine::Color(0, 0, 0, alpha), true);
  return o;
}

engine::GameObject* PanelRoot(engine::Transform* parent, const std::string& name, bool active) {
  auto* root = Stretch(parent, name);
  if (!active) root->SetActive(false);
  return root;
}

engine::Text* KeyLabel(engine::GameObject* o, const std::string& name, const std::string& key, int fontSize,
                      engine::Color color) {
  engine::Text* text = Label(o, name, "", fontSize, color);
  // Sits on the same object as the text and carries the key, so the caller need not translate it
  // first.
  auto* language = text->gameObject()->AddComponent<LanguageText>();
  language->isUseStringId = true;
  language->languageId = key;
  return text;
}

void AddPressPulse(engine::GameObject* o) {
  auto* pulse = o->AddComponent<UIAnimation>();
  pulse->animationType = AnimationType::LocalScale;
  pulse->animationMoveType = AnimationMoveType::PingPong;
  pulse->initialV3 = {1, 1, 1};
  pulse->targetV3 = {0.9f, 0.9f, 0.9f};
  // The curve rises from 0 to 1 in 0.125 s, taking the scale from 1 to 0.9; the ping-pong type
  // brings it back.
  pulse->animationCurveShow = engine::AnimationCurve::EaseInOut(0, 0, 0.125f, 1);
  pulse->SetEnabled(false);
}

// The children all start inactive, and each is listed with its name, so the owner can pick one by
// name and switch it on. `None` gets no child. The two machine kinds follow the resources under
// the same naming: "WoodMachine" uses the sprite "icon_WoodMachine".
Icons* AddResourceIcons(engine::GameObject* o) {
  auto* icons = o->AddComponent<Icons>();
  for (const auto& entry : AllResourcesTypes()) {
    if (entry.type == ResourcesType::None) continue;
    const std::string name(entry.name);
    auto* child = Stretch(o->transform(), name);
    auto* image = AddImage(child, "icon_" + name, engine::Color::white(), false);
    child->SetActive(false);
    icons->icons.push_back({name, engine::Handle<engine::Image>(image)});
  }
  // The machines of one kind share a picture.
  for (const char* name : {"WoodMachine", "FoodMachine"}) {
    auto* child = Stretch(o->transform(), name);
    auto* image = AddImage(child, std::string("icon_") + name, engine::Color::white(), false);
    child->SetActive(false);
    icons->icons.push_back({name, engine::Handle<engine::Image>(image)});
  }
  return icons;
}

}  // namespace driftholm::uibuild

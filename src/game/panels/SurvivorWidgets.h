#pragma once
// Small builders for the survivor panels, made in code: rectangles, images, texts, buttons and a
// dropdown laid out the way the panel assets would have them.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm::survivor_widgets {

engine::GameObject* Rect(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size);
engine::Image* Img(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                   engine::Color color, const std::string& sprite = "");
engine::Text* Label(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                    engine::Color color = engine::Color::white());
engine::RichText* Rich(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                       float fontSize);
// A button with a background and a centred text child named "Text".
engine::Button* Btn(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    engine::Color color, int fontSize = 28);
engine::Text* BtnText(engine::Button* button);
// A dropdown with its caption and an inactive list template.
engine::Dropdown* DropDown(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size);
// A full-screen dimmed sub-panel with a centred window, returned as the window.
engine::GameObject* Popup(engine::Transform* parent, const std::string& name, engine::Vec2 windowSize);
void SetText(engine::TextGraphic* text, const std::string& value);
// The text of a language key in the current language.
std::string Translate(const std::string& key);

}  // namespace driftholm::survivor_widgets

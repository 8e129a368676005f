#pragma once
// Small builders for the code-made assets of the director panels and the chest reveal.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm::director_widgets {

engine::GameObject* Rect(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size);
// A rectangle that fills its parent.
engine::GameObject* Stretch(engine::Transform* parent, const std::string& name);
engine::Image* Box(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                   engine::Color color);
engine::Text* Label(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                    engine::Color color = engine::Color::white());
// A coloured button with a centred label child "Text".
engine::Button* Press(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                      engine::Color color, engine::Text** label = nullptr);
// The current language's text of a key.
std::string Tr(const std::string& key);
engine::Color Hex(const char* rrggbb);

}  // namespace driftholm::director_widgets

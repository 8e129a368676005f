#pragma once
// Small builders for the panels this folder makes in code: a named rectangle under a parent, an
// image, a text, a button with its label, and the "#RRGGBB" colours the panels are styled with.
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm::widgets {

engine::GameObject* Rect(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size);
engine::Image* AddImage(engine::GameObject* go, engine::Color color, const std::string& sprite = "");
engine::Text* AddText(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                      engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);
// A button with a background image and a label child named "Text".
engine::Button* AddButton(engine::Transform* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                          engine::Color color, int fontSize = 28);
engine::Text* LabelOf(engine::Button* button);
// "#RRGGBB" or "#RRGGBBAA"; white for anything else.
engine::Color Hex(std::string_view hex);
engine::Color Rgb(int r, int g, int b);
// The button styles of the game's buttons (GreenShiny, Gray, PurpleShiny, BlueShiny).
enum class ButtonStyle { GreenShiny, Gray, PurpleShiny, BlueShiny };
void Style(engine::Button* button, ButtonStyle style);
ButtonStyle StyleOf(const engine::Button* button);
void SetActive(engine::Component* c, bool active);
bool IsActive(const engine::Component* c);
// A cost shows as its resource's icon and the amount: the icon takes the left of the text's box
// (the text moves over for it) and the text shows the amount alone.
void MakeCostLabel(engine::Text* text, float iconSize = 26);
void ShowCost(engine::Text* text, std::string_view resourceName, const std::string& amount);
// A text of the current language.
std::string Tr(const std::string& key);
// "{0:D2}:{1:D2}:{2:D2}" of whole seconds.
std::string FormatTimeHMS(int seconds);

}  // namespace driftholm::widgets

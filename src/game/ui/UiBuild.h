#pragma once
// Small helpers the interface's asset builders share: rectangles, images, texts and buttons placed
// by anchors, position and size in canvas units (750 x 1334 reference).
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace driftholm {
class Icons;
}

namespace driftholm::uibuild {

engine::GameObject* Rect(engine::Transform* parent, const std::string& name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                         engine::Vec2 pos, engine::Vec2 size);
// Anchored at one point (anchor min = max = `anchor`).
engine::GameObject* At(engine::Transform* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                       engine::Vec2 size);
// Covers its parent.
engine::GameObject* Stretch(engine::Transform* parent, const std::string& name);
engine::Image* AddImage(engine::GameObject* o, const std::string& sprite, engine::Color color, bool raycast);
engine::Text* AddText(engine::GameObject* o, const std::string& text, int fontSize,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                      engine::Color color = engine::Color::white());
// A child text covering `o`, named `name`.
engine::Text* Label(engine::GameObject* o, const std::string& name, const std::string& text, int fontSize,
                    engine::Color color = engine::Color::white());
// An image that takes taps, with a button on it.
engine::Button* AddButton(engine::GameObject* o, const std::string& sprite, engine::Color color);
// A dimmed full-screen backdrop that swallows taps.
engine::GameObject* Backdrop(engine::Transform* parent, const std::string& name, float alpha = 0.55f);
// The root of a panel asset: a full-screen rectangle under `parent`, inactive unless `active`.
engine::GameObject* PanelRoot(engine::Transform* parent, const std::string& name, bool active);

// A child text covering `o` that shows a language key in the player's language.
engine::Text* KeyLabel(engine::GameObject* o, const std::string& name, const std::string& key, int fontSize,
                      engine::Color color = engine::Color::white());

// A press pulse on `o`, switched off until its owner plays it.
void AddPressPulse(engine::GameObject* o);

// An icon slot with one child image per resource kind (sprite "icon_" + kind name).
Icons* AddResourceIcons(engine::GameObject* o);

}  // namespace driftholm::uibuild

#pragma once
// The pieces the handbook's panel is built from: a milestone marker, a book's bar, a grid cell,
// and where a cell sits in its grid.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class CollectionItem;
class RewardProgress;

namespace collection_widgets {

inline constexpr int kGridColumns = 4;
inline constexpr float kCellWidth = 150, kCellHeight = 196, kCellStepX = 160, kCellStepY = 206;

// A rectangle of `size` at `pos` (its centre) in its parent.
engine::GameObject* Box(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                        const std::string& sprite = "", engine::Color color = engine::Color::white());
engine::Text* Txt(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, int fontSize,
                  engine::Color color = engine::Color::white(), engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter);
// A button with the art of one of the game's buttons and a label "Text".
engine::Button* Btn(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                    const std::string& sprite, int fontSize = 26, bool nalo = false);
// The button's label; a text that shows a language key in the player's language.
engine::Text* LabelOf(engine::Button* button);
void Keyed(engine::Text* text, const std::string& key);
// A horizontal fill over its track.
engine::Image* Bar(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                   engine::Image** track = nullptr, engine::Color fill = {0.35f, 0.8f, 0.35f, 1});

// A marker of one milestone: target count, reward icon and amount, reached and claimed marks.
engine::GameObject* Marker(engine::Transform* parent, const std::vector<ResourcesType>& rewards);
// A book's milestone bar with its claim buttons, `width` wide.
RewardProgress* BookBar(engine::Transform* parent, const std::string& name, engine::Vec2 pos, float width);

// The grid cell of a flotsam item or a fish.
CollectionItem* Cell(engine::Transform* parent, const std::string& name, bool fish);
// Places an entry at its grid index and grows the grid to hold it.
void PlaceInGrid(CollectionItem* item, int index);
// Shows the last ((stars - 1) mod 5) + 1 of a fish cell's five stars; with `trim` the others go.
void SetStars(engine::Transform* cell, int stars, const std::string& sprite, bool trim);

}  // namespace collection_widgets
}  // namespace driftholm

#pragma once
// The features whose HUD buttons unlock at a star level. A value's name is its key in the
// configuration.
#include <optional>
#include <span>
#include <string_view>

namespace driftholm {

enum class UIModelType : int {
  None = 0,
  Shop = 1,
  Task = 2,
  Survivor = 3,
  Director = 4,
  Collection = 5,
  Explore = 6,
  FishingGame = 7,
  DailyLogin = 8,
  Municipal = 9,
  Map = 10,
};

struct UIModelTypeName {
  UIModelType type;
  std::string_view name;
};

std::span<const UIModelTypeName> AllUIModelTypes();
std::string_view ToName(UIModelType type);
std::optional<UIModelType> UIModelTypeFromName(std::string_view name);

}  // namespace driftholm

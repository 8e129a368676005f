#pragma once
// The six upgrade kinds of the ice-fishing game and the states of the game. A kind's name is
// also how the configuration names it in a limit ("limitType"); a state's name is what the
// headless summary shows.
#include <array>
#include <optional>
#include <string_view>

namespace driftholm::MInigame_Fishing {

enum class FishingUpgradeType : int { depth = 0, fishCount = 1, protectDepth = 2, expBonus = 3, upSpeedSlow = 4, fishRareRatio = 5 };

inline constexpr std::array<FishingUpgradeType, 6> kUpgradeTypes{
    FishingUpgradeType::depth,      FishingUpgradeType::fishCount,   FishingUpgradeType::protectDepth,
    FishingUpgradeType::expBonus,   FishingUpgradeType::upSpeedSlow, FishingUpgradeType::fishRareRatio};

// The kind's name ("depth" .. "fishRareRatio"); empty for a number outside 0 .. 5.
constexpr std::string_view ToName(FishingUpgradeType type) {
  constexpr std::string_view names[] = {"depth", "fishCount", "protectDepth", "expBonus", "upSpeedSlow", "fishRareRatio"};
  const int i = static_cast<int>(type);
  return i >= 0 && i < 6 ? names[i] : std::string_view{};
}
// The kind named exactly `name`; nullopt for any other text (an empty one included).
constexpr std::optional<FishingUpgradeType> UpgradeTypeFromName(std::string_view name) {
  for (FishingUpgradeType t : kUpgradeTypes) {
    if (ToName(t) == name) return t;
  }
  return std::nullopt;
}
// The name analytics reports an upgrade of the kind under.
constexpr std::string_view AnalyticsName(FishingUpgradeType type) {
  return type == FishingUpgradeType::protectDepth ? std::string_view("protect") : ToName(type);
}

enum class GameState : int { None = 0, Prepare = 1, Start = 2, ProtectQuick = 3, ProtectSlow = 4, Down = 5, Up = 6, MaxFishUp = 7, End = 8 };

constexpr std::string_view ToName(GameState state) {
  constexpr std::string_view names[] = {"None", "Prepare", "Start", "ProtectQuick", "ProtectSlow",
                                        "Down", "Up",      "MaxFishUp", "End"};
  const int i = static_cast<int>(state);
  return i >= 0 && i < 9 ? names[i] : std::string_view{};
}

}  // namespace driftholm::MInigame_Fishing

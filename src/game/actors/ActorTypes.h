#pragma once
// The enumerations of the people of the raft. Their names double as keys in the configuration
// (a survivor's job type, a bonus type, a meter row's post name) and in the names of stat entries,
// so every enum has one table of names (EnumNames below) that both directions read.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "game/ui/EmojiType.h"

namespace driftholm {

enum class CharacterType : int { None = 0, Character = 1, Director = 2, Survivor = 3 };
enum class SurvivorType : int { None = 0, Normal = 1, Fish = 2, Chef = 3, Porter = 4, Cleaner = 5 };
enum class WorkType : int { None = 0, Fish = 1, Wood = 2, Chef = 3, Porter = 4, Explore = 5 };
enum class CharBehaviorType : int { None = 0, Idle = 1, Work = 2, Eat = 3, Sleep = 4 };
enum class SurvivorQuality : int { None = 0, White = 1, Green = 2, Blue = 3, Purple = 4, Orange = 5 };
enum class AStatType : int { Nono = 0, Speed = 1, Hunger = 2, Stamina = 3 };
enum class CharStateType : int { None = 0, Hunger = 1, Stamina = 2 };
enum class CharAttributeBonusType : int { None = 0, BaseSpeed = 1, AdsSpeed = 2 };
enum class SurvivorBonusType : int {
  None = 0,
  MultStaminaValue = 1,
  MultSatietyValue = 2,
  MulFoodSatietyValue = 3,
  MulTransValue = 4,
  MulGoodEfficiency = 5,
  MulCatchFishTime = 6,
  MulGoodValue = 7,
  MulFoodAndCookTime = 8,
};
enum class StaminaSpendMeterType : int {
  None = 0,
  Camp = 1,
  Fish = 2,
  Cleaner = 3,
  Chef = 4,
  FishPorter = 5,
  MaterialPorter = 6,
  Eat = 7,
  Sleep = 8,
  Explore = 9,
  FishFarm = 10,
};
// Where a prop hangs on a body.
enum class BodyType : int { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3, Head = 4, Body = 5, None = 6 };
enum class PropName : int {
  None = 0,
  Knife = 1,
  plate_fish = 2,
  pan = 3,
  plate_food = 4,
  Spatula = 5,
  Spoon = 6,
  FishingRod = 7,
  FishesCart = 8,
  Fish = 9,
  KitchenFish = 10,
  WoodRes = 11,
  SpoonNet = 12,
  MetalRes = 13,
  Fx_InspireBuff = 14,
  ExploreNet = 15,
};
// A place of a queue or a post: free, walked to, stood on.
enum class SeatState : int { Nothing = 0, Idle = 1, Going = 2, Using = 3 };

// The names of an enum's values, in value order. Specialised below for every enum above.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires { EnumNames<E>::table; };

// The value's name; empty for a number that names no value.
template <NamedEnum E>
constexpr std::string_view EnumName(E value) {
  for (const auto& [v, name] : EnumNames<E>::table) {
    if (v == value) return name;
  }
  return {};
}
// The value named exactly `name` (case included); nullopt for any other text.
template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& [v, n] : EnumNames<E>::table) {
    if (n == name) return v;
  }
  return std::nullopt;
}
// The value of a number; nullopt for a number that names no value.
template <NamedEnum E>
constexpr std::optional<E> EnumFromValue(int value) {
  for (const auto& [v, n] : EnumNames<E>::table) {
    if (static_cast<int>(v) == value) return v;
  }
  return std::nullopt;
}

#define DH_ENUM_NAMES(E, ...)                                                                  \
  template <>                                                                                  \
  struct EnumNames<E> {                                                                        \
    using enum E;                                                                              \
    static constexpr std::pair<E, std::string_view> table[] = {__VA_ARGS__};                   \
  };

DH_ENUM_NAMES(CharacterType, {None, "None"}, {Character, "Character"}, {Director, "Director"}, {Survivor, "Survivor"})
DH_ENUM_NAMES(SurvivorType, {None, "None"}, {Normal, "Normal"}, {Fish, "Fish"}, {Chef, "Chef"}, {Porter, "Porter"},
              {Cleaner, "Cleaner"})
DH_ENUM_NAMES(WorkType, {None, "None"}, {Fish, "Fish"}, {Wood, "Wood"}, {Chef, "Chef"}, {Porter, "Porter"},
              {Explore, "Explore"})
DH_ENUM_NAMES(CharBehaviorType, {None, "None"}, {Idle, "Idle"}, {Work, "Work"}, {Eat, "Eat"}, {Sleep, "Sleep"})
DH_ENUM_NAMES(SurvivorQuality, {None, "None"}, {White, "White"}, {Green, "Green"}, {Blue, "Blue"}, {Purple, "Purple"},
              {Orange, "Orange"})
DH_ENUM_NAMES(AStatType, {Nono, "Nono"}, {Speed, "Speed"}, {Hunger, "Hunger"}, {Stamina, "Stamina"})
DH_ENUM_NAMES(CharStateType, {None, "None"}, {Hunger, "Hunger"}, {Stamina, "Stamina"})
DH_ENUM_NAMES(CharAttributeBonusType, {None, "None"}, {BaseSpeed, "BaseSpeed"}, {AdsSpeed, "AdsSpeed"})
DH_ENUM_NAMES(SurvivorBonusType, {None, "None"}, {MultStaminaValue, "MultStaminaValue"},
              {MultSatietyValue, "MultSatietyValue"}, {MulFoodSatietyValue, "MulFoodSatietyValue"},
              {MulTransValue, "MulTransValue"}, {MulGoodEfficiency, "MulGoodEfficiency"},
              {MulCatchFishTime, "MulCatchFishTime"}, {MulGoodValue, "MulGoodValue"},
              {MulFoodAndCookTime, "MulFoodAndCookTime"})
DH_ENUM_NAMES(StaminaSpendMeterType, {None, "None"}, {Camp, "Camp"}, {Fish, "Fish"}, {Cleaner, "Cleaner"},
              {Chef, "Chef"}, {FishPorter, "FishPorter"}, {MaterialPorter, "MaterialPorter"}, {Eat, "Eat"},
              {Sleep, "Sleep"}, {Explore, "Explore"}, {FishFarm, "FishFarm"})
DH_ENUM_NAMES(BodyType, {LeftHand, "LeftHand"}, {RightHand, "RightHand"}, {LeftFoot, "LeftFoot"},
              {RightFoot, "RightFoot"}, {Head, "Head"}, {Body, "Body"}, {None, "None"})
DH_ENUM_NAMES(PropName, {None, "None"}, {Knife, "Knife"}, {plate_fish, "plate_fish"}, {pan, "pan"},
              {plate_food, "plate_food"}, {Spatula, "Spatula"}, {Spoon, "Spoon"}, {FishingRod, "FishingRod"},
              {FishesCart, "FishesCart"}, {Fish, "Fish"}, {KitchenFish, "KitchenFish"}, {WoodRes, "WoodRes"},
              {SpoonNet, "SpoonNet"}, {MetalRes, "MetalRes"}, {Fx_InspireBuff, "Fx_InspireBuff"},
              {ExploreNet, "ExploreNet"})
DH_ENUM_NAMES(SeatState, {Nothing, "Nothing"}, {Idle, "Idle"}, {Going, "Going"}, {Using, "Using"})
DH_ENUM_NAMES(EmojiType, {Time, "Time"}, {Seat, "Seat"}, {Angry, "Angry"}, {Work, "Work"}, {Idle, "Idle"},
              {Bed, "Bed"}, {Food, "Food"}, {Fridge, "Fridge"}, {Warehouse, "Warehouse"}, {Cold, "Cold"},
              {Marvel, "Marvel"}, {Breed, "Breed"}, {happy, "happy"}, {woodMaterial, "woodMaterial"})

#undef DH_ENUM_NAMES

}  // namespace driftholm

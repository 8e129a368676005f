#pragma once
// The kinds of bubble the world canvas shows over characters and buildings.

namespace driftholm {

enum class EmojiType : int {
  Time = 0,
  Seat = 1,
  Angry = 2,
  Work = 3,
  Idle = 4,
  Bed = 5,
  Food = 6,
  Fridge = 7,
  Warehouse = 8,
  Cold = 9,
  Marvel = 10,
  Breed = 11,
  happy = 12,
  woodMaterial = 13,
};
const char* ToName(EmojiType type);

}  // namespace driftholm

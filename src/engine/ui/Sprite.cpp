/*
 * Keeps a process-wide table from sprite key to its pixel data, which Register fills or overwrites
 * and Find reads.
 */
#include "engine/ui/Sprite.h"

#include <map>

#include "engine/Log.h"
#include "engine/StaticState.h"

namespace driftholm::engine {

namespace {
std::map<std::string, SpriteInfo, std::less<>>& Table() {
  static std::map<std::string, SpriteInfo, std::less<>> table;
  return table;
}
}  // namespace

void Sprites::Register(std::string key, SpriteInfo info) {
  if (key.empty()) {
    Log::Error("a sprite needs a key");
    return;
  }
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(info.pixelsPerUnit > 0)) {
    Log::Error("sprite '" + key + "' has no pixels per unit; using 100");
    info.pixelsPerUnit = 100;
  }
  Table()[std::move(key)] = info;
}

void Sprites::Remove(std::string_view key) {
  auto it = Table().find(key);
  if (it != Table().end()) Table().erase(it);
}

// The pointer holds until the key is removed or the table cleared; registering the key again
// changes the data behind it.
const SpriteInfo* Sprites::Find(std::string_view key) {
  auto it = Table().find(key);
  return it == Table().end() ? nullptr : &it->second;
}

void Sprites::Clear() { Table().clear(); }

namespace {
[[maybe_unused]] const bool kSpritesReset = StaticState::Register("Sprites", &Sprites::Clear);
}  // namespace

}  // namespace driftholm::engine

/*
 * Keeps one unpaid cast result as a JSON record under a single preference key: Save overwrites it,
 * Load reads it back and Clear deletes it.
 */
#include "game/minigame/fishing/FishingResult.h"

#include <algorithm>

#include "engine/Json.h"
#include "engine/JsonMath.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace driftholm::MInigame_Fishing {

DH_JSON_RECORD_DEFINE(FishingResult, ids, food, exp, skill, gear, depth, newIds)

bool FishingResult::IsNew(int id) const { return std::find(newIds.begin(), newIds.end(), id) != newIds.end(); }

// An absent key, an empty text and a record that does not parse give the same nullopt; only the
// last is logged. Whatever was read into r before a failure is discarded with it.
std::optional<FishingResult> FishingResult::Load() {
  if (!engine::PlayerPrefs::HasKey(kKey)) return std::nullopt;
  const std::string text = engine::PlayerPrefs::GetString(kKey, "");
  if (text.empty()) return std::nullopt;
  FishingResult r;
  if (!engine::ParseRecord(text, r, kKey)) {
    engine::Log::Error("the saved fishing result could not be read; it is dropped");
    return std::nullopt;
  }
  return r;
}

void FishingResult::Save() const { engine::PlayerPrefs::SetString(kKey, engine::WriteRecord(*this)); }

void FishingResult::Clear() { engine::PlayerPrefs::DeleteKey(kKey); }

}  // namespace driftholm::MInigame_Fishing

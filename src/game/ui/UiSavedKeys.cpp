#include "game/core/G.h"
#include "game/core/SavedKeys.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UiHooks.h"

namespace driftholm {

void RegisterUiSavedKeys() {
  using engine::PrefType;
  SavedKeys::Register({"player switches", {G::AUDIO, G::BGM, G::HAPTICS, G::ALLINONE_ADS_REDDOT}, PrefType::Int,
                       KeyTravel::Uploaded, SavedKeys::IntRange(0, 1)});
  // Written straight to the store: the device's language stays with the device.
  SavedKeys::Register({"language", {LanguageManager::kLanguageKey, LanguageManager::kSystemLanguageKey},
                       PrefType::String, KeyTravel::Local, nullptr});
}

}  // namespace driftholm

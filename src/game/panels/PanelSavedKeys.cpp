/*
 * Registers the survivor panel's and unit items' saved integers in three groups, each with the
 * range its values are checked against.
 */
#include "game/core/SavedKeys.h"
#include "game/panels/PanelHooks.h"
#include "game/panels/SurvivorPanel.h"
#include "game/panels/UpgradePanel.h"

namespace driftholm {

void RegisterPanelSavedKeys() {
  using engine::PrefType;
  // The upper bound 5 matches the five qualities and five survivor types in the card's colour
  // tables.
  SavedKeys::Register({"roster filters", {SurvivorPanel::kQualitySiftKey, SurvivorPanel::kCareerSiftKey}, PrefType::Int,
                       KeyTravel::Uploaded, SavedKeys::IntRange(0, 5)});
  SavedKeys::Register({"recruit picks", {SurvivorPanel::kRoundSelectKey, SurvivorPanel::kRoundRemainKey},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(1, 3)});
  SavedKeys::Register({"panel marks", {SurvivorPanel::kHighQualityKey, std::string(UIUnitItem::newTipsSave) + "{n}"},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, 1)});
}

}  // namespace driftholm

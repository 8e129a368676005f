#include "game/panels/PanelHooks.h"

#include "game/panels/BuildPanels.h"

namespace driftholm {

void RegisterPanelHooks() {
  // The building popups are made from their assets by name, through the panel stack.
  RegisterBuildPanels();
}

}  // namespace driftholm

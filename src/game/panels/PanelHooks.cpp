#include "game/panels/PanelHooks.h"

#include "game/panels/BuildPanels.h"
#include "game/panels/DirectorPanelHooks.h"

namespace driftholm {

void RegisterPanelHooks() {
  // The building popups are made from their assets by name, through the panel stack.
  RegisterBuildPanels();
  RegisterDirectorPanelHooks();
}

}  // namespace driftholm

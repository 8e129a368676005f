#pragma once
// The panel framework (PanelBase, UIManager, UIWindown), the HUD and the interface's own panels.
#include <string>

#include "game/core/CallBack.h"
#include "engine/Log.h"
#include "game/ui/MainUI.h"
#include "game/ui/PanelBase.h"
#include "game/ui/ResPanel.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

// Builders of the interface's assets: "MainPanel", "ResPanel", "ResourcesTips", "ResTips",
// "QuitPanel" and "SettingsUI" (a builder already registered under one of these names is kept).
void RegisterUiPanelPrefabs();

}  // namespace driftholm

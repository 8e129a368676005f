#pragma once
// The director panels' part of putting the game together: their assets, and what the directors
// ask of them (the pop-up's animations, the roster's redraw and creation).
namespace driftholm {
void RegisterDirectorPanelHooks();
}

#pragma once
// What the directors ask of the subsystems above the characters (the director panels, analytics,
// the tutorial), one function per call. Those subsystems bind the slots when the game is put
// together; an unbound call does nothing and answers its default.
#include <functional>
#include <string>

namespace driftholm::director_outlets {

struct Slots {
  // The pop-up "DirectorUpgardePanel" plays its unlock or level-up animation.
  std::function<void()> playUnlockAnimation;
  std::function<void()> playUpgradeAnimation;
  // The roster "DirectorPanel" redraws its windows.
  std::function<void()> updateRosterPanel;
  // The upgrade panel redraws its director cards.
  std::function<void()> updateDirectorUI;
  // Creates the roster panel; `created` runs once it exists.
  std::function<void(std::function<void()> created)> createRosterPanel;
  // The tutorial's chest guide is running (its finger on the guide director's card is over).
  std::function<bool()> isChestGuide;
};
Slots& Bind();
// Unbinds every slot.
void Reset();

void PlayUnlockAnimation();
void PlayUpgradeAnimation();
void UpdateRosterPanel();
void UpdateDirectorUI();
void CreateRosterPanel(std::function<void()> created);
void DirectorLevelEvent(int id, int level);
bool IsChestGuide();

}  // namespace driftholm::director_outlets

#pragma once
// What the building registry and the construction timers ask of the panels above them, one
// function per call. The panels bind them when the game is put together; unbound, a call does
// nothing.
#include <functional>
#include <string>
#include <vector>

namespace driftholm::building_outlets {

// Opens a building popup by name with its parameters.
void ShowBuildPopup(const std::string& name, std::vector<int> paramArray);
// Closes the construction panel when it is open.
void HideBuildingMakePanel();

struct Slots {
  std::function<void(const std::string& name, std::vector<int> paramArray)> showBuildPopup;
  std::function<void()> hideBuildingMakePanel;
};
Slots& Bind();

}  // namespace driftholm::building_outlets

#pragma once
// Why a building or unit is framed by the camera.
namespace driftholm {

enum class CameraPosType : int {
  Normal = 0,
  UIShow = 1,      // the upgrade panel covers the lower part of the screen
  UIClose = 2,     // the panel closes: a fixed size
  BuildingUp = 3,
};

}  // namespace driftholm

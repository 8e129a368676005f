#pragma once
// A place of a building or unit in the world: what the camera frames for it, and what a tap on
// the world hits. Its tag id is a building id, a unit id, or minus the building id for the
// construction tip of a level model.
#include "engine/GameObject.h"

namespace driftholm {

// The layer of building objects that taps hit.
inline constexpr int kBuildingLayer = 10;

// Why a tag is framed.
enum class CameraPosType : int { Normal = 0, UIShow = 1, UIClose = 2, BuildingUp = 3 };

class BuildingTag : public engine::Component {
 public:
  BuildingTag() = default;
  BuildingTag(int building, int tag) : buildId(building), tagId(tag) {}

  int buildId = 0;
  int tagId = 0;
  // The building or unit whose level chooses the framing; 0: the tag id.
  int targetUnitId = 0;
  bool cameraFollow = false;
  CameraPosType curShowType = CameraPosType::Normal;
};

}  // namespace driftholm

#pragma once
// On every camp level model: the floor rectangles survivors wander in (each centred on its
// transform, half its scale x along its right and half its scale z along its forward) and the
// stools.
#include <vector>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class Camp_Area : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Transform>> areas;
  std::vector<engine::Handle<engine::Transform>> stools;

  Camp_Area() = default;
  Camp_Area(const Camp_Area&) = default;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
};

DH_SCENE_FIELDS(Camp_Area, areas, stools)

}  // namespace driftholm

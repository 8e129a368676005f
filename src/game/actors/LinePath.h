#pragma once
// Fixed routes drawn in the scene: a LinePath's child transforms, in child order, are its points,
// read each time they are asked for. A PathManager keeps a list of paths and finds them by id.
#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class LinePath : public engine::Component {
 public:
  int id = 0;

  std::vector<engine::Vec3> GetPath() const { return GetPath(0); }
  // From child `startIndex` to the last; empty at or beyond the number of children.
  std::vector<engine::Vec3> GetPath(int startIndex) const;
  std::vector<engine::Vec3> GetReversePath() const;
  // Euler angles (degrees) of the first and the last child's world rotation.
  engine::Vec3 GetFirstDirection() const;
  engine::Vec3 GetLastDirection() const;
};

class PathManager : public engine::Component {
 public:
  std::vector<engine::Handle<LinePath>> rubbishPaths;

  void OnCloned(const engine::CloneMap& map) override;

  // The first path with that id; nullopt and an error line when there is none.
  std::optional<std::vector<engine::Vec3>> GetPath(int id) const;
  std::optional<std::vector<engine::Vec3>> GetReversePath(int id) const;
  // The last path with that id counts; (0, 0, 1) and an error line when there is none.
  engine::Vec3 GetDirection(int id, bool first) const;
  int GetPathCount() const { return static_cast<int>(rubbishPaths.size()); }
  std::vector<int> GetPathId() const;
};

// Marks a path in the scene; it has no behaviour.
class PathShow : public engine::Component {};

DH_SCENE_FIELDS(LinePath, id)
DH_SCENE_FIELDS(PathManager, rubbishPaths)

}  // namespace driftholm

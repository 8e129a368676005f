/*
 * Turns a path's child transforms into lists of points and end directions, and lets a manager look
 * paths up by id. Results are returned by value, so a caller's list does not follow later changes
 * in the scene. Empty handles in the manager's list are skipped in lookups.
 */
#include "game/actors/LinePath.h"

#include "engine/Log.h"

namespace driftholm {

std::vector<engine::Vec3> LinePath::GetPath(int startIndex) const {
  std::vector<engine::Vec3> points;
  const auto& children = transform()->children();
  // A negative start is raised to 0 before the cast, which would otherwise wrap it to a huge index
  // and give an empty path. With 4 children, start 2 gives children 2 and 3.
  for (std::size_t i = startIndex < 0 ? 0 : static_cast<std::size_t>(startIndex); i < children.size(); ++i) {
    points.push_back(children[i]->position());
  }
  return points;
}

std::vector<engine::Vec3> LinePath::GetReversePath() const {
  std::vector<engine::Vec3> points;
  const auto& children = transform()->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) points.push_back((*it)->position());
  return points;
}

engine::Vec3 LinePath::GetFirstDirection() const {
  const auto& c = transform()->children();
  return c.empty() ? engine::Vec3{} : c.front()->eulerAngles();
}

engine::Vec3 LinePath::GetLastDirection() const {
  const auto& c = transform()->children();
  return c.empty() ? engine::Vec3{} : c.back()->eulerAngles();
}

void PathManager::OnCloned(const engine::CloneMap& map) { engine::RemapSceneFields(map, *this); }

std::optional<std::vector<engine::Vec3>> PathManager::GetPath(int id) const {
  for (const auto& p : rubbishPaths) {
    if (p && p->id == id) return p->GetPath();
  }
  engine::Log::Error("没有这条路线 pathId：" + std::to_string(id));
  return std::nullopt;
}

std::optional<std::vector<engine::Vec3>> PathManager::GetReversePath(int id) const {
  for (const auto& p : rubbishPaths) {
    if (p && p->id == id) return p->GetReversePath();
  }
  engine::Log::Error("没有这条路线 pathId：" + std::to_string(id));
  return std::nullopt;
}

engine::Vec3 PathManager::GetDirection(int id, bool first) const {
  const LinePath* found = nullptr;
  for (const auto& p : rubbishPaths) {
    // The scan goes on after a match, so a later path with the same id replaces an earlier one.
    if (p && p->id == id) found = p.get();
  }
  if (!found) {
    engine::Log::Error("没有这条路线 pathId：" + std::to_string(id));
    return {0, 0, 1};
  }
  return first ? found->GetFirstDirection() : found->GetLastDirection();
}

std::vector<int> PathManager::GetPathId() const {
  std::vector<int> ids;
  // An empty handle gives 0 instead of being left out, so the result lines up with the path list
  // index by index.
  for (const auto& p : rubbishPaths) ids.push_back(p ? p->id : 0);
  return ids;
}

}  // namespace driftholm

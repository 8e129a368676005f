/*
 * Implements scene tools for level building: a curve shaped by an object's children, and a
 * clean-up that removes objects repeated from earlier levels. Drawing, measuring and walking the
 * curve all step through the same evenly spaced values of t, so their results agree with each
 * other. The clean-up compares mesh and position. The tools become usable in scene data once they
 * are registered by name.
 */
#include "game/debug/EditorTools.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "game/core/Settings.h"
#include "game/core/Varn.h"

namespace driftholm {

using engine::Vec3;

std::vector<Vec3> DiamondPathEditor::Points() const {
  std::vector<Vec3> points;
  const engine::Transform* t = transform();
  points.reserve(static_cast<std::size_t>(t->childCount()));
  for (int i = 0; i < t->childCount(); ++i) points.push_back(t->GetChild(i)->position());
  return points;
}

// Three or four children use the closed forms, other counts the general sum. Two children give a
// straight line: at x = 0 and x = 10, t = 0.25 gives x = 2.5. With more, the inner children pull
// the curve without it having to pass through them.
Vec3 DiamondPathEditor::CurvePoint(float t) const {
  const std::vector<Vec3> p = Points();
  if (p.size() == 3) return Varn::Bezier(p[0], p[1], p[2], t);
  if (p.size() == 4) return Varn::Bezier(p[0], p[1], p[2], p[3], t);
  return Varn::Bezier(p, t);
}

void DiamondPathEditor::DrawLine() const {
  if (transform()->childCount() == 0) return;
  Vec3 last = CurvePoint(0);
  for (int i = 1; i < kSamples; ++i) {
    // Dividing by kSamples - 1 makes the last step reach t = 1, so the line ends on the last
    // child.
    const Vec3 next = CurvePoint(static_cast<float>(i) / (kSamples - 1));
    engine::Debug::DrawLine(last, next);
    last = next;
  }
}

// Walks the samples until the summed chords reach `distance` and returns that sample without
// interpolating, so the result can lie slightly past it. Zero or a negative distance gives the
// first child, and one beyond the length gives the curve's end.
Vec3 DiamondPathEditor::GetPos(float distance) const {
  if (transform()->childCount() == 0) return transform()->position();
  Vec3 at = transform()->GetChild(0)->position();
  float length = 0;
  for (int i = 1; i < kSamples && length < distance; ++i) {
    const Vec3 next = CurvePoint(static_cast<float>(i) / (kSamples - 1));
    length += Vec3::Distance(at, next);
    at = next;
  }
  return at;
}

// Adds up straight chords between samples, which comes out slightly short of the true curve on
// bends.
float DiamondPathEditor::Length() const {
  if (transform()->childCount() == 0) return 0;
  float length = 0;
  Vec3 at = CurvePoint(0);
  for (int i = 1; i < kSamples; ++i) {
    const Vec3 next = CurvePoint(static_cast<float>(i) / (kSamples - 1));
    length += Vec3::Distance(at, next);
    at = next;
  }
  return length;
}

void DiamondPathEditor::Update() {
  if (show && Settings::Get().developer.editorTools) DrawLine();
}

// Marks each descendant of the next level that shares its mesh with an object of an earlier level
// and lies closer to it than kSameDistance. The levels' own root objects are not compared. Returns
// how many objects were marked and destroyed.
int PelterraLevelEditor::RemoveSame() {
  engine::GameObject* next = nextLevel.get();
  if (!next) {
    engine::Log::Error("PelterraLevelEditor: no level to clean");
    return 0;
  }
  std::vector<engine::GameObject*> candidates;
  Varn::GetAllChild(candidates, next, false);
  std::vector<engine::GameObject*> removal;
  for (const auto& level : lastLevels) {
    if (!level) continue;
    std::vector<engine::GameObject*> before;
    Varn::GetAllChild(before, level.get(), false);
    for (engine::GameObject* old : before) {
      const auto* oldFilter = old->GetComponent<engine::MeshFilter>();
      if (!oldFilter || !oldFilter->mesh) continue;
      const Vec3 oldAt = old->transform()->position();
      for (engine::GameObject* candidate : candidates) {
        const auto* filter = candidate->GetComponent<engine::MeshFilter>();
        if (!filter || filter->mesh != oldFilter->mesh) continue;
        if (Vec3::Distance(candidate->transform()->position(), oldAt) >= kSameDistance) continue;
        // One candidate can match several old objects, but it must be listed once or it would be
        // destroyed twice.
        if (std::find(removal.begin(), removal.end(), candidate) == removal.end()) removal.push_back(candidate);
      }
    }
  }
  // From the end, so a removed parent never takes a listed child with it before its turn.
  const int removed = static_cast<int>(removal.size());
  for (auto it = removal.rbegin(); it != removal.rend(); ++it) {
    // The route is read from the object and its parents, so it has to be logged before the object
    // is destroyed.
    engine::Log::Info(Varn::GetRoute((*it)->transform(), "/"));
    engine::DestroyImmediate(*it);
  }
  return removed;
}

void RegisterEditorToolReaders() {
  using engine::SceneComponents;
  SceneComponents::Register<DiamondPathEditor>("DiamondPathEditor");
  SceneComponents::Register<PelterraLevelEditor>("PelterraLevelEditor");
  SceneComponents::Register<ChildeBatchSetting>("ChildeBatchSetting");
}

}  // namespace driftholm

#pragma once
// The level designers' aids. They do nothing for the player: a curve through its children that
// draws its debug lines while `show` is set and the developer settings ask for them, a cleaner
// that deletes the meshes a level repeats from the levels before it, and the settings for
// placing children in a batch. tools/leveltool runs them over level files.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/scene/SceneReaders.h"

namespace driftholm {

class DiamondPathEditor : public engine::Component {
 public:
  // Points sampled along the curve, and segments drawn between them.
  static constexpr int kSamples = 100;

  bool show = false;
  engine::Handle<engine::GameObject> obj;
  int count = 0;
  float distance = 0;

  // The children's world positions, in child order.
  std::vector<engine::Vec3> Points() const;
  // The curve's point at `t` in [0, 1]: quadratic through 3 children, cubic through 4, else the
  // curve of every child's point.
  engine::Vec3 CurvePoint(float t) const;
  // 99 debug lines through the curve's 100 points.
  void DrawLine() const;
  // The curve's point once the path from the first child is no shorter than `distance`; the
  // first child for 0 or less, the curve's end when the curve is shorter.
  engine::Vec3 GetPos(float distance) const;
  // The length of the sampled curve.
  float Length() const;

  void Update() override;
  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
};
DH_SCENE_FIELDS(DiamondPathEditor, show, obj, count, distance)

class PelterraLevelEditor : public engine::Component {
 public:
  // Meshes of `nextLevel` closer than this to the same mesh in a level before it are repeats.
  static constexpr float kSameDistance = 1;

  engine::Handle<engine::GameObject> nextLevel;
  std::vector<engine::Handle<engine::GameObject>> lastLevels;

  // Deletes from `nextLevel` every mesh that repeats one of `lastLevels` (the same shared mesh,
  // less than a unit away), logging each; returns how many went.
  int RemoveSame();

  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
};
DH_SCENE_FIELDS(PelterraLevelEditor, nextLevel, lastLevels)

class ChildeBatchSetting : public engine::Component {
 public:
  std::string childName;
  int startNumber = 1;
  engine::Vec3 startPos{};
  engine::Vec3 interval{};
  bool isStartName = false;
  bool isStartInterval = false;
};
DH_SCENE_FIELDS(ChildeBatchSetting, childName, startNumber, startPos, interval, isStartName, isStartInterval)

// The editor tools' readers for scene and level data.
void RegisterEditorToolReaders();

}  // namespace driftholm

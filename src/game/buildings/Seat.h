#pragma once
// Scene dressing of the building scenes: seat sets and level displays switched by index, the ring
// of foam built around the raft's hull at the waterline, and the navigation surfaces of the
// building areas with their links.
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Mesh.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/scene/SceneReaders.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class Seat : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> gameObjects;
  std::vector<engine::Handle<engine::Animator>> animators;
  std::vector<std::string> nameStr;
  std::vector<engine::Handle<engine::PlayableDirector>> playableDirector;

  void OnCloned(const engine::CloneMap& map) override { engine::RemapSceneFields(map, *this); }
  // The object at `index`, or null beyond the list.
  engine::GameObject* At(int index) const {
    return index >= 0 && index < static_cast<int>(gameObjects.size()) ? gameObjects[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
  }
  // A two-object marker: object 0 while green, object 1 otherwise.
  void Light(bool green);
  void SetGameObjectsActive(bool show);
  void SetAnimatotActive(int index, bool show);

  // Set-up tools, used while the scene is put together.
  void GetAllGameObject();
  void AddParent();
  void CreateGameObjects();
};

DH_SCENE_FIELDS(Seat, gameObjects, animators, nameStr, playableDirector)

// Registers the readers of the building framework's scene components.
void RegisterBuildingSceneReaders();
// Those of the camera tags, the repair points, the foam ring and the navigation surfaces.
void RegisterFrameSceneReaders();

class FoamMeshCreate : public engine::Component {
 public:
  static constexpr int kRayLayer = 31;
  static constexpr float kRadius = 50;
  static constexpr float kRayLength = 100;

  engine::Handle<engine::GameObject> meshObj;
  std::shared_ptr<engine::Material> foamMaterial;
  engine::MeshFilter* meshFilter = nullptr;

  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;

  // The ring from the waterline points and their flattened normals, pushed out by `extrudeDistance`;
  // null when the two lists differ in length.
  static std::shared_ptr<engine::Mesh> GenerateCircleMesh(const std::vector<engine::Vec3>& innerCirclePoints,
                                                          const std::vector<engine::Vec3>& innerCircleNormals,
                                                          float extrudeDistance);
};

class NavMeshSurfaceNavigation : public engine::Component {
 public:
  int id = 0;
  std::vector<engine::Handle<engine::GameObject>> navMeshLink;

  void OnCloned(const engine::CloneMap& map) override;
  void OpenNavMeshSurface();
  void HideNavMeshSurface();
  void ShowMesh();
  void HideMesh();
  void NavMeshBake();
  void DynamicBaking();

 private:
  void SetMeshChildren(bool shown);
  bool HoldsLink(engine::Transform* t) const;
};

class NavigationManager : public SingleInstance<NavigationManager> {
 public:
  std::vector<engine::Handle<NavMeshSurfaceNavigation>> navMeshSurfaceNavigations;
  std::map<int, engine::Handle<NavMeshSurfaceNavigation>> navMeshSurfaceNavigationsDict;

  void Awake() override;
  void Start() override;
  void UnlockPathNavMesh(int buildId);

 private:
  void BuildDict();
};

}  // namespace driftholm

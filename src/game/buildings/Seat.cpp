/*
 * Switches scene objects by index, builds a foam ring around a hull and turns navigation surfaces
 * on and off. FoamMeshCreate::Start casts rays inward from a circle, collects where they meet the
 * hull, and hands points and normals to GenerateCircleMesh, which joins them into a flat band.
 * NavigationManager indexes the surfaces by id, so that unlocking a building enables its surface
 * together with the links. The index must be built before an unlock can find anything.
 */
#include "game/buildings/Seat.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"

namespace driftholm {

// ---------------------------------------------------------------- seats

void Seat::Light(bool green) {
  // With fewer than two entries nothing changes; entries past the second are left alone.
  if (gameObjects.size() < 2) return;
  if (engine::GameObject* on = gameObjects[0].get()) on->SetActive(green);
  if (engine::GameObject* off = gameObjects[1].get()) off->SetActive(!green);
}

void Seat::SetGameObjectsActive(bool show) {
  for (const auto& h : gameObjects) {
    if (engine::GameObject* o = h.get()) o->SetActive(show);
  }
}

void Seat::SetAnimatotActive(int index, bool show) {
  if (index < 0 || index >= static_cast<int>(animators.size())) return;
  if (engine::Animator* a = animators[static_cast<std::size_t>(index)].get()) a->gameObject()->SetActive(show);
}

namespace {
// Walks depth first and lists a parent before its descendants. The starting transform itself is
// not tested, so a mesh on the seat's own object is left out.
void CollectMeshes(engine::Transform* t, std::vector<engine::Handle<engine::GameObject>>& out) {
  for (engine::Transform* child : t->children()) {
    if (child->gameObject()->GetComponent<engine::MeshFilter>()) out.emplace_back(child->gameObject());
    CollectMeshes(child, out);
  }
}
}  // namespace

void Seat::GetAllGameObject() {
  gameObjects.clear();
  CollectMeshes(transform(), gameObjects);
}

// Puts a wrapper of the same name between each object and its former parent, at the object's
// position and rotation. The list entry then refers to the wrapper, so later switching acts on it.
// Each further call adds another layer.
void Seat::AddParent() {
  for (auto& h : gameObjects) {
    engine::GameObject* o = h.get();
    if (!o) continue;
    engine::Transform* former = o->transform()->parent();
    auto* wrapper = engine::GameObject::Create(o->name());
    wrapper->transform()->SetParent(former, false);
    wrapper->transform()->SetPosition(o->transform()->position());
    wrapper->transform()->SetRotation(o->transform()->rotation());
    o->transform()->SetParent(wrapper->transform(), true);
    h = engine::Handle<engine::GameObject>(wrapper);
  }
}

void Seat::CreateGameObjects() {
  auto* sibling = engine::GameObject::Create(gameObject()->name());
  sibling->transform()->SetParent(transform()->parent(), false);
  sibling->transform()->SetPosition(transform()->position());
  sibling->transform()->SetRotation(transform()->rotation());
  for (const auto& h : gameObjects) {
    if (engine::GameObject* o = h.get()) engine::Instantiate(o, sibling->transform(), true);
  }
}

// ---------------------------------------------------------------- the foam ring

void FoamMeshCreate::OnCloned(const engine::CloneMap& map) {
  meshObj = map.Remap(meshObj);
  // A raw pointer to the source's component would be wrong in the copy; Start looks it up again.
  meshFilter = nullptr;
}

void FoamMeshCreate::Start() {
  engine::GameObject* hull = meshObj.get();
  meshFilter = hull ? hull->GetComponent<engine::MeshFilter>() : nullptr;
  if (!meshFilter) {
    engine::Log::Error("请分配 MeshFilter!");
    return;
  }
  // The rays see the hull and nothing else.
  hull->SetLayer(kRayLayer);
  const engine::Vec3 p = hull->transform()->position();
  // The centre is taken at height 0, so all rays run horizontally in the plane y = 0, whatever the
  // hull's own height.
  const engine::Vec3 c{p.x, 0, p.z};
  std::vector<engine::Vec3> points, normals;
  constexpr float kDegToRad = 3.14159265358979f / 180.0f;
  // Steps of 5 degrees with both ends included give up to 73 samples. The ray at 0 degrees starts
  // 50 units along +x and points towards -x; a length of 100 spans the whole circle.
  for (int degrees = 0; degrees <= 360; degrees += 5) {
    const float a = static_cast<float>(degrees) * kDegToRad;
    const engine::Vec3 start{c.x + kRadius * std::cos(a), 0, c.z + kRadius * std::sin(a)};
    const engine::Vec3 toCentre{c.x - start.x, 0, c.z - start.z};
    engine::RaycastHit hit;
    // A miss adds neither point nor normal, keeping both lists equal in length. The neighbouring
    // samples are then joined directly across the gap.
    if (!engine::Physics::Raycast(start, toCentre, hit, kRayLength, engine::Physics::LayerBit(kRayLayer))) continue;
    // Stored relative to the centre because the foam object is placed there.
    points.push_back({hit.point.x - c.x, hit.point.y, hit.point.z - c.z});
    // Dropping y keeps the outward push level. The rest is not rescaled, so a normal of (0.8, 0.6,
    // 0) pushes the outer edge 0.8 units for a distance of 1.
    normals.push_back({hit.normal.x, 0, hit.normal.z});
  }
  auto mesh = GenerateCircleMesh(points, normals, 1);
  auto* foam = engine::GameObject::Create("foam");
  foam->transform()->SetPosition({c.x, 0.01f, c.z});
  foam->AddComponent<engine::MeshFilter>()->mesh = mesh;
  auto* renderer = foam->AddComponent<engine::MeshRenderer>();
  if (foamMaterial) renderer->sharedMaterial = foamMaterial;
  hull->SetLayer(0);
}

std::shared_ptr<engine::Mesh> FoamMeshCreate::GenerateCircleMesh(const std::vector<engine::Vec3>& innerCirclePoints,
                                                                 const std::vector<engine::Vec3>& innerCircleNormals,
                                                                 float extrudeDistance) {
  if (innerCirclePoints.size() != innerCircleNormals.size()) {
    engine::Log::Error("内圆点与法线数组长度不匹配！");
    return nullptr;
  }
  auto mesh = std::make_shared<engine::Mesh>();
  const int n = static_cast<int>(innerCirclePoints.size());
  mesh->vertices.reserve(static_cast<std::size_t>(2 * n));
  // Inner points take indices 0 to n-1 and outer ones n to 2n-1, so point k has its outer partner
  // at n + k. The triangle indices below rely on this layout.
  for (int i = 0; i < n; ++i) mesh->vertices.push_back(innerCirclePoints[static_cast<std::size_t>(i)]);
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    mesh->vertices.push_back(innerCirclePoints[k] + innerCircleNormals[k] * extrudeDistance);
  }
  // u runs from 0 at the hull to 1 at the outer edge, and v follows the sample number along the
  // ring.
  for (int i = 0; i < n; ++i) mesh->uv.push_back({0, static_cast<float>(i) / static_cast<float>(n)});
  for (int i = 0; i < n; ++i) mesh->uv.push_back({1, static_cast<float>(i) / static_cast<float>(n)});
  // The last sample is not joined to the first: with every ray hitting, the 360 degree sample
  // lies on the 0 degree one and closes the ring.
  for (int k = 0; k + 1 < n; ++k) {
    // Two triangles with the same winding fill each segment: for n = 73 and k = 0 they are (74,
    // 73, 0) and (1, 74, 0). Fewer than two points give no triangles.
    for (int v : {n + k + 1, n + k, k, k + 1, n + k + 1, k}) mesh->triangles.push_back(v);
  }
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// ---------------------------------------------------------------- navigation surfaces

void NavMeshSurfaceNavigation::OnCloned(const engine::CloneMap& map) {
  for (auto& h : navMeshLink) h = map.Remap(h);
}

void NavMeshSurfaceNavigation::OpenNavMeshSurface() {
  if (auto* surface = gameObject()->GetComponent<engine::NavMeshSurface>()) surface->SetEnabled(true);
  for (const auto& h : navMeshLink) {
    if (engine::GameObject* link = h.get()) link->SetActive(true);
  }
}

void NavMeshSurfaceNavigation::HideNavMeshSurface() {
  if (auto* surface = gameObject()->GetComponent<engine::NavMeshSurface>()) surface->SetEnabled(false);
  for (const auto& h : navMeshLink) {
    if (engine::GameObject* link = h.get()) link->SetActive(false);
  }
}

// True when the transform is a link itself or has one anywhere beneath it.
bool NavMeshSurfaceNavigation::HoldsLink(engine::Transform* t) const {
  for (const auto& h : navMeshLink) {
    engine::GameObject* link = h.get();
    if (link && (link->transform() == t || link->transform()->IsChildOf(t))) return true;
  }
  return false;
}

void NavMeshSurfaceNavigation::SetMeshChildren(bool shown) {
  for (engine::Transform* child : transform()->children()) {
    // Branches holding a link are skipped, so hiding the visuals does not cut off navigation. Such
    // a branch keeps its current state as a whole, including other meshes inside it.
    if (!HoldsLink(child)) child->gameObject()->SetActive(shown);
  }
}

void NavMeshSurfaceNavigation::ShowMesh() { SetMeshChildren(true); }
void NavMeshSurfaceNavigation::HideMesh() { SetMeshChildren(false); }

void NavMeshSurfaceNavigation::NavMeshBake() {
  // Enables the surface and its links before building, whereas DynamicBaking rebuilds without
  // changing either.
  OpenNavMeshSurface();
  if (auto* surface = gameObject()->GetComponent<engine::NavMeshSurface>()) surface->BuildNavMesh();
}

void NavMeshSurfaceNavigation::DynamicBaking() {
  if (auto* surface = gameObject()->GetComponent<engine::NavMeshSurface>()) surface->BuildNavMesh();
}

void NavigationManager::Awake() { BuildDict(); }

// A manager read from a scene file gets its list once the file's references are in.
void NavigationManager::Start() {
  if (navMeshSurfaceNavigationsDict.empty()) BuildDict();
}

void NavigationManager::BuildDict() {
  navMeshSurfaceNavigationsDict.clear();
  for (const auto& h : navMeshSurfaceNavigations) {
    // Empty handles are skipped, and when two surfaces share an id the later one in the list wins.
    if (NavMeshSurfaceNavigation* s = h.get()) navMeshSurfaceNavigationsDict[s->id] = h;
  }
}

void NavigationManager::UnlockPathNavMesh(int buildId) {
  auto it = navMeshSurfaceNavigationsDict.find(buildId);
  // An id without a surface is ignored, so buildings that have none can be unlocked as well.
  if (it == navMeshSurfaceNavigationsDict.end()) return;
  if (NavMeshSurfaceNavigation* s = it->second.get()) s->OpenNavMeshSurface();
}

}  // namespace driftholm

#include "game/world/WorldScenes.h"

#include "game/core/StartupPhases.h"

#include "engine/Camera.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Mesh.h"
#include "engine/scene/SceneLoader.h"
#include "game/actors/ActorSceneReaders.h"
#include "game/actors/LinePath.h"
#include "engine/physics/Collider.h"
#include "game/tutorial/FirstWorldGuide.h"
#include "game/buildings/Seat.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "game/buildings/camp/Camp.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/buildings/discovery/Discovery.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/core/CameraManager.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneManager.h"
#include "game/core/Settings.h"
#include "game/debug/EditorTools.h"
#include "game/ui/UIAnimation.h"
#include "game/core/LoadingScene.h"
#include "game/core/ObjectsShowOrHide.h"
#include "game/core/PoolManager.h"
#include "game/ui/FlyItem.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/UIEffect.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"
#include "engine/ui/Canvas.h"
#include "game/sdk/SDKManager.h"

namespace driftholm {
namespace {

// What a tap on a building hits and what the camera frames for it: a tag with one camera area
// the size of the building's plot, on the building layer.
void AddBuildingTag(engine::GameObject* building, int buildingId) {
  auto* tagObject = engine::GameObject::Create("BuildingTag");
  tagObject->transform()->SetParent(building->transform(), false);
  tagObject->SetLayer(kBuildingLayer);
  auto* area = engine::GameObject::Create("CameraArea");
  area->transform()->SetParent(tagObject->transform(), false);
  area->transform()->SetLocalScale({9, 1, 9});
  auto* tag = tagObject->AddComponent<BuildingTag>(buildingId, buildingId);
  LevelCamera camera;
  camera.level = 0;
  camera.cameraArea = engine::Handle<engine::GameObject>(area);
  camera.offsetSize = 2;
  tag->cameraList.push_back(camera);
  auto* box = tagObject->AddComponent<engine::BoxCollider>();
  box->center = {0, 1.5f, 0};
  box->size = {5, 3, 5};
}

// A damaged spot of a building: its marker floats above the roof, where a tap reaches it first.
void AddRepairPoint(engine::GameObject* building, BuildingType type) {
  auto* point = engine::GameObject::Create("RepairPoint");
  point->transform()->SetParent(building->transform(), false);
  point->transform()->SetLocalPosition({1.5f, 0, 1.5f});
  auto* marker = engine::GameObject::Create("ShowPoint");
  marker->transform()->SetParent(point->transform(), false);
  marker->transform()->SetLocalPosition({0, 4.5f, 0});
  marker->SetTag("Repairbuilding");
  marker->AddComponent<engine::SphereCollider>()->radius = 1;
  marker->SetActive(false);
  auto* startFx = engine::GameObject::Create("StartRepairFx");
  startFx->transform()->SetParent(point->transform(), false);
  startFx->SetActive(false);
  auto* endFx = engine::GameObject::Create("EndRepairFx");
  endFx->transform()->SetParent(point->transform(), false);
  endFx->SetActive(false);
  auto* restore = point->AddComponent<RestorePoint>();
  restore->buildingType = type;
  restore->showPoint = engine::Handle<engine::GameObject>(marker);
  restore->startRepairFx = engine::Handle<engine::GameObject>(startFx);
  restore->endRepairFx = engine::Handle<engine::GameObject>(endFx);
}

template <class T>
void AddBuildingScene(engine::Transform* parent, const char* name, engine::Vec3 position, BuildingType type) {
  auto* go = engine::GameObject::Create(name);
  go->transform()->SetParent(parent, false);
  go->transform()->SetPosition(position);
  go->SetTag("Building");
  AddBuildingTag(go, static_cast<int>(type));
  if (type != BuildingType::Warehouse && type != BuildingType::Discovery) AddRepairPoint(go, type);
  go->AddComponent<T>();
}

// The seven building scenes, each registering with the building registry as it is made, under
// the camera registry that collects their tags.
void AddBuildingScenes() {
  auto* root = engine::GameObject::Create("Buildings");
  engine::Transform* r = root->transform();
  // Their places on world 1's raft, around the point the camera starts on: the camp in the
  // middle, the others around it.
  const engine::Vec3 c{-20, 0, -6.8f};
  AddBuildingScene<Camp>(r, "Camp", c, BuildingType::Camp);
  AddBuildingScene<CatchMaterial>(r, "CatchMaterial", c + engine::Vec3{-6, 0, 6}, BuildingType::CatchMaterial);
  AddBuildingScene<Warehouse>(r, "Warehouse", c + engine::Vec3{6, 0, 6}, BuildingType::Warehouse);
  AddBuildingScene<CatchFish>(r, "CatchFish", c + engine::Vec3{-6, 0, -6}, BuildingType::CatchFish);
  AddBuildingScene<Kitchen>(r, "Kitchen", c + engine::Vec3{6, 0, -6}, BuildingType::Kitchen);
  AddBuildingScene<Bedroom>(r, "Bedroom", c + engine::Vec3{0, 0, -12}, BuildingType::Bedroom);
  AddBuildingScene<Discovery>(r, "Discovery", c + engine::Vec3{0, 0, 12}, BuildingType::Discovery);
  root->AddComponent<ShotManager>();

  // The raft's hull at the waterline, and the ring of foam built around it.
  auto* hull = engine::GameObject::Create("RaftHull");
  hull->transform()->SetPosition(c);
  hull->AddComponent<engine::MeshFilter>()->mesh = std::make_shared<engine::Mesh>();
  auto* deck = hull->AddComponent<engine::BoxCollider>();
  deck->center = {0, -0.25f, 0};
  deck->size = {26, 1, 32};
  auto* foam = engine::GameObject::Create("FoamRing")->AddComponent<FoamMeshCreate>();
  foam->meshObj = engine::Handle<engine::GameObject>(hull);
}

// The world's layout from its scene file: the building scenes with their lines and places, the
// walkable deck, the global paths, the boat lanes, the character and prop managers. False when the
// world has no such file (its buildings are then made by code); a file that cannot be read stops
// the start-up.
bool LoadWorldLayout(int world) {
  const std::string path = "Scenes/Scene_" + std::to_string(world);
  if (!engine::Resources::Exists(path)) return false;
  const auto roots = engine::SceneLoader::LoadScene(path);
  if (roots.empty()) {
    // A world whose layout file is there but cannot be read does not start, as without assets.
    Startup::Fail("the world's layout " + path + ".json is broken or empty");
    return true;
  }
  // The camera registry knows every building's tag from the start.
  if (auto* shots = engine::Runtime::Current().FindObjectOfType<ShotManager>()) {
    for (auto* root : roots) shots->Collect(root);
  }
  if (auto* paths = engine::GameObject::Find("GlobalPaths")) {
    GameSceneManager::Instance()->globlePathManager = paths->GetComponent<PathManager>();
  }
  // The designers' curves of the world, drawn as debug lines only when a developer asks.
  const std::string tools = "Scenes/EditorTools_" + std::to_string(world);
  if (Settings::Get().developer.editorTools && engine::Resources::Exists(tools)) engine::SceneLoader::LoadScene(tools);
  return true;
}

void RegisterSceneReaders() {
  RegisterActorSceneReaders();
  RegisterBuildingSceneReaders();
  RegisterCampSceneReaders();
  RegisterCatchMaterialSceneReaders();
  RegisterWarehouseSceneReaders();
  RegisterCatchFishSceneReaders();
  RegisterKitchenSceneReaders();
  RegisterBedroomSceneReaders();
  RegisterDiscoverySceneReaders();
  RegisterGuideSceneReaders();
  RegisterEditorToolReaders();
}

// The camera looks down at the raft from behind its root; pans move the root in its tilted plane.
void BuildCamera() {
  using engine::GameObject;
  auto* root = GameObject::Create("CameraRoot");
  root->transform()->SetEulerAngles({45, 0, 0});
  auto* cam = GameObject::Create("Main Camera");
  cam->SetTag(engine::Camera::kMainCameraTag);
  cam->transform()->SetParent(root->transform(), false);
  cam->transform()->SetLocalPosition({0, 0, -100});
  cam->AddComponent<engine::Camera>();
  auto* manager = cam->AddComponent<CameraManager>();
  // A drag of one screen width at size 20 moves the view by about its own width; a drift
  // loses most of its speed in a second.
  manager->moveSpeed = 22;
  manager->inertialDecaySpeed = 0.02f;
}

// The one toast, over every panel.
void BuildToast() {
  engine::GameObject* root = UIManager::Instance()->RootCanvas();
  if (!root) return;
  auto* layer = engine::GameObject::Create("ToastLayer", true);
  layer->transform()->SetParent(root->transform(), false);
  auto* r = layer->rectTransform();
  r->SetAnchorMin({0, 0});
  r->SetAnchorMax({1, 1});
  r->SetSizeDelta({0, 0});
  auto* canvas = layer->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 200;
  Toast::Build(layer);
}

// The scene markers features show and hide by key.
void BuildMarkers() {
  using engine::GameObject;
  auto* group = GameObject::Create("ObjectsShowOrHide");
  auto* holder = GameObject::Create("Markers");
  holder->transform()->SetParent(group->transform(), false);
  for (const char* key : {"ButtonTip_BreedTip", "RemainsTaskGuide"}) {
    auto* marker = GameObject::Create(key);
    marker->SetTag("Marker");
    marker->transform()->SetParent(holder->transform(), false);
    marker->SetActive(false);
  }
  group->AddComponent<ObjectsShowOrHide>();
}

// The icons of the resources, for reward cells and lists.
void BuildResourceSprites() {
  using engine::GameObject;
  auto* table = GameObject::Create("ResourceTypeSprite");
  auto* image = GameObject::Create("ResourceIcon", true);
  image->transform()->SetParent(table->transform(), false);
  image->AddComponent<engine::Image>()->raycastTarget = false;
  image->SetActive(false);
  auto* sprites = table->AddComponent<ResourceTypeSprite>();
  sprites->imagePrefab = image;
  for (const auto& entry : AllResourcesTypes()) {
    if (entry.type != ResourcesType::None) sprites->resourceTypeStruct.push_back({entry.type, "icon_" + std::string(entry.name)});
  }
}

void BuildWorld(int world) {
  using engine::GameObject;
  // The sound player is the first scene's and outlives it; the world scene makes none.
  // The game manager first: its creation step loads the data the others read.
  GameObject::Create("GameMain")->AddComponent<GameManager>(world);
  auto* sceneManager = GameObject::Create("GameSceneManager")->AddComponent<GameSceneManager>();
  // The curve the buildings swell and settle by when they gain a level: held here, never played.
  auto* levelUp = GameObject::Create("BuildUpgreateObj");
  levelUp->transform()->SetParent(sceneManager->transform(), false);
  levelUp->SetActive(false);
  auto* curve = levelUp->AddComponent<UIAnimation>();
  curve->enable = false;
  curve->animationCurveShow = engine::AnimationCurve({{0, 1}, {0.35f, 1.18f}, {0.7f, 0.96f}, {1, 1}});
  sceneManager->buildUpgreateObj = levelUp;
  BuildCamera();
  GameObject::Create("PoolManager")->AddComponent<PoolManager>();
  SceneCanvas::Create();
  UIEffect::Create();
  BuildToast();
  BuildMarkers();
  BuildResourceSprites();
  if (!LoadWorldLayout(world)) AddBuildingScenes();
}
}  // namespace

void RegisterWorldScenes() {
  RegisterSceneReaders();
  RegisterLoadingPrefabs();
  engine::SceneManager::Register(kPrepareScene, [](engine::Scene&) {
    BuildPrepareScene();
    // The SDK object of a cold start, with its services: it outlives the first scene.
    if (SDKManager::IsNull()) SDKManager::BuildSdkObject();
  });
  engine::SceneManager::Register("Scene_1", [](engine::Scene&) { BuildWorld(1); });
}

}  // namespace driftholm

/*
 * Registers the world scene, builds its objects when the scene is loaded, and works out which
 * world is meant. The active world id is shared state: while it is zero or less, the saved choice
 * answers instead. Saved ids are checked against the registered scenes, so registration has to
 * come before any question about the saved world.
 */
#include "game/core/WorldScenes.h"

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/CoreServices.h"
#include "game/core/GameManager.h"
#include "game/buildings/bedroom/Bedroom.h"
#include "game/buildings/camp/Camp.h"
#include "game/buildings/catchfish/CatchFish.h"
#include "game/buildings/catchmaterial/CatchMaterial.h"
#include "game/buildings/discovery/Discovery.h"
#include "game/buildings/kitchen/Kitchen.h"
#include "game/core/GameSceneManager.h"

namespace driftholm {
namespace {
// Zero means that no world has been made active yet.
int g_activeWorld = 0;

template <class T>
void AddBuildingScene(const char* name) {
  // The tag is set before the component is added, so code that runs as T is created already finds
  // it.
  auto* go = engine::GameObject::Create(name);
  go->SetTag("Building");
  go->AddComponent<T>();
}

// The seven building scenes, each registering with the building registry as it is made.
void AddBuildingScenes() {
  AddBuildingScene<Camp>("Camp");
  AddBuildingScene<CatchMaterial>("CatchMaterial");
  AddBuildingScene<Warehouse>("Warehouse");
  AddBuildingScene<CatchFish>("CatchFish");
  AddBuildingScene<Kitchen>("Kitchen");
  AddBuildingScene<Bedroom>("Bedroom");
  AddBuildingScene<Discovery>("Discovery");
}

void BuildWorld(int world) {
  using engine::GameObject;
  // The audio object outlives scene changes, so a later world build must not make a second one.
  if (!AudioManager::instance) {
    auto* audio = GameObject::Create("AudioManager");
    audio->AddComponent<AudioManager>();
    engine::DontDestroyOnLoad(audio);
  }
  // The game manager first: its creation step loads the data the others read.
  GameObject::Create("GameMain")->AddComponent<GameManager>(world);
  GameObject::Create("GameSceneManager")->AddComponent<GameSceneManager>();
  AddBuildingScenes();
}
}  // namespace

void RegisterWorldScenes() {
  engine::SceneManager::Register("Scene_1", [](engine::Scene&) { BuildWorld(1); });
}

bool WorldExists(int id) { return id > 0 && engine::SceneManager::Exists("Scene_" + std::to_string(id)); }

// An id without a registered scene falls back to world 1. The stored value is not corrected, so
// each call logs the error again.
int SavedWorldId() {
  int saved = engine::PlayerPrefs::GetInt("Now_World", 1);
  if (WorldExists(saved)) return saved;
  engine::Log::Error("Now_World " + std::to_string(saved) + " is not a world; world 1 is played");
  return 1;
}

std::string FirstSceneName() { return "Scene_" + std::to_string(SavedWorldId()); }

int CurrentWorldId() { return g_activeWorld > 0 ? g_activeWorld : SavedWorldId(); }

// The id is stored unchecked; zero or less hands the answer back to the saved choice.
void SetActiveWorld(int id) { g_activeWorld = id; }

}  // namespace driftholm

/*
 * Resolves the number of the world being played. An id set through SetActiveWorld wins while it is
 * above 0; otherwise the saved choice counts if its scene exists, else world 1. The registered
 * reset sets the id to 0, which brings the saved choice back.
 */
#include "game/core/CurrentWorld.h"

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/StaticState.h"

namespace driftholm {
namespace {
int g_activeWorld = 0;
[[maybe_unused]] const bool kCurrentWorldReset = engine::StaticState::Register("CurrentWorld", [] {
  SetActiveWorld(0);
});
}  // namespace

bool WorldExists(int id) { return id > 0 && engine::SceneManager::Exists("Scene_" + std::to_string(id)); }

int SavedWorldId() {
  int saved = engine::PlayerPrefs::GetInt("Now_World", 1);
  if (WorldExists(saved)) return saved;
  engine::Log::Error("Now_World " + std::to_string(saved) + " is not a world; world 1 is played");
  return 1;
}

std::string FirstSceneName() { return "Scene_" + std::to_string(SavedWorldId()); }

int CurrentWorldId() { return g_activeWorld > 0 ? g_activeWorld : SavedWorldId(); }

void SetActiveWorld(int id) { g_activeWorld = id; }

}  // namespace driftholm

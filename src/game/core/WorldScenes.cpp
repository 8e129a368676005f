#include "game/core/WorldScenes.h"

#include "engine/Runtime.h"

namespace driftholm {

void RegisterWorldScenes() {
  engine::SceneManager::Register("Scene_1", [](engine::Scene&) { engine::GameObject::Create("GameMain"); });
}

std::string FirstSceneName() { return "Scene_1"; }

int CurrentWorldId() { return 1; }

}  // namespace driftholm

#pragma once
// Scenes: named object sets built by registered code, loaded asynchronously with held activation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace driftholm::engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

 private:
  friend class Runtime;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  int handle_ = 0;
  bool loaded_ = false;
  bool persistent_ = false;
  std::vector<GameObject*> roots_;
};

// Progress climbs to 0.9 while loading and stays there until activation is allowed; activation
// replaces the active scene and sets progress 1 and isDone.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  Event<> completed;

 private:
  friend class Runtime;
  std::string sceneName_;
  int framesLeft_ = 0;
  int framesTotal_ = 1;
  float progress_ = 0;
  bool done_ = false;
};

struct SceneDefinition {
  std::function<void(Scene&)> build;
  int loadFrames = 2;  // frames to reach 0.9
};

class SceneManager {
 public:
  // Process-wide registry of scene builders.
  static void Register(const std::string& name, SceneDefinition definition);
  static void Register(const std::string& name, std::function<void(Scene&)> build) {
    Register(name, SceneDefinition{std::move(build), 2});
  }
  static void Unregister(const std::string& name);
  static bool Exists(const std::string& name);
  static const SceneDefinition* Find(const std::string& name);

  // Facade over the current runtime.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene* GetActiveScene();
};

}  // namespace driftholm::engine

#pragma once
// The water around the hook, on its own: the background pieces that leapfrog as the camera goes
// down, the ruler of depth lines on the right edge with its depth label, and the bubbles that rise
// while the hook sinks or climbs. It reads the fishing manager's state and changes nothing of it.
// Also here: the rod's pose for the fisher's cast and reel animations, and the rod's line.
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"

namespace driftholm {
class GameObjectPool;
}

namespace driftholm::engine {
class Animator;
}

namespace driftholm::MInigame_Fishing {

class FishingGameManager;

class FishingGameScene : public engine::Component {
 public:
  engine::Handle<engine::Camera> camera;
  engine::Handle<engine::Transform> cameraButtom, cameraTop, cameraLeft, cameraRight;
  engine::Handle<engine::Transform> bg, startBg, endBg;
  engine::Handle<engine::GameObject> bubblePrefab;
  engine::Handle<engine::GameObject> linePrefab;
  engine::Handle<engine::WorldText> depthTextPrefab;
  float bubbleTime = 0;
  float createBubbleTime = 1;
  engine::Handle<engine::Transform> lineParent;

  FishingGameScene();
  ~FishingGameScene() override;
  FishingGameScene(const FishingGameScene& other);

  void Start() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

  // One frame's work, for a manager given directly (tests).
  void Step(const FishingGameManager& manager, float dt);
  void CreateBubble(const FishingGameManager& manager);
  // The lines from the top down.
  std::vector<engine::Transform*> Lines() const;
  int liveBubbles() const;

 private:
  void PlaceBackground(float cameraY);
  void MoveLines(bool sinking);
  void MoveDepthLabel(bool sinking, float cameraY);
  std::unique_ptr<GameObjectPool> bubblePool;
  bool started_ = false;
};

// The fisher's rod follows the animator's cast ("Work") and reel ("End"): keys of the points the
// hook and the line's end are drawn to, and of the rod's turn, at times through each clip.
struct RodKey {
  float t = 0;  // through the clip, 0 .. 1
  engine::Vec3 hanger{};
  engine::Vec3 lineEnd{};
  float hangerAngle = 0;
  float rodAngle = 0;
};
struct RodClip {
  std::string state;
  std::vector<RodKey> keys;
};

class FishingRodPose : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  engine::Handle<engine::Transform> hanger, lineEnd, rod;
  std::vector<RodClip> clips;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;
  // Places the points for a state at a time through its clip.
  void Pose(const std::string& state, float t);
};

// A line drawn from one point to another: its picture runs up its own y from its place.
class FishingLineDrawer : public engine::Component {
 public:
  engine::Handle<engine::Transform> from, to;
  void LateUpdate() override;
  void OnCloned(const engine::CloneMap& map) override;
};

// The scene readers of the game's components.
void RegisterFishingSceneReaders();

}  // namespace driftholm::MInigame_Fishing

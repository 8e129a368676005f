#pragma once
// The first world's opening scene: the first survivor walks in while the camera follows him,
// climbs up, shivers, searches and changes clothes behind a puff of smoke; a ship arrives, the
// camera swings away and back, and the other starting survivors climb aboard and start talking.
// Each piece calls back when it ends; HideAll cuts the scene short, after which no pending step
// of it runs.
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

namespace driftholm {

namespace engine {
class Animator;
}

// The small emoji bubble over the first survivor; it faces the camera ten times a second.
class GuidanceEmoji : public engine::Component {
 public:
  engine::Handle<engine::Image> EmojiImage;
  std::vector<std::string> EmojiSprites;
  float NowTime = 0;

  void ShowEmoji(int index);
  void HideEmoji();
  void Update() override;
};

class NoviceGuidanceAnimation : public engine::Component {
 public:
  using Action = std::function<void()>;

  engine::Handle<engine::Transform> FristChef;
  engine::Handle<engine::GameObject> Chef1, Chef2, Smoke, FristChef_Fx;
  engine::Handle<engine::Animator> FristCharAnimator;
  std::vector<engine::Handle<engine::GameObject>> CharacterList;
  std::vector<engine::Handle<engine::Animator>> CharacterAnimators;
  engine::Handle<engine::GameObject> ShipTimeLine;
  engine::Handle<engine::Transform> Ship;
  engine::Handle<GuidanceEmoji> emoji;
  std::vector<engine::Handle<engine::Transform>> Step1_PosList;
  std::vector<engine::Handle<engine::Transform>> FollowList;
  std::vector<engine::Handle<engine::GameObject>> FxList;
  engine::Handle<engine::GameObject> Unlocking, WarehouseMetalUnlock, TemporaryBuildings, GuidanceQ;
  bool IsArrive = false;
  bool IsClick = false;
  bool IsOver = false;

  void StepAnimation1_1(Action callback);
  void StepAnimation1_3(Action callback);
  void FollowCatchFish();
  void FollowCatchMaterial();
  void HideAll();

 private:
  void Later(float seconds, Action step);
  void WalkTo(engine::Transform* target, float seconds);
  void Search(Action callback);
  void PlayState(const char* state);
  friend engine::Routine WaitForArrival(engine::Handle<NoviceGuidanceAnimation> self, Action callback);
};

}  // namespace driftholm

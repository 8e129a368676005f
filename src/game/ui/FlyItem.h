#pragma once
// Rewards and resources as pictures: one flying reward icon (it bursts out of the reward's place,
// flies to its HUD target and goes back to its pool), the scene's table of resource icons, and the
// reward cell of the gift, package and milestone panels.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"
#include "game/core/ResData.h"
#include "game/core/ResourcesType.h"
#include "game/ui/Icons.h"

namespace driftholm {

class FlyItem : public engine::Component {
 public:
  float range = 50;
  float minRang = 20;
  float endScale = 1;
  float rangeScale = 1;
  bool isHasParticleSystem = false;
  bool isHasAnimatior = false;
  engine::Vec3 startPos{}, endPos{};
  std::string poolName;
  float delay = 0;
  CallBack<> endCallback;
  float screenScale = 1;
  // Where the burst put the icon: the offset from the start.
  engine::Vec3 burstOffset{};

  void Show(const std::string& pool, engine::Vec3 start, engine::Vec3 end, float delaySeconds, CallBack<> onArrive,
            const std::string& txtValue);
  void AnimatiorPlay() {}
  bool flying() const { return flying_; }

 private:
  friend engine::Routine FlySequence(engine::Handle<FlyItem> self);
  bool flying_ = false;
};

struct ResourceTypeSpriteStruct {
  ResourcesType resourcesType = ResourcesType::None;
  std::string sprite;
};

class ResourceTypeSprite : public engine::Component {
 public:
  inline static ResourceTypeSprite* instance = nullptr;
  engine::Handle<engine::GameObject> imagePrefab;
  std::vector<ResourceTypeSpriteStruct> resourceTypeStruct;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  // The sprite key of a kind; empty when the table has none.
  static std::string GetSprite(ResourcesType type);
  // A new icon of the kind under `parent`, scaled to fit width x height.
  static engine::GameObject* GetImage(engine::Transform* parent, ResourcesType type, float width, float height);
  static engine::Vec2 SpriteSizeRevise(ResourcesType type, engine::Vec2 size);
  static engine::Vec2 SpritePosRevise(ResourcesType type, engine::Vec2 pos);
};

class RewardItem : public engine::Component {
 public:
  engine::Handle<Icons> rewardIcons;
  engine::Handle<engine::Text> txtNumber;

  void ShowReward(ResourcesType type, const std::string& text);
  void ShowReward(ResData& resData);
  void ShowReward(ResData& resData, int multiple);
};

}  // namespace driftholm

#pragma once
// Floating reward bags: each spawner of the scene drifts the bags of one scene boost in at its
// free points, at the boost's intervals, up to the boost's most at once, once the novice guide is
// over. A tap on a bag opens its offer; closing the offer takes the bag away.
#include <vector>

#include "engine/GameObject.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"
#include "game/sdk/ads/AdsData.h"

namespace driftholm {

class ItemsBase : public engine::Component {
 public:
  CallBack<> finishCallback;
  int dataId = 0;
  int index = 0;
  virtual void OnClick() {}
};

class BagOfRes : public ItemsBase {
 public:
  ADSTag aDSTag = ADSTag::None;
  void OnClick() override;
};

// One spawner: the bags of boost `configId`, copied from its template (its child with a BagOfRes)
// onto the free points under its child "Points".
class RandomMsg : public engine::Component {
 public:
  int configId = 0;
  engine::Handle<engine::GameObject> item;
  engine::Handle<engine::Transform> pointListRoot;
  int maxCount = 0;
  int curCount = 0;
  float timer = 0;
  float curDuration = 0;
  std::vector<int> indexLst;
  engine::Handle<engine::Transform> parent;
};

class SceneItemRandomManager : public SingleInstance<SceneItemRandomManager> {
 public:
  std::vector<engine::Handle<RandomMsg>> randomMsgs;
  std::vector<engine::Handle<ItemsBase>> itemsBases;
  bool isStartGrowAdsItems = false;
  // Bags spawned since the world loaded, for the summary.
  int spawned = 0;

  void Init() override;
  void Update() override;
  void Remove(int configId, int index);
  ItemsBase* GetSceneAdsItem(int dataId);
  // Bags of that boost afloat now.
  int CountOf(int dataId) const;
  // One frame of the spawners, with the frame's seconds.
  void Step(float dt);

 private:
  void SetUp(RandomMsg& msg);
  void Spawn(RandomMsg& msg);
};

void RegisterAdsSceneReaders();

}  // namespace driftholm

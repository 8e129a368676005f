#pragma once
// Drops: flotsam items of the handbook float up at the world's spawn points. Every few seconds
// the controller may place one at a free point, up to the alive limit; a tap on it unlocks its
// handbook entry (if it was locked) and pays wood worth the income times a random factor. A hint
// bubble on the HUD leads the camera to a waiting drop.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "game/core/Currency.h"

namespace driftholm {

class DropCtrl;

enum class CollectionObjectType { Item = 0 };

// On every drop model, below the drop's root.
class CollectionObject : public engine::Component {
 public:
  CollectionObjectType propType = CollectionObjectType::Item;
  Currency curReward;
  int itemId = 0;
  int buidId = 0;

  // A tap on the drop.
  void TriggerEffect();
  void InitReward(int buildId, int id) {
    buidId = buildId;
    itemId = id;
  }
};

// An entry of the drop pool: a flotsam id and its loaded model.
struct DropItem {
  int id = 0;
  engine::Handle<engine::GameObject> obj;
};

class DropCtrl : public engine::Component {
 public:
  static constexpr const char* kTakeCountKey = "Drop_MaxNumber";
  static constexpr const char* kGuideMarker = "RemainsTaskGuide";

  std::vector<engine::Handle<engine::Transform>> TransbuildId;  // the spawn points
  std::vector<DropItem> ItemsList;
  float IntervalTime = 0;
  float cdtimer = 0;
  float ratio = 0;
  bool dropInterval = true;
  bool canDrop = false;
  bool isUnlock = false;
  engine::Handle<CollectionObject> wasteObj;
  int curSceneWasteCount = 0;
  int curTakeWasteCount = 0;
  std::vector<engine::Handle<engine::GameObject>> curItemLst;
  bool IsGuidance = false;

  bool IsCanDrop() const { return canDrop; }
  bool IsUnlock() const { return isUnlock; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override { StartNotAppear(); }

  void InitItemDrop();
  void AddNewItemDrop(int id, const std::string& itemName);
  void Unlock() { isUnlock = true; }
  void GuidanceCreateOne();
  // The pick-up of a drop: `obj` is its root.
  void GetWasteReward(engine::GameObject* obj, int itemId, int buildID = 0);

  void StartNotAppear();
  bool IsShowItem(const std::vector<engine::Handle<engine::Transform>>& points, int buildId);
  void CreateItem(const std::vector<engine::Handle<engine::Transform>>& points, int buildId);
  engine::Transform* GetOneChildTrans(const std::vector<engine::Handle<engine::Transform>>& points) const;
  // The chance of one roll, in percent.
  float GetRatio() const;
  bool hasPropInScene() const;
  engine::Vec3 GetPropV3();
  void UpdatePos();
  void BtnTipsOnClick(engine::Vec3 position);
  void RefreshWasteNumber();
  void CanDrop();
  void ShowItem() { IsShowItem(TransbuildId, 0); }

  // The asset key of a drop model.
  static std::string ModelKey(const std::string& model);
  // Whether an id is in the pool or on its way there.
  bool InPool(int id) const;

 private:
  void noteAni(engine::GameObject* root, engine::Vec3 position);
  void QueueTips(engine::Vec3 point);
  void ShowGuideAt(engine::Vec3 point);
  std::vector<int> loading_;
  engine::RandomStream random_{"DropCtrl"};
};

// The scene readers of the drop controller and the drop models.
void RegisterCollectionSceneReaders();

}  // namespace driftholm

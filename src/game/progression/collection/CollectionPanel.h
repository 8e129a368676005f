#pragma once
// The handbook panel "CollectionPanel": the two books on two tabs, a grid of flotsam entries and a
// grid of fish, each under its milestone bar. An entry shows its icon, its name once collected,
// and before that its condition, with a progress figure where the condition is a counter. A
// collected fish opens its card.
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/collection/CollectionData.h"
#include "game/ui/PanelBase.h"
#include "game/ui/TableView.h"

namespace driftholm {

class RewardProgress;
struct CollectionEntry;

// One entry of a grid.
class CollectionItem : public engine::Component {
 public:
  engine::Handle<engine::Image> iconImg, maskImg, sliderBgImg;
  engine::Handle<engine::Text> conditionText, starConditionText, itemNameText;
  engine::Handle<engine::Image> itemBGIcon, itemLockImg, starIcon, processImg;
  engine::Handle<engine::Text> processValueText;
  engine::Handle<engine::Button> button;

  int m_TagID = 0;
  std::string nowCondition;
  int nowConditionValue = 0;
  std::string modelName;
  std::string unlockDes;
  bool isUnlock = false;
  std::string itemName, itemDes, conditionDes, UnlockLevelStr;
  int order = 0;
  int specialDegree = 0;
  CollectionType book = CollectionType::Item;

  engine::Color grayColor{0, 0, 0, 1};
  engine::Color lightColor{1, 1, 1, 1};
  engine::Color specialBgColor{0.5294118f, 0.21176471f, 0.6745098f, 1};
  engine::Color nomoalBgColor{0.21176471f, 0.41960785f, 0.6745098f, 1};
  std::string unlockMaterial = "CollectionUnlock";

  void OnCloned(const engine::CloneMap& map) override;
  void SetItemInfo(const Collectionmsg& row);
  void RefreshProcessValue();
  void ReloadLanguage();
  void UpdataView(const std::string& icon, const std::string& bg, const std::string& sliderBg);
  // Shows the entry collected; the model's mark is the manager's.
  void Unlock();
  bool IsUnlock() const { return isUnlock; }
  void ShowFlotsam(bool isNew);
  // The highlight of an entry a notice led to, for 3 s.
  void ShowNewFx(const std::string& material);
  void ShowFish();
  void IconSetMaterial(const std::string& material);
  static std::string GetLanguageIdByBuildingId(int id);
  // The size of a picture `size` fitted into `maxSize`, never enlarged.
  static engine::Vec2 AdjustSize(engine::Vec2 size, engine::Vec2 maxSize);

 private:
  void SetCondition();
  engine::Color EntryColor() const { return specialDegree == 2 ? specialBgColor : nomoalBgColor; }
};

class CollectionPanel : public PanelBase {
 public:
  static constexpr const char* kName = "CollectionPanel";

  engine::Handle<engine::GameObject> panel, mask;
  std::vector<engine::Handle<engine::GameObject>> rewardEndInfoObjLst;  // by book
  std::vector<engine::Handle<engine::Text>> getAllRewardText;          // by book
  std::vector<engine::Handle<engine::GameObject>> missionObjLst;       // by tab
  engine::Handle<CollectionItem> collectionItem, fishItem;            // the templates
  engine::Handle<engine::Transform> itemParent, fishParent;
  std::string lockBgSprite = "collection_cell_lock", unLockBgSprite = "collection_cell", unLockBgSprite_Special = "collection_cell_special";
  std::string sliderBg1 = "bar_bg", sliderBg2 = "bar_bg";
  std::string lockBg = "collection_cell_lock", unlockBg = "collection_cell_fish";
  std::string fishRareMaterial = "FishRare";
  engine::Handle<engine::Text> title;
  engine::Handle<engine::Button> hideBtn;
  engine::Handle<RewardProgress> itemMission, itemFish;
  engine::Handle<TableView> tableView;
  engine::Handle<engine::GameObject> fishPageButton;
  engine::Handle<engine::ScrollRect> itemScrollRect;
  engine::Handle<engine::GameObject> clickMask;
  bool hasShowItem = false;
  bool canClick = true;
  engine::Handle<engine::Button> showFish;
  // The flotsam pop-up's showcase model and its child shown now; the highlight of a found entry.
  engine::Handle<engine::GameObject> flotsamParent;
  engine::Handle<engine::Transform> curShowFlotsam;
  std::string itemMaterial = "CollectionHighlight";

  void Init() override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void ReloadLanguage();

  // Builds a book's entries from its rows; the entries of the book by id.
  void InitWasteScrollView(const std::map<int, const Collectionmsg*>& rows, CollectionType handBookType);
  void UpdateLocation(std::vector<CollectionItem*>& entries);
  void ShowAni();
  void CheckRedDotInfo();
  void ShowMissionOverStatus(bool claimable, RewardProgress* bar, CollectionType handBookType, bool allTaken);
  void RefreshAdsProcessValue();
  void ShowFish(const Collectionmsg& row);
  // Opens the flotsam pop-up for item `id` and shows its model.
  void ShowFlotsam(int id, const std::string& itemName, const std::string& itemDes, bool isNew, int specialDegree);
  // Scrolls the flotsam grid so the entry stands at the top, and highlights it.
  void UpdateViewHight(const std::string& type, int id);
  void HideFish();
  void ControlAnimation(bool enable);

  // The entries built, by book and id.
  CollectionItem* Entry(CollectionType type, int id) const;
  const std::map<int, engine::Handle<CollectionItem>>& Entries(CollectionType type) const {
    return type == CollectionType::Fish ? fishEntries_ : itemEntries_;
  }

  static void RegisterPrefab();

 private:
  std::map<int, engine::Handle<CollectionItem>> itemEntries_, fishEntries_;
  bool initialised_ = false;
};

}  // namespace driftholm

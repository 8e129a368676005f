/*
 * Turns the handbook's configuration rows into entries, hands flotsam models to the drop
 * controller once their conditions are met, and records what the player collects. Init builds the
 * entries, subscribes to building, star and diamond changes and asks for the panel; those events
 * run through the CheckSingle functions to AddNewItem. Meeting a condition only lets an item drop,
 * while the unlock itself happens in NewUnlock, which saves it and moves the book's milestones.
 * The condition index points into the flotsam map, so BuildEntries has to come before the checks.
 */
#include "game/progression/collection/CollectionManager.h"

#include <charconv>

#include "engine/Log.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/SceneData.h"
#include "game/core/StartupPhases.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/CustomConditionManager.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/collection/RewardProgress.h"
#include "game/ui/RedDot.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
using S = MissionState;
// Tests for the manager before asking for it, so callers get null when no game is running and have
// to check.
GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }

collection::ConditionType KindOf(CollectionType type) {
  return type == CollectionType::Fish ? collection::ConditionType::Collection_Fish : collection::ConditionType::Collection_Flotsam;
}

// The number has to fill the whole text: "12" gives 12, while "12a", "Star" and an empty text are
// refused. `out` may have been written even when the result is false.
bool ParseInt(const std::string& text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// The saved building levels the set-up scan also reads.
int SavedBuildingLevel(int building) {
  // Takes the higher of two saved levels, 0 when neither exists; building 7 is read from "1_7" and
  // "2_7".
  return std::max(PlayerPrefsDictionary::GetInt("1_" + std::to_string(building), 0), PlayerPrefsDictionary::GetInt("2_" + std::to_string(building), 0));
}
}  // namespace

bool CollectionEntry::CanUnlock(int unlockType, int level) const {
  // Conditions written as words fail the parse and are refused. With condition "7" and value 3,
  // (7, 3) passes, while (7, 2) and (8, 3) do not.
  int mine = 0;
  return nowCondition != "Star" && ParseInt(nowCondition, mine) && mine == unlockType && level >= nowConditionValue;
}

// ---------------------------------------------------------------- configuration

void CollectionManager::DataInit() {
  DataInit(DataManager::GetInstance().ReadObject<CollectionConfig>(dataPath));
}

void CollectionManager::DataInit(CollectionConfig config) {
  collectionConfig = std::make_unique<CollectionConfig>(std::move(config));
  // Init works on the stored copy, after the move. Entries built earlier still hold row pointers
  // from the configuration replaced above, so run BuildEntries again before using them.
  collectionConfig->Init();
  dataInit = true;
}

CollectionMission& CollectionManager::GetMissionDate() {
  // Loads the configuration on first use. The reference returned points into it and does not
  // outlive a later DataInit.
  if (!dataInit || !collectionConfig) DataInit();
  return collectionConfig->collectionMissionGroup;
}

void CollectionManager::BuildEntries() {
  if (!dataInit || !collectionConfig) DataInit();
  // The index holds pointers into itemsDic_Item, so the maps and the index are cleared together.
  itemsDic_Item.clear();
  itemsDic_Fish.clear();
  byCondition_.clear();
  auto build = [](CollectionType book, const std::map<int, const Collectionmsg*>& rows, std::map<int, CollectionEntry>& out) {
    for (const auto& [id, row] : rows) {
      CollectionEntry e;
      e.m_TagID = row->Id;
      e.book = book;
      e.nowCondition = row->UnlockType;
      e.nowConditionValue = row->UnlockLevel;
      e.modelName = row->Model;
      e.unlockDes = row->Icon;
      e.row = row;
      // The saved mark is keyed by the icon name, not the id, so changing a row's icon in the data
      // loses the unlock players already have.
      e.isUnlock = PlayerPrefsDictionary::IsMarked(e.UnlockKey());
      // A fish the fishing game has caught counts as collected, without counting again.
      if (book == CollectionType::Fish && PlayerPrefsDictionary::GetInt("FishingGame_fishHangUp_id_" + std::to_string(id), 0) != 0) {
        e.isUnlock = true;
      }
      out.emplace(id, std::move(e));
    }
  };
  build(CollectionType::Item, collectionConfig->collectionItemDict, itemsDic_Item);
  build(CollectionType::Fish, collectionConfig->collectionFishDict, itemsDic_Fish);
  // Indexed once the map is complete; map nodes stay where they are, which keeps these pointers
  // valid. Fish are left out, so no condition check reaches them.
  for (auto& [id, e] : itemsDic_Item) byCondition_[e.nowCondition].push_back(&e);
}

// ---------------------------------------------------------------- start-up

void CollectionManager::Init() {
  StartupTrace("CollectionManager.Init");
  // In a scene without the collection nothing is built, listened to or shown.
  if (!SceneData::Instance().isCollectionActive) return;
  BuildEntries();
  GameManager* gm = RunningGameManager();
  // Init may run again: the entries are rebuilt, but these listeners must not be added twice, or
  // one change would be handled twice.
  if (!listening_) {
    listening_ = true;
    UpgradeManager::Instance()->UpgradeBuildingCallback.Add([this](int building, int level) { CheckSingleBuideStatus(building, level); }, this);
    if (gm) {
      gm->AttachAddResCallback(ResourcesType::Star, [this] { CheckSingleConditionStatus("Star"); }, this);
      gm->AttachResCallback_CountEvent(ResourcesType::Diamond, [this](float amount) { CheckDiamondStatus(static_cast<int>(amount)); }, this);
    }
    RedDotMgr* dots = RedDotMgr::Instance();
    // The red dot callbacks are registered without an owner, so they hold a handle and answer
    // false once the manager is gone.
    engine::Handle<CollectionManager> self(this);
    dots->AddRedDotCallBack(RedDotTag::CollectionRewardTips, [self] {
      return self && (self->HasClaimable(CollectionType::Item) || self->HasClaimable(CollectionType::Fish));
    });
    dots->AddRedDotCallBack(RedDotTag::ColletionFlotsam, [self] { return self && self->HasClaimable(CollectionType::Item); });
    dots->AddRedDotCallBack(RedDotTag::CollectionFish, [self] { return self && self->HasClaimable(CollectionType::Fish); });
  }
  // InitModels judges buildings by their saved levels; the loop after it uses the levels of the
  // live models, so a building that is ahead of its save counts too.
  InitModels();
  for (const auto& b : UpgradeManager::Instance()->dicBuildingModel()) {
    if (b) CheckSingleBuideStatus(b->id, b->level);
  }
  // The panel is delivered through a callback, by which time the manager may be gone; the handle
  // covers that.
  engine::Handle<CollectionManager> self(this);
  UIManager::Instance()->CreatePanel(CollectionPanel::kName, CallBack<PanelBase*>([self](PanelBase* made) {
    CollectionManager* m = self.get();
    if (!m) return;
    m->InitPanel(dynamic_cast<CollectionPanel*>(made));
  }));
}

void CollectionManager::InitPanel(CollectionPanel* panel) {
  // Null also when the panel made was of another type. The handles then stay empty and the display
  // functions return early.
  if (!panel) return;
  collectionPanel = engine::Handle<CollectionPanel>(panel);
  InitViewScroll();
  // Both bars have to be set before InitMissionReward, which picks its bar from these handles and
  // returns without one.
  reward_Flotsam = panel->itemMission;
  reward_Fish = panel->itemFish;
  InitMissionReward(CollectionType::Item);
  InitMissionReward(CollectionType::Fish);
  if (TableView* tabs = panel->tableView.get()) tabs->OnTabSelect.Add([this](int index) { OnTableSelect(index); }, this);
  UpdateBookRedDots(CollectionType::Item);
  UpdateBookRedDots(CollectionType::Fish);
}

void CollectionManager::InitMissionReward(CollectionType type) {
  RewardProgress* bar = (type == CollectionType::Fish ? reward_Fish : reward_Flotsam).get();
  if (!bar) return;
  const auto& list = CustomConditionManager::Instance()->ListOf(KindOf(type));
  bar->InitValue(list, type == CollectionType::Fish ? AchievelMissionType::Collection_Fish : AchievelMissionType::Collection_Item);
  engine::Handle<RewardProgress> ref(bar);
  // The listeners go on before UpdateProgress, so that a status change it raises already reaches
  // MissionStatus. That function accepts the null a dead handle gives.
  bar->StatusChange.Add([this, ref, type] { MissionStatus(ref.get(), type); }, this);
  bar->OnClickBtn.Add([this, type] { UpdateBookRedDots(type); }, this);
  bar->UpdateProgress();
}

void CollectionManager::InitModels() {
  auto* scene = GameSceneManager::IsNull() ? nullptr : GameSceneManager::Instance();
  // Without a drop controller there is nothing to hand models to, so the scan is skipped.
  if (!scene || !scene->dropCtrl) return;
  for (auto& [id, e] : itemsDic_Item) {
    // Collected items are handed over too, without looking at their condition again.
    if (e.isUnlock) {
      AddNewItem(CollectionType::Item, id, e.modelName);
      continue;
    }
    // A condition that is a plain number names a building. With condition "7" and value 3 the
    // model is added once the saved level of building 7 is 3 or more.
    int building = 0;
    if (e.nowCondition != "Star" && !IsCollectionCounter(e.nowCondition) && ParseInt(e.nowCondition, building)) {
      if (e.CanUnlock(building, SavedBuildingLevel(building))) AddNewItem(CollectionType::Item, id, e.modelName);
      continue;
    }
    // What remains is the star level and the counters; a word that is neither adds nothing.
    if (e.nowCondition == "Star" || IsCollectionCounter(e.nowCondition)) {
      if (ConditionValueOf(e.nowCondition) >= e.nowConditionValue) AddNewItem(CollectionType::Item, id, e.modelName);
    }
  }
}

void CollectionManager::AddNewItem(CollectionType type, int id, const std::string& modelName) {
  // Fish have no drops in the world, so their calls end here.
  if (type != CollectionType::Item) return;
  auto* scene = GameSceneManager::IsNull() ? nullptr : GameSceneManager::Instance();
  if (scene && scene->dropCtrl) scene->dropCtrl->AddNewItemDrop(id, modelName);
}

// ---------------------------------------------------------------- conditions

int CollectionManager::ConditionValueOf(const std::string& condition) {
  // Building conditions give 0 here: their level comes from the caller of CheckSingleBuideStatus,
  // not from this function.
  if (condition == "Star") {
    GameManager* gm = RunningGameManager();
    return gm ? gm->GetSceneLevel() : 0;
  }
  if (IsCollectionCounter(condition)) return PlayerPrefsDictionary::GetCount(condition, 0);
  return 0;
}

void CollectionManager::CheckSingleConditionStatus(const std::string& condition) {
  const int value = ConditionValueOf(condition);
  // An open panel shows the advert count as progress, so it is redrawn at once; a closed one is
  // refreshed by ShowPanel.
  if (condition == "RewardAdCount") {
    if (CollectionPanel* panel = collectionPanel.get(); panel && UIManager::Instance()->IsShowPanel(CollectionPanel::kName)) {
      panel->RefreshAdsProcessValue();
    }
  }
  // Star level and counter values go through the same lookup as building levels, with the value
  // passed as the level.
  CheckSingleBuideStatus(condition, value);
}

void CollectionManager::CheckSingleBuideStatus(const std::string& unlockType, int level) {
  // The lookup compares the condition text exactly. At star level 3, entries asking for 1 and 3
  // are handed on and one asking for 5 is not. Collected entries are not filtered out, so an item
  // can be handed over repeatedly.
  auto it = byCondition_.find(unlockType);
  if (it == byCondition_.end()) return;
  for (CollectionEntry* e : it->second) {
    if (e->nowConditionValue <= level) AddNewItem(CollectionType::Item, e->m_TagID, e->modelName);
  }
}

// Building 7 is looked up as "7", so the data has to write ids in that plain form to be found.
void CollectionManager::CheckSingleBuideStatus(int unlockType, int level) { CheckSingleBuideStatus(std::to_string(unlockType), level); }

void CollectionManager::CheckDiamondStatus(int count) {
  // The new total is saved first because the check reads it back: 40 saved and 15 reported gives
  // 55 to compare with.
  PlayerPrefsDictionary::SetInt(kDiamondCostKey, PlayerPrefsDictionary::GetCount(kDiamondCostKey, 0) + count);
  CheckSingleConditionStatus(kDiamondCostKey);
}

// ---------------------------------------------------------------- collecting

bool CollectionManager::NewUnlock(const std::string& type, int id) {
  CollectionType book;
  if (type == "Item") {
    book = CollectionType::Item;
  } else if (type == "Fish") {
    book = CollectionType::Fish;
  } else {
    return false;
  }
  // Lets an unlock work before Init has run, when both books are still empty.
  if (itemsDic_Item.empty() && itemsDic_Fish.empty()) BuildEntries();
  auto& entries = Book(book);
  auto it = entries.find(id);
  // An id the book has no entry for collects nothing and counts nothing.
  if (it == entries.end() || it->second.isUnlock) return false;
  CollectionEntry& e = it->second;
  // Set before anything else, so a second call for the same entry returns false above and cannot
  // count twice.
  e.isUnlock = true;
  PlayerPrefsDictionary::SetInt(e.UnlockKey(), 1);
  if (CollectionPanel* panel = collectionPanel.get()) {
    if (CollectionItem* view = panel->Entry(book, id)) view->Unlock();
  }
  const char* countKey = book == CollectionType::Item ? kItemCountKey : kFishCountKey;
  // Saved before the re-check below, which reads the count back to find items that wait for a
  // number of collected ones.
  PlayerPrefsDictionary::SetInt(countKey, PlayerPrefsDictionary::GetCount(countKey, 0) + 1);
  if (book == CollectionType::Item) {
    if (CollectionPanel* panel = collectionPanel.get()) {
      // ShowFlotsam ignores a locked cell, so it has to follow the Unlock call above.
      if (CollectionItem* view = panel->Entry(book, id)) view->ShowFlotsam(true);
    }
    CheckSingleConditionStatus(kItemCountKey);
  }
  // The milestones move before the bar is redrawn and before HasClaimable looks at their state.
  CustomConditionManager::Instance()->AddProgress(KindOf(book), 1);
  if (RewardProgress* bar = (book == CollectionType::Fish ? reward_Fish : reward_Flotsam).get()) bar->UpdateProgress();
  if (HasClaimable(book)) UpdateBookRedDots(book);
  return true;
}

bool CollectionManager::HasClaimable(CollectionType type) const {
  // Asks whether the condition manager exists, so a red dot query does not call Instance() without
  // one.
  if (CustomConditionManager::IsNull()) return false;
  for (const Condition* c : CustomConditionManager::Instance()->ListOf(KindOf(type))) {
    if (c && c->missionState == S::HasFinishedButNoGetRewards) return true;
  }
  return false;
}

int CollectionManager::CollectedCount(CollectionType type) const {
  int n = 0;
  // Counts the flags, which can exceed the saved count: fish marked from the fishing game's own
  // key were not added to it.
  for (const auto& [id, e] : type == CollectionType::Fish ? itemsDic_Fish : itemsDic_Item) n += e.isUnlock ? 1 : 0;
  return n;
}

void CollectionManager::UpdateBookRedDots(CollectionType type) {
  RedDotMgr* dots = RedDotMgr::Instance();
  // The book's own dot is updated first and the shared reward dot last, since that one covers both
  // books.
  dots->UpdateRedDot(type == CollectionType::Fish ? RedDotTag::CollectionFish : RedDotTag::ColletionFlotsam);
  if (type == CollectionType::Fish) dots->UpdateRedDot(RedDotTag::FishingGame_FishCollection);
  dots->UpdateRedDot(RedDotTag::CollectionRewardTips);
}

// ---------------------------------------------------------------- the panel's side

void CollectionManager::InitViewScroll() {
  CollectionPanel* panel = collectionPanel.get();
  if (!panel || !collectionConfig) return;
  // InitWasteScrollView makes new cells on every call, so this belongs to the panel's set-up and
  // not to its refresh.
  panel->InitWasteScrollView(collectionConfig->collectionItemDict, CollectionType::Item);
  panel->InitWasteScrollView(collectionConfig->collectionFishDict, CollectionType::Fish);
}

void CollectionManager::OnTableSelect(int index) {
  CollectionPanel* panel = collectionPanel.get();
  if (!panel) return;
  for (std::size_t i = 0; i < panel->missionObjLst.size(); ++i) {
    if (engine::GameObject* o = panel->missionObjLst[i].get()) o->SetActive(static_cast<int>(i) == index);
  }
  // UpdateShow takes the tab from the panel's tab view, not from `index`, so that view must
  // already hold the new tab.
  UpdateShow();
  panel->ShowAni();
}

void CollectionManager::UpdateShow() {
  CollectionPanel* panel = collectionPanel.get();
  // Tab 1 is the fish book; other values, including -1 without a panel, fall back to the flotsam
  // bar.
  const int index = panel && panel->tableView ? panel->tableView->index : -1;
  RewardProgress* bar = (index == 1 ? reward_Fish : reward_Flotsam).get();
  if (bar) bar->UpdateShow();
}

void CollectionManager::UpdateView() {
  CollectionPanel* panel = collectionPanel.get();
  if (!panel) return;
  // Fills in the sprites for an opening panel. UnLockSprite empties the flotsam ones on closing,
  // so this has to run each time the panel is shown.
  for (const auto& [id, h] : panel->Entries(CollectionType::Item)) {
    CollectionItem* item = h.get();
    if (!item) continue;
    const bool special = item->specialDegree == 2;
    const std::string bg = item->isUnlock ? (special ? panel->unLockBgSprite_Special : panel->unLockBgSprite) : panel->lockBgSprite;
    item->UpdataView(item->unlockDes, bg, special ? panel->sliderBg2 : panel->sliderBg1);
  }
  for (const auto& [id, h] : panel->Entries(CollectionType::Fish)) {
    CollectionItem* item = h.get();
    if (!item) continue;
    // The fishing game's sprite is preferred; the row's icon stands in when the link is unset or
    // does not know the fish.
    const auto info = Links().fishInfo ? Links().fishInfo(id) : std::nullopt;
    item->UpdataView(info ? info->sprite : item->unlockDes, item->isUnlock ? panel->unlockBg : panel->lockBg, panel->sliderBg1);
    // Unlock gives a cell the common material, so a rare fish gets its own back here once it is
    // collected.
    if (info && info->isRare && item->isUnlock) item->IconSetMaterial(panel->fishRareMaterial);
  }
}

void CollectionManager::UnLockSprite() {
  // Unlocks nothing: it blanks the three sprites of the flotsam cells and leaves the fish cells as
  // they are.
  CollectionPanel* panel = collectionPanel.get();
  if (!panel) return;
  for (const auto& [id, h] : panel->Entries(CollectionType::Item)) {
    if (CollectionItem* item = h.get()) item->UpdataView("", "", "");
  }
}

void CollectionManager::RrefreshCollectionConditionValue(CollectionType handBookType) {
  // Refreshes the flotsam bar alone; a call for the fish book does nothing.
  if (handBookType != CollectionType::Item) return;
  if (RewardProgress* bar = reward_Flotsam.get()) bar->RefreshValue(CustomConditionManager::Instance()->curCollectionList_Item);
}

void CollectionManager::MissionStatus(RewardProgress* bar, CollectionType handBookType) {
  CollectionPanel* panel = collectionPanel.get();
  if (!panel || !bar) return;
  panel->ShowMissionOverStatus(bar->isCanGetReward, bar, handBookType, bar->HasGotAllReward());
}

}  // namespace driftholm

/*
 * Draws the handbook: clones one cell per entry for both books, places them by their order value,
 * and shows each as locked with its condition or as collected with its name. CollectionManager has
 * the cells made once the panel exists, then reacts to tab changes and unlocks the cells. Opening
 * asks it for sprites and closing blanks the flotsam ones, so the two steps belong together. A
 * cell's isUnlock copies the manager's entry flag, read in SetItemInfo and raised later by Unlock;
 * nothing here saves an unlock.
 */
#include "game/progression/collection/CollectionPanel.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/PrefStore.h"
#include "engine/Tween.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/ResourcesType.h"
#include "game/panels/PanelWidgets.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionWidgets.h"
#include "game/progression/collection/RewardProgress.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/RedDot.h"
#include "game/ui/ResPanel.h"
#include "game/ui/UIAnimation.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using collection_widgets::PlaceInGrid;
using collection_widgets::SetStars;

namespace {
std::string Tr(const std::string& key) { return LinkText(key); }

// Both forms accept null, so the callers can pass an unset or dead handle's pointer without
// testing it.
void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

std::string ReplaceAll(std::string text, std::string_view what, const std::string& with) {
  // The search goes on behind the inserted text, so a replacement that contains `what` is not
  // replaced again: "5m" with "m" to "metres" becomes "5metres" and stops. `what` must not be
  // empty, as that matches at every position.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// An unset link counts as adverts being on.
bool NoAds() { return Links().isNoAds && Links().isNoAds(); }

MainUI* Hud() {
  // Null while no game manager exists, so ShowPanel tests it before asking about the fishing
  // button.
  GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance();
  return gm ? gm->mainUI : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- an entry

void CollectionItem::OnCloned(const engine::CloneMap& map) {
  // Points the copy's handles at its own children in place of the template's. A new handle field
  // to a child needs a line here too, or the copy would go on drawing into the template.
  iconImg = map.Remap(iconImg);
  maskImg = map.Remap(maskImg);
  sliderBgImg = map.Remap(sliderBgImg);
  conditionText = map.Remap(conditionText);
  starConditionText = map.Remap(starConditionText);
  itemNameText = map.Remap(itemNameText);
  itemBGIcon = map.Remap(itemBGIcon);
  itemLockImg = map.Remap(itemLockImg);
  starIcon = map.Remap(starIcon);
  processImg = map.Remap(processImg);
  processValueText = map.Remap(processValueText);
  button = map.Remap(button);
}

std::string CollectionItem::GetLanguageIdByBuildingId(int id) {
  const GameData* gd = G::dc().gd.get();
  if (gd) {
    // The building table is keyed by the id as text, hence the conversion before the lookup.
    if (auto it = gd->buildDatasDict.find(std::to_string(id)); it != gd->buildDatasDict.end()) return Tr(it->second.name);
  }
  return Tr("");
}

// Shrinks to fit and keeps the proportions, but never enlarges. Width goes first and height works
// on that result: {200, 100} in {100, 40} becomes {100, 50}, then {80, 40}. The tests for above
// zero keep the divisions valid.
engine::Vec2 CollectionItem::AdjustSize(engine::Vec2 size, engine::Vec2 maxSize) {
  if (size.x > maxSize.x && size.x > 0) size = {maxSize.x, size.y * maxSize.x / size.x};
  if (size.y > maxSize.y && size.y > 0) size = {size.x * maxSize.y / size.y, maxSize.y};
  return size;
}

void CollectionItem::SetItemInfo(const Collectionmsg& row) {
  m_TagID = row.Id;
  unlockDes = row.Icon;
  nowCondition = row.UnlockType;
  nowConditionValue = row.UnlockLevel;
  modelName = row.Model;
  itemName = row.Name;
  order = row.Order;
  conditionDes = row.conditionDes;
  itemDes = row.des;
  UnlockLevelStr = row.UnlockLevelStr;
  specialDegree = row.specialDegree;
  // The book follows from the condition text, not from a parameter, so fish rows have to carry
  // "Fish" as their UnlockType.
  book = row.UnlockType == "Fish" ? CollectionType::Fish : CollectionType::Item;
  if (auto* i = iconImg.get()) i->sprite.clear();
  if (auto* i = maskImg.get()) i->sprite.clear();
  if (!button) button = engine::Handle<engine::Button>(gameObject()->GetOrAddComponent<engine::Button>());
  // Old listeners are dropped first, so a tap opens one card and not several when the button
  // already had some.
  if (!button->onClick.empty()) button->onClick.Clear();
  if (book == CollectionType::Fish) {
    button->onClick.Add([this] { ShowFish(); }, this);
  } else {
    button->onClick.Add([this] { ShowFlotsam(false); }, this);
  }
  // Runs before the unlock state is read and shows the condition as for a locked cell; for a
  // collected one, Unlock below hides it again.
  SetCondition();
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  const auto& entries = CollectionManager::Instance()->itemsDic_Item;
  const auto& fish = CollectionManager::Instance()->itemsDic_Fish;
  const auto& book_ = book == CollectionType::Fish ? fish : entries;
  const auto it = book_.find(m_TagID);
  // The manager's entries must have been built by now; an id missing there is drawn as locked.
  isUnlock = it != book_.end() && it->second.isUnlock;
  if (isUnlock) {
    // Repeats the display side of an unlock for an entry collected earlier, without counting or
    // saving it again.
    Unlock();
  } else {
    if (auto* t = itemNameText.get()) t->text = Tr("Collection_NotUnlocked");
    Show(itemLockImg.get(), true);
    if (auto* i = iconImg.get()) i->color = grayColor;
  }
}

void CollectionItem::SetCondition() {
  engine::Text* condition = conditionText.get();
  // The icons' parents are switched, not the icons, so whatever else sits in those groups appears
  // and vanishes with them.
  engine::GameObject* starGroup = starIcon ? starIcon->transform()->parent()->gameObject() : nullptr;
  engine::GameObject* progressGroup = processImg ? processImg->transform()->parent()->gameObject() : nullptr;
  if (nowCondition == "Fish") {
    // The depth text is configured with "m" for metres, and each "m" in it becomes the translated
    // unit, so it should hold no other word with that letter.
    if (condition) condition->text = Tr("Text_Fishing_Depth") + ":" + ReplaceAll(UnlockLevelStr, "m", Tr("Text_Meter"));
    Show(starGroup, false);
    Show(progressGroup, false);
    return;
  }
  if (condition) condition->color = EntryColor();
  // The star level needs no sentence: a threshold of 3 is shown as "x3" beside the icon, and the
  // text and progress groups are hidden.
  if (nowCondition == "Star") {
    Show(condition, false);
    Show(starGroup, true);
    if (auto* t = starConditionText.get()) t->text = "x" + std::to_string(nowConditionValue);
    Show(progressGroup, false);
  } else if (IsCollectionCounter(nowCondition)) {
    Show(condition, true);
    // The translated sentence carries "*" where the threshold goes, so a translation without it
    // would lose the number.
    if (condition) condition->text = ReplaceAll(Tr(conditionDes), "*", std::to_string(nowConditionValue));
    Show(starGroup, false);
    Show(progressGroup, true);
    // The group is shown first because this call may hide it again, for a collected entry or one
    // without a description.
    RefreshProcessValue();
  } else {
    Show(condition, true);
    // What is left is a building's level, written as name, level label and number. Traditional
    // Chinese sets no space between name and label.
    const bool traditional = LanguageManager::Instance() && LanguageManager::Instance()->NowLanguageType == engine::SystemLanguage::ChineseTraditional;
    int building = 0;
    try {
      // Throws when the text does not start with a number or the number is too large; `building`
      // then stays 0 and the label is still built.
      building = std::stoi(nowCondition);
    } catch (const std::exception&) {
    }
    if (condition) {
      condition->text = GetLanguageIdByBuildingId(building) + (traditional ? "" : " ") + Tr("TextLv") + std::to_string(nowConditionValue);
    }
    Show(starGroup, false);
    Show(progressGroup, false);
  }
}

void CollectionItem::RefreshProcessValue() {
  engine::GameObject* progressGroup = processImg ? processImg->transform()->parent()->gameObject() : nullptr;
  // A collected entry, or one without a description, has no progress to show, so the bar is hidden
  // and its old values stay.
  if (conditionDes.empty() || isUnlock) {
    Show(progressGroup, false);
    return;
  }
  // At least 1, so a threshold of 0 does not divide by zero; it gives an empty bar.
  const int threshold = std::max(1, nowConditionValue);
  int c = 0;
  float fill = 0;
  if (IsCollectionCounter(nowCondition)) {
    // A counter can run past its threshold, so the shown value stops there: 4 of 10 gives "4/10"
    // and a fill of 0.4, while 12 of 10 gives "10/10" and 1.
    c = std::clamp(CollectionManager::ConditionValueOf(nowCondition), 0, nowConditionValue);
    fill = static_cast<float>(c) / static_cast<float>(threshold);
  } else if (nowConditionValue < 0) {
    c = nowConditionValue;
  }
  if (auto* t = processValueText.get()) t->text = std::to_string(c) + "/" + std::to_string(nowConditionValue);
  if (auto* i = processImg.get()) i->SetFillAmount(fill);
}

void CollectionItem::ReloadLanguage() {
  if (auto* t = itemNameText.get()) t->text = isUnlock ? Tr(itemName) : Tr("Collection_NotUnlocked");
  // Star conditions show a bare number and need no new text. SetCondition also makes the groups
  // visible again, which is why a collected cell hides them afterwards.
  if (nowCondition != "Star") SetCondition();
  if (isUnlock) {
    Show(conditionText.get(), false);
    if (starIcon) Show(starIcon->transform()->parent()->gameObject(), false);
  }
}

void CollectionItem::UpdataView(const std::string& icon, const std::string& bg, const std::string& sliderBg) {
  // Sets the sprite names as given; UnLockSprite passes empty ones when the panel closes.
  if (auto* i = iconImg.get()) i->sprite = icon;
  if (auto* i = maskImg.get()) i->sprite = bg;
  if (auto* i = sliderBgImg.get()) i->sprite = sliderBg;
}

void CollectionItem::Unlock() {
  // Changes the display alone. Saving and counting belong to NewUnlock, which calls this, as does
  // SetItemInfo for entries collected before. The flag has to be set for ShowFlotsam and ShowFish
  // to open a card.
  isUnlock = true;
  Show(itemLockImg.get(), false);
  if (auto* i = iconImg.get()) i->color = lightColor;
  if (starIcon) Show(starIcon->transform()->parent()->gameObject(), false);
  Show(conditionText.get(), false);
  if (processImg) Show(processImg->transform()->parent()->gameObject(), false);
  if (auto* t = itemNameText.get()) t->text = Tr(itemName);
  // Resets the icon to the common material; UpdateView puts the rare one on rare fish the next
  // time it runs.
  IconSetMaterial(unlockMaterial);
}

void CollectionItem::IconSetMaterial(const std::string& material) {
  if (auto* i = iconImg.get()) i->material = material;
}

void CollectionItem::ShowFlotsam(bool isNew) {
  // Before the handbook's guide is through, the guide shows the book itself.
  if (Links().isCollectionGuideFinished && !Links().isCollectionGuideFinished()) return;
  // Locked items have no card. NewUnlock passes isNew as true right after unlocking the cell, a
  // tap passes false.
  if (!isUnlock) return;
  if (auto* panel = UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName)) {
    panel->ShowFlotsam(m_TagID, Tr(itemName), Tr(itemDes), isNew, specialDegree);
  }
}

void CollectionItem::ShowFish() {
  if (!isUnlock) return;
  const CollectionConfig* config = CollectionManager::collectionConfig.get();
  if (!config) return;
  // The card takes the whole configuration row, and the cell has only copied some of its fields,
  // so the row is looked up again by id.
  auto it = config->collectionFishDict.find(m_TagID);
  if (it == config->collectionFishDict.end()) return;
  if (auto* panel = UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName)) panel->ShowFish(*it->second);
}

// ---------------------------------------------------------------- the panel

void CollectionPanel::Init() {
  isInit = true;
  ReloadLanguage();
  // Init may be called again: the texts are refreshed each time, while the listeners below go on
  // once.
  if (!initialised_) {
    initialised_ = true;
    if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
    if (auto* b = hideBtn.get()) {
      engine::Handle<CollectionPanel> self(this);
      b->onClick.Add([self] {
        CollectionPanel* p = self.get();
        if (!p) return;
        // Starts the button's animation and leaves it a quarter of a second to play before the
        // panel goes. It is switched off again just before hiding, so that it does not run at the
        // next opening.
        p->ControlAnimation(true);
        if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance()) {
          gm->DelayAction(0.25f, [self] {
            if (CollectionPanel* q = self.get()) q->ControlAnimation(false);
            // Outside the handle test, so the hide request is made even when the panel object has
            // gone in the meantime.
            UIManager::Instance()->HideUI(kName);
          });
        } else {
          // Without a game manager there is no delayed call, so the panel closes at once.
          UIManager::Instance()->HideUI(kName);
        }
      }, this);
    }
    if (auto* b = showFish.get()) b->onClick.Add([this] { HideFish(); }, this);
  }
}

void CollectionPanel::ReloadLanguage() {
  if (auto* t = title.get()) t->text = Tr("Collection_Title");
  for (const auto& h : getAllRewardText) {
    if (auto* t = h.get()) t->text = Tr("Municipal_RewardEndText");
  }
}

void CollectionPanel::InitWasteScrollView(const std::map<int, const Collectionmsg*>& rows, CollectionType handBookType) {
  CollectionItem* templ = handBookType == CollectionType::Fish ? fishItem.get() : handBookType == CollectionType::Item ? collectionItem.get() : nullptr;
  // A missing template or an empty book is reported and makes no cells, so Entry returns null for
  // that book.
  if (!templ || rows.empty()) {
    engine::Log::Error("Error");
    return;
  }
  auto& entries = handBookType == CollectionType::Fish ? fishEntries_ : itemEntries_;
  engine::Transform* grid = templ->transform()->parent();
  std::vector<CollectionItem*> made;
  // Cells are made for 1 up to the number of rows, not for the ids found. With ids 1, 2 and 4
  // there would be cells 1 to 3: number 3 without a row, and id 4 without a cell.
  for (int k = 1; k <= static_cast<int>(rows.size()); ++k) {
    engine::GameObject* copy = engine::Instantiate(templ->gameObject(), grid);
    copy->SetName("Waste_" + std::to_string(k));
    auto* item = copy->GetComponent<CollectionItem>();
    entries[k] = engine::Handle<CollectionItem>(item);
    made.push_back(item);
    auto row = rows.find(k);
    // A cell without a row is left unfilled but keeps its place in the layout list.
    if (row == rows.end()) continue;
    item->SetItemInfo(*row->second);
    copy->SetActive(true);
    if (handBookType == CollectionType::Fish) {
      const auto info = Links().fishInfo ? Links().fishInfo(k) : std::nullopt;
      SetStars(copy->transform(), info ? info->starLevel : 0, info ? info->starSprite : std::string(), true);
    }
  }
  // The template is hidden after the copying, so it does not show among the cells made from it.
  templ->gameObject()->SetActive(false);
  UpdateLocation(made);
}

void CollectionPanel::UpdateLocation(std::vector<CollectionItem*>& entries) {
  // A stable sort keeps cells of equal order by id, since they were made in id order. Orders 2, 1,
  // 1 for ids 1, 2, 3 place them as 2, 3, 1.
  std::stable_sort(entries.begin(), entries.end(), [](const CollectionItem* a, const CollectionItem* b) { return a->order < b->order; });
  for (std::size_t i = 0; i < entries.size(); ++i) PlaceInGrid(entries[i], static_cast<int>(i));
}

void CollectionPanel::ShowPanel(const PanelArgs& paramArray) {
  engine::Handle<CollectionPanel> self(this);
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance()) {
    // The resource bar is a panel of its own, asked for a tenth of a second later. The handle
    // drops the request if this panel is gone by then.
    gm->DelayAction(0.1f, [self] {
      if (!self) return;
      UIManager::Instance()->ShowPopUI("ResPanel", PanelArgs{std::vector<ResourcesType>{ResourcesType::Wood, ResourcesType::Coin, ResourcesType::Diamond,
                                                                                        ResourcesType::Food, ResourcesType::Gear, ResourcesType::Metal},
                                                               std::string(kName)});
    });
  }
  CollectionManager* manager = CollectionManager::Instance();
  // Brings back the sprites that HidePanel blanked through UnLockSprite.
  manager->UpdateView();
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::ColletionFlotsam);
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::CollectionFish);
  Show(panel.get(), true);
  Show(mask.get(), true);
  MainUI* hud = Hud();
  Show(fishPageButton.get(), hud && hud->IsUnlock("FishingBtn"));
  // Counters can move while the panel is closed, so the flotsam bar and the progress of the
  // flotsam cells are read afresh on opening.
  manager->RrefreshCollectionConditionValue(CollectionType::Item);
  manager->UpdateShow();
  for (const auto& [id, h] : itemEntries_) {
    if (CollectionItem* item = h.get()) item->RefreshProcessValue();
  }
  isActive = true;
  TableView* tabs = tableView.get();
  if (!paramArray.empty()) {
    // Arguments are a callback first and a book name second, both optional in type: the pointer
    // form of any_cast gives null for a different type, and that argument is then passed over.
    if (const auto* cb = std::any_cast<std::function<void()>>(&paramArray[0]); cb && *cb) (*cb)();
    if (!isInit) Init();
    const std::string* book = paramArray.size() > 1 ? std::any_cast<std::string>(&paramArray[1]) : nullptr;
    const bool fish = book && *book == "Fish";
    if (tabs) tabs->SelectTab(fish ? 1 : 0);
    // A caller who asked for the fish book keeps it; otherwise the tab may move to a book with a
    // milestone to claim.
    if (!fish) CheckRedDotInfo();
    return;
  }
  if (isInit) {
    if (tabs) tabs->SelectTab(0);
    CheckRedDotInfo();
    return;
  }
  if (tabs) tabs->SelectTab(0);
  // ShowAni tests this flag. Set between the two tab selections, it lets the first one play the
  // opening scroll and stops the second from starting it again.
  hasShowItem = true;
  Init();
  if (tabs) tabs->SelectTab(0);
  CheckRedDotInfo();
}

void CollectionPanel::ShowAni() {
  TableView* tabs = tableView.get();
  // The scroll belongs to the flotsam tab, so it is skipped on the fish tab and once hasShowItem
  // is set.
  if ((tabs && tabs->index > 0) || hasShowItem) return;
  engine::ScrollRect* view = itemScrollRect.get();
  if (!view) return;
  view->SetVerticalNormalizedPosition(0);
  // Taps are blocked from here until the tween completes, since the cells move under the finger.
  Show(clickMask.get(), true);
  canClick = false;
  engine::Handle<CollectionPanel> self(this);
  engine::Handle<engine::ScrollRect> scroll(view);
  engine::Tween::To<float>(
      view, [scroll] { return scroll ? scroll->verticalNormalizedPosition() : 1.0f; },
      [scroll](float v) {
        if (scroll) scroll->SetVerticalNormalizedPosition(v);
      },
      1.0f, 1.0f)
      .SetDelay(1.0f)
      .OnComplete([self] {
        if (CollectionPanel* p = self.get()) {
          Show(p->clickMask.get(), false);
          p->canClick = true;
        }
      });
}

void CollectionPanel::CheckRedDotInfo() {
  CollectionManager* manager = CollectionManager::Instance();
  TableView* tabs = tableView.get();
  if (!tabs) return;
  // Flotsam goes first when both books have something to claim; with nothing to claim the current
  // tab stays.
  if (manager->HasClaimable(CollectionType::Item)) {
    tabs->SelectTab(0);
  } else if (manager->HasClaimable(CollectionType::Fish)) {
    tabs->SelectTab(1);
  }
}

void CollectionPanel::ShowMissionOverStatus(bool claimable, RewardProgress* bar, CollectionType handBookType, bool allTaken) {
  const std::size_t i = handBookType == CollectionType::Fish ? 1 : 0;
  // Shows one of three states: something to claim, all taken, or still in progress. The claim
  // button also stays hidden while NoAds() is true.
  if (bar) Show(bar->getRewardBtn.get(), claimable && !NoAds());
  // The lists are indexed by book, 0 for flotsam and 1 for fish; a list too short for the book is
  // passed over.
  if (i < getAllRewardText.size()) Show(getAllRewardText[i].get(), allTaken && !claimable);
  if (i < rewardEndInfoObjLst.size()) Show(rewardEndInfoObjLst[i].get(), !allTaken && !claimable);
}

void CollectionPanel::RefreshAdsProcessValue() {
  for (const auto& [id, h] : itemEntries_) {
    // Redraws the cells that depend on the advert count; the manager calls this when the count
    // changes while the panel is open.
    if (CollectionItem* item = h.get(); item && item->nowCondition == "RewardAdCount") item->RefreshProcessValue();
  }
}

void CollectionPanel::ShowFish(const Collectionmsg& row) {
  engine::Button* card = showFish.get();
  if (!card) return;
  card->gameObject()->SetActive(true);
  engine::Transform* t = card->transform();
  const auto info = Links().fishInfo ? Links().fishInfo(row.Id) : std::nullopt;
  // The card's parts are found by their path in the hierarchy, so renaming one there leaves it
  // unfilled without an error.
  if (engine::Transform* image = t->Find("Frame/FishImage")) {
    if (auto* i = image->gameObject()->GetComponent<engine::Image>()) {
      i->sprite = info ? info->sprite : row.Icon;
      // Must follow the sprite, because the native size is that of the image just set.
      i->SetNativeSize();
    }
  }
  if (engine::Transform* name = t->Find("Frame/NameBg/Name")) {
    if (auto* text = name->gameObject()->GetComponent<engine::Text>()) text->text = Tr(row.Name);
  }
  if (engine::Transform* stars = t->Find("Star")) {
    const int level = info ? info->starLevel : 0;
    for (int i = 0; i < 5 && i < static_cast<int>(stars->childCount()); ++i) {
      // Lights the stars from the last child backwards: level 2 turns on children 4 and 3 and
      // turns off 2, 1 and 0. Those not reached have to be switched off, as the card is reused for
      // the next fish.
      stars->GetChild(4 - i)->gameObject()->SetActive(i < level);
    }
  }
  if (engine::Transform* go = t->Find("ContinueText")) {
    if (auto* text = go->gameObject()->GetComponent<engine::Text>()) text->text = Tr("task_TapToContinue");
  }
}

void CollectionPanel::HideFish() { Show(showFish.get(), false); }

void CollectionPanel::ControlAnimation(bool enable) {
  if (engine::Button* b = hideBtn.get()) {
    for (UIAnimation* a : b->gameObject()->GetComponentsInChildren<UIAnimation>(true)) a->SetEnabled(enable);
  }
}

void CollectionPanel::HidePanel() {
  isActive = false;
  Show(panel.get(), false);
  Show(mask.get(), false);
  HideFish();
  // ShowPanel opened the resource bar as a separate panel, so it has to be closed here as well.
  if (UIManager::Instance()->IsShowPanel("ResPanel")) UIManager::Instance()->HideUI("ResPanel");
  // Blanks the flotsam sprites while the panel is closed; the next ShowPanel sets them again
  // through UpdateView.
  CollectionManager::Instance()->UnLockSprite();
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::CollectionRewardTips);
}

CollectionItem* CollectionPanel::Entry(CollectionType type, int id) const {
  const auto& entries = Entries(type);
  auto it = entries.find(id);
  // Null when the book has no such cell and also when the cell was destroyed, so callers have to
  // test the result.
  return it == entries.end() ? nullptr : it->second.get();
}

}  // namespace driftholm

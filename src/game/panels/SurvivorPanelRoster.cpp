// The recruitment panel's roster list: one card per survivor of the world, kept up to date while
// a round is open, sorted by workplace and quality, filtered by quality and career.
#include <algorithm>
#include <set>

#include "game/actors/Character.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/SurvivorWidgets.h"
#include "game/panels/SurvivorPanel.h"

namespace driftholm {

namespace {
// The cards are built 200 by 290 and drawn at kCardScale, so one takes 124 by about 180 units.
// That leaves gaps of 16 and about 10 inside a 140 by 190 cell; raising the scale without the cell
// sizes makes neighbours overlap.
constexpr int kColumns = 5;
constexpr float kCellW = 140, kCellH = 190, kCardScale = 0.62f;

// Gives null both for an empty slot and for a slot whose item has no survivor yet, so callers need
// one test for the two cases.
Survivor* CardOf(const engine::Handle<SurvivorItem>& slot) { return slot ? slot->survivor.get() : nullptr; }
}  // namespace

// The list of slots grows to the roster's size and does not shrink here; slot i is bound again to
// roster entry i, whatever survivor it showed before. Cards with an entry are switched on without
// looking at the dropdowns, so CombinedSifting has to run afterwards for a filter to hold.
void SurvivorPanel::SetPanelByCurSceneSurvivorList() {
  const auto roster = SurvivorManager::Instance()->GetSurvivors(GameManager::Instance()->WorldId);
  while (survivorSceneItemList.size() < roster.size()) {
    engine::GameObject* slot =
        survivor_widgets::Rect(curTrans.get(), "CurSurvivorItem_" + std::to_string(survivorSceneItemList.size()), {0, 0}, {200, 290});
    slot->transform()->SetLocalScale({kCardScale, kCardScale, 1});
    auto* item = slot->AddComponent<SurvivorItem>();
    auto* scene = slot->AddComponent<CurSceneItem>();
    engine::Button* mask = survivor_widgets::Btn(slot->transform(), "maskBtn", {0, 0}, {200, 290}, {0, 0, 0, 0.6f}, 24);
    scene->maskBtn = engine::Handle<engine::Button>(mask);
    scene->maskTxt = engine::Handle<engine::TextGraphic>(survivor_widgets::BtnText(mask));
    scene->workStatusDatas = {{10, ""}, {11, ""}, {12, ""}, {13, ""}, {14, ""}, {15, ""}, {16, "Building_Discovery_Name"}};
    mask->gameObject()->SetActive(false);
    item->Card();
    // A later sibling draws over the earlier ones, so the mask goes last to lie above the children
    // the card has by now.
    mask->transform()->SetAsLastSibling();
    survivorSceneItemList.push_back(engine::Handle<SurvivorItem>(item));
  }
  for (std::size_t i = 0; i < survivorSceneItemList.size(); ++i) {
    SurvivorItem* item = survivorSceneItemList[i].get();
    if (!item) continue;
    if (i >= roster.size()) {
      // A roster that shrank (another world's panel, a discard elsewhere) leaves no stale cards.
      item->gameObject()->SetActive(false);
      continue;
    }
    item->gameObject()->SetActive(true);
    item->RefreshSurvivorSecene(roster[i].survivorId, roster[i].uniqueId);
    // Set again after the refresh, so a reused card ends at the roster's scale whatever the
    // refresh did to it.
    item->transform()->SetLocalScale({kCardScale, kCardScale, 1});
    if (auto* scene = item->gameObject()->GetComponent<CurSceneItem>()) scene->Init(roster[i].survivorId, roster[i].uniqueId);
  }
  LayoutRoster();
}

// Finds the card by the survivor's unique id, not by survivorId, then lets both components of the
// slot read the work status again. A null character changes nothing, not even the order.
void SurvivorPanel::RrefreshCurSceneSurvivorStatus(Character* character) {
  if (!character) return;
  for (const auto& slot : survivorSceneItemList) {
    Survivor* card = CardOf(slot);
    if (!card || card->uniqueId != character->id) continue;
    slot->RefreshWorkStatus(card->survivorId, card->uniqueId);
    if (auto* scene = slot->gameObject()->GetComponent<CurSceneItem>()) scene->GetWorkStatus();
  }
  // The workplace is the first sort key, so a changed assignment can move the card.
  SortSurvivorSceneItemList();
}

void SurvivorPanel::RrefreshIsExplore() {
  const std::size_t n = SurvivorManager::Instance()->GetSurvivors(GameManager::Instance()->WorldId).size();
  // Both bounds are needed: the roster may have grown before slots were added for it, and spare
  // slots may stand behind it.
  for (std::size_t i = 0; i < n && i < survivorSceneItemList.size(); ++i) {
    if (SurvivorItem* item = survivorSceneItemList[i].get()) {
      if (auto* scene = item->gameObject()->GetComponent<CurSceneItem>()) scene->GetWorkStatus();
    }
  }
}

void SurvivorPanel::SortSurvivorSceneItemList() {
  // The sort is stable so that cards with the same workplace and quality keep their order and do
  // not jump about on a status refresh.
  std::stable_sort(survivorSceneItemList.begin(), survivorSceneItemList.end(), [](const auto& x, const auto& y) {
    const Survivor* a = CardOf(x);
    const Survivor* b = CardOf(y);
    // Slots without a survivor go to the end. Two such slots compare as equal, which the strict
    // ordering that std::stable_sort needs demands.
    if (!a || !b) return a != nullptr && b == nullptr;
    // Workplace outweighs quality: a card with inBuildId 0 and quality 3 stands before one with
    // inBuildId 2 and quality 1.
    if (a->inBuildId != b->inBuildId) return a->inBuildId < b->inBuildId;
    return static_cast<int>(a->quality) < static_cast<int>(b->quality);
  });
  for (std::size_t i = 0; i < survivorSceneItemList.size(); ++i) {
    if (SurvivorItem* item = survivorSceneItemList[i].get()) item->transform()->SetSiblingIndex(static_cast<int>(i));
  }
  LayoutRoster();
}

// Counts just the active cards, so filtered or spare ones leave no gaps. It must run after a
// change of order or visibility, as the other methods here do at their end.
void SurvivorPanel::LayoutRoster() {
  int shown = 0;
  for (const auto& slot : survivorSceneItemList) {
    SurvivorItem* item = slot.get();
    if (!item || !item->gameObject()->activeSelf()) continue;
    const int col = shown % kColumns;
    const int row = shown / kColumns;
    // The row is centred on x = 0 and the rows go down from y = 280. The first card lands at
    // (-280, 185); the eighth, shown = 7, has col 2 and row 1 and lands at (0, -5).
    item->gameObject()->rectTransform()->SetAnchoredPosition(
        {(static_cast<float>(col) - (kColumns - 1) / 2.0f) * kCellW, 280 - kCellH / 2 - static_cast<float>(row) * kCellH});
    ++shown;
  }
}

// Applies both dropdowns together. Value 0 means no filter, and a missing dropdown counts as 0;
// with q = 2 and t = 0, cards of quality 2 stay whatever their career.
void SurvivorPanel::CombinedSifting() {
  const int q = qualityDropDown ? qualityDropDown->value() : 0;
  const int t = careerDropDown ? careerDropDown->value() : 0;
  // Spare slots still hold the survivor they last showed. Without this set of current ids, a
  // filter change would switch such a card on again.
  std::set<int> onRoster;
  for (const auto& s : SurvivorManager::Instance()->GetSurvivors(GameManager::Instance()->WorldId)) onRoster.insert(s.uniqueId);
  for (const auto& slot : survivorSceneItemList) {
    Survivor* card = CardOf(slot);
    if (!card) continue;
    const bool keep = (q == 0 || static_cast<int>(card->quality) == q) && (t == 0 || static_cast<int>(card->type) == t);
    slot->gameObject()->SetActive(keep && onRoster.count(card->uniqueId) > 0);
  }
  if (shutSiftQualityBtn) shutSiftQualityBtn->gameObject()->SetActive(q != 0);
  if (shutSiftCareerBtn) shutSiftCareerBtn->gameObject()->SetActive(t != 0);
  LayoutRoster();
}

// Looks at hidden cards as well as shown ones. The pointers belong to the slots, so use them at
// once and do not keep them.
std::vector<SurvivorItem*> SurvivorPanel::SurvivorSifting(int quality) const {
  std::vector<SurvivorItem*> out;
  for (const auto& slot : survivorSceneItemList) {
    if (Survivor* card = CardOf(slot); card && static_cast<int>(card->quality) == quality) out.push_back(slot.get());
  }
  return out;
}

std::vector<SurvivorItem*> SurvivorPanel::SurvivorSiftingByType(int type) const {
  std::vector<SurvivorItem*> out;
  for (const auto& slot : survivorSceneItemList) {
    if (Survivor* card = CardOf(slot); card && static_cast<int>(card->type) == type) out.push_back(slot.get());
  }
  return out;
}

// Applies this one value alone: it sets the visibility of the cards anew, so the outcome of a
// career filter is overwritten. The cards are hidden first and the matches switched on again.
void SurvivorPanel::SiftingQuality(int value) {
  for (const auto& slot : survivorSceneItemList) {
    if (slot) slot->gameObject()->SetActive(value == 0);
  }
  if (value != 0) {
    for (SurvivorItem* item : SurvivorSifting(value)) item->gameObject()->SetActive(true);
  }
  if (shutSiftQualityBtn) shutSiftQualityBtn->gameObject()->SetActive(value != 0);
  LayoutRoster();
}

void SurvivorPanel::SiftingCareer(int value) {
  for (const auto& slot : survivorSceneItemList) {
    if (slot) slot->gameObject()->SetActive(value == 0);
  }
  if (value != 0) {
    for (SurvivorItem* item : SurvivorSiftingByType(value)) item->gameObject()->SetActive(true);
  }
  if (shutSiftCareerBtn) shutSiftCareerBtn->gameObject()->SetActive(value != 0);
  LayoutRoster();
}

void SurvivorPanel::OnQualityChanged(int value) {
  PlayerPrefsDictionary::SetInt(kQualitySiftKey, value);
  // The filter reads the dropdown's own value, not the argument, so the dropdown must already hold
  // the new value when this handler runs.
  CombinedSifting();
  if (qualityDropDown) qualityDropDown->RefreshShownValue();
}

void SurvivorPanel::OnCareerChanged(int value) {
  PlayerPrefsDictionary::SetInt(kCareerSiftKey, value);
  CombinedSifting();
  if (careerDropDown) careerDropDown->RefreshShownValue();
}

}  // namespace driftholm

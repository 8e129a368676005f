// The recruitment panel's confirmation: the camp check, the replace-or-raise prompt, the lists of
// who is gained and lost, the exchange itself, and the end of a round.
#include <algorithm>

#include "game/actors/CharacterManager.h"
#include "game/actors/Character.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/Ids.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/SurvivorWidgets.h"
#include "game/panels/SurvivorPanel.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using survivor_widgets::Translate;

namespace {
int World() { return GameManager::Instance()->WorldId; }
}  // namespace

// Decides what the update button leads to and leaves the roster untouched; the exchange itself
// waits for OnConfirm. The camp check comes first, so the gained and lost list opens only for an
// exchange the camp can hold.
void SurvivorPanel::JudgetoShowOrReplace() {
  const float room = SurvivorGameManager::CampCapacity() - static_cast<float>(SurvivorManager::Instance()->GetSurvivors(World()).size());
  // A marked survivor frees a place, so only the net gain must fit. With a capacity of 10, 9
  // survivors and 2 picks, room is 1 and need is 2, which brings up the prompt; marking one
  // survivor lowers need to 1 and the check passes.
  const float need = static_cast<float>(selectedToAdd.size()) - static_cast<float>(selectedToReplace.size());
  if (room < need) {
    replaceOrRaisePanel->SetActive(true);
    return;
  }
  // Marks may not outnumber picks, since each survivor who leaves has to be covered by one who
  // joins.
  if (selectedToReplace.size() > selectedToAdd.size()) {
    ToastManager::Show(Translate(G::dc().Ltext.ToastData.Toast_SurvivorsTips), 1);
    return;
  }
  if (selectedToAdd.empty() && selectedToReplace.empty()) {
    ClosePanel(false);
    return;
  }
  ShowSurvivorItem();
  ShowOrHideGetAndLostPanel(true);
}

// The prompt and this panel are put away before the camp upgrade opens, so the three are not
// stacked on each other.
void SurvivorPanel::RaiseCapacity() {
  replaceOrRaisePanel->SetActive(false);
  ClosePanel(false);
  if (auto* ui = UIManager::Instance()) ui->ShowUI("UpgradePanel", PanelArgs{IdBuildUnit::Camp, IdBuildUnit::CampExpand});
}

void SurvivorPanel::ShowSurvivorItem() {
  SetSurvivorList(getsurvivorList, selectedToAdd, getTrans.get());
  SetSurvivorList(lostsurvivorList, selectedToReplace, lostTrans.get());
}

// Fills one row of the list from a pool that grows to the longest selection so far. Slots beyond
// the current selection are hidden, not destroyed, and serve again the next time;
// ClearShowSurvivors drops them at the end of the round.
void SurvivorPanel::SetSurvivorList(std::vector<engine::Handle<SurvivorItem>>& items,
                                    const std::vector<engine::Handle<Survivor>>& survivors, engine::Transform* parent) {
  while (items.size() < survivors.size()) {
    // Slots 0, 1 and 2 land at x = -220, 0 and 220.
    const float x = -220.0f + 220.0f * static_cast<float>(items.size() % 3);
    engine::GameObject* slot = survivor_widgets::Rect(parent, "OriginItem_" + std::to_string(items.size()), {x, 0}, {200, 290});
    slot->transform()->SetLocalScale({0.7f, 0.7f, 1});
    items.push_back(engine::Handle<SurvivorItem>(slot->AddComponent<SurvivorItem>()));
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    SurvivorItem* item = items[i].get();
    if (!item) continue;
    const Survivor* s = i < survivors.size() ? survivors[i].get() : nullptr;
    if (!s) {
      item->gameObject()->SetActive(false);
      continue;
    }
    item->gameObject()->SetActive(true);
    // A non-zero unique id marks a survivor already on the roster, who is drawn from that id as
    // well; an offered one has only a kind to show.
    if (s->uniqueId != 0) {
      item->RefreshSurvivorSecene(s->survivorId, s->uniqueId);
    } else {
      item->RefreshSurvivor(s->survivorId);
    }
    // These cards are for display only, so their buttons are switched off after each redraw.
    item->Card()->OpenOrBanButton(false);
  }
}

void SurvivorPanel::ShowOrHideGetAndLostPanel(bool isShow) {
  showGetAndLostPanel->SetActive(isShow);
  if (!isShow) return;
  // Without anyone to lose, the lower row's background is hidden and the frame shrinks from 895 to
  // 570 high and moves back to the centre line.
  const bool lost = !selectedToReplace.empty();
  if (lostBg) lostBg->SetActive(lost);
  if (engine::Transform* frame = parentTrans.get()) {
    auto* r = frame->gameObject()->rectTransform();
    r->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, lost ? 895.0f : 570.0f);
    r->SetAnchoredPosition({r->anchoredPosition().x, lost ? -89.5f : 0.0f});
  }
}

// Returns the unique id with the highest quality, not the quality itself. The comparison is
// strict, so the earliest of equals wins: qualities 3, 5, 5 give the second id. An empty list
// gives 0.
int SurvivorPanel::GetMaxValue(const std::vector<int>& uniqueIds) const {
  auto* roster = SurvivorManager::Instance();
  int best = uniqueIds.empty() ? 0 : uniqueIds.front();
  for (int id : uniqueIds) {
    if (roster->GetSurvivorQuality(id) > roster->GetSurvivorQuality(best)) best = id;
  }
  return best;
}

// The lists are emptied along with their objects, so the next SetSurvivorList builds new slots
// instead of skipping over dead handles.
void SurvivorPanel::ClearShowSurvivors() {
  for (auto* list : {&getsurvivorList, &lostsurvivorList}) {
    for (auto& item : *list) {
      if (item) engine::Destroy(item->gameObject());
    }
    list->clear();
  }
}

// Carries out the exchange in a fixed order: id check, departures, new ids, arrivals, then the end
// or continuation of the round. Departures come before id generation because the check counts the
// ids they give back.
void SurvivorPanel::OnConfirm() {
  auto* roster = SurvivorManager::Instance();
  const int world = World();
  // Enough free unique ids for every recruit, counting those the replaced survivors give back,
  // before anyone leaves: a recruit without an id would corrupt the roster.
  const int freeIds = roster->FreeUniqueIdCount();
  // With 1 free id, 1 replaced survivor and 3 recruits, 2 is less than 3 and the whole exchange is
  // refused with nothing changed.
  if (freeIds + static_cast<int>(selectedToReplace.size()) < static_cast<int>(selectedToAdd.size())) {
    ToastManager::Show(Translate(kNoIdsToastKey), 1);
    return;
  }
  // Status events stay off while the roster is being altered; ContinueRound subscribes again when
  // picks are left.
  UnsubscribeStatus();
  // The ids are copied out first, so the removal loop does not depend on the cards or on the
  // selection list while survivors are leaving.
  std::vector<std::pair<int, int>> marks;  // survivor id, unique id
  for (const auto& h : selectedToReplace) {
    if (const Survivor* s = h.get()) marks.emplace_back(s->survivorId, s->uniqueId);
  }
  for (auto [survivorId, uniqueId] : marks) {
    CharacterManager::Instance()->DiscardSurvivor(uniqueId);
    roster->RemoveGenerateUnique(uniqueId);
    roster->RemoveSurvivor(world, uniqueId);
  }
  std::vector<std::pair<const Survivor*, SurvivorSaveData::SurvivorInstance>> recruits;
  for (const auto& h : selectedToAdd) {
    if (const Survivor* s = h.get()) recruits.push_back({s, {s->survivorId, roster->GenerateUniqueRandom()}});
  }
  std::vector<int> joined;
  for (std::size_t i = 0; i < recruits.size(); ++i) {
    const auto& [card, instance] = recruits[i];
    // Cards that already carry a roster id, and recruits for whom no valid id came back, are
    // skipped without using up a pick.
    if (card->uniqueId != 0 || instance.uniqueId <= 0) continue;
    // Pairs recruits with departures by position, for the analytics event only. With two recruits
    // and one departure, the second recruit reports 0.
    const int removeId = i < marks.size() ? marks[i].first : 0;
    roster->AddSurvivor(world, instance.survivorId, instance.uniqueId);
    CharacterManager::Instance()->AddSurvivor(instance.uniqueId, roster->GetSurvivorType(instance.survivorId),
                                              roster->GetSurvivorName(instance.survivorId),
                                              roster->GetSurvivorModelName(instance.survivorId), false, true);
    SDKLog::SurvivorRecruitEvent(instance.survivorId, removeId);
    std::string toast = Translate(G::dc().Ltext.ToastData.Toast_SurvivorsName);
    // Each '*' in the text becomes the survivor's name. The search resumes behind the inserted
    // name, so a '*' inside a name cannot make the loop run forever: a 3-letter name put in at 0
    // continues from 3.
    for (std::size_t at = toast.find('*'); at != std::string::npos; at = toast.find('*', at)) {
      const std::string name = roster->GetSurvivorName(instance.survivorId);
      toast.replace(at, 1, name);
      at += name.size();
    }
    ToastManager::Show(toast, 1);
    joined.push_back(instance.uniqueId);
    // Picks are paid for per recruit who really joined, so remianCount below decides correctly
    // between ending and continuing the round.
    --noSceneRemainCount;
    --SceneRemainCount;
    --remianCount;
    ++recruitedCount;
    ++SurvivorGameManager::Instance()->recruitedCount;
  }
  // The camera goes to one newcomer only, the best of those who joined; when nobody joined it
  // stays where it is.
  if (!joined.empty()) {
    if (Character* best = CharacterManager::Instance()->GetCharacter(GetMaxValue(joined))) {
      if (auto* camera = CameraManager::Instance()) {
        camera->CameraFollow(best->transform(), true);
        camera->MoveSizeByTime(10, 0.6f, false);
      }
    }
  }
  SetPanelByCurSceneSurvivorList();
  roster->AddCounter();
  // Confirming one recruit out of two picks leaves 1 and keeps the round open; confirming both
  // leaves 0 and ends it.
  if (remianCount < 1) {
    EndRound();
  } else {
    ContinueRound();
  }
}

// Puts the panel, the roster's counters and the saved values back to the start of a round. The
// pick counts return to 1 before SaveRoundPicks runs.
void SurvivorPanel::EndRound() {
  auto* roster = SurvivorManager::Instance();
  roster->InitCounter();
  roster->ResetCurSurvivorValue();
  roster->ClearCurSurvivors();
  remianCount = 1;
  curSelectCount = 0;
  remainingSelectCount = 1;
  ReseTogglesInteractable();
  ReseTogglesOn();
  ClearSelections();
  ClearShowSurvivors();
  isFinish = true;
  ClosePanel(false);
  yourCount = 0;
  auto* arrivals = SurvivorGameManager::Instance();
  arrivals->FinishUpdateOrAddSurvivor();
  arrivals->UpdateSurvivorCount();
  PlayerPrefsDictionary::SetInt(SurvivorManager::Survivors_RoundSave, 0);
  SaveRoundPicks();
  roster->diamondCount = 1;
  roster->UpdateNowFreeCount();
  PlayerPrefsDictionary::SetInt(SurvivorManager::Diamond_Count, 1);
  // The count must rise before the countdown is worked out, because CountdownFor takes the new
  // value.
  ++roster->survivorCount;
  PlayerPrefsDictionary::SetInt("SurvivorCount", roster->survivorCount);
  arrivals->MaxSurvivorCD = SurvivorGameManager::CountdownFor(roster->survivorCount, roster->SJD.survivorBaseDatas.SurvivorsCd);
  // The flag and its saved copy are cleared together, so a warning about the finished offer does
  // not carry over into the next round.
  isHighQuality = false;
  PlayerPrefsDictionary::SetInt(kHighQualityKey, 0);
  // The counters and the empty offer go to the saved record with the round's end.
  roster->SaveOfflineGuaranteed({});
}

// Keeps the round open with the unpicked cards. The loop has to run before ClearSelections, since
// it recognises picked cards by looking them up in selectedToAdd.
void SurvivorPanel::ContinueRound() {
  SubscribeStatus();
  // Only the cards that were picked leave the offer: another card of the same kind stays.
  std::vector<int> left;
  for (const auto& slot : survivorItemList) {
    SurvivorItem* item = slot.get();
    Survivor* card = item ? item->survivor.get() : nullptr;
    if (!item || !card) continue;
    if (std::any_of(selectedToAdd.begin(), selectedToAdd.end(), [card](const auto& h) { return h.get() == card; })) {
      // Hiding the slot also serves later confirmations: the activeSelf test below keeps a card
      // taken earlier in the round out of the saved offer.
      item->gameObject()->SetActive(false);
    } else if (item->gameObject()->activeSelf()) {
      left.push_back(card->survivorId);
    }
  }
  ReseTogglesOn();
  curSelectCount = 0;
  yourCount = 0;
  // The count that moves with marking starts again from the picks still left after this
  // confirmation.
  SceneRemainCount = noSceneRemainCount;
  ClearSelections();
  showGetAndLostPanel->SetActive(false);
  UpdateCountDisplay();
  UpdateText();
  SurvivorGameManager::Instance()->UpdateSurvivorCount();
  // A restart in the middle of the round offers what is left, with the picks that are left.
  SurvivorManager::Instance()->SaveOfflineGuaranteed(left);
  SaveRoundPicks();
}

}  // namespace driftholm

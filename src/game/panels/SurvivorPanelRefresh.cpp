// The recruitment panel's refreshes: the free and the diamond refresh, the warning before good
// offers are thrown away with its no-more tick, the shuffled display and the card flip.
#include <algorithm>

#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/AudioManager.h"
#include "game/core/Currency.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Varn.h"
#include "game/panels/SurvivorWidgets.h"
#include "game/panels/SurvivorPanel.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/Toast.h"

namespace driftholm {

using survivor_widgets::Translate;

namespace {
int QualityOf(int survivorId) { return SurvivorManager::Instance()->GetSurvivorIdToQuality(survivorId); }

// Before the guide is done the icon sits centred and the count is hidden; afterwards the icon
// moves 40 to the left to make room for a text such as "[2/3]". A missing button or child is
// passed over.
void PlaceFreeCount(engine::Button* button, bool guideDone, int now, int max) {
  if (!button) return;
  engine::Transform* t = button->transform();
  if (engine::Transform* icon = t->Find("Icon")) icon->gameObject()->rectTransform()->SetAnchoredPosition({guideDone ? -40.0f : 0.0f, 19.4f});
  if (engine::Transform* count = t->Find("Count")) {
    count->gameObject()->SetActive(guideDone);
    if (auto* text = count->gameObject()->GetComponent<engine::TextGraphic>()) {
      text->text = "[" + std::to_string(now) + "/" + std::to_string(max) + "]";
    }
  }
}
}  // namespace

// Qualities 3 to 5 count as high here, and one such survivor is enough. IsHighQualityList must
// keep the same range, or the warning could open with no cards to show.
bool SurvivorPanel::IsHighQuality(const std::vector<int>& list) {
  return std::any_of(list.begin(), list.end(), [](int id) { return QualityOf(id) >= 3 && QualityOf(id) <= 5; });
}

std::vector<int> SurvivorPanel::IsHighQualityList(const std::vector<int>& list) {
  std::vector<int> out;
  for (int id : list) {
    if (QualityOf(id) >= 3 && QualityOf(id) <= 5) out.push_back(id);
  }
  return out;
}

// Narrower than the warning's range: quality 3 is worth a warning but does not trigger the card
// sound.
std::vector<int> SurvivorPanel::IsHighQualitySoundList(const std::vector<int>& list) {
  std::vector<int> out;
  for (int id : list) {
    if (QualityOf(id) == 4 || QualityOf(id) == 5) out.push_back(id);
  }
  return out;
}

void SurvivorPanel::SetRefreshButtons() {
  auto* roster = SurvivorManager::Instance();
  const bool guideDone = actor_outlets::IsSurvivorGuide();
  // Until the guide is done a refresh is free whatever the counters say. After that it needs a
  // free refresh in stock and diamondCount still at 1; a diamond refresh raises that to 2 and so
  // closes the free ones until EndRound sets it back.
  const bool free = !guideDone || (roster->diamondCount == 1 && roster->NowFreeCount >= 1);
  if (diaBtn) diaBtn->gameObject()->SetActive(!free);
  if (freediaBtn) freediaBtn->gameObject()->SetActive(free);
  if (free) PlaceFreeCount(freediaBtn.get(), guideDone, roster->NowFreeCount, roster->MaxFreeCount);
}

// Swaps the offer without payment. diamondCount is saved but not raised here, so a free refresh
// does not push up the price of the next diamond one.
void SurvivorPanel::FreeRefresh() {
  auto* roster = SurvivorManager::Instance();
  survivorid = roster->PerformRefresh(true);
  DiamondUpdateSurvivorPanel();
  ReseTogglesOn();
  curSelectCount = 0;
  // Picks made on the old offer are dropped, so both working counts return to the full number of
  // picks left in the round.
  noSceneRemainCount = SceneRemainCount = remianCount;
  UpdateCountDisplay();
  UpdateTogglesInteractable();
  roster->SaveOfflineGuaranteed(survivorid);
  PlayerPrefsDictionary::SetInt(SurvivorManager::Diamond_Count, roster->diamondCount);
  // Free refreshes are used up only once the guide is done. While some remain, the button stays
  // with its new count and the method returns early; taking the last one brings the diamond button
  // back.
  if (actor_outlets::IsSurvivorGuide()) {
    roster->CutNowFreeCount();
    if (roster->NowFreeCount > 0) {
      PlaceFreeCount(freediaBtn.get(), true, roster->NowFreeCount, roster->MaxFreeCount);
      UpdateText();
      PlayFilpAni();
      return;
    }
    if (diaBtn) diaBtn->gameObject()->SetActive(true);
  }
  if (freediaBtn) freediaBtn->gameObject()->SetActive(false);
  UpdateText();
  PlayFilpAni();
}

// The warning concerns the offer on display, which the refresh would discard. It is skipped when
// that offer holds nothing good or the player has ticked no-more.
void SurvivorPanel::JudgeDimondRefresh() {
  if (!isHighQuality || isNomore) {
    UseDimondRefresh();
    return;
  }
  SetPanelByHightSurvivorList();
  highQualityPanel->SetActive(true);
  if (noMoreTick) noMoreTick->SetActive(isNomore);
}

// Builds the three slots on first use and keeps them afterwards. Two good survivors fill slots 0
// and 1, and slot 2 is hidden.
void SurvivorPanel::SetPanelByHightSurvivorList() {
  while (highQualityList.size() < 3) {
    const float x = -225.0f + 225.0f * static_cast<float>(highQualityList.size());
    engine::GameObject* slot = survivor_widgets::Rect(highTrans.get(), "HighItem_" + std::to_string(highQualityList.size()), {x, 0},
                                             {200, 290});
    highQualityList.push_back(engine::Handle<SurvivorItem>(slot->AddComponent<SurvivorItem>()));
  }
  for (std::size_t i = 0; i < highQualityList.size(); ++i) {
    SurvivorItem* item = highQualityList[i].get();
    if (!item) continue;
    item->transform()->SetLocalScale({0.95f, 0.85f, 0});
    if (i < highQualityid.size()) {
      item->gameObject()->SetActive(true);
      item->RefreshSurvivor(highQualityid[i]);
      item->Card()->OpenOrBanButton(false);
    } else {
      item->gameObject()->SetActive(false);
    }
  }
}

// Payment comes first: if the diamonds cannot be taken, the method returns with the offer, the
// selection and the counters as they were.
void SurvivorPanel::UseDimondRefresh() {
  auto* roster = SurvivorManager::Instance();
  // The price follows diamondCount, which is raised only after a successful refresh, so the next
  // lookup uses the next step.
  const int price = roster->GetRefreshDiamondValue(roster->diamondCount);
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->UseResource(ResourcesType::Diamond, Currency(price), "Refresh")) {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
    return;
  }
  survivorid = roster->PerformRefresh(true);
  // Flag and list are both taken from the new offer, ready for the next press of the diamond
  // button, and the flag is saved so that it outlasts a restart.
  isHighQuality = IsHighQuality(survivorid);
  highQualityid = IsHighQualityList(survivorid);
  const bool sound = !IsHighQualitySoundList(survivorid).empty();
  PlayerPrefsDictionary::SetInt(kHighQualityKey, isHighQuality ? 1 : 0);
  DiamondUpdateSurvivorPanel();
  ReseTogglesOn();
  curSelectCount = 0;
  noSceneRemainCount = SceneRemainCount = remianCount;
  UpdateCountDisplay();
  UpdateTogglesInteractable();
  // What gets saved is survivorid in the order PerformRefresh returned it, not the shuffled order
  // on screen.
  roster->SaveOfflineGuaranteed(survivorid);
  // Raised after DiamondUpdateSurvivorPanel, whose analytics event therefore carries the count
  // this refresh was priced at.
  ++roster->diamondCount;
  PlayerPrefsDictionary::SetInt(SurvivorManager::Diamond_Count, roster->diamondCount);
  UpdateText();
  PlayFilpAni();
  if (sound && AudioManager::instance) AudioManager::instance->Card();
  ToastManager::Show(Translate(G::dc().Ltext.ToastData.Toast_RefreshSuccess), 1);
}

// Shuffles a copy, so the order on screen changes while survivorid stays as it was drawn. Slots
// without a survivor are hidden, and slots hidden by an earlier confirmation come back when there
// is one for them.
void SurvivorPanel::DiamondUpdateSurvivorPanel() {
  std::vector<int> shown = survivorid;
  Varn::ShuffleCards(shown);
  for (std::size_t i = 0; i < survivorItemList.size() && i < 3; ++i) {
    SurvivorItem* item = survivorItemList[i].get();
    if (!item) continue;
    if (i < shown.size()) {
      item->gameObject()->SetActive(true);
      item->RefreshSurvivor(shown[i]);
    } else {
      item->gameObject()->SetActive(false);
    }
  }
  SDKLog::SurvivorRefreshEvent(SurvivorManager::Instance()->diamondCount, actor_outlets::CurrentMilestoneMission());
}

// A toggle: JudgeDimondRefresh reads the new value at the next press of the diamond button.
void SurvivorPanel::SetNoMoreTick() {
  isNomore = !isNomore;
  // Both ways are saved, so unticking lasts past a restart as ticking does.
  PlayerPrefsDictionary::SetInt(kNoMoreKey, isNomore ? 1 : 0);
  if (noMoreTick) noMoreTick->SetActive(isNomore);
}

// Runs one independent sequence per visible card: turn over, turn back, fade the effect, hide it.
// The cards already show the new offer by then, so the flip changes nothing but the look.
void SurvivorPanel::PlayFilpAni() {
  for (const auto& slotHandle : survivorItemList) {
    SurvivorItem* slot = slotHandle.get();
    if (!slot || !slot->gameObject()->activeSelf()) continue;
    engine::Transform* fxParent = slot->transform()->Find("fxParent");
    Survivor* card = slot->survivor.get();
    const int q = card ? static_cast<int>(card->quality) : 0;
    // Picks which child effect is lit: quality 4 uses child 1, quality 5 uses child 2, and
    // anything else, including a missing card, uses child 0.
    const int lit = q == 4 ? 1 : q == 5 ? 2 : 0;
    if (fxParent) {
      for (int i = 0; i < fxParent->childCount() && i < 3; ++i) fxParent->GetChild(i)->gameObject()->SetActive(i == lit);
    }
    engine::Tween::Kill(slot->transform());
    engine::Sequence seq = engine::Tween::NewSequence(slot->gameObject());
    engine::CanvasGroup* group = nullptr;
    if (fxParent) {
      // The previous flip ended with the effect hidden and faded to 0, so both have to be restored
      // before it can be seen again.
      fxParent->gameObject()->SetActive(true);
      group = fxParent->gameObject()->GetOrAddComponent<engine::CanvasGroup>();
      group->alpha = 1;
    }
    // With flipDuration at 0.5, each half turn takes 0.25 seconds and the fade after them 0.1.
    const float half = flipDuration * 0.5f;
    seq.Append(engine::Tween::DOLocalRotate(slot->transform(), flipAxis * 180.0f, half).SetEase(engine::Ease::InOutQuad));
    seq.Append(engine::Tween::DOLocalRotate(slot->transform(), {0, 0, 0}, half).SetEase(engine::Ease::InOutQuad));
    if (group && q >= 1 && q <= 5) {
      seq.Append(engine::Tween::To<float>(
          group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, flipDuration / 5));
    }
    // The effect is held by a handle and tested when the callback runs, since the object may be
    // gone by the time the sequence ends. Cards without an effect parent get an empty handle and
    // nothing happens.
    seq.AppendCallback([fx = engine::Handle<engine::GameObject>(fxParent ? fxParent->gameObject() : nullptr)] {
      if (fx) fx->SetActive(false);
    });
  }
}

}  // namespace driftholm

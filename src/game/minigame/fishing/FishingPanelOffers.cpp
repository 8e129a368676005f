// The panel's two offers, each limited per day: extra tries for an ad or diamonds, and bonus
// FishingExp for an ad; and the countdown to midnight on their no-more-today buttons.
#include "game/core/AudioManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/minigame/fishing/FishingPanelText.h"
#include "game/minigame/fishing/FishingSeams.h"
#include "game/ui/Toast.h"

namespace driftholm::MInigame_Fishing {

namespace {
// Looks the manager up afresh on each call and keeps no pointer to it. The result is null when no
// runtime is current or none is found, so callers test it before use.
GameManager* Gm() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<GameManager>() : nullptr;
}
const FishingBase& Base() { return FishingGameManager::fishingData.fishingBase; }
std::string Fraction(int a, int b) { return "[" + std::to_string(a) + "/" + std::to_string(b) + "]"; }
void Show(const engine::Handle<engine::Button>& b, bool shown) {
  if (engine::Button* button = b.get()) button->gameObject()->SetActive(shown);
}
void ComeBackLater() { ToastManager::Show(Text("Text_ComeBackLater"), 1, ResourcesType::None); }
}  // namespace

// The three counters run in different directions. The diamond and ad counts go up from 0 with
// every use, while adRewardExpCount holds the uses left and goes down, so its default is the full
// allowance from the config rather than 0.
void FishingPanel::LoadDailyCounters() {
  diamondRewardFishingCount = PlayerPrefsDictionary::GetInt(FishingGameManager::kDiamondRewardKey, 0);
  adRewardFishingCount = PlayerPrefsDictionary::GetInt(FishingGameManager::kAdRewardKey, 0);
  adRewardExpCount = PlayerPrefsDictionary::GetInt(FishingGameManager::kAdExpKey, Base().oneAdRewardExpCount);
}

// With an allowance of 3 and 2 left, both labels read "[2/3]". At 0 only the buttons are swapped
// here: SecondTime then writes the countdown, into the same "Image/Text" label that carried the
// fraction.
void FishingPanel::RefreshExpButtons() {
  if (adRewardExpCount > 0) {
    const std::string left = Fraction(adRewardExpCount, Base().oneAdRewardExpCount);
    if (expAdPanelButton) SetText(expAdPanelButton->transform(), "Image/Text", left);
    if (expAdbutton) SetText(expAdbutton->transform(), "CountText", left);
    Show(expAdbutton, true);
    Show(expNoAdbutton, false);
  } else {
    Show(expAdbutton, false);
    Show(expNoAdbutton, true);
  }
}

// ---------------------------------------------------------------- extra tries

void FishingPanel::ShowFishCountAd() {
  // Everything in the popup is computed from the current counters at each opening, so a purchase
  // made since the last one needs no separate refresh of its buttons.
  engine::GameObject* popup = fishCountAdPanel.get();
  if (!popup) return;
  popup->SetActive(true);
  const FishingData& data = FishingGameManager::fishingData;
  const int limit = data.DiamondPurchaseLimit();
  engine::Transform* t = popup->transform();
  SetText(t, "Panel/TopText", Text("Text_Fishing_FishCountAd_TopOuntLine"));
  SetText(t, "Panel/OutlineFrameBg/Text", Text("Text_Fishing_FishCountAd_AdOuntLine"));
  SetText(t, "Panel/ExpFrameBg/Value", Text("Text_Fishing_FishCountAd_Fishing") + " + " + std::to_string(Base().oneAdRewardFishingCount));
  SetText(t, "Panel/Buttom/ADButton/CountText",
          Text("Text_Today") + ":" + std::to_string(Base().dailyAdFishingCount - adRewardFishingCount));
  // The argument is the number of purchases already made, so the price shown is that of the next
  // one. With an empty price list the label is blank and no price is looked up.
  SetText(t, "Panel/Buttom/DiamondButton/Text",
          limit > 0 ? std::to_string(data.GetDiamondRewardFishingValue(diamondRewardFishingCount)) : std::string());
  // A day's diamond purchases are as many as the price list is long; no list, no purchases.
  const bool canBuy = diamondRewardFishingCount < limit;
  // Exactly one of the two diamond buttons is visible. With a limit of 5 and 2 bought, the active
  // one reads "[3/5]"; with a limit of 0, 0 < 0 fails and the no-more-today button shows.
  Show(fishCountDiamondButton, canBuy);
  Show(fishCountNoDiamondButton, !canBuy);
  if (canBuy && fishCountDiamondButton) {
    SetText(fishCountDiamondButton->transform(), "CountText", Fraction(limit - diamondRewardFishingCount, limit));
  }
  // Uses left decide between the ad button and its countdown twin, but IsNoAds hides both, leaving
  // only the diamond offer.
  const bool adLeft = Base().dailyAdFishingCount - adRewardFishingCount > 0;
  const bool noAds = seams::IsNoAds();
  Show(fishCountAdButton, adLeft && !noAds);
  Show(fishCountNoButton, !adLeft && !noAds);
  if (AudioManager::instance) AudioManager::instance->Show_UI();
}

void FishingPanel::HideFishCountAd() {
  if (engine::GameObject* popup = fishCountAdPanel.get()) popup->SetActive(false);
  if (AudioManager::instance) AudioManager::instance->Close_UI();
}

// The day's limit is tested first, then the balance, then the spend. The counter, the extra try
// and the saved value follow only once UseResource has returned true, so a refused payment changes
// nothing here.
void FishingPanel::DiamondRewardFishCount() {
  const FishingData& data = FishingGameManager::fishingData;
  if (diamondRewardFishingCount >= data.DiamondPurchaseLimit()) {
    ComeBackLater();
    return;
  }
  // The price must be read before the counter goes up, because the counter selects it: after one
  // purchase, the second is priced with 1.
  const Currency price(data.GetDiamondRewardFishingValue(diamondRewardFishingCount));
  if (G::dc().GetItems(ToName(ResourcesType::Diamond)) < price) {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
    return;
  }
  GameManager* gm = Gm();
  if (!gm || !gm->UseResource(ResourcesType::Diamond, price, "FishingGame_FishingCount")) return;
  diamondRewardFishingCount += 1;
  Manager()->AddFishCount();
  PlayerPrefsDictionary::SetInt(FishingGameManager::kDiamondRewardKey, diamondRewardFishingCount);
  UpdateIceFishCount();
  HideFishCountAd();
  // The reported number adds both sources, so 2 diamond purchases and 1 ad give 3. The tag tells
  // them apart: 3 for diamonds here, 2 in the ad callback.
  seams::FishingGameAddCount(diamondRewardFishingCount + adRewardFishingCount, seams::MultipleRewardTag(3));
}

// The limit is tested when the button is pressed, but the count, the try and the save all wait for
// the PlayAd callback. If it is not run, no use is taken from the day.
void FishingPanel::AdRewardFishCount() {
  if (Base().dailyAdFishingCount - adRewardFishingCount <= 0) {
    ComeBackLater();
    return;
  }
  // The callback runs through a handle instead of a raw this, since the panel may be gone by the
  // time it is called; get() then gives null and the callback returns.
  engine::Handle<FishingPanel> self(this);
  GameManager* gm = Gm();
  if (!gm) return;
  gm->PlayAd(kFishCountPlacement, [self] {
    FishingPanel* p = self.get();
    if (!p) return;
    p->adRewardFishingCount += 1;
    // This swap lasts only until the popup is next opened, when ShowFishCountAd sets both buttons
    // again from the uses left.
    Show(p->fishCountAdButton, false);
    Show(p->fishCountNoButton, true);
    p->Manager()->AddFishCount();
    PlayerPrefsDictionary::SetInt(FishingGameManager::kAdRewardKey, p->adRewardFishingCount);
    p->UpdateIceFishCount();
    p->HideFishCountAd();
    seams::FishingGameAddCount(p->diamondRewardFishingCount + p->adRewardFishingCount, seams::MultipleRewardTag(2));
  });
}

// ---------------------------------------------------------------- bonus experience

void FishingPanel::ShowExpAd() {
  engine::GameObject* popup = expAdPanel.get();
  if (!popup) return;
  popup->SetActive(true);
  // The amount is fixed here from the current level and kept in expReward. RewardExp pays that
  // stored value, so the player gets the figure shown, and this must have run before an ad is
  // started.
  expReward = FishingGameManager::fishingData.GetAdExp(Manager()->iceFishLevel);
  engine::Transform* t = popup->transform();
  SetText(t, "Panel/TopText", Text("Text_Fishing_NoExpAdCount"));
  SetText(t, "Panel/OutlineFrameBg/Text", Text("Text_Fishing_ExpAd_AdOuntLine"));
  SetText(t, "Panel/ExpFrameBg/Value", "+" + expReward.GetValueText(""));
  if (AudioManager::instance) AudioManager::instance->Show_UI();
}

void FishingPanel::HideExpAd() {
  if (engine::GameObject* popup = expAdPanel.get()) popup->SetActive(false);
  if (AudioManager::instance) AudioManager::instance->Close_UI();
}

// Starts the ad only while uses are left; the payment, the decrement and the redraw all happen in
// its callback.
void FishingPanel::RewardExp() {
  if (adRewardExpCount <= 0) return;
  engine::Handle<FishingPanel> self(this);
  GameManager* gm = Gm();
  if (!gm) return;
  gm->PlayAd(kExpPlacement, [self] {
    FishingPanel* p = self.get();
    // The count is tested again because it may have dropped since the ad was requested. With one
    // use left and two callbacks outstanding, the first pays and the second stops here.
    if (!p || p->adRewardExpCount <= 0) return;
    if (GameManager* g = Gm()) g->AddResource(ResourcesType::FishingExp, p->expReward, "FishingGame_ExpAd");
    p->HideExpAd();
    // The decrement comes before the save and before RefreshExpButtons, as both read the field.
    // Going from 1 to 0 is what makes the refresh switch to the no-more-today button.
    p->adRewardExpCount -= 1;
    PlayerPrefsDictionary::SetInt(FishingGameManager::kAdExpKey, p->adRewardExpCount);
    p->RefreshExpButtons();
    if (engine::Text* e = p->iceFishingExpText.get()) e->text = G::dc().GetItems(ToName(ResourcesType::FishingExp)).GetValueText("");
    p->UpdataAllUpgradeUI(false);
    p->UpdateRedDot();
  });
}

// Does nothing while the panel is not shown. One countdown text is built and shared by all the
// labels below.
void FishingPanel::SecondTime() {
  if (!show) return;
  const std::string text = "[" + GameTimeManager::GetTimeWithHours(static_cast<float>(GameTimeManager::GetToNextDayDistanceTime())) + "]";
  if (fishCountNoButton) SetText(fishCountNoButton->transform(), "CountText", text);
  // The test matters because expAdPanelButton uses one label for two purposes: without it the
  // countdown would overwrite the "[2/3]" written by RefreshExpButtons.
  if (adRewardExpCount <= 0) {
    if (expAdPanelButton) SetText(expAdPanelButton->transform(), "Image/Text", text);
    if (expNoAdbutton) SetText(expNoAdbutton->transform(), "Ad/TimeText", text);
  }
  // Uses the same limit as ShowFishCountAd, so an empty price list (0 >= 0) also gets the
  // countdown.
  if (diamondRewardFishingCount >= FishingGameManager::fishingData.DiamondPurchaseLimit() && fishCountNoDiamondButton) {
    SetText(fishCountNoDiamondButton->transform(), "Text", text);
  }
}

}  // namespace driftholm::MInigame_Fishing

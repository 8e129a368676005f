/*
 * Restores, extends and counts down the double-income boost, and keeps its panel and HUD ring in
 * step with it. InitStatus has to run first, as it builds the timer's save key, loads the limits
 * and collects the pips; ShowPanel then wires the buttons. StartAds leads to Play, directly on a
 * free first use and otherwise through the ad's callback, and Play adds effect time and lights a
 * pip. AdsUpdate takes off one second per call and also runs the wait after a claimed bonus. The
 * saved effect time is the master copy, which AdsUpdate reads back into the entry on each call.
 */
#include "game/sdk/ads/AdsDouble.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/Format.h"
#include "engine/PrefStore.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/CurrentWorld.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/core/GameSceneManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Utility.h"
#include "game/panels/PanelWidgets.h"
#include "game/sdk/ads/AdButton.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/AdsPanelParts.h"
#include "game/ui/RedDot.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
std::string DoubleWorld() { return std::to_string(CurrentWorldId()); }
void DoubleSetActive(const engine::Handle<engine::GameObject>& h, bool on) {
  if (engine::GameObject* o = h.get()) o->SetActive(on);
}
}  // namespace

// World 3 gives "3reward_Data_AdsCount", so each world keeps its own row. The value is the index
// of the last lit pip, with -1 for none; changing any of these strings would orphan progress
// already saved.
std::string AdsDouble::CountKey() { return DoubleWorld() + "reward_" + "Data_AdsCount"; }
// Holds 1 from the moment the row fills until the bonus is claimed, so that a bonus left unclaimed
// is offered again when the panel next opens.
std::string AdsDouble::GetDiamonsKey() { return DoubleWorld() + "reward_" + "Data_GetDiamons"; }
// Seconds already waited since the claim, counting up; UnlockKey holds 1 for as long as that wait
// runs.
std::string AdsDouble::UnlockTimeKey() { return DoubleWorld() + "reward_" + "Data_DiamonsUnlockTime"; }
std::string AdsDouble::UnlockKey() { return DoubleWorld() + "reward_Data_DiamonsUnlock"; }

// Looks the entry up afresh through DataId; the result can be null, so callers test it.
AdsEntry* AdsDouble::Entry() { return AdsData::Instance()->Entry(DataId); }

void AdsDouble::RefreshIncome() {
  if (!GameSceneManager::IsNull()) GameSceneManager::Instance()->OffAdsDouble();
}

void AdsDouble::InitStatus(int dataID) {
  DataId = dataID;
  // World 3 gives "3reward_adDoublerecordData". Play and AdsUpdate both use this key, so neither
  // may run before it is set.
  adTimerSaveTag = DoubleWorld() + "reward_adDouble" + AdsData::RecordData;
  AdsEntry* e = Entry();
  if (e && !e->cfg.openAds) e->unlockSwitch = true;
  const float saved = engine::PlayerPrefs::GetFloat(adTimerSaveTag, 0);
  // Time left from an earlier session resumes the boost as effective. The HUD is not drawn here in
  // that case; the next AdsUpdate does it. With nothing saved, the ring is hidden at once.
  if (e && saved > 0) {
    e->IsEffective = true;
    e->effecttimer = saved;
    AdsCtrl::IsADSDouble = true;
  } else {
    HudDisplay(0, 0);
  }
  if (const GameSceneData* gsd = G::dc().gsd.get()) {
    DoubleDUnlockTime = gsd->adsratiomsg.DoubleUpperTimeLimit;
    GetDiamonsUnlockTime = gsd->adsratiomsg.DoubleGetDiamondsUnlockTime;
    DiamnodsNumber = gsd->adsratiomsg.DoubleDiamonds;
  }
  hasGetDiamond = engine::PlayerPrefs::GetInt(UnlockKey(), 0) == 1;
  // A saved value of 0 leaves the member as it is, so a wait picks up from the seconds already
  // counted.
  if (const float t = engine::PlayerPrefs::GetFloat(UnlockTimeKey(), 0); t > 0) unlocktimer = t;
  UnitAdsNumber.clear();
  if (engine::GameObject* pips = DiamonsParent.get()) {
    // Every pip carries an image and so does the lit mark inside it, so the search returns both;
    // keeping the marks would double the number of ads a full row needs.
    for (engine::Image* img : pips->GetComponentsInChildren<engine::Image>(true)) {
      // The lit marks are the pips' children, not pips.
      if (img->transform()->parent() && img->transform()->parent()->gameObject() != pips && img->gameObject() != pips) continue;
      UnitAdsNumber.emplace_back(img);
    }
  }
  if (engine::Button* b = UI_GetDiamnodsBtn.get()) {
    b->gameObject()->SetActive(false);
    engine::Handle<AdsDouble> self(this);
    // Clearing first keeps a repeated InitStatus from stacking listeners, which would pay the
    // bonus more than once per tap.
    b->onClick.Clear();
    b->onClick.Add([self] {
      if (AdsDouble* p = self.get()) p->GetDiamnodsBtnClick();
    }, this);
  }
  engine::Handle<AdsDouble> self(this);
  // The red dot follows the claim button's own active flag, so UpdateRedDot must be called after
  // that button is switched, not before.
  RedDotMgr::Instance()->AddRedDotCallBack(RedDotTag::DoubleRewardTips, [self] {
    AdsDouble* p = self.get();
    engine::Button* b = p ? p->UI_GetDiamnodsBtn.get() : nullptr;
    return b && b->gameObject()->activeSelf();
  });
  RefreshIncome();
}

void AdsDouble::Init() {
  isInit = true;
  // A missing key reads as 1, meaning no free use; only a stored 0 grants it, and StartAds writes
  // 1 once it is spent.
  FirstFree = PlayerPrefsDictionary::GetInt(kGuideKey, 1) == 0;
}

// Lights the pips with an index up to and including upTo: 1 lights the first two, -1 darkens the
// whole row. Child 0 of a pip is its lit mark.
void AdsDouble::LightPips(int upTo) {
  for (std::size_t i = 0; i < UnitAdsNumber.size(); ++i) {
    engine::Image* pip = UnitAdsNumber[i].get();
    if (pip && pip->transform()->childCount() > 0) pip->transform()->GetChild(0)->gameObject()->SetActive(static_cast<int>(i) <= upTo);
  }
}

void AdsDouble::ShowPanel(const PanelArgs& paramArray) {
  if (paramArray.size() >= 2) {
    // The pointer form of any_cast gives null on a wrong type, so a mismatched argument leaves the
    // earlier value in place.
    if (const int* id = std::any_cast<int>(&paramArray[0])) DataId = *id;
    if (const ADSTag* tag = std::any_cast<ADSTag>(&paramArray[1])) Ads_tag = *tag;
  }
  engine::Handle<AdsDouble> self(this);
  if (engine::Button* b = Btn_StartAds.get()) {
    b->onClick.Clear();
    b->onClick.Add([self] {
      AdsDouble* p = self.get();
      if (!p) return;
      // Play clears isEnableOnClick when the effect time reaches its limit, so a tap then shows a
      // toast and no ad is spent for nothing.
      if (p->isEnableOnClick) {
        p->StartAds();
      } else if (Links().showToast) {
        Links().showToast(LinkText("Toast_NO_DOUBLE_ADS"), 1);
      }
    }, this);
  }
  if (engine::Button* b = Btn_close.get()) {
    b->onClick.Clear();
    b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  }
  // The limit is in seconds and shown in minutes: 7200 reads as 120.
  if (engine::Text* t = MaxTime.get()) t->text = engine::ToText(DoubleDUnlockTime / 60) + LinkText("Text_Minu");
  if (engine::Text* t = Diamons.get()) t->text = Currency(DiamnodsNumber).GetValueText("");
  // From here on AdsUpdate may restyle the start button.
  rememberedLook = true;
  Cumulative = engine::PlayerPrefs::GetInt(CountKey(), -1);
  LightPips(Cumulative);
  if (hasGetDiamond) {
    DoubleSetActive(UI_DiamnodsUnlockTimeObj, true);
    DoubleSetActive(UI_DiamnodsAdsNumberObj, false);
  }
  // InitStatus hides the claim button, so a bonus earned earlier has to be brought back here.
  if (engine::PlayerPrefs::GetInt(GetDiamonsKey(), 0) == 1) ReadinessCheck();
  DoubleSetActive(keepoutMask, true);
  if (AdsEntry* e = Entry()) e->isStartProgress = false;
  if (engine::GameObject* o = adsButtonObj.get()) AdsCtrl::BTNPerform(o->transform(), 1);
  if (engine::GameObject* ui = Ads_UI.get()) AdsCtrl::ADSUIaniTrue(ui->transform(), Btn_StartAds.get(), nullptr);
  // Must come before FirstFree is read, because Init is what loads it.
  if (!isInit) Init();
  if (FirstFree) {
    if (engine::Button* b = Btn_StartAds.get()) {
      if (auto* ad = b->gameObject()->GetComponent<AdButton>()) ad->ShowBtnFreeStatus();
    }
  }
}

void AdsDouble::StartAds() {
  if (!FirstFree) {
    engine::Handle<AdsDouble> self(this);
    // Play runs only from the callback. The handle is checked there because the panel may be gone
    // by the time the ad ends.
    GameManager::Instance()->PlayAd(Ads_tag == ADSTag::Ads_Double ? kPlacement : "", [self] {
      if (AdsDouble* p = self.get()) p->Play();
    });
    return;
  }
  // The free use takes the same path as a watched ad, so it adds the same time and lights a pip
  // too.
  Play();
  FirstFree = false;
  PlayerPrefsDictionary::SetInt(kGuideKey, 1);
  if (engine::Button* b = Btn_StartAds.get()) {
    if (auto* ad = b->gameObject()->GetComponent<AdButton>()) ad->SetBtnUpdateStatus(true);
  }
}

void AdsDouble::Play() {
  AdsEntry* e = Entry();
  if (!e) return;
  AdsCtrl::IsADSDouble = true;
  RefreshIncome();
  // With a limit of 7200 and 1800 per ad, a timer at 6000 would reach 7800; it is cut to 7200 and
  // the button turns grey.
  e->effecttimer += static_cast<float>(e->cfg.EffectiveTime);
  if (e->effecttimer >= DoubleDUnlockTime) {
    e->effecttimer = DoubleDUnlockTime;
    isEnableOnClick = false;
    if (engine::Button* b = Btn_StartAds.get()) widgets::Style(b, widgets::ButtonStyle::Gray);
  }
  // Without this save the added time would be lost, since the next AdsUpdate overwrites the
  // entry's timer with the stored value.
  engine::PlayerPrefs::SetFloat(adTimerSaveTag, e->effecttimer);
  const int pips = static_cast<int>(UnitAdsNumber.size());
  // Cumulative starts at -1, so with four pips the fourth ad brings it to 3, the last index, and
  // the bonus becomes ready. Further ads still add time but no longer count.
  if (Cumulative < pips - 1) {
    ++Cumulative;
    LightPips(Cumulative);
    engine::PlayerPrefs::SetInt(CountKey(), Cumulative);
    if (Cumulative >= pips - 1) {
      engine::PlayerPrefs::SetInt(GetDiamonsKey(), 1);
      ReadinessCheck();
    }
  }
  e->IsEffective = true;
  RefreshIncome();
  if (AudioManager::instance) AudioManager::instance->Star();
}

// Swaps the pips for the claim button once the saved count has reached the last pip, and returns
// without a change below that.
void AdsDouble::ReadinessCheck() {
  Cumulative = engine::PlayerPrefs::GetInt(CountKey(), Cumulative);
  if (Cumulative < static_cast<int>(UnitAdsNumber.size()) - 1) return;
  if (engine::Button* b = UI_GetDiamnodsBtn.get()) b->gameObject()->SetActive(true);
  DoubleSetActive(DiamonsParent, false);
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::DoubleRewardTips);
}

void AdsDouble::GetDiamnodsBtnClick() {
  DoubleSetActive(UI_DiamnodsUnlockTimeObj, true);
  DoubleSetActive(UI_DiamnodsAdsNumberObj, false);
  UIEffect::FlyResCenter(ResourcesType::Diamond, DiamnodsNumber);
  GameManager::Instance()->AddResource(ResourcesType::Diamond, Currency(DiamnodsNumber), "double_reward_ad");
  // Saved as -1 so that the row is dark and empty the next time ShowPanel loads it.
  engine::PlayerPrefs::SetInt(CountKey(), -1);
  LightPips(-1);
  if (engine::Button* b = UI_GetDiamnodsBtn.get()) b->gameObject()->SetActive(false);
  DoubleSetActive(DiamonsParent, true);
  // Comes after the claim button is hidden, as the red dot's callback reads that state.
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::DoubleRewardTips);
  // If this stayed at 1, the next ShowPanel would run ReadinessCheck for a bonus already paid.
  engine::PlayerPrefs::SetInt(GetDiamonsKey(), 0);
  engine::PlayerPrefs::SetInt(UnlockKey(), 1);
  // Starts the wait that AdsUpdate counts; the key saved just above lets it go on after a reload.
  hasGetDiamond = true;
}

void AdsDouble::ShowBtn(int dataId) {
  // Acts on the first call only, and nothing in this class clears the flag again.
  if (IsShowBtn) return;
  AdsTagbutton* b = AdsCtrl::Instance ? AdsCtrl::Instance->Button(dataId) : nullptr;
  if (engine::Button* show = b ? b->buttonShow.get() : nullptr) show->gameObject()->SetActive(true);
  IsShowBtn = true;
}

void AdsDouble::HudDisplay(float t, float fill) {
  AdsCtrl* ctrl = AdsCtrl::Instance;
  // The two masks are looked up once and kept; the search repeats on later calls while neither has
  // been found, for instance before adsButtonObj is set.
  if (!adsUsingStatus && !adsNotUsingStatus) {
    if (engine::GameObject* o = adsButtonObj.get()) {
      if (engine::Transform* u = o->transform()->Find("UsingMask")) adsUsingStatus = engine::Handle<engine::GameObject>(u->gameObject());
      if (engine::Transform* n = o->transform()->Find("NotMask")) adsNotUsingStatus = engine::Handle<engine::GameObject>(n->gameObject());
    }
  }
  const bool on = t != 0;
  if (engine::Image* ring = ctrl ? ctrl->ads_double_fillmount.get() : nullptr) {
    if (engine::Transform* parent = ring->transform()->parent()) {
      // The ring's parent and its second child are switched together with the boost, so the ring
      // and its time appear and vanish as one.
      parent->gameObject()->SetActive(on);
      if (parent->childCount() > 1) parent->GetChild(1)->gameObject()->SetActive(on);
    }
    ring->SetFillAmount(fill);
  }
  DoubleSetActive(adsUsingStatus, on);
  DoubleSetActive(adsNotUsingStatus, !on);
  if (t > 0 && ctrl) {
    if (engine::Text* text = ctrl->ads_double_time.get()) text->text = Utility::FormatTimeHMS(static_cast<int>(t), false);
  }
}

void AdsDouble::AdsUpdate(int dataID) {
  AdsEntry* e = AdsData::Instance()->Entry(dataID);
  if (!e) return;
  e->effecttimer = engine::PlayerPrefs::GetFloat(adTimerSaveTag, 0);
  if (e->IsEffective) {
    // One call stands for one second, so the caller's rate sets how fast the boost runs out.
    e->effecttimer -= 1;
    AdsCtrl::IsADSDouble = true;
    engine::PlayerPrefs::SetFloat(adTimerSaveTag, e->effecttimer);
    // The limit stays 0 when InitStatus found no scene data, hence the guard against dividing by
    // it.
    const float fill = DoubleDUnlockTime > 0 ? e->effecttimer / DoubleDUnlockTime : 0;
    if (engine::Image* bar = UI_TimeProgress.get()) bar->SetFillAmount(fill);
    if (engine::Text* text = UI_Time.get()) text->text = Utility::FormatTimeHMS(std::max(0, static_cast<int>(e->effecttimer)), false);
    HudDisplay(e->effecttimer, fill);
    if (e->effecttimer <= 0) {
      // Needed on top of the call above, because a remainder such as -0.5 is not 0 and would leave
      // the ring showing.
      HudDisplay(0, 0);
      // Lowered before RefreshIncome, so the refresh already runs with the boost off.
      AdsCtrl::IsADSDouble = false;
      RefreshIncome();
      e->IsEffective = false;
      e->effecttimer = 0;
      engine::PlayerPrefs::SetFloat(adTimerSaveTag, 0);
    }
    // The button returns only when a whole ad's time fits under the limit: with 7200 and 1800, at
    // 5400 seconds or less.
    if (e->effecttimer <= DoubleDUnlockTime - static_cast<float>(e->cfg.EffectiveTime)) {
      isEnableOnClick = true;
      if (rememberedLook) {
        if (engine::Button* b = Btn_StartAds.get()) widgets::Style(b, widgets::ButtonStyle::BlueShiny);
      }
    }
  }
  // Independent of the boost, so the wait goes on when no effect time is left.
  if (hasGetDiamond) {
    unlocktimer += 1;
    engine::PlayerPrefs::SetFloat(UnlockTimeKey(), unlocktimer);
    // 3725 seconds left shows as 01:02:05; the floor at 0 keeps a late tick from showing a
    // negative time.
    const int left = std::max(0, static_cast<int>(GetDiamonsUnlockTime - unlocktimer));
    if (engine::Text* t = UI_UnlockTime.get()) t->text = engine::Format("{0:d2}:{1:d2}:{2:d2}", left / 3600, left / 60 % 60, left % 60);
    if (unlocktimer >= GetDiamonsUnlockTime) {
      unlocktimer = 0;
      DoubleSetActive(UI_DiamnodsUnlockTimeObj, false);
      // Empties the row, so the next watched ad lights the first pip again.
      Cumulative = -1;
      DoubleSetActive(UI_DiamnodsAdsNumberObj, true);
      engine::PlayerPrefs::SetFloat(UnlockTimeKey(), 0);
      engine::PlayerPrefs::SetInt(UnlockKey(), 0);
      hasGetDiamond = false;
    }
  }
}

void AdsDouble::HidePanel() {
  if (engine::GameObject* ui = Ads_UI.get()) AdsCtrl::ADSUIaniFalse(ui->transform());
  DoubleSetActive(keepoutMask, false);
  if (AdsEntry* e = Entry()) {
    AdsData::Instance()->CloseStep(*e, false);
    // Set after CloseStep, so the entry ends up enabled whatever that step did to the flag.
    e->IsEnable = true;
  }
}

void AdsDouble::RegisterPrefab() {
  // Makes repeated registration harmless; the builder below runs when the panel is created, not
  // here.
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    AdsPanelParts parts = BuildAdsPanel(parent, kName);
    auto* panel = parts.root->AddComponent<AdsDouble>();
    panel->Ads_UI = engine::Handle<engine::GameObject>(parts.ui);
    panel->keepoutMask = engine::Handle<engine::GameObject>(parts.mask);
    panel->Btn_StartAds = engine::Handle<engine::Button>(parts.start);
    panel->Btn_close = engine::Handle<engine::Button>(parts.close);
    // This panel leaves through Btn_close alone, the only way out that ShowPanel wires.
    parts.x->gameObject()->SetActive(false);
    AdsTranslated(parts.title, "Ads_DoubleTitle");
    AdsTranslated(parts.explain, "Ads_DoubleMoneyexplain");
    AddAdsIcon(parts, "DoubleIcon", "ads_double")->SetActive(true);
    engine::Transform* box = parts.box->transform();
    panel->MaxTime = engine::Handle<engine::Text>(widgets::AddText(box, "MaxTime", {180, 270}, {160, 40}, 24));
    engine::GameObject* barBack = widgets::Rect(box, "TimeBar", {0, -70}, {440, 30});
    widgets::AddImage(barBack, widgets::Hex("#0E2238"));
    engine::GameObject* bar = widgets::Rect(barBack->transform(), "UI_TimeProgress", {0, 0}, {440, 30});
    engine::Image* fill = widgets::AddImage(bar, widgets::Hex("#FDB70D"));
    // The fill type is what makes SetFillAmount in AdsUpdate shorten the bar without resizing it.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    panel->UI_TimeProgress = engine::Handle<engine::Image>(fill);
    panel->UI_Time = engine::Handle<engine::Text>(widgets::AddText(barBack->transform(), "UI_Time", {0, 0}, {440, 30}, 22));
    // The pips, and the diamond bonus they lead to.
    engine::GameObject* row = widgets::Rect(box, "UI_DiamnodsAdsNumberObj", {0, -130}, {520, 50});
    panel->UI_DiamnodsAdsNumberObj = engine::Handle<engine::GameObject>(row);
    engine::GameObject* pips = widgets::Rect(row->transform(), "DiamonsParent", {-60, 0}, {300, 40});
    panel->DiamonsParent = engine::Handle<engine::GameObject>(pips);
    // The number of pips made here is the number of ads a bonus takes, as the code counts them at
    // run time. Their x positions are -105, -35, 35 and 105, even about the centre.
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* pip = widgets::Rect(pips->transform(), ("Pip" + std::to_string(i)).c_str(), {-105.0f + 70 * i, 0}, {40, 40});
      widgets::AddImage(pip, widgets::Hex("#0E2238"), "star_slot");
      // Has to stay the pip's first child, since LightPips switches child 0.
      engine::GameObject* lit = widgets::Rect(pip->transform(), "Lit", {0, 0}, {36, 36});
      widgets::AddImage(lit, widgets::Hex("#FDB70D"), "star_on");
      lit->SetActive(false);
    }
    engine::GameObject* gem = widgets::Rect(row->transform(), "DiamondIcon", {150, 0}, {40, 40});
    widgets::AddImage(gem, engine::Color::white(), "icon_Diamond");
    panel->Diamons = engine::Handle<engine::Text>(widgets::AddText(row->transform(), "Diamons", {210, 0}, {80, 40}, 26));
    // Sits on the same spot as the pips, so only one of the two may be active at a time.
    engine::Button* claim = widgets::AddButton(row->transform(), "UI_GetDiamnodsBtn", {-60, 0}, {240, 50}, widgets::Hex("#2278FF"), 24);
    AdsTranslated(widgets::LabelOf(claim), "Button_Claim");
    claim->gameObject()->SetActive(false);
    panel->UI_GetDiamnodsBtn = engine::Handle<engine::Button>(claim);
    // Shares its place with the pip row and starts hidden; claiming shows it and the end of the
    // wait hides it again.
    engine::GameObject* wait = widgets::Rect(box, "UI_DiamnodsUnlockTimeObj", {0, -130}, {520, 50});
    panel->UI_UnlockTime = engine::Handle<engine::Text>(widgets::AddText(wait->transform(), "UI_UnlockTime", {0, 0}, {300, 40}, 26));
    wait->SetActive(false);
    panel->UI_DiamnodsUnlockTimeObj = engine::Handle<engine::GameObject>(wait);
    return parts.root;
  });
}

}  // namespace driftholm

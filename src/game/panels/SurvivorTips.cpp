/*
 * Builds the countdown pop-up in code, binds its three buttons and keeps its texts current. Build
 * has to come before anything is bound or written, so both Awake and Init call it and a flag lets
 * it work once. The time left and today's ad count come from SurvivorGameManager, the rates and
 * limits from the base data in SurvivorManager. ShowPanel and HidePanel mirror the panel's state
 * into SurvivorGameManager's PanelActive. The price travels through the button's text:
 * UpdateSurvivorTime writes it and PayToFinish reads it back.
 */
#include "game/panels/SurvivorTips.h"

#include <cmath>

#include "engine/Format.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/Currency.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/panels/SurvivorWidgets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using survivor_widgets::SetText;
using survivor_widgets::Translate;

void SurvivorTips::Awake() { Build(); }

void SurvivorTips::Build() {
  if (built_) return;
  built_ = true;
  using namespace survivor_widgets;
  engine::Image* dim = Img(transform(), "Mask", {0, 0}, {0, 0}, {0, 0, 0, 0.55f});
  // Anchors at opposite corners with a zero size delta stretch the dim layer over the whole
  // parent, whatever the screen's size.
  dim->rectTransform()->SetAnchorMin({0, 0});
  dim->rectTransform()->SetAnchorMax({1, 1});
  dim->rectTransform()->SetSizeDelta({0, 0});
  engine::Transform* w = Img(transform(), "Window", {0, 0}, {600, 460}, {1, 1, 1, 1}, "panel_frame")->transform();
  cutTimeDes = engine::Handle<engine::TextGraphic>(Label(w, "cutTimeDes", {0, 160}, {560, 60}, 30, {0.28f, 0.17f, 0.08f, 1}));
  adsBtn = engine::Handle<engine::Button>(Btn(w, "adsBtn", {-140, 20}, {240, 110}, {0.25f, 0.45f, 0.7f, 1}, 26));
  cutTimeCount = engine::Handle<engine::TextGraphic>(BtnText(adsBtn.get()));
  // The button's own label moves up 18 units to make room for the count line placed 28 below the
  // centre.
  cutTimeCount->rectTransform()->SetAnchoredPosition({0, 18});
  countTxt = engine::Handle<engine::TextGraphic>(Label(adsBtn->transform(), "countTxt", {0, -28}, {220, 34}, 22));
  resBtn = engine::Handle<engine::Button>(Btn(w, "resBtn", {140, 20}, {240, 110}, {0.25f, 0.62f, 0.35f, 1}, 26));
  cutTimeCount1 = engine::Handle<engine::TextGraphic>(BtnText(resBtn.get()));
  cutTimeCount1->rectTransform()->SetAnchoredPosition({0, 18});
  countResTxt = engine::Handle<engine::TextGraphic>(Label(resBtn->transform(), "countResTxt", {0, -28}, {220, 34}, 24, {0.6f, 0.9f, 1, 1}));
  offBtn = engine::Handle<engine::Button>(Btn(w, "offBtn", {0, -160}, {200, 64}, {0.35f, 0.38f, 0.44f, 1}, 26));
}

void SurvivorTips::Init() {
  // A second pass would bind the buttons again, and one tap would then pay twice.
  if (isInit) return;
  isInit = true;
  Build();
  resBtn->onClick.Add([this] { PayToFinish(); }, this);
  adsBtn->onClick.Add([] { SurvivorGameManager::Instance()->AdsSpeedUpCome(); }, this);
  offBtn->onClick.Add(
      [] {
        if (auto* ui = UIManager::Instance()) ui->HideUI("SurvivorTips");
      },
      this);
  // Fills the texts for the first time; the subscription below runs only when the language is
  // loaded again.
  ReloadLanguage();
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
}

void SurvivorTips::ReloadLanguage() {
  UpdateSurvivorTime();
  const auto& base = SurvivorManager::Instance()->SJD.survivorBaseDatas;
  const auto& text = G::dc().Ltext.TextData;
  // The setting is in seconds and the label in minutes: 90 becomes 1.5 before it is formatted.
  SetText(cutTimeCount.get(), "-" + engine::ToText(base.AdSpeedUpTime / 60.0f) + Translate(text.Text_Minute));
  SetText(cutTimeCount1.get(), Translate(text.Text_Finish));
  SetText(survivor_widgets::BtnText(offBtn.get()), Translate(G::dc().Ltext.ButtonData.Button_Back));
}

int SurvivorTips::DiamondPrice(float left, int secondsPerDiamond) {
  if (secondsPerDiamond <= 0) return 0;
  // Rounds up, so a started unit costs a full diamond: at 60 seconds per diamond, 60 seconds cost
  // 1 and 61 cost 2. A countdown already past zero costs 0.
  return static_cast<int>(std::ceil(std::max(0.0f, left) / static_cast<float>(secondsPerDiamond)));
}

void SurvivorTips::UpdateSurvivorTime() {
  const float left = SurvivorGameManager::Instance()->GetSurvivorTime();
  SetText(cutTimeDes.get(), Translate(G::dc().Ltext.TextData.Text_nextSurvivors) + " " + GameTimeManager::GetTimeWithHours_Language(std::max(0.0f, left)));
  // PayToFinish parses this text, so it must stay a plain whole number with no unit or separator
  // before or inside it.
  SetText(countResTxt.get(), std::to_string(DiamondPrice(left, SurvivorManager::Instance()->SJD.survivorBaseDatas.DiamondSpeedUpTime)));
}

void SurvivorTips::UpdateAdsSpeedCount() {
  SetText(countTxt.get(), "[" + std::to_string(SurvivorGameManager::Instance()->TodaySpeedUpNumber) + "/" +
                              std::to_string(SurvivorManager::Instance()->SJD.survivorBaseDatas.AdSpeedUpNumber) + "]");
}

void SurvivorTips::ShowPanel() {
  // The updates below write to widgets that Init has built, so it must run first.
  if (!isInit) Init();
  isActive = true;
  gameObject()->SetActive(true);
  SurvivorGameManager::Instance()->PanelActive = true;
  UpdateAdsSpeedCount();
  UpdateSurvivorTime();
}

void SurvivorTips::HidePanel() {
  isActive = false;
  gameObject()->SetActive(false);
  // The manager may already be gone when the panel is hidden during shutdown, so Instance is not
  // asked for before this test.
  if (!SurvivorGameManager::IsNull()) SurvivorGameManager::Instance()->PanelActive = false;
}

void SurvivorTips::PayToFinish() {
  // The price is the one on the button at the moment of the tap.
  const std::string shown = countResTxt ? countResTxt->text : std::string("0");
  int price = 0;
  try {
    price = std::stoi(shown);
  } catch (...) {
    // std::stoi throws on a text that does not start with a number, such as an empty one. The
    // price is then worked out afresh from the time left.
    price = DiamondPrice(SurvivorGameManager::Instance()->GetSurvivorTime(),
                         SurvivorManager::Instance()->SJD.survivorBaseDatas.DiamondSpeedUpTime);
  }
  GameManager* gm = GameManager::Instance();
  // The countdown is finished only when UseResource reports success; a refusal, or no GameManager,
  // ends in the shortage toast.
  if (gm && gm->UseResource(ResourcesType::Diamond, Currency(price), "SurvivorSpeedUp")) {
    SurvivorGameManager::Instance()->SpeedUpCome();
  } else {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
  }
}

}  // namespace driftholm

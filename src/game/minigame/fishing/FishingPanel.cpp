/*
 * Drives the fishing game's screen: it shows the upgrade rows, the skill level and the remaining
 * tries, and passes the player's clicks on to the manager, which holds the progress and the cast.
 * ShowPanel picks the view from the manager's state, so a running cast or an unpaid catch survives
 * closing the panel. After an upgrade the rows are redrawn from the manager's data with numbers
 * counting up, and an effect plays on the row. Flags for each upgrade kind decide whether an ad
 * may stand in for the experience that is lacking.
 */
#include "game/minigame/fishing/FishingPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Tween.h"
#include "game/core/AudioManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanelText.h"
#include "game/minigame/fishing/FishingSeams.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm::MInigame_Fishing {

namespace {
// Null when no runtime is current; the callers then skip the ad or the sounds.
GameManager* Gm() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<GameManager>() : nullptr;
}

RedDotTag UpgradeDot(FishingUpgradeType type) {
  switch (type) {
    case FishingUpgradeType::depth: return RedDotTag::FishingGame_DepthUpgrade;
    case FishingUpgradeType::fishCount: return RedDotTag::FishingGame_FishCountUpgrade;
    case FishingUpgradeType::protectDepth: return RedDotTag::FishingGame_ProjectUpgrade;
    case FishingUpgradeType::expBonus: return RedDotTag::FishingGame_ExpBonusUpgrade;
    case FishingUpgradeType::upSpeedSlow: return RedDotTag::FishingGame_UpSpeedSlowUpgrade;
    case FishingUpgradeType::fishRareRatio: return RedDotTag::FishingGame_FishRareRatioUpgrade;
  }
  return RedDotTag::None;
}

// These two kinds get the metre unit after their value, which UpdataUpgradeUI has to strip again
// before it can read the number back.
bool HasMetres(FishingUpgradeType type) { return type == FishingUpgradeType::depth || type == FishingUpgradeType::protectDepth; }

// The title key of a row that shows its title.
std::string TitleKey(FishingUpgradeType type) {
  // Only these three kinds have a title. The others give an empty key, so callers limit themselves
  // to the three before asking.
  switch (type) {
    case FishingUpgradeType::depth: return "Text_Fishing_Depth";
    case FishingUpgradeType::fishCount: return "Text_Fishing_FishCount";
    case FishingUpgradeType::protectDepth: return "Text_Fishing_ProtectDepth";
    default: return {};
  }
}

// The experience that can be spent on upgrades. It is separate from the manager's iceFishingExp,
// which fills the skill level's bar.
const Currency& WalletExp() { return G::dc().GetItems(ToName(ResourcesType::FishingExp)); }
}  // namespace

const char* FishingPanel::UpgradePlacement(FishingUpgradeType type) {
  switch (type) {
    case FishingUpgradeType::depth: return "FishingGame_Upgrade_Depth";
    case FishingUpgradeType::fishCount: return "FishingGame_Upgrade_FishCount";
    case FishingUpgradeType::protectDepth: return "FishingGame_Upgrade_ProtectDepth";
    case FishingUpgradeType::expBonus: return "FishingGame_Upgrade_ExpBonus";
    case FishingUpgradeType::upSpeedSlow: return "FishingGame_Upgrade_UpSpeedSlow";
    case FishingUpgradeType::fishRareRatio: return "FishingGame_Upgrade_FishRareRatio";
  }
  return "";
}

FishingGameManager* FishingPanel::Manager() const { return FishingGameManager::Instance(); }

void FishingPanel::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  // Each view handle has to be listed here; one left out would keep pointing into the tree the
  // panel was cloned from.
  for (auto* h : {&startButton, &closeButton, &handBookButton, &addCountButton, &expAdPanelButton, &secondExpAdPanelButton,
                  &depthUpgradeButton, &fishCountUpgradeButton, &protectUpgradeButton, &expBonusUpgradeButton,
                  &upSpeedSlowUpgradeButton, &fishRareRatioUpgradeButton, &expAdbutton, &expNoAdbutton, &expNoThanks,
                  &expCountBg, &fishCountAdButton, &fishCountNoButton, &fishCountDiamondButton, &fishCountNoDiamondButton,
                  &fishCountBg, &tipsCloseButton, &tipsBgCloseButton, &claimButton, &doubleButton, &skillLevel}) {
    *h = map.Remap(*h);
  }
  for (auto* h : {&iceFishingCountText, &iceFishingExpText, &depthText, &fishCountText, &protectText}) *h = map.Remap(*h);
  for (auto* h : {&expAdPanel, &fishCountAdPanel, &tipsPanel, &panel, &gameStart, &gamingParent, &gameEndParent,
                  &UpgradeParent, &levelParent, &fishItem, &upgradeFxWave, &upgradeFxFrame}) {
    *h = map.Remap(*h);
  }
}

// ---------------------------------------------------------------- creation

void FishingPanel::Awake() {
  // Start repeats both steps, since ShowPanel can call it directly.
  FindViews();
  Manager()->fishingPanel = engine::Handle<FishingPanel>(this);
}

void FishingPanel::FindViews() {
  engine::Transform* root = transform();
  // A path that is not found gives an empty handle, which also replaces whatever the field held
  // before.
  auto find = [root](const char* path) {
    engine::Transform* t = root->Find(path);
    return engine::Handle<engine::GameObject>(t ? t->gameObject() : nullptr);
  };
  gameStart = find("Plane/GameStart");
  gamingParent = find("Plane/GamingParent");
  gameEndParent = find("Plane/GameEnd");
  fishItem = find("Plane/GameEnd/YouGet/FishParentMask/FishParent/Item");
}

void FishingPanel::Start() {
  // Start is also called by ShowPanel. Without this guard Wire would add its listeners twice and
  // one click would act two times.
  if (started_) return;
  started_ = true;
  FindViews();
  Manager()->fishingPanel = engine::Handle<FishingPanel>(this);
  // The visible part is the first child, so ShowPanel and HidePanel can switch it without touching
  // the object this component sits on.
  if (transform()->childCount() > 0) panel = engine::Handle<engine::GameObject>(transform()->GetChild(0)->gameObject());
  if (gameEndParent) gameEndParent->SetActive(false);
  if (gamingParent) gamingParent->SetActive(false);
  Wire();
  ReloadLanguage();
  if (LanguageManager* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  engine::Handle<FishingPanel> self(this);
  if (RedDotMgr* dots = RedDotMgr::Instance()) {
    for (FishingUpgradeType type : kUpgradeTypes) {
      // The callback holds a handle because the red dots may ask after the panel is gone; the
      // answer is then false.
      dots->AddRedDotCallBack(UpgradeDot(type), [self, type] { return self && self->CanUpgrade(type); });
    }
  }
}

void FishingPanel::OnEnable() {
  LoadDailyCounters();
  // The countdown runs whenever the panel is up: it subscribes each time, not only the first.
  if (secondToken_) GameManager::perSecondUpdataAction.Remove(secondToken_);
  secondToken_ = GameManager::perSecondUpdataAction.Add([this] { SecondTime(); }, this);
}

void FishingPanel::OnDisable() {
  if (secondToken_) GameManager::perSecondUpdataAction.Remove(secondToken_);
  // 0 stands for not subscribed, which is what OnEnable tests before it adds a new subscription.
  secondToken_ = 0;
}

void FishingPanel::Wire() {
  // A button the prefab does not have is skipped, so the wiring below needs no checks of its own.
  auto on = [this](const engine::Handle<engine::Button>& b, std::function<void()> action) {
    if (engine::Button* button = b.get()) button->onClick.Add(std::move(action), this);
  };
  on(startButton, [this] { StartButtonClick(); });
  // Closing goes through the UI manager by name and does not call HidePanel directly.
  on(closeButton, [] { UIManager::Instance()->HideUI(kName); });
  on(claimButton, [this] { Claim(); });
  on(doubleButton, [this] { Double(); });
  for (FishingUpgradeType type : kUpgradeTypes) {
    engine::Button* row = GetUpgradeButton(type);
    if (!row) continue;
    row->onClick.Add([this, type] { UpgradeButton(type); }, this);
    if (engine::Transform* tip = row->transform()->Find("FrameImage/TipsButton")) {
      if (auto* b = tip->gameObject()->GetComponent<engine::Button>()) b->onClick.Add([this, type] { ShowTip(type); }, this);
    }
  }
  on(tipsCloseButton, [this] { HideTip(); });
  on(tipsBgCloseButton, [this] { HideTip(); });
  on(expAdPanelButton, [this] { ShowExpAd(); });
  on(secondExpAdPanelButton, [this] { ShowExpAd(); });
  on(expNoThanks, [this] { HideExpAd(); });
  on(expCountBg, [this] { HideExpAd(); });
  on(expAdbutton, [this] { RewardExp(); });
  // One answer for the three buttons that have nothing to offer at the moment.
  auto later = [] { ToastManager::Show(Text("Text_ComeBackLater"), 1, ResourcesType::None); };
  on(expNoAdbutton, later);
  on(fishCountNoButton, later);
  on(fishCountNoDiamondButton, later);
  on(addCountButton, [this] { ShowFishCountAd(); });
  on(fishCountAdButton, [this] { AdRewardFishCount(); });
  on(fishCountDiamondButton, [this] { DiamondRewardFishCount(); });
  on(fishCountBg, [this] { HideFishCountAd(); });
  on(handBookButton, [] { seams::OpenHandbook(); });
}

// Gives null for a row the prefab lacks, so the result has to be checked before use.
engine::Button* FishingPanel::GetUpgradeButton(FishingUpgradeType type) const {
  switch (type) {
    case FishingUpgradeType::depth: return depthUpgradeButton.get();
    case FishingUpgradeType::fishCount: return fishCountUpgradeButton.get();
    case FishingUpgradeType::protectDepth: return protectUpgradeButton.get();
    case FishingUpgradeType::expBonus: return expBonusUpgradeButton.get();
    case FishingUpgradeType::upSpeedSlow: return upSpeedSlowUpgradeButton.get();
    case FishingUpgradeType::fishRareRatio: return fishRareRatioUpgradeButton.get();
  }
  return nullptr;
}

// Runs from Start and again on each language change. The count of tries is rewritten too, because
// its text contains a translated word.
void FishingPanel::ReloadLanguage() {
  for (FishingUpgradeType type : {FishingUpgradeType::depth, FishingUpgradeType::fishCount, FishingUpgradeType::protectDepth}) {
    if (engine::Button* row = GetUpgradeButton(type)) SetText(row->transform(), "FrameImage/Text", Text(TitleKey(type)));
  }
  SetText(transform(), "Plane/GameStart/Level/CountBg/Skill", Text("Text_Fishing_Skill"));
  UpdateIceFishCount();
}

// ---------------------------------------------------------------- opening and closing

void FishingPanel::ShowPanel() {
  Start();
  // The stack may show the panel before it switches it on: the day's counters are read here too.
  LoadDailyCounters();
  show = true;
  // True until the first upgrade of the day is stored. While it is true, no row offers an ad
  // upgrade.
  dailyFistShow = PlayerPrefsDictionary::GetInt(FishingGameManager::kDailyFirstShowKey, 0) == 0;
  if (engine::GameObject* p = panel.get()) p->SetActive(true);
  FishingGameManager* m = Manager();
  // A catch is unpaid if its result is still on view or if the manager holds one that was saved. A
  // running cast goes first, as the next branch shows.
  const bool unpaid = !m->gameStart && (resultShown || m->pendingResult());
  if (m->gameStart) {
    // Back to a cast that ran on while the panel was closed.
    if (gameStart) gameStart->SetActive(false);
    if (gamingParent) gamingParent->SetActive(true);
  } else if (unpaid) {
    // The start view stays hidden so that no new cast can be begun over an unpaid catch.
    if (gameStart) gameStart->SetActive(false);
  } else {
    GameStartUI();
  }
  UpdateRedDot();
  const bool guided = seams::IsFishingGuide();
  if (UpgradeParent) UpgradeParent->SetActive(guided);
  if (handBookButton) handBookButton->gameObject()->SetActive(guided && seams::HandbookAvailable());
  if (expAdPanelButton) expAdPanelButton->gameObject()->SetActive(guided);
  seams::GuideHook("FishingGameGuideStar");
  // A catch not paid yet (the game was left, or closed, before it was claimed) is shown again.
  if (unpaid && m->pendingResult()) GameEnd(*m->pendingResult());
}

void FishingPanel::HidePanel() {
  show = false;
  if (engine::GameObject* p = panel.get()) p->SetActive(false);
  // The manager is told after the view is off. A cast that is still running is picked up again by
  // ShowPanel through gameStart.
  Manager()->ReturnMain();
}

// ---------------------------------------------------------------- the start view

void FishingPanel::GameStartUI() {
  if (engine::GameObject* g = gameStart.get()) g->SetActive(true);
  // False writes the values at once, without counting up, and leaves the first-of-the-day flag
  // alone.
  UpdataAllUpgradeUI(false);
  UpdataIceFishLevel();
  RefreshExpButtons();
  if (RedDotMgr* dots = RedDotMgr::Instance()) dots->UpdateRedDot(RedDotTag::FishingGame_FishCollection);
}

void FishingPanel::UpdataIceFishLevel() {
  FishingGameManager* m = Manager();
  // Two different amounts are shown here: the wallet's experience, and further down the progress
  // toward the next skill level as "have/need".
  if (engine::Text* t = iceFishingExpText.get()) t->text = WalletExp().GetValueText("");
  UpdateIceFishCount();
  if (engine::GameObject* level = levelParent.get()) {
    SetText(level->transform(), "CountBg/Level", Text("Text_lv") + std::to_string(m->iceFishLevel));
    SetBar(level->transform()->Find("CountBg/ProgressBg"), m->GetSkillLevelExpRatio(),
           Currency(m->iceFishingExp).GetValueText("") + "/" + m->GetNeedSkillLevelExp().GetValueText(""));
  }
}

void FishingPanel::UpdateIceFishCount() {
  if (engine::Text* t = iceFishingCountText.get()) {
    t->text = Text("Text_Fishing_IceFishingCount") + ":" + std::to_string(Manager()->iceFishingCount);
  }
}

// Both the level limits and the price must be met. The red dots ask this, so a row that only an ad
// could raise shows no dot.
bool FishingPanel::CanUpgrade(FishingUpgradeType type) const {
  const FishingGameManager* m = Manager();
  return m->CanUpgradeFromLimit(type) && m->CanUpgradeFromExp(type);
}

void FishingPanel::UpdateRedDot() {
  if (RedDotMgr* dots = RedDotMgr::Instance()) {
    for (FishingUpgradeType type : kUpgradeTypes) dots->UpdateRedDot(UpgradeDot(type));
  }
}

void FishingPanel::UpdataAllUpgradeUI(bool upgrade) {
  for (FishingUpgradeType type : {FishingUpgradeType::depth, FishingUpgradeType::fishCount, FishingUpgradeType::protectDepth}) {
    UpdataUpgradeUI(type, GetUpgradeButton(type), upgrade);
  }
  // Cleared after the rows are drawn, so this pass still counts as the first of the day and holds
  // the ad offer back; the next redraw may make it.
  if (upgrade && dailyFistShow) {
    dailyFistShow = false;
    PlayerPrefsDictionary::SetInt(FishingGameManager::kDailyFirstShowKey, 1);
  }
}

void FishingPanel::UpdataUpgradeUI(FishingUpgradeType type, engine::Button* button, bool upgrade) {
  FishingGameManager* m = Manager();
  const FishingUpgradeData* row = m->GetFishingUpgradeData(type);
  // Without data or a button the row is left as it is, and its ad flag is not renewed either.
  if (!row || !button) return;
  engine::Transform* t = button->transform();
  SetText(t, "FrameImage/Level", Text("Text_lv") + std::to_string(row->level));
  SetText(t, "Cost/Value", row->costCur.GetValueText(""));
  const std::string unit = HasMetres(type) ? Text("Text_Meter") : std::string();
  if (engine::Text* value = FindText(t, "FrameImage/Value")) {
    if (!upgrade) {
      value->text = std::to_string(row->value) + unit;
    } else {
      // The count starts from the number on screen: with the unit "m", a shown "500m" is cut to
      // "500" and counts from 500 to the new value. A count that is interrupted therefore goes on
      // from where it had got to.
      std::string shown = value->text;
      if (!unit.empty() && shown.size() >= unit.size() && shown.compare(shown.size() - unit.size(), unit.size(), unit) == 0) {
        shown.resize(shown.size() - unit.size());
      }
      int old = row->value;  // a text that reads as no number (the unit changed with the language) counts from the new value
      int parsed = 0;
      auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), parsed);
      if (ec == std::errc{} && end == shown.data() + shown.size()) old = parsed;
      // Two counts on one text would overwrite each other, so the running one is stopped first.
      if (auto it = UpgradeUI.find(type); it != UpgradeUI.end() && it->second) StopCoroutine(it->second);
      UpgradeUI[type] = StartCoroutine(CountUp(engine::Handle<engine::Text>(value), old, row->value, unit));
    }
  }
  engine::Transform* cost = t->Find("Cost");
  if (cost) {
    // All children go off here and one is switched on at the end; CostShown relies on a single
    // active child.
    for (engine::Transform* c : cost->children()) c->gameObject()->SetActive(false);
  }
  // A player with all three kinds still at level 1 gets no ad offer.
  const bool allFirst = m->depthLevel == 1 && m->fishCountLevel == 1 && m->protectLevel == 1;
  // After an upgrade by ad, upgradeAd blocks the next offer for that kind until a paid upgrade
  // clears it in UpgradeButton.
  canAdupgrade[type] = !(allFirst || dailyFistShow) && !upgradeAd[type];
  const char* shownChild = "Value";
  std::string need;
  const auto limitKind = UpgradeTypeFromName(row->limitType);
  // The first case that fits wins: top level, skill level too low, another kind too low, then the
  // ad. With skill level 3 and a limit of 5 the row names the 5, however much experience the
  // wallet holds. If the wallet is short and no ad is allowed, the price simply stays.
  if (m->UpgradeMaxLevel(type)) {
    shownChild = "MaxText";
  } else if (m->iceFishLevel < row->limitSkillLevel) {
    shownChild = "NeedText";
    need = Text("Text_Fishing_Limit_Skill") + " " + std::to_string(row->limitSkillLevel);
  } else if (limitKind && static_cast<int>(*limitKind) <= static_cast<int>(FishingUpgradeType::protectDepth) &&
             m->Level(*limitKind) < row->limitLevel) {
    // The check above compares enum values, so it depends on protectDepth being the last of the
    // kinds that have a title.
    shownChild = "NeedText";
    std::string format = Text("Text_Fishing_Limit_Unit");
    // The kind it waits for, named as its row is.
    const std::string kind = Text(TitleKey(*limitKind));
    // The translated format marks the place of the kind's name with a star; without a star it is
    // used unchanged.
    if (auto star = format.find('*'); star != std::string::npos) format.replace(star, 1, kind);
    need = format + " " + std::to_string(row->limitLevel);
  } else if (WalletExp() < row->costCur && canAdupgrade[type]) {
    shownChild = "Ad";
  }
  if (cost) {
    if (engine::Transform* c = cost->Find(shownChild)) c->gameObject()->SetActive(true);
    if (!need.empty()) SetText(cost, "NeedText", need);
  }
  if (engine::Text* e = iceFishingExpText.get()) e->text = WalletExp().GetValueText("");
}

std::string FishingPanel::CostShown(FishingUpgradeType type) const {
  engine::Button* button = GetUpgradeButton(type);
  engine::Transform* cost = button ? button->transform()->Find("Cost") : nullptr;
  if (!cost) return {};
  // Returns the name of the first active child, which tells what the row currently offers: Value,
  // MaxText, NeedText or Ad.
  for (engine::Transform* c : cost->children()) {
    if (c->gameObject()->activeSelf()) return c->gameObject()->name();
  }
  return {};
}

void FishingPanel::UpgradeButton(FishingUpgradeType type) {
  FishingGameManager* m = Manager();
  engine::Button* button = GetUpgradeButton(type);
  engine::Transform* row = button ? button->transform() : nullptr;
  if (m->CanUpgradeFromLimit(type)) {
    if (m->CanUpgradeFromExp(type)) {
      // On failure nothing is redrawn and no effect plays.
      if (!m->UpgradeCost(type)) return;
      // Has to be cleared before the redraw, which reads it to decide whether the row may offer an
      // ad again.
      upgradeAd[type] = false;
      UpdataAllUpgradeUI(true);
      UpdateRedDot();
      SuccessUpgrade(type);
    } else if (canAdupgrade[type]) {
      engine::Handle<FishingPanel> self(this);
      if (GameManager* gm = Gm()) {
        // The callback may come after the panel is gone, hence the handle. The flag is set before
        // the redraw so that the row does not offer a second ad right away, and Upgrade raises the
        // level without touching the wallet.
        gm->PlayAd(UpgradePlacement(type), [self, type] {
          FishingPanel* p = self.get();
          if (!p) return;
          p->upgradeAd[type] = true;
          p->SuccessUpgrade(type);
          p->Manager()->Upgrade(type);
          p->UpdataAllUpgradeUI(true);
        });
      }
    } else {
      // Neither experience nor an ad is available. The price flashes only if it is what the row
      // shows; the wallet's number flashes in any case.
      ToastManager::ShowNoEnoughtToast(ResourcesType::FishingExp);
      if (engine::Text* cost = row ? FindText(row, "Cost/Value") : nullptr; cost && cost->gameObject()->activeInHierarchy()) Flash(cost);
      Flash(iceFishingExpText.get());
    }
  } else if (engine::Text* need = row ? FindText(row, "Cost/NeedText") : nullptr; need && need->gameObject()->activeInHierarchy()) {
    // The kind is held back by a limit, so the text naming that limit flashes, provided it is
    // visible.
    Flash(need);
  }
}

void FishingPanel::Flash(engine::Text* text) {
  if (!text) return;
  // A flash cut off halfway leaves the text reddish, and the new one would swing back to that
  // colour. Killing it and resetting to white gives it the right start.
  engine::Tween::Kill(text);
  text->color = engine::Color::white();
  engine::Text* t = text;
  // Six loops of 0.12 seconds make three swings to red and back, 0.72 seconds in all. The number
  // of loops must be even for the text to end white.
  engine::Tween::To<engine::Color>(
      text, [t] { return t->color; }, [t](engine::Color c) { t->color = c; }, engine::Color(1, 0, 0, 1), 0.12f)
      .SetLoops(6, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear);
}

void FishingPanel::SuccessUpgrade(FishingUpgradeType type) {
  // All rows share one pair of effect objects, so a running effect is stopped before the next one
  // takes them.
  if (successUpgradeCoroutine_) StopCoroutine(successUpgradeCoroutine_);
  successUpgradeCoroutine_ = StartCoroutine(SuccessUpgradeFx(type));
}

engine::Routine FishingPanel::SuccessUpgradeFx(FishingUpgradeType type) {
  engine::Handle<FishingPanel> self(this);
  engine::GameObject* wave = upgradeFxWave.get();
  engine::GameObject* frame = upgradeFxFrame.get();
  if (!wave || !frame) co_return;
  // The copies are made once and then moved from row to row. On reuse they are hidden first, since
  // a run that was stopped may have left them on.
  if (!curUpgradeFxWave) {
    curUpgradeFxWave = engine::Handle<engine::GameObject>(engine::Instantiate(wave, frame->transform()->parent()));
    curUpgradeFxFrame = engine::Handle<engine::GameObject>(engine::Instantiate(frame, frame->transform()->parent()));
  } else {
    curUpgradeFxWave->SetActive(false);
    if (curUpgradeFxFrame) curUpgradeFxFrame->SetActive(false);
  }
  engine::Button* button = GetUpgradeButton(type);
  engine::Transform* into = button ? button->transform()->Find("FrameImage") : nullptr;
  engine::GameObject* w = curUpgradeFxWave.get();
  engine::GameObject* f = curUpgradeFxFrame.get();
  if (!into || !w || !f) co_return;
  // The row is scaled and placed on its own, so the parent changes without keeping the world
  // position, and the template's local position is applied again afterwards.
  w->transform()->SetParent(into, false);
  f->transform()->SetParent(into, false);
  w->transform()->SetLocalPosition(wave->transform()->localPosition());
  f->transform()->SetLocalPosition(frame->transform()->localPosition());
  w->SetActive(true);
  // The shine sweeps across the row and fades as it leaves.
  if (auto* image = w->GetComponent<engine::Image>()) {
    // Both tweens below belong to the image, so this ends what is left of an earlier sweep before
    // fill and alpha are reset.
    engine::Tween::Kill(image);
    image->SetFillAmount(0);
    image->color.a = 1;
    engine::Tween::To<float>(
        image, [image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); }, 1.0f, 0.15f)
        .SetEase(engine::Ease::Linear);
    // The sweep takes 0.15 seconds and the fade starts at 0.13, so the shine is gone at 0.21,
    // before the frame lights up at 0.25.
    engine::Tween::To<float>(
        image, [image] { return image->color.a; }, [image](float v) { image->color.a = v; }, 0.0f, 0.08f)
        .SetDelay(0.13f)
        .SetEase(engine::Ease::Linear);
  }
  co_await engine::WaitForSeconds{0.25f};
  // The panel may be destroyed during a wait. The handle has to be tested first, because the
  // second test already reads a member. The wave goes off at 0.35 seconds and the frame at 1.35.
  if (!self || !curUpgradeFxFrame) co_return;
  curUpgradeFxFrame->SetActive(true);
  co_await engine::WaitForSeconds{0.1f};
  if (!self || !curUpgradeFxWave) co_return;
  curUpgradeFxWave->SetActive(false);
  co_await engine::WaitForSeconds{1.0f};
  if (!self || !curUpgradeFxFrame) co_return;
  curUpgradeFxFrame->SetActive(false);
}

void FishingPanel::ShowTip(FishingUpgradeType type) {
  engine::GameObject* tips = tipsPanel.get();
  if (!tips) return;
  tips->SetActive(true);
  SetText(tips->transform(), "Panel/TopText", Text("Text_Tips"));
  std::string key, sprite;
  switch (type) {
    case FishingUpgradeType::depth: key = "Text_Fishing_DepthTips", sprite = depthTipsSprite; break;
    case FishingUpgradeType::fishCount: key = "Text_Fishing_FishCountTips", sprite = fishCountTipsSprite; break;
    case FishingUpgradeType::protectDepth: key = "Text_Fishing_ProtectDepthTips", sprite = protectDepthTipsSprite; break;
    // The other kinds have no tip: the text is cleared and the picture hidden, so nothing of an
    // earlier tip remains.
    default: break;
  }
  SetText(tips->transform(), "Panel/OutlineFrameBg/Text", key.empty() ? std::string() : Text(key));
  if (engine::Transform* picture = tips->transform()->Find("Panel/TipsImage")) {
    if (auto* image = picture->gameObject()->GetComponent<engine::Image>()) image->sprite = sprite;
    picture->gameObject()->SetActive(!sprite.empty());
  }
}

void FishingPanel::HideTip() {
  if (engine::GameObject* tips = tipsPanel.get()) tips->SetActive(false);
}

void FishingPanel::StartButtonClick() {
  FishingGameManager* m = Manager();
  // Without tries left, the click leads to the offer for more and never reaches the manager.
  if (m->iceFishingCount <= 0) {
    ShowFishCountAd();
    ToastManager::Show(Text("Text_IceFishCountNoEnough"), 1, ResourcesType::None);
    return;
  }
  // A second click during a cast, or one while a catch is unpaid, must not begin another cast.
  if (m->gameStart || m->pendingResult()) return;
  m->GamePrepare();
  if (gameStart) gameStart->SetActive(false);
  if (gamingParent) gamingParent->SetActive(true);
  if (GameManager* gm = Gm()) {
    // The sounds come 0.5 and 0.7 seconds after the click. The callbacks capture nothing of the
    // panel, so it may close in between, and they look for the audio manager only when they run.
    gm->DelayAction(0.5f, [] {
      if (AudioManager::instance) AudioManager::instance->Woosh();
    });
    gm->DelayAction(0.7f, [] {
      if (AudioManager::instance) AudioManager::instance->Fishing();
    });
  }
}

}  // namespace driftholm::MInigame_Fishing

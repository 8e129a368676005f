/*
 * Runs the recruitment screen: it builds the sheet and its pop-ups in code, offers up to three
 * survivors and lets the player pair picks with roster survivors to be replaced. Showing the panel
 * initialises it once, then either restores the saved round or draws a new offer, and refreshes
 * the texts. Card clicks arrive at one entry point that splits them into offered and roster cards,
 * each kind with its own selection list and remaining count. Extra picks raise all the pick
 * counters together and are saved at once, so a reopened round keeps them. The layout must exist
 * before listeners are attached, and the dropdowns need their options before their saved values.
 */
#include "game/panels/SurvivorPanel.h"

#include <algorithm>

#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/core/Currency.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "engine/Log.h"
#include "game/panels/SurvivorWidgets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using engine::Color;
using engine::Handle;
using engine::Vec2;
using survivor_widgets::SetText;
using survivor_widgets::Translate;

namespace {
const Color kGreen{0.25f, 0.62f, 0.35f, 1};
const Color kBlue{0.25f, 0.45f, 0.7f, 1};
const Color kGrey{0.35f, 0.38f, 0.44f, 1};
const Color kRed{0.7f, 0.28f, 0.25f, 1};
// Text on the light pop-up windows.
const Color kInk{0.28f, 0.17f, 0.08f, 1};

// Wraps a raw pointer in a handle. The type is deduced, except where a text is stored as its base:
// H<engine::TextGraphic> turns the label into the type the panel's text fields use.
template <class T>
Handle<T> H(T* p) {
  return Handle<T>(p);
}
}  // namespace

// ---------------------------------------------------------------- the layout

void SurvivorPanel::Awake() { Build(); }

// Hiding the panel leaves the status subscription in place, so it has to be dropped here, before
// the callback's captured pointer goes stale.
void SurvivorPanel::OnDestroy() { UnsubscribeStatus(); }

// Both Awake and Init call this, whichever runs first, so built_ keeps a second call from making a
// duplicate layout.
void SurvivorPanel::Build() {
  if (built_) return;
  built_ = true;
  using namespace survivor_widgets;
  engine::Image* sheet = Img(transform(), "Sheet", {0, 0}, {0, 0}, {0.07f, 0.12f, 0.19f, 0.97f});
  auto* sr = sheet->rectTransform();
  // Anchors at opposite corners with a zero size delta stretch the sheet over its whole parent,
  // whatever the parent's size.
  sr->SetAnchorMin({0, 0});
  sr->SetAnchorMax({1, 1});
  sr->SetSizeDelta({0, 0});
  engine::Transform* s = sheet->transform();
  Label(s, "Title", {0, 600}, {500, 60}, 40)->text = "";
  retrunPanelBtn = H(Btn(s, "retrunPanelBtn", {310, 600}, {90, 70}, kRed, 34));
  retrunPanelBtn->gameObject()->GetComponent<engine::Image>()->sprite = "btn_close";
  refTrans = H(Rect(s, "refTrans", {0, 390}, {720, 300})->transform());
  curSelectCount_Text = H<engine::TextGraphic>(Label(s, "curSelectCount_Text", {-200, 210}, {300, 40}, 26));
  addBtn = H(Btn(s, "addBtn", {200, 210}, {260, 56}, kBlue, 24));
  freediaBtn = H(Btn(s, "freediaBtn", {-240, 130}, {230, 70}, kGreen, 24));
  Rect(freediaBtn->transform(), "Icon", {-40, 19.4f}, {40, 30});
  Label(freediaBtn->transform(), "Count", {60, 19.4f}, {100, 30}, 20);
  // Takes the same place and size as freediaBtn, so only one of the two should be visible at a
  // time.
  diaBtn = H(Btn(s, "diaBtn", {-240, 130}, {230, 70}, kBlue, 22));
  diamondtRefresh = H<engine::TextGraphic>(BtnText(diaBtn.get()));
  // The label on the button's upper half, the price (the diamond's icon and the amount) on its lower.
  diamondtRefresh->rectTransform()->SetAnchoredPosition({0, 14});
  diamondtRefresh->rectTransform()->SetSizeDelta({216, 30});
  // The field holds the base text type; the best-fit settings belong to engine::Text, hence the
  // cast. Long translations can then shrink from 22 down to 14 to stay in the upper half.
  if (auto* t = dynamic_cast<engine::Text*>(diamondtRefresh.get())) {
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    t->resizeTextMaxSize = 22;
  }
  diamondSpend = H<engine::TextGraphic>(Label(diaBtn->transform(), "diamondSpend", {14, -16}, {80, 28}, 22));
  diamondSpend->gameObject()->GetComponent<engine::Text>()->alignment = engine::TextAnchor::MiddleLeft;
  // Child of the price label and anchored to the middle of its left edge, so icon and left-aligned
  // amount move together. It takes no raycasts, which leaves clicks to the button beneath.
  if (engine::Image* icon = Img(diamondSpend->transform(), "Icon", {-14, 0}, {24, 24}, {1, 1, 1, 1})) {
    icon->sprite = "icon_Diamond";
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    auto* ir = icon->rectTransform();
    ir->SetAnchorMin({0, 0.5f});
    ir->SetAnchorMax({0, 0.5f});
  }
  updateSurBtn = H(Btn(s, "updateSurBtn", {200, 130}, {260, 70}, kGreen, 26));
  updateSur_1 = H<engine::TextGraphic>(BtnText(updateSurBtn.get()));
  // Kept inactive, yet UpdateText still writes the same words to it as to the button's own text.
  updateSur_2 = H<engine::TextGraphic>(Label(s, "updateSur_2", {0, 60}, {10, 10}, 1));
  updateSur_2->gameObject()->SetActive(false);
  curSurvivorCount = H<engine::TextGraphic>(Label(s, "curSurvivorCount", {0, 60}, {500, 40}, 28));
  qualityDropDown = H(DropDown(s, "qualityDropDown", {-200, 0}, {240, 50}));
  careerDropDown = H(DropDown(s, "careerDropDown", {140, 0}, {240, 50}));
  shutSiftQualityBtn = H(Btn(s, "shutSiftQualityBtn", {-50, 0}, {44, 44}, kRed, 22));
  shutSiftQualityBtn->gameObject()->GetComponent<engine::Image>()->sprite = "btn_close";
  shutSiftCareerBtn = H(Btn(s, "shutSiftCareerBtn", {290, 0}, {44, 44}, kRed, 22));
  shutSiftCareerBtn->gameObject()->GetComponent<engine::Image>()->sprite = "btn_close";
  youSurvivors = H<engine::TextGraphic>(Label(s, "youSurvivors", {-180, -55}, {320, 40}, 26));
  youSurvivorsCount = H<engine::TextGraphic>(Label(s, "youSurvivorsCount", {180, -55}, {300, 40}, 26));
  curTrans = H(Rect(s, "curTrans", {0, -380}, {740, 560})->transform());

  // Add-pick pop-up.
  engine::GameObject* add = Popup(s, "addSurvivorPanel", {560, 460});
  // Popup returns the inner window. Contents are added to that window, but the handle keeps its
  // parent, because that is the object switched on and off to show or hide the whole pop-up. The
  // other three pop-ups follow the same pattern.
  addSurvivorPanel = H(add->transform()->parent()->gameObject());
  addSurvivorTxt = H<engine::TextGraphic>(Label(add->transform(), "addSurvivorTxt", {0, 170}, {500, 50}, 34, kInk));
  addSurvivorExplainTxt = H<engine::TextGraphic>(Label(add->transform(), "addSurvivorExplainTxt", {0, 90}, {500, 60}, 24, kInk));
  addCountAdsBtn = H(Btn(add->transform(), "addCountAdsBtn", {-130, -60}, {230, 80}, kBlue, 24));
  SetText(BtnText(addCountAdsBtn.get()), "");
  addSurvivorTxt1 = H<engine::TextGraphic>(Label(add->transform(), "addSurvivorTxt1", {-130, 10}, {230, 40}, 22, kInk));
  addCountResBtn = H(Btn(add->transform(), "addCountResBtn", {130, -60}, {230, 80}, kGreen, 24));
  spendResCountTxt = H<engine::TextGraphic>(BtnText(addCountResBtn.get()));
  addOffBtn = H(Btn(add->transform(), "addOffBtn", {0, -180}, {200, 60}, kGrey, 24));

  // Replace-or-raise prompt.
  engine::GameObject* replace = Popup(s, "replaceOrRaisePanel", {600, 420});
  replaceOrRaisePanel = H(replace->transform()->parent()->gameObject());
  replaceOrRaiseExplainTxt = H<engine::TextGraphic>(Label(replace->transform(), "replaceOrRaiseExplainTxt", {0, 100}, {540, 140}, 26, kInk));
  replaceBtn = H(Btn(replace->transform(), "replaceBtn", {-140, -70}, {240, 80}, kBlue, 26));
  raiseBtn = H(Btn(replace->transform(), "raiseBtn", {140, -70}, {240, 80}, kGreen, 26));
  replaceOffBtn = H(Btn(replace->transform(), "replaceOffBtn", {0, -170}, {200, 56}, kGrey, 24));

  // Gained and lost list.
  engine::GameObject* list = Popup(s, "showGetAndLostPanel", {700, 1000});
  showGetAndLostPanel = H(list->transform()->parent()->gameObject());
  engine::GameObject* frame = Rect(list->transform(), "parentTrans", {0, 0}, {680, 570});
  parentTrans = H(frame->transform());
  Label(frame->transform(), "GetTitle", {0, 240}, {400, 40}, 28, kInk)->text = "";
  getTrans = H(Rect(frame->transform(), "getTrans", {0, 120}, {660, 220})->transform());
  // A sibling of lostTrans, not its parent: switching the background alone does not switch the
  // lost cards. It is 320 high against 220 for the cards, around the same centre.
  lostBg = H(Img(frame->transform(), "lostBg", {0, -230}, {660, 320}, {0.35f, 0.12f, 0.12f, 0.6f})->gameObject());
  lostBg->GetComponent<engine::Image>()->raycastTarget = false;
  lostTrans = H(Rect(frame->transform(), "lostTrans", {0, -230}, {660, 220})->transform());
  goBackBtn = H(Btn(list->transform(), "goBackBtn", {-150, -430}, {240, 80}, kGrey, 26));
  confirmBtn = H(Btn(list->transform(), "confirmBtn", {150, -430}, {240, 80}, kGreen, 26));

  // High-quality warning.
  engine::GameObject* high = Popup(s, "highQualityPanel", {700, 720});
  highQualityPanel = H(high->transform()->parent()->gameObject());
  secondSurvivorTxt = H<engine::TextGraphic>(Label(high->transform(), "secondSurvivorTxt", {0, 300}, {600, 50}, 34, kInk));
  secondExplainTxt = H<engine::TextGraphic>(Label(high->transform(), "secondExplainTxt", {0, 230}, {640, 70}, 24, kInk));
  highTrans = H(Rect(high->transform(), "highTrans", {0, 40}, {680, 300})->transform());
  noMoreBtn = H(Btn(high->transform(), "noMoreBtn", {-200, -170}, {56, 56}, {0.9f, 0.9f, 0.9f, 1}, 22));
  // The tick lies on top of its button, so it is taken out of raycasts to let the button receive
  // the click.
  noMoreTick = H(survivor_widgets::Img(noMoreBtn->transform(), "noMoreTick", {0, 0}, {40, 40}, {0.2f, 0.75f, 0.3f, 1}, "badge")->gameObject());
  noMoreTick->GetComponent<engine::Image>()->raycastTarget = false;
  noMoreTxt = H<engine::TextGraphic>(Label(high->transform(), "noMoreTxt", {40, -170}, {380, 50}, 24, kInk));
  retrurnBtn = H(Btn(high->transform(), "retrurnBtn", {-150, -280}, {240, 80}, kGrey, 26));
  secondConfirmBtn = H(Btn(high->transform(), "secondConfirmBtn", {150, -280}, {240, 80}, kGreen, 26));
}

// ---------------------------------------------------------------- initialisation

void SurvivorPanel::Init() {
  // The guard matters because a second run would attach every listener twice, and one click would
  // then act two times, for example paying twice for a pick.
  if (isInit) return;
  isInit = true;
  Build();
  // Skips a button that is missing and registers the panel as the listener's owner.
  auto click = [this](Handle<engine::Button>& b, std::function<void()> fn) {
    if (b) b->onClick.Add(std::move(fn), this);
  };
  click(retrunPanelBtn, [this] { ClosePanel(false); });
  click(updateSurBtn, [this] { JudgetoShowOrReplace(); });
  click(diaBtn, [this] { JudgeDimondRefresh(); });
  click(freediaBtn, [this] { FreeRefresh(); });
  click(addBtn, [this] { ShowOrHideAddCountPanel(true); });
  click(addOffBtn, [this] { addSurvivorPanel->SetActive(false); });
  click(addCountAdsBtn, [this] { PlayAdsAddCount(); });
  click(addCountResBtn, [this] { UseResAddCount(); });
  click(replaceOffBtn, [this] { replaceOrRaisePanel->SetActive(false); });
  // Only closes the prompt; the player goes on to mark roster survivors on the panel itself.
  click(replaceBtn, [this] { replaceOrRaisePanel->SetActive(false); });
  click(raiseBtn, [this] { RaiseCapacity(); });
  click(goBackBtn, [this] { ShowOrHideGetAndLostPanel(false); });
  // The list is closed first, so whatever OnConfirm opens or changes happens with the list already
  // out of the way.
  click(confirmBtn, [this] {
    ShowOrHideGetAndLostPanel(false);
    OnConfirm();
  });
  if (qualityDropDown) qualityDropDown->onValueChanged.Add([this](int v) { OnQualityChanged(v); }, this);
  if (careerDropDown) careerDropDown->onValueChanged.Add([this](int v) { OnCareerChanged(v); }, this);
  // Clearing a filter means choosing option 0, the "all" entry that ReloadLangauage puts first in
  // both dropdowns.
  click(shutSiftQualityBtn, [this] { qualityDropDown->SetValue(0); });
  click(shutSiftCareerBtn, [this] { careerDropDown->SetValue(0); });
  click(retrurnBtn, [this] { highQualityPanel->SetActive(false); });
  click(secondConfirmBtn, [this] {
    UseDimondRefresh();
    highQualityPanel->SetActive(false);
  });
  click(noMoreBtn, [this] { SetNoMoreTick(); });

  isNomore = PlayerPrefsDictionary::GetInt(kNoMoreKey, 0) == 1;
  ReloadLangauage();  // the dropdowns need their options before their saved values
  // The saved value is an option index. Both dropdowns have six options, so it is held to 0..5; a
  // stored 9 would select 5.
  if (qualityDropDown) qualityDropDown->SetValue(std::clamp(PlayerPrefsDictionary::GetInt(kQualitySiftKey, 0), 0, 5));
  if (careerDropDown) careerDropDown->SetValue(std::clamp(PlayerPrefsDictionary::GetInt(kCareerSiftKey, 0), 0, 5));
  isHighQuality = PlayerPrefsDictionary::GetInt(kHighQualityKey, 0) == 1;
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLangauage(); }, this);
}

// ---------------------------------------------------------------- opening and closing

void SurvivorPanel::ShowPanel(const PanelArgs& /*paramArray*/) {
  if (!isInit) Init();
  auto* roster = SurvivorManager::Instance();
  // Set when the last round is over, or on first use. Reopening the panel in the middle of a round
  // skips this block and keeps the offer, the marks and the counts.
  if (isFinish) {
    isFinish = false;
    // Read before the flag is set further down. UpdateSurvivorPanel reads the same flag, so
    // setting it earlier would make a new round load the stored offer instead of drawing one.
    const bool restored = PlayerPrefsDictionary::GetFlag(SurvivorManager::Survivors_RoundSave, false);
    remainingSelectCount = 1;
    remianCount = 1;
    if (restored) {
      // At most three picks, as many as there are offer slots. The second clamp uses the first
      // result as its upper limit: a stored 2 and 3 become 2 and 2. The lower limit of 1 on the
      // first keeps the second range valid.
      remainingSelectCount = std::clamp(PlayerPrefsDictionary::GetInt(kRoundSelectKey, 1), 1, 3);
      remianCount = std::clamp(PlayerPrefsDictionary::GetInt(kRoundRemainKey, remainingSelectCount), 1, remainingSelectCount);
    }
    UpdateSurvivorPanel();
    curSelectCount = 0;
    // Both budgets start equal: one for offered cards still to pick, one for roster cards still to
    // mark. The click handlers then count each down on its own.
    noSceneRemainCount = SceneRemainCount = remianCount;
    SubscribeStatus();
  }
  // From here the round counts as started, so a later session restores this offer and its picks
  // rather than drawing again.
  PlayerPrefsDictionary::SetInt(SurvivorManager::Survivors_RoundSave, 1);
  SaveRoundPicks();
  SetRefreshButtons();
  UpdateCountDisplay();
  UpdateText();
  isActive = true;
  gameObject()->SetActive(true);
  // The resource bar over the panel, without its jump buttons.
  if (auto* ui = UIManager::Instance()) {
    ui->ShowPopUI("ResPanel", PanelArgs{std::vector<ResourcesType>{ResourcesType::Wood, ResourcesType::Coin,
                                                                   ResourcesType::Diamond, ResourcesType::Gear,
                                                                   ResourcesType::Food, ResourcesType::Metal},
                                        std::string("SurvivorPanel")});
  }
  CombinedSifting();
  if (qualityDropDown) qualityDropDown->RefreshShownValue();
  RrefreshIsExplore();
  SortSurvivorSceneItemList();
  (void)roster;
}

void SurvivorPanel::HidePanel() {
  isActive = false;
  gameObject()->SetActive(false);
  // Closes the warning as well, otherwise it would still be open the next time the panel is shown.
  if (IsHighQualityShown()) highQualityPanel->SetActive(false);
}

// Goes through the UI manager rather than hiding the object directly, since the resource bar
// opened by ShowPanel has to go too.
void SurvivorPanel::ClosePanel(bool /*isClose*/) {
  if (auto* ui = UIManager::Instance()) {
    ui->HideUI("ResPanel");
    ui->HideUI("SurvivorPanel");
  }
}

void SurvivorPanel::SubscribeStatus() {
  // A nonzero token means already subscribed. ShowPanel calls this at the start of each round, so
  // without the check callbacks would pile up.
  if (statusToken_) return;
  statusToken_ = RaftCharPathManager::StatusRefreshAction.Add([this](Character* c) { RrefreshCurSceneSurvivorStatus(c); }, this);
}

void SurvivorPanel::UnsubscribeStatus() {
  if (statusToken_) RaftCharPathManager::StatusRefreshAction.Remove(statusToken_);
  // Zeroing the token makes a repeated call harmless and lets SubscribeStatus register again.
  statusToken_ = 0;
}

void SurvivorPanel::SaveRoundPicks() {
  PlayerPrefsDictionary::SetInt(kRoundSelectKey, remainingSelectCount);
  PlayerPrefsDictionary::SetInt(kRoundRemainKey, remianCount);
}

// ---------------------------------------------------------------- the offer

void SurvivorPanel::UpdateSurvivorPanel() {
  auto* roster = SurvivorManager::Instance();
  // A started round takes its stored offer and works out again which of its survivors count as
  // high quality. Otherwise a new offer is drawn and handed to the roster manager to save.
  if (PlayerPrefsDictionary::GetFlag(SurvivorManager::Survivors_RoundSave, false)) {
    survivorid = roster->GetCurSurvivors();
    highQualityid = IsHighQualityList(survivorid);
  } else {
    survivorid = roster->PerformRefresh(false);
    roster->SaveOfflineGuaranteed(survivorid);
  }
  SetPanelByCurSurvivorList();
  SetPanelByCurSceneSurvivorList();
}

void SurvivorPanel::SetPanelByCurSurvivorList() {
  // Slots are made once and reused by later offers. Their centres fall at x = -235, 0 and 235,
  // which leaves gaps of 35 between slots 200 wide.
  while (survivorItemList.size() < 3) {
    const float x = -235.0f + 235.0f * static_cast<float>(survivorItemList.size());
    engine::GameObject* slot = survivor_widgets::Rect(refTrans.get(), "SurvivorItem_" + std::to_string(survivorItemList.size()),
                                             {x, 0}, {200, 290});
    auto* item = slot->AddComponent<SurvivorItem>();
    engine::GameObject* fxParent = survivor_widgets::Rect(slot->transform(), "fxParent", {0, 0}, {200, 290});
    for (int i = 0; i < 3; ++i) survivor_widgets::Rect(fxParent->transform(), "fx_" + std::to_string(i), {0, 0}, {200, 290});
    fxParent->SetActive(false);
    survivorItemList.push_back(H(item));
  }
  for (std::size_t i = 0; i < survivorItemList.size(); ++i) {
    SurvivorItem* item = survivorItemList[i].get();
    if (!item) continue;
    // An offer shorter than three hides the slots left over; a longer one would show only its
    // first three.
    if (i < survivorid.size()) {
      item->gameObject()->SetActive(true);
      item->RefreshSurvivor(survivorid[i]);
    } else {
      item->gameObject()->SetActive(false);
    }
  }
}

// Returns null for an index out of range, an empty slot or a slot whose card has not been made
// yet, so callers must check.
Survivor* SurvivorPanel::OfferCard(int i) const {
  if (i < 0 || i >= static_cast<int>(survivorItemList.size())) return nullptr;
  SurvivorItem* item = survivorItemList[static_cast<std::size_t>(i)].get();
  return item ? item->survivor.get() : nullptr;
}

// Searches the roster slots by unique id, passing over slots without a card, and returns null when
// none matches.
Survivor* SurvivorPanel::RosterCard(int uniqueId) const {
  for (const auto& slot : survivorSceneItemList) {
    Survivor* card = slot ? slot->survivor.get() : nullptr;
    if (card && card->uniqueId == uniqueId) return card;
  }
  return nullptr;
}

// ---------------------------------------------------------------- picking and marking

void SurvivorPanel::OnSurvivorClicked(Survivor* survivor) {
  if (!survivor) return;
  // Offered survivors have no unique id yet and carry 0; a nonzero id marks a card from the
  // roster.
  if (survivor->uniqueId != 0) {
    HandleAddedSurvivorClick(survivor);
  } else {
    HandleAvailableSurvivorClick(survivor);
  }
  UpdateCountDisplay();
}

namespace {
bool Holds(const std::vector<Handle<Survivor>>& list, const Survivor* s) {
  return std::any_of(list.begin(), list.end(), [s](const Handle<Survivor>& h) { return h.get() == s; });
}
// Also removes handles whose card no longer exists, so dead entries do not linger at the front,
// where the oldest pick is looked up.
void Drop(std::vector<Handle<Survivor>>& list, const Survivor* s) {
  std::erase_if(list, [s](const Handle<Survivor>& h) { return h.get() == s || !h; });
}
}  // namespace

// Works as a toggle: a marked card is unmarked and gives its place back, an unmarked one is added
// at the end, which keeps the list in order of marking.
void SurvivorPanel::HandleAddedSurvivorClick(Survivor* survivor) {
  if (Holds(selectedToReplace, survivor)) {
    Drop(selectedToReplace, survivor);
    survivor->isSelected = false;
    ++SceneRemainCount;
    --yourCount;
    return;
  }
  if (SceneRemainCount <= 0 && !selectedToReplace.empty()) {
    // This changes neither list nor counts itself. It relies on the toggle's change coming back
    // through this handler, where the first branch unmarks the oldest card. With a budget of 1 and
    // A marked, clicking B turns A off (remaining 0 to 1, yourCount 1 to 0), then B is added
    // (remaining 0, yourCount 1).
    if (Survivor* oldest = selectedToReplace.front().get(); oldest && oldest->itemBtn) oldest->itemBtn->SetIsOn(false);
  }
  selectedToReplace.push_back(H(survivor));
  ++yourCount;
  survivor->isSelected = true;
  --SceneRemainCount;
}

// Same scheme as for roster cards, but with the offer's own list, budget and count, so picking an
// offered survivor never uses up a roster mark.
void SurvivorPanel::HandleAvailableSurvivorClick(Survivor* survivor) {
  if (Holds(selectedToAdd, survivor)) {
    Drop(selectedToAdd, survivor);
    survivor->isSelected = false;
    ++noSceneRemainCount;
    --curSelectCount;
    return;
  }
  if (noSceneRemainCount <= 0 && !selectedToAdd.empty()) {
    if (Survivor* oldest = selectedToAdd.front().get(); oldest && oldest->itemBtn) oldest->itemBtn->SetIsOn(false);
  }
  selectedToAdd.push_back(H(survivor));
  ++curSelectCount;
  --noSceneRemainCount;
  survivor->isSelected = true;
}

namespace {
template <class F>
void EachCard(const std::vector<Handle<SurvivorItem>>& offer, const std::vector<Handle<SurvivorItem>>& roster, F&& fn) {
  // Walks the slots, not the selection lists, so a callback that turns toggles off may change the
  // selections during the loop.
  for (const auto* list : {&offer, &roster}) {
    for (const auto& slot : *list) {
      if (Survivor* card = slot ? slot->survivor.get() : nullptr) fn(card);
    }
  }
}
}  // namespace

void SurvivorPanel::UpdateTogglesInteractable() {
  EachCard(survivorItemList, survivorSceneItemList, [](Survivor* card) {
    // Touches only cards that are switched on; ReseTogglesInteractable does the same for every
    // card.
    if (card->itemBtn && card->itemBtn->isOn()) card->itemBtn->SetInteractable(true);
  });
}

void SurvivorPanel::ReseTogglesOn() {
  EachCard(survivorItemList, survivorSceneItemList, [](Survivor* card) {
    if (card->itemBtn) card->itemBtn->SetIsOn(false);
  });
}

void SurvivorPanel::ReseTogglesInteractable() {
  EachCard(survivorItemList, survivorSceneItemList, [](Survivor* card) {
    if (card->itemBtn) card->itemBtn->SetInteractable(true);
  });
}

// Empties the lists alone; counters and the cards' isSelected flags stay as they are. Turn toggles
// off before this: the click handlers treat a card missing from its list as newly picked.
void SurvivorPanel::ClearSelections() {
  selectedToAdd.clear();
  selectedToReplace.clear();
}

// ---------------------------------------------------------------- extra picks

void SurvivorPanel::ShowOrHideAddCountPanel(bool isShow) {
  // With three picks already granted the pop-up stays shut, which caps the extra picks at two per
  // round.
  if (isShow && remainingSelectCount <= 2) addSurvivorPanel->SetActive(true);
  UpdateAddDes();
}

void SurvivorPanel::PlayAdsAddCount() {
  if (GameManager* gm = GameManager::Instance()) {
    // The ad may end after the panel is gone, so the callback holds a handle and grants the pick
    // only if the panel still exists.
    gm->PlayAd("Survivors_Ads_Count", [self = Handle<SurvivorPanel>(this)] {
      if (SurvivorPanel* p = self.get()) p->AddSelectCount();
    });
  }
}

void SurvivorPanel::UseResAddCount() {
  const int price = SurvivorManager::Instance()->SJD.survivorBaseDatas.AddSurvivorCount;
  GameManager* gm = GameManager::Instance();
  // The pick is granted only once UseResource reports success; any failure ends in the toast with
  // the counters untouched.
  if (!gm || !gm->UseResource(ResourcesType::Diamond, Currency(price), "AddCount")) {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
    return;
  }
  AddSelectCount();
}

// Shared by the ad and the diamond route. Totals and both budgets rise together so they stay in
// step: with 1 pick already used, the total goes from 1 to 2 and the offer budget from 0 to 1,
// leaving the first pick in place.
void SurvivorPanel::AddSelectCount() {
  ++remainingSelectCount;
  ++remianCount;
  ++noSceneRemainCount;
  ++SceneRemainCount;
  SaveRoundPicks();
  JudgRemainingSelectCount();
  UpdateAddDes();
  UpdateCountDisplay();
  UpdateTogglesInteractable();
}

void SurvivorPanel::JudgRemainingSelectCount() {
  // The third pick is the last, so the pop-up closes itself as soon as it is granted.
  if (remainingSelectCount > 2 && addSurvivorPanel) addSurvivorPanel->SetActive(false);
}

// ---------------------------------------------------------------- texts

int SurvivorPanel::GetCurCompareTotal() const { return static_cast<int>(SurvivorGameManager::CampCapacity()); }

void SurvivorPanel::ReloadLangauage() {
  const auto& text = G::dc().Ltext.TextData;
  // The order is fixed, because the filters are saved as positions in these lists; moving an entry
  // would change what a stored filter means.
  const std::vector<std::string> qualities = {text.Survivors_All,      text.Survivors_Ordinary, text.Survivors_Advanced,
                                              text.Survivors_Rare,     text.Survivors_Epic,     text.Survivors_Legend};
  if (engine::Dropdown* dd = qualityDropDown.get()) {
    std::vector<engine::OptionData> options;
    for (const auto& key : qualities) options.push_back({Translate(key), ""});
    dd->SetOptions(options);
  }
  if (engine::Dropdown* dd = careerDropDown.get()) {
    std::vector<engine::OptionData> options = {{Translate(text.Survivors_All), ""}, {Translate(text.Survivors_NoCareer), ""}};
    for (const char* key : {"Survivors_Career_Fish", "Survivors_Career_Chef", "Survivors_Career_Porter", "Survivors_Career_Cleaner"}) {
      options.push_back({Translate(key), ""});
    }
    dd->SetOptions(options);
  }
  if (engine::Transform* title = transform()->Find("Sheet/Title")) {
    SetText(title->gameObject()->GetComponent<engine::Text>(), Translate(text.Survivors_Text));
  }
  SetText(secondSurvivorTxt.get(), Translate(text.Text_Survivor));
  SetText(secondExplainTxt.get(), Translate(text.SecondExplainTxt));
  SetText(noMoreTxt.get(), Translate(text.NoMoreTxt));
  const auto& buttons = G::dc().Ltext.ButtonData;
  SetText(survivor_widgets::BtnText(replaceBtn.get()), Translate(buttons.Button_Replace));
  SetText(survivor_widgets::BtnText(raiseBtn.get()), Translate(buttons.Button_Raise));
  SetText(survivor_widgets::BtnText(replaceOffBtn.get()), Translate(buttons.Button_Back));
  SetText(survivor_widgets::BtnText(addOffBtn.get()), Translate(buttons.Button_Back));
  SetText(survivor_widgets::BtnText(goBackBtn.get()), Translate(buttons.Button_Back));
  SetText(survivor_widgets::BtnText(retrurnBtn.get()), Translate(buttons.Button_Back));
  SetText(survivor_widgets::BtnText(confirmBtn.get()), Translate(buttons.Button_ConFirm));
  SetText(survivor_widgets::BtnText(secondConfirmBtn.get()), Translate(buttons.Button_ConFirm));
  SetText(survivor_widgets::BtnText(addCountAdsBtn.get()), Translate(buttons.Button_Video));
  SetText(survivor_widgets::BtnText(freediaBtn.get()), Translate(buttons.Button_Free));
  SetText(survivor_widgets::BtnText(addBtn.get()), Translate(text.Text_Survivor) + " +1");
  // During Init the panel is not active yet, so these are skipped; ShowPanel fills them in once
  // the round's counts are known.
  if (isActive) {
    UpdateText();
    UpdateCountDisplay();
  }
}

void SurvivorPanel::UpdateText() {
  const auto& text = G::dc().Ltext.TextData;
  auto* roster = SurvivorManager::Instance();
  // Counts only the survivors of the current world, shown against the camp's capacity, for example
  // "7/10".
  const int size = static_cast<int>(roster->GetSurvivors(GameManager::Instance()->WorldId).size());
  SetText(curSurvivorCount.get(), Translate(text.Survivors_Text) + " " + std::to_string(size) + "/" + std::to_string(GetCurCompareTotal()));
  SetText(replaceOrRaiseExplainTxt.get(), Translate(text.Text_ReplaceExplain));
  SetText(updateSur_1.get(), Translate(text.Text_UpdateSurvivors));
  SetText(updateSur_2.get(), Translate(text.Text_UpdateSurvivors));
  SetText(diamondtRefresh.get(), Translate(text.Text_diamondRefresh));
  SetText(youSurvivors.get(), Translate(text.Text_YoursSurvivors));
  SetText(diamondSpend.get(), Currency(roster->GetRefreshDiamondValue(roster->diamondCount)).ToString());
}

void SurvivorPanel::UpdateCountDisplay() {
  const std::string select = Translate(G::dc().Ltext.TextData.Text_Select);
  SetText(curSelectCount_Text.get(), select + " " + std::to_string(curSelectCount) + "/" + std::to_string(remianCount));
  // Marked roster survivors against offered picks: two picks with one mark reads "1/2". The count
  // is floored at 0 for display.
  SetText(youSurvivorsCount.get(), select + " " + std::to_string(std::max(0, yourCount)) + "/" + std::to_string(curSelectCount));
}

// Here the picks are set against remainingSelectCount, the total granted this round, while the
// main panel's line uses remianCount. Called again after each extra pick so the open pop-up shows
// the new total.
void SurvivorPanel::UpdateAddDes() {
  const auto& text = G::dc().Ltext.TextData;
  SetText(addSurvivorExplainTxt.get(),
          Translate(text.Text_SelectExplain) + " " + std::to_string(curSelectCount) + "/" + std::to_string(remainingSelectCount));
  SetText(spendResCountTxt.get(), Currency(SurvivorManager::Instance()->SJD.survivorBaseDatas.AddSurvivorCount).ToString());
  SetText(addSurvivorTxt.get(), Translate(text.Text_Survivor) + " +1");
  SetText(addSurvivorTxt1.get(), Translate(text.Text_Survivor) + " +1");
}

}  // namespace driftholm

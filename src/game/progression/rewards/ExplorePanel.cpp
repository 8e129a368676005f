/*
 * Drives a voyage screen whose manager is in one of four states: choosing crew and cargo, under
 * way, waiting for its rewards to be claimed, or under repair. Opening it wires the widgets once,
 * then reads the manager's state, shows the matching section and fills it. Crew cards report taps
 * to the panel, which owns the list of chosen ids and calls back into the cards to clear their
 * ticks. The confirm button works in two presses that share one flag and one food price. The last
 * part builds the widget tree and hands the panel its handles.
 */
#include "game/progression/rewards/ExplorePanel.h"

#include <algorithm>
#include <cmath>

#include "engine/AssetsPrefabs.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorManager.h"
#include "engine/Tween.h"
#include "game/core/AudioManager.h"
#include "game/core/CameraManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/progression/rewards/ChestOpenWindow.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/ui/Icons.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"
#include "game/ui/Translate.h"
#include "game/core/Ids.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

using namespace uibuild;

namespace {
// Callers fetch the manager anew on each use and test for null, so the panel keeps no pointer of
// its own that could go stale.
ExploreMgr* Mgr() { return ExploreMgr::IsNull() ? nullptr : ExploreMgr::Instance(); }
void SetText(const engine::Handle<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.get()) x->text = s;
}
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}
template <class C>
void ShowC(const engine::Handle<C>& c, bool on) {
  if (C* x = c.get()) x->gameObject()->SetActive(on);
}
// Swaps the sprite and nothing more. A grey button still takes clicks, so a click handler has to
// check its own conditions again, as NextClick does.
void Green(const engine::Handle<engine::Button>& b, bool green) {
  if (engine::Button* x = b.get()) {
    if (auto* img = x->gameObject()->GetComponent<engine::Image>()) img->sprite = green ? "btn_green" : "btn_grey";
  }
}
void OnClick(const engine::Handle<engine::Button>& b, std::function<void()> f, const engine::Object* owner) {
  if (engine::Button* x = b.get()) x->onClick.Add(std::move(f), owner);
}
constexpr engine::Color kInk{0.16f, 0.2f, 0.3f, 1};
}  // namespace

// ---------------------------------------------------------------- the cards

void ExploreSruvivorItem::Init(int sid) {
  gameObject()->SetActive(true);
  SId = sid;
  // Both flags are cleared before the state is read, because UpdateSurvivorState uses the old
  // IsSleep when it draws a cooking survivor. IsSelect is not touched here; the panel clears it
  // through ResetState before it hands out ids again.
  IsSleep = false;
  IsCooking = false;
  if (!SurvivorManager::IsNull()) {
    for (const auto& s : SurvivorManager::Instance()->GetSurvivors(GameManager::Instance()->WorldId)) {
      if (s.uniqueId != sid) continue;
      SetText(NameText, SurvivorManager::Instance()->GetSurvivorName(s.survivorId));
    }
  }
  UpdateSurvivorState();
}

// Refreshes one card from the live character and sets the Order that the panel sorts by. Cooking
// is tested before the abnormal state, so a survivor in both counts as cooking. With no character
// for the id it logs and returns, and flags, texts and Order stay as they were.
void ExploreSruvivorItem::UpdateSurvivorState() {
  Character* c = CharacterManager::IsNull() ? nullptr : CharacterManager::Instance()->GetCharacter(SId);
  if (!c) {
    engine::Log::Info("没找到Id:" + std::to_string(SId) + "的幸存者");
    return;
  }
  IsCooking = c->IsCooking;
  if (c->IsCooking) {
    // A survivor who can no longer go is taken out of the panel's choice. RemoveSelect comes back
    // through ResetState and clears IsSelect on this card, so the tick drawn at the end of this
    // method is already off.
    if (IsSelect && explorePanel) explorePanel->RemoveSelect(SId);
    Show(RestBg, !IsSleep);
    Order = 998;
  } else if (c->IsAbnormalState()) {
    if (IsSelect && explorePanel) explorePanel->RemoveSelect(SId);
    Show(RestBg, true);
    IsSleep = true;
    Order = 999;
  } else {
    Show(RestBg, false);
    // A buildId of 0 gives an empty text. Any other value is turned into its building's name and
    // wrapped as a translation key of the form Building_..._Name.
    std::string where = c->buildId ? Translate("Building_" + std::string(ToName(static_cast<BuildingType>(c->buildId))) + "_Name") : "";
    SetText(TestText, where);
    IsSleep = false;
    // Sorting is ascending, so survivors without a building (0) come first, then the others by
    // building, with cooking (998) and resting (999) at the end. This holds as long as building
    // ids stay below 998.
    Order = c->buildId;
  }
  Show(Tick, IsSelect);
}

void ExploreSruvivorItem::ResetState() {
  IsSelect = false;
  Show(Tick, false);
}

// Toggles the card in the panel's choice. Resting and cooking survivors are turned away with a
// toast before the choice is touched. Removing needs no assignment here, since RemoveSelect clears
// IsSelect through ResetState; adding takes the panel's answer, which is false when the crew is
// full, so the tick stays off.
void ExploreSruvivorItem::OnClick() {
  if (!explorePanel) return;
  if (IsSleep) {
    ToastManager::Show(LinkText("Toast_SurvivorsResting"), 2);
    return;
  }
  if (IsCooking) {
    ToastManager::Show(LinkText("Toast_SurvivorsCooking"), 2);
    return;
  }
  if (IsSelect) {
    explorePanel->RemoveSelect(SId);
  } else {
    IsSelect = explorePanel->SelectSruvivor(SId);
  }
  Show(Tick, IsSelect);
}

void ExploreRewardItem::Init(ResourcesType type, const Currency& amount, bool isEvent) {
  gameObject()->SetActive(true);
  if (Icons* i = icons.get()) i->ShowIcon(type);
  SetText(NumberText, amount.GetValueText(""));
  Show(EventTips, isEvent);
  // The label is looked up as the first child of the event badge, the place where RewardLine puts
  // it. A badge without children is skipped.
  if (engine::GameObject* tips = EventTips.get(); tips && isEvent && tips->transform()->childCount() > 0) {
    if (auto* t = tips->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()) t->text = Translate("Text_Event");
  }
}

// ---------------------------------------------------------------- the panel

void ExplorePanel::Init() {
  // ShowPanel calls this at every opening. The handlers below are added rather than replaced, so a
  // second pass would make one click run its action twice.
  if (isInit) return;
  isInit = true;
  NeedFish = Currency(0);
  ExploreMgr* m = Mgr();
  // Food per crew member, read once here. UpdateSelectText, ChangeNextButton and NextClick
  // multiply it by the number chosen, so the three must keep using the same formula.
  SruviorNeedFish = m ? m->exploreData.baseData.FishRequirements : 0;
  // Dragging recalculates the expected cargo. The opening position is set without notification, so
  // it does not come through here.
  if (engine::Slider* s = WarehouseSlider.get()) s->onValueChanged.Add([this](float) { UpdateWoodAndFish(); }, this);
  OnClick(NextBtn, [this] { NextClick(); }, this);
  OnClick(SpeedUpDiamondBtn, [this] { DiamondSpeedUp(); }, this);
  OnClick(SpeedUpAdsBtn, [] { if (ExploreMgr* x = Mgr()) x->AdsSpeedUpExplore(); }, this);
  OnClick(FreeSpeedUpAdsBtn, [this] {
    // The free button hides itself before the speed-up runs, so one opening of the panel offers it
    // once. ShowPanel decides whether it returns.
    ShowC(FreeSpeedUpAdsBtn, false);
    if (ExploreMgr* x = Mgr()) x->FreeSpeedUpExplore();
  }, this);
  OnClick(EventClaimBtn, [] { if (ExploreMgr* x = Mgr()) x->AdsExploreEvent(); }, this);
  OnClick(ClaimBtn, [] { if (ExploreMgr* x = Mgr()) x->GetReward(1); }, this);
  OnClick(DoubleBtn, [] { if (ExploreMgr* x = Mgr()) x->AdsDoubleResourceChest(); }, this);
  OnClick(EventRewardBtn, [this] { ShowEventRewardPanel(); }, this);
  OnClick(EventGetCloseBtn, [this] { HideEventRewardPanel(); }, this);
  OnClick(EventGetOKBtn, [this] { HideEventRewardPanel(); }, this);
  OnClick(MaintenanceSpeedUpAdsBtn, [] { if (ExploreMgr* x = Mgr()) x->AdsSpeedUpRepair(); }, this);
  OnClick(MaintenanceSpeedUpDiamondBtn, [this] { DiamondRepair(); }, this);
  OnClick(Bg, [] { UIManager::Instance()->HideUI(kName); }, this);
  // One action shared by the chest slot and the button beside it, so both open the same chest
  // window.
  auto openChest = [] {
    ChestOpenView view;
    view.icon = "CurrenyChest";
    view.chestType = ResourcesType::CurrenyChest;
    view.cost = 100;
    UIManager::Instance()->ShowPopUI(ChestOpenWindow::kName, PanelArgs{view});
  };
  if (ExploreRewardItem* ex = ExReward.get()) {
    // The slot has a button because RewardLine was asked for one when ExReward was built; the
    // plain reward slots have none.
    if (auto* b = ex->gameObject()->GetComponent<engine::Button>()) b->onClick.Add(openChest, this);
  }
  OnClick(ExtraItem, openChest, this);
  ReloadLanguage();
  // The panel outlives a change of language; its texts follow it.
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance()) {
    // Food can change while the crew is being chosen, and the button colour depends on it. The
    // call may also come while the panel is hidden or in another state, which ChangeNextButton
    // checks for itself.
    gm->AttachResCallback(ResourcesType::Food, [this] { ChangeNextButton(); }, this);
  }
}

void ExplorePanel::ReloadLanguage() {
  for (const auto& t : TitleText) SetText(t, Translate("Explore_Title"));
  SetText(SelectWarehouseText, Translate("Explore_SelectWarehouse"));
  SetText(ExpectedText, Translate("Explore_ExpectedText"));
  SetText(WoodNameText, Translate("Text_Wood"));
  SetText(FishNameText, Translate("Text_Food"));
  SetText(ExploringTitleText, Translate("Explore_ExploringTitle"));
  ExploreMgr* m = Mgr();
  // Rounded up to whole minutes: 90 / 60 is 1.5 and shows as 2. Dividing by a float matters, as an
  // integer division would already have dropped the rest. Without a manager the text shows 0.
  const int minutes = m ? static_cast<int>(std::ceil(m->exploreData.baseData.AdSpeedUpTime / 60.0f)) : 0;
  SetText(SpeedUpAdsTimeText, "-" + std::to_string(minutes) + Translate("Text_Minu"));
  SetText(SpeedUpDiamondDesText, Translate("Explore_SpeedUpDiamondDes"));
  SetText(WaitGetRewardTitleText, Translate("Explore_WaitRewardTitle"));
  SetText(BaseRewardTitleText, Translate("Explore_BaseRewardDes"));
  SetText(AdditionalRewardTitleText, Translate("Explore_AdditionalRewardDes"));
  SetText(EventGetTitle, Translate("Explore_EventGetTitle"));
  SetText(EventGetDes, Translate("Explore_EventGetDes"));
  SetText(MaintenanceTitle, Translate("Explore_MaintenanceTitle"));
  SetText(ExtraText, Translate("Explore_Extra"));
  SetText(EventDesText, Translate("Explore_EventDes"));
  SetText(FreeSpeedUpAdsCountText, Translate("Text_Free"));
  // The label depends on the step, so a language change during the cargo step keeps the sailing
  // label instead of falling back to confirm.
  SetText(NextBtnText, Translate(IsSelectSruvivorFinsh ? "Explore_Sailing" : "Button_ConFirm"));
}

// Opens the panel. Init must come first, since the sections filled afterwards rely on the food
// rate it reads. The flags and views switched here (PanelActive, the main UI, the camera culling,
// the music) are switched back by HidePanel, so a change to one method needs its counterpart in
// the other.
void ExplorePanel::ShowPanel() {
  Init();
  open_ = true;
  if (ExploreMgr* m = Mgr()) m->PanelActive = true;
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance(); gm && gm->mainUI) gm->mainUI->AllPanelSetActive(false);
  if (!CameraManager::IsNull()) CameraManager::Instance()->MatchCulling(true);
  gameObject()->SetActive(true);
  ChangeStateUpdatePanel();
  ExploreMgr* m = Mgr();
  // The free button is for a running guide. It has the same place and size as the ad button, so it
  // covers that one while shown.
  ShowC(FreeSpeedUpAdsBtn, m && m->GuideRunning());
  // The backdrop does not close the panel in its first half second: the tap that opened it may
  // still be on its way.
  if (engine::Button* b = Bg.get()) b->SetInteractable(false);
  if (engine::GameObject* frame = Parent.get()) {
    // The frame starts at scale zero and grows to full size in a tenth of a second, the same delay
    // after which the resource bar is asked for.
    frame->transform()->SetLocalScale({0, 0, 0});
    engine::Tween::DOScale(frame->transform(), 1.0f, 0.1f);
  }
  // The delayed actions hold a handle, not this, because the panel may be gone by the time they
  // run.
  engine::Handle<ExplorePanel> self(this);
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance()) {
    gm->DelayAction(0.1f, [self] {
      // A panel closed within the delay has already passed the place where HidePanel hides the
      // resource bar. Without the open_ test the bar would then appear with nothing left to take
      // it away.
      if (!self || !self->open_) return;
      UIManager::Instance()->ShowPopUI("ResPanel", PanelArgs{std::vector<ResourcesType>{ResourcesType::Wood, ResourcesType::Metal,
                                                                                        ResourcesType::Food, ResourcesType::Diamond},
                                                             std::string(kName)});
    });
    gm->DelayAction(0.5f, [self] {
      if (ExplorePanel* p = self.get(); p && p->Bg) p->Bg->SetInteractable(true);
    });
  }
  if (AudioManager::instance) AudioManager::instance->PlayExploreBgm();
  GuideStepIfBound("ShowExplorePanelLog");
}

void ExplorePanel::HidePanel() {
  open_ = false;
  if (ExploreMgr* m = Mgr()) m->PanelActive = false;
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance(); gm && gm->mainUI) gm->mainUI->AllPanelSetActive(true);
  if (!CameraManager::IsNull()) CameraManager::Instance()->MatchCulling(false);
  gameObject()->SetActive(false);
  // The bar comes a moment after the panel, so a quick close can happen before it exists; hence
  // the question before hiding it.
  if (UIManager::Instance()->IsShowPanel("ResPanel")) UIManager::Instance()->HideUI("ResPanel");
  if (AudioManager::instance) AudioManager::instance->BothBgm();
  // Nothing was taken for the crew, so nothing is given back: the choice just ends.
  NeedFish = Currency(0);
  IsSelectSruvivorFinsh = false;
  GuideStepIfBound("ExplorePanelHide");
}

// The guide hook is optional: when no function is bound, the step is dropped silently. Callers can
// therefore report steps whether or not a guide is listening.
void ExplorePanel::GuideStepIfBound(const std::string& step) {
  if (const auto& f = Links().guideStep) f(step);
}

// The four sections are compared with one state, so at most one is visible. A state outside these
// four hides them all.
void ExplorePanel::ShowCounterPanel(int state) {
  Show(WaitExplorePanel, state == static_cast<int>(ExploreStateType::WaitExplore));
  Show(ExploringPanel, state == static_cast<int>(ExploreStateType::Exploring));
  Show(EndPanel, state == static_cast<int>(ExploreStateType::WaitGetReward));
  Show(MaintenancePanel, state == static_cast<int>(ExploreStateType::UnderRepair));
}

// Entry point for any change of the manager's state: first the visible section is switched, then
// that section is filled. Entering the waiting state starts the choice over, so calling this again
// there discards the crew chosen so far.
void ExplorePanel::ChangeStateUpdatePanel() {
  ExploreMgr* m = Mgr();
  if (!m) return;
  ShowCounterPanel(static_cast<int>(m->ExploreState));
  switch (m->ExploreState) {
    case ExploreStateType::WaitExplore: UpdateWaitExplorePanel(); break;
    case ExploreStateType::Exploring:
      IsExploreingPanel = true;
      UpdateExploringPanel();
      break;
    case ExploreStateType::WaitGetReward: UpdateEndPanel(); break;
    case ExploreStateType::UnderRepair: UpdateRepairTime(); break;
    default: break;
  }
}

void ExplorePanel::UpdateWaitExplorePanel() {
  // Puts the waiting section back to its first step: crew page visible, nobody chosen, no food
  // reserved, cargo slider in the middle.
  ExploreMgr* m = Mgr();
  if (!m) return;
  Show(ExploreSelectSurvivor, true);
  Show(ExploreSelectWarehouse, false);
  SelectSruvivorNumber = m->SurvivorNumber;
  if (engine::Slider* s = WarehouseSlider.get()) {
    s->wholeNumbers = true;
    s->maxValue = static_cast<float>(std::max(0, m->WarehouseNumber));
    // The slider starts at half, rounded up to a whole unit: with 5 units, 2.5 becomes 3 for wood
    // and leaves 2 for fish. The maximum has to be set first because the value is derived from it.
    // No notification is sent, as the crew that the cargo amounts depend on is not chosen yet.
    s->SetValueWithoutNotify(std::ceil(s->maxValue * 0.5f));
  }
  SelectSruvivorList.clear();
  IsSelectSruvivorFinsh = false;
  SetText(NextBtnText, Translate("Button_ConFirm"));
  // Cards are reused and their Init leaves IsSelect alone, so old ticks must go before the ids are
  // handed out below.
  for (const auto& c : SurvivorItemList) {
    if (ExploreSruvivorItem* i = c.get()) i->ResetState();
  }
  UpdateSelectText();
  InitCreateSruvivorItem();
  NeedFish = Currency(0);
  Green(NextBtn, false);
}

void ExplorePanel::InitCreateSruvivorItem() {
  // Cards are a pool that grows but never shrinks here. All are hidden, the ids of survivors with
  // a live character are collected, missing cards are copied from the template, and Init turns on
  // as many as there are ids. With 5 ids and 2 cards, three copies are made; with 1 id afterwards,
  // four cards stay hidden.
  engine::GameObject* pref = SruvivorItemPref.get();
  if (!pref || SurvivorManager::IsNull()) return;
  for (const auto& c : SurvivorItemList) {
    if (ExploreSruvivorItem* i = c.get()) i->gameObject()->SetActive(false);
  }
  std::vector<int> ids;
  CharacterManager* cm = CharacterManager::IsNull() ? nullptr : CharacterManager::Instance();
  for (const auto& s : SurvivorManager::Instance()->GetSurvivors(GameManager::Instance()->WorldId)) {
    // A survivor without a character gets no card, since UpdateSurvivorState could read no state
    // for it.
    if (cm && cm->GetCharacter(s.uniqueId)) ids.push_back(s.uniqueId);
  }
  while (SurvivorItemList.size() < ids.size()) {
    engine::GameObject* copy = engine::Instantiate(pref, pref->transform()->parent());
    copy->SetName("SruvivorItem_" + std::to_string(SurvivorItemList.size()));
    auto* item = copy->GetComponent<ExploreSruvivorItem>();
    // The link to the panel must be in place before Init below, because refreshing a card may
    // already need to call RemoveSelect. The template itself never gets this link.
    item->explorePanel = this;
    engine::Handle<ExploreSruvivorItem> h(item);
    if (engine::Button* b = item->button.get()) {
      b->onClick.Add([h] {
        if (ExploreSruvivorItem* x = h.get()) x->OnClick();
      }, item);
    }
    SurvivorItemList.push_back(h);
  }
  // Sorting moves cards about in the list, so a card may stand for a different survivor after each
  // rebuild. Its identity is the SId set here, not its index or its object name.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ExploreSruvivorItem* item = SurvivorItemList[i].get()) item->Init(ids[i]);
  }
  SortSurvivorItemList();
}

void ExplorePanel::SortSurvivorItemList() {
  // Exchange sort by ascending Order, skipping dead handles. Orders 999, 0, 998 become 0, 999, 998
  // after the first outer pass and 0, 998, 999 after the second. Equal Orders may change places,
  // so their relative position is not something to rely on.
  auto& l = SurvivorItemList;
  for (std::size_t i = 0; i < l.size(); ++i) {
    for (std::size_t j = i + 1; j < l.size(); ++j) {
      if (l[j] && l[i] && l[j]->Order < l[i]->Order) std::swap(l[i], l[j]);
    }
  }
  // Cards are laid out in rows of three in list order.
  int shown = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    ExploreSruvivorItem* item = l[i].get();
    if (!item) continue;
    // Indexes start at 1, which leaves the first child of the shared parent where it is.
    item->transform()->SetSiblingIndex(static_cast<int>(i) + 1);
    // Hidden pool cards are sorted too, but they do not advance the counter, so they leave no
    // holes in the grid.
    if (!item->gameObject()->activeSelf()) continue;
    // The fifth visible card has shown = 4, which gives column 1 and row 1, so it lands at x = (1
    // - 1) * 190 = 0 and y = 150 - 140 = 10.
    const int col = shown % 3, row = shown / 3;
    item->gameObject()->rectTransform()->SetAnchoredPosition({(static_cast<float>(col) - 1) * 190.0f, 150.0f - static_cast<float>(row) * 140.0f});
    ++shown;
  }
}

void ExplorePanel::UpdateAllSurvivorState() {
  // Once the crew is confirmed its food price is fixed in NeedFish. Refreshing the cards after
  // that could drop a member and leave the price counted for a larger crew.
  if (IsSelectSruvivorFinsh) return;
  // A refresh may call RemoveSelect, which walks this same list. That works because it neither
  // resizes nor reorders the cards; the sort, which does reorder them, waits until the loop is
  // over.
  for (const auto& c : SurvivorItemList) {
    if (ExploreSruvivorItem* i = c.get(); i && i->gameObject()->activeSelf()) i->UpdateSurvivorState();
  }
  SortSurvivorItemList();
}

bool ExplorePanel::SelectSruvivor(int sid) {
  // Adds a survivor while there is room and returns whether it did, which the card uses for its
  // tick. There is no test for duplicates here: the card calls this while it is not selected, and
  // that is what keeps an id from entering twice.
  bool added = false;
  if (static_cast<int>(SelectSruvivorList.size()) < SelectSruvivorNumber) {
    SelectSruvivorList.push_back(sid);
    added = true;
  } else {
    ToastManager::Show(LinkText("Toast_Explore_SelectMax"), 2);
  }
  ChangeNextButton();
  UpdateSelectText();
  GuideStepIfBound("ExploreChooseLog");
  return added;
}

void ExplorePanel::RemoveSelect(int sid) {
  // Takes the id out of the choice and clears the card that shows it. An id that is not in the
  // list changes nothing there. Both the player's second tap and a survivor who starts resting or
  // cooking end up here, so the count, the price and the button follow in either case.
  std::erase(SelectSruvivorList, sid);
  for (const auto& c : SurvivorItemList) {
    if (ExploreSruvivorItem* i = c.get(); i && i->SId == sid) i->ResetState();
  }
  ChangeNextButton();
  UpdateSelectText();
}

void ExplorePanel::UpdateSelectText() {
  ExploreMgr* m = Mgr();
  const int n = static_cast<int>(SelectSruvivorList.size());
  SetText(SelectText, engine::Format(Translate("Explore_SelectSurvivors"), n, SelectSruvivorNumber));
  SetText(NeedFinshText, Translate("Text_Need"));
  // The price shown is crew times rate: 3 chosen at a rate of 2 shows 6. While the guide runs it
  // shows 0, matching what NextClick will ask for.
  SetText(NeedFinshNumberText, std::to_string(m && m->GuideRunning() ? 0 : n * SruviorNeedFish));
}

void ExplorePanel::ChangeNextButton() {
  // After the crew is confirmed the second press is open whatever the food stock does, so the
  // stock is not looked at again for the colour.
  if (IsSelectSruvivorFinsh) {
    Green(NextBtn, true);
    return;
  }
  ExploreMgr* m = Mgr();
  // This also runs from the food callback, at moments when the crew page may not be on screen. In
  // those cases, and with nobody chosen, the sprite is left as it is.
  if (!m || m->ExploreState != ExploreStateType::WaitExplore || !gameObject()->activeSelf() || SelectSruvivorList.empty()) return;
  if (m->GuideRunning()) {
    Green(NextBtn, true);
    return;
  }
  const Currency need(static_cast<int>(SelectSruvivorList.size()) * SruviorNeedFish);
  Green(NextBtn, G::dc().HasEnoughItems("Food", need));
}

void ExplorePanel::NextClick() {
  // Two presses share this handler, told apart by IsSelectSruvivorFinsh. The first checks the crew
  // and the food and moves to the cargo page without taking anything. The second pays and sets
  // sail.
  ExploreMgr* m = Mgr();
  if (!m) return;
  if (!IsSelectSruvivorFinsh) {
    if (SelectSruvivorList.empty()) {
      ToastManager::Show(LinkText("Toast_Explore_SelectOneSurvivor"), 2);
      return;
    }
    // The price is worked out here and kept until the second press, which pays exactly this
    // amount. For 3 people at a rate of 2 that is 6; the guide sails for nothing. If the stock is
    // too small the price goes back to 0 and the crew step stays open.
    NeedFish = Currency(m->GuideRunning() ? 0 : static_cast<int>(SelectSruvivorList.size()) * SruviorNeedFish);
    if (!G::dc().HasEnoughItems("Food", NeedFish)) {
      ToastManager::ShowNoEnoughtToast(ResourcesType::Food);
      NeedFish = Currency(0);
      return;
    }
    IsSelectSruvivorFinsh = true;
    SetText(NextBtnText, Translate("Explore_Sailing"));
    GuideStepIfBound("ExploreChooseNext");
    NextSelectWarehouse();
    return;
  }
  // The food is spent only by a voyage that really starts.
  if (m->ExploreState != ExploreStateType::WaitExplore) return;
  GameManager* gm = GameManager::Instance();
  // A price of 0 skips the payment, and with it any shortage toast. The stock is checked again by
  // the payment itself, since it may have dropped since the first press.
  if (NeedFish != Currency(0) && !gm->UseResource(ResourcesType::Food, NeedFish, "Explor")) {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Food);
    return;
  }
  if (!m->GoToExplore(SelectSruvivorList)) {
    // The manager refused the voyage, so the same amount goes back. NeedFish and the step flag are
    // kept, so the player can press again from the cargo page.
    if (NeedFish != Currency(0)) gm->AddResource(ResourcesType::Food, NeedFish, "Explor");
    return;
  }
  NeedFish = Currency(0);
  IsSelectSruvivorFinsh = false;
  GuideStepIfBound("ExploreChooseFinish");
}

void ExplorePanel::NextSelectWarehouse() {
  Show(ExploreSelectSurvivor, false);
  Show(ExploreSelectWarehouse, true);
  // The slider was positioned without notification, so the expected amounts have to be filled in
  // here when the page appears.
  UpdateWoodAndFish();
  Green(NextBtn, true);
}

void ExplorePanel::UpdateWoodAndFish() {
  ExploreMgr* m = Mgr();
  engine::Slider* s = WarehouseSlider.get();
  if (!m || !s) return;
  // The slider divides one capacity in two: with a maximum of 7 and the handle at 4, wood gets 4
  // units and fish the remaining 3. The manager turns units and crew size into the two amounts
  // shown.
  const int wood = static_cast<int>(s->value());
  const int fish = static_cast<int>(s->maxValue) - wood;
  Currency w(0), f(0);
  m->GetWarehouseSubstance(static_cast<int>(SelectSruvivorList.size()), wood, fish, w, f);
  SetText(WoodText, w.GetValueText(""));
  SetText(FishText, f.GetValueText(""));
}

namespace {
// Pays the diamonds a speed-up costs, worked out now rather than read from the text shown a
// moment ago; the shortage toast and false when the wallet cannot.
bool PayDiamonds(int price) {
  // A price of zero or less counts as paid and leaves the wallet untouched.
  if (price <= 0 || GameManager::Instance()->UseResource(ResourcesType::Diamond, Currency(price), "ExplorSpeedUp")) return true;
  ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
  return false;
}
}  // namespace

// The order of the conditions matters: the state is tested before the payment, so a tap that
// arrives after the voyage has ended costs nothing, and the speed-up runs only after the diamonds
// are taken.
void ExplorePanel::DiamondSpeedUp() {
  ExploreMgr* m = Mgr();
  if (m && m->ExploreState == ExploreStateType::Exploring && PayDiamonds(m->SpeedUpDiamondPrice())) m->SpeedUpExplore();
}

// Same order as DiamondSpeedUp: the repair state first, then the payment, then the effect.
void ExplorePanel::DiamondRepair() {
  ExploreMgr* m = Mgr();
  if (m && m->ExploreState == ExploreStateType::UnderRepair && PayDiamonds(m->RepairDiamondPrice())) m->SpeedUpRepair();
}

void ExplorePanel::UpdateExploringPanel() {
  JudgeOpenEvent();
  UpdateExplorTime();
  UpdateAdsSpeedCount();
}

float ExplorePanel::WaveX(float f) {
  // Turns voyage progress into the x position of the wave, out and back along one line. Progress 0
  // gives -175, 0.25 gives 0.5 * 370 - 175 = 10, 0.5 gives the far end at 195, 0.75 is back at 10
  // and 1 at -175. Negative progress stays at the start, and the cap keeps large values from
  // passing the far end.
  const float c = f <= 0.5f ? 2 * f : 2 * std::fabs(f - 1);
  return c < 0 ? -175.0f : std::min(c, 1.0f) * 370.0f - 175.0f;
}

void ExplorePanel::UpdateExplorTime() {
  ExploreMgr* m = Mgr();
  if (!m) return;
  // The manager returns the time to display and writes the progress into f, which then drives the
  // slider, the wave and the ship's direction.
  float f = 0;
  const float r = m->GetExploreTime(f);
  SetText(TimeText, GameTimeManager::GetTimeWithHours_Language(r));
  SetText(SpeedUpDiamondText, std::to_string(m->SpeedUpDiamondPrice()));
  if (engine::Slider* s = ExplorTimeSlider.get()) s->SetValueWithoutNotify(f);
  if (engine::GameObject* w = Wave.get()) {
    auto* rt = w->rectTransform();
    rt->SetAnchoredPosition({WaveX(f), rt->anchoredPosition().y});
  }
  if (engine::GameObject* ship = Ship.get()) {
    const bool home = ShipHome(f);
    const engine::Vec2 target = home ? engine::Vec2{-6, 35} : engine::Vec2{-13, 35};
    auto* rt = ship->rectTransform();
    // The two x offsets differ, so x alone tells which way the ship faces, and it is turned only
    // when the direction changes. The exact float comparison works because the position is written
    // from these same constants.
    if (rt->anchoredPosition().x != target.x) {
      rt->SetAnchoredPosition(target);
      ship->transform()->SetLocalEulerAngles({0, home ? 180.0f : 0.0f, 0});
    }
  }
}

void ExplorePanel::UpdateAdsSpeedCount() {
  ExploreMgr* m = Mgr();
  if (!m) return;
  std::string text = Translate("Explore_RemainingTimes");
  // The translated text marks the place of the number with a star: "* left" with 3 remaining
  // becomes "3 left". Only the first star is replaced, and a text without one is shown unchanged.
  if (auto at = text.find('*'); at != std::string::npos) text.replace(at, 1, std::to_string(m->TodaySpeedUpNumber));
  SetText(SpeedUpAdsCountText, text);
  const bool none = m->TodaySpeedUpNumber <= 0;
  // With no ad speed-ups left today, this flag lets Update keep the countdown to the next day
  // running.
  IsUpdateAdCountTime = none;
  // The count normally sits below the saved minutes. With none left the minutes are hidden, so the
  // count moves up into their place and makes room for the countdown underneath.
  if (engine::Text* t = SpeedUpAdsCountText.get()) t->gameObject()->rectTransform()->SetAnchoredPosition(none ? engine::Vec2{30.5f, 11.5f} : engine::Vec2{30.5f, -20.7f});
  ShowC(SpeedUpAdsNextUpdateText, none);
  if (none) SetText(SpeedUpAdsNextUpdateText, GameTimeManager::GetToNextDayDistanceTimeWithHours());
  ShowC(SpeedUpAdsTimeText, !none);
  Green(SpeedUpAdsBtn, !none);
}

void ExplorePanel::Update() {
  // Refreshes the countdown about once a second, and only while the panel is open and the
  // countdown is in use. The other times on the panel are not updated here.
  if (!open_ || !IsExploreingPanel || !IsUpdateAdCountTime) return;
  updatetime += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (updatetime < 1) return;
  // The counter starts again from zero instead of keeping the surplus: frames of 0.4 s refresh at
  // 1.2 s. That does no harm, since the text is read from the clock and not counted down.
  updatetime = 0;
  SetText(SpeedUpAdsNextUpdateText, GameTimeManager::GetToNextDayDistanceTimeWithHours());
}

void ExplorePanel::JudgeOpenEvent() {
  ExploreMgr* m = Mgr();
  if (!m) return;
  const std::string amount = m->EventReward.GetCurrency().GetValueText("");
  // Three cases: an open event not yet claimed shows the offer, a claimed reward shows the button
  // that leads to it, and otherwise both are hidden. A claimed reward keeps its button even if the
  // event is no longer open.
  if (m->EventOpen && !m->EventIsGetReward) {
    Show(EventAdsPanel, true);
    ShowC(EventRewardBtn, false);
    SetText(EventRewardText, "X " + amount);
    if (Icons* i = EventRewardIcons.get()) i->ShowIcon(m->EventReward.eType);
  } else if (m->EventIsGetReward) {
    Show(EventAdsPanel, false);
    ShowC(EventRewardBtn, true);
    SetText(EventGetReward, "+ " + amount);
    if (Icons* i = EventGetIcons.get()) i->ShowIcon(m->EventReward.eType);
  } else {
    Show(EventAdsPanel, false);
    ShowC(EventRewardBtn, false);
  }
}

void ExplorePanel::ShowEventRewardPanel() { Show(EventGetPanel, true); }
void ExplorePanel::HideEventRewardPanel() { Show(EventGetPanel, false); }

void ExplorePanel::GuidanceChooseFrist() {
  // Presses the first visible card on behalf of the guide, which after sorting is the one with the
  // lowest Order. It is a real click, so a card already chosen would be deselected and a resting
  // one would only bring up its toast.
  for (const auto& c : SurvivorItemList) {
    if (ExploreSruvivorItem* i = c.get(); i && i->gameObject()->activeSelf()) {
      i->OnClick();
      return;
    }
  }
}

void ExplorePanel::UpdateEndPanel() {
  ExploreMgr* m = Mgr();
  engine::GameObject* tpl = RewardItem.get();
  if (!m || !tpl) return;
  std::vector<ResData> base;
  ResData ev;
  int chests = 0;
  m->GetAllRewrdCurrency(base, &ev, chests);
  const bool won = m->HasEventReward();
  // One slot for each base reward, plus one at the end when an event reward was won.
  const std::size_t need = base.size() + (won ? 1 : 0);
  // The template doubles as the first slot, so unlike the survivor template it is shown itself;
  // copies are made from the second slot on.
  if (rewardItems.empty()) rewardItems.emplace_back(tpl->GetComponent<ExploreRewardItem>());
  while (rewardItems.size() < need) {
    engine::GameObject* copy = engine::Instantiate(tpl, tpl->transform()->parent());
    rewardItems.emplace_back(copy->GetComponent<ExploreRewardItem>());
  }
  // Slots may remain from an earlier, longer list. All are hidden first, and Init turns on those
  // that are filled.
  for (const auto& h : rewardItems) {
    if (ExploreRewardItem* i = h.get()) i->gameObject()->SetActive(false);
  }
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (ExploreRewardItem* item = rewardItems[i].get()) {
      item->Init(base[i].eType, base[i].GetCurrency(), false);
      // Slots stand 160 apart starting at -160, so the first three land at -160, 0 and 160. The
      // event reward continues the row: after two base rewards it takes x = 160.
      item->gameObject()->rectTransform()->SetAnchoredPosition({-160.0f + static_cast<float>(i) * 160.0f, 0});
    }
  }
  if (won) {
    if (ExploreRewardItem* item = rewardItems[base.size()].get()) {
      item->Init(ev.eType, ev.GetCurrency(), true);
      item->gameObject()->rectTransform()->SetAnchoredPosition({-160.0f + static_cast<float>(base.size()) * 160.0f, 0});
    }
  }
  if (ExploreRewardItem* ex = ExReward.get()) {
    ex->Init(ResourcesType::CurrenyChest, Currency(chests), false);
    // A doubled chest count sits lower and is coloured green, and the double button below
    // disappears, so doubling is not offered a second time.
    ex->gameObject()->rectTransform()->SetAnchoredPosition(m->IsDouble ? engine::Vec2{0, -10} : engine::Vec2{0, 12});
    if (engine::Text* t = ex->NumberText.get()) {
      t->color = m->IsDouble ? engine::Color(0, 253 / 255.0f, 103 / 255.0f, 1) : engine::Color::white();
    }
  }
  ShowC(DoubleBtn, !m->IsDouble);
}

void ExplorePanel::UpdateRepairTime() {
  ExploreMgr* m = Mgr();
  if (!m) return;
  // As in the voyage section, the manager returns the time to show and writes the progress for the
  // slider into f.
  float f = 0;
  const float r = m->GetRepairTime(f);
  SetText(MaintenanceTimeText, GameTimeManager::GetTimeWithHours_Language(r));
  SetText(MaintenanceDiamondText, std::to_string(m->RepairDiamondPrice()));
  if (engine::Slider* s = MaintenanceTimeSlider.get()) s->SetValueWithoutNotify(f);
}

// ---------------------------------------------------------------- the asset

namespace {
engine::Text* TextAt(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, int font,
                     engine::Color color = kInk) {
  return AddText(At(parent, name, {0.5f, 0.5f}, pos, size), "", font, engine::TextAnchor::MiddleCenter, color);
}
engine::Button* ButtonAt(engine::Transform* parent, const std::string& name, const std::string& sprite, engine::Vec2 pos,
                         engine::Vec2 size) {
  return AddButton(At(parent, name, {0.5f, 0.5f}, pos, size), sprite, engine::Color::white());
}
// One builder for two uses. With a handle it is a control the player drags, as for the cargo;
// without one it is a progress bar, made non-interactable so that touches cannot move it.
engine::Slider* SliderBar(engine::Transform* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size, bool handle) {
  engine::GameObject* track = At(parent, name, {0.5f, 0.5f}, pos, size);
  AddImage(track, "bar_bg", engine::Color::white(), handle);
  engine::GameObject* fill = Rect(track->transform(), "Fill", {0, 0}, {0, 1}, {0, 0}, {0, 0});
  AddImage(fill, "bar_fill", engine::Color::white(), false);
  auto* s = track->AddComponent<engine::Slider>();
  s->fillRect = engine::Handle<engine::RectTransform>(fill->rectTransform());
  if (handle) {
    engine::GameObject* knob = Rect(track->transform(), "Handle", {0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 56});
    AddImage(knob, "btn_yellow", engine::Color::white(), false);
    s->handleRect = engine::Handle<engine::RectTransform>(knob->rectTransform());
  } else {
    s->SetInteractable(false);
  }
  return s;
}
// Builds a reward slot with its icon, number and event badge. The button is wanted only for the
// chest slot, where Init looks for it to attach the chest window.
ExploreRewardItem* RewardLine(engine::Transform* parent, const std::string& name, engine::Vec2 pos, bool button) {
  engine::GameObject* o = At(parent, name, {0.5f, 0.5f}, pos, {140, 150});
  AddImage(o, "res_slot", engine::Color::white(), button);
  if (button) o->AddComponent<engine::Button>();
  auto* item = o->AddComponent<ExploreRewardItem>();
  item->icons = engine::Handle<Icons>(AddResourceIcons(At(o->transform(), "Icons", {0.5f, 0.5f}, {0, 15}, {80, 80})));
  item->NumberText = engine::Handle<engine::Text>(TextAt(o->transform(), "NumberText", {0, -50}, {140, 40}, 28, engine::Color::white()));
  engine::GameObject* tips = At(o->transform(), "event", {0.5f, 1}, {0, 0}, {110, 34});
  AddImage(tips, "btn_purple", engine::Color::white(), false);
  // This must remain the badge's first child, because ExploreRewardItem::Init finds the label by
  // that position.
  TextAt(tips->transform(), "Text", {0, 0}, {110, 34}, 20, engine::Color::white());
  tips->SetActive(false);
  item->EventTips = engine::Handle<engine::GameObject>(tips);
  return item;
}
template <class T>
engine::Handle<T> H(T* p) {
  return engine::Handle<T>(p);
}
}  // namespace

void ExplorePanel::RegisterPrefab() {
  // A repeated call leaves the existing registration alone. The function registered below runs
  // when a panel is created, and the handles it stores are the panel's link to its widgets; a
  // widget left without one is skipped silently by the helpers above.
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = PanelRoot(parent, kName, false);
    auto* p = root->AddComponent<ExplorePanel>();
    engine::GameObject* bg = Backdrop(root->transform(), "Bg");
    p->Bg = H(bg->GetOrAddComponent<engine::Button>());
    engine::GameObject* frame = At(root->transform(), "Parent", {0.5f, 0.5f}, {0, 0}, {680, 900});
    AddImage(frame, "panel_frame", engine::Color::white(), true);
    frame->AddComponent<engine::Button>();  // a tap on the frame stays there
    p->Parent = H(frame);
    engine::Transform* f = frame->transform();
    engine::GameObject* title = At(f, "Title", {0.5f, 1}, {0, -50}, {420, 70});
    AddImage(title, "panel_title", engine::Color::white(), false);
    p->TitleText.push_back(H(TextAt(title->transform(), "TitleText", {0, 0}, {400, 60}, 34, engine::Color::white())));

    // Waiting: the crew, then the cargo.
    engine::GameObject* wait = Stretch(f, "WaitExplorePanel");
    p->WaitExplorePanel = H(wait);
    engine::GameObject* crew = Stretch(wait->transform(), "ExploreSelectSurvivor");
    p->ExploreSelectSurvivor = H(crew);
    p->SelectText = H(TextAt(crew->transform(), "SelectText", {0, 300}, {600, 50}, 30));
    engine::GameObject* card = At(crew->transform(), "SruvivorItemPref", {0.5f, 0.5f}, {0, 150}, {170, 125});
    AddImage(card, "panel_inner", engine::Color::white(), true);
    // Template for the crew cards. It is given no panel link and no click handler here;
    // InitCreateSruvivorItem adds both to each copy.
    auto* item = card->AddComponent<ExploreSruvivorItem>();
    item->button = H(card->AddComponent<engine::Button>());
    item->NameText = H(TextAt(card->transform(), "NameText", {0, 25}, {160, 40}, 24));
    item->TestText = H(TextAt(card->transform(), "TestText", {0, -20}, {160, 36}, 18));
    engine::GameObject* rest = Stretch(card->transform(), "RestBg");
    AddImage(rest, "mask", engine::Color(0, 0, 0, 0.45f), false);
    rest->SetActive(false);
    item->RestBg = H(rest);
    engine::GameObject* tick = At(card->transform(), "Tick", {1, 1}, {-20, -20}, {36, 36});
    AddImage(tick, "explore_tick", engine::Color::white(), false);
    tick->SetActive(false);
    item->Tick = H(tick);
    // The template stays hidden for good, and the copies are turned on one by one by their Init.
    card->SetActive(false);
    p->SruvivorItemPref = H(card);
    p->NeedFinshText = H(TextAt(crew->transform(), "NeedFinshText", {-60, -250}, {200, 44}, 26));
    p->NeedFinshNumberText = H(TextAt(crew->transform(), "NeedFinshNumberText", {80, -250}, {140, 44}, 28));
    AddImage(At(crew->transform(), "FoodIcon", {0.5f, 0.5f}, {170, -250}, {44, 44}), "icon_Food", engine::Color::white(), false);

    engine::GameObject* cargo = Stretch(wait->transform(), "ExploreSelectWarehouse");
    p->ExploreSelectWarehouse = H(cargo);
    p->SelectWarehouseText = H(TextAt(cargo->transform(), "SelectWarehouseText", {0, 250}, {600, 50}, 30));
    p->WarehouseSlider = H(SliderBar(cargo->transform(), "WarehouseSlider", {0, 150}, {480, 36}, true));
    p->WoodNameText = H(TextAt(cargo->transform(), "WoodNameText", {-200, 90}, {160, 40}, 24));
    p->FishNameText = H(TextAt(cargo->transform(), "FishNameText", {200, 90}, {160, 40}, 24));
    p->ExpectedText = H(TextAt(cargo->transform(), "ExpectedText", {0, 20}, {600, 44}, 26));
    AddImage(At(cargo->transform(), "WoodIcon", {0.5f, 0.5f}, {-120, -50}, {56, 56}), "icon_Wood", engine::Color::white(), false);
    p->WoodText = H(TextAt(cargo->transform(), "WoodText", {-40, -50}, {120, 44}, 28));
    AddImage(At(cargo->transform(), "FishIcon", {0.5f, 0.5f}, {80, -50}, {56, 56}), "icon_Food", engine::Color::white(), false);
    p->FishText = H(TextAt(cargo->transform(), "FishText", {160, -50}, {120, 44}, 28));
    // The crew page comes first; NextSelectWarehouse swaps the two pages.
    cargo->SetActive(false);
    p->NextBtn = H(ButtonAt(wait->transform(), "NextBtn", "btn_grey", {0, -350}, {300, 90}));
    p->NextBtnText = H(TextAt(p->NextBtn->transform(), "Text", {0, 0}, {280, 80}, 30, engine::Color::white()));

    // Exploring.
    engine::GameObject* sea = Stretch(f, "ExploringPanel");
    p->ExploringPanel = H(sea);
    p->ExploringTitleText = H(TextAt(sea->transform(), "ExploringTitleText", {0, 320}, {600, 50}, 30));
    engine::GameObject* route = At(sea->transform(), "Route", {0.5f, 0.5f}, {0, 200}, {420, 120});
    AddImage(route, "panel_inner", engine::Color::white(), false);
    // The starting x of -175 is what WaveX gives for progress 0, so the wave does not jump on the
    // first update.
    engine::GameObject* wave = At(route->transform(), "Wave", {0.5f, 0.5f}, {-175, -20}, {90, 40});
    AddImage(wave, "explore_wave", engine::Color::white(), false);
    p->Wave = H(wave);
    // The ship is a child of the wave and travels with it; UpdateExplorTime changes just its small
    // offset and its direction. The -13 here is the outbound offset, so a ship starting out
    // already stands right and unturned.
    engine::GameObject* ship = At(wave->transform(), "Ship", {0.5f, 0.5f}, {-13, 35}, {80, 70});
    AddImage(ship, "explore_ship", engine::Color::white(), false);
    p->Ship = H(ship);
    p->ExplorTimeSlider = H(SliderBar(sea->transform(), "ExplorTimeSlider", {0, 110}, {480, 30}, false));
    p->TimeText = H(TextAt(sea->transform(), "TimeText", {0, 65}, {400, 44}, 30));
    p->SpeedUpDiamondBtn = H(ButtonAt(sea->transform(), "SpeedUpDiamondBtn", "btn_blue", {-160, -40}, {260, 100}));
    AddImage(At(p->SpeedUpDiamondBtn->transform(), "Icon", {0.5f, 0.5f}, {-60, 12}, {40, 40}), "icon_Diamond", engine::Color::white(), false);
    p->SpeedUpDiamondText = H(TextAt(p->SpeedUpDiamondBtn->transform(), "SpeedUpDiamondText", {20, 12}, {120, 44}, 30, engine::Color::white()));
    p->SpeedUpDiamondDesText = H(TextAt(p->SpeedUpDiamondBtn->transform(), "SpeedUpDiamondDesText", {0, -28}, {240, 34}, 20, engine::Color::white()));
    p->SpeedUpAdsBtn = H(ButtonAt(sea->transform(), "SpeedUpAdsBtn", "btn_green", {160, -40}, {260, 100}));
    AddImage(At(p->SpeedUpAdsBtn->transform(), "AdIcon", {0.5f, 0.5f}, {-90, 12}, {44, 44}), "ad_video", engine::Color::white(), false);
    p->SpeedUpAdsTimeText = H(TextAt(p->SpeedUpAdsBtn->transform(), "SpeedUpAdsTimeText", {20, 12}, {160, 40}, 28, engine::Color::white()));
    p->SpeedUpAdsCountText = H(TextAt(p->SpeedUpAdsBtn->transform(), "SpeedUpAdsCountText", {30.5f, -20.7f}, {200, 30}, 20, engine::Color::white()));
    p->SpeedUpAdsNextUpdateText = H(TextAt(p->SpeedUpAdsBtn->transform(), "SpeedUpAdsNextUpdateText", {30.5f, -25}, {200, 30}, 20, engine::Color::white()));
    // Same place and size as the ad button it covers during the guide. It starts hidden, and
    // ShowPanel turns it on.
    p->FreeSpeedUpAdsBtn = H(ButtonAt(sea->transform(), "FreeSpeedUpAdsBtn", "btn_green", {160, -40}, {260, 100}));
    p->FreeSpeedUpAdsCountText = H(TextAt(p->FreeSpeedUpAdsBtn->transform(), "FreeSpeedUpAdsCountText", {0, 0}, {240, 60}, 30, engine::Color::white()));
    p->FreeSpeedUpAdsBtn->gameObject()->SetActive(false);
    engine::GameObject* offer = At(sea->transform(), "EventAdsPanel", {0.5f, 0.5f}, {0, -230}, {560, 200});
    AddImage(offer, "panel_inner", engine::Color::white(), false);
    p->EventAdsPanel = H(offer);
    p->EventDesText = H(TextAt(offer->transform(), "EventDesText", {0, 60}, {520, 50}, 24));
    p->EventRewardIcons = H(AddResourceIcons(At(offer->transform(), "EventRewardIcons", {0.5f, 0.5f}, {-60, -5}, {60, 60})));
    p->EventRewardText = H(TextAt(offer->transform(), "EventRewardText", {40, -5}, {160, 50}, 30));
    p->EventClaimBtn = H(ButtonAt(offer->transform(), "EventClaimBtn", "btn_green", {0, -65}, {240, 70}));
    AddImage(At(p->EventClaimBtn->transform(), "AdIcon", {0.5f, 0.5f}, {0, 0}, {44, 44}), "ad_video", engine::Color::white(), false);
    offer->SetActive(false);
    // Occupies the same spot as the offer above. JudgeOpenEvent shows at most one of the two.
    p->EventRewardBtn = H(ButtonAt(sea->transform(), "EventRewardBtn", "res_slot", {0, -230}, {120, 120}));
    AddImage(At(p->EventRewardBtn->transform(), "Chest", {0.5f, 0.5f}, {0, 0}, {90, 90}), "explore_event", engine::Color::white(), false);
    p->EventRewardBtn->gameObject()->SetActive(false);
    engine::GameObject* won = At(sea->transform(), "EventGetPanel", {0.5f, 0.5f}, {0, 0}, {520, 420});
    AddImage(won, "panel_frame", engine::Color::white(), true);
    // A button without an action, as on the main frame, so that a tap on this window stays there.
    won->AddComponent<engine::Button>();
    p->EventGetPanel = H(won);
    p->EventGetTitle = H(TextAt(won->transform(), "EventGetTitle", {0, 160}, {460, 50}, 32));
    p->EventGetDes = H(TextAt(won->transform(), "EventGetDes", {0, 90}, {460, 60}, 22));
    p->EventGetIcons = H(AddResourceIcons(At(won->transform(), "EventGetIcons", {0.5f, 0.5f}, {-50, 0}, {80, 80})));
    p->EventGetReward = H(TextAt(won->transform(), "EventGetReward", {60, 0}, {160, 50}, 32));
    p->EventGetOKBtn = H(ButtonAt(won->transform(), "EventGetOKBtn", "btn_green", {0, -140}, {220, 80}));
    // Labels made from a translation key have no field in the panel and no line in ReloadLanguage,
    // unlike the texts stored through H.
    KeyLabel(p->EventGetOKBtn->gameObject(), "Text", "Button_OK", 28);
    p->EventGetCloseBtn = H(ButtonAt(won->transform(), "EventGetCloseBtn", "btn_close", {220, 170}, {60, 60}));
    won->SetActive(false);
    sea->SetActive(false);

    // Ended.
    engine::GameObject* end = Stretch(f, "EndPanel");
    p->EndPanel = H(end);
    p->WaitGetRewardTitleText = H(TextAt(end->transform(), "WaitGetRewardTitleText", {0, 320}, {600, 50}, 30));
    p->BaseRewardTitleText = H(TextAt(end->transform(), "BaseRewardTitleText", {0, 250}, {600, 44}, 26));
    engine::GameObject* lines = At(end->transform(), "Rewards", {0.5f, 0.5f}, {0, 150}, {600, 160});
    // Doubles as the first reward slot and as the model for further ones, which are added beside
    // it under the same parent.
    p->RewardItem = H(RewardLine(lines->transform(), "RewardItem", {-160, 0}, false)->gameObject());
    p->AdditionalRewardTitleText = H(TextAt(end->transform(), "AdditionalRewardTitleText", {0, 30}, {600, 44}, 26));
    // The offset of 12 equals the position UpdateEndPanel uses for a chest count that has not been
    // doubled.
    p->ExReward = H(RewardLine(At(end->transform(), "Chests", {0.5f, 0.5f}, {0, -80}, {160, 170})->transform(), "ExReward", {0, 12}, true));
    p->ExReward->icons->ShowIcon(ResourcesType::CurrenyChest);
    p->ExtraItem = H(ButtonAt(end->transform(), "ExtraItem", "btn_yellow", {220, -80}, {150, 60}));
    p->ExtraText = H(TextAt(p->ExtraItem->transform(), "ExtraText", {0, 0}, {140, 50}, 22, engine::Color::white()));
    p->ClaimBtn = H(ButtonAt(end->transform(), "ClaimBtn", "btn_blue", {-150, -300}, {240, 90}));
    KeyLabel(p->ClaimBtn->gameObject(), "Text", "Button_Claim", 30);
    p->DoubleBtn = H(ButtonAt(end->transform(), "DoubleBtn", "btn_green", {150, -300}, {240, 90}));
    AddImage(At(p->DoubleBtn->transform(), "AdIcon", {0.5f, 0.5f}, {-70, 0}, {44, 44}), "ad_video", engine::Color::white(), false);
    AddText(At(p->DoubleBtn->transform(), "Text", {0.5f, 0.5f}, {20, 0}, {140, 70}), "x2", 32, engine::TextAnchor::MiddleCenter,
            engine::Color::white());
    end->SetActive(false);

    // Repair.
    engine::GameObject* repair = Stretch(f, "MaintenancePanel");
    p->MaintenancePanel = H(repair);
    p->MaintenanceTitle = H(TextAt(repair->transform(), "MaintenanceTitle", {0, 300}, {600, 50}, 30));
    AddImage(At(repair->transform(), "Hammer", {0.5f, 0.5f}, {0, 160}, {150, 150}), "explore_repair", engine::Color::white(), false);
    p->MaintenanceTimeSlider = H(SliderBar(repair->transform(), "MaintenanceTimeSlider", {0, 40}, {480, 30}, false));
    p->MaintenanceTimeText = H(TextAt(repair->transform(), "MaintenanceTimeText", {0, -5}, {400, 44}, 30));
    p->MaintenanceSpeedUpDiamondBtn = H(ButtonAt(repair->transform(), "MaintenanceSpeedUpDiamondBtn", "btn_blue", {-150, -150}, {240, 90}));
    AddImage(At(p->MaintenanceSpeedUpDiamondBtn->transform(), "Icon", {0.5f, 0.5f}, {-50, 0}, {40, 40}), "icon_Diamond", engine::Color::white(), false);
    p->MaintenanceDiamondText = H(TextAt(p->MaintenanceSpeedUpDiamondBtn->transform(), "MaintenanceDiamondText", {20, 0}, {120, 50}, 30, engine::Color::white()));
    p->MaintenanceSpeedUpAdsBtn = H(ButtonAt(repair->transform(), "MaintenanceSpeedUpAdsBtn", "btn_green", {150, -150}, {240, 90}));
    AddImage(At(p->MaintenanceSpeedUpAdsBtn->transform(), "AdIcon", {0.5f, 0.5f}, {0, 0}, {44, 44}), "ad_video", engine::Color::white(), false);
    repair->SetActive(false);
    return root;
  });
}

}  // namespace driftholm

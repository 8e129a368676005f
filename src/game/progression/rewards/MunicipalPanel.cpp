/*
 * Shows the municipal points, the next reward, a progress bar and a mayor who talks in typed
 * lines. Init wires the buttons and the bar to MunicipalManager once, and the manager's status
 * callback leads back to RefreshPanel, so a claim redraws the panel without the buttons doing it.
 * ShowPanel starts the talk coroutine, which types line after line until HidePanel stops it or the
 * panel is gone. If the object is still inactive then, the talk and a redraw wait for OnEnable.
 * RegisterPrefab builds the object tree and fills the handles the methods read.
 */
#include "game/progression/rewards/MunicipalPanel.h"

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/core/CoreLinks.h"
#include "game/panels/PanelWidgets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using nalo::ui::reward_progress::ProgressRewardItem;
using nalo::ui::reward_progress::RewardProgressBase;
using widgets::AddButton;
using widgets::AddText;
using widgets::Rect;

// A null button, or one without a label, is passed over, so callers need not test the handle
// first.
void SetLabel(engine::Button* b, const std::string& key) {
  if (engine::Text* t = b ? widgets::LabelOf(b) : nullptr) t->text = LinkText(key);
}
}  // namespace

void MunicipalPanel::Init() {
  if (isInit) return;
  MunicipalManager* mgr = MunicipalManager::Instance();
  if (auto* b = btnClose.get()) b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  if (TrendsText* t = tallText.get()) {
    engine::Handle<MunicipalPanel> self(this);
    // Sets the flag TalkSequence waits for after each line but the first. The handle makes the
    // call do nothing once the panel is gone.
    t->m_FinishCallBack = [self] {
      if (MunicipalPanel* p = self.get()) p->isNextTall = true;
    };
  }
  std::vector<ProgressRewardItem> items;
  lstMissions.clear();
  // The bar's items are built once from id, reward and target. Their claim state is asked for by
  // id through the two callbacks, so a flag the manager changes later is seen without building the
  // list again.
  for (const MunicipalMission& m : mgr->GetMissions()) {
    ProgressRewardItem item(m.id, m.rewards, m.conditionValue);
    item.CanGetReward = [this](int id) { return IsCanGetReward(id); };
    item.HasReward = [this](int id) { return IsHasReward(id); };
    items.push_back(std::move(item));
    lstMissions.push_back(m.id);
  }
  if (RewardProgressBase* bar = rewardProgress.get()) {
    bar->InitValue(std::move(items));
    bar->ClickClaimButton.Add([] { MunicipalManager::Instance()->GetRewardOnce(); }, this);
    bar->ClickDoubuleButton.Add([] { MunicipalManager::Instance()->GetDoubleReward(); }, this);
    bar->ClickLaterButton.Add(
        [this] {
          // Later runs the close button's own handlers, so both ways out of the panel behave the
          // same.
          if (auto* b = btnClose.get()) b->onClick.Invoke();
        },
        this);
  }
  // This brings a claim onto the screen: GetReward ends in UpdateRewardStatus, which invokes the
  // callback.
  mgr->UpdateMunicipalStatus.Add([this] { RefreshPanel(); }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { SetTexts(); }, this);
  isInit = true;
}

// The result points into the manager's own list, so the flags read through it are the current
// ones. An unknown id gives null.
MunicipalMission* MunicipalPanel::Find(int id) {
  for (MunicipalMission& m : MunicipalManager::Instance()->GetMissions()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// An id without a mission is logged and counts as not claimable.
bool MunicipalPanel::IsCanGetReward(int id) {
  const MunicipalMission* m = Find(id);
  if (!m) engine::Log::Error("找不到市政任务 " + std::to_string(id));
  return m && m->isCanGetReward;
}

// True while the reward is still unclaimed, whether or not its target is reached, because isFinish
// is set by the claim and not by the points.
bool MunicipalPanel::IsHasReward(int id) {
  const MunicipalMission* m = Find(id);
  if (!m) engine::Log::Error("找不到市政任务 " + std::to_string(id));
  return m && !m->isFinish;
}

void MunicipalPanel::SetTexts() {
  if (auto* t = txtTitle.get()) t->text = LinkText("Municipal_Title");
  if (auto* t = txtPoints.get()) t->text = LinkText("Municipal_Points");
  if (auto* t = txtGoal.get()) t->text = LinkText("Municipal_GoalDesText");
  if (auto* t = txtEnd.get()) t->text = LinkText("Municipal_RewardEndText");
  if (auto* t = txtTallName.get()) t->text = LinkText(MunicipalManager::Instance()->GetMayorData().nameid);
  if (RewardProgressBase* bar = rewardProgress.get()) {
    SetLabel(bar->btnGetReward.get(), "Button_Claim");
    SetLabel(bar->btnDoubleReward.get(), "Button_Double");
    SetLabel(bar->btnLater.get(), "Button_Later");
  }
}

// The objects are switched on before RefreshPanel, which returns early while the panel object is
// inactive. Init is called on each showing but does its wiring only the first time.
void MunicipalPanel::ShowPanel() {
  Init();
  if (auto* o = mask.get()) o->SetActive(true);
  if (auto* o = panel.get()) o->SetActive(true);
  isActive = true;
  SetTexts();
  RefreshPanel();
  StartTalk();
}

void MunicipalPanel::StartTalk() {
  // While this object or a parent is inactive the request is only noted, and OnEnable starts the
  // talk later.
  if (!gameObject()->activeInHierarchy()) {
    talkPending_ = true;
    return;
  }
  talkPending_ = false;
  // This stops all coroutines of the panel, a waiting RefreshNextFrame as well as an earlier talk.
  StopAllCoroutines();
  StartCoroutine(TalkSequence(engine::Handle<MunicipalPanel>(this)));
}

// The handle is tested after the wait because the panel may be gone by the next frame.
engine::Routine RefreshNextFrame(engine::Handle<MunicipalPanel> self) {
  co_await engine::NextFrame{};
  if (self) self->RefreshPanel();
}

void MunicipalPanel::OnEnable() {
  // StartTalk has to come first: its StopAllCoroutines would end the refresh started below.
  if (talkPending_) StartTalk();
  // Shown while inactive: the bar is drawn (and scrolls) once its objects are active too.
  if (isActive) StartCoroutine(RefreshNextFrame(engine::Handle<MunicipalPanel>(this)));
}

void MunicipalPanel::HidePanel() {
  isActive = false;
  talkPending_ = false;
  // The talk ends with the panel, so a later showing never runs two at once.
  StopAllCoroutines();
  // Type only starts the typing and returns, so ending the coroutine is not enough and the widget
  // is stopped itself.
  if (TrendsText* t = tallText.get()) t->Stop();
  if (auto* o = mask.get()) o->SetActive(false);
  if (auto* o = panel.get()) o->SetActive(false);
}

void MunicipalPanel::RefreshPanel() {
  engine::GameObject* root = panel.get();
  // Points can arrive while the panel is hidden. The redraw is skipped then, and the next
  // ShowPanel reads the current total.
  if (!root || !root->activeInHierarchy()) return;
  const int points = MunicipalManager::Instance()->GetCurTotalNum();
  if (auto* t = txtValue.get()) t->text = std::to_string(points);
  UpdateRewardMission();
  if (RewardProgressBase* bar = rewardProgress.get()) bar->UpdateShow(points);
}

void MunicipalPanel::UpdateRewardMission() {
  MunicipalMission* m = MunicipalManager::Instance()->GetShowMission();
  const int id = m ? m->id : 0;
  // A refresh follows each gain of points, so the reward cell is filled again only when the shown
  // mission changes. An id of 0 stands for no mission left.
  if (m && id != curGetReward) {
    if (RewardItem* item = rewardItem.get()) item->ShowReward(m->rewards);
  }
  curGetReward = id;
  // One of the two blocks is on at a time: the end text when no mission is left, the reward
  // otherwise.
  if (auto* o = rewardEndInfoObj.get()) o->SetActive(!m);
  if (auto* o = rewardInfoObj.get()) o->SetActive(m != nullptr);
}

// Draws at random among the lines whose id differs from notId, so the line just said is not
// repeated while there is another. With ids 1, 2 and 3 and notId 2 the choice is between 1 and 3.
// The result points into talls, not into the local list, so it outlives the call as long as talls
// is unchanged.
const Tall* MunicipalPanel::PickLine(const std::vector<Tall>& talls, int notId) {
  if (talls.empty()) return nullptr;
  std::vector<const Tall*> others;
  for (const Tall& t : talls) {
    if (t.id != notId) others.push_back(&t);
  }
  // A list of one line (or of one id) repeats it: drawing until the id differs would never end.
  if (others.empty()) return &talls.front();
  // The index relies on Range leaving out its upper bound, which is the list's size here.
  return others[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(others.size())))];
}

void MunicipalPanel::Type(const Tall& line) {
  curTallId = line.id;
  // Cleared before Play, so a finish reported from within Play is not wiped out and the talk does
  // not wait for it in vain.
  isNextTall = false;
  if (TrendsText* t = tallText.get()) {
    t->SetPlaySpeed(kTypingSpeed);
    t->Play(LinkText(line.value));
  }
}

engine::Routine TalkSequence(engine::Handle<MunicipalPanel> self) {
  const auto& talls = MunicipalManager::Instance()->GetMayorData().talls;
  // INT32_MIN stands for no line said yet, which leaves the whole list open to the first draw as
  // long as no line has that id.
  const Tall* first = MunicipalPanel::PickLine(talls, INT32_MIN);
  if (!first) co_return;
  self->Type(*first);
  // The first line's duration counts from the start of its typing. A negative duration becomes no
  // wait.
  co_await engine::WaitForSeconds{std::max(0.0f, first->duration)};
  for (;;) {
    // The panel may have gone during a wait, so the handle is tested before it is used again.
    if (!self) co_return;
    const Tall* line = MunicipalPanel::PickLine(talls, self->curTallId);
    if (!line) co_return;
    self->Type(*line);
    engine::Handle<MunicipalPanel> watched = self;
    // The condition also holds once the panel is gone. Without that the flag could not be set any
    // more and the wait would not end.
    engine::WaitUntil typed{[watched] { return !watched || watched->isNextTall; }};
    co_await typed;
    if (!self) co_return;
    // Here the duration is a pause after the typing has finished, so a long text does not shorten
    // the time to read it.
    co_await engine::WaitForSeconds{std::max(0.0f, line->duration)};
  }
}

void MunicipalPanel::RegisterPrefab() {
  // A name that is already registered is left alone, so calling this again does nothing.
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = uibuild::PanelRoot(parent, kName, false);
    auto* p = root->AddComponent<MunicipalPanel>();
    engine::GameObject* dim = uibuild::Stretch(root->transform(), "mask");
    uibuild::AddImage(dim, "", {0, 0, 0, 0.6f}, true);
    p->mask = engine::Handle<engine::GameObject>(dim);
    engine::GameObject* box = Rect(root->transform(), "panel", {0, 0}, {700, 1000});
    widgets::AddImage(box, engine::Color::white(), "panel_frame")->type = engine::Image::Type::Sliced;
    p->panel = engine::Handle<engine::GameObject>(box);
    engine::Transform* b = box->transform();
    engine::GameObject* title = Rect(b, "Title", {0, 450}, {440, 76});
    widgets::AddImage(title, engine::Color::white(), "panel_title")->type = engine::Image::Type::Sliced;
    p->txtTitle = AddText(title->transform(), "Text", {0, 0}, {420, 60}, 36);
    p->btnClose = AddButton(b, "btnClose", {300, 450}, {72, 72}, engine::Color::white(), 1);
    p->btnClose->gameObject()->GetComponent<engine::Image>()->sprite = "btn_close";
    // The button shows its own close sprite, so the text label it was built with is switched off.
    if (engine::Text* x = widgets::LabelOf(p->btnClose.get())) x->gameObject()->SetActive(false);

    // The mayor and the speech bubble.
    engine::GameObject* mayor = Rect(b, "Mayor", {-220, 250}, {200, 240});
    widgets::AddImage(mayor, engine::Color::white(), "municipal_mayor")->preserveAspect = true;
    // Dark ink: every text of the panel stands on its light paper.
    const engine::Color ink = widgets::Hex("#2B3A4A");
    p->txtTallName = AddText(b, "txtTallName", {-220, 116}, {240, 36}, 26);
    p->txtTallName->color = ink;
    engine::GameObject* bubble = Rect(b, "Bubble", {100, 260}, {400, 200});
    widgets::AddImage(bubble, engine::Color::white(), "municipal_bubble")->type = engine::Image::Type::Sliced;
    engine::Text* line = AddText(bubble->transform(), "tallText", {10, 0}, {350, 170}, 26, engine::TextAnchor::MiddleLeft);
    line->color = ink;
    p->tallText = engine::Handle<TrendsText>(line->gameObject()->AddComponent<TrendsText>());

    // The points.
    engine::GameObject* points = Rect(b, "Points", {0, 52}, {560, 64});
    widgets::AddImage(points, engine::Color::white(), "panel_inner")->type = engine::Image::Type::Sliced;
    p->txtPoints = AddText(points->transform(), "txtPoints", {-90, 0}, {340, 56}, 28);
    p->txtValue = AddText(points->transform(), "txtValue", {190, 0}, {150, 56}, 36);
    p->txtPoints->color = ink;
    p->txtValue->color = ink;

    // The reward in reach, or the line shown once all are taken.
    engine::GameObject* info = Rect(b, "rewardInfoObj", {0, -40}, {560, 110});
    p->rewardInfoObj = engine::Handle<engine::GameObject>(info);
    p->txtGoal = AddText(info->transform(), "txtGoal", {-80, 0}, {380, 90}, 24);
    p->txtGoal->color = ink;
    engine::GameObject* cell = Rect(info->transform(), "rewardItem", {210, 0}, {110, 100});
    widgets::AddImage(cell, engine::Color::white(), "municipal_cell");
    auto* reward = cell->AddComponent<RewardItem>();
    engine::GameObject* icon = Rect(cell->transform(), "Icons", {0, 12}, {56, 56});
    reward->rewardIcons = engine::Handle<Icons>(uibuild::AddResourceIcons(icon));
    reward->txtNumber = engine::Handle<engine::Text>(AddText(cell->transform(), "txtNumber", {0, -32}, {108, 30}, 22));
    reward->txtNumber->color = ink;
    p->rewardItem = engine::Handle<RewardItem>(reward);
    engine::GameObject* endInfo = Rect(b, "rewardEndInfoObj", {0, -40}, {560, 110});
    p->rewardEndInfoObj = engine::Handle<engine::GameObject>(endInfo);
    p->txtEnd = AddText(endInfo->transform(), "txtEnd", {0, 0}, {540, 90}, 28);
    p->txtEnd->color = ink;
    // This block has the same place and size as rewardInfoObj, so it starts hidden, and
    // UpdateRewardMission swaps the two later.
    endInfo->SetActive(false);

    p->rewardProgress = engine::Handle<RewardProgressBase>(RewardProgressBase::Build(b, {0, -290}, 640));
    return root;
  });
}

}  // namespace driftholm

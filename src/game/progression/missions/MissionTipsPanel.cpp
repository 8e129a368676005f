/*
 * Shows mission progress in a few reused rows that slide in from the right and out again. Attach
 * creates the panel and binds UpdateMissionTips to the mission manager's reports. A report gives
 * free rows to its missions, refreshes the occupied rows, slides the touched ones in through
 * MonveBg and joins missionQueue; Update later drains that queue and starts HideSequence. A row
 * with m_iTaskID 0 is free, and it is RemoveGetRewardMission that frees one again. The panel's
 * isUp marks a running slide-in, and its isShow lets the hide countdown run.
 */
#include "game/progression/missions/MissionTipsPanel.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/Runtime.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/core/CoreLinks.h"
#include "game/panels/PanelWidgets.h"
#include "game/progression/missions/MissionManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using widgets::AddText;
using widgets::Rect;

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, or the loop would never end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) text.replace(at, what.size(), with);
  return text;
}

bool Finished(MissionState s) { return s == MissionState::HasFinishedButNoGetRewards || s == MissionState::HasGotRewards; }

float Dt() { return static_cast<float>(engine::Runtime::Current().deltaTime()); }
}  // namespace

// ---------------------------------------------------------------- a row

void MissonItem::OnCloned(const engine::CloneMap& map) {
  // The handles copied from the template are exchanged for the clone's own children; otherwise all
  // rows would write into the first one.
  taskDesc = map.Remap(taskDesc);
  completeText = map.Remap(completeText);
  progressStr = map.Remap(progressStr);
  progress = map.Remap(progress);
  missionIcon = map.Remap(missionIcon);
}

engine::Transform* MissonItem::Mover() const { return transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr; }

// ShowPanel calls this for its rows each time it runs, so the flag keeps the language hook from
// being added twice.
void MissonItem::Init() {
  SetTexts();
  if (!languageHooked_) {
    languageHooked_ = true;
    if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { SetTexts(); }, this);
  }
}

// Only the last character of dataId is shown: a target id of "1203" puts "3" in place of "$$".
// Without a dataId the amount stays uncoloured and "$$" is left as it is.
std::string MissonItem::Describe(const std::string& text, const Mission& mission) {
  std::string amount = mission.conditionValue1.GetValueText("");
  if (mission.dataId.empty()) return ReplaceAll(text, "**", amount);
  const std::string open = "<color=#6BD739>", close = "</color>";
  std::string out = ReplaceAll(text, "**", open + amount + close);
  return ReplaceAll(out, "$$", open + std::string(1, mission.dataId.back()) + close);
}

void MissonItem::SetTexts() {
  if (auto* t = completeText.get()) t->text = LinkText("Text_TasksPanel_RewardTitle");
  // NowDes is empty until InitValue has run. It keeps the text's key rather than the finished
  // text, so a language reload can look it up again.
  if (NowDes.empty()) return;
  if (auto* t = taskDesc.get(); t && curMission) t->text = Describe(LinkText(NowDes), *curMission);
}

void MissonItem::InitValue(int taskID, const std::string& desc, const std::string& icon, int rewardValue, const std::string& taskCondition,
                           MissionState state, ResourcesType rewardType, const Currency& currency) {
  (void)rewardValue, (void)taskCondition, (void)rewardType, (void)currency;
  // An unfinished mission gets its one completion showing ahead of it. For other states the flag
  // keeps the value the row already had.
  if (state == MissionState::HasAccepedButNoFinish) isFirst = true;
  curMission = MissionManager::Instance()->GetMission(taskID);
  NowDes = desc;
  IsEnable = true;
  m_iTaskID = taskID;
  if (auto* i = missionIcon.get()) i->sprite = icon;
  SetTexts();
  m_curState = state;
}

void MissonItem::UpdateTask(const std::string& text, float fill, MissionState state, bool guide) {
  m_bHasTaksGuide = guide;
  IsEnable = true;
  fill = std::min(fill, 1.0f);
  if (engine::Image* bar = progress.get()) {
    // A new report can arrive while the bar still moves; the old tween is stopped so that two do
    // not drive the same fill.
    engine::Tween::Kill(bar);
    // An empty bar jumps to its value, while one already showing something moves there in a
    // second: 0 to 0.3 is set at once, 0.3 to 0.5 is animated.
    if (bar->fillAmount() != 0 && bar->fillAmount() != fill) {
      engine::Tween::To<float>(bar, [bar] { return bar->fillAmount(); }, [bar](float v) { bar->SetFillAmount(v); }, fill, 1.0f);
    } else {
      bar->SetFillAmount(fill);
    }
  }
  if (auto* t = progressStr.get()) t->text = text;
  const int s = static_cast<int>(state);
  // States 0 to 2 show the progress figures and state 3 the completion label. State 4 leaves both
  // as they were.
  if (s <= 2) {
    widgets::SetActive(completeText.get(), false);
    widgets::SetActive(progressStr.get(), true);
  } else if (state == MissionState::HasFinishedButNoGetRewards) {
    widgets::SetActive(completeText.get(), true);
    widgets::SetActive(progressStr.get(), false);
  }
  m_curState = state;
}

void MissonItem::OnEnable() {
  timer = 0;
  isShow = true;
}

void MissonItem::OnDisable() {
  isShow = false;
  timer = 0;
}

// The row times itself apart from the panel's countdown and moves its inner part out after
// timerCd. Switching the row object off is left to the panel's Slide.
void MissonItem::Update() {
  if (!isShow) return;
  timer += Dt();
  if (timer <= timerCd) return;
  timer = 0;
  if (engine::Transform* m = Mover()) engine::Tween::DOLocalMoveX(m, kHiddenX, 0.5f).SetEase(engine::Ease::Linear);
}

// ---------------------------------------------------------------- the panel

void MissionTipsPanel::Init() {
  if (MissonItem* templ = missonItem.get()) {
    if (missionTipsList.empty()) missionTipsList.emplace_back(templ);
  }
  // The manager is asked for only when it already exists or a runtime is current to create it in.
  if (!MissionManager::IsNull() || engine::Runtime::TryCurrent()) MissionManager::Instance()->isMissionTipsInit = true;
}

void MissionTipsPanel::ShowPanel() {
  // The top layer shows what it is given as it is: the panel turns itself on.
  gameObject()->SetActive(true);
  MissonItem* templ = missonItem.get();
  if (!templ) return;
  if (missionTipsList.empty()) missionTipsList.emplace_back(templ);
  // The template itself is row 0, so the first call makes two clones to reach kRows and later
  // calls add none.
  while (static_cast<int>(missionTipsList.size()) < kRows) {
    engine::GameObject* copy = engine::Instantiate(templ->gameObject(), templ->transform()->parent());
    missionTipsList.emplace_back(copy->GetComponent<MissonItem>());
  }
  for (std::size_t i = 0; i < missionTipsList.size(); ++i) {
    MissonItem* row = missionTipsList[i].get();
    if (!row) continue;
    row->Init();
    // Rows lie at 0, -112 and -224; with a row height of 104 that leaves a gap of 8.
    row->gameObject()->rectTransform()->SetAnchoredPosition({0, -static_cast<float>(i) * 112});
  }
  if (auto* g = tipsGroup.get()) g->SetActive(true);
  for (auto& h : missionTipsList) {
    MissonItem* row = h.get();
    if (!row) continue;
    row->gameObject()->SetActive(false);
    // Moves the inner parts to the hidden position almost at once, so that the first slide-in
    // starts from outside.
    if (engine::Transform* m = row->Mover()) engine::Tween::DOLocalMoveX(m, MissonItem::kHiddenX, 0.01f);
  }
  init = true;
}

// Id 0 never matches, since it marks the free rows.
std::vector<MissonItem*> MissionTipsPanel::RowsOf(int id) const {
  std::vector<MissonItem*> rows;
  for (const auto& h : missionTipsList) {
    if (MissonItem* r = h.get(); r && r->m_iTaskID == id && id != 0) rows.push_back(r);
  }
  return rows;
}

bool MissionTipsPanel::AnyFinished(const std::vector<int>& ids) const {
  for (int id : ids) {
    for (MissonItem* r : RowsOf(id)) {
      if (Finished(r->m_curState)) return true;
    }
  }
  return false;
}

void MissionTipsPanel::UpdateMissionTips(const std::vector<int>& ids) {
  if (ids.empty()) return;
  curListMisionId = ids;
  MissionManager* mm = MissionManager::Instance();
  for (int id : ids) {
    if (!RowsOf(id).empty()) break;  // a row already shows it: the rest wait for a later report
    Mission* m = mm->GetMission(id);
    for (auto& h : missionTipsList) {
      MissonItem* row = h.get();
      // Takes the first free row. When none is left the mission gets no row, though its id still
      // goes into the queue.
      if (!row || row->m_iTaskID != 0) continue;
      row->InitValue(m->id, m->desc, m->icon, m->reward.value, m->conditionType, m->missionState, m->reward.eType, m->reward.GetCurrency());
      break;
    }
  }
  // Refreshes the occupied rows, including those the report did not name. This must precede the
  // checks below, which read the m_curState that UpdateTask stores.
  for (auto& h : missionTipsList) {
    MissonItem* row = h.get();
    if (!row || row->m_iTaskID == 0) continue;
    Mission* m = mm->GetMission(row->m_iTaskID);
    std::string text;
    float fill = 0;
    // A counted mission shows its amounts, such as "3 / 10" with the bar at 0.3; other missions
    // know only "0 / 1" and "1 / 1".
    if (MissionManager::IsProgressType(m->eType)) {
      text = m->progressValue.GetValueText("") + " / " + m->conditionValue1.GetValueText("");
      fill = Currency::GetRatio(m->progressValue, m->conditionValue1, 3);
    } else if (Finished(m->missionState)) {
      text = "1 / 1";
      fill = 1;
    } else {
      text = "0 / 1";
    }
    row->UpdateTask(text, fill, m->missionState, MissionManager::IsHasMisssionGuide(m->eType));
  }
  // A report on missions still in progress stops their running slide-outs, so the rows can come
  // back in. Once one of them is finished, the slide-outs go on.
  if (!tipAim.empty() && !AnyFinished(ids)) {
    for (auto& aim : tipAim) {
      if (std::find(ids.begin(), ids.end(), aim.missionid) != ids.end()) aim.tween.Kill();
    }
  }
  downTimer = 0;
  // The show: the group out, the rows in unless a slide-in runs, the report queued for the hide.
  if (auto* g = tipsGroup.get()) g->SetActive(true);
  // While a slide-in runs, a further report starts no second one; it only refreshes the texts and
  // is queued.
  if (!isUp) {
    isUp = true;
    MonveBg(ids);
  }
  missionQueue.push_back(ids);
}

// The target position picks the ending: a slide to kShownX clears isUp, any other switches the row
// off and empties tipAim. The endings hold handles because the panel or row may be destroyed
// before the tween is done. A row without a moving part yields an empty tween.
engine::Tween MissionTipsPanel::Slide(MissonItem* row, float x, float duration) {
  engine::Transform* m = row ? row->Mover() : nullptr;
  if (!m) return {};
  engine::Handle<MissionTipsPanel> self(this);
  engine::Handle<MissonItem> rowH(row);
  engine::Tween t = engine::Tween::DOLocalMoveX(m, x, duration).SetEase(engine::Ease::Linear);
  if (x == MissonItem::kShownX) {
    isShow = true;
    t.OnComplete([self] {
      if (MissionTipsPanel* p = self.get()) {
        p->isUp = false;
        p->isShow = true;
      }
    });
  } else {
    t.OnComplete([self, rowH] {
      if (MissonItem* r = rowH.get()) r->gameObject()->SetActive(false);
      if (MissionTipsPanel* p = self.get()) p->tipAim.clear();
    });
  }
  return t;
}

void MissionTipsPanel::MonveBg(const std::vector<int>& ids) {
  bool slid = false;
  for (int id : ids) {
    for (MissonItem* row : RowsOf(id)) {
      const bool finished = row->m_curState == MissionState::HasFinishedButNoGetRewards;
      // HideSequence clears isFirst after a finished row has been shown, so later reports do not
      // bring that row in again.
      if (finished && !row->isFirst) continue;
      row->gameObject()->SetActive(true);
      row->isShow = true;
      row->timer = 0;
      Slide(row, MissonItem::kShownX, 0.5f);
      slid = true;
    }
  }
  // With nothing sliding in, no slide's end would clear the flag, and no later report could
  // slide a row in again.
  if (!slid) isUp = false;
}

void MissionTipsPanel::Update() {
  if (!isShow) return;
  downTimer += Dt();
  // Each report resets downTimer, so hiding begins only after downCd seconds without a new one.
  // The whole queue is then drained in one frame.
  if (downTimer > downCd) {
    while (!missionQueue.empty()) {
      std::vector<int> ids = std::move(missionQueue.front());
      missionQueue.pop_front();
      currentMissionList = ids;
      // While an upgrade is held, only a report with a finished mission starts the hide; the
      // others are dropped from the queue.
      if (AnyFinished(ids) || !ToolUpgradePanel::isHoldUnitUpgrade) {
        isShow = false;
        MonveHideBg(ids);
      }
    }
    downTimer = 0;
  }
  // With the upgrade panel closed the countdown is set to its limit, so the next frame's time
  // carries it past 1.5 and the rows leave without waiting.
  if (!ToolUpgradePanel::isShowUpgrade) downTimer = downCd;
}

void MissionTipsPanel::MonveHideBg(const std::vector<int>& ids) {
  if (gameObject()->activeInHierarchy()) StartCoroutine(HideSequence(engine::Handle<MissionTipsPanel>(this), ids));
}

// The ids are taken by value because the caller's list is gone before the routine ends.
engine::Routine HideSequence(engine::Handle<MissionTipsPanel> self, std::vector<int> ids) {
  self->isUp = false;
  for (int id : ids) {
    // The tweens are kept so that UpdateMissionTips can stop them when a new report names the same
    // mission.
    for (MissonItem* row : self->RowsOf(id)) self->tipAim.push_back({id, self->Slide(row, MissonItem::kHiddenX, 0.5f)});
  }
  co_await engine::WaitForSeconds{0.5f};
  // The panel may have been destroyed during the wait, which lasts as long as the slide.
  if (!self) co_return;
  // Reads the list as it stands after the wait; if several reports were drained together, that is
  // the last one's.
  for (int id : self->currentMissionList) {
    for (MissonItem* row : self->RowsOf(id)) {
      if (row->m_curState == MissionState::HasFinishedButNoGetRewards) row->isFirst = false;
    }
  }
}

void MissionTipsPanel::RemoveGetRewardMission(int missionId) {
  for (MissonItem* row : RowsOf(missionId)) {
    row->m_iTaskID = 0;
    // InitValue sets this only for unfinished missions, so without the reset a mission that is
    // finished when it takes this row could stay hidden.
    row->isFirst = true;
  }
}

void MissionTipsPanel::RegisterPrefab() {
  // Makes repeated calls harmless.
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    // Beside the upgrade panel, over its top edge on the right; it takes no taps.
    engine::GameObject* root = Rect(parent, kName, {0, 0}, {750, 1334});
    // The anchors stretch the root over its parent, and the zero size delta then replaces the 750
    // by 1334 given above.
    root->rectTransform()->SetAnchorMin({0, 0});
    root->rectTransform()->SetAnchorMax({1, 1});
    root->rectTransform()->SetSizeDelta({0, 0});
    root->SetActive(false);
    auto* p = root->AddComponent<MissionTipsPanel>();
    engine::GameObject* group = Rect(root->transform(), "tipsGroup", {0, 0}, {380, 340});
    auto* gr = group->rectTransform();
    // Pins the group's top right corner to the right edge, 60 above the middle. Its height of 340
    // holds three rows, which need 2 * 112 + 104 = 328.
    gr->SetAnchorMin({1, 0.5f});
    gr->SetAnchorMax({1, 0.5f});
    gr->SetPivot({1, 1});
    gr->SetAnchoredPosition({0, 60});
    p->tipsGroup = engine::Handle<engine::GameObject>(group);
    engine::GameObject* rowObj = Rect(group->transform(), "MissonItem", {0, 0}, {380, 104});
    auto* rr = rowObj->rectTransform();
    rr->SetAnchorMin({0.5f, 1});
    rr->SetAnchorMax({0.5f, 1});
    rr->SetPivot({0.5f, 1});
    auto* row = rowObj->AddComponent<MissonItem>();
    // Must stay the row's first child, because Mover takes child 0. Moved to 600, its left edge
    // lies 415 right of the row's centre, well past the panel's edge at 190.
    engine::GameObject* move = Rect(rowObj->transform(), "Move", {0, -52}, {370, 100});
    auto* bg = widgets::AddImage(move, engine::Color::white(), "tips_row");
    bg->type = engine::Image::Type::Sliced;
    bg->raycastTarget = false;
    engine::GameObject* icon = Rect(move->transform(), "missionIcon", {-140, 0}, {72, 72});
    row->missionIcon = engine::Handle<engine::Image>(widgets::AddImage(icon, engine::Color::white()));
    row->missionIcon->preserveAspect = true;
    row->missionIcon->raycastTarget = false;
    engine::GameObject* desc = Rect(move->transform(), "taskDesc", {40, 20}, {270, 50});
    auto* rich = desc->AddComponent<engine::RichText>();
    rich->fontSize = 20;
    rich->raycastTarget = false;
    row->taskDesc = engine::Handle<engine::RichText>(rich);
    engine::GameObject* track = Rect(move->transform(), "progressBg", {40, -22}, {260, 24});
    widgets::AddImage(track, engine::Color::white(), "bar_bg")->raycastTarget = false;
    engine::GameObject* fill = Rect(track->transform(), "progress", {0, 0}, {260, 24});
    auto* fi = widgets::AddImage(fill, engine::Color::white(), "bar_fill");
    fi->type = engine::Image::Type::Filled;
    fi->fillMethod = engine::Image::FillMethod::Horizontal;
    fi->raycastTarget = false;
    // Starting from 0 makes UpdateTask set the first value directly instead of animating it.
    fi->SetFillAmount(0);
    row->progress = engine::Handle<engine::Image>(fi);
    row->progressStr = AddText(track->transform(), "progressStr", {0, 0}, {260, 24}, 18);
    row->completeText = AddText(track->transform(), "completeText", {0, 0}, {260, 24}, 18);
    row->completeText->color = widgets::Hex("#6BD739");
    // Shares its place with progressStr, so UpdateTask shows one and hides the other.
    row->completeText->gameObject()->SetActive(false);
    p->missonItem = engine::Handle<MissonItem>(row);
    return root;
  });
}

void MissionTipsPanel::Attach() {
  UIManager::Instance()->CreatePanel(kName, CallBack<PanelBase*>([](PanelBase* base) {
                                       auto* panel = dynamic_cast<MissionTipsPanel*>(base);
                                       if (!panel) return;
                                       panel->Init();
                                       // The binding below is static and can outlive the panel;
                                       // through the handle a report after its destruction does
                                       // nothing.
                                       engine::Handle<MissionTipsPanel> h(panel);
                                       UIManager::Instance()->ShowTopUI(panel->gameObject(), CallBack<>([h] {
                                                                          if (MissionTipsPanel* p = h.get()) p->ShowPanel();
                                                                        }),
                                                                        CallBack<>());
                                       MissionManager::views.updateMissionTips = [h](const std::vector<int>& ids) {
                                         if (MissionTipsPanel* p = h.get()) p->UpdateMissionTips(ids);
                                       };
                                     }));
}

}  // namespace driftholm

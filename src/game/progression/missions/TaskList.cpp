#include "game/progression/missions/TaskList.h"

#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/MilestoneBars.h"
#include "game/progression/collection/CollectionWidgets.h"
#include "game/progression/missions/MissionManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"

namespace driftholm {

namespace w = collection_widgets;
using engine::Vec2;

namespace {
std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

constexpr float kRowHeight = 40;
constexpr float kFirstRowY = -132;

float RowY(int slot) { return kFirstRowY - kRowHeight * static_cast<float>(slot); }
}  // namespace

// ---------------------------------------------------------------- one row

std::string TaskItem::Describe(const Mission& mission) {
  std::string text = ReplaceAll(LinkText(mission.desc), "**", mission.conditionValue1.GetValueText(""));
  if (!mission.dataId.empty()) text = ReplaceAll(text, "$$", std::string(1, mission.dataId.back()));
  return text;
}

void TaskItem::InitValue(const Mission& mission) {
  curTaskID = mission.id;
  if (auto* t = txtTaskDesc.get()) t->text = Describe(mission);
  Currency reward = mission.reward.GetCurrency();
  if (mission.reward.eType == ResourcesType::Income && !GameManager::IsNull()) {
    reward = GameManager::Instance()->GetWoodIncome() * mission.reward.value;
  }
  if (auto* t = txtRewardDesc.get()) t->text = "+" + reward.GetValueText("") + " " + LinkText(std::string(ToName(mission.reward.eType)));
  curState = mission.missionState;
}

void TaskItem::UpdateTask(const std::string& progressStr, float progress, MissionState state) {
  if (auto* t = txtProgress.get()) t->text = progressStr;
  if (auto* i = imgProgress.get()) i->SetFillAmount(progress);
  CanGetReward = state == MissionState::HasFinishedButNoGetRewards;
  if (auto* b = btnGetRewards.get()) b->gameObject()->SetActive(CanGetReward);
  curState = state;
}

// ---------------------------------------------------------------- the list

TaskListPanel* TaskListPanel::Attach(MainUI& hud) {
  MainUITag* tag = hud.GetTag("TaskPanel");
  engine::Transform* list = tag ? tag->transform()->Find("TaskList") : nullptr;
  if (!list) return nullptr;
  auto* panel = list->gameObject()->GetComponent<TaskListPanel>();
  if (!panel) {
    panel = list->gameObject()->AddComponent<TaskListPanel>();
    panel->Build();
  }
  MissionManager::views.isTaskPanelShown = [] { return true; };
  engine::Handle<TaskListPanel> self(panel);
  MissionManager::views.updateTaskPanel = [self] {
    if (TaskListPanel* p = self.get()) p->UpdateTask();
  };
  panel->RefreshTaskPanel();
  return panel;
}

void TaskListPanel::OnDestroy() {
  MissionManager::views.isTaskPanelShown = nullptr;
  MissionManager::views.updateTaskPanel = nullptr;
}

void TaskListPanel::Build() {
  for (int slot = 0; slot < kSlots; ++slot) {
    engine::GameObject* row = w::Box(transform(), "TaskItem_" + std::to_string(slot), {0, RowY(slot)}, {310, kRowHeight - 4},
                                     "cell_frame", engine::Color(0.3f, 0.3f, 0.3f, 0.85f));  // dark enough for white text
    row->rectTransform()->SetAnchorMin({0.5f, 1});
    row->rectTransform()->SetAnchorMax({0.5f, 1});
    row->AddComponent<engine::CanvasGroup>();
    auto* item = row->AddComponent<TaskItem>();
    item->txtTaskDesc = engine::Handle<engine::Text>(w::Txt(row->transform(), "Desc", {-40, 8}, {220, 22}, 15, engine::Color::white(),
                                                            engine::TextAnchor::MiddleLeft));
    item->imgProgress = engine::Handle<engine::Image>(w::Bar(row->transform(), "Progress", {-40, -11}, {220, 10}));
    item->txtProgress = engine::Handle<engine::Text>(w::Txt(row->transform(), "ProgressText", {-40, -11}, {220, 12}, 11));
    item->txtRewardDesc = engine::Handle<engine::Text>(w::Txt(row->transform(), "Reward", {112, 8}, {80, 20}, 13));
    engine::Button* claim = w::Btn(row->transform(), "GetRewards", {112, -8}, {76, 22}, "btn_green", 14);
    w::Keyed(w::LabelOf(claim), "Button_Claim");
    item->btnGetRewards = engine::Handle<engine::Button>(claim);
    engine::Handle<TaskListPanel> self(this);
    claim->onClick.Add([self, slot] {
      if (TaskListPanel* p = self.get()) p->Claim(slot);
    }, this);
    normalTaskList.emplace_back(item);
  }
  milestoneFill = engine::Handle<engine::Image>(w::Bar(transform(), "MilestoneBar", {-30, -108}, {210, 8}, nullptr, {0.35f, 0.6f, 1, 1}));
  engine::Button* box = w::Btn(transform(), "Gift", {125, -100}, {60, 24}, "btn_yellow", 14);
  w::Keyed(w::LabelOf(box), "Button_Claim");
  box->onClick.Add([self = engine::Handle<TaskListPanel>(this)] {
    if (TaskListPanel* p = self.get()) p->ClaimMilestone(1);
  }, this);
  gift = engine::Handle<engine::Button>(box);
  // Both hang from the list's top edge, as the rows do.
  for (engine::GameObject* o : {milestoneFill->transform()->parent()->gameObject(), box->gameObject()}) {
    o->rectTransform()->SetAnchorMin({0.5f, 1});
    o->rectTransform()->SetAnchorMax({0.5f, 1});
  }
  // The rows' texts follow the player's language.
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { RefreshTaskPanel(); }, this);
}

void TaskListPanel::RefreshTaskPanel() {
  MissionManager* mm = MissionManager::IsNull() ? nullptr : MissionManager::Instance();
  for (int slot = 0; slot < static_cast<int>(normalTaskList.size()); ++slot) {
    TaskItem* item = normalTaskList[static_cast<std::size_t>(slot)].get();
    if (!item) continue;
    const Mission* m = mm && slot < static_cast<int>(mm->curMissionList.size()) ? mm->curMissionList[static_cast<std::size_t>(slot)] : nullptr;
    const bool shown = m && m->missionState != MissionState::HasGotRewards;
    item->gameObject()->SetActive(shown);
    if (shown) item->InitValue(*m);
  }
  UpdateTask();
}

void TaskListPanel::RereshProgress() {
  MissionManager* mm = MissionManager::IsNull() ? nullptr : MissionManager::Instance();
  if (!mm || !mm->m_missionData) return;
  const auto& list = mm->m_missionData->curAchieveList;
  std::vector<int> targets;
  int done = 0;
  bool claimable = false;
  for (const Mission* m : list) {
    targets.push_back(static_cast<int>(m->conditionValue1.GetValueFloat()));
    const bool reached = m->missionState == MissionState::HasFinishedButNoGetRewards;
    claimable = claimable || reached;
    done += reached || m->missionState == MissionState::HasGotRewards ? 1 : 0;
  }
  const int progress = list.empty() ? 0 : static_cast<int>(list.back()->progressValue.GetValueFloat());
  if (auto* fill = milestoneFill.get()) fill->SetFillAmount(milestone_bars::Fill(targets, done, progress));
  if (auto* b = gift.get()) b->gameObject()->SetActive(claimable);
}

bool TaskListPanel::ClaimMilestone(int multiple) {
  MissionManager* mm = MissionManager::IsNull() ? nullptr : MissionManager::Instance();
  if (!mm || !mm->m_missionData) return false;
  for (const Mission* m : mm->m_missionData->curAchieveList) {
    if (m->missionState != MissionState::HasFinishedButNoGetRewards) continue;
    const int id = m->id;
    if (!mm->GetMilestoneMissionReward(id, multiple)) return false;
    const std::string key = MilestoneCountKey(mm->m_iWorldID);
    PlayerPrefsDictionary::SetInt(key, PlayerPrefsDictionary::GetCount(key, 0) + 1);
    RereshProgress();
    return true;
  }
  return false;
}

void TaskListPanel::UpdateTask() {
  MissionManager* mm = MissionManager::IsNull() ? nullptr : MissionManager::Instance();
  if (!mm) return;
  RereshProgress();
  for (int slot = 0; slot < static_cast<int>(normalTaskList.size()) && slot < static_cast<int>(mm->curMissionList.size()); ++slot) {
    TaskItem* item = normalTaskList[static_cast<std::size_t>(slot)].get();
    const Mission* m = mm->curMissionList[static_cast<std::size_t>(slot)];
    if (!item || !m) continue;
    if (item->curTaskID != m->id) item->InitValue(*m);
    std::string text;
    float fill = 0;
    const bool done = m->missionState == MissionState::HasFinishedButNoGetRewards || m->missionState == MissionState::HasGotRewards;
    if (MissionManager::IsProgressType(m->eType)) {
      text = m->progressValue.GetValueText("") + " / " + m->conditionValue1.GetValueText("");
      fill = Currency::GetRatio(m->progressValue, m->conditionValue1, 3);
    } else {
      text = std::string(done ? "1" : "0") + " / 1";
      fill = done ? 1.0f : 0.0f;
    }
    item->UpdateTask(text, fill, m->missionState);
  }
}

bool TaskListPanel::Claim(int slot) {
  MissionManager* mm = MissionManager::IsNull() ? nullptr : MissionManager::Instance();
  if (!mm || slot < 0 || slot >= static_cast<int>(normalTaskList.size())) return false;
  TaskItem* item = normalTaskList[static_cast<std::size_t>(slot)].get();
  if (!item || !item->CanGetReward) return false;
  // The mission manager pays once, puts the next mission into the slot and counts the claim
  // towards the milestones only when it paid.
  if (!mm->ClaimMission(item->curTaskID)) return false;
  RefreshTaskPanel();
  if (item->gameObject()->activeSelf()) {
    engine::RectTransform* r = item->gameObject()->rectTransform();
    const float rest = r->anchoredPosition().x;
    r->SetAnchoredPosition({kSlideFromX, r->anchoredPosition().y});
    if (auto* group = item->gameObject()->GetComponent<engine::CanvasGroup>()) {
      group->alpha = 0;
      engine::Handle<engine::CanvasGroup> g(group);
      engine::Tween::To<float>(
          group, [g] { return g ? g->alpha : 1.0f; }, [g](float a) { if (auto* c = g.get()) c->alpha = a; }, 1.0f, 0.5f);
    }
    engine::Tween::DOAnchorPosX(r, rest, 0.8f).SetEase(engine::Ease::OutCubic);
  }
  return true;
}

}  // namespace driftholm

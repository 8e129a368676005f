/*
 * Draws the HUD's task list: cards for the current missions, a segmented strip that counts towards
 * the next milestone, and a gift button. Attach builds the widgets once and hooks the list to the
 * mission manager, whose calls then drive UpdateTask and RereshProgress. Mission state stays with
 * the manager; the list copies it into the cards and into flags such as isAllFinish,
 * HaveNormalTaskFinish and canGetRewardNum, which the pulse and the panel size read. Claim pays
 * through the manager, then reorders the cards to match its list. UpdateTask has to run before
 * anything that reads isAllFinish.
 */
#include "game/progression/missions/TaskList.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/progression/ProgressionGuide.h"
#include "game/progression/collection/CollectionWidgets.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskPopups.h"
#include "game/ui/BtnAni.h"
#include "game/ui/ButtonTips.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace w = collection_widgets;
using engine::Color;
using engine::Vec2;
using S = MissionState;

namespace {
// The search resumes behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again. The pattern must not be empty, as an empty one matches at every position.
std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

// Null while there is no mission manager; callers check for that before they read any mission.
MissionManager* Missions() { return MissionManager::IsNull() ? nullptr : MissionManager::Instance(); }

// Everything in the list hangs from its top-left corner, so the places' x are from the left edge.
void TopLeft(engine::GameObject* o) {
  // With both anchors on the corner, an anchored position is an offset from it: x grows to the
  // right and places below the top edge have a negative y.
  o->rectTransform()->SetAnchorMin({0, 1});
  o->rectTransform()->SetAnchorMax({0, 1});
}

constexpr float kHeaderY = -34;
constexpr float kItemY = -150;
constexpr Vec2 kItemSize = {240, 156};
constexpr float kStripX = 365, kStripWidth = 440, kStripHeight = 24;
// The claimable tasks' segments pulse in this blue; a reached milestone lights them all in the
// deeper one.
constexpr Color kPulseBlue = {0x55 / 255.0f, 0x97 / 255.0f, 1, 0};
constexpr Color kMilestoneBlue = {0x22 / 255.0f, 0x78 / 255.0f, 1, 1};
constexpr Color kLitGreen = {0.45f, 0.85f, 0.35f, 1};

engine::Image* OwnImage(engine::GameObject* o) { return o ? o->GetComponent<engine::Image>() : nullptr; }
engine::Image* Highlight(engine::GameObject* o) {
  // AddSegment gives a segment its edge first and its highlight second, so the highlight is child
  // 1. A segment without both children yields null.
  if (!o || o->transform()->childCount() < 2) return nullptr;
  return o->transform()->GetChild(1)->gameObject()->GetComponent<engine::Image>();
}

void FadeImage(engine::Image* image, float alpha, float duration) {
  // Progress reports refresh the strip often; a segment already where it belongs is left alone.
  if (!image || image->color.a == alpha) return;
  // The tween may outlive the image, so its callbacks go through a handle and do nothing once the
  // image is gone.
  engine::Handle<engine::Image> h(image);
  // Ends a fade still running on this image; otherwise two tweens would write the same alpha in
  // turn.
  engine::Tween::Kill(image);
  engine::Tween::To<float>(
      image, [h] { return h ? h->color.a : 0.0f; },
      [h](float a) {
        if (auto* i = h.get()) i->color.a = a;
      },
      alpha, duration);
}

void FadeGroup(engine::GameObject* o, float alpha, float duration) {
  // The group fades a card with everything on it, and is added here if the object has none yet.
  auto* group = o->GetOrAddComponent<engine::CanvasGroup>();
  engine::Handle<engine::CanvasGroup> g(group);
  engine::Tween::Kill(group);
  engine::Tween::To<float>(
      group, [g] { return g ? g->alpha : 1.0f; },
      [g](float a) {
        if (auto* c = g.get()) c->alpha = a;
      },
      alpha, duration);
}

TaskProgress* ProgressPopup() { return FindTaskPopup<TaskProgress>(); }
}  // namespace

// ---------------------------------------------------------------- one item

std::string TaskItem::Describe(const Mission& mission) {
  // Fills the placeholders of the translated text: "**" becomes the mission's goal and "$$" the
  // last character of its dataId. With a goal that reads 20, "Cut ** trees" becomes "Cut 20
  // trees"; a dataId ending in 3 turns "$$" into "3". Without a dataId, "$$" stays as it is.
  std::string text = ReplaceAll(LinkText(mission.desc), "**", mission.conditionValue1.GetValueText(""));
  if (!mission.dataId.empty()) text = ReplaceAll(text, "$$", std::string(1, mission.dataId.back()));
  return text;
}

Currency TaskItem::RewardAmount(const Mission& mission) {
  // An Income reward is a multiple of the current wood income, not a fixed sum: an income of 50
  // and a value of 10 show 500. The result therefore depends on when it is asked for.
  if (mission.reward.eType == ResourcesType::Income && !GameManager::IsNull()) {
    return GameManager::Instance()->GetWoodIncome() * mission.reward.value;
  }
  return mission.reward.GetCurrency();
}

// Writes what stays the same while a mission holds the card: text, icon and reward. Progress and
// buttons are left to UpdateTask, so a card needs both calls to be complete. The reward amount is
// worked out at this moment and stays until the next call.
void TaskItem::InitValue(const Mission& mission) {
  curTaskID = mission.id;
  if (auto* t = txtTaskDesc.get()) t->text = Describe(mission);
  if (auto* i = imgMissionIcon.get()) i->sprite = mission.icon.empty() ? "Icon_Lock" : mission.icon;
  if (auto* t = txtRewardDesc.get()) t->text = "+" + RewardAmount(mission).GetValueText("");
  // The sprite name is put together from the resource type's name, so each type used as a reward
  // needs a sprite named that way.
  if (auto* i = rewardIconImage.get()) i->sprite = "icon_" + std::string(ToName(mission.reward.eType));
  curState = mission.missionState;
}

void TaskItem::UpdateTask(const std::string& progressStr, float progress, MissionState state) {
  if (auto* t = txtProgress.get()) t->text = progressStr;
  if (auto* i = imgProgress.get()) i->SetFillAmount(progress);
  // Claim checks this flag before it pays, so a card can be claimed only after an update has seen
  // its mission finished.
  CanGetReward = state == S::HasFinishedButNoGetRewards;
  if (auto* b = btnGetRewards.get()) b->gameObject()->SetActive(CanGetReward);
  // The two buttons share a corner of the card and are not shown together: details while the
  // mission is open, claim once it is finished, neither after the reward is taken.
  if (auto* b = btnOpenMessage.get()) b->gameObject()->SetActive(state != S::HasFinishedButNoGetRewards && state != S::HasGotRewards);
  curState = state;
}

void TaskItem::OpenTaskMessage() {
  // A negative id means that no mission has been put on the card, so there is nothing to show.
  if (UIManager::IsNull() || curTaskID < 0) return;
  UIManager::Instance()->ShowUI(TaskMessage::kName);
  if (auto* message = FindTaskPopup<TaskMessage>()) {
    message->RereshMessage(curTaskID);
    message->missId = curTaskID;
  }
}

// ---------------------------------------------------------------- the list

TaskListPanel* TaskListPanel::Attach(MainUI& hud) {
  // Returns null when the HUD has no task panel or the panel no list. A list that already carries
  // the component keeps it, so a second call does not build the widgets again, but it does set the
  // hooks anew.
  MainUITag* tag = hud.GetTag("TaskPanel");
  engine::Transform* list = tag ? tag->transform()->Find("TaskList") : nullptr;
  if (!list) return nullptr;
  auto* panel = list->gameObject()->GetComponent<TaskListPanel>();
  if (!panel) {
    panel = list->gameObject()->AddComponent<TaskListPanel>();
    panel->Build();
  }
  // The hooks below are kept outside the panel and can be called after it is gone; through the
  // handle they then do nothing.
  engine::Handle<TaskListPanel> self(panel);
  MissionManager::views.isTaskPanelShown = [] { return true; };
  MissionManager::views.updateTaskPanel = [self] {
    if (TaskListPanel* p = self.get()) {
      // UpdateTask refreshes the cards and isAllFinish; the two calls after it renew the claim
      // count and the flag that Update needs for the pulse.
      p->UpdateTask();
      p->CurMissionCanGetReward();
      p->UpdateIconStatus();
    }
  };
  // A milestone reached or claimed relights the strip.
  MissionManager::views.updateMilestoneProgress = [self] {
    // The popup's bar goes first, because the strip takes its claimable state and the hint's count
    // from that bar when it exists.
    if (TaskProgress* popup = ProgressPopup(); popup && popup->achievelMission) popup->achievelMission->UpdateProgress();
    if (TaskListPanel* p = self.get()) p->RereshProgress();
  };
  HudOutlets::Get().allMissionsFinished = [self] {
    TaskListPanel* p = self.get();
    return p && p->isAllFinish;
  };
  // The pop-ups are made once, each initialised as it arrives.
  if (!UIManager::IsNull()) {
    for (const char* name : {TaskProgress::kName, TaskMessage::kName, MilstoneRewardPanel::kName}) {
      CallBack<PanelBase*> ready;
      ready.Add(
          [self](PanelBase* popup) {
            if (!popup) return;
            popup->Init();
            // Once the progress popup exists, the strip reads the milestone state from it instead
            // of from the mission data, so it is drawn again.
            if (TaskListPanel* p = self.get()) p->RereshProgress();
          },
          panel);
      UIManager::Instance()->CreatePanel(name, std::move(ready));
    }
  }
  // Fills the cards and sets isAllFinish, on which the panel size below depends, so it has to come
  // first.
  panel->RefreshTaskPanel();
  panel->CurMissionCanGetReward();
  panel->UpdateIconStatus();
  panel->UpdatePanelSize();
  return panel;
}

// Takes back the hooks set by Attach. The one for isTaskPanelShown checks no handle and would go
// on answering true for a list that is gone.
void TaskListPanel::OnDestroy() {
  MissionManager::views.isTaskPanelShown = nullptr;
  MissionManager::views.updateTaskPanel = nullptr;
  MissionManager::views.updateMilestoneProgress = nullptr;
  HudOutlets::Get().allMissionsFinished = nullptr;
}

// Adds one unlit segment at the end of the strip and returns it, or null when the strip has no
// parent yet. Size and position here are only a start; RereshProgress lays out the whole row.
engine::GameObject* TaskListPanel::AddSegment() {
  engine::Transform* parent = segmentsParent.get();
  if (!parent) return nullptr;
  const int index = static_cast<int>(progressParent.size());
  // The fill starts at alpha 0, which is also how IndexProgressParent recognises a segment that is
  // not lit.
  engine::GameObject* seg = w::Box(parent, "Segment_" + std::to_string(index), {0, 0}, {10, kStripHeight - 6}, "bar_fill",
                                   Color(kLitGreen.r, kLitGreen.g, kLitGreen.b, 0));
  // The order of these two children matters: RereshProgress and Highlight reach them by index, 0
  // for the edge and 1 for the highlight.
  w::Box(seg->transform(), "Edge", {0, 0}, {2, kStripHeight - 6}, "", Color(0, 0, 0, 0.35f));
  w::Box(seg->transform(), "Highlight", {0, 0}, {10, kStripHeight - 6}, "bar_fill", Color(kPulseBlue.r, kPulseBlue.g, kPulseBlue.b, 0));
  progressParent.emplace_back(seg);
  return seg;
}

// Makes the widgets and stores handles to them, without any mission data. It must run once per
// list, since each run would append further segments and cards.
void TaskListPanel::Build() {
  engine::Transform* root = transform();
  // The world's signs pass under the list: its ground is solid.
  if (auto* ground = gameObject()->GetComponent<engine::Image>()) ground->color.a = 1;
  // The list spans the HUD's width: the three places side by side.
  for (const char* old : {"Progress"}) {
    if (engine::Transform* t = root->Find(old)) t->gameObject()->SetActive(false);
  }
  if (engine::Transform* title = root->Find("Title")) {
    TopLeft(title->gameObject());
    title->gameObject()->rectTransform()->SetAnchoredPosition({72, kHeaderY});
    title->gameObject()->rectTransform()->SetSizeDelta({124, 44});
  }

  // The strip: a track, the segments over it, and the whole of it opens the milestones.
  engine::GameObject* track = w::Box(root, "ProgressStrip", {kStripX, kHeaderY}, {kStripWidth, kStripHeight}, "bar_bg");
  TopLeft(track);
  auto* stripButton = track->AddComponent<engine::Button>();
  stripButton->targetGraphic = track->GetComponent<engine::Image>();
  // The button gets its clicks through this image, so the image has to be a raycast target.
  track->GetComponent<engine::Image>()->raycastTarget = true;
  giftProgress = engine::Handle<engine::Button>(stripButton);
  segmentsParent = engine::Handle<engine::Transform>(w::Box(track->transform(), "Segments", {0, 0}, {kStripWidth - 6, kStripHeight - 6})->transform());
  // Two segments to start with; RereshProgress adds more when a milestone needs them. The parent
  // has to be set before this call.
  AddSegment();
  AddSegment();
  stripText = engine::Handle<engine::Text>(w::Txt(track->transform(), "Count", {0, 0}, {kStripWidth, kStripHeight}, 16));

  // Made before the gift button, so that it lies behind it.
  engine::GameObject* giftGlow = w::Box(root, "GiftGlow", {684, kHeaderY}, {92, 70}, "collection_glow", Color(1, 0.9f, 0.4f, 0.85f));
  TopLeft(giftGlow);
  giftGlow->SetActive(false);
  giftPulse = engine::Handle<engine::GameObject>(giftGlow);
  engine::Button* box = w::Btn(root, "Gift", {684, kHeaderY}, {74, 60}, "btn_yellow", 14);
  TopLeft(box->gameObject());
  w::Box(box->transform(), "Icon", {0, 2}, {48, 48}, "icon_Chest");
  gift = engine::Handle<engine::Button>(box);
  // Greys the gift out; RereshProgress shows it when no task is open and no milestone can be
  // claimed.
  engine::GameObject* cover = w::Box(box->transform(), "MaskGift", {0, 0}, {74, 60}, "", Color(0.15f, 0.15f, 0.15f, 0.6f));
  cover->SetActive(false);
  maskGift = engine::Handle<engine::GameObject>(cover);
  engine::GameObject* dot = w::Box(box->transform(), "RedDot", {30, 24}, {22, 22}, "red_dot");
  dot->SetActive(false);
  redot = engine::Handle<engine::GameObject>(dot);
  for (engine::Button* b : {box, stripButton}) {
    b->onClick.Add([] {
      if (!UIManager::IsNull()) UIManager::Instance()->ShowUI(TaskProgress::kName);
    }, this);
  }

  // The all-done block under the header, where the tasks were.
  engine::GameObject* done = w::Box(root, "AllFinishTask", {375, kHeaderY}, {0, 0});
  TopLeft(done);
  done->SetActive(false);
  allFinishTask = engine::Handle<engine::GameObject>(done);

  // A holder without a size at the list's corner: the cards keep coordinates from that corner, and
  // one SetActive hides them together.
  engine::GameObject* items = w::Box(root, "Items", {0, 0}, {0, 0});
  TopLeft(items);
  itemsParent = engine::Handle<engine::Transform>(items->transform());
  for (int place = 0; place < kSlots; ++place) {
    engine::GameObject* card = w::Box(items->transform(), "TaskItem", {kSlotX[place], kItemY}, kItemSize, "cell_frame",
                                      Color(0.16f, 0.22f, 0.3f, 0.92f));  // dark enough for white text
    card->GetComponent<engine::Image>()->type = engine::Image::Type::Sliced;
    TopLeft(card);
    // Claim and MoveTaskItem fade the whole card through this group.
    card->AddComponent<engine::CanvasGroup>();
    auto* item = card->AddComponent<TaskItem>();
    engine::Transform* c = card->transform();
    w::Box(c, "IconBg", {-82, 38}, {62, 62}, "hud_cell", Color(1, 1, 1, 0.9f));
    item->imgMissionIcon = engine::Handle<engine::Image>(w::Box(c, "Icon", {-82, 38}, {52, 52}, "Icon_Lock")->GetComponent<engine::Image>());
    engine::Text* desc = w::Txt(c, "Desc", {30, 38}, {150, 66}, 18, Color::white(), engine::TextAnchor::MiddleLeft);
    desc->resizeTextForBestFit = true;
    desc->resizeTextMinSize = 13;
    desc->resizeTextMaxSize = 18;
    item->txtTaskDesc = engine::Handle<engine::Text>(desc);
    item->imgProgress = engine::Handle<engine::Image>(w::Bar(c, "Progress", {0, -14}, {212, 20}));
    item->txtProgress = engine::Handle<engine::Text>(w::Txt(c, "ProgressText", {0, -14}, {212, 20}, 15));
    item->rewardIconImage = engine::Handle<engine::Image>(w::Box(c, "RewardIcon", {-94, -52}, {34, 34}, "icon_Wood")->GetComponent<engine::Image>());
    item->txtRewardDesc = engine::Handle<engine::Text>(w::Txt(c, "Reward", {-30, -52}, {92, 30}, 19, Color(1, 0.93f, 0.6f, 1),
                                                            engine::TextAnchor::MiddleLeft));
    engine::Button* claim = w::Btn(c, "GetRewards", {66, -52}, {96, 38}, "btn_green", 17);
    w::Keyed(w::LabelOf(claim), "Button_Claim");
    item->btnGetRewards = engine::Handle<engine::Button>(claim);
    engine::Button* details = w::Btn(c, "OpenMessage", {88, -52}, {42, 42}, "task_info", 24);
    item->btnOpenMessage = engine::Handle<engine::Button>(details);
    engine::Handle<TaskItem> self(item);
    engine::Handle<TaskListPanel> list(this);
    claim->onClick.Add([self, list] {
      TaskListPanel* p = list.get();
      TaskItem* i = self.get();
      if (!p || !i) return;
      // The place is looked up at the click, not stored when the button is made, because each
      // claim moves cards within normalTaskList.
      const auto it = std::find_if(p->normalTaskList.begin(), p->normalTaskList.end(), [i](const auto& h) { return h.get() == i; });
      if (it != p->normalTaskList.end()) p->Claim(static_cast<int>(it - p->normalTaskList.begin()));
    }, this);
    details->onClick.Add([self] {
      if (TaskItem* i = self.get()) i->OpenTaskMessage();
    }, this);
    // The index in this list is the card's place, and also the index of its mission in the
    // manager's list.
    normalTaskList.emplace_back(item);
  }
  engine::Text* doneText = w::Txt(done->transform(), "Text", {-110, 0}, {460, 44}, 24, Color(0.75f, 1, 0.7f, 1));
  allFinishText = engine::Handle<engine::Text>(doneText);
  // Over the strip, which has nothing left to count.
  done->transform()->SetSiblingIndex(root->childCount() - 1);
  engine::GameObject* doneBg = w::Box(done->transform(), "Bg", {-110, 0}, {470, kStripHeight + 16}, "bar_bg", Color(0.12f, 0.2f, 0.14f, 1));
  // Made after the text, so it is moved to the front of the order to lie behind it.
  doneBg->transform()->SetSiblingIndex(0);

  // Has to follow the last button made above, as it only reaches those that exist by now.
  for (engine::Button* b : gameObject()->GetComponentsInChildren<engine::Button>(true)) AddPressFeedback(b);
  // The items' texts follow the player's language.
  if (auto* language = LanguageManager::Instance()) {
    // A refresh runs InitValue on the shown cards, which reads their texts in the new language.
    // The all-done text belongs to no card and is set separately.
    language->ReloadAction.Add([this] {
      RefreshTaskPanel();
      if (auto* t = allFinishText.get()) t->text = LinkText("Task_Allfinish");
    }, this);
  }
  if (auto* t = allFinishText.get()) t->text = LinkText("Task_Allfinish");
}

// Puts mission i on card i and hides the cards left over: with two missions and three cards, the
// third goes away. Unlike UpdateTask it rewrites a card even if its mission is the same, which a
// change of language needs.
void TaskListPanel::RefreshTaskPanel() {
  MissionManager* mm = Missions();
  for (int place = 0; place < static_cast<int>(normalTaskList.size()); ++place) {
    TaskItem* item = normalTaskList[static_cast<std::size_t>(place)].get();
    if (!item) continue;
    const Mission* m = mm && place < static_cast<int>(mm->curMissionList.size()) ? mm->curMissionList[static_cast<std::size_t>(place)] : nullptr;
    const bool shown = m && m->missionState != S::HasGotRewards;
    item->gameObject()->SetActive(shown);
    if (shown) item->InitValue(*m);
  }
  UpdateTask();
}

void TaskListPanel::UpdateTask() {
  MissionManager* mm = Missions();
  if (!mm) return;
  // True when no mission is in progress or waiting for its claim, which includes an empty list.
  isAllFinish = std::none_of(mm->curMissionList.begin(), mm->curMissionList.end(), [](const Mission* m) {
    return m->missionState == S::HasAccepedButNoFinish || m->missionState == S::HasFinishedButNoGetRewards;
  });
  for (int place = 0; place < static_cast<int>(normalTaskList.size()) && place < static_cast<int>(mm->curMissionList.size()); ++place) {
    TaskItem* item = normalTaskList[static_cast<std::size_t>(place)].get();
    const Mission* m = mm->curMissionList[static_cast<std::size_t>(place)];
    if (!item || !m) continue;
    // Texts and icon are rewritten only when another mission has taken this place; a plain
    // progress report leaves them alone.
    if (item->curTaskID != m->id) item->InitValue(*m);
    std::string text;
    float fill = 0;
    const bool done = m->missionState == S::HasFinishedButNoGetRewards || m->missionState == S::HasGotRewards;
    // Missions with a counter show it against the goal, as in "30 / 50" with the bar at 0.6. The
    // others are either done or not and read "0 / 1" or "1 / 1", with the bar empty or full.
    if (MissionManager::IsProgressType(m->eType)) {
      text = m->progressValue.GetValueText("") + " / " + m->conditionValue1.GetValueText("");
      fill = Currency::GetRatio(m->progressValue, m->conditionValue1, 3);
    } else {
      text = std::string(done ? "1" : "0") + " / 1";
      fill = done ? 1.0f : 0.0f;
    }
    item->UpdateTask(text, fill, m->missionState);
  }
  // UpdateIconStatus leaves the flag unchanged when no mission is open or claimable, so it is
  // cleared here to stop the pulse.
  if (isAllFinish) HaveNormalTaskFinish = false;
  RereshProgress();
}

// The popup's bar answers if it exists; until then the milestones are searched for a finished one
// not yet claimed. With the popup there, its bar must be up to date before this is asked.
bool TaskListPanel::MilestoneClaimable() const {
  TaskProgress* popup = ProgressPopup();
  if (popup && popup->achievelMission) return popup->achievelMission->isCanGetReward;
  MissionManager* mm = Missions();
  if (!mm || !mm->m_missionData) return false;
  const auto& list = mm->m_missionData->curAchieveList;
  return std::any_of(list.begin(), list.end(), [](const Mission* m) { return m->missionState == S::HasFinishedButNoGetRewards; });
}

// Lets the strip's last segment stand for the target: 3 segments with progress 8 of 10 miss 2, so
// 1 is lit. With 2 or less than the strip's length to go nothing changes in the rule; missing as
// many as there are segments, or more, lights none. Progress beyond the target is clamped to a
// full strip, and a claimable milestone fills it outright.
int TaskListPanel::LitSegments(int segments, int progress, int target, bool claimable) {
  if (claimable) return segments;
  const int missing = target - progress;
  return missing < segments ? std::clamp(segments - missing, 0, segments) : 0;
}

// A triangle wave with a period of 3 seconds between 0 and 0.5: time 0 gives 0, 0.75 gives 0.25,
// 1.5 gives 0.5, and at 3 it is back at 0. Negative times count as 0.
float TaskListPanel::PulseAlpha(double seconds) {
  const double r = std::fmod(std::max(seconds, 0.0), 3.0);
  const double wave = (1.5 - std::abs(r - 1.5)) / 1.5;
  return static_cast<float>(0.5 * wave);
}

// Shows the first milestone not yet claimed, counted from the goal of the one before it. With
// goals 5 and 12, the first claimed and progress at 8, it has 12 - 5 = 7 segments, reads "3 / 7"
// and lights 3. This relies on the milestones being listed by rising goals.
void TaskListPanel::RereshProgress() {
  MissionManager* mm = Missions();
  if (!mm || !mm->m_missionData) return;
  const auto& list = mm->m_missionData->curAchieveList;
  const Mission* current = nullptr;
  int before = 0;
  for (const Mission* m : list) {
    if (m->missionState == S::HasAccepedButNoFinish || m->missionState == S::HasFinishedButNoGetRewards) {
      current = m;
      break;
    }
    // Goals are totals from the start, so the last milestone passed over gives the point from
    // which the current one counts.
    before = static_cast<int>(m->conditionValue1.GetValueFloat());
  }
  const int target = current ? static_cast<int>(current->conditionValue1.GetValueFloat()) : 0;
  const int count = current ? std::max(target - before, 0) : 0;
  while (static_cast<int>(progressParent.size()) < count) AddSegment();
  // A strip longer than this milestone needs keeps its extra segments out of sight, so the lit
  // ones always read as this milestone's claims.
  const int shown = std::max(count, 1);
  // Counting at least one segment avoids a division by zero when no milestone is left. Seven
  // segments get 434 / 7 = 62 each.
  const float width = (kStripWidth - 6) / static_cast<float>(shown);
  const bool claimable = MilestoneClaimable();
  // Progress may already have passed this goal while its reward waits: with goals 5 and 12, a
  // total of 14 still shows 7 of 7.
  const int done = current ? std::clamp(static_cast<int>(current->progressValue.GetValueFloat()) - before, 0, count) : 0;
  const int lit = current ? LitSegments(count, done, count, claimable) : 0;
  if (auto* t = stripText.get()) t->text = current ? std::to_string(done) + " / " + std::to_string(count) : "";
  for (int i = 0; i < static_cast<int>(progressParent.size()); ++i) {
    engine::GameObject* seg = progressParent[static_cast<std::size_t>(i)].get();
    if (!seg) continue;
    seg->SetActive(i < count);
    engine::RectTransform* r = seg->rectTransform();
    r->SetSizeDelta({width, kStripHeight - 6});
    // Positions are measured from the strip's middle and name a segment's centre: with a width of
    // 62 the first sits at -217 + 31 = -186 and the seventh at 186.
    r->SetAnchoredPosition({-(kStripWidth - 6) / 2 + width * (static_cast<float>(i) + 0.5f), 0});
    if (seg->transform()->childCount() > 1) {
      seg->transform()->GetChild(0)->gameObject()->rectTransform()->SetAnchoredPosition({width / 2 - 1, 0});
      seg->transform()->GetChild(1)->gameObject()->rectTransform()->SetSizeDelta({width, kStripHeight - 6});
    }
    // A claimable milestone fills the strip practically at once; ordinary progress fades in.
    FadeImage(OwnImage(seg), i < lit ? 1.0f : 0.0f, claimable ? 0.01f : 0.1f);
  }
  // The gift: open while something is left to count or to claim.
  const bool closed = isAllFinish && !claimable;
  if (auto* m = maskGift.get()) m->SetActive(closed);
  for (engine::Button* b : {gift.get(), giftProgress.get()}) {
    if (b) b->SetInteractable(!closed);
  }
  if (auto* d = redot.get()) d->SetActive(claimable);
  if (auto* g = giftPulse.get()) {
    // Acts only on a change; otherwise every progress report would start the pulse afresh.
    if (g->activeSelf() != claimable) {
      g->SetActive(claimable);
      engine::Tween::Kill(g->transform());
      // The stopped tween may have left the glow enlarged, so it returns to its normal size before
      // a new pulse or the next showing.
      g->transform()->SetLocalScale({1, 1, 1});
      if (claimable) engine::Tween::DOScale(g->transform(), 1.15f, 0.6f).SetLoops(-1, engine::LoopType::Yoyo);
    }
  }
  // When the tasks are all done but a milestone can still be claimed, neither branch applies and
  // the block stays as it was.
  if (closed) {
    if (auto* f = allFinishTask.get()) f->SetActive(true);
  } else if (!isAllFinish) {
    if (auto* f = allFinishTask.get()) f->SetActive(false);
  }
  // Two milestones or more waiting: the hint bubble points at the gift, once per newly reached one.
  TaskProgress* popup = ProgressPopup();
  if (AchievelMission* bar = popup ? popup->achievelMission.get() : nullptr; bar && bar->canRewardCount >= 2 && bar->isGetRewardTips) {
    // Refreshes come often, so the hint is queued only if none of its kind is waiting.
    if (!ButtonTips::HaveQueue(TipsType::MilestoneTips)) {
      ButtonTips::ShowQueue(TipsType::MilestoneTips, [] {
        if (!UIManager::IsNull()) UIManager::Instance()->ShowUI(TaskProgress::kName);
      });
    }
  }
}

// Goes by isAllFinish as UpdateTask last left it. The cards are hidden or shown before the HUD is
// asked to fit the panel.
void TaskListPanel::UpdatePanelSize() {
  if (auto* items = itemsParent.get()) items->gameObject()->SetActive(!isAllFinish);
  if (!GameManager::IsNull() && GameManager::Instance()->mainUI) GameManager::Instance()->mainUI->UpdateTaskPanelSize();
}

// The number of claims waiting, which is how many segments Update lets pulse. It is reset first,
// so it ends at 0 without a manager.
void TaskListPanel::CurMissionCanGetReward() {
  MissionManager* mm = Missions();
  canGetRewardNum = 0;
  if (!mm) return;
  for (const Mission* m : mm->curMissionList) canGetRewardNum += m->missionState == S::HasFinishedButNoGetRewards ? 1 : 0;
}

// One claimable mission is enough to set the flag, whatever the others are doing. With none
// claimable or in progress the flag keeps its value, and UpdateTask clears it.
void TaskListPanel::UpdateIconStatus() {
  MissionManager* mm = Missions();
  if (!mm) return;
  const auto& list = mm->curMissionList;
  if (std::any_of(list.begin(), list.end(), [](const Mission* m) { return m->missionState == S::HasFinishedButNoGetRewards; })) {
    HaveNormalTaskFinish = true;
  } else if (std::any_of(list.begin(), list.end(), [](const Mission* m) { return m->missionState == S::HasAccepedButNoFinish; })) {
    HaveNormalTaskFinish = false;
  }
}

// The first visible segment with a fill alpha of exactly 0, where the pulse begins. A segment
// still fading in already counts as lit. If none is unlit the answer is 0, the same as for an
// empty strip.
int TaskListPanel::IndexProgressParent() const {
  for (int i = 0; i < static_cast<int>(progressParent.size()); ++i) {
    engine::GameObject* seg = progressParent[static_cast<std::size_t>(i)].get();
    if (!seg || !seg->activeSelf()) continue;
    if (engine::Image* image = OwnImage(seg); image && image->color.a == 0) return i;
  }
  return 0;
}

// Asks each mission for its condition rather than its recorded state.
bool TaskListPanel::isHasTaskFinish() const {
  MissionManager* mm = Missions();
  return mm && std::any_of(mm->curMissionList.begin(), mm->curMissionList.end(), [](const Mission* m) { return m->IsConditionComplete(); });
}

// Goes by child order, which Claim keeps equal to the order of the places. The item is returned
// even if its card is hidden.
TaskItem* TaskListPanel::GetFristItem() const {
  engine::Transform* parent = itemsParent.get();
  if (!parent || parent->childCount() == 0) return nullptr;
  return parent->GetChild(0)->gameObject()->GetComponent<TaskItem>();
}

void TaskListPanel::SetHighlights(Color color) {
  for (const auto& h : progressParent) {
    if (engine::Image* image = Highlight(h.get())) image->color = color;
  }
}

// Changes the alpha alone and keeps the colour. While the pulse runs, Update writes over both on
// the segments it covers.
void TaskListPanel::SetHighlightAlpha(float alpha) {
  for (const auto& h : progressParent) {
    if (engine::Image* image = Highlight(h.get())) image->color.a = alpha;
  }
}

// Sets all segments alike, hidden ones included, whatever the milestone's count; the next
// RereshProgress puts the counted state back.
void TaskListPanel::SetSegmentsLit(bool lit) {
  for (const auto& h : progressParent) FadeImage(OwnImage(h.get()), lit ? 1.0f : 0.0f, 0.01f);
}

void TaskListPanel::Update() {
  // The segments the waiting claims will fill pulse while no milestone is reached.
  if (MilestoneClaimable() || !HaveNormalTaskFinish) return;
  const double now = engine::Time::time();
  const float alpha = PulseAlpha(now);
  // Brings the pulse's range of 0 to 0.5 up to 0 to 1.
  lerpTime = alpha * 2;
  const int from = IndexProgressParent();
  // One segment per waiting claim, beginning after the lit ones: with 3 lit and 2 claims, those at
  // index 3 and 4 pulse. The second bound ends the row when more claims wait than segments remain.
  for (int i = from; i < from + canGetRewardNum && i < static_cast<int>(progressParent.size()); ++i) {
    if (engine::Image* image = Highlight(progressParent[static_cast<std::size_t>(i)].get())) {
      image->color = Color(kPulseBlue.r, kPulseBlue.g, kPulseBlue.b, alpha);
    }
  }
}

// Slides each card to the place its child order gives it and fades it in. A running slide is
// stopped first, so a second claim in quick succession carries on from where the card is.
void TaskListPanel::MoveTaskItem() {
  engine::Transform* parent = itemsParent.get();
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) {
    engine::GameObject* child = parent->GetChild(i)->gameObject();
    engine::RectTransform* r = child->rectTransform();
    engine::Tween::Kill(r);
    if (i < kSlots) engine::Tween::DOAnchorPosX(r, kSlotX[i], 0.8f).SetEase(animationCurve);
    FadeGroup(child, 1, 0.5f);
  }
}

// Pays the mission on the given place and moves the cards along. With A, B and C shown, claiming A
// leaves the cards as B, C, A, and the last one takes the new mission. Returns false and changes
// no card if the place is out of range, the card is not claimable or the manager does not pay.
bool TaskListPanel::Claim(int place) {
  MissionManager* mm = Missions();
  if (!mm || place < 0 || place >= static_cast<int>(normalTaskList.size())) return false;
  TaskItem* item = normalTaskList[static_cast<std::size_t>(place)].get();
  if (!item || !item->CanGetReward) return false;
  const std::size_t before = mm->curMissionList.size();
  // The mission manager pays once, moves the others up, puts the next mission last and counts
  // the claim towards the milestones only when it paid.
  if (!mm->ClaimMission(item->curTaskID)) return false;
  // A shorter list means that no new mission took the place of the claimed one.
  isFinishAllTask = mm->curMissionList.size() < before;
  // The claimed item goes to the last place and takes the next mission from there.
  normalTaskList.erase(normalTaskList.begin() + place);
  normalTaskList.emplace_back(item);
  // MoveTaskItem and GetFristItem go by child order, so it has to follow the list's new order.
  item->transform()->SetSiblingIndex(static_cast<int>(normalTaskList.size()) - 1);
  RefreshTaskPanel();
  // A card left without a mission is hidden by the refresh and needs no entrance. Otherwise it
  // starts transparent at kSlideFromX, and MoveTaskItem below brings it in, so this has to happen
  // first.
  if (item->gameObject()->activeSelf()) {
    engine::RectTransform* r = item->gameObject()->rectTransform();
    // A slide still running would overwrite the starting position set next.
    engine::Tween::Kill(r);
    r->SetAnchoredPosition({kSlideFromX, r->anchoredPosition().y});
    if (auto* group = item->gameObject()->GetComponent<engine::CanvasGroup>()) group->alpha = 0;
  }
  MoveTaskItem();
  CurMissionCanGetReward();
  UpdateIconStatus();
  RereshProgress();
  if (auto* items = itemsParent.get()) items->gameObject()->SetActive(!isAllFinish);
  if (!GameManager::IsNull() && GameManager::Instance()->mainUI) GameManager::Instance()->mainUI->MissionFinishUpdate();
  // A claim is the player at work: the idle hint waits.
  GuideStep("StopLeisureTimeGuidanceOnce");
  return true;
}

}  // namespace driftholm

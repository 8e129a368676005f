/*
 * Builds and drives three mission pop-ups: one mission's details with a shortcut to it, the
 * milestone bar with its claim buttons, and the reward screen that follows a claim. Mission state
 * stays in the mission manager; the panels re-read it through pointers and redraw. A milestone
 * claim plays the marker's tick, stores the multiple, closes the bar and opens the reward screen,
 * and only closing that screen pays. The bar is then recomputed and the HUD's task list refreshed.
 * Panels find each other at run time, so each lookup may come back null.
 */
#include "game/progression/missions/TaskPopups.h"

#include <algorithm>

#include "engine/AssetsPrefabs.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/AdGate.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/MilestoneBars.h"
#include "game/progression/ProgressionGuide.h"
#include "game/progression/collection/CollectionWidgets.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/ui/BtnAni.h"
#include "game/ui/ButtonTips.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace w = collection_widgets;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using S = MissionState;

namespace {
// Bar length given to one milestone. The marker template is built with the same width, so
// neighbouring markers meet edge to edge without overlapping.
constexpr float kMarkerStep = 140;
// The cards drop in from this far above their resting place.
constexpr float kCardLift = 1000;
constexpr Color kMilestoneBlue = {0x22 / 255.0f, 0x78 / 255.0f, 1, 1};

// Null while no manager exists, so callers test the result instead of calling Instance() on their
// own.
MissionManager* Missions() { return MissionManager::IsNull() ? nullptr : MissionManager::Instance(); }

// Returns a copy of the list, but the pointers in it still lead to the manager's missions. Without
// a manager or loaded data the list is empty, which callers treat as no milestones.
std::vector<Mission*> Milestones() {
  MissionManager* mm = Missions();
  return mm && mm->m_missionData ? mm->m_missionData->curAchieveList : std::vector<Mission*>{};
}

// The hook is optional: while it is unset, the player counts as not having the product.
bool NoAds() { return Links().isNoAds && Links().isNoAds(); }

std::string IconOf(ResourcesType type) { return "icon_" + std::string(ToName(type)); }

// A milestone's or a task's reward as shown: an income reward is that many seconds of income.
Currency ShownReward(const Mission& m) {
  // Without a game manager the income cases fall through to the plain currency. With a wood income
  // of 20 and a reward value of 30, the result is 600.
  GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance();
  if (gm && m.reward.eType == ResourcesType::Income) return gm->GetWoodIncome() * m.reward.value;
  if (gm && m.reward.eType == ResourcesType::FoodIncome) return gm->GetFoodIncome() * m.reward.value;
  return m.reward.GetCurrency();
}


// Finds the list through the HUD's tag on each call and keeps no pointer to it. Null when the game
// manager, the HUD, the tag or the list is absent, so callers must test it.
TaskListPanel* HudTaskList() {
  if (GameManager::IsNull() || !GameManager::Instance()->mainUI) return nullptr;
  MainUITag* tag = GameManager::Instance()->mainUI->GetTag("TaskPanel");
  return tag ? tag->gameObject()->GetComponentInChildren<TaskListPanel>(true) : nullptr;
}

// Anchors at opposite corners with a zero size delta make the rectangle exactly as large as its
// parent, whatever size that has.
void Stretch(GameObject* o) {
  o->rectTransform()->SetAnchorMin({0, 0});
  o->rectTransform()->SetAnchorMax({1, 1});
  o->rectTransform()->SetSizeDelta({0, 0});
}

// The root starts inactive, so a freshly built pop-up stays unseen until it is opened.
GameObject* Root(engine::Transform* parent, const char* name) {
  GameObject* root = GameObject::Create(name, true);
  root->transform()->SetParent(parent, false);
  Stretch(root);
  root->SetActive(false);
  return root;
}

// The dark layer is a raycast target so that taps beside the card end here and do not reach the
// screen beneath.
GameObject* Mask(engine::Transform* parent) {
  GameObject* mask = w::Box(parent, "Mask", {0, 0}, {0, 0}, "", Color(0, 0, 0, 0.6f));
  Stretch(mask);
  mask->GetComponent<engine::Image>()->raycastTarget = true;
  return mask;
}

// The card takes raycasts itself, so a tap on its empty area does not fall through to the mask.
// The canvas group is what DropIn and Lift use to change the whole card's alpha at once.
GameObject* Card(engine::Transform* parent, Vec2 size) {
  GameObject* card = w::Box(parent, "Card", {0, 0}, size, "panel_frame");
  card->GetComponent<engine::Image>()->type = engine::Image::Type::Sliced;
  card->GetComponent<engine::Image>()->raycastTarget = true;
  card->AddComponent<engine::CanvasGroup>();
  return card;
}

// The card drops in from above and fades in; on the way out it fades and rises.
void DropIn(GameObject* card, float fade) {
  if (!card) return;
  engine::RectTransform* r = card->rectTransform();
  // Stops a Lift that is still moving the card. Left running, it would pull against the new tween
  // and switch the card off when it ended.
  engine::Tween::Kill(r);
  card->SetActive(true);
  r->SetAnchoredPosition({0, kCardLift});
  engine::Tween::DOAnchorPosY(r, 0, 0.22f).SetEase(engine::Ease::OutCirc);
  auto* group = card->GetOrAddComponent<engine::CanvasGroup>();
  group->alpha = 0;
  // The fade goes through a handle because the card can be destroyed before the tween ends. The
  // getter then answers 1, the end value, and the setter does nothing.
  engine::Handle<engine::CanvasGroup> g(group);
  engine::Tween::Kill(group);
  engine::Tween::To<float>(
      group, [g] { return g ? g->alpha : 1.0f; }, [g](float a) { if (auto* c = g.get()) c->alpha = a; }, 1.0f, fade);
}

void Lift(GameObject* card) {
  if (!card) return;
  engine::RectTransform* r = card->rectTransform();
  engine::Tween::Kill(r);
  engine::Handle<GameObject> h(card);
  // The card is switched off only once it has reached the top, so the exit stays visible. The
  // handle covers a card destroyed during those 0.12 s.
  engine::Tween::DOAnchorPosY(r, kCardLift, 0.12f).OnComplete([h] {
    if (GameObject* o = h.get()) o->SetActive(false);
  });
  if (auto* group = card->GetComponent<engine::CanvasGroup>()) group->alpha = 0;
}

// Closes through the UI manager by name, not by hiding the card directly, so the manager learns of
// it. The lambda keeps the raw `popup` pointer, so the string must outlive the button; the callers
// pass their kName constant.
engine::Button* CloseButton(engine::Transform* card, Vec2 at, const char* popup) {
  engine::Button* close = w::Btn(card, "CloseBtn", at, {72, 72}, "btn_close");
  close->onClick.Add([popup] {
    if (!UIManager::IsNull()) UIManager::Instance()->HideUI(popup);
  }, close);
  return close;
}

// The card's buttons answer a press.
void PressFeedback(GameObject* card) {
  for (engine::Button* b : card->GetComponentsInChildren<engine::Button>(true)) AddPressFeedback(b);
}

void SetText(const engine::Handle<engine::Text>& t, const std::string& text) {
  if (auto* p = t.get()) p->text = text;
}
// Both overloads accept null, so a handle's get() can be passed straight in without a test at the
// call.
void Show(GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
}  // namespace

// ---------------------------------------------------------------- task message

void TaskMessage::Init() {
  // Runs its body once, on the first ShowPanel. A second run would add the click and language
  // handlers again, and one tap would then start the guide twice.
  if (isInit) return;
  isInit = true;
  if (auto* b = taskGuide.get()) b->onClick.Add([this] { MissionGuideBtn(); }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] {
    ReloadLanguage();
    // Only an open panel is redrawn here, as its texts hold the mission's translated description.
    // A closed one gets the new language when RereshMessage next fills it.
    if (isActive) RereshMessage(missId);
  }, this);
  ReloadLanguage();
}

void TaskMessage::ReloadLanguage() {
  SetText(rewardTitle, LinkText("task_messageReward"));
  SetText(messageTitle, LinkText("task_messageTitle"));
  if (auto* b = taskGuide.get()) {
    if (engine::Text* t = w::LabelOf(b)) t->text = LinkText("Button_GO");
  }
}

// Shows the frame only; the mission's content comes from RereshMessage, which has to be called
// with the mission's id as well.
void TaskMessage::ShowPanel() {
  Init();
  isActive = true;
  Show(mask.get(), true);
  DropIn(taskMessagebg.get(), 0.22f);
}

void TaskMessage::HidePanel() {
  // A repeated hide stops here, so the card's exit is not started a second time.
  if (!isActive) return;
  isActive = false;
  Lift(taskMessagebg.get());
}

// Fills the card from the mission's present state and remembers the id for the guide button and
// for language reloads. `taskId` must be known to the manager, because the result is dereferenced
// at once.
void TaskMessage::RereshMessage(int taskId) {
  MissionManager* mm = Missions();
  if (!mm) return;
  missId = taskId;
  const Mission& m = *mm->GetMission(taskId);
  SetText(taskDes, TaskItem::Describe(m));
  if (auto* i = icon.get()) i->sprite = m.icon.empty() ? "Icon_Lock" : m.icon;
  Show(taskGuide.get(), MissionManager::IsHasMisssionGuide(m.eType));
  if (auto* b = taskGuide.get()) b->SetInteractable(true);
  if (auto* i = rewardIcon.get()) i->sprite = IconOf(m.reward.eType);
  SetText(rewardValue, "+" + ShownReward(m).GetValueText(""));
  // A mission waiting for its claim counts as done here just like a claimed one, since the target
  // is reached in both cases.
  const bool done = m.missionState == S::HasFinishedButNoGetRewards || m.missionState == S::HasGotRewards;
  // Countable missions show their value against the target, such as 30 / 120, with the bar filled
  // by that ratio. The others are either done or not, so they read 0 / 1 with an empty bar or 1 /
  // 1 with a full one.
  if (MissionManager::IsProgressType(m.eType)) {
    SetText(messageProgressStr, m.progressValue.ToString() + " / " + m.conditionValue1.ToString());
    if (auto* f = messageProgress.get()) f->SetFillAmount(Currency::GetRatio(m.progressValue, m.conditionValue1, 3));
  } else {
    SetText(messageProgressStr, std::string(done ? "1" : "0") + " / 1");
    if (auto* f = messageProgress.get()) f->SetFillAmount(done ? 1.0f : 0.0f);
  }
}

void TaskMessage::MissionGuideBtn() {
  if (UIManager::IsNull()) return;
  // The pop-up closes before the guide starts, so its mask does not cover what the guide points
  // at. `missId` survives the hide and still names the mission that was shown.
  UIManager::Instance()->HideUI(kName);
  if (MissionManager* mm = Missions()) mm->MissionTipGuide(missId);
}

void TaskMessage::RegisterPrefab() {
  // Makes registering repeatable: once the name is taken, the call returns without replacing the
  // builder.
  if (engine::PrefabRegistry::Exists(kName)) return;
  // The builder runs when the prefab is created under a parent, not at registration. It stores
  // each child it makes in a handle on the component, and the panel's methods reach the children
  // only through those handles.
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    GameObject* root = Root(parent, kName);
    auto* p = root->AddComponent<TaskMessage>();
    p->mask = engine::Handle<GameObject>(Mask(root->transform()));
    GameObject* card = Card(root->transform(), {620, 520});
    p->taskMessagebg = engine::Handle<GameObject>(card);
    engine::Transform* c = card->transform();
    w::Box(c, "TitleBg", {0, 232}, {360, 72}, "panel_title");
    p->messageTitle = engine::Handle<engine::Text>(w::Txt(c, "Title", {0, 234}, {340, 56}, 32));
    p->taskMessageHideBtn = engine::Handle<engine::Button>(CloseButton(c, {262, 232}, kName));
    w::Box(c, "IconBg", {-200, 110}, {120, 120}, "hud_cell");
    p->icon = engine::Handle<engine::Image>(w::Box(c, "Icon", {-200, 110}, {100, 100}, "Icon_Lock")->GetComponent<engine::Image>());
    engine::Text* desc = w::Txt(c, "Desc", {70, 110}, {380, 110}, 28, Color(0.2f, 0.15f, 0.1f, 1), engine::TextAnchor::MiddleLeft);
    // Descriptions differ in length with language and target, so the text may shrink from 28 down
    // to 18 to fit its fixed box.
    desc->resizeTextForBestFit = true;
    desc->resizeTextMinSize = 18;
    desc->resizeTextMaxSize = 28;
    p->taskDes = engine::Handle<engine::Text>(desc);
    p->messageProgress = engine::Handle<engine::Image>(w::Bar(c, "Progress", {0, 10}, {520, 34}));
    p->messageProgressStr = engine::Handle<engine::Text>(w::Txt(c, "ProgressText", {0, 10}, {520, 34}, 22));
    GameObject* reward = w::Box(c, "Reward", {0, -80}, {520, 80}, "panel_inner");
    p->rewardTitle = engine::Handle<engine::Text>(w::Txt(reward->transform(), "Title", {-160, 0}, {180, 60}, 26, Color(0.2f, 0.15f, 0.1f, 1)));
    p->rewardIcon = engine::Handle<engine::Image>(w::Box(reward->transform(), "Icon", {10, 0}, {56, 56}, "icon_Wood")->GetComponent<engine::Image>());
    p->rewardValue = engine::Handle<engine::Text>(
        w::Txt(reward->transform(), "Value", {130, 0}, {170, 60}, 30, Color(0.2f, 0.15f, 0.1f, 1), engine::TextAnchor::MiddleLeft));
    p->taskGuide = engine::Handle<engine::Button>(w::Btn(c, "TaskGuide", {0, -190}, {240, 80}, "btn_green", 32));
    PressFeedback(card);
    return root;
  });
}

// ---------------------------------------------------------------- markers

void RewardTip::InitValue(const Mission& milestone) {
  // Copies the id and reward type out of the mission, so the claim can later name its milestone
  // without holding a pointer to it. Reached and claimed looks are left alone; AchievelMission
  // sets those from the mission's state.
  missionId = milestone.id;
  rewardType = milestone.reward.eType;
  if (auto* i = iconImage.get()) i->sprite = IconOf(rewardType);
  if (auto* t = rewardText.get()) t->text = ShownReward(milestone).GetValueText("");
  if (auto* t = targetText.get()) t->text = milestone.conditionValue1.GetValueText("");
}

// A clone's handles still point at the template's children after copying. Remapping leads them to
// the clone's own; without it, all markers would write their texts and ticks onto the first one. A
// new handle field needs a line here too.
void RewardTip::OnCloned(const engine::CloneMap& map) {
  reached = map.Remap(reached);
  claimed = map.Remap(claimed);
  targetText = map.Remap(targetText);
  rewardText = map.Remap(rewardText);
  iconImage = map.Remap(iconImage);
  tick = map.Remap(tick);
}

void RewardTip::Show() {
  ::driftholm::Show(reached.get(), false);
  ::driftholm::Show(claimed.get(), false);
  // Show() is the neutral look, neither reached nor claimed. The member's name hides the free Show
  // helpers inside this class, hence the full qualification in the lines above.
  isCanGetReward = false;
}

void RewardTip::FinishiGetReward() {
  ::driftholm::Show(reached.get(), false);
  ::driftholm::Show(claimed.get(), true);
  // The claim animation enlarges the tick to 4, so its normal size is set again here in case the
  // marker is redrawn before that animation has finished.
  if (auto* t = tick.get()) t->transform()->SetLocalScale({1, 1, 1});
  isCanGetReward = false;
  isHasGotReward = true;
}

void RewardTip::FinishiGetRewardAni(float delay, std::function<void()> done) {
  engine::Image* t = tick.get();
  // Without a tick there is nothing to animate, but `done` must still run, because the caller's
  // claim continues from it.
  if (!t) {
    if (done) done();
    return;
  }
  engine::Transform* tt = t->transform();
  engine::Handle<RewardTip> self(this);
  engine::Sequence seq = engine::Tween::NewSequence(tt);
  seq.AppendInterval(delay);
  // The claimed cover appears only after the delay, with the tick at four times its size, and the
  // next step shrinks it to 1 like a stamp. With the 0.2 s delay used by GetRewardAni, `done`
  // follows after 0.2 + 0.5 + 0.25 = 0.95 s.
  seq.AppendCallback([self, tt] {
    if (RewardTip* tip = self.get()) {
      ::driftholm::Show(tip->claimed.get(), true);
      tt->SetLocalScale({4, 4, 1});
    }
  });
  seq.Append(engine::Tween::DOScale(tt, 1.0f, 0.5f));
  seq.AppendInterval(0.25f);
  seq.OnComplete([done = std::move(done)] {
    if (done) done();
  });
}

// ---------------------------------------------------------------- the bar

void AchievelMission::InitValue(const std::vector<Mission*>& missionList) {
  cuAchieveMssion = missionList;
  const int n = static_cast<int>(missionList.size());
  RewardTip* tmpl = rewardTip.get();
  if (!tmpl) return;
  // The template itself serves as the first marker, and clones are added only while there are
  // fewer markers than milestones. Markers are never removed; surplus ones are switched off at the
  // end and used again when the list grows.
  if (rewardTipList.empty()) rewardTipList.emplace_back(tmpl);
  while (static_cast<int>(rewardTipList.size()) < n) {
    GameObject* clone = engine::Instantiate(tmpl->gameObject(), tmpl->transform()->parent());
    rewardTipList.emplace_back(clone->GetComponent<RewardTip>());
  }
  // For three milestones the bar is 420 wide and the markers stand at x 170, 310 and 450. The 30
  // in the marker formula is the track's own left offset, so the last marker sits on the bar's
  // end. The content becomes 530 wide, leaving 80 beyond it. At least one step is used, so an
  // empty list keeps a bar of 140.
  const float width = static_cast<float>(std::max(n, 1)) * kMarkerStep;
  for (engine::Image* bar : {progressBg.get(), progress.get()}) {
    if (bar) bar->rectTransform()->SetSizeDelta({width, bar->rectTransform()->sizeDelta().y});
  }
  if (auto* c = content.get()) c->SetSizeDelta({width + 110, c->sizeDelta().y});
  maxRewardCount = n;
  getRewardCount = 0;
  for (int i = 0; i < n; ++i) {
    RewardTip* tip = rewardTipList[static_cast<std::size_t>(i)].get();
    const Mission* m = missionList[static_cast<std::size_t>(i)];
    tip->InitValue(*m);
    tip->Show();
    tip->gameObject()->SetActive(true);
    // Each marker stands where its milestone's part of the bar ends.
    tip->gameObject()->rectTransform()->SetAnchoredPosition({30 + width * static_cast<float>(i + 1) / static_cast<float>(n), 0});
    getRewardCount += m->missionState == S::HasGotRewards ? 1 : 0;
  }
  for (std::size_t i = static_cast<std::size_t>(n); i < rewardTipList.size(); ++i) rewardTipList[i]->gameObject()->SetActive(false);
}

// The milestones are the manager's own: a reloaded mission table replaces every one of them.
void AchievelMission::Resync() {
  // Compares the pointers, not the missions' contents. A changed state keeps the same pointers and
  // needs no rebuild; a new table gives new ones. Methods that read the stored missions call this
  // first, since the old pointers may no longer be valid after a reload.
  if (const std::vector<Mission*> live = Milestones(); live != cuAchieveMssion) InitValue(live);
}

void AchievelMission::UpdateProgress() {
  // Recomputes the whole bar from the missions' states: marker looks, fill, whether a claim is
  // possible, the pop-up's buttons and the HUD strip's colour. It has to run after each state
  // change, as the flags it sets decide which marker gets paid.
  Resync();
  canRewardCount = 0;
  const int n = static_cast<int>(cuAchieveMssion.size());
  int done = 0, newest = -1;
  bool claimable = false;
  std::vector<int> targets;
  for (int i = 0; i < n && i < static_cast<int>(rewardTipList.size()); ++i) {
    const Mission* m = cuAchieveMssion[static_cast<std::size_t>(i)];
    RewardTip* tip = rewardTipList[static_cast<std::size_t>(i)].get();
    targets.push_back(static_cast<int>(m->conditionValue1.GetValueFloat()));
    if (m->missionState == S::HasGotRewards) {
      tip->FinishiGetReward();
      ++done;
    } else if (m->missionState == S::HasFinishedButNoGetRewards) {
      tip->isCanGetReward = true;
      ::driftholm::Show(tip->reached.get(), true);
      claimable = true;
      ++canRewardCount;
      // Reached milestones count as done whether or not they were claimed. With the states
      // claimed, waiting and unfinished, `done` is 2, `canRewardCount` is 1 and `newest` is 1.
      ++done;
      newest = i;
    } else {
      tip->Show();
    }
  }
  // The tip flag rises only when a milestone further along than any seen before is waiting, so
  // repeated updates with the same one do not raise it again. When none waits, the remembered
  // index stays as it was.
  if (newest > lastRewardIndex) isGetRewardTips = true;
  if (newest >= 0) lastRewardIndex = newest;
  // The last milestone's counter stands for the progress of the whole bar. An empty list gives 0,
  // which also avoids calling back() on it.
  const int progressValue = n > 0 ? static_cast<int>(cuAchieveMssion.back()->progressValue.GetValueFloat()) : 0;
  if (auto* p = progress.get()) p->SetFillAmount(milestone_bars::Fill(targets, done, progressValue));
  isCanGetReward = claimable;
  if (TaskProgress* popup = FindTaskPopup<TaskProgress>()) popup->UpdateBtnStatus(claimable);
  if (claimable) {
    if (TaskListPanel* list = HudTaskList()) list->SetHighlights(kMilestoneBlue);
  }
}

void AchievelMission::RefreshValue(const std::vector<Mission*>& missionList) {
  // Rebuilds only for a different set of missions. The loop after it rewrites the markers' texts
  // in either case, because income rewards change with the income even when the missions do not.
  if (missionList != cuAchieveMssion) InitValue(missionList);
  for (std::size_t i = 0; i < missionList.size() && i < rewardTipList.size(); ++i) rewardTipList[i]->InitValue(*missionList[i]);
  TaskProgress* popup = FindTaskPopup<TaskProgress>();
  if (!popup || missionList.empty()) return;
  // The reward shown is that of the first milestone in progress or waiting for its claim. When no
  // milestone is in either state, the last one stands in, so the line is never left blank.
  const auto current = std::find_if(missionList.begin(), missionList.end(), [](const Mission* m) {
    return m->missionState == S::HasAccepedButNoFinish || m->missionState == S::HasFinishedButNoGetRewards;
  });
  popup->RereshProgress((current != missionList.end() ? *current : missionList.back())->id);
}

// Returns the first waiting marker in list order, so with several waiting the earliest is paid
// first. GetRewardAni and ShowRewardPanel also take the first waiting milestone; the three must
// agree, or the screen would show one reward and pay another.
RewardTip* AchievelMission::GetRecentReward() const {
  for (const auto& h : rewardTipList) {
    if (RewardTip* tip = h.get(); tip && tip->isCanGetReward && !tip->isHasGotReward) return tip;
  }
  return nullptr;
}

void AchievelMission::UpdateShow() {
  // Comes first because it may rebuild the bar, and the scroll target below depends on the counts
  // set by that rebuild.
  UpdateProgress();
  engine::ScrollRect* view = scrollRect.get();
  if (!view) return;
  const float x = milestone_bars::TaskScrollX(maxRewardCount, getRewardCount);
  engine::Handle<engine::ScrollRect> h(view);
  // Ends an earlier scroll still under way, so that two tweens do not write the position in turn.
  engine::Tween::Kill(view);
  engine::Tween::To<float>(
      view, [h] { return h ? h->horizontalNormalizedPosition() : 0.0f; },
      [h](float v) {
        if (auto* s = h.get()) s->SetHorizontalNormalizedPosition(std::clamp(v, 0.0f, 1.0f));
      },
      x, 0.3f)
      .SetDelay(0.01f);
}

// Plays the tick on the first waiting milestone and then calls `done`; with none waiting, `done`
// runs straight away. The move inside the loop is sound only because the method returns right
// after it.
void AchievelMission::GetRewardAni(std::function<void()> done) {
  Resync();
  for (std::size_t i = 0; i < cuAchieveMssion.size() && i < rewardTipList.size(); ++i) {
    if (cuAchieveMssion[i]->missionState != S::HasFinishedButNoGetRewards) continue;
    rewardTipList[i]->FinishiGetRewardAni(0.2f, std::move(done));
    return;
  }
  if (done) done();
}

// ---------------------------------------------------------------- milestone pop-up

void TaskProgress::Init() {
  if (isInit) return;
  isInit = true;
  if (AchievelMission* bar = achievelMission.get()) {
    // The markers must exist before UpdateProgress, which only walks over those already in the
    // list.
    bar->InitValue(Milestones());
    bar->UpdateProgress();
  }
  if (auto* b = getRewardBtn.get()) b->onClick.Add([this] { GetRewardBtnOnClick(); }, this);
  if (auto* b = doubleRewardBtn.get()) b->onClick.Add([this] { DoubleRewardBtnOnClick(); }, this);
  if (auto* b = laterBtn.get()) b->onClick.Add([] {
    if (!UIManager::IsNull()) UIManager::Instance()->HideUI(kName);
  }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  ReloadLanguage();
}

void TaskProgress::ReloadLanguage() {
  SetText(ProgressTitle, LinkText("task_progressTitle"));
  SetText(ProgressDes, LinkText("task_ProgressDec"));
  SetText(rewardTitleProgress, LinkText("task_messageReward"));
  if (auto* b = laterBtn.get()) w::LabelOf(b)->text = LinkText("Button_Later");
  if (auto* b = getRewardBtn.get()) w::LabelOf(b)->text = LinkText("Button_Claim");
  if (auto* b = doubleRewardBtn.get()) w::LabelOf(b)->text = LinkText("Button_Double");
  // Renews the number texts as well, since amounts are formatted as text. During the first Init
  // the flag is already set, so this also fills the reward line for the first time.
  if (AchievelMission* bar = achievelMission.get(); bar && isInit) bar->RefreshValue(Milestones());
}

void TaskProgress::ShowPanel() {
  Init();
  isActive = true;
  // A claim whose animation never finished would leave the flag set and both claim buttons dead;
  // reopening the pop-up clears it.
  claiming_ = false;
  Show(mask.get(), true);
  DropIn(taskProgressbg.get(), 0.12f);
  AchievelMission* bar = achievelMission.get();
  if (!bar) return;
  bar->UpdateShow();
  TaskListPanel* list = HudTaskList();
  // Must follow UpdateShow, which works out `isCanGetReward`. The strip's highlight is cleared
  // only when nothing is waiting; otherwise it stays as the sign of a claim.
  if (!bar->isCanGetReward && list) list->SetHighlightAlpha(0);
  bar->RefreshValue(Milestones());
  ButtonTips::Hide(TipsType::MilestoneTips);
  if (!GameManager::IsNull() && GameManager::Instance()->mainUI && GameManager::Instance()->mainUI->IsUnlock("MilestoneTips")) {
    bar->isGetRewardTips = false;
  }
}

void TaskProgress::HidePanel() {
  if (!isActive) return;
  isActive = false;
  Lift(taskProgressbg.get());
}

// Judges by the last milestone alone, which relies on milestones being claimed in list order. An
// empty list gives false.
bool TaskProgress::HasGotAllReward() const {
  const auto list = Milestones();
  return !list.empty() && list.back()->missionState == S::HasGotRewards;
}

void TaskProgress::UpdateBtnStatus(bool enable) {
  isCanGetReward = enable;
  // With a claim waiting, the later button gives way to the claim buttons. With none waiting it is
  // the only one, and after the last milestone has been claimed it disappears too, leaving just
  // the close button.
  Show(laterBtn.get(), !enable && !HasGotAllReward());
  Show(doubleRewardBtn.get(), enable);
  // With the no-ads product the doubled claim is free, so it is the only one.
  Show(getRewardBtn.get(), enable && !NoAds());
}

void TaskProgress::RereshProgress(int taskId) {
  MissionManager* mm = Missions();
  if (!mm) return;
  const Mission& m = *mm->GetMission(taskId);
  if (auto* i = rewardIcon.get()) i->sprite = IconOf(m.reward.eType);
  SetText(rewardValueProgress, "+" + ShownReward(m).GetValueText(""));
}

void TaskProgress::GetRewardBtnOnClick() {
  AchievelMission* bar = achievelMission.get();
  if (!bar || !bar->isCanGetReward || claiming_) return;
  // Blocks further taps on either claim button while the tick plays, until Claimed clears the
  // flag. Nothing is paid at this point.
  claiming_ = true;
  engine::Handle<TaskProgress> self(this);
  bar->GetRewardAni([self] {
    if (TaskProgress* p = self.get()) p->Claimed(1);
  });
  if (upgrade_outlets::GuideIndex() == 16) GuideStep("Step1_16_1");
}

void TaskProgress::DoubleRewardBtnOnClick() {
  AchievelMission* bar = achievelMission.get();
  if (!bar || !bar->isCanGetReward || claiming_) return;
  // `claiming_` is not set before the ad, so if the callback never comes the buttons still work.
  // That is why the callback tests everything again, the pop-up's own existence included.
  engine::Handle<TaskProgress> self(this);
  PlayAd(kDoublePlacement, [self] {
    TaskProgress* p = self.get();
    AchievelMission* b = p ? p->achievelMission.get() : nullptr;
    // Claimed meanwhile: nothing more to pay.
    if (!b || !b->isCanGetReward || p->claiming_) return;
    if (NoAds()) ToastManager::Show(LinkText("Toast_NoAdsReward"), 1);
    p->claiming_ = true;
    b->GetRewardAni([self] {
      if (TaskProgress* q = self.get()) q->Claimed(2);
    });
    if (upgrade_outlets::GuideIndex() == 16) GuideStep("Step1_16_1");
  });
}

void TaskProgress::Claimed(int multiple) {
  claiming_ = false;
  if (TaskListPanel* list = HudTaskList()) list->SetSegmentsLit(false);
  // Has to be stored before the reward screen opens: ShowValue multiplies the displayed amount by
  // it, and HideRewardPanel passes the same number to the payment.
  mutipal = multiple;
  if (UIManager::IsNull()) return;
  UIManager::Instance()->HideUI(kName);
  if (MilstoneRewardPanel* reward = FindTaskPopup<MilstoneRewardPanel>()) {
    engine::Handle<MilstoneRewardPanel> h(reward);
    // Opens the reward screen with its own show and hide steps. The hide step is the one that
    // pays, so this claim is complete only when that screen has closed.
    UIManager::Instance()->ShowPopUI(
        reward->gameObject(), [h] { if (auto* r = h.get()) r->ShowRewardPanel(); },
        [h] { if (auto* r = h.get()) r->HideRewardPanel(); });
  }
  if (AchievelMission* bar = achievelMission.get()) bar->RefreshValue(Milestones());
}

void TaskProgress::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    GameObject* root = Root(parent, kName);
    auto* p = root->AddComponent<TaskProgress>();
    p->mask = engine::Handle<GameObject>(Mask(root->transform()));
    GameObject* card = Card(root->transform(), {690, 640});
    p->taskProgressbg = engine::Handle<GameObject>(card);
    engine::Transform* c = card->transform();
    w::Box(c, "TitleBg", {0, 292}, {380, 72}, "panel_title");
    p->ProgressTitle = engine::Handle<engine::Text>(w::Txt(c, "Title", {0, 294}, {360, 56}, 32));
    p->taskProgressHideBtn = engine::Handle<engine::Button>(CloseButton(c, {300, 292}, kName));
    p->ProgressDes = engine::Handle<engine::Text>(w::Txt(c, "Desc", {0, 215}, {600, 44}, 24, Color(0.2f, 0.15f, 0.1f, 1)));

    // The bar in its scroll view: a marker per milestone over the fill.
    GameObject* view = w::Box(c, "Scroll", {0, 80}, {630, 200}, "panel_inner");
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    GameObject* content = w::Box(view->transform(), "Content", {0, 0}, {630, 200});
    // Anchored and pivoted at the left middle, the content grows to the right when InitValue
    // widens it, and marker positions can be counted from its left edge.
    content->rectTransform()->SetAnchorMin({0, 0.5f});
    content->rectTransform()->SetAnchorMax({0, 0.5f});
    content->rectTransform()->SetPivot({0, 0.5f});
    content->rectTransform()->SetAnchoredPosition({0, 0});
    scroll->content = engine::Handle<engine::RectTransform>(content->rectTransform());
    auto* bar = content->AddComponent<AchievelMission>();
    bar->scrollRect = engine::Handle<engine::ScrollRect>(scroll);
    bar->content = engine::Handle<engine::RectTransform>(content->rectTransform());
    engine::Image* track = nullptr;
    engine::Image* fill = w::Bar(content->transform(), "ProgressBg", {0, -40}, {kMarkerStep, 18}, &track, {0.35f, 0.6f, 1, 1});
    for (engine::Image* image : {track, fill}) {
      image->rectTransform()->SetAnchorMin({0, 0.5f});
      image->rectTransform()->SetAnchorMax({0, 0.5f});
      image->rectTransform()->SetPivot({0, 0.5f});
    }
    track->rectTransform()->SetAnchoredPosition({30, -40});
    fill->rectTransform()->SetAnchoredPosition({0, 0});
    bar->progressBg = engine::Handle<engine::Image>(track);
    bar->progress = engine::Handle<engine::Image>(fill);
    GameObject* marker = w::Box(content->transform(), "RewardTip", {0, 0}, {kMarkerStep, 200});
    marker->rectTransform()->SetAnchorMin({0, 0.5f});
    marker->rectTransform()->SetAnchorMax({0, 0.5f});
    auto* tip = marker->AddComponent<RewardTip>();
    engine::Transform* m = marker->transform();
    GameObject* block = w::Box(m, "ResourceTip", {0, 30}, {104, 96}, "cell_frame", Color(1, 1, 1, 0.95f));
    tip->iconImage = engine::Handle<engine::Image>(w::Box(block->transform(), "Icon", {0, 12}, {50, 50}, "icon_Wood")->GetComponent<engine::Image>());
    tip->rewardText = engine::Handle<engine::Text>(w::Txt(block->transform(), "Value", {0, -30}, {100, 28}, 20, Color(0.2f, 0.15f, 0.1f, 1)));
    GameObject* reached = w::Box(m, "Reached", {0, 30}, {124, 112}, "collection_glow", Color(1, 0.9f, 0.4f, 0.8f));
    // First among the siblings, the glow lies behind the reward block. It is 124 by 112 against
    // 104 by 96, so it shows as a rim of 10 at the sides and 8 above and below.
    reached->transform()->SetSiblingIndex(0);
    tip->reached = engine::Handle<GameObject>(reached);
    GameObject* claimed = w::Box(m, "Claimed", {0, 30}, {104, 96}, "", Color(0, 0, 0, 0.45f));
    tip->tick = engine::Handle<engine::Image>(w::Box(claimed->transform(), "Tick", {0, 0}, {56, 56}, "collection_tick")->GetComponent<engine::Image>());
    tip->claimed = engine::Handle<GameObject>(claimed);
    w::Box(m, "Node", {0, -40}, {30, 30}, "badge", Color(0.95f, 0.8f, 0.3f, 1));
    tip->targetText = engine::Handle<engine::Text>(w::Txt(m, "Target", {0, -74}, {100, 28}, 22, Color(0.2f, 0.15f, 0.1f, 1)));
    bar->rewardTip = engine::Handle<RewardTip>(tip);
    p->achievelMission = engine::Handle<AchievelMission>(bar);

    // The current milestone's reward and the claims.
    GameObject* reward = w::Box(c, "Reward", {0, -90}, {520, 84}, "panel_inner");
    p->rewardTitleProgress = engine::Handle<engine::Text>(
        w::Txt(reward->transform(), "Title", {-160, 0}, {180, 60}, 26, Color(0.2f, 0.15f, 0.1f, 1)));
    p->rewardIcon = engine::Handle<engine::Image>(w::Box(reward->transform(), "Icon", {10, 0}, {56, 56}, "icon_Wood")->GetComponent<engine::Image>());
    p->rewardValueProgress = engine::Handle<engine::Text>(
        w::Txt(reward->transform(), "Value", {130, 0}, {170, 60}, 30, Color(0.2f, 0.15f, 0.1f, 1), engine::TextAnchor::MiddleLeft));
    p->laterBtn = engine::Handle<engine::Button>(w::Btn(c, "LaterBtn", {0, -230}, {240, 84}, "btn_blue", 30));
    p->getRewardBtn = engine::Handle<engine::Button>(w::Btn(c, "GetRewardBtn", {-140, -230}, {240, 84}, "btn_yellow", 30));
    // White would not read on the yellow.
    if (engine::Text* label = w::LabelOf(p->getRewardBtn.get())) label->color = Color(0.3f, 0.18f, 0.05f, 1);
    engine::Button* doubled = w::Btn(c, "DoubleRewardBtn", {140, -230}, {240, 84}, "btn_green", 30);
    w::Box(doubled->transform(), "Ad", {-96, 26}, {36, 36}, "ad_video");
    p->doubleRewardBtn = engine::Handle<engine::Button>(doubled);
    PressFeedback(card);
    return root;
  });
}

// ---------------------------------------------------------------- milestone reward

std::string MilstoneRewardPanel::CountKey(int worldId) { return "mileStoneNum" + std::to_string(worldId); }

void MilstoneRewardPanel::Init() {
  if (isInit) return;
  isInit = true;
  if (auto* b = cotinueHideBtn.get()) b->onClick.Add([this] {
    // Hides by object rather than by name, matching how Claimed opened this screen through
    // ShowPopUI.
    if (!UIManager::IsNull()) UIManager::Instance()->HideUI(gameObject());
  }, this);
  if (auto* b = speedBtn.get()) b->onClick.Add([this] { SpeedUpRatio(); }, this);
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
  ReloadLanguage();
  Bg();
}

void MilstoneRewardPanel::ReloadLanguage() {
  SetText(taskRewardTitle, LinkText("task_messageReward"));
  SetText(taskRewardContinue, LinkText("task_TapToContinue"));
}

// Each tap takes a tenth off the factor, from 1 down to the floor of 0.5, so taps can at most
// halve the steps that use it.
void MilstoneRewardPanel::SpeedUpRatio() { ratio = std::max(0.5f, ratio - 0.1f); }

void MilstoneRewardPanel::Bg() {
  GameObject* parent = starsParent.get();
  engine::Image* solid = starSolid.get();
  engine::Image* hollow = starHollow.get();
  if (!parent || !solid || !hollow) return;
  // The canvas's reference size: the stars spread over the whole screen at any resolution.
  constexpr float W = 750, H = 1334;
  const float sx = W / 750, sy = H / 1334;
  // Walks a loose grid from the bottom left, alternating solid and hollow stars. Steps of 150 to
  // 200 give 4 or 5 stars per row, and since a step is never zero, both loops end.
  engine::Rng rng(engine::Random::StreamSeed("MilestoneStars"));
  bool useSolid = true;
  for (float y = 0; y < H; y += static_cast<float>(static_cast<int>(sy * static_cast<float>(rng.Range(150, 200))))) {
    for (float x = 0; x < W; x += static_cast<float>(static_cast<int>(sx * static_cast<float>(rng.Range(150, 200))))) {
      const int d = rng.Range(50, 100), e = rng.Range(50, 150);
      engine::Image* tmpl = useSolid ? solid : hollow;
      useSolid = !useSolid;
      GameObject* star = engine::Instantiate(tmpl->gameObject(), parent->transform());
      // The templates are kept inactive and the clones take that over, so each has to be switched
      // on.
      star->SetActive(true);
      // Subtracting half the size moves the origin from the corner to the screen's centre. A first
      // star with offsets 75 and 100 lands at -300, -567.
      star->rectTransform()->SetAnchoredPosition({x + sx * static_cast<float>(d) - W / 2, y + sy * static_cast<float>(e) - H / 2});
    }
  }
}

void MilstoneRewardPanel::ShowRewardPanel() {
  Init();
  isActive = true;
  const int world = Missions() ? Missions()->m_iWorldID : 0;
  // Counts the milestones shown in this world, stored under a key of its own. The number rises
  // when the screen opens, before the reward is paid on closing.
  getRewardCount = PlayerPrefsDictionary::GetCount(CountKey(world), 0) + 1;
  PlayerPrefsDictionary::SetInt(CountKey(world), getRewardCount);
  // Closing is locked until PopIn ends, and meanwhile the speed button takes the taps.
  if (auto* b = cotinueHideBtn.get()) b->SetInteractable(false);
  Show(speedBtn.get(), true);
  gameObject()->SetActive(true);
  // The milestone is still unpaid here, so the first one waiting is the one being claimed.
  for (const Mission* m : Milestones()) {
    if (m->missionState != S::HasFinishedButNoGetRewards) continue;
    ShowValue(m->reward.eType, m->reward.value, m->reward.GetCurrency());
    break;
  }
  std::string title = LinkText("task_RewardPanelTitle");
  const std::string count = std::to_string(getRewardCount);
  // Puts the count in place of every "**". The search goes on behind the inserted digits, so the
  // replaced text is not scanned again.
  for (std::size_t at = title.find("**"); at != std::string::npos; at = title.find("**", at + count.size())) title.replace(at, 2, count);
  SetText(taskRewardProgressTitle, title);
  PopIn();
}

void MilstoneRewardPanel::PopIn() {
  GameObject* b = box.get();
  GameObject* glow = rewardBg.get();
  if (!b || !glow) return;
  engine::Tween::Kill(b->transform());
  engine::Tween::Kill(glow->transform());
  // Both pictures start at zero scale before being switched on, so neither flashes at full size.
  // The box then swells to 1.2 and settles at 1, and the glow does the same after it.
  b->transform()->SetLocalScale({0, 0, 1});
  glow->transform()->SetLocalScale({0, 0, 1});
  b->SetActive(true);
  glow->SetActive(true);
  // Each step reads the speed factor as it starts, so taps shorten the steps still to come.
  engine::Handle<MilstoneRewardPanel> self(this);
  auto step = [self](engine::Transform* t, float scale, float seconds, std::function<void()> next) {
    MilstoneRewardPanel* p = self.get();
    if (!p || !t) return;
    engine::Tween::DOScale(t, scale, seconds).OnComplete(std::move(next));
  };
  engine::Transform* bt = b->transform();
  engine::Transform* gt = glow->transform();
  step(bt, 1.2f, 0.7f * ratio, [self, step, bt, gt] {
    MilstoneRewardPanel* p = self.get();
    if (!p) return;
    step(bt, 1.0f, 0.3f * p->ratio, [self, step, gt] {
      MilstoneRewardPanel* q = self.get();
      if (!q) return;
      step(gt, 1.2f, 0.3f * q->ratio, [self, step, gt] {
        step(gt, 1.0f, 0.15f, [self] {
          MilstoneRewardPanel* r = self.get();
          if (!r) return;
          if (auto* c = r->cotinueHideBtn.get()) c->SetInteractable(true);
          Show(r->speedBtn.get(), false);
          // Restored for the next reward, which would otherwise begin at the speed reached by
          // tapping in this one. The glow's closing 0.15 s does not depend on the factor.
          r->ratio = 1;
        });
      });
    });
  });
}

void MilstoneRewardPanel::ShowValue(ResourcesType type, int value, const Currency& currency) {
  rewardType = type;
  // An income reward is worked out from the current income, then multiplied by the claim's
  // multiple. An income of 50, a value of 60 and a doubled claim show 6000. Without the bar pop-up
  // the multiple is 1.
  Currency amount = currency;
  if (type == ResourcesType::Income && !GameManager::IsNull()) amount = GameManager::Instance()->GetWoodIncome() * value;
  const TaskProgress* popup = FindTaskPopup<TaskProgress>();
  amount = amount * (popup ? popup->mutipal : 1);
  if (auto* i = rewardIcon.get()) i->sprite = IconOf(type);
  SetText(rewardText, "+" + amount.GetValueText(""));
}

void MilstoneRewardPanel::HideRewardPanel() {
  isActive = false;
  gameObject()->SetActive(false);
  TaskProgress* popup = FindTaskPopup<TaskProgress>();
  AchievelMission* bar = popup ? popup->achievelMission.get() : nullptr;
  MissionManager* mm = Missions();
  // Testing `bar` also covers `popup`, which is used further down, because `bar` is null whenever
  // `popup` is.
  if (!bar || !bar->isCanGetReward || !mm) return;
  RewardTip* tip = bar->GetRecentReward();
  if (!tip) return;
  // This is where the reward is paid. The count of claimed milestones, which sets the scroll
  // position, rises only if the manager accepts the claim.
  if (mm->GetMilestoneMissionReward(tip->missionId, popup->mutipal)) ++bar->getRewardCount;
  // Must follow the payment, so that the claimed state is read back and `isCanGetReward` tells
  // whether a further milestone waits. The strip's colour below depends on that answer.
  bar->UpdateProgress();
  TaskListPanel* list = HudTaskList();
  if (!list) return;
  list->RereshProgress();
  if (bar->isCanGetReward) {
    list->SetHighlights(kMilestoneBlue);
  } else {
    list->SetHighlightAlpha(0);
  }
}

void MilstoneRewardPanel::RegisterPrefab() {
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    GameObject* root = Root(parent, kName);
    auto* p = root->AddComponent<MilstoneRewardPanel>();
    engine::Transform* r = root->transform();
    GameObject* shade = Mask(r);
    shade->GetComponent<engine::Image>()->color = Color(0.02f, 0.06f, 0.14f, 0.85f);
    GameObject* stars = w::Box(r, "Stars", {0, 0}, {0, 0});
    Stretch(stars);
    p->starsParent = engine::Handle<GameObject>(stars);
    GameObject* solid = w::Box(stars->transform(), "StarSolid", {0, 0}, {30, 30}, "star_on", Color(1, 0.9f, 0.4f, 0.8f));
    GameObject* hollow = w::Box(stars->transform(), "StarHollow", {0, 0}, {26, 26}, "star_slot", Color(1, 1, 1, 0.5f));
    // These two serve only as models for Bg, which clones them when the screen is first shown.
    solid->SetActive(false);
    hollow->SetActive(false);
    p->starSolid = engine::Handle<engine::Image>(solid->GetComponent<engine::Image>());
    p->starHollow = engine::Handle<engine::Image>(hollow->GetComponent<engine::Image>());
    p->taskRewardProgressTitle = engine::Handle<engine::Text>(w::Txt(r, "ProgressTitle", {0, 380}, {640, 70}, 44, Color(1, 0.9f, 0.45f, 1)));
    p->rewardBg = engine::Handle<GameObject>(w::Box(r, "RewardBg", {0, 80}, {440, 360}, "collection_glow", Color(1, 0.85f, 0.35f, 0.9f)));
    p->box = engine::Handle<GameObject>(w::Box(r, "Box", {0, 80}, {220, 220}, "icon_Chest"));
    p->taskRewardTitle = engine::Handle<engine::Text>(w::Txt(r, "RewardTitle", {0, -120}, {400, 50}, 30));
    GameObject* item = w::Box(r, "RewardItem", {0, -190}, {320, 80}, "panel_inner");
    p->rewardIcon = engine::Handle<engine::Image>(w::Box(item->transform(), "Icon", {-90, 0}, {60, 60}, "icon_Wood")->GetComponent<engine::Image>());
    p->rewardText = engine::Handle<engine::Text>(
        w::Txt(item->transform(), "Value", {40, 0}, {190, 60}, 34, Color(0.2f, 0.15f, 0.1f, 1), engine::TextAnchor::MiddleLeft));
    p->taskRewardContinue = engine::Handle<engine::Text>(w::Txt(r, "Continue", {0, -420}, {500, 50}, 28, Color(1, 1, 1, 0.85f)));
    // The whole screen continues once the pop-in is over; until then a tap speeds it up.
    engine::Button* next = w::Btn(r, "ContinueBtn", {0, 0}, {0, 0}, "");
    Stretch(next->gameObject());
    // A fully transparent image keeps the button invisible while still giving it an area the size
    // of the screen to tap.
    next->gameObject()->GetComponent<engine::Image>()->color = Color(0, 0, 0, 0);
    p->cotinueHideBtn = engine::Handle<engine::Button>(next);
    engine::Button* speed = w::Btn(r, "SpeedBtn", {0, 0}, {0, 0}, "");
    Stretch(speed->gameObject());
    speed->gameObject()->GetComponent<engine::Image>()->color = Color(0, 0, 0, 0);
    p->speedBtn = engine::Handle<engine::Button>(speed);
    return root;
  });
}

// May be called again without effect, as each registration checks its name first. The order does
// not matter, because the pop-ups look for each other only when used.
void RegisterTaskPopups() {
  TaskMessage::RegisterPrefab();
  TaskProgress::RegisterPrefab();
  MilstoneRewardPanel::RegisterPrefab();
}

}  // namespace driftholm

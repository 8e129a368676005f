/*
 * Hangs finger anchors on the controls the guides point at, each a child object carrying a
 * UINoviceFinger with a tag. HUD buttons and task rows are marked in one pass, panel buttons in
 * another, and both look up what exists at that moment, creating no HUD or panel themselves. Both
 * passes can be repeated: a control that already has its anchor is left alone, so a later call
 * only adds what was not there before. Two constant tables pair the tags with HUD elements and
 * with press behaviour, and the list of anchored tags is built from them.
 */
#include "game/tutorial/GuideAnchors.h"

#include <string>

#include "engine/GameObject.h"
#include "game/panels/BuildPanels.h"
#include "game/panels/UpgradePanel.h"
#include "game/progression/missions/TaskPopups.h"
#include "game/core/GameManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/tutorial/UINoviceFinger.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/UIManager.h"

namespace driftholm {

// The tag is part of the child's name, so one control can carry anchors for different tags, while
// a second call with the same tag returns early and leaves the first anchor's flags as they were.
// A null control is ignored.
void MarkGuideAnchor(engine::Transform* on, UINoviceFingerTag tag, bool pressControl, bool onWorldCanvas) {
  if (!on) return;
  const std::string name = "UINoviceFinger_" + std::string(ToName(tag));
  if (on->Find(name)) return;
  engine::GameObject* o = engine::GameObject::Create(name, true);
  o->transform()->SetParent(on, false);
  if (engine::RectTransform* r = o->rectTransform()) {
    // As large as the control: the strip and the area click take its size.
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    // With the anchors on the parent's corners, the size is the parent's plus this delta: a 200 by
    // 80 control gets a 200 by 80 anchor, and it follows later resizing.
    r->SetSizeDelta({0, 0});
    r->SetAnchoredPosition({0, 0});
  }
  auto* anchor = o->AddComponent<UINoviceFinger>();
  anchor->fingerTag = tag;
  anchor->isUseParentBtn = pressControl;
  // The flag is the inverse of the parameter: a control on a world canvas gets false here.
  anchor->isUseWorldPosition = !onWorldCanvas;
}

namespace {
// The HUD's controls the guides and the idle hint point at, each by its element's name.
struct HudMark {
  const char* element;
  UINoviceFingerTag tag;
};
constexpr HudMark kHudMarks[] = {
    {"ShopBtn", UINoviceFingerTag::ClickShopBtn},          {"SurvivorButton", UINoviceFingerTag::SurvivorBtn},
    {"ExplorBtn", UINoviceFingerTag::ExploreBtn},          {"DailyLoginButton", UINoviceFingerTag::DailyLoginBtn},
    {"MunicipalBtn", UINoviceFingerTag::ClickMunicipal},   {"collectionBtn", UINoviceFingerTag::ClickCollection},
    {"FishingBtn", UINoviceFingerTag::ClickFishingGame},
};

// Looks for the tag on any finger below the control, whatever its object is called, so an anchor
// that came with the layout also counts. Unlike the panel anchors, this one is a point at the
// control's centre and leaves the press and position flags at their defaults.
void MarkHudAnchor(engine::Transform* on, UINoviceFingerTag tag) {
  if (!on) return;
  for (UINoviceFinger* a : on->gameObject()->GetComponentsInChildren<UINoviceFinger>(true)) {
    if (a->fingerTag == tag) return;  // marked already
  }
  engine::GameObject* o = engine::GameObject::Create("UINoviceFinger", true);
  o->transform()->SetParent(on, false);
  if (engine::RectTransform* r = o->rectTransform()) {
    r->SetAnchorMin({0.5f, 0.5f});
    r->SetAnchorMax({0.5f, 0.5f});
    r->SetAnchoredPosition({0, 0});
  }
  o->AddComponent<UINoviceFinger>()->fingerTag = tag;
}

}  // namespace

// Returns true only once the task list has rows. On false the HUD buttons found so far are already
// marked, and calling again is harmless.
bool MarkGuideHud() {
  MainUI* hud = GameManager::IsNull() ? nullptr : GameManager::Instance()->mainUI;
  if (!hud) return false;
  for (const HudMark& m : kHudMarks) {
    if (MainUITag* tag = hud->GetTag(m.element)) MarkHudAnchor(tag->transform(), m.tag);
  }
  MainUITag* tasks = hud->GetTag("TaskPanel");
  TaskListPanel* list = tasks ? tasks->gameObject()->GetComponentInChildren<TaskListPanel>(true) : nullptr;
  if (!list || list->normalTaskList.empty()) return false;
  for (std::size_t i = 0; i < list->normalTaskList.size(); ++i) {
    TaskItem* row = list->normalTaskList[i].get();
    if (!row) continue;
    if (i == 0) MarkHudAnchor(row->transform(), UINoviceFingerTag::TaskFrist);
    // Every row's reward button gets this tag, so several anchors can share it; the duplicate
    // check searches only below the one button.
    if (row->btnGetRewards) MarkHudAnchor(row->btnGetRewards->transform(), UINoviceFingerTag::TaskFinish);
  }
  if (list->gift) MarkHudAnchor(list->gift->transform(), UINoviceFingerTag::TaskProgressClick);
  return true;
}

namespace {
// Uses find, so asking for a panel never adds an entry. Null means no manager, no panel under that
// name, or a panel of another type.
template <class T>
T* GuidePanelMade(const char* name) {
  if (UIManager::IsNull()) return nullptr;
  auto& panels = UIManager::Instance()->panelNameDict;
  auto it = panels.find(name);
  return it == panels.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

// The panels' controls the guide points at, with whether a caught tap presses them.
struct PanelMark {
  UINoviceFingerTag tag;
  bool press;
};
constexpr PanelMark kPanelMarks[] = {
    {UINoviceFingerTag::BuildUnlockBuildBtn, true}, {UINoviceFingerTag::TaskGoClick, true},
    {UINoviceFingerTag::UpgradeClick, true},        {UINoviceFingerTag::UnlockClick, true},
    {UINoviceFingerTag::TaskProgressReward, true},
    // The guide's own step closes the celebration, which pays as it hides.
    {UINoviceFingerTag::MilstoneReward, false},
};

// A tag without a row in the table counts as pressing its control.
bool GuidePressesControl(UINoviceFingerTag tag) {
  for (const PanelMark& m : kPanelMarks) {
    if (m.tag == tag) return m.press;
  }
  return true;
}
}  // namespace

std::vector<UINoviceFingerTag> GuideAnchoredTags() {
  std::vector<UINoviceFingerTag> out;
  for (const HudMark& m : kHudMarks) out.push_back(m.tag);
  // These tags have no row in either table, so a new one of that kind must be added here by hand.
  for (UINoviceFingerTag t : {UINoviceFingerTag::TaskFrist, UINoviceFingerTag::TaskFinish, UINoviceFingerTag::TaskProgressClick,
                              UINoviceFingerTag::BuildUnlockSeepUpBtn}) {
    out.push_back(t);
  }
  for (const PanelMark& m : kPanelMarks) out.push_back(m.tag);
  return out;
}

namespace {
void MarkGuideButton(const engine::Handle<engine::Button>& button, UINoviceFingerTag tag) {
  if (engine::Button* b = button.get()) MarkGuideAnchor(b->transform(), tag, GuidePressesControl(tag));
}
}  // namespace

// Panels not made yet are skipped, so this has to run again after one appears for its buttons to
// be marked.
void MarkGuidePanels() {
  using Tag = UINoviceFingerTag;
  if (auto* unlock = GuidePanelMade<BuildingUnlockPanel>("BuildingUnlockPanel")) MarkGuideButton(unlock->btnBuild, Tag::BuildUnlockBuildBtn);
  if (auto* message = GuidePanelMade<TaskMessage>(TaskMessage::kName)) MarkGuideButton(message->taskGuide, Tag::TaskGoClick);
  if (auto* upgrade = GuidePanelMade<UpgradePanel>("UpgradePanel")) {
    MarkGuideButton(upgrade->selectedUnit.btnUpgrade, Tag::UpgradeClick);
    MarkGuideButton(upgrade->selectedUnit.btnUnlock, Tag::UnlockClick);
  }
  if (auto* progress = GuidePanelMade<TaskProgress>(TaskProgress::kName)) MarkGuideButton(progress->getRewardBtn, Tag::TaskProgressReward);
  if (auto* milestone = GuidePanelMade<MilstoneRewardPanel>(MilstoneRewardPanel::kName)) {
    MarkGuideButton(milestone->cotinueHideBtn, Tag::MilstoneReward);
  }
}

}  // namespace driftholm

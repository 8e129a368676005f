// The panel's cast view texts, the results of a cast with their payment, and the level-up display.
#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/AudioManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Varn.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/minigame/fishing/FishingPanelText.h"
#include "game/minigame/fishing/FishingSeams.h"
#include "game/ui/Translate.h"

namespace driftholm::MInigame_Fishing {

namespace {
// Searches the current runtime on each call and returns null when there is no runtime or no
// manager, which is why the callers below wrap its use in a test.
GameManager* Gm() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  return rt ? rt->FindObjectOfType<GameManager>() : nullptr;
}

// Results grid: cells of this size with this gap, six to a view.
constexpr engine::Vec2 kCell{150, 190};
// Gap between neighbouring cells on both axes, which makes the step from cell to cell 166 across
// and 206 down.
constexpr float kGap = 16;
constexpr int kColumns = 3;
}  // namespace

void FishingPanel::SetDepthText(int value, int max) {
  if (engine::Text* t = depthText.get()) t->text = std::to_string(value) + "/" + std::to_string(max) + Text("Text_Meter");
}

void FishingPanel::SetFishCountText(int count, int max) {
  if (engine::Text* t = fishCountText.get()) t->text = std::to_string(count) + "/" + std::to_string(max);
}

void FishingPanel::SetProjectDepth(int value) {
  if (engine::Text* t = protectText.get()) t->text = std::to_string(value) + Text("Text_Meter");
}

// Shows a result but pays nothing. The amounts are put in fields, where they wait for Reward, and
// resultShown opens the way for that one payment. Without the end panel it returns before any of
// this is set.
void FishingPanel::GameEnd(const FishingResult& result) {
  engine::GameObject* end = gameEndParent.get();
  if (!end) return;
  resultShown = true;
  end->SetActive(true);
  FishingGameManager* m = Manager();
  // Negative amounts are raised to 0, so a result can never take resources away.
  fishCurrency = Currency(std::max(0, result.food));
  // expBonus counts in ten-thousandths: a bonus of 500 gives a factor of 1.05, turning 200
  // experience into about 210. The label below and the payment both use this increased value.
  expCurrency = Currency(std::max(0, result.exp)) * (1 + m->expBonus * 0.0001f);
  skillLevelExpCurrency = Currency(std::max(0, result.skill));
  gearCount = std::max(0, result.gear);
  engine::Transform* t = end->transform();
  SetText(t, "YouGet/YouGotText", Text("task_messageReward"));
  SetText(t, "YouGet/DepthText", Text("Text_Fishing_GameDepth") + ":" + std::to_string(result.depth) + Text("Text_Meter"));
  SetText(t, "YouGet/FishImage/Count", fishCurrency.GetValueText(""));
  SetText(t, "YouGet/GearImage/Count", std::to_string(gearCount));
  SetText(t, "YouGet/EXP/Count", expCurrency.GetValueText(""));
  // One cell per species, in the order each was first caught.
  std::vector<std::pair<int, int>> counts;
  // A linear search keeps the order of first catch, which a sorted map would lose. Ids 7, 3, 7
  // become (7, 2), (3, 1).
  for (int id : result.ids) {
    auto it = std::find_if(counts.begin(), counts.end(), [id](const auto& c) { return c.first == id; });
    if (it == counts.end()) counts.emplace_back(id, 1);
    else ++it->second;
  }
  engine::GameObject* item = fishItem.get();
  engine::Transform* grid = item ? item->transform()->parent() : nullptr;
  if (grid) {
    // Child 0 of the grid is the template, so cells start at index 1 and counts is read at k - 1.
    // A cell is cloned only when the grid has none at that index; cells from earlier results are
    // reused.
    for (std::size_t k = 1; k <= counts.size(); ++k) {
      if (grid->childCount() <= static_cast<int>(k)) engine::Instantiate(item, grid)->SetActive(true);
      engine::GameObject* cell = grid->GetChild(static_cast<int>(k))->gameObject();
      cell->SetActive(true);
      SetFishItem(cell, counts[k - 1].first, counts[k - 1].second, result.IsNew(counts[k - 1].first));
    }
    // Cells left over from a larger earlier result are hidden, not destroyed. This has to come
    // before LayOutGrid, which places only active cells.
    for (int k = static_cast<int>(counts.size()) + 1; k < grid->childCount(); ++k) grid->GetChild(k)->gameObject()->SetActive(false);
    LayOutGrid(counts.size() > 6);
  }
  // The flag is cleared in memory and 1 is stored under its key, so later results skip this step
  // until the flag is set again.
  if (dailyFistShow) {
    dailyFistShow = false;
    PlayerPrefsDictionary::SetInt(FishingGameManager::kDailyFirstShowKey, 1);
  }
  if (!seams::IsFishingGuide()) seams::GuideHook("FishingEndGuide");
  if (AudioManager::instance) AudioManager::instance->Bonus();
}

// Places the active cells in rows around the centre of the content area and sizes that area to
// hold them. The template at index 0 is left out, and top selects the scrolling layout.
void FishingPanel::LayOutGrid(bool top) {
  engine::GameObject* item = fishItem.get();
  engine::Transform* grid = item ? item->transform()->parent() : nullptr;
  if (!grid) return;
  std::vector<engine::RectTransform*> cells;
  for (int k = 1; k < grid->childCount(); ++k) {
    engine::GameObject* c = grid->GetChild(k)->gameObject();
    if (c->activeSelf() && c->rectTransform()) cells.push_back(c->rectTransform());
  }
  const int n = static_cast<int>(cells.size());
  // Rounds up to whole rows: 7 cells give (7 + 2) / 3 = 3 rows, and a height of 3 * 190 + 2 * 16 =
  // 602. The max keeps the gap count from going negative when there are no cells.
  const int rows = (n + kColumns - 1) / kColumns;
  const float height = static_cast<float>(rows) * kCell.y + static_cast<float>(std::max(0, rows - 1)) * kGap;
  engine::RectTransform* area = grid->gameObject()->rectTransform();
  engine::Transform* mask = grid->parent();
  const float view = mask && mask->gameObject()->rectTransform() ? mask->gameObject()->rectTransform()->rect().height : height;
  // The content is never shorter than the view, so a small result can be centred in it. Only the
  // height changes; the width is kept.
  if (area) area->SetSizeDelta({area->sizeDelta().x, std::max(height, view)});
  // Up to six cells sit in the middle of the view; more start at its top and scroll.
  const float firstRowY = top ? std::max(height, view) / 2 - kCell.y / 2 : height / 2 - kCell.y / 2;
  for (int i = 0; i < n; ++i) {
    const int row = i / kColumns, col = i % kColumns;
    // A short last row is centred by its own number of cells. With 5 cells the second row holds 2,
    // placed at -83 and 83, while a full row sits at -166, 0 and 166.
    const int inRow = std::min(kColumns, n - row * kColumns);
    const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * (kCell.x + kGap);
    const float y = firstRowY - static_cast<float>(row) * (kCell.y + kGap);
    // Both anchors go to the centre because the offsets computed above are relative to it; other
    // anchors would shift the cells.
    cells[static_cast<std::size_t>(i)]->SetAnchorMin({0.5f, 0.5f});
    cells[static_cast<std::size_t>(i)]->SetAnchorMax({0.5f, 0.5f});
    cells[static_cast<std::size_t>(i)]->SetAnchoredPosition({x, y});
  }
  if (mask) {
    if (auto* scroll = mask->gameObject()->GetComponent<engine::ScrollRect>()) {
      // A normalized position of 1 is the top of the list. Setting it here keeps a new result from
      // opening where the last one was scrolled to.
      if (top) scroll->SetVerticalNormalizedPosition(1);
    }
  }
}

// Cells are reused between results, so each part that varies is written in both states: the
// material is cleared for a common fish, spare stars are switched off and the mark is hidden when
// not new.
void FishingPanel::SetFishItem(engine::GameObject* cell, int id, int count, bool isNew) {
  if (!cell) return;
  FishingGameManager* m = Manager();
  engine::Transform* t = cell->transform();
  SetText(t, "CountBg/CountText", "X" + std::to_string(count));
  const FishData& fish = FishingGameManager::fishingData.GetFishData(id);
  if (engine::Transform* picture = t->Find("FishImage/FishImage")) {
    if (auto* image = picture->gameObject()->GetComponent<engine::Image>()) {
      image->sprite = m->GetFishSprite(id);
      // The native size must be set before sizeDelta is read below. Otherwise the fit would start
      // from the size left by the fish that used this cell before.
      image->SetNativeSize();
      engine::RectTransform* box = picture->parent() ? picture->parent()->gameObject()->rectTransform() : nullptr;
      if (box && image->rectTransform()) {
        const engine::Vec2 natural = image->rectTransform()->sizeDelta();
        image->rectTransform()->SetSizeDelta(Varn::AdjustSize(natural, {box->rect().width, box->rect().height}));
        image->rectTransform()->SetAnchoredPosition({0, 0});
      }
      image->material = fish.isRare == 1 ? "FishGlow" : "";
    }
  }
  const int stars = fish.starLevel;
  if (engine::Transform* row = t->Find("Star")) {
    // Stars repeat in groups of five, and shown is the index of the last lit one. Level 5 gives 4,
    // so five stars; level 7 gives 1, so two; level 0 gives -1, so none. The sprite is chosen from
    // the full level.
    const int shown = stars > 0 ? (stars - 1) % 5 : -1;
    const std::string sprite = m->GetStarSprite(stars);
    for (int i = 0; i < row->childCount(); ++i) {
      engine::GameObject* star = row->GetChild(i)->gameObject();
      star->SetActive(i <= shown);
      if (auto* image = star->GetComponent<engine::Image>()) image->sprite = sprite;
    }
  }
  if (engine::Transform* mark = t->Find("New")) {
    mark->gameObject()->SetActive(isNew);
    if (isNew && mark->childCount() > 0) {
      if (auto* text = mark->GetChild(0)->gameObject()->GetComponent<engine::Text>()) text->text = Text("Text_New");
    }
  }
}

void FishingPanel::Claim() { Reward(1); }

// The result is paid only in the ad callback, so it stays open to Claim until then. The handle
// covers a panel destroyed in the meantime.
void FishingPanel::Double() {
  engine::Handle<FishingPanel> self(this);
  if (GameManager* gm = Gm()) {
    gm->PlayAd(kDoublePlacement, [self] {
      if (FishingPanel* p = self.get()) p->Reward(2);
    });
  }
}

void FishingPanel::Reward(int multiple) {
  FishingGameManager* m = Manager();
  // One payment per result: whichever of the claim and the doubled ad comes first pays, and
  // the other finds nothing left.
  if (!resultShown || !m->pendingResult()) return;
  // Cleared before anything is paid, so a second call stops at the test above.
  resultShown = false;
  if (GameManager* gm = Gm()) {
    // Only food and gear are multiplied. For 120 food, 3 gear and 50 experience, the doubled
    // payment is 240, 6 and still 50; skill experience is added once as well.
    gm->AddResource(ResourcesType::Food, fishCurrency * multiple, "FishingGame_End");
    gm->AddResource(ResourcesType::Gear, Currency(gearCount) * multiple, "FishingGame_End");
    gm->AddResource(ResourcesType::FishingExp, expCurrency, "FishingGame_End");
  }
  // Must come before GameEndAddExp, whose bar takes the manager's experience as already including
  // this gain and subtracts it to find the starting point.
  m->AddSkillLevelExp(skillLevelExpCurrency.GetValueInt());
  m->ResultPaid();
  if (gameEndParent) gameEndParent->SetActive(false);
  if (gamingParent) gamingParent->SetActive(false);
  if (engine::GameObject* item = fishItem.get()) {
    if (engine::Transform* grid = item->transform()->parent()) {
      // Hides every child, the template included, so the next GameEnd switches on just the cells
      // it fills.
      for (engine::Transform* c : grid->children()) c->gameObject()->SetActive(false);
    }
  }
  GameEndAddExp();
  PlayerPrefsDictionary::SetInt("FishCount", PlayerPrefsDictionary::GetInt("FishCount", 0) + 1);
  seams::HandbookCheckFishCount();
  UpdateRedDot();
  if (!seams::IsFishingGuide()) seams::GuideHook("FishingGuideRewardClick");
}

// Prepares the level-up display and starts its bar. Old click handlers are removed at once and the
// new one is added only after a delay, so an early tap does not dismiss the display.
void FishingPanel::GameEndAddExp() {
  engine::Button* display = skillLevel.get();
  if (!display) return;
  display->onClick.Clear();
  engine::Handle<FishingPanel> self(this);
  if (GameManager* gm = Gm()) {
    gm->DelayAction(1, [self] {
      FishingPanel* p = self.get();
      // Panel and button are both looked up again after the delay, since either may have been
      // destroyed by then.
      engine::Button* b = p ? p->skillLevel.get() : nullptr;
      if (!b) return;
      b->onClick.Add(
          [self] {
            FishingPanel* q = self.get();
            if (!q) return;
            // The tap that closes the display also resets the game and brings back the start
            // screen.
            q->Manager()->ResetGame();
            q->GameStartUI();
            if (q->skillLevel) q->skillLevel->gameObject()->SetActive(false);
            if (!seams::IsFishingGuide()) seams::GuideHook("FishingGuideStep1End");
          },
          p);
    });
  }
  engine::Transform* t = display->transform();
  SetText(t, "Top", Text("Text_Fishing_SkillLevel"));
  SetText(t, "LevelUP", Text("Text_Fishing_LevelUp"));
  SetText(t, "TaptoContine", Text("task_TapToContinue"));
  // A bar still running from an earlier result is stopped first, or two coroutines would write to
  // the same bar.
  if (levelRoutine_) StopCoroutine(levelRoutine_);
  const int gained = skillLevelExpCurrency.GetValueInt();
  levelRoutine_ = StartCoroutine(LevelUpBar(self, gained));
}

// Carries out the level-ups first and then plays them back. The levels are already gained in the
// manager before the first frame of animation, and the bar only replays the way there from the
// collected needs.
engine::Routine FishingPanel::LevelUpBar(engine::Handle<FishingPanel> self, int gained) {
  {
    FishingPanel* p = self.get();
    if (!p || !p->skillLevel) co_return;
    engine::Button* display = p->skillLevel.get();
    display->gameObject()->SetActive(true);
    display->onClick.Clear();
    FishingGameManager* m = p->Manager();
    // Read before the loop, because a level-up may change the experience. With 130 now and 50
    // gained, the bar starts from 80.
    const int startValue = m->iceFishingExp;
    const int startProgress = startValue - gained;
    p->needList_.clear();
    while (true) {
      const int exp = m->iceFishingExp;
      const int need = m->GetNeedSkillLevelExp().GetValueInt();
      // Stops before the division below, which a need of 0 would make invalid.
      if (need == 0) {
        engine::Log::Error("获取经验失败 值为0");
        co_return;
      }
      p->needList_.push_back(need);
      engine::Log::Info("needExpList " + std::to_string(need));
      // Integer division makes this a test for exp >= need: 130 / 100 is 1 and tries a level-up,
      // 90 / 100 is 0 and ends the loop. The need is stored before the test, so the list also ends
      // with the level that was not completed.
      if (!(exp / need >= 1 && m->IceFishSkillLevelUpgrade())) break;
    }
    engine::Transform* t = display->transform();
    SetText(t, "Level", Text("Text_Level") + " " + std::to_string(m->iceFishLevel));
    const int endValue = m->iceFishingExp;
    engine::Transform* bar = t->Find("FrameBg/ProgressBg");
    // A working copy, used up from the front as the bar passes each level; needList_ itself stays
    // whole.
    std::vector<int> needs = p->needList_;
    float time = needs.size() == 1 ? 0.5f : 1.0f;
    const float ratio = 1;
    float value = static_cast<float>(startProgress);
    int aim = needs.front();
    float sum = 0;
    co_await engine::NextFrame{};
    while (time > 0) {
      // The panel may be destroyed while the coroutine waits for a frame, so the handle is tested
      // before the bar is touched again.
      if (!self) co_return;
      time -= static_cast<float>(engine::Runtime::Current().deltaTime());
      // value runs on over all levels, and sum holds the needs already passed. From 80 to 130 with
      // needs 100 and 120, the bar begins at 80/100; once value reaches 100, sum becomes 100 and
      // it ends at 30/120. The size test keeps the last need in the list.
      if (value - sum >= static_cast<float>(aim) && needs.size() > 1) {
        sum += static_cast<float>(aim);
        needs.erase(needs.begin());
        aim = needs.front();
      }
      value = static_cast<float>(startValue - startProgress) * std::clamp(1 - time * ratio, 0.0f, 1.0f) +
              static_cast<float>(startProgress);
      SetBar(bar, (value - sum) / static_cast<float>(aim),
             std::to_string(static_cast<int>(value - sum)) + "/" + std::to_string(aim));
      if (time > 0) co_await engine::NextFrame{};
    }
    // A level boundary crossed in the final step has had no further pass to handle it, so its need
    // is dropped here and the bar is emptied for the next level.
    if (needs.size() > 1) {
      needs.erase(needs.begin());
      SetBarFill(bar, 0);
    }
    // The closing text takes the experience read after the level-ups, not the animated value, so
    // rounding in the animation does not show in the final figure.
    SetBarText(bar, std::to_string(endValue) + "/" + std::to_string(needs.front()));
  }
}

}  // namespace driftholm::MInigame_Fishing

/*
 * Plays a dialogue as a column of speech bubbles that slides up from the bottom of its view.
 * PlayListGuide starts the PlayLines routine, which shows a line through ShowOneTall and then
 * waits for IsNextTall; Update sets that flag when the line's time is up, SkipTall when the player
 * taps. Bubbles come from one TallPool for each side, and Close hands them back for the next
 * dialogue. generation_ goes up at every start and close, and the delayed steps compare it with
 * the number they were given before they act.
 */
#include "game/tutorial/PlayerTallGuide.h"

#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/AudioManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using engine::Color;
using engine::GameObject;

// Runs `step` after `seconds` unless the player was closed (its routines stop) or a newer
// dialogue began meanwhile.
engine::Routine After(engine::Handle<PlayerTallGuide> self, float seconds, int generation, int* current,
                      std::function<void()> step) {
  // The handle is tested before the counter is read, because `current` points into the player and
  // is gone when the player is.
  co_await engine::WaitForSeconds{seconds};
  if (!self || *current != generation) co_return;
  step();
}

// Makes a hidden template that TallPool clones. `side` mirrors the layout: the head sits 84 in
// from the left edge, or -84 from the right one. The height is 176 - 12 = 164, so bubbles stacked
// 176 apart leave a gap of 12.
GameObject* BuildBubble(engine::Transform* parent, const std::string& name, bool left) {
  using namespace uibuild;
  GameObject* bubble = Rect(parent, name, {0, 1}, {1, 1}, {0, 0}, {0, PlayerTallGuide::kBubbleHeight - 12});
  bubble->rectTransform()->SetPivot({0.5f, 1});
  const float side = left ? 1.0f : -1.0f;
  GameObject* head = At(bubble->transform(), "HeadIcon", {left ? 0.0f : 1.0f, 0.5f}, {side * 84, 0}, {128, 128});
  auto* headImage = AddImage(head, "", Color::white(), false);
  GameObject* body = Rect(bubble->transform(), "Bubble", {0, 0}, {1, 1}, {side * 80, 0}, {-180, 0});
  AddImage(body, "panel_inner", Color::white(), false)->type = engine::Image::Type::Sliced;
  GameObject* nameRect = Rect(body->transform(), "NameText", {0, 1}, {1, 1}, {0, -26}, {-40, 40});
  auto* nameText = AddText(nameRect, "", 26, left ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight,
                           Color(0.55f, 0.27f, 0.07f, 1));
  GameObject* talkRect = Rect(body->transform(), "TalkText", {0, 0}, {1, 1}, {0, -22}, {-40, -64});
  auto* talkText = AddText(talkRect, "", 26, engine::TextAnchor::UpperLeft, Color(0.16f, 0.16f, 0.2f, 1));
  GameObject* show = At(bubble->transform(), "ShowObj", {left ? 1.0f : 0.0f, 1}, {-side * 40, -20}, {56, 56});
  AddImage(show, "icon_Star", Color::white(), false);
  show->SetActive(false);
  auto* item = bubble->AddComponent<PlayerTall_Item>();
  item->HeadIcon = headImage;
  item->NameText = nameText;
  item->TalkText = talkText;
  item->ShowObj = show;
  bubble->SetActive(false);
  return bubble;
}
}  // namespace

void PlayerTall_Item::InitTalk(const std::string& Icon, const std::string& name, const std::string& talk,
                               bool IsShowObj) {
  if (HeadIcon) HeadIcon->sprite = Icon;
  if (NameText) NameText->text = name;
  if (TalkText) TalkText->text = talk;
  if (ShowObj) ShowObj->SetActive(IsShowObj);
}

// Without the remapping a clone's handles would still name the template's parts, and InitTalk
// would write there.
void PlayerTall_Item::OnCloned(const engine::CloneMap& map) {
  HeadIcon = map.Remap(HeadIcon);
  NameText = map.Remap(NameText);
  TalkText = map.Remap(TalkText);
  ShowObj = map.Remap(ShowObj);
}

// Reuses the bubble that was put away first, dropping handles whose object has been destroyed, and
// clones the template beside itself when none is left. Returns null if the template is gone too.
engine::GameObject* TallPool::GetOne() {
  GameObject* bubble = nullptr;
  while (!DiePool.empty() && !bubble) {
    bubble = DiePool.front().get();
    DiePool.erase(DiePool.begin());
  }
  if (!bubble) {
    GameObject* pref = Pref.get();
    if (!pref) return nullptr;
    bubble = engine::Instantiate(pref, pref->transform()->parent());
    bubble->SetName(pref->name());
  }
  LivingPool.emplace_back(bubble);
  bubble->SetActive(true);
  return bubble;
}

// Destroyed bubbles are dropped here instead of going back to the pool.
void TallPool::ResetAll() {
  for (auto& b : LivingPool) {
    if (GameObject* o = b.get()) {
      DiePool.push_back(b);
      o->SetActive(false);
    }
  }
  LivingPool.clear();
}

PlayerTallGuide* PlayerTallGuide::Build(engine::Transform* parent) {
  using namespace uibuild;
  GameObject* root = Rect(parent, "TallGuide", {0, 0}, {1, 0}, {0, 40}, {-20, 560});
  root->rectTransform()->SetPivot({0.5f, 0});
  GameObject* view = Stretch(root->transform(), "View");
  // Anchored to the view's bottom edge with its pivot at the top, so at y = 0 the column hangs
  // just below the view. Raising it by its own height brings it fully in.
  GameObject* group = Rect(view->transform(), "Group", {0, 0}, {1, 0}, {0, 0}, {0, 0});
  group->rectTransform()->SetPivot({0.5f, 1});
  GameObject* left = BuildBubble(group->transform(), "LeftTall", true);
  GameObject* right = BuildBubble(group->transform(), "RightTall", false);
  GameObject* speed = Stretch(root->transform(), "SpeedBtn");
  auto* speedBtn = AddButton(speed, "", Color(0, 0, 0, 0));
  speed->SetActive(false);
  // Wide enough for the longest translation; a deep green so the white words read on its band.
  GameObject* close = At(root->transform(), "CloseBtn", {1, 1}, {-125, 36}, {230, 60});
  auto* closeBtn = AddButton(close, "btn_green", Color(0.55f, 0.75f, 0.55f, 1));
  closeBtn->GetComponent<engine::Image>()->type = engine::Image::Type::Sliced;
  KeyLabel(close, "Text", "task_TapToContinue", 24);
  close->SetActive(false);

  auto* p = root->AddComponent<PlayerTallGuide>();
  p->leftPref = left;
  p->rightPref = right;
  p->SpeedBtn = speedBtn;
  p->CloseBtn = closeBtn;
  p->Group = group->rectTransform();
  p->Awake();
  root->SetActive(false);
  return p;
}

// Returns early until Build has wired the buttons, which is why Build calls it by hand at the end.
// bound_ keeps a second call from adding the click handlers twice.
void PlayerTallGuide::Awake() {
  if (!CloseBtn || bound_) return;
  bound_ = true;
  LeftTall.Pref = leftPref;
  RightTall.Pref = rightPref;
  CloseBtn->onClick.Add([this] { HideGuide(); }, this);
  SpeedBtn->onClick.Add([this] { SkipTall(); }, this);
}

// The lines are taken by value because the routine outlives the call that started it. Each round
// checks the generation first, so a closed or replaced dialogue shows no further line.
engine::Routine PlayLines(engine::Handle<PlayerTallGuide> self, std::vector<TallLine> lines, bool IsShow, int generation) {
  const std::size_t n = lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!self || self->generation_ != generation) co_return;
    self->IsNextTall = false;
    self->ShowOneTall(lines[i], i + 1 == n, n > 1, IsShow);
    engine::WaitUntil next{[self] { return !self || self->IsNextTall; }};
    co_await next;
    co_await engine::NextFrame{};
  }
}

void PlayerTallGuide::PlayListGuide(std::vector<TallLine> GuideList, float delaytime,
                                    std::function<void()> FinishCallBack, bool IsShow) {
  ++generation_;
  shownLines_ = 0;
  // The close button may still be up from an earlier dialogue; it has to wait for the new last
  // line.
  CloseBtn->gameObject()->SetActive(false);
  gameObject()->SetActive(true);
  WaitTime = delaytime;
  Action = std::move(FinishCallBack);
  // Stops an earlier dialogue's PlayLines before the new one starts. Its finish callback has
  // already been replaced above and does not run.
  StopAllCoroutines();
  StartCoroutine(PlayLines(engine::Handle<PlayerTallGuide>(this), std::move(GuideList), IsShow, generation_));
}

// Shows one bubble and times what follows: 0.1 s until the layout, 0.1 s tween delay and 0.2 s
// slide, so the line's own waiting time starts about 0.4 s in. After the last line the close
// button follows 0.5 s later, at about 0.9 s. The speed button stays hidden during the slide, and
// a dialogue of one line never gets it.
void PlayerTallGuide::ShowOneTall(const TallLine& line, bool isLast, bool showSpeed, bool IsShow) {
  IsNextTall = false;
  SpeedBtn->gameObject()->SetActive(false);
  const auto& [name, text, head, onLeft] = line;
  TallPool& pool = onLeft ? LeftTall : RightTall;
  if (GameObject* bubble = pool.GetOne()) {
    shownOrder_.emplace_back(bubble);
    if (auto* item = bubble->GetComponent<PlayerTall_Item>()) item->InitTalk(head, name, text, IsShow);
  }
  ++shownLines_;
  engine::Handle<PlayerTallGuide> self(this);
  const int gen = generation_;
  StartCoroutine(After(self, 0.1f, gen, &generation_, [self, gen, isLast, showSpeed] {
    PlayerTallGuide* p = self.get();
    p->Layout();
    // Ends the previous line's slide, which would otherwise pull the column towards its old,
    // shorter height.
    engine::Tween::Kill(p->Group.get());
    engine::Tween::DOAnchorPos(p->Group.get(), {0, p->Group->sizeDelta().y}, 0.2f)
        .SetDelay(0.1f)
        .OnComplete([self, gen, isLast, showSpeed] {
          PlayerTallGuide* q = self.get();
          // The tween is not stopped by a newer dialogue's StopAllCoroutines, so its end checks
          // for itself that the same dialogue is still on show.
          if (!q || q->generation_ != gen || !q->gameObject()->activeInHierarchy()) return;
          q->SpeedBtn->gameObject()->SetActive(showSpeed);
          q->SpeedBtn->SetInteractable(true);
          q->NowTime = 0;
          q->StarWaitTime = true;
          if (isLast) {
            q->StartCoroutine(After(self, 0.5f, gen, &q->generation_, [self] { self->CloseBtn->gameObject()->SetActive(true); }));
          }
        });
  }));
}

void PlayerTallGuide::Layout() {
  // Bubbles stack downwards in the order they were shown; the column is as tall as
  // they are.
  float y = 0;
  for (const auto& b : shownOrder_) {
    GameObject* c = b.get();
    if (!c || !c->activeSelf()) continue;
    // Three bubbles sit at 0, -176 and -352, and the column becomes 528 tall; ShowOneTall then
    // slides it up to y = 528.
    c->rectTransform()->SetAnchoredPosition({0, -y});
    y += kBubbleHeight;
  }
  Group->SetSizeDelta({Group->sizeDelta().x, y});
}

// Counts only while StarWaitTime is set, that is from the end of the slide until the time runs out
// or the player skips.
void PlayerTallGuide::Update() {
  if (!StarWaitTime) return;
  NowTime += static_cast<float>(engine::Time::deltaTime());
  if (NowTime >= WaitTime) {
    NowTime = 0;
    IsNextTall = true;
    StarWaitTime = false;
  }
}

void PlayerTallGuide::SkipTall() {
  IsNextTall = true;
  // Stops the count as well, or the old line's timer could run out during the next line's slide
  // and skip that one.
  StarWaitTime = false;
  if (AudioManager::instance) AudioManager::instance->Select_UI();
}

// Shared end of both ways to close. The new generation disarms delayed steps, and the slide is
// killed before the column goes back to 0 so that it cannot move it again.
void PlayerTallGuide::Close() {
  ++generation_;
  StarWaitTime = false;
  engine::Tween::Kill(Group.get());
  gameObject()->SetActive(false);
  Group->SetAnchoredPosition({0, 0});
  LeftTall.ResetAll();
  RightTall.ResetAll();
  shownOrder_.clear();
  CloseBtn->gameObject()->SetActive(false);
}

void PlayerTallGuide::HideGuide() {
  Close();
  if (Action) {
    // The callback is taken out and the field cleared before it runs, because it may start another
    // dialogue that stores its own callback in Action.
    auto run = std::move(Action);
    Action = nullptr;
    run();
  }
}

// Closes without running the finish callback; a player that is already closed is left alone.
void PlayerTallGuide::HideGuideNoAction() {
  if (!gameObject()->activeSelf()) return;
  Close();
}

}  // namespace driftholm

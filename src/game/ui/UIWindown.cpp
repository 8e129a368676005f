/*
 * Keeps the class-wide stack of interface records and drives it through the two callback chains
 * each record carries. A show request builds a record, makes it current or puts it in a queue or
 * list, and runs its show chain now or once its turn comes. Hiding runs the hide chain, in which a
 * step added here takes the record out of its list or moves the queue on. Show and hide requests
 * first call ForgetDead, so the code after it works on live records. The mask and the canvas draw
 * orders are set from inside the chains.
 */
#include "game/ui/UIWindown.h"

#include "engine/StaticState.h"
#include "game/core/CameraManager.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiServices.h"

namespace driftholm {
namespace {

}  // namespace

// Tries the cached singleton first, then the scene. Only a failed search is noted, and the note
// needs a live UIWindown: without one, each call in a world with no manager searches again.
GameManager* ExistingGameManager() {
  if (!GameManager::IsNull()) return GameManager::Instance();
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return nullptr;
  // Outside a world the search would be repeated on every stack operation; once a frame does.
  // The note lives on the interface, so it goes with its scene.
  UIWindown* w = UIWindown::uIWindown.get();
  if (w && w->noWorldFrame == rt->frameCount()) return nullptr;
  // Found in the scene: let the singleton cache it, so the search is not repeated.
  if (rt->FindObjectOfType<GameManager>()) return GameManager::Instance();
  if (w) w->noWorldFrame = rt->frameCount();
  return nullptr;
}

namespace {

// Both parameters are taken by value so that they live in the coroutine's own frame during the
// wait; references would dangle once Later has returned.
engine::Routine After(float seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds{seconds};
  action();
}

// Game time later: through the game manager's delayed actions, so a scene change drops it; with
// no world running, on the stack's own object, which goes with its scene just the same.
void Later(float seconds, std::function<void()> action) {
  if (GameManager* gm = ExistingGameManager()) {
    gm->DelayAction(seconds, std::move(action));
  } else if (UIWindown* w = UIWindown::uIWindown.get()) {
    w->StartCoroutine(After(seconds, std::move(action)), engine::RoutinePolicy::SurviveDeactivation);
  } else {
    // Nothing is there to keep time, so the action runs at once, before Later returns.
    // MakeCurrentLater copes with that because it sets curPanel before calling here.
    action();
  }
}

void Activate(engine::GameObject* object, int order) {
  object->SetActive(true);
  auto* canvas = object->GetOrAddComponent<engine::Canvas>();
  object->GetOrAddComponent<engine::GraphicRaycaster>();
  // PanelHaviour::Hide switches off the canvas and leaves the object active, so SetActive alone
  // would not bring a reopened panel back.
  canvas->SetEnabled(true);
  canvas->overrideSorting = true;
  canvas->sortingOrder = order;
}

// Keeps the order of the survivors. `removed` is only ever set to true, so the caller must start
// it at false.
template <class List>
void EraseDead(List& list, bool* removed = nullptr) {
  auto before = list.size();
  std::erase_if(list, [](const PanelRecord& r) { return !r || !r->alive(); });
  if (removed && list.size() != before) *removed = true;
}

template <class List>
int CountLive(const List& list) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const PanelRecord& r) { return r && r->alive(); }));
}

// The last state asked of UIMask, kept even when there is no mask object to switch.
bool g_maskShown = false;

}  // namespace

// ---------------------------------------------------------------- record

PanelHaviour::PanelHaviour(engine::GameObject* object, CallBack<> show, CallBack<> hide, UIStateTag tag)
    : panelTransform(object), uiStateTag(tag) {
  if (object) {
    parentTransform = engine::Handle<engine::Transform>(object->transform()->parent());
    index = object->transform()->GetSiblingIndex();
    name = object->name();
  }
  // The steps of both chains capture `this`, so a record must stay at one address; that is why it
  // cannot be copied. `shown` is set before the caller's action runs, so an action that closes its
  // own panel straight away still gets its hide action.
  showPanel.Add([this, show]() mutable {
    shown = true;
    show.Invoke();
  });
  // A panel that never showed has nothing of its own to hide.
  HidePanel.Add([this, hide]() mutable {
    if (shown) hide.Invoke();
  });
  HidePanel.Add([this] { Hide(); });
}

void PanelHaviour::Hide() {
  // Top and bottom layer objects are left as they are: taking them off the screen is up to the
  // caller's hide action.
  if (uiStateTag != UIStateTag::Popup && uiStateTag != UIStateTag::Panel) return;
  engine::GameObject* o = object();
  if (!o) return;
  auto* canvas = o->GetComponent<engine::Canvas>();
  if (!canvas) return;
  if (o->name() == "ResourceUI") {
    canvas->sortingOrder = UIWindown::buttomLayaer;
  } else {
    canvas->SetEnabled(false);
  }
}

// ---------------------------------------------------------------- component

void UIWindown::Awake() {
  // The static functions reach the scene's layers and mask through this handle. A child that is
  // not found leaves an empty handle, which they check for before use.
  uIWindown = engine::Handle<UIWindown>(this);
  auto child = [this](const char* n) {
    engine::Transform* t = transform()->Find(n);
    return engine::Handle<engine::GameObject>(t ? t->gameObject() : nullptr);
  };
  panel = child("Panel");
  popup = child("Popup");
  top = child("Top");
  buttom = child("Buttom");
  mask = child("Mask");
}

// Drops the records without running their hide chains, so no caller's action runs on objects of
// the old scene. The mask flag is cleared directly, not through UIMask, which would also reach for
// the mask object and the camera.
void UIWindown::Init() {
  curPanel.reset();
  topList.clear();
  showQueue.clear();
  popUpList.clear();
  // The bottom layer and the deferred panels go as well: their objects belonged to the scene
  // that is gone, and a later hide or recovery would reach for them.
  buttomList.clear();
  awaitQueue.clear();
  g_maskShown = false;
}

// ---------------------------------------------------------------- helpers

PanelRecord UIWindown::MakeRecord(engine::GameObject* object, CallBack<> show, CallBack<> hide, UIStateTag tag) {
  return std::make_shared<PanelHaviour>(object, std::move(show), std::move(hide), tag);
}

// Null is refused first, because a record whose handle is empty would otherwise match it.
PanelRecord UIWindown::FindPopup(const engine::GameObject* object) {
  if (!object) return nullptr;
  for (const auto& r : popUpList) {
    if (r && r->object() == object) return r;
  }
  return nullptr;
}

void UIWindown::RunShow(const PanelRecord& record) {
  // The argument may be a reference to curPanel or to a list element, which the chain itself can
  // reset or erase. The copy keeps the record, and the chain being run, alive until the call ends.
  PanelRecord keep = record;
  keep->showPanel.Invoke();
}

void UIWindown::RunHide(const PanelRecord& record) {
  PanelRecord keep = record;
  // A queued panel may be hidden during its delay, before its show has run. The flag tells the
  // pending action in MakeCurrentLater to give up.
  if (!keep->shown) keep->cancelled = true;
  keep->HidePanel.Invoke();
}

// Call this after the hide chain has run. Advance has by then put the next queued panel into
// curPanel, so the mask stays up through the delay between two panels.
void UIWindown::DropMaskIfIdle() {
  // The mask stays while anything is open: one popup closing must not let taps through to the
  // world under the others.
  if (curPanel || CountLive(popUpList) > 0) return;
  UIMask(false);
}

// Removes records whose object is gone, without running their hide chains. The queue is purged
// before the current panel is checked, so the front record taken below is a live one.
void UIWindown::ForgetDead() {
  bool popupsGone = false;
  EraseDead(topList);
  EraseDead(buttomList);
  EraseDead(showQueue);
  EraseDead(awaitQueue);
  EraseDead(popUpList, &popupsGone);
  if (popupsGone) Renumber(nullptr);
  if (curPanel && !curPanel->alive()) {
    curPanel.reset();
    if (!showQueue.empty()) {
      PanelRecord next = showQueue.front();
      showQueue.pop_front();
      MakeCurrentLater(next);
    }
  }
}

// Takes the current slot at once but shows the panel only after kNextPanelDelay, so a panel
// requested in between is queued and does not jump ahead. The action holds the record weakly and
// rechecks everything when it fires. If the panel is hidden after 0.1 s, RunHide marks it
// cancelled and Advance moves on; at 0.3 s the action finds it gone or no longer current and
// returns.
void UIWindown::MakeCurrentLater(PanelRecord record) {
  curPanel = record;
  std::weak_ptr<PanelHaviour> weak = record;
  Later(kNextPanelDelay, [weak] {
    PanelRecord r = weak.lock();
    if (!r || r != curPanel || r->shown || r->cancelled || !r->alive()) return;
    RunShow(r);
  });
}

// Runs as a step of a panel's hide chain. Queued records whose object has died are thrown away
// until a live one turns up; if there is none, curPanel stays empty.
void UIWindown::Advance(PanelHaviour* record) {
  if (!curPanel) {
    engine::Log::Info("当前隐藏的面板变量为Null");
    return;
  }
  if (curPanel.get() != record) engine::Log::Info("当前隐藏的面板和记录的不一致");
  curPanel.reset();
  while (!showQueue.empty()) {
    PanelRecord next = showQueue.front();
    showQueue.pop_front();
    if (next && next->alive()) {
      MakeCurrentLater(next);
      return;
    }
  }
}

void UIWindown::RemovePopup(PanelHaviour* record) {
  std::erase_if(popUpList, [record](const PanelRecord& r) { return r.get() == record; });
  // The record is out of the list by now, yet its name can still be read because RunHide holds a
  // copy of the pointer.
  Renumber(&record->name);
}

// Draw orders follow list positions: three popups get -99, -98 and -97, and when the middle one
// goes the last moves from -97 to -98. A popup without a canvas is skipped but still uses up its
// number. Null for `removedName` means no popup was closed by name, so nothing is logged.
void UIWindown::Renumber(const std::string* removedName) {
  for (std::size_t i = 0; i < popUpList.size(); ++i) {
    const PanelRecord& r = popUpList[i];
    engine::GameObject* o = r ? r->object() : nullptr;
    auto* canvas = o ? o->GetComponent<engine::Canvas>() : nullptr;
    if (!canvas) {
      if (removedName) engine::Log::Info("关闭" + *removedName + "后，pop列表null");
      continue;
    }
    canvas->sortingOrder = panelLayaer + static_cast<int>(i) + 1;
  }
}

// ---------------------------------------------------------------- full panels

PanelRecord UIWindown::GetPanelHaviour(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  PanelRecord rec = MakeRecord(object, std::move(show), std::move(hide), UIStateTag::Panel);
  // The chains hold a raw pointer to their own record. A shared pointer stored there would make
  // the record own itself, and it would never be freed.
  PanelHaviour* self = rec.get();
  rec->showPanel.Add([self] {
    UIMask(true);
    engine::GameObject* o = self->object();
    if (!o) return;
    if (o->name() == "QuitPanel") {
      // 101 puts the quit panel above the other full panels at -100 and the popups, which start
      // just over them.
      Activate(o, normalLayaer + 1);
      if (UIWindown* w = uIWindown.get()) o->transform()->SetParent(w->transform()->parent(), false);
    } else {
      Activate(o, panelLayaer);
    }
  });
  // Added after the record's own steps, which run the caller's hide action and switch the canvas
  // off.
  rec->HidePanel.Add([self] { Advance(self); });
  return rec;
}

// Shows the panel at once if nothing is current or waiting, else puts it at the end of the queue.
// An object that is already current or already queued is not stacked twice; the new record is then
// simply dropped.
void UIWindown::ShowPanelQueue(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  if (!object) {
    engine::Log::Info("打开面板的是null");
    return;
  }
  ForgetDead();
  if (curPanel && curPanel->object() == object) {
    engine::Log::Info("已打开面版");
    return;
  }
  if (show.empty()) {
    engine::Log::Info("打开面板的回调null");
    return;
  }
  PanelRecord rec = GetPanelHaviour(object, std::move(show), std::move(hide));
  if (curPanel || !showQueue.empty()) {
    bool queued = std::any_of(showQueue.begin(), showQueue.end(),
                              [object](const PanelRecord& r) { return r->object() == object; });
    if (!queued) showQueue.push_back(rec);
  } else {
    // Set before the show chain runs, so a show action that opens another panel finds the slot
    // taken and queues it.
    curPanel = rec;
    RunShow(rec);
  }
  // Panels set aside by HysteresisPanels come back with the next panel request, not only on an
  // explicit call.
  RecoverHysteresisPanels();
}

void UIWindown::InsertPanelQueue(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  if (!object) {
    engine::Log::Info("打开面板的是null");
    return;
  }
  ForgetDead();
  PanelRecord rec = GetPanelHaviour(object, std::move(show), std::move(hide));
  if (!curPanel && showQueue.empty()) {
    curPanel = rec;
    RunShow(rec);
  } else {
    // Next in line, without displacing the current panel: with A open and B, C waiting, D makes
    // the queue D, B, C.
    showQueue.push_front(rec);
  }
}

// Sets the waiting panels aside, so closing the current one opens no other. They go behind those
// already set aside, which keeps their order over repeated calls.
void UIWindown::HysteresisPanels() {
  ForgetDead();
  for (auto& r : showQueue) awaitQueue.push_back(std::move(r));
  showQueue.clear();
}

void UIWindown::RecoverHysteresisPanels() {
  ForgetDead();
  if (awaitQueue.empty()) return;
  // The panels set aside go ahead of newer ones: A, B aside and C waiting give A, B, C.
  for (auto& r : showQueue) awaitQueue.push_back(std::move(r));
  showQueue = std::move(awaitQueue);
  // A moved-from deque has no guaranteed content, so it is emptied explicitly.
  awaitQueue.clear();
  if (!curPanel && !showQueue.empty()) {
    PanelRecord next = showQueue.front();
    showQueue.pop_front();
    curPanel = next;
    RunShow(next);
  }
}

// ---------------------------------------------------------------- popups and layers

int UIWindown::popupLayaer() { return panelLayaer + static_cast<int>(popUpList.size()) + 1; }

void UIWindown::ShowPopQueue(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  if (!object) {
    engine::Log::Info("打开面板的是null");
    return;
  }
  ForgetDead();
  if (FindPopup(object)) {
    engine::Log::Info("已打开窗口" + object->name());
    return;
  }
  if (show.empty()) {
    engine::Log::Info("打开窗口的回调null");
    return;
  }
  PanelRecord rec = MakeRecord(object, std::move(show), std::move(hide), UIStateTag::Popup);
  PanelHaviour* self = rec.get();
  rec->showPanel.Add([self] {
    UIMask(true);
    if (engine::GameObject* o = self->object()) Activate(o, popupLayaer());
  });
  rec->HidePanel.Add([self] { RemovePopup(self); });
  // Listed before its show runs, because popupLayaer counts the list with this record in it. The
  // first popup opens at -98 and the second at -97; a later Renumber makes them -99 and -98, in
  // the same order.
  popUpList.push_back(rec);
  RunShow(rec);
}

void UIWindown::SetPopupToTop(engine::GameObject* object) {
  ForgetDead();
  auto it = std::find_if(popUpList.begin(), popUpList.end(),
                         [object](const PanelRecord& r) { return object && r->object() == object; });
  // A swap, not a rotation: raising A in A, B, C gives C, B, A, so the former top popup drops to
  // A's old place.
  if (it != popUpList.end()) std::iter_swap(it, popUpList.end() - 1);
  Renumber(nullptr);
}

// Layer objects get no mask, canvas or draw order here; they are only listed and moved under the
// layer's object. If that layer is missing, the object keeps its parent.
void UIWindown::ShowOnLayer(engine::GameObject* object, CallBack<> show, CallBack<> hide, UIStateTag tag) {
  if (!object) {
    engine::Log::Info("打开面板的是null");
    return;
  }
  ForgetDead();
  std::vector<PanelRecord>& list = tag == UIStateTag::Top ? topList : buttomList;
  PanelRecord rec = MakeRecord(object, std::move(show), std::move(hide), tag);
  PanelHaviour* self = rec.get();
  rec->HidePanel.Add([self, tag] {
    std::vector<PanelRecord>& from = tag == UIStateTag::Top ? topList : buttomList;
    std::erase_if(from, [self](const PanelRecord& r) { return r.get() == self; });
  });
  list.push_back(rec);
  if (UIWindown* w = uIWindown.get()) {
    engine::GameObject* layer = tag == UIStateTag::Top ? w->top.get() : w->buttom.get();
    if (layer) object->transform()->SetParent(layer->transform(), false);
  }
  RunShow(rec);
}

void UIWindown::ShowTop(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  ShowOnLayer(object, std::move(show), std::move(hide), UIStateTag::Top);
}

void UIWindown::ShowButtom(engine::GameObject* object, CallBack<> show, CallBack<> hide) {
  ShowOnLayer(object, std::move(show), std::move(hide), UIStateTag::Buttom);
}

// ---------------------------------------------------------------- hiding

void UIWindown::HidePanelOrPopup(engine::GameObject* object) {
  if (!object) return;
  ForgetDead();
  if (PanelRecord p = FindPopup(object)) {
    RunHide(p);
    DropMaskIfIdle();
    return;
  }
  for (std::vector<PanelRecord>* list : {&topList, &buttomList}) {
    for (const auto& r : *list) {
      if (r->object() == object) {
        RunHide(r);
        // The hide chain has just erased an element of the list being looped over, so the loop
        // must not go on.
        return;
      }
    }
  }
  if (curPanel) {
    if (curPanel->object() == object) {
      RunHide(curPanel);
      DropMaskIfIdle();
    } else {
      engine::Log::Info("没有找到当前需要隐藏的UI：" + object->name());
    }
    return;
  }
  DropMaskIfIdle();
}

void UIWindown::HideCurUI() {
  ForgetDead();
  // The back key goes past the resource bar to the newest other popup: a popup that opened the
  // bar over itself (the survivors' and the directors' pop-ups) closes, and the bar with it. The
  // bar alone stays.
  auto isBar = [](const PanelRecord& r) { return r->object() && r->object()->name() == "ResPanel"; };
  auto newest = std::find_if_not(popUpList.rbegin(), popUpList.rend(), isBar);
  if (newest == popUpList.rend()) {
    if (!curPanel) {
      if (UIManager* ui = UIManager::Instance()) ui->ShowUI("QuitPanel");
      return;
    }
    RunHide(curPanel);
    DropMaskIfIdle();
    if (GameManager* gm = ExistingGameManager(); gm && gm->mainUI) gm->mainUI->AllPanelShow(true);
    return;
  }
  // Copies, taken before anything is hidden: RunHide changes popUpList and would invalidate
  // `newest`. With A, B and the bar in the list, B is the target and the bar is above it; both
  // close and A stays.
  const std::vector<PanelRecord> barsAbove(popUpList.rbegin(), newest);
  const PanelRecord target = *newest;
  RunHide(target);
  for (const PanelRecord& bar : barsAbove) {
    // The target's own hide action may have closed the bar already; the check keeps its hide chain
    // from running twice.
    if (std::find(popUpList.begin(), popUpList.end(), bar) != popUpList.end()) RunHide(bar);
  }
  DropMaskIfIdle();
}

void UIWindown::HideAllUI() {
  ForgetDead();
  // Goes through a copy, newest first, because each hide chain erases its record from popUpList.
  std::vector<PanelRecord> popups = popUpList;
  for (auto it = popups.rbegin(); it != popups.rend(); ++it) RunHide(*it);
  if (curPanel) {
    // Emptied before the hide, or Advance would bring up the next waiting panel 0.3 s later.
    showQueue.clear();
    RunHide(curPanel);
  }
}

// Sets the flag, the mask object, the game manager's input flag and the camera control together.
// Each of the last three is skipped if its object is not there.
void UIWindown::UIMask(bool show, float time) {
  (void)time;
  g_maskShown = show;
  if (UIWindown* w = uIWindown.get()) {
    if (engine::GameObject* m = w->mask.get()) m->SetActive(show);
  }
  if (GameManager* gm = ExistingGameManager()) gm->isUserInput = !show;
  // Gestures stay off the world while the mask is up.
  if (auto* rt = engine::Runtime::TryCurrent()) {
    if (auto* camera = rt->FindObjectOfType<CameraManager>()) camera->isCanControl = !show;
  }
}

bool UIWindown::IsMaskShown() { return g_maskShown; }

// ---------------------------------------------------------------- queries

bool UIWindown::IsShowPanel(const engine::GameObject* object) {
  if (!object) return false;
  if (PanelRecord p = FindPopup(object)) return p->alive();
  return curPanel && curPanel->object() == object;
}

bool UIWindown::IsHasShowUI() {
  return CountLive(popUpList) > 0 || IsHasShowUI_ExcludePop();
}

bool UIWindown::IsHasShowUI_ExcludePop() { return CountLive(showQueue) > 0 || (curPanel && curPanel->alive()); }

// Also counts the panels set aside in awaitQueue, which IsHasShowUI leaves out.
bool UIWindown::HaveUI() {
  if (CountLive(showQueue) + CountLive(popUpList) + CountLive(awaitQueue) > 0) return true;
  return HavePanel();
}

bool UIWindown::HavePanel() { return curPanel && curPanel->alive(); }

// Counts the full panels waiting in showQueue; the open popups are counted by PopUpListCount.
int UIWindown::PopUpCount() { return CountLive(showQueue); }

int UIWindown::PopUpListCount() { return CountLive(popUpList); }

// The current panel is not included: one open, two waiting and one popup give 3.
int UIWindown::UICount() { return CountLive(showQueue) + CountLive(popUpList); }

namespace {
// The constant exists for its initialiser, which registers Init during static initialisation;
// nothing reads the value.
[[maybe_unused]] const bool kUIWindownReset = engine::StaticState::Register("UIWindown", &UIWindown::Init);
}  // namespace

}  // namespace driftholm

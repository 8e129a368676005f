/*
 * Shows hint bubbles by kind, with a limit on how many are visible together. The first lookup
 * registers the bubbles under the HUD's holder in a shared map, hidden. ShowQueue then checks the
 * kind's unlock gate and either shows the bubble, puts it in the waiting list, or leaves the
 * request with the bubble until its delay has run. Hiding a visible bubble through HideQueue frees
 * its place for the one that has waited longest. The manager supplies the frame time that drives
 * the delays.
 */
#include "game/ui/ButtonTips.h"

#include <algorithm>
#include <array>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/CameraManager.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

namespace {

// ToName indexes this by enum value, so the order must follow TipsType. GateUnlocked also passes
// these strings to the HUD as element names, so renaming one changes which unlock it depends on.
constexpr std::array<std::string_view, 9> kNames = {"None",        "VaultIncomeTips",  "CollectionTips",
                                                    "RefurbishTips", "UnlockBuildTips", "RatTips",
                                                    "LibraryVaultTips", "MilestoneTips", "BreedTips"};

[[maybe_unused]] const bool kButtonTipsReset = engine::StaticState::Register("ButtonTips", [] { ButtonTips::Clear(); });

MainUI* Hud() {
  GameManager* gm = ExistingGameManager();
  return gm ? gm->mainUI : nullptr;
}

bool Contains(const std::vector<TipsType>& list, TipsType t) { return std::find(list.begin(), list.end(), t) != list.end(); }

void Erase(std::vector<TipsType>& list, TipsType t) {
  if (auto it = std::find(list.begin(), list.end(), t); it != list.end()) list.erase(it);
}

}  // namespace

std::string_view ToName(TipsType type) {
  // A negative value becomes a huge unsigned index, so it too falls out of range and gives an
  // empty name.
  const auto i = static_cast<std::size_t>(type);
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

void ButtonTips::Awake() {
  if (!btn) btn = engine::Handle<engine::Button>(gameObject()->GetComponent<engine::Button>());
  if (engine::Button* b = btn.get()) {
    b->onClick.Add([this] { BtnOnClick(); }, this);
  } else {
    engine::Log::Error("不存在按钮请检查！");
  }
}

void ButtonTips::OnDestroy() { Clear(); }

void ButtonTips::Clear() {
  dicBtnTips.clear();
  lstShowNow.clear();
  lstShowNext.clear();
  // Dropping the flag makes the next lookup walk the HUD's holder again.
  isInitByPlayUI = false;
}

void ButtonTips::Register() {
  if (isInit) return;
  isInit = true;
  // The first live bubble of a kind keeps the entry; an entry whose bubble is gone may be
  // replaced.
  if (dicBtnTips.contains(tipsType) && dicBtnTips[tipsType]) {
    engine::Log::Error("无法重复添加 " + std::string(ToName(tipsType)) + "，请检查！");
    return;
  }
  dicBtnTips[tipsType] = engine::Handle<ButtonTips>(this);
  gameObject()->SetActive(false);
  // This kind takes its delay from the loaded configuration; the others keep the value their
  // component carries.
  if (tipsType == TipsType::CollectionTips && G::dc().gd) {
    delayShowTime = G::dc().gd->globalBase.ButtonTipDelayTime_CollectionItem;
  }
}

void ButtonTips::RegisterAll() {
  if (isInitByPlayUI) return;
  MainUI* hud = Hud();
  MainUITag* holder = hud ? hud->GetTag("ButtonTips") : nullptr;
  if (!holder) return;
  // Set once the holder is found, so a call made before the HUD exists leaves registration to a
  // later one.
  isInitByPlayUI = true;
  for (engine::Transform* child : holder->transform()->children()) {
    if (auto* bubble = child->gameObject()->GetComponent<ButtonTips>()) bubble->Register();
  }
}

ButtonTips* ButtonTips::GetButtonTips(TipsType tipsType) {
  RegisterAll();
  auto it = dicBtnTips.find(tipsType);
  if (it == dicBtnTips.end() || !it->second) {
    engine::Log::Error("不存在 " + std::string(ToName(tipsType)) + "，请检查！");
    return nullptr;
  }
  return it->second.get();
}

bool ButtonTips::GateUnlocked(TipsType tipsType) {
  MainUI* hud = Hud();
  return hud && hud->IsUnlock(std::string(ToName(tipsType)));
}

void ButtonTips::ShowQueue(TipsType tipsType, std::function<void()> onclick, engine::GameObject* relateObj) {
  // A kind appears at most once across both lists, so repeated requests for a visible or waiting
  // bubble change nothing, not even its callback.
  if (Contains(lstShowNow, tipsType) || Contains(lstShowNext, tipsType)) return;
  if (!GateUnlocked(tipsType)) return;
  ButtonTips* tip = GetButtonTips(tipsType);
  if (!tip) return;
  engine::Handle<engine::GameObject> relate(relateObj);
  engine::Handle<ButtonTips> self(tip);
  // The request may run many frames later, so it holds handles and checks the bubble again instead
  // of trusting a raw pointer.
  auto show = [self, relate, onclick, tipsType] {
    ButtonTips* t = self.get();
    if (!t) return;
    if (relate) t->relateObj = relate;
    // A given click action replaces all three callbacks; without one, those set through
    // SetCallback stay.
    if (onclick) {
      t->OnClickCallback = onclick;
      t->ShowBtnCallback = nullptr;
      t->HideBtnCallback = nullptr;
    }
    // With showMax 3, a request that finds three bubbles visible joins the waiting list.
    if (static_cast<int>(lstShowNow.size()) < showMax) {
      t->Show();
      lstShowNow.push_back(tipsType);
      // The sibling index follows the place in the list: the first bubble gets 0, the second 1.
      t->transform()->SetSiblingIndex(static_cast<int>(lstShowNow.size()) - 1);
    } else {
      lstShowNext.push_back(tipsType);
    }
  };
  // While its delay runs the kind is in neither list, so HaveQueue answers false. Asking again
  // replaces the stored action but does not restart the clock.
  if (tip->delayShowTime > 0) {
    tip->intoTimeCount = true;
    tip->delayAction = std::move(show);
    return;
  }
  show();
}

void ButtonTips::HideQueue(TipsType tipsType) {
  if (Contains(lstShowNow, tipsType)) {
    if (ButtonTips* t = dicBtnTips.contains(tipsType) ? dicBtnTips[tipsType].get() : nullptr) t->Hide();
    Erase(lstShowNow, tipsType);
  }
  // Runs even if the given kind was not visible; one waiting bubble at most moves up per call,
  // from the front.
  if (static_cast<int>(lstShowNow.size()) < showMax && !lstShowNext.empty()) {
    const TipsType next = lstShowNext.front();
    lstShowNext.erase(lstShowNext.begin());
    if (ButtonTips* t = dicBtnTips.contains(next) ? dicBtnTips[next].get() : nullptr) {
      t->Show();
      lstShowNow.push_back(next);
      t->transform()->SetAsLastSibling();
    }
  }
}

void ButtonTips::Hide(TipsType tipsType) {
  auto it = dicBtnTips.find(tipsType);
  ButtonTips* tip = it == dicBtnTips.end() ? nullptr : it->second.get();
  if (!tip) return;
  // A visible bubble leaves through HideQueue so that a waiting one can take its place; a waiting
  // one just loses its turn.
  if (Contains(lstShowNow, tipsType)) {
    HideQueue(tipsType);
  } else if (Contains(lstShowNext, tipsType)) {
    Erase(lstShowNext, tipsType);
  } else {
    tip->Hide();
  }
  // Cancels a delayed request as well, which would otherwise bring the bubble back after it was
  // hidden.
  tip->delayAction = nullptr;
  tip->intoTimeCount = false;
  tip->TimeStamp = 0;
}

bool ButtonTips::HaveQueue(TipsType tipsType) { return Contains(lstShowNow, tipsType) || Contains(lstShowNext, tipsType); }

void ButtonTips::CheckTheSameObj(TipsType tipsType, const engine::GameObject* obj) {
  if (!Contains(lstShowNow, tipsType)) return;
  ButtonTips* tip = dicBtnTips.contains(tipsType) ? dicBtnTips[tipsType].get() : nullptr;
  // The bubble may have been tied to another object since, and then it must stay.
  if (!tip || tip->relateObj.get() != obj) return;
  tip->Hide();
  Erase(lstShowNow, tipsType);
}

void ButtonTips::Show() {
  if (gameObject()->activeSelf() || !GateUnlocked(tipsType)) return;
  gameObject()->SetActive(true);
  if (ShowBtnCallback) ShowBtnCallback();
}

void ButtonTips::Hide() {
  if (!gameObject()->activeSelf()) return;
  gameObject()->SetActive(false);
  // Cleared before the callback runs, so the callback already sees the bubble without its object.
  relateObj = {};
  if (HideBtnCallback) HideBtnCallback();
}

void ButtonTips::SetCallback(std::function<void()> onClick, std::function<void()> show, std::function<void()> hide) {
  OnClickCallback = std::move(onClick);
  ShowBtnCallback = std::move(show);
  HideBtnCallback = std::move(hide);
}

void ButtonTips::BtnOnClick() {
  if (Contains(lstShowNow, tipsType)) {
    HideQueue(tipsType);
  } else {
    Hide();
  }
  if (!OnClickCallback) engine::Log::Error("OnClickCallback 为空，请检查！");
  if (auto* camera = engine::Runtime::Current().FindObjectOfType<CameraManager>()) camera->StopCameraFollow();
  if (OnClickCallback) {
    // The callback may set a new click action on this same bubble; running a copy keeps the one in
    // progress alive.
    auto callback = OnClickCallback;
    callback();
  }
}

void ButtonTips::TickDelay(float dt) {
  if (delayShowTime == 0 || !intoTimeCount) return;
  // The limit must be passed, not just reached: with a delay of 1 and frames of 0.5 the clock
  // reads 0.5, 1.0, 1.5, and the action runs on the fourth tick.
  if (TimeStamp <= delayShowTime) {
    TimeStamp += dt;
    return;
  }
  TimeStamp = 0;
  if (delayAction) {
    // Moved out first, so the field is already empty while the action runs and one request fires
    // once.
    auto action = std::move(delayAction);
    delayAction = nullptr;
    action();
  }
}

void ButtonTipsManager::Start() {
  // The list is taken once, at the start; bubbles added under this element later are not ticked.
  buttonTips.clear();
  for (engine::Transform* child : transform()->children()) {
    if (auto* bubble = child->gameObject()->GetComponent<ButtonTips>()) buttonTips.emplace_back(bubble);
  }
}

void ButtonTipsManager::Update() {
  const float dt = static_cast<float>(engine::Runtime::Current().deltaTime());
  // Ticking from here reaches hidden bubbles too, which is needed as a delayed one is inactive
  // while it waits.
  for (const auto& h : buttonTips) {
    if (ButtonTips* t = h.get()) t->TickDelay(dt);
  }
}

}  // namespace driftholm

/*
 * Runs the developers' panel: it binds the buttons to their actions, carries those actions out on
 * the game's managers and keeps the overlay texts current. The class-level part works without a
 * panel and hands the saved extra days and unlocks to the rest of the game, gated by the developer
 * setting. For a panel, Awake reads the saved switches, Start delays Bind a little, and Bind
 * attaches the listeners once. After that a button's table action calls back into the methods
 * here, while Update and a once-a-second event refresh the texts. Most actions reach the game
 * through World and do nothing when it gives null.
 */
#include "game/debug/GM.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "engine/SystemInfo.h"
#include "engine/Tween.h"
#include "game/buildings/warehouse/Warehouse.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Settings.h"
#include "game/core/StartupPhases.h"
#include "game/debug/DebugSeams.h"
#include "game/debug/GMControls.h"
#include "game/debug/PasswordManager.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingPanel.h"
#include "game/progression/missions/MissionManager.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/MainUI.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// The current GameManager, or one searched for in the scene while the singleton is not set. Null
// without a runtime, and possibly null from the search, so callers check it.
GameManager* World() {
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return nullptr;
  return GameManager::IsNull() ? rt->FindObjectOfType<GameManager>() : GameManager::Instance();
}

// The wallet keys the currency reset empties, in order.
constexpr const char* kResetKeys[] = {"Wood", "Metal", "Food", "Gear", "Diamond", "Coin", "FishingExp"};

// Bytes as MB, rounded up to the next thousandth.
std::string Megabytes(std::optional<std::uint64_t> bytes) {
  // An unknown size shows as "?". 1572864 bytes give 1.5, and a single byte gives 0.001, not 0,
  // because of the rounding up.
  if (!bytes) return "?";
  const double mb = std::ceil(static_cast<double>(*bytes) / 1048576.0 * 1000.0) / 1000.0;
  return engine::Format("{0:0.###}", mb);
}

// h = t / 3600, m = t / 60 - h * 60, s = t mod 60, as "{h}h:{m}m:{s}s".
std::string Clock(int t) {
  // 3725 gives h = 1, m = 62 - 60 = 2 and s = 5, so "1h:2m:5s". Parts are not padded with zeros.
  const int h = t / 3600, m = t / 60 - h * 60, s = t % 60;
  return std::to_string(h) + "h:" + std::to_string(m) + "m:" + std::to_string(s) + "s";
}

// Only the initializer's side effect matters: it registers ResetStatics before the game runs, and
// the constant itself is not read.
[[maybe_unused]] const bool kGMReset = engine::StaticState::Register("GM", [] { GM::ResetStatics(); });
}  // namespace

// ---------------------------------------------------------------- class level

bool GM::PanelSwitchedOn() { return Settings::Get().developer.debugPanel; }

// Checks the setting at each call, so a GmDay left above 0 adds nothing while the panel is off.
int GM::ActiveGmDay() { return PanelSwitchedOn() ? GmDay : 0; }

void GM::LoadSavedDay() {
  if (PanelSwitchedOn()) GmDay = PlayerPrefsDictionary::GetCount(kNextDayKey, 0);
}

void GM::AllGuidanceAndUIAgain() {
  StartupTrace("GM.AllGuidanceAndUIAgain");
  // The switch is a developer's: without the panel a saved "gmallfuc" unlocks nothing.
  if (!PanelSwitchedOn() || PlayerPrefsDictionary::GetInt(kAllFucKey, 0) != 1) return;
  GameManager* gm = World();
  // The game may not have a GameManager yet. The saved flag stays as it is, so a later call can
  // still apply the unlocks.
  if (!gm) return;
  gm->GMMissionCompleteUpdateUI();
  gm->GMStarLvUPUpdateUI();
  if (gm->mainUI) gm->mainUI->UnlockMainUI("SurvivorButton");
}

nlohmann::json GM::Summary() {
  auto* rt = engine::Runtime::TryCurrent();
  return {{"panel", PanelSwitchedOn()}, {"gmDay", ActiveGmDay()}, {"timeScale", rt ? rt->timeScale() : 1.0}};
}

void GM::ResetStatics() {
  GmDay = 0;
  isShowIncome = false;
  isGMTicket = false;
  OnClickSDK1.Clear();
  OnClickSDK2.Clear();
  modelMode = false;
}

// ---------------------------------------------------------------- lifecycle

void GM::Awake() {
  // Nothing sets these two; the panel only ever clears them.
  modelMode = false;
  oneKeyUpgrade = false;
  // Reads the day again for this panel. NextDayReload saves it before reloading, so a panel made
  // after the reload carries on from the raised number.
  GmDay = PlayerPrefsDictionary::GetCount(kNextDayKey, 0);
  SetLabel("nextDay", engine::Format("下一天({0})", GmDay));
  isGMTicket = PlayerPrefsDictionary::GetInt(kTicketKey, 0) == 1;
}

void GM::Start() {
  // The short delay lets the rest of the scene start before Bind reads the controls and the A/B
  // values.
  Invoke("Bind", 0.1f, [this] { Bind(); });
}

void GM::Bind() {
  // Binding twice would add each listener twice, and one tap would then grant a resource or skip a
  // day two times.
  if (bound_) return;
  bound_ = true;
  // Set again because Create fills `buttons` after it adds this component, so the label set in
  // Awake may have found no button.
  SetLabel("nextDay", engine::Format("下一天({0})", GmDay));
  if (auto* b = panel.get()) b->onClick.Add([this] { HidePanel(); }, this);
  if (auto* b = showPanelButton.get()) b->onClick.Add([this] { ShowPanel(); }, this);
  for (int i = 0; i < 4; ++i) {
    // `i` is captured by value, so each tab keeps its own number. Pages count from 1, the arrays
    // from 0.
    if (auto* b = GMPlaneBtn[static_cast<std::size_t>(i)].get()) b->onClick.Add([this, i] { GMPlaneShow(i + 1); }, this);
  }
  for (const GMControl& control : GMControls()) {
    auto it = buttons.find(control.name);
    engine::Button* b = it == buttons.end() ? nullptr : it->second.get();
    if (!b) {
      // A table row without its button is reported and skipped, so one missing control does not
      // stop the rest from being bound.
      engine::Log::Error(std::string("the debug panel has no button ") + control.name);
      continue;
    }
    const GMControl* row = &control;  // the table lives for the whole run
    b->onClick.Add([this, row] { row->action(*this); }, this);
  }
  UpdateTicketLabel();
  if (auto* b = btnPasswordConfirm.get()) b->onClick.Add([this] { GMUsePassword(); }, this);
  if (auto* b = btnPasswordClose.get()) {
    b->onClick.Add([this] {
      if (auto* p = passwordPanel.get()) p->SetActive(false);
      if (auto* field = inputPassword.get()) field->SetTextWithoutNotify("");
    }, this);
  }
  if (auto* s = speedSlider.get()) {
    // A reload makes the panel again while the game keeps its speed: the slider starts there.
    auto* rt = engine::Runtime::TryCurrent();
    // Time scale 3 puts the slider at 2 and the text at "x3". Setting it without notifying keeps
    // this from writing the speed back to the runtime.
    s->SetValueWithoutNotify(static_cast<float>((rt ? rt->timeScale() : 1.0) - 1.0));
    if (auto* t = speedText.get()) t->text = "x" + FloatText(s->value() + 1);
    s->onValueChanged.Add([this](float v) { OnSpeedChanged(v); }, this);
  }
  for (std::size_t i = 0; i < AbtestBtnList.size(); ++i) {
    const int index = static_cast<int>(i);
    if (auto* b = AbtestBtnList[i].get()) b->onClick.Add([this, index] { SetABTest(index, true); }, this);
    // False only paints the label with the current group. True here would flip the group each time
    // a panel is bound.
    SetABTest(index, false);
  }
  // Owned by the panel: a reload's new panel never finds the old one still ticking.
  tick_ = GameManager::perSecondUpdataAction.Add([this] { UpdateTimeText(); }, this);
}

void GM::OnDestroy() {
  // 0 stands for "not subscribed", the case when the panel is destroyed before Bind has run.
  if (tick_ != 0) GameManager::perSecondUpdataAction.Remove(tick_);
  tick_ = 0;
}

void GM::Update() {
  if (isShowIncome) {
    if (auto* t = AllIncomeText.get(); t && World()) {
      const GameManager* gm = World();
      std::string text = gm->gmWoodIncomeText + "\n\n" + gm->gmFoodIncomeText;
      // Writes the text only when the sums have changed, so an unchanged overlay is not set again
      // every frame.
      if (text != t->text) t->text = std::move(text);
    }
  }
  if (IsShowFPS) {
    auto* rt = engine::Runtime::TryCurrent();
    ++fpsnmber;
    // Unscaled time keeps the rate true at any game speed. Without a runtime no time is added, so
    // no rate is written.
    fpstime += rt ? static_cast<float>(rt->unscaledDeltaTime()) : 0.0f;
    if (fpstime >= 1.0f) {
      // Divides by the time really passed, which is at least 1 s: 61 frames in 1.02 s show as 59,
      // since the fraction is cut.
      if (auto* t = FPSText.get()) t->text = "FPS:" + std::to_string(static_cast<int>(static_cast<float>(fpsnmber) / fpstime));
      fpsnmber = 0;
      fpstime = 0;
      if (IsShowMemory) UpdateMemoryText();
    }
  }
}

// ---------------------------------------------------------------- pages

void GM::ShowPanel() {
  if (LanguageManager* language = LanguageManager::Instance()) {
    // The font arrives from a load that may still be running; until then the panel opens without
    // setting it.
    if (auto* font = gmFontAsset.get()) language->SetFontAsset(font);
  }
  if (auto* p = panel.get()) p->gameObject()->SetActive(true);
  if (auto* b = showPanelButton.get()) b->gameObject()->SetActive(false);
  GMPlaneShow(1);
}

void GM::HidePanel() {
  if (auto* p = panel.get()) p->gameObject()->SetActive(false);
  if (auto* b = showPanelButton.get()) b->gameObject()->SetActive(true);
}

// Exactly one page stays active for an index from 1 to 4. Any other index hides all four.
void GM::GMPlaneShow(int index) {
  for (int i = 0; i < 4; ++i) {
    if (auto* page = GMPlane[static_cast<std::size_t>(i)].get()) page->SetActive(i + 1 == index);
  }
}

// ---------------------------------------------------------------- grants and resets

void GM::GMAddResource(ResourcesType type, const Currency& amount) {
  if (GameManager* gm = World()) gm->AddResource(type, amount, "GM", false, false, -1);
  Shake();
}

void GM::Shake() {
  if (GameManager* gm = World()) gm->PlayShake();
}

void GM::AddFishCount(int count) {
  MInigame_Fishing::FishingGameManager::Instance()->GMAddFishCount(count);
  using MInigame_Fishing::FishingPanel;
  // The tries are already added. The count on screen is refreshed only when the fishing panel is
  // open.
  if (UIManager::IsNull() || !UIManager::Instance()->IsShowPanel(FishingPanel::kName)) return;
  if (auto* p = UIManager::Instance()->GetPanel<FishingPanel>(FishingPanel::kName)) p->UpdateIceFishCount();
}

void GM::GMResetCurrency() {
  GameManager* gm = World();
  for (const char* key : kResetKeys) {
    const auto type = ResourcesTypeFromName(key);
    // A key that names no resource type is skipped, wallet entry included.
    if (!type) continue;
    // The warehouse gives up what the wallet holds, then the wallet entry is emptied.
    const Currency held = G::dc().GetItems(key, 0);
    if (Warehouse* warehouse = gm ? gm->GetWarehouse() : nullptr) warehouse->UseRes(*type, held);
    G::dc().CleanItem(key, 0);
    // Without a GameManager the wallet is still emptied, but there is no one to notify and no
    // display to refresh.
    if (!gm) continue;
    gm->UpdateAddResCallback(*type);
    // Reads the wallet again after the cleaning, so the listeners get the amount that is left and
    // not `held`.
    gm->UpdateAddResCallback_CountEvent(*type, G::dc().GetItems(key, 0).GetValueFloat());
    gm->UpdateResourceUI(*type);
  }
}

void GM::NextDayReload() {
  ++GmDay;
  // Saved before the reload, because the start that follows reads the day back from the store.
  PlayerPrefsDictionary::SetInt(kNextDayKey, GmDay);
  SetLabel("nextDay", engine::Format("下一天({0})", GmDay));
  // Stops the running tweens first, so none goes on animating objects that the reload takes away.
  engine::Tween::KillAll(false);
  if (GameManager* gm = World()) gm->ReloadLevel();
}

void GM::AllGuidanceAndUI() {
  // Saved even when no GameManager is found: AllGuidanceAndUIAgain looks for this value at later
  // starts and applies the HUD unlocks again.
  PlayerPrefsDictionary::SetInt(kAllFucKey, 1);
  GameManager* gm = World();
  if (gm) {
    gm->GMMissionCompleteUpdateUI();
    gm->GMStarLvUPUpdateUI();
  }
  debug_seams::FinishAllGuides();
  if (gm && gm->mainUI) gm->mainUI->UnlockMainUI("SurvivorButton");
}

void GM::FinishCurMission() { MissionManager::Instance()->GMFinishCurMission(); }

// Shows the A/B group of one key and, with `IsChange`, first switches it between 0 and 1. For
// index 0 and value 1 the label is "upg_1": three letters of the key, then the value. An index
// outside kAbKeys is ignored.
void GM::SetABTest(int index, bool IsChange) {
  if (index < 0 || index >= static_cast<int>(kAbKeys.size())) return;
  const std::string key = kAbKeys[static_cast<std::size_t>(index)];
  int value = AbTest::abData.GetABValue(key);
  if (IsChange) {
    value = (value + 1) % 2;
    AbTest::GMSetData(key, value);
  }
  if (static_cast<std::size_t>(index) < AbtestBtnList.size()) {
    if (auto* b = AbtestBtnList[static_cast<std::size_t>(index)].get()) {
      if (auto* t = b->gameObject()->GetComponentInChildren<engine::Text>(true)) t->text = key.substr(0, 3) + "_" + std::to_string(value);
    }
  }
  // Index 1 is "skip_guidance". The level is loaded again so that the new group applies from its
  // start; the other keys change without a reload.
  if (index == 1 && IsChange) {
    if (GameManager* gm = World()) gm->ReloadLevel();
  }
}

void GM::GameSpeedChange(int number) {
  engine::Slider* s = speedSlider.get();
  if (!s) return;
  // Drops the fraction before stepping, so the buttons land on whole speeds: from 2.7, +1 gives 3
  // and -1 gives 1. SetValue, unlike the silent setter in Bind, lets OnSpeedChanged apply the
  // result.
  s->SetValue(std::trunc(s->value()) + static_cast<float>(number));
}

void GM::OnSpeedChanged(float value) {
  // The slider counts steps above normal speed: 0 is time scale 1 and 9 is 10.
  if (auto* rt = engine::Runtime::TryCurrent()) rt->SetTimeScale(static_cast<double>(value) + 1.0);
  if (auto* t = speedText.get()) t->text = "x" + FloatText(value + 1);
}

// ---------------------------------------------------------------- what is shown

void GM::UIActive() {
  isShowUI = !isShowUI;
  if (GameManager* gm = World(); gm && gm->mainUI) gm->mainUI->AllPanelShow(isShowUI);
}

void GM::SceneCircleSlider() {
  isShowCircleSlider = !isShowCircleSlider;
  if (!SceneCanvas::IsNull()) SceneCanvas::Instance()->ShowOrHide("Bar", isShowCircleSlider);
  // The label names what the next tap does, so it says "hide" while the bars are shown.
  SetLabel("sceneCircleSlider", isShowCircleSlider ? "隐藏场景读条转圈" : "显示场景读条转圈");
}

void GM::SceneEmoji() {
  isShowEmoji = !isShowEmoji;
  if (!SceneCanvas::IsNull()) SceneCanvas::Instance()->ShowOrHide("Emoji", isShowEmoji);
  SetLabel("sceneEmoji", isShowEmoji ? "隐藏场景Emoji" : "显示场景Emoji");
}

void GM::ShowText_dayTime(engine::GameObject* obj) {
  // Flips what is visible now instead of keeping a flag, so there is no second state to fall out
  // of step.
  if (obj) obj->SetActive(!obj->activeInHierarchy());
}

void GM::ShowText_totalTime(engine::GameObject* obj) {
  if (obj) obj->SetActive(!obj->activeInHierarchy());
}

void GM::ShowIncomeText(bool active) {
  if (auto* t = AllIncomeText.get()) t->gameObject()->SetActive(active);
}

void GM::OneIncome() {
  const bool wasOff = !isShowIncome;
  isShowIncome = !isShowIncome;
  // The sums are written while they are computed: compute once so there is something to show.
  if (wasOff) {
    if (GameManager* gm = World()) {
      gm->GetWoodIncome();
      gm->GetFoodIncome();
    }
  }
  ShowIncomeText(isShowIncome);
}

void GM::ShowFps() {
  IsShowFPS = !IsShowFPS;
  if (auto* t = FPSText.get()) t->gameObject()->SetActive(IsShowFPS);
  // Starts a new second, so frames and time left from an earlier run do not count in the first
  // rate.
  fpsnmber = 0;
  fpstime = 0;
}

void GM::ShowMemory() {
  IsShowMemory = !IsShowMemory;
  if (auto* t = MemoryText.get()) {
    t->gameObject()->SetActive(IsShowMemory);
    t->text = "获取中...";
  }
}

void GM::UpdateMemoryText() {
  auto* t = MemoryText.get();
  if (!t) return;
  t->text = "分配器在用:" + Megabytes(engine::SystemInfo::allocatedBytes()) + "Mb\n常驻内存:" +
            Megabytes(engine::SystemInfo::residentBytes()) + "Mb";
}

void GM::UpdateTimeText() {
  engine::GameObject* holder = textPanel.get();
  // Checks the shared holder, not each text. A hidden time text is filled too and has a recent
  // value when it is switched on.
  if (!holder || !holder->activeInHierarchy() || GameTimeManager::IsNull()) return;
  const GameTimeManager* clock = GameTimeManager::Instance();
  if (auto* o = dayTimeText.get()) {
    if (auto* t = o->GetComponent<engine::Text>()) t->text = "DayTime: " + Clock(clock->onlineIntradayTime);
  }
  if (auto* o = allTimeText.get()) {
    if (auto* t = o->GetComponent<engine::Text>()) {
      t->text = "AllTime: " + Clock(clock->allPlayTime) + "/" +
                std::to_string(engine::PlayerPrefs::GetInt(GameTimeManager::kLoginDayKey, 1)) + " 天";
    }
  }
}

// ---------------------------------------------------------------- the ad-ticket switch

void GM::UpdateTicketLabel() { SetLabel("UseTicket", isGMTicket ? "广告卷(v)" : "广告卷(x)"); }

void GM::GMOpenTicket() {
  if (isGMTicket) {
    ToastManager::Show("已经开启了广告卷功能，请到货币面板查看", 1, ResourcesType::None);
    return;
  }
  if (auto* p = passwordPanel.get()) {
    // The dialog's object name carries the password type from here to GMUsePassword, so renaming
    // the object changes which password is asked for.
    p->SetName(PasswordKey::GMTickets);
    p->SetActive(true);
  }
}

void GM::GMUsePassword() {
  engine::GameObject* dialog = passwordPanel.get();
  if (!dialog) return;
  const std::string type = dialog->name();
  PasswordManager* passwords = PasswordManager::Instance();
  // The type comes from an object's name, so it is checked against the known ones before anything
  // is compared.
  if (!passwords || !passwords->IsHasPasswordType(type)) {
    engine::Log::Error("不存在该类型(" + type + ")的密钥");
    return;
  }
  const std::string typed = inputPassword ? inputPassword->text() : std::string();
  if (!passwords->CheckPassword(type, typed)) {
    ToastManager::Show("密码错误，请核对！", 1, ResourcesType::None);
    // After a wrong password the dialog stays open and the typed text is kept for correcting.
    return;
  }
  // The switch keeps its state: nothing writes "GM_TICKET", so a correct password only closes
  // the dialog and shows the switch again.
  dialog->SetActive(false);
  if (auto* field = inputPassword.get()) field->SetTextWithoutNotify("");
  UpdateTicketLabel();
}

// ---------------------------------------------------------------- labels

engine::Text* GM::Label(const std::string& button) const {
  auto it = buttons.find(button);
  engine::Button* b = it == buttons.end() ? nullptr : it->second.get();
  return b ? b->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void GM::SetLabel(const std::string& button, const std::string& text) {
  // An unknown name or a button without a text is passed over silently, so labels can be set
  // before the buttons exist.
  if (engine::Text* t = Label(button)) t->text = text;
}

}  // namespace driftholm

#pragma once
// The developers' panel inside the game: a small button opens four pages of buttons and a slider
// that grant resources, open chests, add fishing tries, skip the guides, unlock the whole HUD,
// finish the current mission, jump to the next day, reset the resources or the game, change the
// game speed, show the frame rate, memory, play time and the income sums, switch the world
// canvas's overlays and the HUD, flip the A/B groups and open the log console.
//
// The panel and its button exist only while the local developer settings switch them on
// (developer.debugPanel, off as shipped); without them the class-level switches the rest of the
// game reads stay at rest: no extra days, no unlocks re-applied, whatever the store holds.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/AssetsTypes.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/CallBack.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class GM : public engine::Component {
 public:
  static constexpr const char* kNextDayKey = "GM_Next_day";
  static constexpr const char* kTicketKey = "GM_TICKET";
  static constexpr const char* kAllFucKey = "gmallfuc";
  static constexpr const char* kObjectName = "GM";
  // The A/B keys of the buttons, by index.
  static constexpr std::array<const char*, 3> kAbKeys = {"upgrade_ad", "skip_guidance", "weekly_subscription"};
  // The speed slider's range: steps 0 (x1) to this (x10).
  static constexpr float kMaxSpeedStep = 9;

  // ---- class-level, read by the rest of the game and kept for the whole run
  inline static int GmDay = 0;  // days added to the day index; saved under "GM_Next_day"
  inline static bool isShowIncome = false;
  inline static bool isGMTicket = false;
  inline static CallBack<> OnClickSDK1;
  inline static CallBack<> OnClickSDK2;
  // Cleared when the panel starts and set by nothing.
  inline static bool modelMode = false;
  inline static bool& oneKeyUpgrade = OneKeyUpgradeSwitch();

  // Whether the developer settings switch the panel on.
  static bool PanelSwitchedOn();
  // The days the game clock adds: GmDay with the panel on, else 0.
  static int ActiveGmDay();
  // Re-applies the unlock-all button's HUD unlocks at every start (HUD unlocks are not saved).
  static void AllGuidanceAndUIAgain();
  // Reads the saved extra days, before the game clock counts its day (panel on only).
  static void LoadSavedDay();
  // Makes the panel under the interface's root canvas; null when the settings leave it off.
  static GM* Create();
  // {"panel", "gmDay", "timeScale"} for the headless summary.
  static nlohmann::json Summary();
  static void ResetStatics();

  // ---- per panel
  bool isShowUI = true;
  bool isShowCircleSlider = true;
  bool isShowEmoji = true;
  bool IsShowFPS = false;
  bool IsShowMemory = false;
  int fpsnmber = 0;
  float fpstime = 0;

  // ---- controls
  engine::Handle<engine::Button> panel;  // the open panel; a tap on it closes it
  engine::Handle<engine::Button> showPanelButton;
  engine::Handle<engine::Font> gmFontAsset;  // the panel's font, a fallback of the main font
  std::array<engine::Handle<engine::Button>, 4> GMPlaneBtn;
  std::array<engine::Handle<engine::GameObject>, 4> GMPlane;
  std::map<std::string, engine::Handle<engine::Button>> buttons;  // the other buttons, by name
  engine::Handle<engine::Slider> speedSlider;
  engine::Handle<engine::Text> speedText;
  std::vector<engine::Handle<engine::Button>> AbtestBtnList;
  engine::Handle<engine::Text> FPSText;
  engine::Handle<engine::Text> AllIncomeText;
  engine::Handle<engine::Text> MemoryText;
  engine::Handle<engine::GameObject> dayTimeText;
  engine::Handle<engine::GameObject> allTimeText;
  engine::Handle<engine::GameObject> textPanel;
  engine::Handle<engine::GameObject> passwordPanel;  // its name carries the password type
  engine::Handle<engine::InputField> inputPassword;
  engine::Handle<engine::Button> btnPasswordConfirm;
  engine::Handle<engine::Button> btnPasswordClose;
  bool bound() const { return bound_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowPanel();
  void HidePanel();
  void GMPlaneShow(int index);
  void GMAddResource(ResourcesType type, const Currency& amount);
  void Shake();
  void AddFishCount(int count);
  void GMResetCurrency();
  void NextDayReload();
  void AllGuidanceAndUI();
  void FinishCurMission();
  void SetABTest(int index, bool IsChange);
  void GameSpeedChange(int number);
  void UIActive();
  void SceneCircleSlider();
  void SceneEmoji();
  void ShowText_dayTime(engine::GameObject* obj);
  void ShowText_totalTime(engine::GameObject* obj);
  void ShowIncomeText(bool active);
  void OneIncome();
  void ShowFps();
  void ShowMemory();
  void UpdateMemoryText();
  void UpdateTimeText();
  void GMOpenTicket();
  void GMUsePassword();

  // The label of a named button (its child text), or null.
  engine::Text* Label(const std::string& button) const;

 private:
  void Bind();
  void SetLabel(const std::string& button, const std::string& text);
  void OnSpeedChanged(float value);
  void UpdateTicketLabel();

  bool bound_ = false;
  engine::EventToken tick_ = 0;
};

}  // namespace driftholm

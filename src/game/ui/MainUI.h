#pragma once
// The main HUD, the panel "MainPanel" that stays at the bottom of the world scene: the resource
// counters, the star level with its experience bar, the task list, the feature buttons along the
// sides and the shop offer buttons. Every visible piece is a named element (MainUITag); the HUD
// and the features around it address elements only by these names.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/Log.h"
#include "game/ui/MainPanelShow.h"
#include "game/ui/MainUITag.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

// The task list inside the HUD; the missions put their rows into it once both are there.
class TasksPanel : public engine::Component {
 public:
  // All missions finished: the list shrinks to its title.
  static bool isAllFinish();
};

// The names of the HUD's elements the code addresses.
struct MainUIName {
  static inline const std::string ResPlane = "ResPlane";
  static inline const std::string TaskPanel = "TaskPanel";
  static inline const std::string FunctionalPanel = "FunctionalPanel";
  static inline const std::string LeftFunctionPanel = "LeftFunctionPanel";
  static inline const std::string LeftStatusBar = "LeftStatusBar";
  static inline const std::string RightAdsPanel = "RightAdsPanel";
  static inline const std::string LeftAdsPanel = "LeftAdsPanel";
  static inline const std::string WoodText = "WoodText";
  static inline const std::string MetalText = "MetalText";
  static inline const std::string CoinText = "CoinText";
  static inline const std::string DiamondText = "DiamondText";
  static inline const std::string StarExp = "StarExp";
  static inline const std::string StarText = "StarText";
  static inline const std::string ShopBtn = "ShopBtn";
  static inline const std::string DoubleAdBtn = "DoubleAdBtn";
  static inline const std::string DoubleAdBtnText = "DoubleAdBtnText";
  static inline const std::string DirectorBtn = "DirectorBtn";
  static inline const std::string MunicipalBtn = "MunicipalBtn";
  static inline const std::string CoinAddButton = "CoinAddButton";
  static inline const std::string DiamondAddButton = "DiamondAddButton";
  static inline const std::string CollectionShowBtn = "collectionBtn";
  static inline const std::string CivilianButton = "CivilianButton";
  static inline const std::string DailyLoginButton = "DailyLoginButton";
  static inline const std::string NoviceGiftButton = "NoviceGiftButton";
  static inline const std::string AdvancedPackButton = "AdvancedPackButton";
  static inline const std::string AllinOneButton = "AllinOneButton";
  static inline const std::string StarPackageButton = "StarPackageButton";
  static inline const std::string MapButton = "MapButton";
  static inline const std::string ButtonTips = "ButtonTips";
  static inline const std::string IncomeText = "IncomeText";
  static inline const std::string ExplorBtn = "ExplorBtn";
  static inline const std::string FishingBtn = "FishingBtn";
  static inline const std::string SurvivorButton = "SurvivorButton";
  static inline const std::string StarLevelBtnBg = "StarLevelBtnBg";
  static inline const std::string FoodAddButton = "FoodAddButton";
  static inline const std::string GearAddButton = "GearAddButton";
  static inline const std::string WoodAddButton = "WoodAddButton";
  static inline const std::string MetalAddButton = "MetalAddButton";
  static inline const std::string WeeklyPackageButton = "WeeklyPackageButton";
};

// The element of the star material bundle offer.
class MainUIMaterialBundle : public engine::Component {
 public:
  engine::Handle<engine::TextGraphic> TimeText, OFFText, TileText;

  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;
  void MaterialBundleUpdate();
  void ReloadLanguage();
  void UpdateTime(const std::string& text);

 private:
  void SetShown(bool shown);
};

class MainUI : public PanelBase {
 public:
  bool IsInit = false;
  std::vector<engine::Handle<MainUITag>> uITags;
  std::map<std::string, engine::Handle<MainUITag>> TagDic;
  std::map<std::string, engine::Handle<MainUITag>> PanelDic;
  MainPanelShow* mainPanelShow = nullptr;
  engine::Handle<engine::GameObject> safeArea;
  engine::Handle<engine::RectTransform> StarIcon;
  engine::Handle<engine::Button> setBtn;
  // The animations on the settings button and on its first child.
  std::vector<engine::Handle<engine::Component>> uIAnimation, uIAnimation1;
  engine::AnimationCurve StarExpAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  bool m_showStarExp = false;
  TasksPanel* tasksPanel = nullptr;
  engine::Handle<engine::Image> StarExp;
  engine::Handle<engine::TextGraphic> StarExpText;
  bool StarExpTextCanKill = true;
  engine::Handle<engine::Transform> collectionTrans;
  engine::Handle<engine::GameObject> finger;

  // How many times UpdateUI ran (for the summary and tests).
  int refreshes = 0;
  unsigned amountsWaiting_ = 0;  // bits of the counters set at the frame's end

  void Awake() override;
  void OnDestroy() override;
  void OnCloned(const engine::CloneMap& map) override;
  void Init() override;

  MainUITag* GetTag(const std::string& name) const;
  bool IsUnlock(const std::string& name) const;
  void UpdateUI(const std::string& item);
  // A wallet change's counter: the amounts a frame changes many times are set once, at its end;
  // the star and its experience at once.
  void ShowAmount(const std::string& item);
  // Sets the counters still waiting for the frame's end, now.
  void FlushAmounts();
  void SetText(const std::string& name, const std::string& text);
  void SetImage(const std::string& name, const std::string& sprite);
  void SetButton(const std::string& name, std::function<void()> action);
  void UpdateStar(int level);
  void ShowTag(const std::string& name);
  void HideTag(const std::string& name);
  void MissionFinishUpdate();
  void ChangeAddMoneyText() {}
  void RefreshAddMoneyText() {}
  void UpdateOneMinMoneyText(const std::string&) {}
  void ReloadLanguage() {}
  void GuidanceStartHide();
  void GuidanceEndShow();
  void ControlAnimation(bool enable);
  void ShowAndHireStarExp();

  // Unlocks and visibility.
  void UnlockMainUI(const std::string& name);
  void ShowPanelAndUpdateUI(const std::string& name);
  void AllPanelHide(const std::string& name);
  static bool IsNeedHideMainUI(const std::string& name) { return name == "UpgradePanel" || name == "FishingPanel"; }
  void AllPanelShow(bool IsShow);
  void AllPanelSetActive(bool IsShow);
  void EndChangeStartPos();
  void ChangeStartPos();
  void JudgeUnlockShopProductBtn();
  void CloseAllGameObjExceptTag();

  // The names of the unlocked elements, in HUD order (the headless summary).
  std::vector<std::string> UnlockedNames() const;
  // Sizes the task list: 84 high when every mission is finished, else 235.
  void UpdateTaskPanelSize();

 private:
  void Index();
  void WireButtons();
  void WireCounters();
  void AnimateStarExp();
  void Later(float seconds, std::function<void()> action);
  float Height(const std::string& group) const;
  void UnlockNow(const std::string& name);
  void WireOffer(const std::string& element, int offer, bool keepUnlock);

  std::vector<std::string> pendingUnlocks_;
  std::uint64_t textSerial_ = 0;
  std::map<std::string, std::uint64_t> shownTextSerial_;
  bool subscribedInitFinish_ = false;
  std::uint64_t initFinishToken_ = 0;
};

}  // namespace driftholm

#pragma once
// The upgrade panel: the bottom sheet through which the player develops one building. Its header
// shows the building's level, the progress of its units towards the next level and the building
// upgrade; one tile per unit; the detail of the selected unit with its upgrade (hold to repeat)
// and unlock buttons; a second tab with the building's director cards. While it is open the
// camera frames the selected unit above the sheet and the previews of its next upgrade show.
//
// Mended: the missing amounts of a shortage are worked out as amounts, not machine integers, so
// large costs price the exchange right; the new-unit badge is saved only when it changes; the
// refresh after a burst of held upgrades is drawn once a frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/UiServices.h"

namespace driftholm {

class BuildingModel;
class UnitModel;
class UpgradePanel;

enum class UnitItemStatus : int { NotSelected = 0, Select = 1, NotSelectedNotUnlock = 2 };

struct UnitItemColors {
  UnitItemStatus status = UnitItemStatus::NotSelected;
  engine::Color frameColor, bgColor, iconColor;
};

// The building header.
class UIBuildingItem {
 public:
  engine::Handle<engine::Button> btnUpgrade, btnMaking;
  engine::Handle<engine::GameObject> max, progress, limitedStar, buildNeedTime, handGuide, root;
  engine::Handle<engine::Image> imgBuildIcon, imgProgress, imgTimeProgress;
  engine::Handle<engine::Text> txtLevel, txtBuildingName, txtProgress, txtLimitStar, txtBuildingTime, txtNeedTime;
  std::vector<engine::Handle<engine::Text>> txtCosts;
  BuildingModel* cacheModel = nullptr;
  bool isShowCost = false;
  bool isFinishProgress = false;

  void Build(engine::Transform* parent);
  void ShowStartValue(BuildingModel* building);
  void UpdateValue();
  void UpdateMakingTime(int id);
  void UpdateCostStatus();
  void UpdateProgressFull();
  void UpgradeBtnOnClick();
  void MakingBtnOnClick();
};

// One tile per unit.
class UIUnitItem {
 public:
  static constexpr const char* newTipsSave = "show_new_tips_";
  engine::Handle<engine::GameObject> root, levelBg, unlockTip, newTip;
  engine::Handle<engine::Text> txtLevel, txtUnlockAdd;
  engine::Handle<engine::Image> imgIcon, imgItemBg, imgFrameBg, imgUpStatus, imgLevelBg, imgUnlockTip;
  UnitModel* cacheModel = nullptr;
  std::function<void(int)> SelectedCallback;
  std::function<UnitItemColors(UnitItemStatus)> GetStatusColor;
  bool isSelected = false;
  UnitItemColors cacheColors;

  void Build(engine::Transform* parent, int index);
  void ShowStartValue(UnitModel* unit);
  void UpdateValue();
  bool UpdateSelecetd(int selectedId);
  void UnitBtnOnClick();
  int unitId() const;
  bool active() const;
};

// The selected unit's detail, with the hold-to-repeat upgrade.
class UISelectedUnit {
 public:
  engine::Handle<engine::Button> btnUpgrade, btnUnlock, btnMax, btnGo, btnMaking;
  engine::Handle<engine::GameObject> root, stageShow, limitNeedShow, directorLimit;
  engine::Handle<engine::Text> txtLevel, txtUnitName, txtUnitDes, txtStage, txtCost, txtCurEffect, txtNextEffect,
      txtLimitValue, txtDirectorName, txtDirectorLv, txtMakingTime;
  std::vector<engine::Handle<engine::Text>> txtUnlockCosts;
  engine::Handle<engine::Image> imgIcon, imgProgress, imgNextProgress, imgNextTo, imgMakingProgress;
  UnitModel* cacheUnit = nullptr;
  int cacheLevel = 0;

  float downTimer = 0.5f;
  float downCd = 0.5f;
  float exitCD = 0.15f;
  float exitDate = 0;
  float offsetCDSpeed = 1;
  float offsetMaxSpeed = 2;

  void Build(engine::Transform* parent);
  void SelectedShow(int unitId);
  void UpdataValue(bool isForce = false);
  void UpdateUnlockTime(int id);
  void UpgradeBtnOnClick();
  void UnlockBtnOnClick();
  void MakingBtnOnClick();
  void UpgradeAddStar(int star);
  void OnPointerDown();
  void OnPointerUp();
  // One physics step of the hold.
  void Click(float deltaTime);
  int id() const;
  bool isUnlocking() const;
};

class UpgradePanel : public PanelBase {
 public:
  // The building's directors (their ids) and whether each is still locked; the directors bind it.
  inline static std::function<std::vector<std::pair<int, bool>>(int buildingId)> directorsOf;
  // Whether the HUD's element of that name is unlocked (no element counts as unlocked).
  inline static std::function<bool(const std::string& name)> hudUnlocked;
  // Replaces the game manager's camera framing of a building or unit (tests).
  inline static std::function<void(int id, int framing, float seconds, std::function<void()> done)> frameCamera;

  static constexpr float kSheetHeight = 625;
  static constexpr float kSheetHeightWithTabs = 730;

  engine::Handle<engine::GameObject> screenViewHeight, mainBg, tabBar, uiUpgradeArea, uiManagerArea, unitItemContent;
  engine::Handle<engine::Button> btnClose, btnUpgradeArea, btnManagerArea;
  UIBuildingItem buildingItem;
  UISelectedUnit selectedUnit;
  std::vector<UIUnitItem> lstUIUnit;
  std::vector<engine::Handle<engine::GameObject>> lstDirectorItems;
  std::vector<UnitItemColors> lstUnitStatusColors;
  std::map<UnitItemStatus, UnitItemColors> dicUnitStatuColor;
  BuildingModel* cacheBuilding = nullptr;
  int cacheBuildingLevel = 0;
  bool isShowUpgradeArea = false;
  bool isShow = false;
  // The int arguments it was last shown with.
  std::vector<int> shownWith;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void Init() override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return "UpgradePanel"; }

  void UpdateBuildingView(int buildingId, int unitSelected);
  void SelectedUnitOnClick(int unitId);
  void RefreshPanel(bool isUpgrade);
  void RefreshDirectorUI();
  void RefreshSelectedUnit();
  void HideUpgradeUIAnimation(int targetId, std::function<void()> hideShow);
  void CloseBtnOnClick();
  void GuidanceClose() { CloseBtnOnClick(); }
  int GetSelectedUnitId() const { return selectedUnit.id(); }
  UnitItemColors GetUnitStatusColor(UnitItemStatus status);
  // A world offset of the camera's look point that centres a framed object in the screen area
  // above the sheet.
  engine::Vec3 ScreenResolutionOffset(float cameraSize) const;
  // Fits the area above the sheet to the screen's proportions.
  void SetScreenViewHeight();
  void ShowUpgradeArea(float d);
  void ShowManagerArea(float d);
  // The sheet's height now.
  float SheetHeight() const;
  // The position of the selected tile among the active ones.
  int SelectedTilePosition() const { return selectedPosition_; }
  float TilesScrollY() const;
  // Directors shown on the manager page.
  int DirectorCardCount() const;

 private:
  void BuildView();
  // The back button's label in the current language.
  void LabelBack();
  int FindBuildingUnit() const;
  void Frame(int id, int framing, float seconds, std::function<void()> done = nullptr);
  void ShowPreviews();
  void RestyleTabs(bool upgradeShown, float d);
  void SlideSheet(float y, float seconds, std::function<void()> done = nullptr);
  bool built_ = false;
  bool dirty_ = false;
  bool dirtyUpgrade_ = false;
  int selectedPosition_ = 0;
  engine::EventToken refreshToken_ = 0, makeToken_ = 0, starToken_ = 0, languageToken_ = 0;
};

}  // namespace driftholm

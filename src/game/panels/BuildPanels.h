#pragma once
// The building pop-ups: the unlock panel through which a locked building is built, and the
// construction panel that shows a running construction and finishes it for diamonds or shortens
// it by an ad. Both scale their window in behind the dimmed mask and follow the language.
//
// Mended: the construction panel closes at once when the timer it was opened for is gone (it
// ended as the panel opened), and the missing metal of an unlock is worked out as an amount.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/UiServices.h"

namespace driftholm {

class BuildingMakeTime;
class BuildingModel;

class BuildingUnlockPanel : public PanelBase {
 public:
  engine::Handle<engine::GameObject> mask, panelRoot, limitedStar;
  engine::Handle<engine::Button> btnBuild, btnClose;
  engine::Handle<engine::Image> imgBuildIcon;
  engine::Handle<engine::Text> txtTitle, txtUnlockDes, txtTime, txtBuild, txtNeedStar;
  std::vector<engine::Handle<engine::Text>> txtCost;
  BuildingModel* cache = nullptr;
  bool isShow = false;
  std::vector<int> shownWith;

  void Awake() override;
  void OnDestroy() override;
  void Init() override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return "BuildingUnlockPanel"; }
  void CloseBtnOnClick();
  void UpdateCost(bool isForce);
  void BuildBtnOnClick();

  std::string Title() const { return txtTitle ? txtTitle->text : std::string(); }
  std::string Body() const { return txtUnlockDes ? txtUnlockDes->text : std::string(); }

 private:
  void Build();
  void FillTexts();
  bool built_ = false;
  engine::EventToken refreshToken_ = 0, languageToken_ = 0;
};

class BuildingMakePanel : public PanelBase {
 public:
  engine::Handle<engine::GameObject> mask, panelRoot, notAdNumber;
  engine::Handle<engine::Button> btnFinish, btnAd, btnClose;
  engine::Handle<engine::Text> txtTitle, txtFinishCost, txtSkipAd, txtTime, txtCountAd, txtFinish;
  engine::Handle<engine::Image> imgTimeProgress;
  bool isShow = false;
  std::vector<int> shownWith;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Init() override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return "BuildingMakePanel"; }
  void FinishBtnOnClick();
  void SkipBtnOnClick();
  void OnUpdate();
  void UpdateAdsCount();

  std::string Title() const { return txtTitle ? txtTitle->text : std::string(); }
  std::string Time() const { return txtTime ? txtTime->text : std::string(); }
  // The ad button's text with the skips left.
  std::string Skip() const;
  // The finish button's label, and its price in diamonds.
  std::string Finish() const { return txtFinish ? txtFinish->text : std::string(); }
  std::string FinishCost() const { return txtFinishCost ? txtFinishCost->text : std::string(); }
  std::shared_ptr<BuildingMakeTime> timer() const { return buildingMake.lock(); }

 private:
  void Build();
  std::weak_ptr<BuildingMakeTime> buildingMake;
  float refreshLeft_ = 0;
  bool built_ = false;
  engine::EventToken languageToken_ = 0;
};

// Makes the panels known to the panel manager under their names (once).
void RegisterBuildPanels();

}  // namespace driftholm

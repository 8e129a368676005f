#pragma once
// The recruitment pop-up: a round offers up to three survivors; the player picks some and, when
// the camp has no room, marks roster survivors to be replaced. Refreshes redraw the offer (free,
// for diamonds, after a warning when good survivors would be thrown away); the update button
// checks the camp, lists who is gained and lost and makes the exchange; a confirmation that uses
// up the round's picks ends the round and starts the next arrival countdown.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/panels/SurvivorCard.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class Character;

class SurvivorPanel : public PanelBase {
 public:
  // The picks of an open round, kept with it so a restart neither loses bought picks nor gives
  // back the ones already used.
  static constexpr const char* kRoundSelectKey = "Survivors_RoundSelectCount";
  static constexpr const char* kRoundRemainKey = "Survivors_RoundRemainCount";
  static constexpr const char* kNoMoreKey = "noMore";
  static constexpr const char* kHighQualityKey = "highQuality";
  static constexpr const char* kQualitySiftKey = "qualitySift";
  static constexpr const char* kCareerSiftKey = "careerSift";
  // Shown when the recruits would need more unique ids than are free.
  static constexpr const char* kNoIdsToastKey = "Toast_SurvivorsIdsFull";

  // Parents.
  engine::Handle<engine::Transform> refTrans, curTrans, highTrans, getTrans, lostTrans, parentTrans;
  // Main view.
  engine::Handle<engine::Button> retrunPanelBtn, updateSurBtn, diaBtn, freediaBtn, addBtn;
  engine::Handle<engine::TextGraphic> updateSur_1, updateSur_2, curSurvivorCount, curSelectCount_Text, diamondtRefresh,
      diamondSpend, youSurvivors, youSurvivorsCount;
  engine::Handle<engine::Dropdown> qualityDropDown, careerDropDown;
  engine::Handle<engine::Button> shutSiftQualityBtn, shutSiftCareerBtn;
  // Add-pick pop-up.
  engine::Handle<engine::GameObject> addSurvivorPanel;
  engine::Handle<engine::Button> addOffBtn, addCountAdsBtn, addCountResBtn;
  engine::Handle<engine::TextGraphic> addSurvivorExplainTxt, spendResCountTxt, addSurvivorTxt, addSurvivorTxt1;
  // Replace-or-raise prompt.
  engine::Handle<engine::GameObject> replaceOrRaisePanel;
  engine::Handle<engine::Button> replaceOffBtn, replaceBtn, raiseBtn;
  engine::Handle<engine::TextGraphic> replaceOrRaiseExplainTxt;
  // Gained and lost list.
  engine::Handle<engine::GameObject> showGetAndLostPanel, lostBg;
  engine::Handle<engine::Button> goBackBtn, confirmBtn;
  // High-quality warning.
  engine::Handle<engine::GameObject> highQualityPanel, noMoreTick;
  engine::Handle<engine::Button> retrurnBtn, secondConfirmBtn, noMoreBtn;
  engine::Handle<engine::TextGraphic> secondSurvivorTxt, secondExplainTxt, noMoreTxt;

  std::vector<int> survivorid;
  std::vector<engine::Handle<SurvivorItem>> survivorItemList, survivorSceneItemList, getsurvivorList, lostsurvivorList,
      highQualityList;
  std::vector<int> highQualityid;
  std::vector<engine::Handle<Survivor>> selectedToAdd, selectedToReplace;
  bool isFinish = true;
  int remainingSelectCount = 1;
  int remianCount = 0;
  int curSelectCount = 0;
  int noSceneRemainCount = 0;
  int yourCount = 0;
  int SceneRemainCount = 0;
  bool isNomore = false;
  bool isHighQuality = false;
  engine::Vec3 flipAxis{0, 1, 0};
  float flipDuration = 0.5f;
  // Survivors recruited through this panel since the program started.
  int recruitedCount = 0;

  void Awake() override;
  void OnDestroy() override;
  void Init() override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return "SurvivorPanel"; }
  void ClosePanel(bool isClose);

  // Picking and marking.
  void OnSurvivorClicked(Survivor* survivor);
  void HandleAddedSurvivorClick(Survivor* survivor);
  void HandleAvailableSurvivorClick(Survivor* survivor);
  void UpdateTogglesInteractable();
  void ReseTogglesOn();
  void ReseTogglesInteractable();
  void ClearSelections();
  int RemainCount() const { return remianCount; }
  int YourSurvivorsCount() const { return yourCount < 0 ? 0 : yourCount; }

  // Extra picks.
  void ShowOrHideAddCountPanel(bool isShow);
  void PlayAdsAddCount();
  void UseResAddCount();
  void AddSelectCount();
  void JudgRemainingSelectCount();

  // Texts.
  void ReloadLangauage();
  void UpdateText();
  void UpdateCountDisplay();
  void UpdateAddDes();
  int GetCurCompareTotal() const;

  // The offer.
  void UpdateSurvivorPanel();
  void SetPanelByCurSurvivorList();
  // Refreshes.
  void SetRefreshButtons();
  void JudgeDimondRefresh();
  void UseDimondRefresh();
  void FreeRefresh();
  void SetNoMoreTick();
  void PlayFilpAni();
  void DiamondUpdateSurvivorPanel();
  void SetPanelByHightSurvivorList();
  static bool IsHighQuality(const std::vector<int>& list);
  static std::vector<int> IsHighQualityList(const std::vector<int>& list);
  static std::vector<int> IsHighQualitySoundList(const std::vector<int>& list);
  // Confirmation.
  void JudgetoShowOrReplace();
  void RaiseCapacity();
  void ShowSurvivorItem();
  void SetSurvivorList(std::vector<engine::Handle<SurvivorItem>>& items, const std::vector<engine::Handle<Survivor>>& survivors,
                       engine::Transform* parent);
  void ShowOrHideGetAndLostPanel(bool isShow);
  void OnConfirm();
  int GetMaxValue(const std::vector<int>& uniqueIds) const;
  void ClearShowSurvivors();
  // Roster list.
  void SetPanelByCurSceneSurvivorList();
  void RrefreshCurSceneSurvivorStatus(Character* character);
  void RrefreshIsExplore();
  void SortSurvivorSceneItemList();
  void CombinedSifting();
  void SiftingQuality(int value);
  void SiftingCareer(int value);
  std::vector<SurvivorItem*> SurvivorSifting(int quality) const;
  std::vector<SurvivorItem*> SurvivorSiftingByType(int type) const;
  void OnQualityChanged(int value);
  void OnCareerChanged(int value);
  // Lays the shown roster cards out in their grid, in list order.
  void LayoutRoster();

  // The sub-panels as shown.
  bool IsAddPanelShown() const { return addSurvivorPanel && addSurvivorPanel->activeSelf(); }
  bool IsReplacePromptShown() const { return replaceOrRaisePanel && replaceOrRaisePanel->activeSelf(); }
  bool IsGetAndLostShown() const { return showGetAndLostPanel && showGetAndLostPanel->activeSelf(); }
  bool IsHighQualityShown() const { return highQualityPanel && highQualityPanel->activeSelf(); }
  // The offer card of slot i (null past the slots).
  Survivor* OfferCard(int i) const;
  // The roster card showing `uniqueId`.
  Survivor* RosterCard(int uniqueId) const;

 private:
  void Build();
  void SubscribeStatus();
  void UnsubscribeStatus();
  void SaveRoundPicks();
  void EndRound();
  void ContinueRound();
  bool built_ = false;
  engine::EventToken statusToken_ = 0;
};

}  // namespace driftholm

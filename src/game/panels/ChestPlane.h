#pragma once
// The chest reveal "ChestPanel": an opened chest waits on screen; a tap slides it down and bursts
// it open, its cards fly out into a grid and flip one by one, a director seen for the first time
// gets a banner that must be dismissed, speed-up skips the animations, and the close button ends
// the reveal. The chest manager opens it with what the chest paid.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/panels/DirectorPanel.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class ChestPlane;

// One director line of what a chest paid: its id, the cards and whether it is new to the player.
struct ChestDirectorCard {
  int id = 0;
  int count = 0;
  bool isNew = false;
};

struct CoachQColorData {
  int Quilty = 0;
  engine::Color gradientColor{0, 0, 0, 0};
  std::string LanguageId;
  engine::Color TextColor{1, 1, 1, 1};
};

// The 3D chest on screen: one model per chest kind.
class ChestBox : public engine::Component {
 public:
  void OnCloned(const engine::CloneMap& map) override {
    NowBox = map.Remap(NowBox);
    for (auto& m : chestModels) m.Box = map.Remap(m.Box);
  }
  struct ChestModel {
    ResourcesType type = ResourcesType::None;
    engine::Handle<engine::GameObject> Box;
  };
  std::vector<ChestModel> chestModels;
  engine::Handle<engine::GameObject> NowBox;
  // The states played on the shown model, newest last ("Idle", "Open", "Open end").
  std::vector<std::string> played;

  void OpenChest(int type, bool NeedRest);
  void OpenNowBoxChest();
  void OpenNowBoxChestSpeedUp();
};

class ChestCoachItem : public engine::Component {
 public:
  void OnCloned(const engine::CloneMap& map) override {
    Bg = map.Remap(Bg);
    m_Director = map.Remap(m_Director);
    m_Res = map.Remap(m_Res);
    FX_Star1 = map.Remap(FX_Star1);
    FX_Star2 = map.Remap(FX_Star2);
    FX_Star3 = map.Remap(FX_Star3);
    directorCard = map.Remap(directorCard);
    resIcon = map.Remap(resIcon);
    Number = map.Remap(Number);
    chestPlane = map.Remap(chestPlane);
  }
  engine::Handle<engine::GameObject> Bg, m_Director, m_Res, FX_Star1, FX_Star2, FX_Star3;
  engine::Handle<DirectorPanelItem> directorCard;
  engine::Handle<engine::Image> resIcon;
  engine::Handle<engine::Text> Number;
  int RewardId = 0;
  bool IsNew = false;
  int Quality = 0;
  ChestPlane* chestPlane = nullptr;
  engine::Tween OpenTween, MoveTween, ScaleTween;

  void Init(int Id, bool isNew, int number);
  void Init(int resType, const Currency& number);
  void ShowMoveScale(int index, engine::Vec2 to, float scale, std::function<void()> done);
  void KillMoveScale();
  void OpenCard();
  void ClickEndOpenCard();
  void FXStarPlay();
  bool EndJudgeIsNew(float time);
};

class ChestPlane : public PanelBase {
 public:
  void OnCloned(const engine::CloneMap& map) override {
    Main = map.Remap(Main);
    ItemYouGetText = map.Remap(ItemYouGetText);
    OpenChestItemAnimator = map.Remap(OpenChestItemAnimator);
    NewCoach = map.Remap(NewCoach);
    ChestImage = map.Remap(ChestImage);
    CoachItemMgr = map.Remap(CoachItemMgr);
    IdleWaitClickBtn = map.Remap(IdleWaitClickBtn);
    SpeedUpBtn = map.Remap(SpeedUpBtn);
    CloseUI = map.Remap(CloseUI);
    NewCoachNextBtn = map.Remap(NewCoachNextBtn);
    NewCoachEndBtn = map.Remap(NewCoachEndBtn);
    NewCoachIcon = map.Remap(NewCoachIcon);
    ShowBg = map.Remap(ShowBg);
    NewCoachName = map.Remap(NewCoachName);
    NewCoachRarity = map.Remap(NewCoachRarity);
    WaitClickBtnText = map.Remap(WaitClickBtnText);
    CoachYouGetText = map.Remap(CoachYouGetText);
    NewCoachYouGetText = map.Remap(NewCoachYouGetText);
    NewCoachNextText = map.Remap(NewCoachNextText);
    CloseUIText = map.Remap(CloseUIText);
    chestBox = map.Remap(chestBox);
    for (auto& h : ItemList) h = map.Remap(h);
    PanelBase::OnCloned(map);
  }
  static constexpr const char* kName = "ChestPanel";

  // What the chest manager hears when a reveal ends (so it may show the next queued chest), and
  // the tutorial's step after it.
  inline static std::function<void()> revealEnded;
  inline static std::function<void()> chestGuideStep2;

  engine::Handle<engine::GameObject> Main, ItemYouGetText, OpenChestItemAnimator, NewCoach;
  engine::Handle<engine::RectTransform> ChestImage, CoachItemMgr;
  engine::Handle<engine::Button> IdleWaitClickBtn, SpeedUpBtn, CloseUI, NewCoachNextBtn, NewCoachEndBtn;
  std::vector<engine::Handle<ChestCoachItem>> ItemList;
  engine::Handle<engine::Image> NewCoachIcon, ShowBg;
  engine::Handle<engine::Text> NewCoachName, NewCoachRarity, WaitClickBtnText, CoachYouGetText, NewCoachYouGetText,
      NewCoachNextText, CloseUIText;
  std::vector<CoachQColorData> coachQColorDatas;
  engine::Handle<ChestBox> chestBox;

  int NowShowCount = 0;
  engine::Tween ChestImageTween;
  engine::Sequence ChestImageSeq;
  bool SpeedUpOpenChestItem = false;
  bool IsOnShowAllItem = false;
  bool IsOpenCard = false;
  bool ShowNewEnd = true;
  // Directors whose banner opened, in order.
  std::vector<int> bannersShown;

  void Awake() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void ReloadTexts();

  void StartOpenChest();
  void SpeedUpStartOpenChest();
  void NewCoachNext();
  void NewCoachAnimationEnd();
  void ResetPanel();
  void ShowWhitePlane(int id);
  // Grid of `Count` cards: the card size (scale), the first x and the x step.
  static void GetCardSizeAndPos(int Count, float& size, float& start, float& step);
  // Where card `index` of `count` stands in the grid.
  static engine::Vec2 GridPosition(int index, int count);
  // The rows below the first one, at most two, that move the chest down.
  static int ExtraRows(int count);

  static void RegisterPrefab();

 private:
  void ShowItemAnimation();
  void StartFlips();
  friend engine::Routine FlipSequence(ChestPlane* self);
  bool flipsStarted_ = false;
  // Grows the card list (copies of the first card) so a big chest never runs out of slots.
  void EnsureCards(int count);
};

}  // namespace driftholm

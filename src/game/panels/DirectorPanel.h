#pragma once
// The director roster "DirectorPanel": one window per building of the world (and one for the
// directors without a building), each a row of director cards. The card (DirectorPanelItem) is
// shared with the upgrade panel and the chest reveal; tapping it opens the director pop-up.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class Director;

struct DirectorQuilyColorData {
  int Quily = 0;
  engine::Color BgColor{0, 0, 0, 0};
  engine::Color ShadowColor{0, 0, 0, 0};
  int MaskSpriteName = 0;
};

class DirectorPanelItem : public engine::Component {
 public:
  void OnCloned(const engine::CloneMap& map) override {
    LvText = map.Remap(LvText);
    NumberText = map.Remap(NumberText);
    NextLevelNeedText = map.Remap(NextLevelNeedText);
    BgImage = map.Remap(BgImage);
    shadow = map.Remap(shadow);
    MaskImage = map.Remap(MaskImage);
    Icon = map.Remap(Icon);
    ExpSlider = map.Remap(ExpSlider);
    IconQOBj = map.Remap(IconQOBj);
    LockTop = map.Remap(LockTop);
    Top = map.Remap(Top);
    Bootom = map.Remap(Bootom);
    ITop = map.Remap(ITop);
    UpArrow = map.Remap(UpArrow);
    SliderObj = map.Remap(SliderObj);
    UnlockBtn = map.Remap(UnlockBtn);
    ShopBtn = map.Remap(ShopBtn);
    uIShiny = map.Remap(uIShiny);
    ItemBtn = map.Remap(ItemBtn);
  }
  static constexpr const char* kLockBg = "4D4A64";
  static constexpr const char* kLockShadow = "09101A";

  engine::Handle<engine::Text> LvText, NumberText, NextLevelNeedText;
  engine::Handle<engine::Image> BgImage, shadow, MaskImage, Icon, ExpSlider;
  engine::Handle<engine::GameObject> IconQOBj, LockTop, Top, Bootom, ITop, UpArrow, SliderObj, UnlockBtn, ShopBtn,
      uIShiny;
  engine::Handle<engine::Button> ItemBtn;
  std::vector<DirectorQuilyColorData> colorDatas;
  std::vector<std::string> MaskSprites;
  std::string UIGray = "UIGray";

  int Id = 0;
  Director* director = nullptr;
  // Whether the shine plays (the card's unlocked look).
  bool shining = false;

  void Awake() override;
  void ShowCard(int Did, bool NeedStatue, bool Lock, bool IsShop, bool IsUpgrade);
  void UpdateCard();
  void ShowBottomOne(int i);
  DirectorQuilyColorData GetColorData(int quality) const;
  void SetUpArrowActive(bool active);
  void ShowCardUpgrade(int Did);
  // The card's lower element in view: 0 slider, 1 requirement text, 2 unlock button, 3 shop button; -1 none.
  int BottomShown() const;

 private:
  void SetHead();
  void Slider();
  void GuideFinger();
};

class DirectorPanelWindow : public engine::Component {
 public:
  void OnCloned(const engine::CloneMap& map) override {
    BuildNameText = map.Remap(BuildNameText);
    ItemGroup = map.Remap(ItemGroup);
    DirectorItem = map.Remap(DirectorItem);
    for (auto& h : DirectorItemList) h = map.Remap(h);
  }
  engine::Handle<engine::Text> BuildNameText;
  engine::Handle<engine::RectTransform> ItemGroup;
  engine::Handle<engine::GameObject> DirectorItem;
  std::vector<engine::Handle<DirectorPanelItem>> DirectorItemList;
  int BuildingId = 0;
  bool IsInit = false;
  bool IsInitSize = false;
  bool IsReward = false;

  void InitWindow(int Id);
  void ReloadLanguage();
  void UpdateWindow();
  bool HaveOneUpgarde() const;
  void ReReward() { IsReward = true; }
  // Height of the window with its card rows.
  float Height() const;
};

class DirectorPanel : public PanelBase {
 public:
  void OnCloned(const engine::CloneMap& map) override {
    Mask = map.Remap(Mask);
    Window = map.Remap(Window);
    Parent = map.Remap(Parent);
    AllManagersCountent = map.Remap(AllManagersCountent);
    CloseBtn = map.Remap(CloseBtn);
    GetMoreBtn = map.Remap(GetMoreBtn);
    DirectorTitle = map.Remap(DirectorTitle);
    GetMoreText = map.Remap(GetMoreText);
    scrollTarget = map.Remap(scrollTarget);
    for (auto& h : WindowList) h = map.Remap(h);
    PanelBase::OnCloned(map);
  }
  static constexpr const char* kName = "DirectorPanel";

  engine::Handle<engine::GameObject> Mask, Window;
  engine::Handle<engine::Transform> Parent;
  engine::Handle<engine::RectTransform> AllManagersCountent;
  engine::Handle<engine::Button> CloseBtn, GetMoreBtn;
  engine::Handle<engine::Text> DirectorTitle, GetMoreText;
  std::vector<engine::Handle<DirectorPanelWindow>> WindowList;
  bool IsActive = false;
  // The window scrolled into view when the panel opened, if any.
  engine::Handle<DirectorPanelWindow> scrollTarget;

  void Awake() override;
  void OnDestroy() override;
  void Init() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void UpdateWindow();
  void ReloadLanguage();
  // The card of the director `id` in the roster's windows, or null.
  DirectorPanelItem* CardOf(int id) const;

  static void RegisterPrefab();

 private:
  void Layout();
  unsigned long long languageToken_ = 0;
};

// Builds a director card under `parent` (the roster's windows, the upgrade panel, the chest reveal).
DirectorPanelItem* BuildDirectorCard(engine::Transform* parent, const std::string& name);

}  // namespace driftholm

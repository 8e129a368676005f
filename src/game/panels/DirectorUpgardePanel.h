/*
 * Holds the state of a pop-up that can be cloned: handles to the parts of its object tree, colour
 * tables set as lists and indexed as maps, and three countdowns for timed upgrade and unlock
 * steps. The panel and its effect rows each have an OnCloned that swaps their handles for the
 * counterparts in the copy, so a clone works on its own children. DirectorUpgardePanelBtnType is
 * the key that ties the button's present kind to its colour record.
 */
#pragma once
// The director pop-up "DirectorUpgardePanel": one director's head, name, quality, level, effect
// lines, cards held against cards needed and the coin cost, with one button that unlocks, levels
// up, names the missing requirement, or offers the missing cards and coins for diamonds.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/CallBack.h"
#include "game/core/ResData.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class Director;
class DirectorPanel;

// The values are written out and the underlying type is fixed, so a stored number keeps its
// meaning when the names are reordered.
enum class DirectorUpgardePanelBtnType : int { Unlock = 0, LevelUp = 1, Limit = 2, Max = 3 };

// A default-built record has quality 0 and alpha 0 in each colour, so a colour left unset draws as
// invisible, not as black.
struct DirectorUpgardePanelColorData {
  int Quilty = 0;
  engine::Color BgColor{0, 0, 0, 0};
  engine::Color QuiltyTextColor{0, 0, 0, 0};
  std::string QuiltyTextLId;
  engine::Color NameBgColor{0, 0, 0, 0};
  engine::Color NameBgShadowColor{0, 0, 0, 0};
};

// A record whose kind is left unset counts as the one for Unlock, because that is the member's
// default.
struct DirectorUpgardePanelBtnColorData {
  DirectorUpgardePanelBtnType BtnType = DirectorUpgardePanelBtnType::Unlock;
  engine::Color BgColor{0, 0, 0, 0};
  engine::Color BgShadowColor{0, 0, 0, 0};
  engine::Color BtnTextColor{0, 0, 0, 0};
  void ChangeColor(engine::Button* button, engine::Text* text) const;
};

class DirectorUpgardeEffectItem : public engine::Component {
 public:
  // Without the remap a cloned row would still hold the text and image of the row it was copied
  // from, and changing one would change the other.
  void OnCloned(const engine::CloneMap& map) override {
    EffectText = map.Remap(EffectText);
    EffecImage = map.Remap(EffecImage);
  }
  engine::Handle<engine::Text> EffectText;
  engine::Handle<engine::Image> EffecImage;
  void ShowEffect(const std::string& sprite, const std::string& text, const std::string& material);
};

class DirectorUpgardePanel : public PanelBase {
 public:
  // A handle member added to this class needs a line here too. Plain values such as DId, the
  // colour lists and the countdowns need none.
  void OnCloned(const engine::CloneMap& map) override {
    Panel = map.Remap(Panel);
    IconMask = map.Remap(IconMask);
    IconQ = map.Remap(IconQ);
    lockDiamondTips = map.Remap(lockDiamondTips);
    _ResPanel = map.Remap(_ResPanel);
    _UpBtn = map.Remap(_UpBtn);
    _Slider = map.Remap(_Slider);
    _UnlockLimit = map.Remap(_UnlockLimit);
    EffectItem = map.Remap(EffectItem);
    UnlockAni = map.Remap(UnlockAni);
    hGroup = map.Remap(hGroup);
    Bg = map.Remap(Bg);
    BgBottom = map.Remap(BgBottom);
    NameBg = map.Remap(NameBg);
    Icon = map.Remap(Icon);
    AnimationIcon1 = map.Remap(AnimationIcon1);
    AnimationIcon2 = map.Remap(AnimationIcon2);
    card_T = map.Remap(card_T);
    cardType = map.Remap(cardType);
    CardHaveSlider = map.Remap(CardHaveSlider);
    QuilyText = map.Remap(QuilyText);
    NameText = map.Remap(NameText);
    LvText = map.Remap(LvText);
    CardNeedText = map.Remap(CardNeedText);
    CoinNeedText = map.Remap(CoinNeedText);
    CardHaveText = map.Remap(CardHaveText);
    textNeedDiamond = map.Remap(textNeedDiamond);
    txtOr = map.Remap(txtOr);
    UnlockLimitText = map.Remap(UnlockLimitText);
    ClickBtnText = map.Remap(ClickBtnText);
    ClickBtn = map.Remap(ClickBtn);
    CloseBtn = map.Remap(CloseBtn);
    // The loops take each element by reference, since remapping a copy would leave the vector as
    // it was.
    for (auto& h : EffectItemList) h = map.Remap(h);
    for (auto& h : NowEffectItemList) h = map.Remap(h);
    // This override replaces the base version, so the map has to be passed on by hand for
    // PanelBase to see the clone as well.
    PanelBase::OnCloned(map);
  }
  static constexpr const char* kName = "DirectorUpgardePanel";
  // Seconds for the timed steps. The redraw mark at 1.8 is 0.2 s short of the unlock mark at 2.0,
  // so counted from the same start it falls first.
  static constexpr float kUpgradeSeconds = 0.5f;
  static constexpr float kUnlockRedrawSeconds = 1.8f;
  static constexpr float kUnlockSeconds = 2.0f;

  // How missing cards and coins are bought with diamonds (the shortage tips); `paid` runs once
  // they are granted.
  using Exchange = std::function<void(const std::string& key, const std::vector<ResData>& lines, std::function<void()> paid)>;
  // One hook shared by all instances, which can be set before a panel exists. It starts empty, and
  // calling an empty std::function throws, so test it before the call.
  inline static Exchange exchange;

  engine::Handle<engine::GameObject> Panel, IconMask, IconQ, lockDiamondTips, _ResPanel, _UpBtn, _Slider, _UnlockLimit,
      EffectItem, UnlockAni, hGroup;
  engine::Handle<engine::Image> Bg, BgBottom, NameBg, Icon, AnimationIcon1, AnimationIcon2, card_T, cardType,
      CardHaveSlider;
  engine::Handle<engine::Text> QuilyText, NameText, LvText, CardNeedText, CoinNeedText, CardHaveText, textNeedDiamond,
      txtOr, UnlockLimitText, ClickBtnText;
  engine::Handle<engine::Button> ClickBtn, CloseBtn;
  std::string epic = "card_epic", legend = "card_legend", GrayMaterial = "UIGray";
  std::vector<DirectorUpgardePanelColorData> ColorDatas;
  std::vector<DirectorUpgardePanelBtnColorData> BtnColorDatas;
  // A list of pairs does not stop an effect name from appearing twice, so keep the names unique.
  std::vector<std::pair<std::string, std::string>> EffectIconDatas;  // effect icon name -> sprite

  int DId = 0;
  // Null at first, and a plain pointer, so holding it does not keep the director alive.
  Director* m_cDirector = nullptr;
  // GetColorData is const and so cannot use operator[] here, which would insert a blank record for
  // an unknown quality.
  std::map<int, DirectorUpgardePanelColorData> ColorDic;
  std::map<DirectorUpgardePanelBtnType, DirectorUpgardePanelBtnColorData> BtnColorDic;
  // Starts at Limit and not at the enum's zero value, so a button that has not been set up yet is
  // not taken for an unlock.
  DirectorUpgardePanelBtnType btnType = DirectorUpgardePanelBtnType::Limit;
  std::vector<engine::Handle<engine::GameObject>> EffectItemList;
  std::vector<engine::Handle<DirectorUpgardeEffectItem>> NowEffectItemList;
  std::vector<ResData> m_lstExchangeRes;
  bool m_bIsCanUpgrade = false;
  bool IsUpgrade = false;
  bool shown = false;
  // The animations played, newest last ("Upgrade", "Ascension").
  std::vector<std::string> played;

  void Awake() override;
  // The colour records by quality and by button kind, from the lists set with the asset.
  void IndexColors();
  void Update() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void ButtonClick();
  void PlayUpgradeAnimation();
  void PlayUnlockAnimation();
  void UpgradeAction();
  void UnlockAction1();
  void UnlockAction2();
  void UpdatePanel(bool IsUnlock, int Quilty);
  void UpdateExpAndRes(Director* director);
  void UpdateBtn(Director* director);
  void UpdateEffect();
  // Returns a copy, so the caller's record stays valid when ColorDic is rebuilt.
  DirectorUpgardePanelColorData GetColorData(int quality) const;
  std::string GetEffectIcon(const std::string& name) const;

  static void RegisterPrefab();

 private:
  DirectorPanel* Roster();
  // Pending timed steps: seconds left, or below 0.
  float upgradeLeft_ = -1, unlock1Left_ = -1, unlock2Left_ = -1;
};

}  // namespace driftholm

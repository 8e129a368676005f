/*
 * Runs the pop-up for one director: it shows the portrait, effects, card progress and cost, and
 * unlocks or levels the director up from a single button. ShowPanel picks the director and fills
 * the effect lines, UpdatePanel redraws the look, and UpdateExpAndRes with UpdateBtn works out the
 * shortfall and the button state that ButtonClick acts on. The Play methods start countdowns that
 * Update runs down to redraw the panel and free the button. HidePanel stops them and returns the
 * effect lines to a pool for the next showing. RegisterPrefab builds the widgets and colour tables
 * the rest relies on.
 */
#include "game/panels/DirectorUpgardePanel.h"

#include <algorithm>
#include <any>

#include "engine/AssetsPrefabs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/DirectorWidgets.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using namespace director_widgets;
using BtnType = DirectorUpgardePanelBtnType;

namespace {
void Show(const engine::Handle<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->SetActive(on);
}
void ShowText(const engine::Handle<engine::Text>& t, bool on) {
  if (engine::Text* x = t.get()) x->gameObject()->SetActive(on);
}
// Without a game manager the action is dropped, not run at once.
void Delay(float seconds, std::function<void()> fn) {
  if (GameManager* gm = upgrade_outlets::ExistingGameManager()) gm->DelayAction(seconds, std::move(fn));
}
}  // namespace

void DirectorUpgardePanelBtnColorData::ChangeColor(engine::Button* button, engine::Text* text) const {
  if (button && button->targetGraphic) button->targetGraphic->color = BgColor;
  if (text) text->color = BtnTextColor;
}

void DirectorUpgardeEffectItem::ShowEffect(const std::string& sprite, const std::string& text, const std::string& material) {
  if (auto* t = EffectText.get()) t->text = text;
  if (auto* i = EffecImage.get()) {
    // An effect without an icon of its own keeps the rising arrow.
    if (!sprite.empty()) i->sprite = sprite;
    // Unlike the sprite, the material is assigned on each call, so a reused line loses the gray of
    // a level 0 director shown before.
    i->material = material;
  }
}

void DirectorUpgardePanel::Awake() {
  if (engine::Button* b = ClickBtn.get()) b->onClick.Add([this] { ButtonClick(); }, this);
  if (engine::Button* b = CloseBtn.get()) b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  IndexColors();
}

// Moves the colour rows into maps keyed by button type and by quality; of two rows with the same
// key the later one wins. The lists are emptied afterwards, so Awake and ShowPanel can both call
// this in either order and the second call changes nothing.
void DirectorUpgardePanel::IndexColors() {
  for (const auto& c : BtnColorDatas) BtnColorDic[c.BtnType] = c;
  for (const auto& c : ColorDatas) ColorDic[c.Quilty] = c;
  BtnColorDatas.clear();
  ColorDatas.clear();
}

DirectorPanel* DirectorUpgardePanel::Roster() {
  UIManager* ui = UIManager::Instance();
  return ui && ui->IsExistPanel(DirectorPanel::kName) ? ui->GetPanel<DirectorPanel>(DirectorPanel::kName) : nullptr;
}

void DirectorUpgardePanel::Update() {
  const float dt = static_cast<float>(engine::Runtime::Current().deltaTime());
  // A negative value means the timer is idle. It is set back to -1 before fn runs, so each start
  // fires once and fn may start the timer again. With 0.03 left and frames of 0.016 it goes to
  // 0.014, then to -0.002, and fires on the second frame.
  auto step = [dt](float& left, auto&& fn) {
    if (left < 0) return;
    left -= dt;
    if (left <= 0) {
      left = -1;
      fn();
    }
  };
  // When one long frame ends both unlock timers, the redraw still comes before the step that hides
  // the animation and frees the button.
  step(upgradeLeft_, [this] { UpgradeAction(); });
  step(unlock1Left_, [this] { UnlockAction1(); });
  step(unlock2Left_, [this] { UnlockAction2(); });
}

void DirectorUpgardePanel::ShowPanel(const PanelArgs& paramArray) {
  int id = 0;
  if (!paramArray.empty()) {
    // The pointer form of any_cast gives null on another type instead of throwing, so an argument
    // that is not exactly an int leaves the id at 0.
    if (const int* v = std::any_cast<int>(&paramArray.front())) id = *v;
  }
  // The panel may be shown on the frame it is made, before its creation step.
  IndexColors();
  shown = true;
  Show(Panel, true);
  // The delayed call can come after the panel is destroyed or hidden. The handle covers the first
  // case and the shown flag the second.
  engine::Handle<DirectorUpgardePanel> self(this);
  Delay(0.1f, [self] {
    DirectorUpgardePanel* p = self.get();
    if (!p || !p->shown) return;
    DirectorPanel* roster = p->Roster();
    const PanelArgs res{ResourcesType::Coin, ResourcesType::Diamond};
    // HidePanel makes the same test on the roster, so the resource bar is hidden on closing only
    // when no active roster still uses it.
    if (roster && roster->IsActive) {
      UIManager::Instance()->SetPopUITop("ResPanel", res);
    } else {
      UIManager::Instance()->ShowPopUI("ResPanel", res);
    }
  });
  DirectorManager* m = DirectorManager::Existing();
  DId = id;
  m_cDirector = m ? m->GetDiretor(id) : nullptr;
  if (!m_cDirector) return;
  const DirectorData& data = m_cDirector->directorData;
  for (const auto& image : {Icon, AnimationIcon1, AnimationIcon2}) {
    if (engine::Image* i = image.get()) i->sprite = m->GetDiretorIconSprite(id) ? data.headIconName : "";
  }
  NowEffectItemList.clear();
  engine::GameObject* tpl = EffectItem.get();
  for (std::size_t i = 0; i < data.effectExplain.size() && tpl; ++i) {
    engine::GameObject* line = nullptr;
    // Lines are taken from the front of the pool, and handles whose object is gone are discarded
    // on the way. Only when the pool runs dry is the template cloned, beside itself; the template
    // is never used as a line.
    while (!EffectItemList.empty() && !line) {
      line = EffectItemList.front().get();
      EffectItemList.erase(EffectItemList.begin());
    }
    if (!line) line = engine::Instantiate(tpl, tpl->transform()->parent(), false);
    line->SetActive(true);
    // Rows go down in steps of 60: 0, -60, -120. A line is 56 high, which leaves a gap of 4.
    line->rectTransform()->SetAnchoredPosition({0, -60.0f * static_cast<float>(i)});
    NowEffectItemList.emplace_back(line->GetComponent<DirectorUpgardeEffectItem>());
  }
  // Chooses the look: a locked director is shown as unknown, one that can be unlocked gets the
  // gray look -1, and the others get the colours of their quality.
  if (m_cDirector->IsLock()) {
    UpdatePanel(false, -2);
  } else if (m_cDirector->IsCanUnlock()) {
    UpdatePanel(true, -1);
  } else {
    UpdatePanel(true, data.quality);
  }
  // The name plate is coloured only here and by the director's own quality, so the gray look does
  // not affect it and later redraws leave it alone.
  const DirectorUpgardePanelColorData colours = GetColorData(data.quality);
  if (auto* n = NameBg.get()) n->color = colours.NameBgColor;
}

// Redraws the pop-up for m_cDirector. With IsUnlock false the identity is hidden and Quilty is
// ignored. Otherwise -1 means the gray look, -2 means the director's own quality, and any other
// value is used as the colour key. For a director of quality 2, both -2 and 2 give the colours of
// row 2.
void DirectorUpgardePanel::UpdatePanel(bool IsUnlock, int Quilty) {
  Director* d = m_cDirector;
  if (!d) return;
  // This follows the director's state and not IsUnlock, so the bar and button and the requirement
  // text are never shown together.
  const bool active = d->directorState != DirectorState::Lock;
  Show(_ResPanel, active);
  Show(_UpBtn, active);
  Show(_Slider, active);
  Show(_UnlockLimit, !active);
  auto effects = [this](bool on) {
    for (const auto& h : NowEffectItemList) {
      if (h) h->gameObject()->SetActive(on);
    }
  };
  if (!IsUnlock) {
    Show(IconMask, true);
    Show(IconQ, true);
    ShowText(QuilyText, false);
    ShowText(LvText, false);
    if (auto* t = NameText.get()) t->text = "???";
    const DirectorUpgardePanelColorData hidden = GetColorData(-1);
    if (auto* bg = Bg.get()) bg->color = hidden.BgColor;
    if (auto* bottom = BgBottom.get()) bottom->color = hidden.BgColor;
    // Overrides the choice made from the state above: an unknown director shows no cost row in any
    // state.
    Show(_ResPanel, false);
    effects(false);
    if (auto* t = UnlockLimitText.get()) t->text = d->directorData.GetUnlockStr();
    // Needed for a hidden director too, since it also sets the button type and the exchange list,
    // which could otherwise still belong to the director shown before.
    UpdateExpAndRes(d);
    return;
  }
  // Any look but -1 clears the material, which is how the redraw after an unlock gives the
  // portrait its colours back.
  if (auto* icon = Icon.get()) icon->material = Quilty == -1 ? GrayMaterial : "";
  Show(IconMask, false);
  Show(IconQ, false);
  ShowText(QuilyText, true);
  ShowText(LvText, true);
  if (auto* t = LvText.get()) t->text = Tr("TextLv") + std::to_string(d->level);
  if (auto* t = NameText.get()) t->text = d->GetDirectorNameText();
  const int look = Quilty == -2 ? d->directorData.quality : Quilty;
  const DirectorUpgardePanelColorData colours = GetColorData(look);
  if (auto* bg = Bg.get()) bg->color = colours.BgColor;
  if (auto* bottom = BgBottom.get()) bottom->color = colours.BgColor;
  // The label uses the real quality even when the background has the gray look, so a director
  // waiting to be unlocked still shows its quality.
  const DirectorUpgardePanelColorData quality = GetColorData(d->directorData.quality);
  if (auto* t = QuilyText.get()) {
    t->text = Tr(quality.QuiltyTextLId);
    t->color = quality.QuiltyTextColor;
  }
  effects(true);
  UpdateExpAndRes(d);
  UpdateEffect();
}

// Compares what the player holds with the cost of the current level, fills the bar and cost row,
// and prepares the exchange list. With 3 of 10 cards the bar stands at 0.3, the text reads 3/10,
// and the list asks for the missing 7 cards.
void DirectorUpgardePanel::UpdateExpAndRes(Director* director) {
  if (!director) return;
  const int cards = director->exp, need = director->GetCurLevelNeedCardCount();
  const int coins = director->GetCurLevelNeedCoinCount();
  const Currency& held = G::dc().GetItems(G::COIN);
  // A cost of zero counts as paid without asking the inventory, and its text is hidden below.
  const bool coinsOk = coins == 0 || G::dc().HasEnoughItems(G::COIN, Currency(coins));
  m_bIsCanUpgrade = coinsOk && cards >= need;
  if (director->IsFullLevel()) {
    ShowText(CardNeedText, false);
    ShowText(CoinNeedText, false);
    Show(hGroup, false);
    if (auto* s = CardHaveSlider.get()) s->SetFillAmount(1);
    if (auto* t = CardHaveText.get()) t->text = Tr("Button_Max");
  } else {
    ShowText(CoinNeedText, coins != 0);
    ShowText(CardNeedText, true);
    Show(hGroup, true);
    // Mind the field names: Epic quality takes the sprite held in legend, and any other quality
    // the one held in epic.
    const std::string badge = director->directorData.Quality() == DirectorQuality::Epic ? legend : epic;
    if (auto* i = cardType.get()) i->sprite = badge;
    if (auto* i = card_T.get()) i->sprite = badge;
    if (auto* t = CoinNeedText.get()) t->text = std::to_string(coins);
    if (auto* t = CardNeedText.get()) t->text = std::to_string(need);
    // A need of zero gives a full bar and avoids a division by zero. Surplus cards stop at a full
    // bar while the text still tells the real count, as in 15/10.
    if (auto* s = CardHaveSlider.get()) s->SetFillAmount(need > 0 ? std::clamp(float(cards) / float(need), 0.0f, 1.0f) : 1.0f);
    if (auto* t = CardHaveText.get()) t->text = std::to_string(cards) + "/" + std::to_string(need);
  }
  UpdateBtn(director);
  if (!m_bIsCanUpgrade) {
    // Cleared first so that repeated redraws do not pile up lines. It then holds only the
    // shortfall, with the director's id on the card line, and ButtonClick offers it for exchange.
    m_lstExchangeRes.clear();
    if (cards < need && need > 0) {
      const ResourcesType type =
          director->directorData.Quality() == DirectorQuality::Epic ? ResourcesType::EpicCard : ResourcesType::RareCard;
      m_lstExchangeRes.emplace_back(type, need - cards, director->Id());
    }
    if (!coinsOk && coins > 0) {
      m_lstExchangeRes.emplace_back(ResourcesType::Coin, Currency::GetDistanceValue(Currency(coins), held));
    }
  }
  Show(lockDiamondTips, !director->IsUnlock() && cards == 0);
  // The price covers the whole need, not the shortfall. The tip is active only with zero cards,
  // where the two are equal.
  if (auto* t = textNeedDiamond.get()) t->text = std::to_string(need * Director::GetCardSwitchDiamond());
  if (auto* t = txtOr.get()) t->text = Tr("Text_Or");
}

// Sets btnType, which ButtonClick uses as its gate, together with the label and colours. The full
// level is tested only for an unlocked director; a locked one is either ready to unlock or shows
// its unmet requirement as the label.
void DirectorUpgardePanel::UpdateBtn(Director* director) {
  std::string label;
  if (director->IsUnlock()) {
    if (director->IsFullLevel()) {
      btnType = BtnType::Max;
      label = Tr("Button_Max");
    } else {
      btnType = BtnType::LevelUp;
      label = Tr("Button_Upgrade");
    }
  } else if (director->IsCompleteUnlockLimit()) {
    btnType = BtnType::Unlock;
    label = Tr("Button_Unlock");
  } else {
    btnType = BtnType::Limit;
    label = director->GetUnlockLimit();
  }
  if (auto* t = ClickBtnText.get()) t->text = label;
  // A type without a colour row leaves the button in its previous colours.
  if (auto it = BtnColorDic.find(btnType); it != BtnColorDic.end()) it->second.ChangeColor(ClickBtn.get(), ClickBtnText.get());
}

void DirectorUpgardePanel::UpdateEffect() {
  Director* d = m_cDirector;
  if (!d) return;
  const std::string icon = GetEffectIcon(d->directorData.effectIcon);
  for (std::size_t i = 0; i < NowEffectItemList.size(); ++i) {
    DirectorUpgardeEffectItem* line = NowEffectItemList[i].get();
    if (!line) continue;
    // At level 0 there is no current effect yet, so the level one text is shown in gray as a
    // preview. The line index doubles as the effect index, in the order ShowPanel laid the lines
    // out.
    if (d->level == 0) {
      line->ShowEffect(icon, d->GetLevelOneEffectExplain(static_cast<int>(i)), GrayMaterial);
    } else {
      line->ShowEffect(icon, d->GetCurLevelEffectExplain(static_cast<int>(i)), "");
    }
  }
}

// Unlocks or upgrades at once when the director can afford it, and otherwise offers to exchange
// for what is missing. Presses are ignored while an animation runs, at the full level and while a
// requirement is unmet.
void DirectorUpgardePanel::ButtonClick() {
  if (IsUpgrade || btnType == BtnType::Limit || btnType == BtnType::Max) return;
  DirectorManager* m = DirectorManager::Existing();
  if (!m) return;
  // The containment test has to come first, since the result of GetDiretor is used without a null
  // check.
  if (m->IsContainsDirector(DId) && m->GetDiretor(DId)->IsCanUpGrade()) {
    m->DirectorUpgrade(DId);
    return;
  }
  if (m_lstExchangeRes.empty()) return;
  // The payment may finish after the panel has moved on to another director or is gone. The
  // callback therefore keeps only the id and looks the manager up again.
  const int id = DId;
  auto paid = [id] {
    if (DirectorManager* registry = DirectorManager::Existing()) registry->DirectorUpgrade(id);
  };
  const std::string key = "Director_" + std::to_string(id);
  // The exchange is a replaceable callback, filled by RegisterDirectorPanelHooks; while it is
  // empty the press does nothing.
  if (exchange) exchange(key, m_lstExchangeRes, paid);
}

// Blocks the button and leaves the old numbers in view until the timer calls UpgradeAction. A
// second call restarts the countdown.
void DirectorUpgardePanel::PlayUpgradeAnimation() {
  if (!shown) return;
  IsUpgrade = true;
  played.push_back("Upgrade");
  upgradeLeft_ = kUpgradeSeconds;
}

// Starts two countdowns: one redraws the panel in the unlocked look, the other hides the
// animation. Only the second frees the button.
void DirectorUpgardePanel::PlayUnlockAnimation() {
  if (!shown) return;
  IsUpgrade = true;
  Show(UnlockAni, true);
  played.push_back("Ascension");
  unlock1Left_ = kUnlockRedrawSeconds;
  unlock2Left_ = kUnlockSeconds;
}

void DirectorUpgardePanel::UpgradeAction() {
  IsUpgrade = false;
  UpdatePanel(true, -2);
}

void DirectorUpgardePanel::UnlockAction1() { UpdatePanel(true, -2); }

void DirectorUpgardePanel::UnlockAction2() {
  IsUpgrade = false;
  Show(UnlockAni, false);
}

// Timers are stopped first, so no pending step can redraw a closed panel. UnlockAction2 then does
// the cleanup for either animation; without it, closing in the middle of one would leave the
// button blocked at the next showing.
void DirectorUpgardePanel::HidePanel() {
  upgradeLeft_ = unlock1Left_ = unlock2Left_ = -1;
  UnlockAction2();
  for (const auto& h : NowEffectItemList) {
    if (DirectorUpgardeEffectItem* line = h.get()) {
      line->gameObject()->SetActive(false);
      // Handing the line back lets the next ShowPanel reuse it instead of cloning the template
      // again.
      EffectItemList.emplace_back(line->gameObject());
    }
  }
  NowEffectItemList.clear();
  DirectorPanel* roster = Roster();
  if (roster && roster->IsActive) {
    UIManager::Instance()->SetPopUITop("ResPanel", PanelArgs{ResourcesType::Coin, ResourcesType::Diamond});
  } else {
    UIManager::Instance()->HideUI("ResPanel");
  }
  Show(Panel, false);
  shown = false;
}

DirectorUpgardePanelColorData DirectorUpgardePanel::GetColorData(int quality) const {
  auto it = ColorDic.find(quality);
  return it == ColorDic.end() ? DirectorUpgardePanelColorData{} : it->second;
}

// The first entry with the name wins. An unknown name gives an empty result, on which ShowEffect
// keeps the line's present sprite.
std::string DirectorUpgardePanel::GetEffectIcon(const std::string& name) const {
  for (const auto& [n, sprite] : EffectIconDatas) {
    if (n == name) return sprite;
  }
  return "";
}

void DirectorUpgardePanel::RegisterPrefab() {
  // Makes a repeated call harmless: the name is registered once.
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = Stretch(parent, kName);
    root->SetActive(false);
    auto* dim = root->AddComponent<engine::Image>();
    dim->color = {0, 0, 0, 0.55f};
    auto* p = root->AddComponent<DirectorUpgardePanel>();
    engine::Image* bg = Box(root->transform(), "Panel", {0, 0}, {640, 900}, Hex("2B3446"));
    p->Panel = bg->gameObject();
    p->Bg = bg;
    engine::Transform* body = bg->transform();
    p->BgBottom = Box(body, "BgBottom", {0, -330}, {640, 240}, Hex("1E2533"));
    p->NameBg = Box(body, "NameBg", {0, 390}, {480, 70}, Hex("15305A"));
    p->NameText = Label(p->NameBg->transform(), "NameText", {0, 0}, {460, 64}, 36);
    p->QuilyText = Label(body, "QuilyText", {-220, 320}, {160, 40}, 26);
    p->LvText = Label(body, "LvText", {220, 320}, {160, 40}, 26);
    engine::GameObject* head = Rect(body, "Head", {0, 190}, {220, 220});
    p->Icon = Box(head->transform(), "Icon", {0, 0}, {200, 200}, engine::Color::white());
    // Both animation portraits start with alpha 0. ShowPanel gives them the same sprite as Icon.
    p->AnimationIcon1 = Box(head->transform(), "AnimationIcon1", {0, 0}, {200, 200}, {1, 1, 1, 0});
    p->AnimationIcon2 = Box(head->transform(), "AnimationIcon2", {0, 0}, {200, 200}, {1, 1, 1, 0});
    p->IconMask = Box(head->transform(), "IconMask", {0, 0}, {200, 200}, Hex("0B0F18"))->gameObject();
    engine::Text* q = Label(head->transform(), "IconQ", {0, 0}, {200, 200}, 110);
    q->text = "?";
    p->IconQ = q->gameObject();
    // At 260 the glow reaches 30 beyond the 200 wide portrait on each side.
    p->UnlockAni = Box(head->transform(), "UnlockAni", {0, 0}, {260, 260}, {1, 0.9f, 0.4f, 0.35f})->gameObject();
    p->UnlockAni->SetActive(false);
    // The effect lines, one template.
    engine::GameObject* effects = Rect(body, "Effects", {0, 20}, {560, 120});
    engine::GameObject* line = Rect(effects->transform(), "EffectItem", {0, 0}, {560, 56});
    auto* item = line->AddComponent<DirectorUpgardeEffectItem>();
    item->EffecImage = Box(line->transform(), "EffecImage", {-250, 0}, {48, 48}, engine::Color::white());
    // This is the arrow a line keeps when its effect has no icon.
    item->EffecImage->sprite = "upgrade_up";
    item->EffectText = Label(line->transform(), "EffectText", {30, 0}, {500, 56}, 28);
    line->SetActive(false);
    p->EffectItem = line;
    // The card bar.
    engine::GameObject* slider = Rect(body, "_Slider", {0, -150}, {560, 50});
    p->_Slider = slider;
    p->card_T = Box(slider->transform(), "card_T", {-250, 0}, {44, 56}, Hex("8A48C8"));
    engine::Image* track = Box(slider->transform(), "Track", {30, 0}, {480, 36}, Hex("10151F"));
    p->CardHaveSlider = Box(track->transform(), "CardHaveSlider", {0, 0}, {476, 32}, Hex("2A6FA8"));
    // The filled type is what lets SetFillAmount show progress from 0 to 1 without resizing the
    // bar.
    p->CardHaveSlider->type = engine::Image::Type::Filled;
    p->CardHaveSlider->fillMethod = engine::Image::FillMethod::Horizontal;
    p->CardHaveText = Label(track->transform(), "CardHaveText", {0, 0}, {480, 36}, 24);
    // The cost row.
    engine::GameObject* res = Rect(body, "_ResPanel", {0, -220}, {560, 56});
    p->_ResPanel = res;
    engine::GameObject* group = Rect(res->transform(), "hGroup", {0, 0}, {560, 56});
    p->hGroup = group;
    p->cardType = Box(group->transform(), "cardType", {-200, 0}, {40, 50}, Hex("8A48C8"));
    p->CardNeedText = Label(group->transform(), "CardNeedText", {-120, 0}, {100, 50}, 28);
    Box(group->transform(), "CoinIcon", {40, 0}, {44, 44}, Hex("E8C050"))->sprite = "icon_Coin";
    p->CoinNeedText = Label(group->transform(), "CoinNeedText", {140, 0}, {160, 50}, 28);
    // The button.
    engine::GameObject* up = Rect(body, "_UpBtn", {0, -320}, {560, 100});
    p->_UpBtn = up;
    engine::Text* clickText = nullptr;
    p->ClickBtn = Press(up->transform(), "ClickBtn", {0, 0}, {360, 90}, Hex("2E7D32"), &clickText);
    p->ClickBtnText = clickText;
    // The tips sit under _UpBtn, so hiding the button for a locked director hides them too,
    // whatever their own flag says.
    engine::GameObject* tips = Rect(up->transform(), "lockDiamondTips", {0, -70}, {560, 40});
    p->lockDiamondTips = tips;
    p->txtOr = Label(tips->transform(), "txtOr", {-60, 0}, {100, 40}, 22);
    Box(tips->transform(), "DiamondIcon", {10, 0}, {34, 34}, Hex("60C8F0"))->sprite = "icon_Diamond";
    p->textNeedDiamond = Label(tips->transform(), "textNeedDiamond", {70, 0}, {80, 40}, 24);
    // Overlaps the cost row in height, which works because UpdatePanel never leaves both visible.
    engine::GameObject* limit = Rect(body, "_UnlockLimit", {0, -200}, {560, 80});
    p->_UnlockLimit = limit;
    p->UnlockLimitText = Label(limit->transform(), "UnlockLimitText", {0, 0}, {560, 80}, 28);
    engine::Text* closeText = nullptr;
    // Inside the window's corner, clear of the name and of what lies under the pop-up.
    p->CloseBtn = Press(body, "CloseBtn", {282, 408}, {56, 56}, Hex("B04040"), &closeText);
    closeText->text = "X";
    // The first value is the key GetColorData looks up: -1 for the gray and unknown looks, 1 and 2
    // for director qualities. A quality without a row gets default colours, so a new quality needs
    // a row here.
    p->ColorDatas = {
        {-1, Hex("3A3F4E"), Hex("BBBBBB"), "", Hex("2A2F3A"), Hex("101010")},
        {1, Hex("25467A"), Hex("7FC4FF"), "Coach_Rare", Hex("15305A"), Hex("0A1830")},
        {2, Hex("4B2A6E"), Hex("E0A0FF"), "Coach_Epic", Hex("3A1A5A"), Hex("1A0A2A")},
    };
    // One row for each type UpdateBtn can set. IndexColors empties this list, so later changes
    // must go to BtnColorDic.
    p->BtnColorDatas = {
        {BtnType::Unlock, Hex("E0A030"), Hex("7A5010"), Hex("3A2506")},
        {BtnType::LevelUp, Hex("2E7D32"), Hex("1A5A20"), engine::Color::white()},
        {BtnType::Limit, Hex("5A5F6E"), Hex("2A2F3A"), Hex("DDDDDD")},
        {BtnType::Max, Hex("5E5020"), Hex("3A3010"), Hex("FFE080")},
    };
    return root;
  });
}

}  // namespace driftholm

/*
 * Draws one survivor as a card and serves the places that show such cards. Survivor::Awake builds
 * the children once, ShowSurvivorCard fills them from the roster, the character and the colour
 * tables, and the two refresh methods redraw just the work line. A press runs through
 * OnToggleValueChanged, which calls the open SurvivorPanel before and after it changes the card.
 * SurvivorItem makes its card on first use, and CurSceneItem masks a slot while its survivor is at
 * building 16. A unique id of 0 means a survivor without a character in the scene.
 */
#include "game/panels/SurvivorCard.h"

#include <algorithm>

#include "engine/Tween.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/actors/SurvivorManager.h"
#include "game/actors/ActorOutlets.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/panels/SurvivorWidgets.h"
#include "game/panels/SurvivorPanel.h"
#include "game/ui/BtnAni.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using survivor_widgets::Translate;

// ---------------------------------------------------------------- the card's tables

const std::vector<QualityColorData>& DefaultQualityColors() {
  // One row for each quality from 1 to 5; they share a sprite and differ by tint alone.
  static const std::vector<QualityColorData> table = {
      {1, "panel_inner", {0.78f, 0.8f, 0.82f, 1}},  {2, "panel_inner", {0.36f, 0.78f, 0.4f, 1}},
      {3, "panel_inner", {0.3f, 0.58f, 0.95f, 1}},   {4, "panel_inner", {0.66f, 0.37f, 0.97f, 1}},
      {5, "panel_inner", {1.0f, 0.58f, 0.27f, 1}},
  };
  return table;
}

const std::vector<SurvivorTypeColorData>& DefaultSurvivorTypeColors() {
  // Type 1 has a colour here, but ShowSurvivorCard hides the tinted badge for it.
  static const std::vector<SurvivorTypeColorData> table = {
      {1, {0.5f, 0.5f, 0.5f, 1}, "badge"},  {2, {0.2f, 0.55f, 0.85f, 1}, "badge"},
      {3, {0.9f, 0.45f, 0.2f, 1}, "badge"},   {4, {0.55f, 0.4f, 0.25f, 1}, "badge"},
      {5, {0.3f, 0.7f, 0.6f, 1}, "badge"},
  };
  return table;
}

const std::vector<WorkStatusColorData>& DefaultWorkStatusColors() {
  // Keyed by building id, with kCooking and kAbnormal as extra keys for states that are not
  // places. Rows with an empty text get the building's own name instead; 10 and 15 bring their own
  // wording, which is why the callers exempt those two.
  static const std::vector<WorkStatusColorData> table = {
      {10, {0.45f, 0.45f, 0.5f, 1}, "Survivor_Work_Idle"},
      {11, {0.55f, 0.4f, 0.25f, 1}, ""},
      {12, {0.5f, 0.4f, 0.3f, 1}, ""},
      {13, {0.2f, 0.5f, 0.8f, 1}, ""},
      {14, {0.85f, 0.45f, 0.2f, 1}, ""},
      {15, {0.35f, 0.35f, 0.7f, 1}, "Survivor_Work_Sleep"},
      {16, {0.2f, 0.65f, 0.65f, 1}, ""},
      {Survivor::kCooking, {0.9f, 0.55f, 0.2f, 1}, "Survivor_Work_Cooking"},
      {Survivor::kAbnormal, {0.8f, 0.25f, 0.25f, 1}, "Survivor_Work_Abnormal"},
  };
  return table;
}

// ---------------------------------------------------------------- the card

void Survivor::Awake() {
  // ShowSurvivorCard calls this as well, so that a card can be filled at once. Without the flag a
  // second run would add all children and the toggle listener again.
  if (built_) return;
  built_ = true;
  using namespace survivor_widgets;
  engine::Transform* t = transform();
  // A size set by the creator is kept; only a card without a width gets 200 by 290.
  if (gameObject()->rectTransform()->sizeDelta().x <= 0) gameObject()->rectTransform()->SetSizeDelta({200, 290});
  // The two glows are made ahead of the background and are larger than the 200 by 290 card: 224
  // wide leaves 12 on each side, 212 leaves 6.
  engine::GameObject* fxo = Img(t, "fx", {0, 0}, {224, 314}, {1, 1, 1, 0.3f}, "")->gameObject();
  fxo->GetComponent<engine::Image>()->raycastTarget = false;
  fxo->SetActive(false);
  fx = engine::Handle<engine::GameObject>(fxo);
  engine::GameObject* fx2 = Img(t, "fx_2", {0, 0}, {212, 302}, {1, 1, 1, 0.5f}, "")->gameObject();
  fx2->GetComponent<engine::Image>()->raycastTarget = false;
  fx2->SetActive(false);
  fx_2 = engine::Handle<engine::GameObject>(fx2);
  qualityBg = engine::Handle<engine::Image>(Img(t, "qualityBg", {0, 0}, {200, 290}, {0.78f, 0.8f, 0.82f, 1}));
  auto* toggle = gameObject()->AddComponent<engine::Toggle>();
  itemBtn = engine::Handle<engine::Toggle>(toggle);
  AddPressFeedback(toggle);
  iconHead = engine::Handle<engine::Image>(Img(t, "iconHead", {0, 55}, {120, 120}, Color::white()));
  // The pictures lying over the card take no raycasts, so a press on them is left to the toggle.
  iconHead->raycastTarget = false;
  survivorTypeBg = engine::Handle<engine::Image>(Img(t, "survivorTypeBg", {-72, 118}, {48, 48}, Color::white()));
  survivorTypeBg->raycastTarget = false;
  survivorType = engine::Handle<engine::Image>(Img(survivorTypeBg->transform(), "survivorType", {0, 0}, {48, 48}, Color::white()));
  survivorType->raycastTarget = false;
  survivorType1 = engine::Handle<engine::Image>(Img(t, "survivorType1", {72, 118}, {32, 32}, Color::white()));
  survivorType1->raycastTarget = false;
  iconName = engine::Handle<engine::TextGraphic>(Label(t, "iconName", {0, -28}, {190, 36}, 26, {0.1f, 0.1f, 0.15f, 1}));
  bonusText = engine::Handle<engine::TextGraphic>(Rich(t, "bonusText", {0, -72}, {190, 52}, 18));
  bonusText->color = {0.1f, 0.1f, 0.15f, 1};
  engine::Image* work = Img(t, "curworkType", {0, -122}, {190, 34}, {0.45f, 0.45f, 0.5f, 1});
  work->raycastTarget = false;
  curworkType = engine::Handle<engine::Image>(work);
  curWorkText = engine::Handle<engine::TextGraphic>(Label(work->transform(), "curWorkText", {0, 0}, {190, 34}, 20));
  // The nesting TickArea, TickBg, tick matters: TickArea() climbs exactly two parents from the
  // tick to find this object.
  engine::GameObject* area = Rect(t, "TickArea", {70, -10}, {48, 48});
  engine::Image* tickBg = Img(area->transform(), "TickBg", {0, 0}, {44, 44}, {1, 1, 1, 0.85f}, "badge");
  tickBg->raycastTarget = false;
  engine::Image* tickImage = Img(tickBg->transform(), "tick", {0, 0}, {36, 36}, {0.2f, 0.75f, 0.3f, 1}, "badge");
  tickImage->raycastTarget = false;
  tick = engine::Handle<engine::GameObject>(tickImage->gameObject());
  tickImage->gameObject()->SetActive(false);
  engine::GameObject* finger = Img(t, "UINoviceFinger", {40, -40}, {60, 60}, Color::white(), "finger")->gameObject();
  finger->GetComponent<engine::Image>()->raycastTarget = false;
  finger->SetActive(false);
  isAdded = uniqueId != 0;
  toggle->onValueChanged.Add([this](bool on) { OnToggleValueChanged(on); }, this);
}

// The first matching row wins, and an unknown id gives a default record instead of an error.
WorkStatusColorData Survivor::GetWorkStatusColorData(int buildingId) const {
  for (const auto& r : workStatusDatas) {
    if (r.buildingId == buildingId) return r;
  }
  return {};
}

QualityColorData Survivor::GetColorData(int Quily) const {
  for (const auto& r : colorDatas) {
    if (r.quality == Quily) return r;
  }
  return {};
}

SurvivorTypeColorData Survivor::GetSurvivorTypeColorData(int SurvivorType) const {
  for (const auto& r : survivorTypeDatas) {
    if (r.survivorType == SurvivorType) return r;
  }
  return {};
}

// A survivor without bonuses gets the translated "no skill" text, so the line is not left blank.
std::string Survivor::JudgeGetString(const std::string& explain) const {
  return explain.empty() ? Translate(G::dc().Ltext.TextData.Text_NoSkill) : explain;
}

// Null when the tick or one of its two parents is missing; callers test for that.
engine::GameObject* Survivor::TickArea() const {
  engine::Transform* t = tick ? tick->transform()->parent() : nullptr;
  t = t ? t->parent() : nullptr;
  return t ? t->gameObject() : nullptr;
}

// With buildingName set, the name from the building data replaces the record's text, and an
// unknown building leaves the line empty. The colour comes from the record either way.
void Survivor::ShowWorkRecord(const WorkStatusColorData& record, bool buildingName) {
  if (curworkType) curworkType->color = record.bgColor;
  std::string text = Translate(record.workName);
  if (buildingName) {
    const BuildingModel* building = UpgradeManager::Instance()->FindBuildingData(record.buildingId);
    text = building ? Translate(building->name) : std::string();
  }
  survivor_widgets::SetText(curWorkText.get(), text);
}

void Survivor::ShowSurvivorCard(int surId, int uniId, bool isExplore) {
  Awake();
  // A card hidden for a survivor that had gone comes back when its slot shows someone else.
  gameObject()->SetActive(true);
  if (tick) tick->SetActive(false);
  auto* roster = SurvivorManager::Instance();
  uniqueId = uniId;
  survivorId = surId;
  quality = static_cast<SurvivorQuality>(roster->GetSurvivorIdToQuality(surId));
  type = roster->GetSurvivorType(surId);
  // Only a survivor with a unique id has a character and so a work line; for id 0 the line is
  // hidden and its text cleared.
  if (uniId != 0) {
    if (curworkType) curworkType->gameObject()->SetActive(true);
    Character* c = CharacterManager::Instance()->GetCharacter(uniId);
    // The character is gone, so the card hides and the rest is not redrawn. The new ids are
    // already stored by then.
    if (!c) {
      gameObject()->SetActive(false);
      return;
    }
    // The abnormal state takes the place of the workplace only for exploration; elsewhere the card
    // goes on naming the building.
    if (c->IsAbnormalState() && isExplore) {
      ShowWorkRecord(GetWorkStatusColorData(kAbnormal), false);
    } else {
      inBuildId = c->buildId;
      const WorkStatusColorData record = GetWorkStatusColorData(inBuildId);
      // A survivor at building 13 shows that building's name, while one at 10 shows the record's
      // own "Survivor_Work_Idle" text.
      ShowWorkRecord(record, record.buildingId != 15 && record.buildingId != 10);
    }
  } else {
    if (curworkType) curworkType->gameObject()->SetActive(false);
    survivor_widgets::SetText(curWorkText.get(), "");
  }
  const SurvivorData* data = roster->GetSurvivorData(surId);
  if (iconHead) iconHead->sprite = data ? data->headIconName : std::string();
  const QualityColorData q = GetColorData(static_cast<int>(quality));
  if (qualityBg) {
    qualityBg->sprite = q.SpriteName;
    // A colour with alpha 0 would make the background vanish, so it falls back to the same grey as
    // quality 1.
    qualityBg->color = q.bgColor.a > 0 ? q.bgColor : Color{0.78f, 0.8f, 0.82f, 1};
  }
  const SurvivorTypeColorData career = GetSurvivorTypeColorData(static_cast<int>(type));
  if (survivorTypeBg) {
    // The survivorType picture is a child of this badge and disappears with it, which leaves
    // survivorType1 as the only type mark for type 1.
    survivorTypeBg->gameObject()->SetActive(career.survivorType != 1);
    survivorTypeBg->color = career.bgColor;
  }
  if (survivorType) survivorType->sprite = career.MaskSpriteName;
  if (survivorType1) survivorType1->sprite = career.MaskSpriteName;
  // Half scale draws the 48 wide picture 24 wide, so the badge's colour shows around it.
  if (survivorType) survivorType->transform()->SetLocalScale({0.5f, 0.5f, 1});
  survivor_widgets::SetText(iconName.get(), roster->GetSurvivorName(surId));
  std::string bonus;
  // The bonus text is given the quality's colour. Without survivor data the string stays empty,
  // and JudgeGetString then supplies the fallback.
  if (data) bonus = SurvivorData::GetGetBonusesString(data->GetBonuses(*roster), q.bgColor);
  survivor_widgets::SetText(bonusText.get(), JudgeGetString(bonus));
}

// Redraws only the work line and takes the exploration mode from the IsExplore member. Unlike
// ShowSurvivorCard it leaves the card as it is when the character cannot be found.
void Survivor::RrefreshWorkStatus(int /*surId*/, int uniId) {
  if (uniId == 0) return;
  Character* c = CharacterManager::Instance()->GetCharacter(uniId);
  if (!c) return;
  if (c->IsAbnormalState() && IsExplore) {
    ShowWorkRecord(GetWorkStatusColorData(kAbnormal), false);
    return;
  }
  inBuildId = c->buildId;
  const WorkStatusColorData record = GetWorkStatusColorData(inBuildId);
  ShowWorkRecord(record, record.buildingId != 15 && record.buildingId != 10);
}

// Takes the unique id and looks up the survivor id from it. The toggle is switched off at the end,
// so this card's own toggle takes no presses.
void Survivor::ExploreShowInit(int uid) {
  survivorId = SurvivorManager::Instance()->UniqueIdByGetSurvivorId(uid);
  IsExplore = true;
  ShowSurvivorCard(survivorId, uid, true);
  isSelected = false;
  if (tick) tick->SetActive(false);
  if (itemBtn) itemBtn->SetInteractable(false);
}

// Relies on the uniqueId stored by the last ShowSurvivorCard, so the card must have been shown
// before. It is hidden when that character no longer exists.
void Survivor::ExploreRrefresh() {
  if (curworkType) curworkType->gameObject()->SetActive(true);
  Character* c = CharacterManager::Instance()->GetCharacter(uniqueId);
  if (!c) {
    gameObject()->SetActive(false);
    return;
  }
  if (IsExplore && (c->IsAbnormalState() || c->IsCooking)) {
    // When both states hold, abnormal wins over cooking.
    ShowWorkRecord(GetWorkStatusColorData(c->IsAbnormalState() ? kAbnormal : kCooking), false);
    return;
  }
  const WorkStatusColorData record = GetWorkStatusColorData(c->buildId);
  ShowWorkRecord(record, record.buildingId != 15 && record.buildingId != 10);
}

void Survivor::OnToggleValueChanged(bool isOn) {
  if (auto* ui = UIManager::Instance()) {
    // The panel hears of the press first, before the glow, scale and tick of this card change.
    if (auto* panel = ui->GetPanel<SurvivorPanel>("SurvivorPanel")) panel->OnSurvivorClicked(this);
  }
  // A survivor already in the scene gets the tick but neither glow nor enlargement.
  if (!isAdded && fx && fx_2) {
    fx->SetActive(isOn);
    fx_2->SetActive(isOn);
    // Grows the card to 1.1 times its size when selected and brings it back to 1 when not, over a
    // quarter of a second.
    engine::Tween::DOScale(transform(), isOn ? 1.1f : 1.0f, 0.25f);
    // The colours are set only when switching on, since switching off hides both glow objects.
    if (isOn) {
      // The selection glow by quality: purple and orange have their own, the rest share one.
      Color outer{138 / 255.0f, 214 / 255.0f, 250 / 255.0f, 76 / 255.0f};
      Color inner{219 / 255.0f, 1, 1, 1};
      if (quality == SurvivorQuality::Purple) {
        outer = {167 / 255.0f, 95 / 255.0f, 248 / 255.0f, 76 / 255.0f};
        inner = {250 / 255.0f, 136 / 255.0f, 250 / 255.0f, 1};
      } else if (quality == SurvivorQuality::Orange) {
        outer = {1, 148 / 255.0f, 69 / 255.0f, 76 / 255.0f};
        inner = {1, 216 / 255.0f, 69 / 255.0f, 1};
      }
      if (auto* image = fx->GetComponent<engine::Image>()) image->color = outer;
      if (auto* image = fx_2->GetComponent<engine::Image>()) image->color = inner;
    }
  }
  if (tick) tick->SetActive(isOn);
  if (auto* ui = UIManager::Instance()) {
    // Called last, when this card's tick and glow already show the new state.
    if (auto* panel = ui->GetPanel<SurvivorPanel>("SurvivorPanel")) panel->UpdateTogglesInteractable();
  }
}

// Switches the toggle and the tick area together, so a card that cannot be picked shows no empty
// tick box.
void Survivor::OpenOrBanButton(bool isOpen) {
  if (itemBtn) itemBtn->SetInteractable(isOpen);
  if (engine::GameObject* area = TickArea()) area->SetActive(isOpen);
}

void Survivor::HideTickEffect() {
  if (engine::GameObject* area = TickArea()) area->SetActive(false);
  if (itemBtn) itemBtn->SetInteractable(false);
  // Goes further than OpenOrBanButton(false) by stopping the press animation too;
  // OpenOrBanButton(true) does not turn that back on.
  if (auto* press = gameObject()->GetComponent<ToggleAni>()) press->SetEnabled(false);
}

// Not a plain getter: it recomputes isAdded from uniqueId and stores it, replacing a value set
// from outside.
bool Survivor::isScene() {
  isAdded = uniqueId != 0;
  return isAdded;
}

void Survivor::OnClick() {
  isSelected = !isSelected;
  // Only selecting touches the tick here. It is taken away by OnToggleValueChanged, ShowOrHideTick
  // or Clear.
  if (isSelected && tick) tick->SetActive(true);
}

void Survivor::ShowOrHideTick(bool isShow) {
  isSelected = isShow;
  if (tick) tick->SetActive(isShow);
}

void Survivor::Clear() {
  isSelected = false;
  if (tick) tick->SetActive(false);
}

// ---------------------------------------------------------------- slots

Survivor* SurvivorItem::Card() {
  // Makes the card on first use and returns the same one afterwards, so a slot refreshed many
  // times still has a single card.
  if (Survivor* s = survivor.get()) return s;
  // A slot without a survivorTrans carries the card directly.
  engine::Transform* parent = survivorTrans ? survivorTrans.get() : transform();
  engine::GameObject* card = survivor_widgets::Rect(parent, "Survivor", {0, 0}, {200, 290});
  survivor = engine::Handle<Survivor>(card->AddComponent<Survivor>());
  return survivor.get();
}

void SurvivorItem::RefreshSurvivor(int id) {
  Survivor* card = Card();
  // The unique id 0 marks a survivor not in the scene, so the work line stays hidden and a press
  // shows the selection glow.
  card->ShowSurvivorCard(id, 0, false);
  card->isAdded = false;
  // The finger appears only on the survivor named in the configuration and only while
  // IsSurvivorGuide gives false. The test of gd has to come before globalBase is read through it.
  if (!actor_outlets::IsSurvivorGuide() && G::dc().gd && id == G::dc().gd->globalBase.GuidanceChooceSurvivorId) {
    if (engine::Transform* f = card->transform()->Find("UINoviceFinger")) f->gameObject()->SetActive(true);
  }
}

void SurvivorItem::RefreshSurvivorSecene(int id, int unique) {
  Survivor* card = Card();
  card->ShowSurvivorCard(id, unique, false);
  card->isAdded = unique != 0;
  // A reused card may still be at the 1.1 scale of an earlier selection.
  card->transform()->SetLocalScale({1, 1, 1});
}

void SurvivorItem::RefreshWorkStatus(int id, int unique) { Card()->RrefreshWorkStatus(id, unique); }

// ---------------------------------------------------------------- exploration mask

void CurSceneItem::Start() {
  if (maskBtn) {
    maskBtn->onClick.Add(
        [this] {
          // The flag is tested at the moment of the press, so one listener stays right however
          // often GetWorkStatus changes it.
          if (explore) ToastManager::Show(Translate(G::dc().Ltext.ToastData.Toast_SurvivorsExplore), 1);
        },
        this);
  }
}

// Only stores the ids; the mask changes when GetWorkStatus is called next.
void CurSceneItem::Init(int id, int uniqueId) {
  survivorId = id;
  unique = uniqueId;
}

WorkStatusData CurSceneItem::GetWorkStatusColorData(int buildingId) const {
  for (const auto& r : workStatusDatas) {
    if (r.buildingId == buildingId) return r;
  }
  return {};
}

void CurSceneItem::GetWorkStatus() {
  Character* c = CharacterManager::Instance()->GetCharacter(unique);
  // A missing character is looked up as building 0.
  const WorkStatusData record = GetWorkStatusColorData(c ? c->buildId : 0);
  // 16 is the one building id that raises the mask, and its name from the building data becomes
  // the mask's text.
  explore = record.buildingId == 16;
  if (maskBtn) maskBtn->gameObject()->SetActive(explore);
  if (explore) {
    const BuildingModel* boat = UpgradeManager::Instance()->FindBuildingData(16);
    survivor_widgets::SetText(maskTxt.get(), boat ? Translate(boat->name) : std::string());
  }
  if (auto* item = gameObject()->GetComponent<SurvivorItem>()) {
    // Reads the handle and does not call Card(), so a status check never creates a card. The tick
    // area gives way to the mask and comes back with the next check after exploration.
    if (Survivor* card = item->survivor.get()) {
      if (engine::GameObject* area = card->TickArea()) area->SetActive(!explore);
    }
  }
}

// ---------------------------------------------------------------- the HUD button

void SurvivorButton::Awake() {
  using namespace survivor_widgets;
  // Uses the child of that name if it has a text and otherwise makes a label, so a prepared HUD
  // button keeps its own layout. The last argument is the font size.
  auto find = [&](const char* name, Vec2 pos, int size) {
    if (engine::Transform* t = transform()->Find(name)) {
      if (auto* g = t->gameObject()->GetComponent<engine::TextGraphic>()) return engine::Handle<engine::TextGraphic>(g);
    }
    return engine::Handle<engine::TextGraphic>(Label(transform(), name, pos, {140, 30}, size));
  };
  // A HUD element that already has its label keeps it as the button's label.
  if (!transform()->Find("sur_Text")) {
    if (engine::Transform* label = transform()->Find("Label")) {
      if (auto* g = label->gameObject()->GetComponent<engine::TextGraphic>()) sur_Text = engine::Handle<engine::TextGraphic>(g);
    }
  }
  if (!sur_Text) sur_Text = find("sur_Text", {0, -8}, 22);
  sur_time = find("sur_time", {0, -8}, 22);
  curSurvivors = find("curSurvivors", {0, 22}, 20);
  engine::Button* button = gameObject()->GetComponent<engine::Button>();
  if (!button) button = gameObject()->AddComponent<engine::Button>();
  survivorButton = engine::Handle<engine::Button>(button);
  button->onClick.Add([this] { BtnClick(); }, this);
  if (auto* dots = RedDotMgr::Instance()) {
    // The callback captures nothing, so it does not depend on this button's lifetime. It asks
    // IsNull first to avoid reaching for a manager that is not there.
    dots->AddRedDotCallBack(RedDotTag::SurvivorButton, [] {
      return !SurvivorGameManager::IsNull() && SurvivorGameManager::Instance()->isReady;
    });
  }
  ReloadLanguage();
  // The call above sets the text now; this listener sets it again whenever the language is
  // reloaded.
  if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
}

void SurvivorButton::ReloadLanguage() { survivor_widgets::SetText(sur_Text.get(), Translate(G::dc().Ltext.TextData.Text_Survivor)); }

void SurvivorButton::BtnClick() { OpenSurvivors(); }

void SurvivorButton::OpenSurvivors() {
  auto* ui = UIManager::Instance();
  if (!ui) return;
  // The red dot reads the same flag, so a button with the dot leads to the panel and one without
  // it to the tips.
  if (SurvivorGameManager::Instance()->isReady) {
    ui->ShowPopUI("SurvivorPanel", PanelArgs{1});
  } else {
    ui->ShowPopUI("SurvivorTips");
  }
}

}  // namespace driftholm

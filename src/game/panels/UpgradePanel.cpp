/*
 * Runs the bottom sheet where a building and its units are upgraded. ShowPanel takes a building id
 * and perhaps a unit id, UpdateBuildingView binds header, tiles and director cards, and
 * SelectedUnitOnClick passes the chosen unit to the detail view, the camera and the previews. Taps
 * go to UpgradeManager; its refresh callback only marks the panel dirty, and Update redraws it.
 * The header, tiles and detail keep raw pointers to the manager's models and do not own them.
 * Guide and hold flags are shared through ToolUpgradePanel.
 */
#include "game/panels/UpgradePanel.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/Camera.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Mask.h"
#include "game/actors/DirectorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/BuildSceneBase.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/core/Ids.h"
#include "game/buildings/ToolUpgradePanel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/buildings/UpgradeTipsMgr.h"
#include "game/core/AudioManager.h"
#include "game/core/CameraManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/panels/DirectorPanel.h"
#include "game/panels/PanelWidgets.h"
#include "game/panels/ShortageTips.h"
#include "game/ui/BtnAni.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/SceneCanvas.h"
#include "game/ui/Toast.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// Dark text for the panel's light grounds.
const engine::Color kInk = widgets::Rgb(40, 52, 80);
}  // namespace

namespace {
// A director whose cards do not come from chests before it is unlocked shows the shop look.
bool IsShopLook(int directorId) {
  DirectorManager* m = DirectorManager::Existing();
  // The id is tested before the director is fetched, so an unknown director, or no manager yet,
  // gives the ordinary look.
  Director* d = m && m->IsContainsDirector(directorId) ? m->GetDiretor(directorId) : nullptr;
  return d && !d->directorData.ChestCanOpen_NoUnlock;
}
}  // namespace

using namespace widgets;

namespace {
const auto& L() { return G::dc().Ltext; }
UpgradeManager* Model() { return UpgradeManager::Instance(); }
// This helper and the ones below do nothing on an empty handle, so a view can be refreshed
// whichever of its widgets exist.
void SetText(const engine::Handle<engine::Text>& h, const std::string& s) {
  if (engine::Text* t = h.get()) t->text = s;
}
void SetColor(const engine::Handle<engine::Text>& h, engine::Color c) {
  if (engine::Text* t = h.get()) t->color = c;
}
void Show(const engine::Handle<engine::GameObject>& h, bool on) {
  if (engine::GameObject* g = h.get()) g->SetActive(on);
}
template <class C>
void ShowC(const engine::Handle<C>& h, bool on) {
  if (C* c = h.get()) c->gameObject()->SetActive(on);
}
// Tells the object's own switch, not whether its parents are active: a widget inside a hidden
// sheet can still count as shown.
bool Shown(const engine::Handle<engine::GameObject>& h) { return h && h->activeSelf(); }
template <class C>
bool ShownC(const engine::Handle<C>& h) {
  return h && h->gameObject()->activeSelf();
}
std::string AmountText(const Currency& c) { return c.GetValueOmit(); }
engine::Color CostColor(bool enough) { return Hex(enough ? "#27253D" : "#AA5C5B"); }
// On the upgrade button: light on its dark green (enough) or grey (short) ground.
engine::Color ButtonCostColor(bool enough) { return Hex(enough ? "#FFFFFF" : "#FFE0DA"); }
// Serves as both the distance between tile rows and the scroll step in SelectedUnitOnClick, so the
// two stay in line.
constexpr float kTileRow = 140;
constexpr int kTileColumns = 5;
}  // namespace

// ================================================================ header

void UIBuildingItem::Build(engine::Transform* parent) {
  engine::GameObject* r = Rect(parent, "BuildingItem", {0, 250}, {730, 110});
  AddImage(r, Hex("#D5E1F7"));
  root = engine::Handle<engine::GameObject>(r);
  engine::Transform* t = r->transform();
  imgBuildIcon = engine::Handle<engine::Image>(AddImage(Rect(t, "imgBuildIcon", {-315, 0}, {90, 90}), engine::Color::white()));
  txtBuildingName = engine::Handle<engine::Text>(AddText(t, "txtBuildingName", {-130, 30}, {260, 40}, 30, engine::TextAnchor::MiddleLeft));
  txtLevel = engine::Handle<engine::Text>(AddText(t, "txtLevel", {60, 30}, {120, 40}, 26));
  engine::GameObject* prog = Rect(t, "progress", {-60, -20}, {300, 28});
  AddImage(prog, Rgb(60, 64, 80));
  progress = engine::Handle<engine::GameObject>(prog);
  imgProgress = engine::Handle<engine::Image>(AddImage(Rect(prog->transform(), "imgProgress", {0, 0}, {300, 28}), Rgb(0, 128, 28)));
  imgProgress->type = engine::Image::Type::Filled;
  txtProgress = engine::Handle<engine::Text>(AddText(prog->transform(), "txtProgress", {0, 0}, {300, 28}, 22));
  max = engine::Handle<engine::GameObject>(Rect(t, "max", {240, 0}, {160, 60}));
  // UpdateProgressFull finds this label by its name "Text" to translate it.
  AddText(max->transform(), "Text", {0, 0}, {160, 60}, 28);
  engine::GameObject* stars = Rect(t, "limitedStar", {240, 40}, {160, 30});
  limitedStar = engine::Handle<engine::GameObject>(stars);
  txtLimitStar = engine::Handle<engine::Text>(AddText(stars->transform(), "txtLimitStar", {0, 0}, {160, 30}, 22));
  engine::GameObject* need = Rect(t, "buildNeedTime", {60, -20}, {150, 30});
  buildNeedTime = engine::Handle<engine::GameObject>(need);
  txtNeedTime = engine::Handle<engine::Text>(AddText(need->transform(), "txtNeedTime", {0, 0}, {150, 30}, 22));
  // The header's texts stand on its light ground.
  for (engine::Text* text : {txtBuildingName.get(), txtLevel.get(), txtLimitStar.get(), txtNeedTime.get()}) text->color = kInk;
  for (int i = 0; i < 3; ++i) {
    txtCosts.emplace_back(AddText(t, ("txtCost_" + std::to_string(i)).c_str(), {-120.0f + 110 * i, -20}, {110, 30}, 22));
  }
  btnUpgrade = engine::Handle<engine::Button>(AddButton(t, "btnUpgrade", {255, -10}, {170, 64}, Rgb(52, 190, 92)));
  // Lies exactly over btnUpgrade. UpdateValue hides one whenever the building's state calls for
  // the other.
  btnMaking = engine::Handle<engine::Button>(AddButton(t, "btnMaking", {255, -10}, {170, 64}, Rgb(58, 134, 230), 22));
  engine::GameObject* making = btnMaking->gameObject();
  imgTimeProgress = engine::Handle<engine::Image>(AddImage(Rect(making->transform(), "imgTimeProgress", {0, -26}, {150, 8}), Rgb(255, 210, 80)));
  imgTimeProgress->type = engine::Image::Type::Filled;
  txtBuildingTime = engine::Handle<engine::Text>(LabelOf(btnMaking.get()));
  handGuide = engine::Handle<engine::GameObject>(Rect(t, "handGuide", {255, -50}, {60, 60}));
  AddImage(handGuide.get(), engine::Color::white());
  // Init: the bindings and the first look.
  btnUpgrade->onClick.Add([this] { UpgradeBtnOnClick(); }, btnUpgrade.get());
  btnMaking->onClick.Add([this] { MakingBtnOnClick(); }, btnMaking.get());
  Show(progress, true);
  ShowC(btnUpgrade, false);
  Show(max, false);
  Show(handGuide, false);
}

void UIBuildingItem::ShowStartValue(BuildingModel* building) {
  cacheModel = building;
  // Makes the first UpdateValue go straight to the cost view when the building's progress is
  // already full, without playing the bar up to the end first. UpdateValue clears the flag when it
  // gets to its last line.
  isFinishProgress = true;
  isShowCost = false;
  if (!building) return;
  SetText(txtBuildingName, Tr(building->name));
  if (imgBuildIcon) imgBuildIcon->sprite = building->icon;
  SetText(txtNeedTime, FormatTimeHMS(building->levelConfig ? building->levelConfig->makeNeedTime : 0));
  UpdateValue();
  UpdateMakingTime(building->id);
}

// Three states are told apart: under construction, progress still short of full, and progress
// full. In the last one the bar may stay for a moment, so that its fill can run to the end before
// UpdateProgressFull swaps it for the button.
void UIBuildingItem::UpdateValue() {
  BuildingModel* b = cacheModel;
  if (!b) return;
  SetText(txtLevel, Tr(L().TextData.Text_lv) + std::to_string(b->level));
  if (b->isMaking) {
    ShowC(btnUpgrade, false);
    Show(progress, false);
    Show(limitedStar, false);
    Show(buildNeedTime, false);
    Show(max, false);
    for (auto& c : txtCosts) ShowC(c, false);
    ShowC(btnMaking, true);
    // The return skips the bar and button logic below, which would otherwise bring back widgets
    // hidden here. It also leaves isFinishProgress as it was.
    return;
  }
  ShowC(btnMaking, false);
  // Compared exactly, so the model has to store 1 itself for a finished building; a value a hair
  // below keeps the bar.
  if (b->progress != 1) {
    Show(max, false);
    ShowC(btnUpgrade, false);
    Show(progress, true);
    for (auto& c : txtCosts) ShowC(c, false);
  } else {
    Show(handGuide, ToolUpgradePanel::isBuildTaskGuide);
    isShowCost = true;
    UpdateCostStatus();
    // Without that flag the bar, if shown, is left alone here, and the tween below calls
    // UpdateProgressFull when the fill arrives at 1.
    if (isFinishProgress) UpdateProgressFull();
  }
  if (Shown(progress)) {
    // The text follows the model's progress, not the animated fill.
    const float p = b->progress;
    // Rounded down so that 0.996 reads 99% and not 100% while something is still to do; values
    // above 1 are capped at 100.
    SetText(txtProgress, std::to_string(std::min(static_cast<int>(std::floor(p * 100)), 100)) + "%");
    if (imgProgress) {
      engine::Image* img = imgProgress.get();
      // A refresh can come while the last fill is still moving. Two tweens on one image would pull
      // it to different values.
      engine::Tween::Kill(img);
      engine::Tween::To<float>(
          img, [img] { return img->fillAmount(); }, [img](float v) { img->SetFillAmount(v); }, p, 0.2f)
          .OnUpdate([this, img] {
            if (img->fillAmount() == 1) UpdateProgressFull();
          });
    }
  }
  // The star limit and the build time belong to the upgrade button, so they follow its visibility.
  // A limited building shows the stars, an unlimited one the time, and one at its top level
  // neither.
  const bool a = ShownC(btnUpgrade);
  Show(limitedStar, a && b->isLimited && !b->isMaxLevel());
  Show(buildNeedTime, a && !b->isLimited && !b->isMaxLevel());
  // Grey stands for the star limit alone. Missing resources do not grey the button, since a tap
  // then still leads to the diamond exchange.
  Style(btnUpgrade.get(), b->isLimited ? ButtonStyle::Gray : ButtonStyle::GreenShiny);
  isFinishProgress = false;
}

// Reached directly from UpdateValue or from the fill tween's last step. It replaces the bar by the
// max label or the upgrade button.
void UIBuildingItem::UpdateProgressFull() {
  BuildingModel* b = cacheModel;
  if (!b) return;
  Show(progress, false);
  // Emptied while hidden, so the bar of the next level fills from zero and not down from full.
  if (imgProgress) imgProgress->SetFillAmount(0);
  if (b->isMaxLevel()) {
    Show(max, true);
    if (engine::Transform* label = max->transform()->Find("Text")) {
      label->gameObject()->GetComponent<engine::Text>()->text = Tr(L().ButtonData.Button_Max);
    }
    ShowC(btnUpgrade, false);
  } else {
    ShowC(btnUpgrade, true);
    SetText(LabelOf(btnUpgrade.get()) ? engine::Handle<engine::Text>(LabelOf(btnUpgrade.get())) : engine::Handle<engine::Text>(),
            Tr(L().ButtonData.Button_Upgrade));
    if (b->isLimited) {
      Show(limitedStar, true);
      SetText(txtLimitStar, std::to_string(b->GetCurLimitValue()));
    }
  }
  // Reads the star widget's state, so it has to come after the branch above that may switch it on.
  Show(buildNeedTime, !Shown(limitedStar) && !b->isMaxLevel());
  UpdateCostStatus();
}

void UIBuildingItem::UpdateCostStatus() {
  BuildingModel* b = cacheModel;
  const std::vector<ResData>* costs = b && b->levelConfig ? &b->levelConfig->cost : nullptr;
  for (std::size_t i = 0; i < txtCosts.size(); ++i) {
    // The order of the tests matters: with no building, costs is null and the model is not
    // touched. Labels past the end of the cost list are hidden.
    const bool on = isShowCost && costs && i < costs->size() && !b->isMaxLevel();
    ShowC(txtCosts[i], on);
    if (!on) continue;
    const ResData& cost = (*costs)[i];
    ShowCost(txtCosts[i].get(), ToName(cost.eType), AmountText(cost.GetCurrency()));
    // The flag list may be shorter than the cost list; a cost without a flag counts as not
    // affordable.
    const bool enough = i < b->lstIsEnoughRes.size() && b->lstIsEnoughRes[i];
    SetColor(txtCosts[i], CostColor(enough));
  }
}

void UIBuildingItem::UpdateMakingTime(int id) {
  BuildingModel* b = cacheModel;
  // The shared timer callback passes on ids of other buildings and units too, so an id that is not
  // this building's is ignored.
  if (!b || !Shown(root) || !b->isMaking || id != b->id) return;
  auto timer = BuildingMakeTime::GetMakeTime(id);
  if (!timer) return;
  SetText(txtBuildingTime, timer->showTime);
  if (imgTimeProgress) imgTimeProgress->SetFillAmount(timer->makeProgress);
}

// A limited building gets just the toasts. Otherwise the missing resources are collected: with
// none missing the upgrade starts at once, with some the player is offered to cover them with
// diamonds.
void UIBuildingItem::UpgradeBtnOnClick() {
  BuildingModel* b = cacheModel;
  if (!b) return;
  // The tap is what the guide hand asked for, so the hint ends here even when the upgrade itself
  // cannot start.
  ToolUpgradePanel::isBuildTaskGuide = false;
  Show(handGuide, false);
  if (b->isLimited) {
    ToastManager::Show(Tr(L().ToastData.Toast_NO_STAR), 1);
    ToastManager::ShowExtra(Tr(L().ToastData.Toast_NO_STAR_Extra));
    return;
  }
  std::vector<shortage::Need> needs;
  if (b->levelConfig) {
    for (std::size_t i = 0; i < b->levelConfig->cost.size(); ++i) {
      if (i < b->lstIsEnoughRes.size() && b->lstIsEnoughRes[i]) continue;
      const ResData& cost = b->levelConfig->cost[i];
      const Currency& have = G::dc().GetItems(std::string(ToName(cost.eType)));
      // The flags were cached earlier, so the real stock is asked again. If it does suffice, the
      // mismatch is logged and the cost is not counted as missing, which keeps a stale flag from
      // charging diamonds.
      if (have.Enough(cost.GetCurrency())) {
        engine::Log::Error("计算出错！！");
        continue;
      }
      needs.push_back({cost.eType, Currency::GetDistanceValue(cost.GetCurrency(), have)});
    }
  }
  // The callback further down may run long after this tap. It captures the id by value and so
  // depends neither on this item nor on the building cached at that time.
  const int id = b->id;
  if (needs.empty()) {
    Model()->UpgradeBuilding(id);
    return;
  }
  shortage::ShowDiamondExchange({"building_making", id, Tr(L().TextData.ResourceLackOfBuilding), std::move(needs),
                                 "BuildingUpgrade", [id] { UpgradeManager::Instance()->UpgradeBuilding(id); }});
}

void UIBuildingItem::MakingBtnOnClick() {
  if (cacheModel) upgrade_outlets::ShowPopUI("BuildingMakePanel", {cacheModel->id});
}

// ================================================================ tiles

void UIUnitItem::Build(engine::Transform* parent, int index) {
  // Index 7 has column 2 and row 1 and gives (0, -140). This is a first place only;
  // UpdateBuildingView sets the shown tiles again without gaps.
  const float x = -290.0f + 145 * (index % kTileColumns);
  const float y = -kTileRow * (index / kTileColumns);
  engine::GameObject* r = Rect(parent, ("Unit_" + std::to_string(index)).c_str(), {x, y}, {130, 130});
  root = engine::Handle<engine::GameObject>(r);
  imgFrameBg = engine::Handle<engine::Image>(AddImage(r, Rgb(94, 115, 142)));
  engine::Transform* t = r->transform();
  imgItemBg = engine::Handle<engine::Image>(AddImage(Rect(t, "imgItemBg", {0, 0}, {118, 118}), Rgb(213, 225, 247)));
  // The pictures on a tile ignore the pointer so that a tap reaches the button on the tile's root.
  imgItemBg->raycastTarget = false;
  imgIcon = engine::Handle<engine::Image>(AddImage(Rect(t, "imgIcon", {0, 8}, {84, 84}), engine::Color::white()));
  imgIcon->raycastTarget = false;
  engine::GameObject* lv = Rect(t, "levelBg", {0, -48}, {90, 30});
  levelBg = engine::Handle<engine::GameObject>(lv);
  imgLevelBg = engine::Handle<engine::Image>(AddImage(lv, Rgb(0, 128, 28)));
  imgLevelBg->raycastTarget = false;
  txtLevel = engine::Handle<engine::Text>(AddText(lv->transform(), "txtLevel", {0, 0}, {90, 30}, 22));
  imgUpStatus = engine::Handle<engine::Image>(AddImage(Rect(t, "imgUpStatus", {48, 48}, {30, 30}), engine::Color::white()));
  imgUpStatus->sprite = "upgrade_up";
  imgUpStatus->raycastTarget = false;
  engine::GameObject* lock = Rect(t, "unlockTip", {0, -48}, {110, 30});
  unlockTip = engine::Handle<engine::GameObject>(lock);
  imgUnlockTip = engine::Handle<engine::Image>(AddImage(lock, Rgb(29, 33, 45)));
  imgUnlockTip->raycastTarget = false;
  txtUnlockAdd = engine::Handle<engine::Text>(AddText(lock->transform(), "Text", {0, 0}, {110, 30}, 20));
  newTip = engine::Handle<engine::GameObject>(Rect(t, "newTip", {-48, 48}, {40, 24}));
  AddImage(newTip.get(), Rgb(230, 60, 60))->raycastTarget = false;
  AddText(newTip->transform(), "Text", {0, 0}, {40, 24}, 16);
  Show(newTip, false);
  auto* button = r->AddComponent<engine::Button>();
  AddPressFeedback(button);
  button->onClick.Add([this] { UnitBtnOnClick(); }, button);
}

int UIUnitItem::unitId() const { return cacheModel ? cacheModel->id : 0; }
bool UIUnitItem::active() const { return Shown(root); }

void UIUnitItem::ShowStartValue(UnitModel* unit) {
  cacheModel = unit;
  if (imgIcon && unit) imgIcon->sprite = unit->icon;
  isSelected = false;
  UpdateValue();
}

// Also decides whether the tile is seen at all: without a model, or with a unit the interface
// should not show, the root is hidden and the rest is skipped.
void UIUnitItem::UpdateValue() {
  UnitModel* u = cacheModel;
  if (!u || !u->IsUIActive()) {
    Show(root, false);
    return;
  }
  Show(root, true);
  if (u->isUnlock()) {
    Show(levelBg, true);
    Show(unlockTip, false);
    ShowC(imgUpStatus, true);
    SetText(txtLevel, std::to_string(u->level));
    SetColor(txtLevel, engine::Color::white());
    if (imgUpStatus) imgUpStatus->color = engine::Color::white();
    if (u->isCanUpgrade()) {
      if (imgLevelBg) imgLevelBg->color = Rgb(0, 128, 28);
    } else {
      if (imgLevelBg) imgLevelBg->color = Rgb(120, 98, 168);
      const bool buildLimit = u->isLimited && u->limitData && u->limitData->GetLimitType() == LimitType::BuildLevel;
      // When no upgrade is possible, the arrow stays for a resource shortage or a limit other than
      // the building's level. A unit held back by the building level loses it, even if resources
      // are short as well.
      ShowC(imgUpStatus, (!u->isEnoughRes || u->isLimited) && !buildLimit);
    }
    // Comes after the upgrade branch because it overrides both the arrow and the level number set
    // there.
    if (u->isMaxLevel) {
      ShowC(imgUpStatus, false);
      SetText(txtLevel, Tr(L().TextData.Text_MaxLevel));
    }
  } else {
    Show(unlockTip, true);
    Show(levelBg, false);
    SetText(txtUnlockAdd, Tr(L().ButtonData.Button_Unlock));
    if (u->IsCanUnlock()) {
      if (imgUnlockTip) imgUnlockTip->color = Rgb(176, 84, 0);
      SetColor(txtUnlockAdd, engine::Color::white());
    } else {
      if (imgUnlockTip) imgUnlockTip->color = Rgb(29, 33, 45);
      SetColor(txtUnlockAdd, Rgb(156, 156, 156));
    }
  }
  // The badge is remembered per unit. Once a unit was seen as new the saved 1 keeps the badge on,
  // even after the model drops its flag, until UnitBtnOnClick writes 0.
  const std::string key = newTipsSave + std::to_string(u->id);
  if (engine::Transform* label = newTip ? newTip->transform()->Find("Text") : nullptr) {
    label->gameObject()->GetComponent<engine::Text>()->text = Tr("UpgradePanel_New");
  }
  if (u->isNewUnit) {
    Show(newTip, true);
    // Saved only when it changes: tiles refresh on every affordability check.
    if (PlayerPrefsDictionary::GetInt(key, 0) != 1) PlayerPrefsDictionary::SetInt(key, 1);
  } else {
    Show(newTip, PlayerPrefsDictionary::GetInt(key, 0) == 1);
  }
}

// Recolours the tile for its state and returns whether it is the selected one, from which the
// panel works out the scroll position. Without a model the tile counts as neither selected nor
// unlocked.
bool UIUnitItem::UpdateSelecetd(int selectedId) {
  UnitModel* u = cacheModel;
  isSelected = u && selectedId == u->id;
  const UnitItemStatus status = isSelected                 ? UnitItemStatus::Select
                                : (u && u->isUnlock()) ? UnitItemStatus::NotSelected
                                                           : UnitItemStatus::NotSelectedNotUnlock;
  // With no colour callback set, the colours cached last are used again.
  if (GetStatusColor) cacheColors = GetStatusColor(status);
  if (imgFrameBg) imgFrameBg->color = cacheColors.frameColor;
  if (imgItemBg) imgItemBg->color = cacheColors.bgColor;
  if (imgIcon) imgIcon->color = cacheColors.iconColor;
  if (isSelected && imgIcon && u) imgIcon->sprite = u->icon;
  return isSelected;
}

void UIUnitItem::UnitBtnOnClick() {
  UnitModel* u = cacheModel;
  if (!u) return;
  const std::string key = newTipsSave + std::to_string(u->id);
  if (PlayerPrefsDictionary::GetInt(key, 0) != 0) PlayerPrefsDictionary::SetInt(key, 0);
  // Both marks have to go: with the model's flag left on, the next UpdateValue would save the
  // badge again.
  u->isNewUnit = false;
  Show(newTip, false);
  if (SelectedCallback) SelectedCallback(u->id);
}

// ================================================================ detail

void UISelectedUnit::Build(engine::Transform* parent) {
  engine::GameObject* r = Rect(parent, "SelectedUnit", {0, -200}, {730, 220});
  AddImage(r, Hex("#EEF2FA"));
  root = engine::Handle<engine::GameObject>(r);
  engine::Transform* t = r->transform();
  imgIcon = engine::Handle<engine::Image>(AddImage(Rect(t, "imgIcon", {-300, 40}, {100, 100}), engine::Color::white()));
  txtUnitName = engine::Handle<engine::Text>(AddText(t, "txtUnitName", {-80, 85}, {320, 40}, 30, engine::TextAnchor::MiddleLeft));
  txtLevel = engine::Handle<engine::Text>(AddText(t, "txtLevel", {150, 85}, {120, 40}, 26));
  txtUnitDes = engine::Handle<engine::Text>(AddText(t, "txtUnitDes", {-40, 45}, {400, 40}, 20, engine::TextAnchor::MiddleLeft));
  txtCurEffect = engine::Handle<engine::Text>(AddText(t, "txtCurEffect", {-150, 0}, {200, 36}, 26));
  imgNextTo = engine::Handle<engine::Image>(AddImage(Rect(t, "imgNextTo", {-30, 0}, {42, 28}), Hex("#35DD75")));
  imgNextTo->sprite = "arrow_right";
  txtNextEffect = engine::Handle<engine::Text>(AddText(t, "txtNextEffect", {90, 0}, {200, 36}, 26));
  // The detail's texts stand on its light ground.
  for (engine::Text* text : {txtUnitName.get(), txtLevel.get(), txtUnitDes.get(), txtCurEffect.get(), txtNextEffect.get()}) {
    text->color = kInk;
  }
  engine::GameObject* prog = Rect(t, "progress", {-100, -45}, {360, 16});
  AddImage(prog, Rgb(60, 64, 80));
  imgNextProgress = engine::Handle<engine::Image>(AddImage(Rect(prog->transform(), "imgNextProgress", {0, 0}, {360, 16}), Rgb(140, 230, 160)));
  imgNextProgress->type = engine::Image::Type::Filled;
  // Created after the lighter imgNextProgress, so it draws above it, and just the part of the next
  // value beyond the current one stays visible.
  imgProgress = engine::Handle<engine::Image>(AddImage(Rect(prog->transform(), "imgProgress", {0, 0}, {360, 16}), Rgb(0, 128, 28)));
  imgProgress->type = engine::Image::Type::Filled;
  engine::GameObject* stage = Rect(t, "stageShow", {-100, -75}, {200, 30});
  stageShow = engine::Handle<engine::GameObject>(stage);
  txtStage = engine::Handle<engine::Text>(AddText(stage->transform(), "txtStage", {0, 0}, {200, 30}, 22));
  limitNeedShow = engine::Handle<engine::GameObject>(Rect(t, "limitNeedShow", {250, -40}, {200, 90}));
  txtLimitValue = engine::Handle<engine::Text>(AddText(limitNeedShow->transform(), "txtLimitValue", {0, 0}, {200, 90}, 22));
  directorLimit = engine::Handle<engine::GameObject>(Rect(t, "directorLimit", {250, -40}, {200, 90}));
  txtDirectorName = engine::Handle<engine::Text>(AddText(directorLimit->transform(), "txtDirectorName", {0, 20}, {200, 40}, 22));
  txtDirectorLv = engine::Handle<engine::Text>(AddText(directorLimit->transform(), "txtDirectorLv", {0, -20}, {200, 40}, 22));
  for (engine::Text* text : {txtStage.get(), txtLimitValue.get(), txtDirectorName.get(), txtDirectorLv.get()}) text->color = kInk;
  btnGo = engine::Handle<engine::Button>(AddButton(directorLimit->transform(), "btnGo", {0, -60}, {120, 40}, Rgb(58, 134, 230), 20));
  // The upgrade, unlock, max and making buttons share one place with the two limit boxes.
  // UpdataValue decides which of them is seen.
  btnUpgrade = engine::Handle<engine::Button>(AddButton(t, "btnUpgrade", {250, -40}, {200, 90}, Rgb(52, 190, 92)));
  txtCost = engine::Handle<engine::Text>(AddText(btnUpgrade->transform(), "txtCost", {0, -25}, {200, 30}, 22));
  btnUnlock = engine::Handle<engine::Button>(AddButton(t, "btnUnlock", {250, -40}, {200, 90}, Rgb(146, 92, 214)));
  for (int i = 0; i < 3; ++i) {
    txtUnlockCosts.emplace_back(AddText(t, ("txtUnlockCost_" + std::to_string(i)).c_str(), {-60.0f + 110 * i, -75}, {110, 30}, 22));
  }
  btnMax = engine::Handle<engine::Button>(AddButton(t, "btnMax", {250, -40}, {200, 90}, Rgb(140, 146, 156)));
  btnMaking = engine::Handle<engine::Button>(AddButton(t, "btnMaking", {250, -40}, {200, 90}, Rgb(58, 134, 230), 22));
  txtMakingTime = engine::Handle<engine::Text>(LabelOf(btnMaking.get()));
  imgMakingProgress = engine::Handle<engine::Image>(AddImage(Rect(btnMaking->transform(), "imgMakingProgress", {0, -36}, {180, 8}), Rgb(255, 210, 80)));
  imgMakingProgress->type = engine::Image::Type::Filled;
  // Init: the bindings.
  btnUpgrade->onClick.Add([this] { UpgradeBtnOnClick(); }, btnUpgrade.get());
  btnUnlock->onClick.Add([this] { UnlockBtnOnClick(); }, btnUnlock.get());
  btnMaking->onClick.Add([this] { MakingBtnOnClick(); }, btnMaking.get());
  btnGo->onClick.Add(
      [this] {
        // Reads the unit at the time of the tap, so the button leads to the director of whichever
        // unit is selected then.
        if (cacheUnit && cacheUnit->limitData) {
          upgrade_outlets::ShowPopUI("DirectorUpgardePanel", {cacheUnit->limitData->UpgradeLimitId});
        }
      },
      btnGo.get());
  // A tap is served by onClick; the pointer events only set and clear the hold flag, from which
  // Click makes repeated upgrades.
  auto* hold = btnUpgrade->gameObject()->AddComponent<engine::EventTrigger>();
  hold->onPointerDown.Add([this](const engine::PointerEventData&) { OnPointerDown(); }, hold);
  hold->onPointerUp.Add([this](const engine::PointerEventData&) { OnPointerUp(); }, hold);
}

int UISelectedUnit::id() const { return cacheUnit ? cacheUnit->id : 0; }
bool UISelectedUnit::isUnlocking() const { return cacheUnit && cacheUnit->isUnlocking; }

void UISelectedUnit::SelectedShow(int unitId) {
  // Ends a running hold, so that repeated upgrades do not carry over to the newly chosen unit.
  ToolUpgradePanel::isHoldUnitUpgrade = false;
  // An unknown id leaves the cached unit null, and the other methods then return early instead of
  // acting on the former unit.
  cacheUnit = Model()->FindUnitData(unitId);
  UnitModel* u = cacheUnit;
  if (!u) return;
  std::string name = Tr(u->name);
  if (u->isNameNum()) name += " " + std::to_string(IdBuildUnit::GetUnitNumber(u->id));
  SetText(txtUnitName, name);
  SetText(txtUnitDes, Tr(u->des));
  if (imgIcon) imgIcon->sprite = u->icon;
  if (!u->isUnlock()) {
    const auto& costs = u->GetUnlockCost();
    for (std::size_t i = 0; i < txtUnlockCosts.size(); ++i) {
      const bool on = i < costs.size();
      ShowC(txtUnlockCosts[i], on);
      if (on) ShowCost(txtUnlockCosts[i].get(), ToName(costs[i].eType), AmountText(costs[i].GetCurrency()));
    }
  }
  // Comes after the cost texts because it hides the cost labels and shows again those the unit's
  // state needs. UpdateUnlockTime then fills in the timer if the unit is being unlocked.
  UpdataValue();
  UpdateUnlockTime(u->id);
}

// Draws the whole detail from the model: effect texts, bars, then one of the states max, limited,
// upgradable, locked or unlocking. It can run at any time, since it does not rely on what was
// shown before.
void UISelectedUnit::UpdataValue(bool) {
  UnitModel* u = cacheUnit;
  if (!u) return;
  auto [now, next] = u->GetValueText(true);
  // The next level shows the same: the value that changes next, and at which level.
  if (next == now && !u->isMaxLevel) {
    // If now and next both read 5 and the value first changes to 6 at level 12, the text becomes
    // "6 (" plus the level word plus "12)". With no such level, next stays as it was.
    if (auto [at, shown] = u->NextShownChange(true); at > 0) next = shown + " (" + Tr(L().TextData.Text_lv) + std::to_string(at) + ")";
  }
  SetText(txtCurEffect, now);
  SetText(txtNextEffect, next);
  if (imgNextTo) imgNextTo->color = Hex(u->isCanUpgrade() ? "#35DD75" : "#B7C5C6");
  ShowCost(txtCost.get(), ToName(u->costType), AmountText(u->cost));
  SetText(txtLevel, Tr(L().TextData.Text_lv) + std::to_string(u->level));
  if (engine::Image* img = imgProgress.get()) {
    // A held button refreshes faster than 0.2 s, so the former fill is stopped and the new one
    // starts from wherever the bar stands.
    engine::Tween::Kill(img);
    engine::Tween::To<float>(img, [img] { return img->fillAmount(); }, [img](float v) { img->SetFillAmount(v); },
                             u->progress, 0.2f);
  }
  if (engine::Image* img = imgNextProgress.get()) {
    engine::Tween::Kill(img);
    engine::Tween::To<float>(img, [img] { return img->fillAmount(); }, [img](float v) { img->SetFillAmount(v); },
                             u->nextProgress, 0.1f);
  }
  // The state widgets are put into a fixed start position first, and the branches below switch on
  // what they need. Without this, a box from the previous unit could stay visible.
  Show(stageShow, false);
  Show(limitNeedShow, false);
  Show(directorLimit, false);
  ShowC(btnUnlock, false);
  ShowC(btnMax, false);
  ShowC(imgNextTo, true);
  ShowC(txtNextEffect, true);
  ShowC(btnMaking, u->isUnlocking);
  for (auto& c : txtUnlockCosts) ShowC(c, false);
  if (engine::Text* label = LabelOf(btnUpgrade.get())) label->text = Tr(L().ButtonData.Button_Upgrade);
  if (engine::Text* label = LabelOf(btnUnlock.get())) label->text = Tr(L().ButtonData.Button_Unlock);
  if (engine::Text* label = LabelOf(btnMax.get())) label->text = Tr(L().ButtonData.Button_Max);
  if (u->isUnlock()) {
    ShowC(btnUpgrade, true);
    // The order of the cases counts: a unit at its top level shows the max button even if it is
    // also marked as limited.
    if (u->isMaxLevel) {
      ShowC(btnUpgrade, false);
      ShowC(btnMax, true);
      ShowC(imgNextTo, false);
      ShowC(txtNextEffect, false);
    } else if (u->isLimited) {
      ShowC(btnUpgrade, false);
      auto [limitName, limitLevel] = Model()->GetLimitedText(u->limitData);
      if (u->limitData && u->limitData->GetLimitType() == LimitType::DirectorLevel) {
        Show(directorLimit, true);
        SetText(txtDirectorName, limitName);
        SetText(txtDirectorLv, limitLevel);
      } else {
        // The model's texts are already the player's language; the plain text takes no markup.
        Show(limitNeedShow, true);
        SetText(txtLimitValue, limitName + "\n" + limitLevel);
      }
    } else {
      Show(stageShow, true);
      SetColor(txtCost, ButtonCostColor(u->isEnoughRes));
      SetText(txtStage, std::to_string(u->level) + "/" + std::to_string(u->stageEndLevel));
    }
    // Grey does not disable the button. A tap while resources are short still has to open the hint
    // about them.
    Style(btnUpgrade.get(), u->isCanUpgrade() ? ButtonStyle::GreenShiny : ButtonStyle::Gray);
  } else {
    ShowC(btnUpgrade, false);
    ShowC(btnMax, false);
    // While the unlock is running the making button, switched on above, takes this place, and the
    // costs are hidden because they are no longer asked for.
    ShowC(btnUnlock, !u->isUnlocking);
    const auto& costs = u->GetUnlockCost();
    for (std::size_t i = 0; i < txtUnlockCosts.size() && i < costs.size(); ++i) {
      ShowC(txtUnlockCosts[i], !u->isUnlocking);
      ShowCost(txtUnlockCosts[i].get(), ToName(costs[i].eType), AmountText(costs[i].GetCurrency()));
      SetColor(txtUnlockCosts[i], CostColor(i < u->isEnoughUnlock.size() && u->isEnoughUnlock[i]));
    }
    Style(btnUnlock.get(), u->IsCanUnlock() ? ButtonStyle::PurpleShiny : ButtonStyle::Gray);
  }
  // A button that vanishes under the finger, at a limit or the top level, may not get its
  // pointer-up. The hold is therefore ended here.
  if (!ShownC(btnUpgrade)) ToolUpgradePanel::isHoldUnitUpgrade = false;
  cacheLevel = u->level;
}

void UISelectedUnit::UpdateUnlockTime(int unitId) {
  UnitModel* u = cacheUnit;
  // Timer ticks for other ids are ignored, as are those that come while the detail is hidden or
  // the unit is not being unlocked.
  if (!u || !Shown(root) || !u->isUnlocking || unitId != u->id) return;
  auto timer = BuildingMakeTime::GetMakeTime(unitId);
  if (!timer) return;
  SetText(txtMakingTime, timer->showTime);
  if (imgMakingProgress) imgMakingProgress->SetFillAmount(timer->makeProgress);
  ShowC(btnUnlock, false);
  ShowC(btnMaking, true);
}

// Serves single taps and the repeats made by Click alike. Enough resources but a limit in the way
// does nothing; too few resources open the toast and the hint.
void UISelectedUnit::UpgradeBtnOnClick() {
  UnitModel* u = cacheUnit;
  if (!u) return;
  if (u->isEnoughRes) {
    if (u->isCanUpgrade()) {
      Model()->UpgradeUnit(u->id, false);
      // The guide ends its upgrade step once the task it pointed at is done.
      if (const auto& step = Links().guideStep) step("UpgradeJudge");
    }
    return;
  }
  upgrade_outlets::ShowNoEnoughtToast(u->costType);
  shortage::ShowResTips(u->costType, u->cost, std::to_string(u->id));
  // Without this a held button would open the shortage hint again on each repeat.
  ToolUpgradePanel::isHoldUnitUpgrade = false;
}

void UISelectedUnit::UnlockBtnOnClick() {
  UnitModel* u = cacheUnit;
  if (!u) return;
  auto missing = shortage::MissingNeeds(u->GetUnlockCost(), u->isEnoughUnlock, std::to_string(u->id));
  // Three outcomes: no result at all stops here, an empty list unlocks at once, and a filled one
  // goes to the diamond exchange.
  if (!missing) return;
  std::vector<shortage::Need> needs = std::move(*missing);
  const int id = u->id;
  if (needs.empty()) {
    Model()->UnlockUnit(id);
    return;
  }
  shortage::ShowDiamondExchange({"unit_making", id, Tr(L().TextData.ResourceLackOfBuilding), std::move(needs),
                                 "UnitUnlock", [id] { UpgradeManager::Instance()->UnlockUnit(id); }});
}

void UISelectedUnit::MakingBtnOnClick() {
  if (cacheUnit) upgrade_outlets::ShowPopUI("BuildingMakePanel", {cacheUnit->id});
}

void UISelectedUnit::UpgradeAddStar(int) {
  if (AudioManager::instance) AudioManager::instance->Star();
}

void UISelectedUnit::OnPointerDown() {
  // A new press starts from the slowest rate and has to wait out the initial delay again, however
  // fast the last hold had become.
  exitDate = 0;
  offsetCDSpeed = 1;
  downTimer = 0;
  ToolUpgradePanel::isHoldUnitUpgrade = true;
}

void UISelectedUnit::OnPointerUp() {
  exitDate = 0;
  offsetCDSpeed = 1;
  downTimer = 0;
  ToolUpgradePanel::isHoldUnitUpgrade = false;
}

// Turns a held button into repeated upgrades. After downCd seconds of holding, an upgrade is made
// each time exitDate runs out, and the countdown speeds up with every batch. FixedUpdate calls it
// once per step.
void UISelectedUnit::Click(float dt) {
  if (!ToolUpgradePanel::isHoldUnitUpgrade) return;
  downTimer += dt;
  if (!(downTimer > downCd)) return;
  if (exitDate > 0) {
    exitDate -= offsetCDSpeed * dt;
    return;
  }
  int n = 1;
  // When the interval is shorter than one step, several upgrades are made at once: a step of 0.02
  // s at speed 6 covers 0.12 s, and with exitCD at 0.04 that is 3. The test for exitCD above zero
  // also prevents a division by zero.
  if (exitCD > 0 && exitCD < offsetCDSpeed * dt) n = static_cast<int>(std::nearbyint(offsetCDSpeed * dt / exitCD));
  // The flag is checked before each round because UpgradeBtnOnClick clears it when resources run
  // out, which ends the batch early.
  for (int i = 0; i < n && ToolUpgradePanel::isHoldUnitUpgrade; ++i) UpgradeBtnOnClick();
  offsetCDSpeed = std::min(offsetCDSpeed + 0.1f, offsetMaxSpeed);
  // The share of the current step is taken off already: with exitCD 0.2, speed 1.1 and a step of
  // 0.02 s, 0.178 remains.
  exitDate = exitCD - offsetCDSpeed * dt;
}

// ================================================================ the panel

void UpgradePanel::Awake() {
  BuildView();
  if (LanguageManager* language = LanguageManager::Instance()) {
    languageToken_ = language->ReloadAction.Add(
        [this] {
          LabelBack();
          // A closed panel needs no redraw, since ShowPanel writes its texts again. The back label
          // is set in both cases.
          if (isShow) RefreshPanel(false);
        },
        this);
  }
}

// The stored callbacks hold the address of this panel, so they must be gone before it is. Managers
// are tested for null first, as they may have been destroyed earlier.
void UpgradePanel::OnDestroy() {
  if (languageToken_ && !LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(languageToken_);
  if (!UpgradeManager::IsNull() && refreshToken_) UpgradeManager::Instance()->UpdataUICallback.Remove(refreshToken_);
  if (makeToken_) BuildingMakeTime::MakingTimeCallback.Remove(makeToken_);
  if (!UpgradeManager::IsNull() && starToken_) UpgradeManager::Instance()->AddSceneStarCallback.Remove(starToken_);
  ToolUpgradePanel::Reset();
  // This hook and the one below are closures over the panel as well; left in place, they would
  // call into a destroyed object.
  upgrade_outlets::SetHideUpgradeUIAnimation(nullptr);
  WarehouseRes::selectedUpgradeUnit = nullptr;
}

void UpgradePanel::BuildView() {
  if (built_) return;
  built_ = true;
  engine::Transform* t = transform();
  // The part of the screen above the sheet: its bottom edge follows the sheet.
  engine::GameObject* view = Rect(t, "screenViewHeight", {0, 0}, {750, 1334});
  screenViewHeight = engine::Handle<engine::GameObject>(view);
  engine::GameObject* sheet = Rect(t, "mainBg", {0, 0}, {750, kSheetHeight});
  engine::RectTransform* sr = sheet->rectTransform();
  sr->SetAnchorMin({0.5f, 0});
  sr->SetAnchorMax({0.5f, 0});
  // With anchor and pivot at the bottom centre, y = 0 puts the sheet on the screen's lower edge
  // and y = -height hides it just below. The slides depend on this, and a taller sheet grows
  // upwards.
  sr->SetPivot({0.5f, 0});
  sr->SetAnchoredPosition({0, 0});
  AddImage(sheet, Hex("#C9D5EA"));
  mainBg = engine::Handle<engine::GameObject>(sheet);
  // The body keeps its size; the tab bar sits above it when the sheet is the taller one.
  engine::GameObject* body = Rect(sheet->transform(), "Body", {0, 0}, {750, kSheetHeight});
  engine::RectTransform* br = body->rectTransform();
  br->SetAnchorMin({0.5f, 0});
  br->SetAnchorMax({0.5f, 0});
  br->SetPivot({0.5f, 0});
  br->SetAnchoredPosition({0, 0});
  // The areas, the tab bar and the back button are placed from the bottom of the sheet, so the
  // taller sheet adds its tab bar above the body and moves nothing else.
  auto fromBottom = [](engine::GameObject* o) {
    o->rectTransform()->SetAnchorMin({0.5f, 0});
    o->rectTransform()->SetAnchorMax({0.5f, 0});
  };
  engine::GameObject* upgrade = Rect(body->transform(), "uiUpgradeArea", {0, kSheetHeight / 2}, {750, kSheetHeight});
  fromBottom(upgrade);
  uiUpgradeArea = engine::Handle<engine::GameObject>(upgrade);
  // Starts one width to the right of the upgrade area, from where the tab change slides it in.
  engine::GameObject* manager = Rect(body->transform(), "uiManagerArea", {750, kSheetHeight / 2}, {750, kSheetHeight});
  fromBottom(manager);
  uiManagerArea = engine::Handle<engine::GameObject>(manager);
  engine::GameObject* tabs = Rect(sheet->transform(), "TabBar", {0, kSheetHeight + 52}, {750, 100});
  fromBottom(tabs);
  tabBar = engine::Handle<engine::GameObject>(tabs);
  btnUpgradeArea = engine::Handle<engine::Button>(AddButton(tabs->transform(), "btnUpgradeArea", {-180, 0}, {340, 85}, Hex("#D5E1F7")));
  btnManagerArea = engine::Handle<engine::Button>(AddButton(tabs->transform(), "btnManagerArea", {180, 0}, {340, 74}, Hex("#5E738E")));
  btnClose = engine::Handle<engine::Button>(AddButton(sheet->transform(), "btnClose", {305, kSheetHeight - 34}, {120, 56}, Rgb(176, 58, 52)));
  fromBottom(btnClose->gameObject());
  LabelBack();
  buildingItem.Build(upgrade->transform());
  // The tiles, in rows of five, scrolled by the selection.
  engine::GameObject* viewport = Rect(upgrade->transform(), "Tiles", {0, 55}, {750, 2 * kTileRow});
  // Clips the tiles to two rows; a third row is reached by moving the content behind this mask.
  viewport->AddComponent<engine::RectMask2D>();
  engine::GameObject* content = Rect(viewport->transform(), "Content", {0, 0}, {750, 2 * kTileRow});
  unitItemContent = engine::Handle<engine::GameObject>(content);
  // Build binds a tile's button to the tile's own address, so tiles must not move once they are
  // built. The reserved room lets the list reach 64 tiles without moving them.
  lstUIUnit.reserve(64);
  lstUIUnit.emplace_back();
  lstUIUnit.back().Build(content->transform(), 0);
  selectedUnit.Build(upgrade->transform());
  // The manager tab's director cards are the roster's own.
  engine::GameObject* card = BuildDirectorCard(manager->transform(), "DirectorItem_0")->gameObject();
  card->rectTransform()->SetAnchoredPosition({-250, 150});
  card->SetActive(false);
  // The first card is also the pattern from which UpdateBuildingView clones the others, so it has
  // to stay in the list even when no director is shown.
  lstDirectorItems.emplace_back(card);
  // The colours of the tile states.
  lstUnitStatusColors = {
      {UnitItemStatus::NotSelected, Hex("#5E738E"), Hex("#D5E1F7"), engine::Color::white()},
      {UnitItemStatus::Select, Hex("#F7CE38"), Hex("#FFF6D6"), engine::Color::white()},
      {UnitItemStatus::NotSelectedNotUnlock, Hex("#3A4150"), Hex("#8F99AB"), Hex("#B0B0B0")},
  };
  sheet->SetActive(false);
}

// Binds buttons, tabs and shared callbacks once. ShowPanel calls it on each opening, and without
// the guard a refresh or a tap would be handled several times.
void UpgradePanel::Init() {
  if (isInit) return;
  BuildView();
  UIUnitItem& first = lstUIUnit.front();
  // This tile was built in BuildView before its callbacks were set; tiles added later get theirs
  // in UpdateBuildingView.
  first.SelectedCallback = [this](int id) { SelectedUnitOnClick(id); };
  first.GetStatusColor = [this](UnitItemStatus s) { return GetUnitStatusColor(s); };
  lstDirectorItems.front()->SetActive(false);
  btnClose->onClick.Add([this] { CloseBtnOnClick(); }, this);
  ToolUpgradePanel::HideUpgradePanel.Add([this] { CloseBtnOnClick(); }, this);
  btnUpgradeArea->onClick.Add([this] { ShowUpgradeArea(0.3f); }, this);
  btnManagerArea->onClick.Add([this] { ShowManagerArea(0.3f); }, this);
  uiUpgradeArea->SetActive(true);
  uiManagerArea->SetActive(true);
  const float w = uiManagerArea->rectTransform()->sizeDelta().x;
  uiManagerArea->rectTransform()->SetAnchoredPosition({w, kSheetHeight / 2});
  uiUpgradeArea->rectTransform()->SetAnchoredPosition({0, kSheetHeight / 2});
  dicUnitStatuColor.clear();
  for (const auto& c : lstUnitStatusColors) dicUnitStatuColor[c.status] = c;
  UpgradeManager* model = Model();
  refreshToken_ = model->UpdataUICallback.Add([this](bool isUpgrade) { RefreshPanel(isUpgrade); }, this);
  starToken_ = model->AddSceneStarCallback.Add([this](int star) { selectedUnit.UpgradeAddStar(star); }, this);
  // One callback serves building and unit timers. Both views get the id, and the one it does not
  // belong to ignores it.
  makeToken_ = BuildingMakeTime::MakingTimeCallback.Add(
      [this](int id) {
        buildingItem.UpdateMakingTime(id);
        selectedUnit.UpdateUnlockTime(id);
      },
      this);
  ToolUpgradePanel::HideUpgradeUIAnimation = [this](int target, std::function<void()> hideShow) {
    HideUpgradeUIAnimation(target, std::move(hideShow));
  };
  ToolUpgradePanel::UpdateDirectorUI = [this] { RefreshDirectorUI(); };
  upgrade_outlets::SetHideUpgradeUIAnimation([this](int target, std::function<void()> step) {
    HideUpgradeUIAnimation(target, std::move(step));
  });
  // Gives 0 while the panel is closed, so a unit selected earlier does not count as selected any
  // more.
  WarehouseRes::selectedUpgradeUnit = [this] { return isShow ? GetSelectedUnitId() : 0; };
  isInit = true;
}

UnitItemColors UpgradePanel::GetUnitStatusColor(UnitItemStatus status) {
  auto it = dicUnitStatuColor.find(status);
  if (it != dicUnitStatuColor.end()) return it->second;
  engine::Log::Error("没有对应单位状态" + std::to_string(static_cast<int>(status)) + "的颜色数据");
  // A state without colours is logged and drawn with the first entry, so the tile stays visible.
  return lstUnitStatusColors.empty() ? UnitItemColors{} : lstUnitStatusColors.front();
}

// Works out how far the camera must shift along its up axis so that a point in the middle of the
// view lands in the middle of the free area above the sheet. With no camera, no view or no screen
// height the offset is zero.
engine::Vec3 UpgradePanel::ScreenResolutionOffset(float cameraSize) const {
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !screenViewHeight) return {};
  engine::RectTransform* view = screenViewHeight->rectTransform();
  engine::Vec2 screen;
  if (!engine::RectTransformUtility::WorldToScreenPoint(view, view->position(), &screen)) return {};
  const float H = static_cast<float>(engine::Screen::height());
  if (!(H > 0)) return {};
  const float safeTop = 0;  // the desktop has no notch
  // With safeTop at 0 this comes down to 0.5 - y / H. For H = 1000, y = 750 and cameraSize 5, f is
  // -0.25, and the 10 world units an orthographic camera sees make it a shift of 2.5 downwards.
  const float f = (safeTop * 0.5f + (0.5f - screen.y / H) * H) / H;
  return camera->transform()->up() * (2 * cameraSize * f);
}

void UpgradePanel::SetScreenViewHeight() {
  if (!screenViewHeight) return;
  // Panel units per screen pixel, the panel being 750 units wide. The lower bound of 1 avoids a
  // division by zero.
  const float k = 750.0f / static_cast<float>(std::max(1, engine::Screen::width()));
  engine::RectTransform* view = screenViewHeight->rectTransform();
  // A view that covers more than 40% of the screen is kept; a smaller one is set to half the
  // screen. On a 750 by 1334 screen k is 1, so a height of 500 is below 533.6 and becomes 667.
  if (view->sizeDelta().y / k > 0.4f * static_cast<float>(engine::Screen::height())) return;
  view->SetSizeDelta({view->sizeDelta().x, k * static_cast<float>(engine::Screen::height()) * 0.5f});
}

float UpgradePanel::SheetHeight() const { return mainBg ? mainBg->rectTransform()->sizeDelta().y : 0; }

float UpgradePanel::TilesScrollY() const { return unitItemContent ? unitItemContent->rectTransform()->anchoredPosition().y : 0; }

int UpgradePanel::DirectorCardCount() const {
  int n = 0;
  for (const auto& c : lstDirectorItems) n += Shown(c) ? 1 : 0;
  return n;
}

void UpgradePanel::SlideSheet(float y, float seconds, std::function<void()> done) {
  engine::RectTransform* r = mainBg->rectTransform();
  // Opening and closing can follow closely on each other; the slide in progress is stopped so that
  // the two do not fight over the position.
  engine::Tween::Kill(r);
  auto tween = engine::Tween::DOAnchorPosY(r, y, seconds);
  if (done) tween.OnComplete(std::move(done));
}

void UpgradePanel::LabelBack() {
  if (engine::Text* x = btnClose ? LabelOf(btnClose.get()) : nullptr) x->text = Tr(L().ButtonData.Button_Back);
}

// Expects the building id first and optionally a unit id. The order matters: Init builds and
// binds, the sheet is parked below the edge, the slide starts, and then the contents are filled in
// while it moves.
void UpgradePanel::ShowPanel(const PanelArgs& args) {
  Init();
  shownWith.clear();
  for (const auto& a : args) {
    // The pointer form of any_cast gives null for an argument that is not an int, so such
    // arguments are passed over and nothing is thrown.
    if (const int* v = std::any_cast<int>(&a)) shownWith.push_back(*v);
  }
  if (shownWith.empty()) return;
  // The area above the sheet, as the last opening left the sheet.
  screenViewHeight->rectTransform()->SetSizeDelta({750, 1334 - SheetHeight()});
  screenViewHeight->rectTransform()->SetAnchoredPosition({0, SheetHeight() / 2});
  gameObject()->SetActive(true);
  mainBg->SetActive(true);
  btnClose->gameObject()->SetActive(true);
  // Locked until the sheet has arrived. HideUpgradeUIAnimation also reads this state and does not
  // start while the sheet is on the move.
  btnClose->SetInteractable(false);
  LabelBack();
  isShow = true;
  const int buildingId = shownWith[0];
  cacheBuilding = Model()->GetBuildingData(buildingId);
  if (!cacheBuilding) return;
  // Without a unit argument the first current unit is taken; 0 leaves the choice to
  // UpdateBuildingView.
  int unit = shownWith.size() > 1 ? shownWith[1] : (cacheBuilding->lstCurrentUnits.empty() ? 0 : cacheBuilding->lstCurrentUnits.front());
  mainBg->rectTransform()->SetAnchoredPosition({0, -SheetHeight()});
  SlideSheet(0, 0.3f, [this] {
    if (btnClose) btnClose->SetInteractable(true);
    if (const auto& step = Links().guideStep) step("NoviceShowUpgradeFinger");
    // Checked when the slide ends, not when it starts. If the guided building or unit is already
    // being made, its progress panel opens straight away.
    if (ToolUpgradePanel::isTaskGuide && cacheBuilding) {
      if (cacheBuilding->isMaking) {
        upgrade_outlets::ShowPopUI("BuildingMakePanel", {cacheBuilding->id});
      } else if (selectedUnit.isUnlocking()) {
        upgrade_outlets::ShowPopUI("BuildingMakePanel", {selectedUnit.id()});
      }
    }
  });
  UpdateBuildingView(buildingId, unit);
  ShowUpgradeArea(0);
  ToolUpgradePanel::isShowUpgrade = true;
  // The counterpart with true is in HidePanel; the two calls have to stay paired.
  BuildManager::Instance()->UpradePanelShowOrHide(false);
}

// While the building's progress is incomplete, the unit the model puts first is proposed.
// Otherwise, or if there is none, it is the first current unit, and 0 when the building has no
// current units.
int UpgradePanel::FindBuildingUnit() const {
  if (!cacheBuilding) return 0;
  if (cacheBuilding->progress != 1) {
    if (UnitModel* u = cacheBuilding->GetPriorityUpgradeUnit()) return u->id;
  }
  return cacheBuilding->lstCurrentUnits.empty() ? 0 : cacheBuilding->lstCurrentUnits.front();
}

void UpgradePanel::UpdateBuildingView(int buildingId, int unitSelected) {
  BuildingModel* b = Model()->GetBuildingData(buildingId);
  if (!b) return;
  cacheBuilding = b;
  cacheBuildingLevel = b->level;
  buildingItem.ShowStartValue(b);
  // Tiles are added when a building has more units than any before it and are not removed again;
  // spare ones are hidden below.
  while (lstUIUnit.size() < b->lstAllUnits.size()) {
    const int index = static_cast<int>(lstUIUnit.size());
    lstUIUnit.emplace_back();
    UIUnitItem& tile = lstUIUnit.back();
    tile.Build(unitItemContent->transform(), index);
    tile.SelectedCallback = [this](int id) { SelectedUnitOnClick(id); };
    tile.GetStatusColor = [this](UnitItemStatus s) { return GetUnitStatusColor(s); };
  }
  for (std::size_t i = 0; i < lstUIUnit.size(); ++i) {
    if (i < b->lstAllUnits.size()) {
      lstUIUnit[i].ShowStartValue(Model()->FindUnitData(b->lstAllUnits[i]));
    } else {
      Show(lstUIUnit[i].root, false);
    }
  }
  // The shown tiles stand in order, five a row.
  int k = 0;
  for (auto& tile : lstUIUnit) {
    if (!tile.active()) continue;
    // Places by the count of visible tiles, so hidden units leave no gaps. The eighth visible
    // tile, k = 7, has column 2 and row 1 and lands at (0, -70).
    tile.root->rectTransform()->SetAnchoredPosition({-290.0f + 145 * (k % kTileColumns), kTileRow / 2 - kTileRow * (k / kTileColumns) - 0});
    ++k;
  }
  int select = unitSelected;
  const auto& current = b->lstCurrentUnits;
  // Zero or the building's own id stands for no particular unit.
  if (select == 0 || select == buildingId) {
    select = FindBuildingUnit();
  } else if (std::find(current.begin(), current.end(), select) == current.end()) {
    // The wanted unit is not among the current ones, so the last unit not marked as a diamond unit
    // takes its place, or the usual proposal if there is none.
    UnitModel* last = b->GetLastNotDiamondUnit();
    select = last ? last->id : FindBuildingUnit();
  }
  SelectedUnitOnClick(select);
  // Directors of the building.
  std::vector<std::pair<int, bool>> directors = directorsOf ? directorsOf(buildingId) : std::vector<std::pair<int, bool>>{};
  while (lstDirectorItems.size() < directors.size()) {
    engine::GameObject* card = engine::Instantiate(lstDirectorItems.front().get(), lstDirectorItems.front()->transform()->parent());
    const int i = static_cast<int>(lstDirectorItems.size());
    // Three cards a row: i = 4 has column 1 and row 1 and gives (0, -130).
    card->rectTransform()->SetAnchoredPosition({-250.0f + 250 * (i % 3), 150.0f - 280 * (i / 3)});
    lstDirectorItems.emplace_back(card);
  }
  for (std::size_t i = 0; i < lstDirectorItems.size(); ++i) {
    const bool on = i < directors.size();
    Show(lstDirectorItems[i], on);
    if (!on) continue;
    if (auto* card = lstDirectorItems[i]->GetComponent<DirectorPanelItem>()) {
      card->Id = 0;  // drawn afresh: the slot may have shown another building's director
      card->ShowCard(directors[i].first, true, directors[i].second, IsShopLook(directors[i].first), false);
      card->UpdateCard();
    }
  }
  // Tabs need at least one director and an unlocked director feature. Without the hudUnlocked hook
  // the feature counts as unlocked.
  const bool tabs = !directors.empty() && (!hudUnlocked || hudUnlocked("DirectorBtn"));
  const float h = tabs ? kSheetHeightWithTabs : kSheetHeight;
  mainBg->rectTransform()->SetSizeDelta({750, h});
  // The back button stays at the body's top right, under the tab bar, clear of the tabs.
  btnClose->gameObject()->rectTransform()->SetAnchoredPosition({305, kSheetHeight - 34});
  Show(tabBar, tabs);
}

void UpgradePanel::SelectedUnitOnClick(int unitId) {
  int position = 0, k = 0;
  for (auto& tile : lstUIUnit) {
    if (!tile.active()) continue;
    // Counts visible tiles just as the layout does, so the position matches what is on screen.
    // UpdateSelecetd is called on each of them, since the former selection must also lose its
    // colours.
    if (tile.UpdateSelecetd(unitId)) position = k;
    ++k;
  }
  selectedPosition_ = position;
  engine::RectTransform* content = unitItemContent->rectTransform();
  // Two rows of five fit in the view. Positions 0 to 4 scroll to the top and 10 or above scroll
  // down by one row; 5 to 9 are visible either way, so nothing moves.
  if (position > 9) {
    engine::Tween::Kill(content);
    engine::Tween::DOAnchorPosY(content, kTileRow, 0.2f);
  } else if (position < 5) {
    engine::Tween::Kill(content);
    engine::Tween::DOAnchorPosY(content, 0, 0.2f);
  }
  // Has to come before ShowPreviews, which reads the selected id back from the detail view.
  selectedUnit.SelectedShow(unitId);
  if (cacheBuilding) {
    if (BuildSceneBase* scene = BuildManager::Instance()->GetBuild(cacheBuilding->id)) scene->UpgradeCameraInfo(unitId);
  }
  Frame(unitId, static_cast<int>(CameraPosType::UIShow), 0.6f);
  ShowPreviews();
}

void UpgradePanel::ShowPreviews() {
  // The previews of the former unit are removed first, so they do not remain beside the new ones.
  UpgradeTipsMgr::HideAll();
  if (!cacheBuilding) return;
  if (BuildSceneBase* scene = BuildManager::Instance()->GetBuild(cacheBuilding->id)) scene->CreateGreenMode(selectedUnit.id());
}

void UpgradePanel::Frame(int id, int framing, float seconds, std::function<void()> done) {
  // A camera hook, when set, takes over completely, and the completion callback goes with it.
  // Otherwise GameManager moves the camera.
  if (frameCamera) {
    frameCamera(id, framing, seconds, std::move(done));
    return;
  }
  GameManager::Instance()->UpdateCamera(id, static_cast<CameraPosType>(framing), CallBack<>([done] {
                                          // The wrapper is handed over even when no callback was
                                          // given, so the empty case is caught here.
                                          if (done) done();
                                        }),
                                        seconds);
}

// Slides the manager area out to the right and the upgrade area in from the left. A time of 0 sets
// both at once, as ShowPanel does; when this area is already chosen, nothing happens.
void UpgradePanel::ShowUpgradeArea(float d) {
  if (isShowUpgradeArea) return;
  isShowUpgradeArea = true;
  uiUpgradeArea->SetActive(true);
  const float w = uiManagerArea->rectTransform()->sizeDelta().x;
  // A quick change of tabs can catch both areas in mid-slide; the old moves are stopped before new
  // ones start.
  engine::Tween::Kill(uiManagerArea->rectTransform());
  engine::Tween::Kill(uiUpgradeArea->rectTransform());
  if (d <= 0) {
    uiManagerArea->rectTransform()->SetAnchoredPosition({w, kSheetHeight / 2});
    uiUpgradeArea->rectTransform()->SetAnchoredPosition({0, kSheetHeight / 2});
    uiManagerArea->SetActive(false);
  } else {
    engine::Tween::DOAnchorPosX(uiManagerArea->rectTransform(), w, d);
    // The leaving area stays active until the slide is over, or it would vanish at the start of
    // the movement.
    engine::Tween::DOAnchorPosX(uiUpgradeArea->rectTransform(), 0, d).OnComplete([this] {
      if (uiManagerArea) uiManagerArea->SetActive(false);
    });
  }
  RestyleTabs(true, d);
}

// The mirror of ShowUpgradeArea: the upgrade area leaves to the left, and the manager area is
// switched on first so that it can be seen sliding in.
void UpgradePanel::ShowManagerArea(float d) {
  if (!isShowUpgradeArea) return;
  isShowUpgradeArea = false;
  uiManagerArea->SetActive(true);
  const float w = uiManagerArea->rectTransform()->sizeDelta().x;
  engine::Tween::Kill(uiManagerArea->rectTransform());
  engine::Tween::Kill(uiUpgradeArea->rectTransform());
  if (d <= 0) {
    uiUpgradeArea->rectTransform()->SetAnchoredPosition({-w, kSheetHeight / 2});
    uiManagerArea->rectTransform()->SetAnchoredPosition({0, kSheetHeight / 2});
    uiUpgradeArea->SetActive(false);
  } else {
    engine::Tween::DOAnchorPosX(uiUpgradeArea->rectTransform(), -w, d);
    engine::Tween::DOAnchorPosX(uiManagerArea->rectTransform(), 0, d).OnComplete([this] {
      if (uiUpgradeArea) uiUpgradeArea->SetActive(false);
    });
  }
  RestyleTabs(false, d);
}

void UpgradePanel::RestyleTabs(bool upgradeShown, float) {
  engine::Button* shown = upgradeShown ? btnUpgradeArea.get() : btnManagerArea.get();
  engine::Button* hidden = upgradeShown ? btnManagerArea.get() : btnUpgradeArea.get();
  const float w = hidden->gameObject()->rectTransform()->sizeDelta().x;
  // The chosen tab is 85 high and the other 74. The width is taken from one of them and used for
  // both, so the two tabs must be equally wide.
  hidden->gameObject()->rectTransform()->SetSizeDelta({w, 74});
  shown->gameObject()->rectTransform()->SetSizeDelta({w, 85});
  shown->gameObject()->GetComponent<engine::Image>()->color = Hex("#D5E1F7");
  hidden->gameObject()->GetComponent<engine::Image>()->color = Hex("#5E738E");
  if (engine::Text* t = LabelOf(shown)) t->color = Hex("#3E4F66");
  if (engine::Text* t = LabelOf(hidden)) t->color = engine::Color::white();
  if (engine::Text* t = LabelOf(btnUpgradeArea.get())) t->text = Tr(L().ButtonData.Button_Upgrade);
  if (engine::Text* t = LabelOf(btnManagerArea.get())) t->text = Tr(L().TextData.Text_DirectorNeed);
}

void UpgradePanel::RefreshPanel(bool isUpgrade) {
  if (!mainBg || !mainBg->activeSelf()) return;
  // Drawn once a frame: a held button can upgrade several times in one.
  dirty_ = true;
  // Kept until the next draw: a plain refresh after an upgrade in the same frame must not cancel
  // the new previews.
  dirtyUpgrade_ = dirtyUpgrade_ || isUpgrade;
}

void UpgradePanel::Update() {
  if (!dirty_) return;
  // Cleared before drawing, so a refresh asked for while the views update is not lost but drawn in
  // the next frame.
  dirty_ = false;
  const bool isUpgrade = dirtyUpgrade_;
  dirtyUpgrade_ = false;
  if (!mainBg || !mainBg->activeSelf()) return;
  selectedUnit.UpdataValue();
  buildingItem.UpdateValue();
  if (isUpgrade) ShowPreviews();
  for (auto& tile : lstUIUnit) {
    // Spare tiles still hold units of a building shown earlier. UpdateValue would switch them on
    // again, so only tiles of the current building are refreshed.
    if (tile.cacheModel && cacheBuilding && tile.cacheModel->buildingId == cacheBuilding->id) tile.UpdateValue();
  }
}

void UpgradePanel::FixedUpdate() {
  // Runs on the fixed step so that the rate of held upgrades does not depend on the frame rate.
  if (mainBg && mainBg->activeSelf()) selectedUnit.Click(static_cast<float>(engine::Time::fixedDeltaTime()));
}

void UpgradePanel::RefreshDirectorUI() {
  if (!mainBg || !mainBg->activeSelf()) return;
  // The selected unit may be limited by a director's level, so its detail has to be drawn again
  // along with the cards.
  selectedUnit.UpdataValue();
  for (const auto& h : lstDirectorItems) {
    if (!Shown(h)) continue;
    if (auto* card = h->GetComponent<DirectorPanelItem>()) card->UpdateCard();
  }
}

void UpgradePanel::RefreshSelectedUnit() { selectedUnit.UpdataValue(); }

// Lowers the sheet for a while so the player sees the target, then brings it back. hideShow is run
// when the camera has arrived.
void UpgradePanel::HideUpgradeUIAnimation(int targetId, std::function<void()> hideShow) {
  if (!mainBg || !mainBg->activeSelf() || !btnClose->interactable()) {
    // A closed sheet, or one already on the move, cannot play the animation. The callback runs at
    // once, so the caller's next step is not held up.
    if (hideShow) hideShow();
    return;
  }
  btnClose->SetInteractable(false);
  UpgradeTipsMgr::HideAll();
  for (const char* popup : {"ResourcesTips", "ResTips", "BuildingMakePanel"}) {
    if (UIManager::Instance()->IsShowPanel(popup)) {
      UIManager::Instance()->HideUI(popup);
      break;
    }
  }
  Frame(targetId, static_cast<int>(CameraPosType::Normal), 0.6f, std::move(hideShow));
  SlideSheet(-SheetHeight(), 0.2f);
  // The delayed step may come after the panel has been destroyed; the handle then gives null where
  // a plain pointer would dangle.
  engine::Handle<UpgradePanel> self(this);
  GameManager::Instance()->DelayAction(1.5f, [self] {
    UpgradePanel* p = self.get();
    // If the player has closed the panel in the meantime, it must not slide up again.
    if (!p || !p->isShow) return;
    // Selecting the same unit again brings the camera and the previews back to it before the sheet
    // returns.
    p->SelectedUnitOnClick(p->selectedUnit.id());
    p->SlideSheet(0, 0.3f, [self] {
      if (UpgradePanel* q = self.get(); q && q->btnClose) q->btnClose->SetInteractable(true);
    });
  });
}

// A tap is ignored when the panel is already hidden. The camera move is started before the panel
// is hidden, while the selected unit is still the one on show.
void UpgradePanel::CloseBtnOnClick() {
  if (!isShow) return;
  btnClose->SetInteractable(false);
  UpgradeTipsMgr::HideAll();
  Frame(selectedUnit.id(), static_cast<int>(CameraPosType::UIClose), 0.6f);
  UIManager::Instance()->HideUI("UpgradePanel");
  SlideSheet(-SheetHeight(), 0.2f);
}

void UpgradePanel::HidePanel() {
  btnClose->gameObject()->SetActive(false);
  // Update, FixedUpdate and RefreshPanel test this switch, so turning the sheet off also stops
  // redraws and held upgrades.
  mainBg->SetActive(false);
  isShow = false;
  ToolUpgradePanel::isHoldUnitUpgrade = false;
  // Called before the flags below are cleared, so the receiver still finds the panel marked as
  // open and any guide flags as they were.
  if (ToolUpgradePanel::HideUpgradeUIAction && cacheBuilding) ToolUpgradePanel::HideUpgradeUIAction(cacheBuilding->id);
  ToolUpgradePanel::isShowUpgrade = false;
  ToolUpgradePanel::isBuildTaskGuide = false;
  ToolUpgradePanel::isTaskGuide = false;
  Show(buildingItem.handGuide, false);
  if (!BuildManager::IsNull()) BuildManager::Instance()->UpradePanelShowOrHide(true);
}

}  // namespace driftholm

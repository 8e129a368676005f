/*
 * Shows what a repair point's current event costs and pays, then carries out the trade. ShowPanel
 * copies the event's costs and rewards into the panel, builds one row per cost and fills one
 * pooled item per reward. A tap on a pay button checks the wallet before anything else; the plain
 * button then goes straight to Reward, the double one goes through an ad first. Reward checks the
 * wallet again, spends, grants, moves the point on and hides the panel. BuildRepairPanel creates
 * the object tree, and ShowPanel depends on its child order and on one child name.
 */
#include "game/buildings/RepairPanel.h"

#include <any>

#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/buildings/RepairCtrl.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/AdGate.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/Toast.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {

// The sprite key shared by cost rows and reward items; a type named Wood gives "icon_Wood".
std::string IconKey(ResourcesType type) { return "icon_" + std::string(ToName(type)); }

// Null when the object is null or has too few children, so callers test the result before using
// it.
engine::GameObject* Child(engine::GameObject* o, int index) {
  return o && o->transform()->childCount() > index ? o->transform()->GetChild(index)->gameObject() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- a reward item

void ResItemUI::OnCloned(const engine::CloneMap& map) {
  // imageObj is remapped too because the template is also the first reward item: it may already
  // carry an icon when a later event with more rewards clones it. The copy then destroys its own
  // old icon, not the template's.
  icons = map.Remap(icons);
  tipText = map.Remap(tipText);
  imageObj = map.Remap(imageObj);
}

// Replaces the icon on each call, so an item can be reused for another reward without stacking
// images.
void ResItemUI::ShowResItem(ResourcesType type, const std::string& tipStr, engine::Vec2 size) {
  if (engine::GameObject* old = imageObj.get()) engine::Destroy(old);
  imageObj = {};
  // Compares the squared length, so a size shorter than about 0.00001 counts as zero. Without a
  // rect transform the size stays as passed.
  if (size.x * size.x + size.y * size.y < 1e-10f) {
    if (engine::RectTransform* r = gameObject()->rectTransform()) size = r->size();
  }
  engine::GameObject* holder = icons ? icons.get() : gameObject();
  engine::GameObject* icon = uibuild::At(holder->transform(), "Icon_" + std::string(ToName(type)), {0.5f, 0.5f}, {0, 0}, size);
  uibuild::AddImage(icon, IconKey(type), engine::Color::white(), false);
  imageObj = engine::Handle<engine::GameObject>(icon);
  shownType = type;
  if (engine::TextGraphic* t = tipText.get()) t->text = tipStr;
}

// ---------------------------------------------------------------- the panel

void RepairPanel::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  for (auto* h : {&panelObj, &mask, &needItemPrefab}) *h = map.Remap(*h);
  itemPrefab = map.Remap(itemPrefab);
  for (auto* h : {&hideBtn, &repairBtn, &doubleBtn}) *h = map.Remap(*h);
  tipsLvText = map.Remap(tipsLvText);
  // These lists would point at the source panel's objects. Clearing wired_ lets Wire run for the
  // copy, hooking its own buttons and putting its own template back as item 0.
  resItemUIList.clear();
  tMP_Texts.clear();
  tMP_Images.clear();
  wired_ = false;
}

void RepairPanel::Start() { Wire(); }

// Runs from Start or from the first ShowPanel, whichever comes first. The flag keeps listeners
// from being added twice, which would run a payment handler twice for one tap.
void RepairPanel::Wire() {
  if (wired_) return;
  wired_ = true;
  if (engine::Button* b = repairBtn.get()) b->onClick.Add([this] { Repair(); }, this);
  if (engine::Button* b = doubleBtn.get()) b->onClick.Add([this] { Double(); }, this);
  if (engine::Button* b = hideBtn.get()) b->onClick.Add([] { UIManager::Instance()->HideUI("RepairPanel"); }, this);
  // The reward template doubles as the first entry of the pool, so one reward needs no clone. The
  // cost row template works differently: it is cloned for every row and stays hidden itself.
  if (ResItemUI* templ = itemPrefab.get()) {
    templ->gameObject()->SetActive(false);
    resItemUIList.clear();
    resItemUIList.emplace_back(templ);
  }
}

void RepairPanel::ShowPanel(const PanelArgs& paramArray) {
  Wire();
  RestorePoint* point = nullptr;
  if (!paramArray.empty()) {
    // The pointer form of any_cast yields null unless the argument holds exactly a RestorePoint*,
    // so a handle or a const pointer is ignored. The return below then leaves the former contents
    // untouched.
    if (auto* p = std::any_cast<RestorePoint*>(&paramArray[0])) point = *p;
  }
  if (!point || !point->GetRepairEvent()) return;
  const RepairEvent* event = point->GetRepairEvent();
  restorePoint = engine::Handle<RestorePoint>(point);
  // Taken as copies, so the payment uses the same costs and rewards that were put on display, even
  // once the point moves to its next event.
  repairUsed = event->repairUsed;
  repairRewards = event->repairRewards;
  repairId = event->id;

  // Cost rows are rebuilt on each showing, unlike reward items, which are kept and reused.
  for (const auto& row : costRows_) {
    if (engine::GameObject* o = row.get()) engine::Destroy(o);
  }
  costRows_.clear();
  tMP_Texts.clear();
  tMP_Images.clear();
  if (engine::GameObject* templ = needItemPrefab.get()) {
    for (std::size_t i = 0; i < repairUsed.size(); ++i) {
      engine::GameObject* row = engine::Instantiate(templ, templ->transform()->parent());
      if (engine::RectTransform* r = row->rectTransform()) {
        const engine::Vec2 at = templ->rectTransform()->anchoredPosition();
        // Rows stack downwards 70 units apart: with the template at y = -200, three costs land at
        // -200, -270 and -340.
        r->SetAnchoredPosition({at.x, at.y - 70.0f * static_cast<float>(i)});
      }
      row->SetActive(true);
      costRows_.emplace_back(row);
      // Child positions follow BuildRepairPanel: 0 is the icon, 1 the amount, 2 the "Need" label.
      // Reordering them there breaks this lookup.
      auto* icon = Child(row, 0) ? Child(row, 0)->GetComponent<engine::Image>() : nullptr;
      if (icon) icon->sprite = IconKey(repairUsed[i].resourceType);
      // Added even when null, as is the amount below, so that entry i keeps matching
      // repairUsed[i]; Refuse indexes by cost.
      tMP_Images.emplace_back(icon);
      auto* amount = Child(row, 1) ? Child(row, 1)->GetComponent<engine::TextGraphic>() : nullptr;
      if (amount) amount->text = repairUsed[i].currency.GetValueText("");
      tMP_Texts.emplace_back(amount);
      // The "Need" label shows on the first row alone.
      if (engine::GameObject* first = Child(row, 2)) first->SetActive(i == 0);
    }
  }
  if (engine::TextGraphic* t = tipsLvText.get()) {
    t->text = Translate(G::dc().Ltext.TextData.Text_Lv) + " " + std::to_string(point->GetCurLv());
  }
  if (ResItemUI* templ = itemPrefab.get()) {
    // The pool grows to the largest reward count seen and does not shrink; surplus items are
    // hidden by the next loop.
    while (resItemUIList.size() < repairRewards.size()) {
      engine::GameObject* copy = engine::Instantiate(templ->gameObject(), templ->transform()->parent());
      resItemUIList.emplace_back(copy->GetComponent<ResItemUI>());
    }
  }
  for (const auto& h : resItemUIList) {
    if (ResItemUI* item = h.get()) item->gameObject()->SetActive(false);
  }
  for (std::size_t i = 0; i < repairRewards.size() && i < resItemUIList.size(); ++i) {
    ResItemUI* item = resItemUIList[i].get();
    if (!item) continue;
    engine::Vec2 size{};
    // This child exists to carry the icon size, 72 by 72 as built. If it is absent, the zero size
    // makes ShowResItem use the item's own size.
    if (engine::Transform* data = item->transform()->Find("rewardIconsSizeData")) {
      if (engine::RectTransform* r = data->gameObject()->rectTransform()) size = r->size();
    }
    item->ShowResItem(repairRewards[i].resourceType, Currency(repairRewards[i].rewardValue).GetValueText(""), size);
    if (engine::RectTransform* r = item->gameObject()->rectTransform()) {
      // Items 0, 1 and 2 sit at x = -120, 0 and 120.
      const engine::Vec2 home{-120.0f + 120.0f * static_cast<float>(i), 0};
      r->SetAnchoredPosition(home);
    }
    item->gameObject()->SetActive(true);
    if (engine::GameObject* icon = item->imageObj.get()) {
      // Raises the icon by 17. The shift does not add up over repeated showings because
      // ShowResItem has just created the icon anew.
      if (engine::RectTransform* r = icon->rectTransform()) r->SetAnchoredPosition(r->anchoredPosition() + engine::Vec2{0, 17});
    }
  }
  if (engine::GameObject* m = mask.get()) m->SetActive(true);
  if (engine::GameObject* body = panelObj.get()) {
    // A shrink started by Close may still be running, and a finished one leaves the scale at 0, so
    // the tween is stopped and the scale restored before the body is shown.
    engine::Tween::Kill(body->transform());
    body->transform()->SetLocalScale({1, 1, 1});
    body->SetActive(true);
  }
  if (engine::Button* plain = repairBtn.get()) {
    // An unset link counts as ads being on. When ads are off the plain button is hidden, leaving
    // the double button as the way to pay.
    const bool noAds = Links().isNoAds && Links().isNoAds();
    plain->gameObject()->SetActive(!noAds);
  }
}

// Returns an index and not a yes or no, because Refuse needs it to pick the icon and the amount
// text to blink.
int RepairPanel::FirstUnpayable() const {
  for (std::size_t i = 0; i < repairUsed.size(); ++i) {
    const auto& cost = repairUsed[i];
    if (!G::dc().HasEnoughItems(std::string(ToName(cost.resourceType)), cost.currency)) return static_cast<int>(i);
  }
  return -1;
}

void RepairPanel::Refuse(int costIndex) {
  const ResourcesType type = repairUsed[static_cast<std::size_t>(costIndex)].resourceType;
  // Every shortage here shows the wood text, with the icon of what is short.
  ToastManager::Show(Translate(G::dc().Ltext.ToastData.Toast_NO_WOOD), 1, type);
  // The bounds check matters when no row template was set: costs exist then, but tMP_Texts is
  // empty.
  if (static_cast<std::size_t>(costIndex) < tMP_Texts.size()) ResourcesTips::TextBlink(tMP_Texts[costIndex].get(), 0);
}

void RepairPanel::Repair() {
  if (!restorePoint) {
    engine::Log::Error("restorePoint null");
    return;
  }
  if (int refused = FirstUnpayable(); refused >= 0) {
    Refuse(refused);
    return;
  }
  Reward(1);
}

void RepairPanel::Double() {
  if (!restorePoint) {
    engine::Log::Error("restorePoint null");
    return;
  }
  // Checked before the ad starts, so the player does not watch one for a repair the wallet can't
  // cover.
  if (int refused = FirstUnpayable(); refused >= 0) {
    Refuse(refused);
    return;
  }
  // The panel may be gone by the time the ad calls back; the handle then yields null and nothing
  // is paid or granted.
  engine::Handle<RepairPanel> self(this);
  PlayAd("Repair", CallBack<>([self] {
           if (RepairPanel* panel = self.get()) panel->Reward(2);
         }));
}

// `multiple` scales the rewards, not the costs. All the early returns come before the first
// UseResource, so a refused repair changes neither the wallet nor the point.
void RepairPanel::Reward(int multiple) {
  RestorePoint* point = restorePoint.get();
  if (!point) {
    engine::Log::Error("restorePoint null");
    return;
  }
  GameManager* gm = upgrade_outlets::ExistingGameManager();
  if (!gm) return;
  // Every cost is checked before any is spent, so a wallet that changed during the ad never
  // pays half a repair.
  if (int refused = FirstUnpayable(); refused >= 0) {
    const auto& cost = repairUsed[static_cast<std::size_t>(refused)];
    Refuse(refused);
    engine::Log::Info(std::string(ToName(cost.resourceType)) + "_" +
                      G::dc().GetItemAmountText(std::string(ToName(cost.resourceType))));
    return;
  }
  for (const auto& cost : repairUsed) gm->UseResource(cost.resourceType, cost.currency, "RepairBuilding");
  for (const auto& reward : repairRewards) {
    // OfflineTime is granted once even when doubled: with multiple 2, a reward value of 50 becomes
    // 100 for other types but stays 50 for OfflineTime.
    const int times = reward.resourceType == ResourcesType::OfflineTime ? 1 : multiple;
    gm->GetReward(reward.resourceType, 5, "RepairBuilding", Currency(reward.rewardValue) * times);
  }
  point->FinishCurEvent();
  UIManager::Instance()->HideUI("RepairPanel");
}

void RepairPanel::HidePanel() { Close(); }

// The mask goes at once while the body shrinks for 0.2 seconds and is switched off at the end. The
// callback holds a handle because the body may be destroyed meanwhile.
void RepairPanel::Close() {
  if (engine::GameObject* body = panelObj.get()) {
    engine::Handle<engine::GameObject> ref(body);
    engine::Tween::DOScale(body->transform(), 0.0f, 0.2f).OnComplete([ref] {
      if (engine::GameObject* o = ref.get()) o->SetActive(false);
    });
  }
  if (engine::GameObject* m = mask.get()) m->SetActive(false);
}

// ---------------------------------------------------------------- the asset

engine::GameObject* BuildRepairPanel(engine::Transform* parent) {
  using namespace uibuild;
  using engine::Color;
  const Color ink(0.2f, 0.15f, 0.1f, 1);
  auto* root = PanelRoot(parent, "RepairPanel", false);
  auto* mask = Backdrop(root->transform(), "Mask");
  auto* body = At(root->transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {620, 760});
  AddImage(body, "panel_frame", Color(0.95f, 0.92f, 0.84f, 1), true);
  KeyLabel(At(body->transform(), "Title", {0.5f, 1}, {0, -50}, {520, 70}), "Text", "Text_RepairPanel_TopName", 42, ink);
  auto* lv = AddText(At(body->transform(), "Level", {0.5f, 1}, {0, -115}, {300, 44}), "", 28,
                     engine::TextAnchor::MiddleCenter, ink);
  // The row's children must be created in the order Icon, Amount, Need, since ShowPanel finds them
  // by index. The row is left inactive because it serves purely as a template.
  auto* row = At(body->transform(), "Cost", {0.5f, 1}, {0, -200}, {420, 60});
  AddImage(At(row->transform(), "Icon", {0, 0.5f}, {40, 0}, {48, 48}), "icon_Wood", Color::white(), false);
  AddText(At(row->transform(), "Amount", {0.5f, 0.5f}, {20, 0}, {240, 56}), "", 30, engine::TextAnchor::MiddleCenter, ink);
  KeyLabel(At(row->transform(), "Need", {1, 0.5f}, {-50, 0}, {100, 40}), "Text", "Text_Need", 22, ink);
  row->SetActive(false);
  auto* rewards = At(body->transform(), "Rewards", {0.5f, 0.5f}, {0, -40}, {560, 150});
  auto* item = At(rewards->transform(), "Reward", {0.5f, 0.5f}, {0, 0}, {110, 130});
  AddImage(item, "cell_frame", Color(1, 1, 1, 0.6f), false);
  auto* itemUi = item->AddComponent<ResItemUI>();
  itemUi->icons = engine::Handle<engine::GameObject>(At(item->transform(), "Icons", {0.5f, 0.5f}, {0, 0}, {80, 80}));
  itemUi->tipText = engine::Handle<engine::TextGraphic>(
      AddText(At(item->transform(), "Amount", {0.5f, 0}, {0, 18}, {110, 32}), "", 24, engine::TextAnchor::MiddleCenter, ink));
  // ShowPanel looks this child up by name, so the string must match there.
  At(item->transform(), "rewardIconsSizeData", {0.5f, 0.5f}, {0, 0}, {72, 72});
  auto* repairObj = At(body->transform(), "Repair", {0.5f, 0}, {-140, 90}, {240, 96});
  auto* repair = AddButton(repairObj, "button_green", Color(0.3f, 0.75f, 0.3f, 1));
  KeyLabel(repairObj, "Text", "Text_RepairPanel_Renovate", 30);
  auto* doubleObj = At(body->transform(), "Double", {0.5f, 0}, {140, 90}, {240, 96});
  auto* dbl = AddButton(doubleObj, "button_yellow", Color(0.95f, 0.7f, 0.2f, 1));
  KeyLabel(doubleObj, "Text", "Button_Double", 30);
  auto* closeObj = At(body->transform(), "Close", {1, 1}, {-36, -36}, {64, 64});
  auto* close = AddButton(closeObj, "button_close", Color(0.85f, 0.3f, 0.3f, 1));
  auto* panel = root->AddComponent<RepairPanel>();
  panel->panelObj = engine::Handle<engine::GameObject>(body);
  panel->mask = engine::Handle<engine::GameObject>(mask);
  panel->itemPrefab = engine::Handle<ResItemUI>(itemUi);
  panel->needItemPrefab = engine::Handle<engine::GameObject>(row);
  panel->hideBtn = engine::Handle<engine::Button>(close);
  panel->repairBtn = engine::Handle<engine::Button>(repair);
  panel->doubleBtn = engine::Handle<engine::Button>(dbl);
  panel->tipsLvText = engine::Handle<engine::TextGraphic>(lv);
  return root;
}

}  // namespace driftholm

/*
 * Drives the resource bar: which rows show, their amounts, and where each row's jump button leads.
 * BuildResPanel fills Rlist; the first ShowPanel or UpdateUI runs Index, which moves those rows
 * into RDic, and the other methods work on that map. ShowPanel takes the row list from its
 * arguments, then lets ShowBtnInfo adjust it for the panel the bar accompanies. HidePanel applies
 * the adjustment for the panel named as last, if there is one.
 */
#include "game/ui/ResPanel.h"

#include <any>

#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UIManager.h"
#include "engine/Runtime.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {

constexpr int kProductTimeMachine = 3, kProductFoodMachine = 6, kProductDiamond = 2, kProductCoin = 8;

UIManager* Ui() { return UIManager::Instance(); }

void HideShopAndDirectors() {
  for (const char* panel : {"ShopPanel", "DirectorPanel"}) {
    if (Ui()->IsShowPanel(panel)) Ui()->HideUI(panel);
  }
}

MainUI* Hud() {
  GameManager* gm = ExistingGameManager();
  return gm ? gm->mainUI : nullptr;
}

}  // namespace

void ResPanel::OnCloned(const engine::CloneMap& map) {
  PanelBase::OnCloned(map);
  Parent = map.Remap(Parent);
  for (auto& row : Rlist) {
    row.Obj = map.Remap(row.Obj);
    row.text = map.Remap(row.text);
    row.jumpBtn = map.Remap(row.jumpBtn);
  }
  RDic.clear();
  indexed_ = false;
}

// Must run once only: a second pass would add the click handlers again. Rlist is emptied at the
// end, as RDic holds the rows from then on.
void ResPanel::Index() {
  if (indexed_) return;
  indexed_ = true;
  auto* effects = engine::Runtime::Current().FindObjectOfType<UIEffect>();
  for (auto& row : Rlist) {
    RDic[row.type] = row;
    // Rewards fly to the bar's row while the bar is up.
    if (effects && row.text) effects->SignUIEndPosition(UIEffectHead + std::string(ToName(row.type)), row.text->transform());
    engine::Button* jump = row.jumpBtn.get();
    if (!jump) continue;
    // Stays empty for a type without a case below, and that row's button then gets no handler.
    std::function<void()> action;
    switch (row.type) {
      case ResourcesType::Wood: action = [] { ResDrumpToShop(kProductTimeMachine); }; break;
      case ResourcesType::Metal:
        action = [] {
          HideShopAndDirectors();
          Ui()->ShowUI("ExplorePanel");
        };
        break;
      case ResourcesType::Coin: action = [] { ResDrumpToShop(kProductCoin); }; break;
      case ResourcesType::Food: action = [] { ResDrumpToShop(kProductFoodMachine); }; break;
      case ResourcesType::Diamond: action = [] { ResDrumpToShop(kProductDiamond); }; break;
      case ResourcesType::Gear:
        action = [] {
          HideShopAndDirectors();
          if (HudOutlets::Get().inFishingGame) HudOutlets::Get().inFishingGame();
        };
        break;
      default: break;
    }
    if (action) jump->onClick.Add(std::move(action), this);
  }
  Rlist.clear();
}

// An open shop is moved to the product's card; a closed one is opened with the product type as its
// first argument. That argument is stored as an int, and std::any_cast matches types exactly, so
// the receiver has to ask for an int.
void ResPanel::ResDrumpToShop(int productType) {
  if (Ui()->IsShowPanel("ShopPanel")) {
    if (HudOutlets::Get().jumpToProductCard) HudOutlets::Get().jumpToProductCard(productType);
    return;
  }
  Ui()->ShowPopUI("ShopPanel", PanelArgs{std::any(productType)});
}

// Arguments by position: the row types, the name of the panel the bar accompanies, and the name
// HidePanel applies later. The names must be passed as std::string; a string literal stored in
// std::any is a const char* and would be ignored.
void ResPanel::ShowPanel(const PanelArgs& paramArray) {
  Index();
  if (engine::GameObject* strip = Parent.get()) strip->SetActive(true);
  if (GameManager* gm = ExistingGameManager()) gm->isShowRes = true;
  if (paramArray.empty()) return;
  // The pointer form of any_cast gives null for another type instead of throwing, and
  // RefreshBtnShowStatus then hides every row.
  const auto* types = std::any_cast<std::vector<ResourcesType>>(&paramArray[0]);
  RefreshBtnShowStatus(types);
  // Amounts are written to hidden rows too, because ShowBtnInfo below may show rows that were not
  // in the list.
  for (const auto& [type, row] : RDic) UpdateUI(type);
  if (paramArray.size() > 1) {
    if (const auto* name = std::any_cast<std::string>(&paramArray[1])) {
      curPanel = *name;
      // Comes after the list has been applied, so the panel's own rule wins: with "DirectorPanel"
      // only the coin and diamond rows stay, whatever was passed.
      ShowBtnInfo(*name);
    }
  }
  if (paramArray.size() > 2) {
    if (const auto* name = std::any_cast<std::string>(&paramArray[2])) lastPanel = *name;
  }
}

void ResPanel::HidePanel() {
  if (engine::GameObject* strip = Parent.get()) strip->SetActive(false);
  if (GameManager* gm = ExistingGameManager()) gm->isShowRes = false;
  // Used once: the name is copied and cleared first, so a further hide without a new ShowPanel
  // leaves the rows alone.
  if (lastPanel) {
    const std::string name = *lastPanel;
    lastPanel.reset();
    ShowBtnInfo(name);
  }
}

// Hides every row before showing the listed ones, so the list is the complete set and not an
// addition. Types without a row are skipped.
void ResPanel::RefreshBtnShowStatus(const std::vector<ResourcesType>* types) {
  for (auto& [type, row] : RDic) {
    if (engine::GameObject* o = row.Obj.get()) o->SetActive(false);
  }
  if (!types) return;
  MainUI* hud = Hud();
  for (ResourcesType type : *types) {
    auto it = RDic.find(type);
    if (it == RDic.end()) continue;
    if (engine::GameObject* o = it->second.Obj.get()) o->SetActive(true);
    if (engine::Button* jump = it->second.jumpBtn.get()) {
      // The jump button follows the HUD element named after the resource plus "AddButton". Without
      // a HUD it counts as locked and is hidden.
      const bool unlocked = hud && hud->IsUnlock(std::string(ToName(type)) + "AddButton");
      jump->gameObject()->SetActive(unlocked);
    }
  }
}

void ResPanel::SetAllJumps(bool shown) {
  for (auto& [type, row] : RDic) {
    if (engine::Button* jump = row.jumpBtn.get()) jump->gameObject()->SetActive(shown);
  }
}

// Three panels keep their rows and lose only the jump buttons; others get a fixed set of rows. A
// name not handled here changes nothing.
void ResPanel::ShowBtnInfo(const std::string& panelName) {
  using R = ResourcesType;
  if (panelName == "CollectionPanel" || panelName == "StarLevelPanel" || panelName == "SurvivorPanel") {
    SetAllJumps(false);
  } else if (panelName == "DirectorPanel") {
    const std::vector<R> rows{R::Coin, R::Diamond};
    RefreshBtnShowStatus(&rows);
  } else if (panelName == "FishingPanel") {
    const std::vector<R> rows{R::Diamond, R::Gear};
    RefreshBtnShowStatus(&rows);
    // Has to follow the refresh, which may just have shown this button.
    if (auto it = RDic.find(R::Gear); it != RDic.end()) {
      if (engine::Button* jump = it->second.jumpBtn.get()) jump->gameObject()->SetActive(false);
    }
  } else if (panelName == "FlotsamPanel") {
    const std::vector<R> rows{R::Diamond, R::Gear, R::Wood, R::Metal, R::Coin, R::Food};
    RefreshBtnShowStatus(&rows);
    SetAllJumps(false);
  }
}

// Index is called here because an update may arrive before the bar is first shown. During
// ShowPanel's loop over RDic it returns at once, so the map does not change under the iteration.
void ResPanel::UpdateUI(ResourcesType type) {
  Index();
  const int t = static_cast<int>(type);
  if (t < 1 || t > 6) return;
  auto it = RDic.find(type);
  if (it == RDic.end()) return;
  if (engine::TextGraphic* text = it->second.text.get()) text->text = G::dc().GetItems(std::string(ToName(type))).GetValueOmit();
}

// Tests each row's own active flag, so rows are still reported while the strip above them is
// hidden.
std::vector<ResourcesType> ResPanel::ShownRows() const {
  std::vector<ResourcesType> out;
  for (const auto& [type, row] : RDic) {
    if (engine::GameObject* o = row.Obj.get(); o && o->activeSelf()) out.push_back(type);
  }
  return out;
}

bool ResPanel::JumpShown(ResourcesType type) const {
  auto it = RDic.find(type);
  if (it == RDic.end()) return false;
  engine::Button* jump = it->second.jumpBtn.get();
  return jump && jump->gameObject()->activeSelf();
}

engine::GameObject* BuildResPanel(engine::Transform* parent) {
  using namespace uibuild;
  auto* root = PanelRoot(parent, "ResPanel", false);
  auto* strip = At(root->transform(), "Parent", {0.5f, 1}, {0, -55}, {740, 100});
  AddImage(strip, "hud_bar", engine::Color(0.08f, 0.2f, 0.32f, 0.92f), false);
  auto* panel = root->AddComponent<ResPanel>();
  panel->Parent = engine::Handle<engine::GameObject>(strip);
  const ResourcesType rows[] = {ResourcesType::Wood, ResourcesType::Food, ResourcesType::Metal,
                                ResourcesType::Gear, ResourcesType::Coin, ResourcesType::Diamond};
  // Six equal slots of about 123.3 across the 740 wide strip. Row 0 is centred at about 61.7 and
  // row 5 at about 678.3; cells are 6 narrower than a slot, which leaves a gap between neighbours.
  const float slot = 740.0f / 6;
  for (int i = 0; i < 6; ++i) {
    const std::string name(ToName(rows[i]));
    auto* cell = At(strip->transform(), name, {0, 0.5f}, {slot * (static_cast<float>(i) + 0.5f), 0}, {slot - 6, 84});
    AddImage(At(cell->transform(), "Icon", {0, 0.5f}, {24, 0}, {40, 40}), "icon_" + name, engine::Color::white(), false);
    auto* text = AddText(At(cell->transform(), "Text", {0.5f, 0.5f}, {4, 0}, {64, 60}), "0", 24);
    auto* jumpObj = At(cell->transform(), "Jump", {1, 0.5f}, {-14, 0}, {28, 28});
    auto* jump = AddButton(jumpObj, "hud_add", engine::Color(0.3f, 0.8f, 0.3f, 1));
    Label(jumpObj, "Plus", "+", 24);
    // Rows start hidden; the list given to ShowPanel decides which appear.
    cell->SetActive(false);
    ResPanelData row;
    row.type = rows[i];
    row.Obj = engine::Handle<engine::GameObject>(cell);
    row.text = engine::Handle<engine::TextGraphic>(text);
    row.jumpBtn = engine::Handle<engine::Button>(jump);
    panel->Rlist.push_back(row);
  }
  return root;
}

}  // namespace driftholm

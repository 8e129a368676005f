/*
 * Shows one flotsam item in a pop-up whose model turns under a drag, and announces entries with
 * notices on the HUD. ShowFlotsam packs texts, flags and id into PanelArgs, ShowPanel unpacks them
 * by position and ShowModel switches on the model. The models hang on the handbook's flotsamParent
 * and curShowFlotsam, which the drag handler reads too, so without a CollectionPanel none is shown
 * or turned. Notices queue in showTips and appear singly as curTipItemObj; the end of each, by
 * time or tap, calls RemoveTip, which brings in the next.
 */
#include "game/progression/collection/FlotsamPanel.h"

#include <cmath>

#include "engine/AssetsPrefabs.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/panels/PanelWidgets.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/ui/MainUI.h"
#include "game/ui/ResPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

namespace {
using widgets::AddButton;
using widgets::AddText;
using widgets::Rect;

bool HandbookShown() { return UIManager::Instance()->IsShowPanel(CollectionPanel::kName); }

ResPanel* Bar() { return UIManager::Instance()->GetPanel<ResPanel>("ResPanel"); }

// Null while the configuration is not loaded or when the id has no row.
const Collectionmsg* ItemRow(int id) {
  const CollectionConfig* config = CollectionManager::collectionConfig.get();
  if (!config) return nullptr;
  auto it = config->collectionItemDict.find(id);
  return it == config->collectionItemDict.end() ? nullptr : it->second;
}

// Null when the list is too short or the argument holds another type, so each caller picks its own
// default. The stored type has to match exactly: an int is not found as a bool.
template <class T>
const T* Arg(const PanelArgs& args, std::size_t i) {
  return i < args.size() ? std::any_cast<T>(&args[i]) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- the pop-up

engine::Routine RaiseResPanel(engine::Handle<FlotsamPanel> self) {
  co_await engine::NextFrame{};
  // The pop-up can be closed or destroyed during the frame of waiting, and the bar must not be
  // raised for it then.
  if (!self || !self->isActive) co_return;
  // The first argument is left empty to keep the panel's name in second place.
  UIManager::Instance()->SetPopUITop("ResPanel", PanelArgs{std::any(), std::string(FlotsamPanel::kName)});
  if (ResPanel* bar = Bar()) bar->ShowBtnInfo(FlotsamPanel::kName);
}

void FlotsamPanel::ShowPanel(const PanelArgs& paramArray) {
  gameObject()->SetActive(true);
  // ShowPanel runs at each opening, but the close button needs its listener just once.
  if (!hooked_) {
    hooked_ = true;
    if (auto* b = closeBtn.get()) b->onClick.Add([] { UIManager::Instance()->HideUI(kName); }, this);
  }
  isActive = true;
  // The positions mirror the list built in ShowFlotsam: name, description, new flag, degree, id. A
  // missing text shows as blank and a missing flag hides the badge.
  const std::string* name = Arg<std::string>(paramArray, 0);
  const std::string* text = Arg<std::string>(paramArray, 1);
  const bool* isNew = Arg<bool>(paramArray, 2);
  const int* degree = Arg<int>(paramArray, 3);
  if (auto* t = flotsamName.get()) t->text = name ? *name : "";
  if (auto* t = des.get()) t->text = text ? *text : "";
  if (auto* o = newObj.get()) o->SetActive(isNew && *isNew);
  // Only degree 2 gets the purple glow and background; any other value, or none, gets the blue
  // ones.
  const bool special = degree && *degree == 2;
  if (auto* o = purpleFx.get()) o->SetActive(special);
  if (auto* o = blueFx.get()) o->SetActive(!special);
  if (auto* i = bg.get()) i->sprite = special ? purpleBg : blueBg;
  if (const int* id = Arg<int>(paramArray, 4)) ShowModel(*id);
  // Over an open handbook the resource bar is raised one frame later and its buttons are switched
  // to this pop-up. Otherwise it opens as a pop-up of its own, which HidePanel closes again.
  if (HandbookShown()) {
    StartCoroutine(RaiseResPanel(engine::Handle<FlotsamPanel>(this)));
  } else {
    UIManager::Instance()->ShowPopUI("ResPanel", PanelArgs{std::any(), std::string(kName)});
  }
}

void FlotsamPanel::HidePanel() {
  // This also makes a RaiseResPanel that is still waiting give up.
  isActive = false;
  gameObject()->SetActive(false);
  // With the handbook underneath, the bar stays and gets the handbook's buttons back; without it,
  // the bar goes together with the pop-up.
  if (HandbookShown()) {
    if (ResPanel* bar = Bar()) bar->ShowBtnInfo(CollectionPanel::kName);
  } else if (UIManager::Instance()->IsShowPanel("ResPanel")) {
    UIManager::Instance()->HideUI("ResPanel");
  }
}

void FlotsamPanel::RegisterPrefab() {
  // A repeated call keeps the builder that is already registered.
  if (engine::PrefabRegistry::Exists(kName)) return;
  engine::PrefabRegistry::Register(kName, [](engine::Transform* parent) {
    engine::GameObject* root = uibuild::PanelRoot(parent, kName, false);
    uibuild::AddImage(root, "", {0, 0, 0, 0.6f}, true);
    auto* p = root->AddComponent<FlotsamPanel>();
    engine::GameObject* box = Rect(root->transform(), "Box", {0, 40}, {620, 820});
    p->bg = engine::Handle<engine::Image>(widgets::AddImage(box, engine::Color::white(), p->blueBg));
    p->bg->type = engine::Image::Type::Sliced;
    engine::Transform* b = box->transform();
    p->flotsamName = AddText(b, "flotsamName", {0, 350}, {520, 60}, 38);
    engine::GameObject* badge = Rect(b, "newObj", {230, 380}, {100, 50});
    widgets::AddImage(badge, engine::Color::white(), "badge_new");
    uibuild::KeyLabel(badge, "Text", "Collection_NewBadge", 24);
    p->newObj = engine::Handle<engine::GameObject>(badge);
    // The stage the model stands on; the whole middle of the pop-up takes the drag.
    engine::GameObject* drag = Rect(b, "DragArea", {0, 60}, {560, 460});
    // Almost fully transparent, but it has to exist: the image with raycastTarget set is what
    // receives the pointer for DragImg_Collection. The glows on top switch theirs off so they do
    // not take the drag.
    auto* area = widgets::AddImage(drag, {1, 1, 1, 0.001f});
    area->raycastTarget = true;
    drag->AddComponent<DragImg_Collection>();
    // Both glows are built here, and ShowPanel leaves one of them active according to the degree.
    for (const char* fx : {"blueFx", "purpleFx"}) {
      engine::GameObject* glow = Rect(drag->transform(), fx, {0, 0}, {420, 420});
      widgets::AddImage(glow, engine::Color::white(), std::string(fx) == "blueFx" ? "flotsam_fx_blue" : "flotsam_fx_purple")->raycastTarget = false;
      (std::string(fx) == "blueFx" ? p->blueFx : p->purpleFx) = engine::Handle<engine::GameObject>(glow);
    }
    // Stays empty until ShowModel puts the showcase into it.
    engine::GameObject* stage = Rect(drag->transform(), "modelStage", {0, 0}, {320, 320});
    p->modelStage = engine::Handle<engine::Transform>(stage->transform());
    engine::GameObject* text = Rect(b, "DesBox", {0, -270}, {540, 180});
    widgets::AddImage(text, {0, 0, 0, 0.25f})->raycastTarget = false;
    p->des = AddText(text->transform(), "des", {0, 0}, {510, 160}, 26);
    p->closeBtn = AddButton(b, "closeBtn", {280, 380}, {72, 72}, engine::Color::white(), 1);
    p->closeBtn->gameObject()->GetComponent<engine::Image>()->sprite = "btn_close";
    // The button shows only its picture, so the label AddButton made is hidden.
    if (engine::Text* x = widgets::LabelOf(p->closeBtn.get())) x->gameObject()->SetActive(false);
    return root;
  });
}

// ---------------------------------------------------------------- turning the model

void DragImg_Collection::OnBeginDrag(engine::PointerEventData& e) {
  // Pointer and yaw are both stored at the start of the gesture, and OnDrag measures from them.
  // With no model on show the yaw starts at 0.
  initialPosition = e.position;
  CollectionPanel* panel = UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName);
  engine::Transform* model = panel ? panel->curShowFlotsam.get() : nullptr;
  initialRotation = model ? model->localEulerAngles() : engine::Vec3{};
  // The yaw as turned, not as read back from the rotation (which may answer it as 180 - yaw).
  if (auto* turn = model ? model->gameObject()->GetComponent<ShowcaseTurn>() : nullptr) initialRotation = {0, turn->yaw, 0};
}

void DragImg_Collection::OnDrag(engine::PointerEventData& e) {
  CollectionPanel* panel = UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName);
  engine::Transform* model = panel ? panel->curShowFlotsam.get() : nullptr;
  if (!model) return;
  // Uses the whole distance since the drag began, not the step since the last event, so rounding
  // does not add up. From a yaw of 30, a move of 40 pixels to the right gives 30 + 40 *
  // kDegreesPerPixel.
  const float yaw = initialRotation.y + kDegreesPerPixel * (e.position.x - initialPosition.x);
  model->SetLocalEulerAngles({0, yaw, 0});
  // Kept here as well, because LateUpdate derives the width from it and the next OnBeginDrag
  // starts from it.
  if (auto* turn = model->gameObject()->GetComponent<ShowcaseTurn>()) turn->yaw = yaw;
}

// Gives a flat picture the look of turning by narrowing it with the cosine of its yaw. At 60
// degrees it is half as wide, at 90 the minimum of 0.08 applies, and at 180 it is back to full
// width.
void ShowcaseTurn::LateUpdate() {
  const float radians = yaw * 3.14159265f / 180.0f;
  // Seen edge-on a flat model would vanish; a sliver of it stays.
  const float width = std::max(0.08f, std::fabs(std::cos(radians)));
  transform()->SetLocalScale({width, 1, 1});
}

// ---------------------------------------------------------------- the handbook's side

void CollectionPanel::ShowFlotsam(int id, const std::string& itemName, const std::string& itemDes, bool isNew, int specialDegree) {
  // The item's id rides along, so the pop-up picks the model once it is made.
  UIManager::Instance()->ShowPopUI(FlotsamPanel::kName, PanelArgs{itemName, itemDes, isNew, specialDegree, id});
}

void FlotsamPanel::ShowModel(int id) {
  CollectionPanel* book = UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName);
  engine::Transform* stage = modelStage.get();
  if (!book || !stage) return;
  // Built on first need and kept with the handbook, so later openings only switch between the
  // children.
  if (!book->flotsamParent) {
    // The showcase: child 0 the stand, child i the model of item i.
    engine::GameObject* showcase = Rect(stage, "Flotsam", {0, 0}, {320, 320});
    engine::GameObject* stand = Rect(showcase->transform(), "Stand", {0, -130}, {260, 60});
    widgets::AddImage(stand, {0, 0, 0, 0.3f})->raycastTarget = false;
    const CollectionConfig* config = CollectionManager::collectionConfig.get();
    // The highest id decides the number of children, not the number of rows, because ids serve as
    // child indices. Ids 1, 2 and 5 make five models, with 3 and 4 as placeholders without a
    // sprite.
    int count = 0;
    if (config) {
      for (const auto& [rowId, row] : config->collectionItemDict) count = std::max(count, rowId);
    }
    for (int i = 1; i <= count; ++i) {
      const Collectionmsg* row = ItemRow(i);
      engine::GameObject* model = Rect(showcase->transform(), ("Model_" + std::to_string(i)).c_str(), {0, 10}, {240, 240});
      auto* image = widgets::AddImage(model, engine::Color::white(), row ? row->Icon : "");
      image->preserveAspect = true;
      image->raycastTarget = false;
      model->AddComponent<ShowcaseTurn>();
      model->SetActive(false);
    }
    book->flotsamParent = engine::Handle<engine::GameObject>(showcase);
  }
  const auto& children = book->flotsamParent->transform()->children();
  // Starts at 1 to leave the stand alone. An id without a child leaves every model hidden.
  for (std::size_t i = 1; i < children.size(); ++i) {
    const bool shown = static_cast<int>(i) == id;
    children[i]->gameObject()->SetActive(shown);
    if (!shown) continue;
    book->curShowFlotsam = engine::Handle<engine::Transform>(children[i]);
    // Rotation and yaw are reset together; with the yaw left over from an earlier drag, LateUpdate
    // would go on drawing the model narrowed.
    children[i]->SetLocalEulerAngles({0, 0, 0});
    if (auto* turn = children[i]->gameObject()->GetComponent<ShowcaseTurn>()) turn->yaw = 0;
  }
}

void CollectionPanel::UpdateViewHight(const std::string& type, int id) {
  CollectionManager* manager = CollectionManager::Instance();
  CollectionItem* entry = manager->GetItemByTypeAndId(type, id);
  engine::Transform* grid = itemParent.get();
  // The lookup answers only for type "Item" and an existing panel, so for anything else the grid
  // stays where it is and no highlight runs.
  if (!entry || !grid) return;
  const float y = entry->gameObject()->rectTransform()->anchoredPosition().y;
  // Moving the grid by the opposite of the entry's offset brings the entry to the grid's origin.
  // The cast drops the fraction: an entry at -412.6 puts the grid at 412.
  grid->gameObject()->rectTransform()->SetAnchoredPosition({0, -static_cast<float>(static_cast<int>(y))});
  manager->ShowItemFx(type, id);
}

void CollectionItem::ShowNewFx(const std::string& material) {
  engine::Image* image = maskImg.get();
  if (!image) return;
  image->material = material;
  // The highlight is taken off after 3 seconds, and the entry may be destroyed by then, so the
  // delayed call holds a handle and checks it.
  engine::Handle<CollectionItem> self(this);
  GameManager::Instance()->DelayAction(3, [self] {
    if (CollectionItem* item = self.get(); item && item->maskImg) item->maskImg->material.clear();
  });
}

// ---------------------------------------------------------------- new-entry notices

CollectionItem* CollectionManager::GetItemByTypeAndId(const std::string& type, int id) {
  CollectionPanel* panel = collectionPanel.get();
  return type == "Item" && panel ? panel->Entry(CollectionType::Item, id) : nullptr;
}

void CollectionManager::ShowItemFx(const std::string& type, int id) {
  CollectionPanel* panel = collectionPanel.get();
  if (CollectionItem* entry = GetItemByTypeAndId(type, id); entry && panel) entry->ShowNewFx(panel->itemMaterial);
}

void CollectionManager::ShowTip(const std::string& type, int id) {
  auto* rt = engine::Runtime::TryCurrent();
  DropCtrl* drops = rt ? rt->FindObjectOfType<DropCtrl>() : nullptr;
  // Until drops are both active and unlocked a new entry gets no notice, and none is stored for
  // later.
  if (!drops || !drops->IsCanDrop() || !drops->IsUnlock()) return;
  MainUI* hud = rt ? rt->FindObjectOfType<MainUI>() : nullptr;
  engine::Transform* area = hud ? hud->collectionTrans.get() : nullptr;
  if (!area) return;
  // The template is built once below the HUD area and then cloned for every notice.
  TipItem* templ = tipTemplate.get();
  if (!templ) {
    // The notice: an icon and a name on a tappable strip.
    engine::GameObject* go = Rect(area, "TipItem", {0, 0}, {300, 80});
    auto* strip = widgets::AddImage(go, engine::Color::white(), "tips_row");
    strip->type = engine::Image::Type::Sliced;
    templ = go->AddComponent<TipItem>();
    auto* btn = go->AddComponent<engine::Button>();
    btn->targetGraphic = strip;
    templ->Btn = engine::Handle<engine::Button>(btn);
    engine::GameObject* icon = Rect(go->transform(), "iconImg", {-110, 0}, {64, 64});
    templ->iconImg = engine::Handle<engine::Image>(widgets::AddImage(icon, engine::Color::white()));
    templ->iconImg->preserveAspect = true;
    templ->NameText = AddText(go->transform(), "NameText", {40, 0}, {200, 60}, 24);
    // The template itself stays hidden; ShowFirstTip activates a copy when its turn comes.
    go->SetActive(false);
    tipTemplate = engine::Handle<TipItem>(templ);
  }
  engine::GameObject* copy = engine::Instantiate(templ->gameObject(), area);
  auto* tip = copy->GetComponent<TipItem>();
  showTips.emplace_back(tip);
  tip->UpdateView(type, id);
  // The listener goes on the copy and holds a handle, so a click does nothing once the notice is
  // gone.
  if (auto* b = tip->Btn.get()) {
    engine::Handle<TipItem> h(tip);
    b->onClick.Add([h] {
      if (TipItem* t = h.get()) t->btnClick();
    }, tip);
  }
  // Has an effect only when no notice is up; otherwise the copy waits in the queue.
  ShowFirstTip();
}

void CollectionManager::ShowFirstTip() {
  // One notice at a time: the rest wait until RemoveTip empties curTipItemObj.
  if (curTipItemObj) return;
  while (!showTips.empty()) {
    TipItem* next = showTips.front().get();
    showTips.erase(showTips.begin());
    // A notice destroyed while it waited is skipped, and the loop goes on to the next in order of
    // arrival.
    if (!next) continue;
    curTipItemObj = engine::Handle<TipItem>(next);
    next->gameObject()->SetActive(true);
    next->Ani();
    return;
  }
}

void CollectionManager::RemoveTip() {
  // Emptied first, or ShowFirstTip could still see a current notice and return without showing the
  // next.
  curTipItemObj.reset();
  ShowFirstTip();
}

void TipItem::OnCloned(const engine::CloneMap& map) {
  // The copied handles refer to the template's parts. Remapping leads them to the clone's own, so
  // UpdateView does not write the icon and name into the template.
  Btn = map.Remap(Btn);
  iconImg = map.Remap(iconImg);
  NameText = map.Remap(NameText);
}

void TipItem::UpdateView(const std::string& type, int id) {
  // Stored before the checks below, because btnClick passes both on even when no row was found.
  btnType = type;
  ID = id;
  if (type != "Item") return;
  const Collectionmsg* row = ItemRow(id);
  if (!row) return;
  if (auto* i = iconImg.get()) i->sprite = row->Icon;
  if (auto* t = NameText.get()) t->text = LinkText(row->Name);
}

engine::Routine des(engine::Handle<TipItem> self) {
  co_await engine::WaitForSeconds{self->waitTime};
  // A tap may have destroyed the notice during the wait; the queue was then advanced by btnClick
  // and must not move again.
  if (!self) co_return;
  engine::Destroy(self->gameObject());
  CollectionManager::Instance()->RemoveTip();
}

// Besides the 0.3 second pop-in, this starts the countdown that removes the notice, so a notice
// shown without it would stay until tapped.
void TipItem::Ani() {
  transform()->SetLocalScale({0.3f, 0.3f, 1});
  engine::Tween::DOScale(transform(), engine::Vec3{1, 1, 1}, 0.3f).SetEase(engine::Ease::InOutBack);
  StartCoroutine(des(engine::Handle<TipItem>(this)));
}

void TipItem::btnClick() {
  // Copied because the callback below can run after this notice is destroyed and so must not read
  // its members.
  const std::string type = btnType;
  const int id = ID;
  UIManager::Instance()->ShowUI(CollectionPanel::kName, PanelArgs{std::function<void()>([type, id] {
                                                                    CollectionPanel* panel =
                                                                        UIManager::Instance()->GetPanel<CollectionPanel>(CollectionPanel::kName);
                                                                    if (!panel) return;
                                                                    CollectionManager::Instance()->OnTableSelect(0);
                                                                    panel->UpdateViewHight(type, id);
                                                                  }),
                                                                  std::string("Item")});
  // Stops the countdown, which would otherwise be able to call RemoveTip a second time and take
  // the next notice off early.
  StopAllCoroutines();
  engine::Destroy(gameObject());
  CollectionManager::Instance()->RemoveTip();
}

}  // namespace driftholm

/*
 * Puts a confirmation step in front of another store. Requests wait in a queue whose front entry
 * is the one on show; Buy passes that entry to the inner store, Cancel answers it directly, and
 * both then move on to the next. Price queries, receipt checks and updates go straight through to
 * the inner store. The sheet's objects are built on first need and reused, hidden while the queue
 * is empty.
 */
#include "game/shop/ui/StoreSheet.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/shop/ShopManager.h"
#include "game/ui/Translate.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"
#include "game/ui/UiBuild.h"

namespace driftholm {

using namespace uibuild;

StoreSheet::StoreSheet(std::unique_ptr<platform::Store> inner) : inner_(std::move(inner)) {}

// The button callbacks hold their own copy of the shared flag, so clearing it makes a late click
// do nothing instead of reaching a destroyed object. The sheet is destroyed only while a runtime
// still exists.
StoreSheet::~StoreSheet() {
  *alive_ = false;
  if (engine::Runtime::TryCurrent()) {
    if (engine::GameObject* s = sheet_.get()) engine::Destroy(s);
  }
}

std::string StoreSheet::QueryPrice(const std::string& productId) const { return inner_ ? inner_->QueryPrice(productId) : ""; }
bool StoreSheet::Verify(const platform::Receipt& receipt) const { return inner_ && inner_->Verify(receipt); }
void StoreSheet::Update(float dt) {
  if (inner_) inner_->Update(dt);
}

void StoreSheet::Request(const std::string& productId, const std::string& origin, Answer answer) {
  open_.push_back({productId, origin, std::move(answer)});
  // Only a request that finds the queue empty opens the sheet. With A on show, adding B makes the
  // size 2 and leaves A up; B appears once A is bought or cancelled.
  if (open_.size() == 1) ShowFront();
}

// Returns the existing sheet or builds it, hidden, under the root canvas. Null means there is no
// runtime, UI manager or root canvas, and ShowFront then buys without asking.
engine::GameObject* StoreSheet::Sheet() {
  if (engine::GameObject* s = sheet_.get()) return s;
  if (!engine::Runtime::TryCurrent() || UIManager::IsNull() || !UIManager::Instance()->RootCanvas()) return nullptr;
  engine::GameObject* root = Stretch(UIManager::Instance()->RootCanvas()->transform(), kName);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  // Over every panel and the toast: the store's sheet belongs to the device, not the game.
  canvas->sortingOrder = UIWindown::normalLayaer + 10;
  root->AddComponent<engine::GraphicRaycaster>();
  Backdrop(root->transform(), "Shade", 0.6f);
  engine::GameObject* box = At(root->transform(), "Sheet", {0.5f, 0}, {0, 230}, {720, 440});
  AddImage(box, "store_sheet", engine::Color::white(), true);
  const engine::Color ink{0.12f, 0.14f, 0.18f, 1};
  engine::Transform* b = box->transform();
  KeyLabel(At(b, "Title", {0.5f, 1}, {0, -50}, {640, 50}), "Text", "Store_Title", 30, ink);
  name_ = engine::Handle<engine::Text>(AddText(At(b, "txtName", {0.5f, 1}, {0, -130}, {640, 60}), "", 34,
                                              engine::TextAnchor::MiddleCenter, ink));
  price_ = engine::Handle<engine::Text>(AddText(At(b, "txtPrice", {0.5f, 1}, {0, -200}, {640, 60}), "", 40,
                                               engine::TextAnchor::MiddleCenter, ink));
  engine::GameObject* buy = At(b, "btnBuy", {0.5f, 0}, {150, 80}, {260, 90});
  AddButton(buy, "btn_blue", engine::Color::white())->onClick.Add([this, alive = alive_] {
    if (*alive) Buy();
  }, root);
  KeyLabel(buy, "Text", "Store_Buy", 32);
  engine::GameObject* cancel = At(b, "btnCancel", {0.5f, 0}, {-150, 80}, {260, 90});
  AddButton(cancel, "btn_grey", engine::Color::white())->onClick.Add([this, alive = alive_] {
    if (*alive) Cancel();
  }, root);
  KeyLabel(cancel, "Text", "Store_Cancel", 32);
  root->SetActive(false);
  sheet_ = engine::Handle<engine::GameObject>(root);
  return root;
}

void StoreSheet::ShowFront() {
  if (open_.empty()) {
    if (engine::GameObject* s = sheet_.get()) s->SetActive(false);
    return;
  }
  engine::GameObject* s = Sheet();
  if (!s) {
    // No interface to ask with: the store underneath decides, as it does headless.
    Buy();
    return;
  }
  const std::string& id = open_.front().productId;
  auto it = ShopManager::dicProductModel.find(id);
  const ProductBaseData* data = it != ShopManager::dicProductModel.end() && it->second ? it->second->baseData : nullptr;
  // The inner store's price wins, and the catalogue price fills in when that is empty. A product
  // missing from the catalogue shows its raw id as the name.
  std::string price = inner_ ? inner_->QueryPrice(id) : "";
  if (price.empty() && data) price = data->price;
  if (engine::Text* t = name_.get()) t->text = data ? Translate(data->productName) : id;
  if (engine::Text* t = price_.get()) t->text = price;
  s->SetActive(true);
}

void StoreSheet::Buy() {
  if (open_.empty()) return;
  // The entry leaves the queue before its answer can run, so a callback that makes a new request
  // never sees the finished one at the front.
  Open o = std::move(open_.front());
  open_.pop_front();
  engine::Log::Info("store sheet: buy " + o.productId);
  if (inner_) {
    inner_->Request(o.productId, o.origin, std::move(o.answer));
  } else if (o.answer) {
    o.answer(platform::PurchaseResult::Failed, {});
  }
  // Without an interface this calls Buy again, so the queue drains one entry at a time until it is
  // empty.
  ShowFront();
}

void StoreSheet::Cancel() {
  if (open_.empty()) return;
  Open o = std::move(open_.front());
  open_.pop_front();
  engine::Log::Info("store sheet: cancel " + o.productId);
  if (o.answer) o.answer(platform::PurchaseResult::Cancelled, {});
  ShowFront();
}

}  // namespace driftholm

// The shop's grants: what each product type pays, the one-time products, and the road of a paid
// product from the store's answer to its grant.
#include <set>

#include "engine/Assets.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/actors/DirectorManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "platform/Store.h"

namespace driftholm {

namespace {

// Null when no game manager exists, so the grants below test the pointer before they pay.
GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }

bool Owned(const char* key) { return PlayerPrefsDictionary::IsMarked(key); }
void Own(const char* key) { PlayerPrefsDictionary::SetInt(key, 1); }

// ---------------------------------------------------------------- purchases the save holds

struct PendingPurchase {
  // With the transaction id and signature this rebuilds the store's receipt, so a purchase can be
  // verified again after a restart.
  std::string productId;
  std::string transactionId;
  std::string signature;
  // The `type` handed to PurchaseProduct; it takes no part in verification.
  std::string origin;
};
DH_JSON_RECORD(PendingPurchase, productId, transactionId, signature, origin)
struct PendingPurchases {
  std::vector<PendingPurchase> purchases;
};
DH_JSON_RECORD(PendingPurchases, purchases)

std::vector<PendingPurchase> ReadPending() {
  // A missing key and an empty text both mean that nothing is pending.
  const std::string text = PlayerPrefsDictionary::GetString(ShopManager::kPendingPurchasesKey, "");
  if (text.empty()) return {};
  PendingPurchases record;
  std::string why;
  // A text that does not parse yields an empty list as a whole, never a partial one. The saved
  // text is not touched here.
  if (!engine::ReadRecordStrictly(text, record, &why)) {
    engine::Log::Error("the shop's pending purchases do not read (" + why + "); none is granted");
    return {};
  }
  return record.purchases;
}

// Replaces the whole saved list, so callers read it, change their copy and write it back. An empty
// list is stored as an empty string, which ReadPending answers without parsing.
void WritePending(const std::vector<PendingPurchase>& list) {
  PlayerPrefsDictionary::SetString(ShopManager::kPendingPurchasesKey,
                                   list.empty() ? std::string() : engine::WriteRecord(PendingPurchases{list}));
}

// Transactions on their way to a grant in this run: a world that starts again does not send
// them a second time.
std::set<std::string>& InFlight() {
  // Lives in process memory only. After a restart the set is empty, and that is what lets
  // RedeliverPending pick up the purchases still in the save.
  static std::set<std::string> ids;
  return ids;
}

platform::Receipt ReceiptOf(const PendingPurchase& p) { return {p.productId, p.transactionId, p.signature}; }

// The product's card may wait for the purchase; it waits no longer.
void EndWaiting(const std::string& productId) {
  // Looked up by id at the time of the answer, because a new scene may have replaced the product
  // object since the purchase was asked for. An id no longer registered is ignored.
  auto it = ShopManager::dicProductModel.find(productId);
  if (it == ShopManager::dicProductModel.end() || !it->second) return;
  // Set before the callback runs, so that listeners already see the purchase as finished.
  it->second->isBuyFinish = true;
  it->second->itemUpdateCallback.Invoke();
}

}  // namespace

// Once cleared, purchases still in the save count as not yet sent, and the next RedeliverPending
// sends them again.
void ShopManager::ResetPurchaseStatics() { InFlight().clear(); }

// Reads and parses the save on each call; purchases already in flight are counted until their
// grant removes them.
int ShopManager::PurchasesPending() { return static_cast<int>(ReadPending().size()); }

void ShopManager::PurchaseProduct(const std::string& productId, const std::string& type) {
  auto it = dicProductModel.find(productId);
  if (it == dicProductModel.end() || !it->second) {
    engine::Log::Error("不存在商品" + productId);
    return;
  }
  SDKLog::IAP_ClickPurchase(type, productId);
  SDKLog::ShopClickItem(productId);
  // Marks the purchase as open. EndWaiting sets it back on each path that ends without a grant.
  it->second->isBuyFinish = false;
  // The answer may come after this manager is gone, so the callback captures copies of the two
  // strings and no `this`, and works through static members only.
  platform::Store::Current().Request(productId, type, [productId, type](platform::PurchaseResult result, const platform::Receipt& receipt) {
    if (result != platform::PurchaseResult::Purchased) {
      engine::Log::Info("NALO::购买未完成 " + productId + " " + std::string(platform::ToName(result)));
      ++purchasesRefused_;
      EndWaiting(productId);
      return;
    }
    // Kept before anything else: from here a grant that never happened is made at the next start.
    const PendingPurchase purchase{receipt.productId, receipt.transactionId, receipt.signature, type};
    std::vector<PendingPurchase> pending = ReadPending();
    pending.push_back(purchase);
    WritePending(pending);
    // The receipt must name the product that was asked for as well as verify; a valid receipt for
    // another product grants nothing here.
    if (receipt.productId != productId || !platform::Store::Current().Verify(receipt)) {
      engine::Log::Error("NALO::the store's receipt for " + productId + " does not verify; nothing is granted");
      // The record saved a moment ago is taken out again by its transaction id, otherwise the next
      // start would try to redeliver a refused purchase.
      std::vector<PendingPurchase> kept = ReadPending();
      std::erase_if(kept, [&](const PendingPurchase& p) { return p.transactionId == purchase.transactionId; });
      WritePending(kept);
      ++purchasesRefused_;
      EndWaiting(productId);
      return;
    }
    // Must come before ShopPurchase: VerifyRewardDispatch settles only records whose transaction
    // is in this set, and RedeliverPending skips them.
    InFlight().insert(purchase.transactionId);
    ShopPurchase(productId);
  });
}

// Needs the products registered first, since a pending id missing from the registry is dropped for
// good. Example: A is in flight, B is unknown, C verifies. A and C are kept, only C is sent to its
// grant, and the save is rewritten because 2 of 3 remain.
void ShopManager::RedeliverPending() {
  std::vector<PendingPurchase> pending = ReadPending();
  std::vector<PendingPurchase> kept;
  std::vector<std::string> grants;
  for (const PendingPurchase& p : pending) {
    // Its grant is already under way or queued, so the record stays for VerifyRewardDispatch to
    // remove and is not sent again.
    if (InFlight().contains(p.transactionId)) {
      kept.push_back(p);
      continue;
    }
    if (!dicProductModel.contains(p.productId) || !platform::Store::Current().Verify(ReceiptOf(p))) {
      engine::Log::Error("NALO::a pending purchase of " + p.productId + " does not verify; it is dropped");
      ++purchasesRefused_;
      continue;
    }
    InFlight().insert(p.transactionId);
    kept.push_back(p);
    grants.push_back(p.productId);
  }
  // Comparing sizes is enough: records are only left out, never changed or reordered. The save is
  // settled before the first grant is sent.
  if (kept.size() != pending.size()) WritePending(kept);
  for (const std::string& id : grants) {
    engine::Log::Info("NALO::补发未完成的购买 " + id);
    ShopPurchase(id);
  }
}

// Static, so it can be called with no manager alive. The id then waits in rewardProducts, as it
// does when the product is not registered yet.
void ShopManager::ShopPurchase(const std::string& productId) {
  if (IsNull() || !dicProductModel.contains(productId)) {
    rewardProducts.push_back(productId);
    return;
  }
  Instance()->ShopReward(productId);
}

namespace {
// The id is taken by value because a reference could dangle once the routine suspends. The handle
// covers a manager destroyed during that frame: nothing is granted then, and a saved purchase
// stays pending.
engine::Routine GrantNextFrame(engine::Handle<ShopManager> self, std::string productId) {
  co_await engine::NextFrame{};
  if (auto* shop = self.get()) shop->VerifyRewardDispatch(productId);
}
}  // namespace

void ShopManager::ShopReward(const std::string& productId) {
  StartCoroutine(GrantNextFrame(engine::Handle<ShopManager>(this), productId), engine::RoutinePolicy::SurviveDeactivation);
}

bool ShopManager::VerifyRewardDispatch(const std::string& productId) {
  // Always one unit per purchase. The pending record goes whether or not the grant succeeded, so a
  // refused grant is not retried at the next start.
  const bool granted = RewardPurchase(productId, 1);
  // The purchase is done with in the grant's own frame, so the save holds either both or neither.
  std::vector<PendingPurchase> pending = ReadPending();
  // Removes one record per grant: if the same product was bought twice, the first grant settles
  // the earlier record and the second the other. A grant with no purchase behind it finds none and
  // leaves the save and both counters alone.
  auto it = std::find_if(pending.begin(), pending.end(), [&](const PendingPurchase& p) {
    return p.productId == productId && InFlight().contains(p.transactionId);
  });
  if (it != pending.end()) {
    InFlight().erase(it->transactionId);
    pending.erase(it);
    WritePending(pending);
    ++(granted ? purchasesGranted_ : purchasesRefused_);
  }
  // After a successful grant RewardPurchase has already called BuyCompleted; only a refusal has to
  // release the card here.
  if (!granted) EndWaiting(productId);
  return granted;
}

// ---------------------------------------------------------------- the grant

bool ShopManager::RewardPurchase(const std::string& productId, int count) {
  auto it = dicProductModel.find(productId);
  if (it == dicProductModel.end() || !it->second) {
    const ShopData& data = GetShopData();
    if (productId == data.weeklyPackageSubscription.productId) {
      // Saved before the package is looked at, so the subscription is remembered even when no
      // weekly package exists yet.
      PlayerPrefsDictionary::SetInt("HasWeeklySubscription", 1);
      if (!weeklyPackage || weeklyPackage->isSubscription) return false;
      // Without store terms the package keeps its standard record and is not switched to the
      // subscription.
      if (!ProductWeeklyPackage::HasTermProvider()) {
        engine::Log::Error("the store keeps no subscription terms: the weekly package stays the standard one");
        return false;
      }
      weeklyPackage->isSubscription = true;
      weeklyPackage->ResetProductData(&GetShopData().weeklyPackageSubscription);
      return false;
    }
    engine::Log::Error("不存在商品" + productId);
    return false;
  }
  ProductBase& product = *it->second;
  GameManager* gm = RunningGameManager();
  const ResourcesType rewardType = product.baseData->reward.eType;
  // Chests are opened by the reward type in the product's record, while most resource families
  // below add a fixed type whatever the record says.
  auto openChest = [&](const char* channel) { ChestManager::Instance()->OpenChest(rewardType, count, channel); };
  auto add = [&](ResourcesType type, const char* channel) {
    if (gm) gm->AddResource(type, product.GetRewards(), channel);
  };
  bool granted = true;
  const std::string typeName(ToName(product.productType));
  switch (product.productType) {
    case ProductType::Chest: openChest("ShopChest"); break;
    case ProductType::Diamond: add(ResourcesType::Diamond, "ShopDiamond"); break;
    case ProductType::TimeMachine: add(ResourcesType::Wood, "ShopTimeMachine"); break;
    case ProductType::DailyDeal:
      // A daily deal can be either kind: a FreeChest reward opens a chest, any other type is added
      // as that resource, both on the "ShopDaily" channel.
      if (rewardType == ResourcesType::FreeChest) {
        openChest("ShopDaily");
      } else {
        add(rewardType, "ShopDaily");
      }
      break;
    case ProductType::Ticket: add(ResourcesType::Ticket, "ShopTicket"); break;
    case ProductType::FoodMachine: add(ResourcesType::Food, "ShopFoodMachine"); break;
    case ProductType::Coin: add(ResourcesType::Coin, "ShopCoin"); break;
    case ProductType::Discount:
      // Discounts share one product type, so the id decides which grant runs; an absent product
      // falls through to the next test. The one-time grants answer false when already owned, which
      // ends in the refusal below.
      if (noviceGiftItem && productId == noviceGiftItem->productId()) {
        granted = RewardNoviceGift();
      } else if (allinOneItem && productId == allinOneItem->productId()) {
        granted = RewardALLinOne();
      } else if (IsMaterialBundleGift(productId)) {
        granted = RewardMaterialBundle(productId);
      } else if (weeklyPackage && productId == weeklyPackage->productId()) {
        // The package's own purchase step does its work.
      } else if (advancedPack && productId == advancedPack->productId()) {
        granted = RewardAdvancedPack();
      } else {
        granted = false;
      }
      break;
    case ProductType::SpecialManager:
      if (incomeManager && productId == incomeManager->productId()) {
        granted = RewardIncomeManager();
      } else if (offlineManager && productId == offlineManager->productId()) {
        granted = RewardOfflineManager();
      } else {
        granted = false;
      }
      break;
    default:
      engine::Log::Error("没有绑定商品(" + typeName + ")进行发货，请检查！！");
      granted = false;
      break;
  }
  if (!granted) {
    engine::Log::Error("发货失败(" + typeName + ")，请检查！！");
    return false;
  }
  // Runs after the reward is paid and the ownership key is written. A refused grant returns above,
  // so it is neither completed, logged as bought nor announced.
  product.BuyCompleted();
  SDKLog::ShopBuyCompleted(typeName, productId);
  if (Links().showToast) Links().showToast(LinkText("Toast_ShopItemReward"), 1);
  return true;
}

// ---------------------------------------------------------------- one-time products

void ShopManager::PayGiftBag(const GiftBagData& bag, const char* channel) {
  GameManager* gm = RunningGameManager();
  if (!gm) return;
  for (const ResData& entry : bag.lstRewards) {
    // EntryPay needs to know whether the bag is a star bundle, and gives the type, the number that
    // flies and the amount paid as separate values.
    const GiftEntryPay pay = ProductDiscount::EntryPay(entry, IsStarBundleRecord(bag));
    gm->GetReward(pay.type, pay.flyCount, channel, pay.amount);
  }
}

bool ShopManager::IsStarBundleRecord(const GiftBagData& bag) const {
  for (const auto& b : MaterialBundleList) {
    // Compares addresses, not contents: callers must pass the very record the bundle points to, as
    // a copy would be paid as an ordinary bag.
    if (b && b->baseData == &bag) return true;
  }
  return false;
}

void ShopManager::RefreshDirectors() {
  if (DirectorManager* directors = DirectorManager::Existing()) directors->HasUpgradeDirector();
}

bool ShopManager::RewardNoviceGift() {
  if (Owned(ProductSave::PRODUCT_NOVICE_GIFT)) return false;
  // The key is written before the bag is paid, so a repeated call finds it set and pays nothing.
  Own(ProductSave::PRODUCT_NOVICE_GIFT);
  PayGiftBag(GetShopData().noviceGift, "ShopNoviceGift");
  // The advanced pack is offered once the novice gift is had.
  if (advancedPack) advancedPack->itemUpdateCallback.Invoke();
  return true;
}

bool ShopManager::RewardAdvancedPack() {
  if (Owned(ProductSave::PRODUCT_ADVANCED_PACK)) return false;
  Own(ProductSave::PRODUCT_ADVANCED_PACK);
  PayGiftBag(GetShopData().advancedPack, "ShopAdvancedPack");
  return true;
}

// Writes the keys of the parts itself instead of calling their own grants. A later RewardNoAds or
// RewardOfflineManager then finds its key set and answers false.
bool ShopManager::RewardALLinOne() {
  if (Owned(ProductSave::PRODUCT_ALL_IN_ONE)) return false;
  Own(ProductSave::PRODUCT_ALL_IN_ONE);
  PayGiftBag(GetShopData().allinOne, "ShopALLinOne");
  Own(ProductSave::PRODUCT_NO_ADS);
  UpdateNoAdsCallback();
  // The grant's last step completes the all-in-one itself, once.
  Own(ProductSave::PRODUCT_OFFLINE_MANAGER);
  if (GameManager* gm = RunningGameManager()) {
    // A record whose currency is 2 adds 2 * 3600 = 7200 OfflineTime.
    gm->AddResource(ResourcesType::OfflineTime, GetShopData().offlineManager.reward.GetCurrency() * 3600, "ShopOfflineManager");
  }
  // RewardPurchase completes only the product that was bought, so the offline manager contained in
  // the bag is completed here.
  if (offlineManager) offlineManager->BuyCompleted();
  return true;
}

bool ShopManager::RewardOfflineManager() {
  if (Owned(ProductSave::PRODUCT_OFFLINE_MANAGER)) return false;
  Own(ProductSave::PRODUCT_OFFLINE_MANAGER);
  if (GameManager* gm = RunningGameManager()) {
    gm->AddResource(ResourcesType::OfflineTime, GetShopData().offlineManager.reward.GetCurrency() * 3600, "ShopOfflineManager");
  }
  // The all-in-one holds this manager: it hides by its own rule, still not owned.
  if (allinOneItem) allinOneItem->itemUpdateCallback.Invoke();
  RefreshDirectors();
  return true;
}

// Nothing is paid out: the saved key is the grant, and the directors are refreshed after it is
// set.
bool ShopManager::RewardIncomeManager() {
  if (Owned(ProductSave::PRODUCT_INCOME_MANAGER)) return false;
  Own(ProductSave::PRODUCT_INCOME_MANAGER);
  RefreshDirectors();
  return true;
}

bool ShopManager::RewardNoAds() {
  if (Owned(ProductSave::PRODUCT_NO_ADS)) return false;
  Own(ProductSave::PRODUCT_NO_ADS);
  // No-ads is part of the all-in-one, so that card has to look at its state again.
  if (allinOneItem) allinOneItem->itemUpdateCallback.Invoke();
  UpdateNoAdsCallback();
  return true;
}

bool ShopManager::RewardMaterialBundle(const std::string& productId) {
  auto it = std::find_if(MaterialBundleList.begin(), MaterialBundleList.end(),
                         [&](const auto& b) { return b && b->productId() == productId; });
  if (it == MaterialBundleList.end()) return false;
  ProductMaterialBundle& bundle = **it;
  // Each bundle has its own key, the prefix followed by its index: index 3 gives
  // "product_material_bundle_gift3".
  const std::string key = std::string(ProductSave::PRODUCT_MATERIAL_BUNDLE_GIFT) + std::to_string(bundle.index);
  if (PlayerPrefsDictionary::GetInt(key, 0) == 1) return false;
  PlayerPrefsDictionary::SetInt(key, 1);
  if (const auto* data = bundle.GetData<GiftBagData>()) PayGiftBag(*data, "ShopStarPackage");
  bundle.isBuyComlete = true;
  // Buying a bundle that is not the current offer leaves the offer in place. The key above must be
  // set before the update that follows, so that the bought bundle is not offered again.
  if (curMaterialBundle.get() == &bundle) curMaterialBundle.reset();
  UpdateMaterialBundleData();
  return true;
}

void ShopManager::UpdateNoAdsCallback() {
  // Only the first chest and the first diamond pack are told directly; other listeners hear of it
  // through buyNoAdsEvent.
  if (!lstChest.empty() && lstChest[0]) lstChest[0]->itemUpdateCallback.Invoke();
  if (!lstDiamond.empty() && lstDiamond[0]) lstDiamond[0]->itemUpdateCallback.Invoke();
  buyNoAdsEvent.Invoke();
}

void ShopManager::GMResetPurchase() {
  for (const char* key : {ProductSave::PRODUCT_NOVICE_GIFT, ProductSave::PRODUCT_INCOME_MANAGER, ProductSave::PRODUCT_NO_ADS,
                          ProductSave::PRODUCT_ALL_IN_ONE, ProductSave::PRODUCT_OFFLINE_MANAGER}) {
    PlayerPrefsDictionary::SetInt(key, 0);
  }
  for (auto* p : {noviceGiftItem.get(), allinOneItem.get()}) {
    if (!p) continue;
    p->isBuyComlete = false;
    p->isBuyFinish = false;
  }
  // The offline manager's grant adds OfflineTime, so the item is cleared along with the ownership
  // keys.
  G::dc().CleanItem("OfflineTime");
  // The shop window's cards bind again; a window not made yet is made hidden for it.
  if (!UIManager::IsNull()) {
    UIManager* ui = UIManager::Instance();
    // An existing window resets at once. Otherwise one is created, provided assets are available,
    // and resets in the creation callback.
    if (auto* shop = ui->GetPanel<ShopPanel>(ShopPanel::kName)) {
      shop->GMResetPurchase();
    } else if (engine::Assets::TryCurrent()) {
      ui->CreatePanel(ShopPanel::kName, [](PanelBase* panel) {
        if (auto* shop = dynamic_cast<ShopPanel*>(panel)) shop->GMResetPurchase();
      });
    }
  }
  GameManager* gm = RunningGameManager();
  if (MainUI* hud = gm ? gm->mainUI : nullptr) {
    for (auto [element, product] : {std::pair{"AllinOneButton", allinOneItem.get()}, std::pair{"NoviceGiftButton", noviceGiftItem.get()}}) {
      MainUITag* tag = hud->GetTag(element);
      if (!tag || !product) continue;
      // Asked again only after the keys and flags are cleared, so the two main-screen buttons show
      // the state after the reset.
      tag->IsUnlock = product->IsShowUI();
      tag->SetMainObjActive(tag->IsUnlock);
    }
  }
}

}  // namespace driftholm

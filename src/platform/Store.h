#pragma once
// The app store, as the shop sees it: a purchase is requested for a product and an origin, and the
// store answers later that it was purchased (with a receipt), cancelled by the player or failed; a
// receipt is verified before anything is granted; prices come from the store. No store is ever
// reached: the desktop store answers as the settings say, and tests script theirs. Until the game
// installs one, the store in use fails every purchase.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace driftholm::platform {

enum class PurchaseResult { Purchased, Cancelled, Failed };
std::string_view ToName(PurchaseResult result);

// What the store hands over for a completed purchase; only a receipt that verifies is paid.
struct Receipt {
  std::string productId;
  std::string transactionId;
  std::string signature;
};

class Store {
 public:
  using Answer = std::function<void(PurchaseResult result, const Receipt& receipt)>;

  virtual ~Store() = default;
  // Asks the store to sell `productId`; `answer` runs once, on a later Update.
  virtual void Request(const std::string& productId, const std::string& origin, Answer answer) = 0;
  // The store's price text of a product; empty when it has none.
  virtual std::string QueryPrice(const std::string& productId) const = 0;
  virtual bool Verify(const Receipt& receipt) const = 0;
  // Real seconds since the last call; answers come only from here.
  virtual void Update(float dt) = 0;

  static Store& Current();
  static void SetCurrent(std::unique_ptr<Store> store);
};

// The desktop's store: every request is answered `answerSeconds` later with the configured result.
// Its receipts carry a keyed hash of the product and the transaction, so a receipt that was not
// issued with the key (or was altered) does not verify.
class DesktopStore final : public Store {
 public:
  DesktopStore(PurchaseResult answer, std::string receiptKey, float answerSeconds);

  void Request(const std::string& productId, const std::string& origin, Answer answer) override;
  std::string QueryPrice(const std::string& productId) const override;
  bool Verify(const Receipt& receipt) const override;
  void Update(float dt) override;

  // The signature the key gives a product and transaction.
  static std::string Sign(std::string_view key, std::string_view productId, std::string_view transactionId);

 private:
  struct Pending {
    std::string productId;
    Answer answer;
    float secondsLeft = 0;
  };
  PurchaseResult answer_;
  std::string key_;
  float answerSeconds_;
  std::deque<Pending> pending_;
  unsigned serial_ = 0;
};

// The store of tests: requests wait until the test answers them.
class ScriptedStore final : public Store {
 public:
  struct Open {
    std::string productId;
    std::string origin;
    Answer answer;
  };

  void Request(const std::string& productId, const std::string& origin, Answer answer) override {
    requests.push_back({productId, origin, std::move(answer)});
  }
  std::string QueryPrice(const std::string& productId) const override { return prices.count(productId) ? prices.at(productId) : ""; }
  bool Verify(const Receipt& receipt) const override { return verifies && receipt.signature == "signed"; }
  void Update(float) override {}

  // Answers the oldest open request; a purchase carries a receipt signed "signed".
  bool Answer(PurchaseResult result) {
    if (requests.empty()) return false;
    Open r = std::move(requests.front());
    requests.pop_front();
    Receipt receipt;
    if (result == PurchaseResult::Purchased) receipt = {r.productId, "T" + std::to_string(++serial), "signed"};
    if (r.answer) r.answer(result, receipt);
    return true;
  }

  std::deque<Open> requests;
  std::map<std::string, std::string> prices;
  bool verifies = true;
  unsigned serial = 0;
};

}  // namespace driftholm::platform

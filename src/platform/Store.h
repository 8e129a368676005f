#pragma once
// The app store, as the shop sees it: a purchase is requested for a product and an origin, and the
// store answers later that it was purchased (with a receipt), cancelled by the player or failed; a
// receipt is verified before anything is granted; prices come from the store. No store is ever
// reached: the desktop store answers as the settings say, and tests script theirs. Until the game
// installs one, the store in use fails every purchase.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Clock.h"

namespace driftholm::platform {

enum class PurchaseResult { Purchased, Cancelled, Failed };
std::string_view ToName(PurchaseResult result);

// What the store hands over for a completed purchase; only a receipt that verifies is paid.
struct Receipt {
  std::string productId;
  std::string transactionId;
  std::string signature;
};

// The subscription terms a store keeps: one term of `kTermDays` days per subscription purchase,
// a purchase during a term adding its days at the term's end. The terms are kept in the device's
// preference store under `kSaveKey`, so they outlast the run.
class SubscriptionTerms {
 public:
  static constexpr int kTermDays = 7;
  static constexpr const char* kSaveKey = "store_subscription_terms";

  // The term runs now.
  bool IsRunning(const std::string& productId) const;
  // Whole local days from the term's first day to today (0 on its first day); 0 with no term.
  int DayOfTerm(const std::string& productId) const;
  // Seconds to the term's end; 0 when none runs.
  int SecondsToEnd(const std::string& productId) const;
  // When the running term was bought; the epoch with none.
  engine::LocalDateTime BoughtAt(const std::string& productId) const;
  void AddPurchase(const std::string& productId);

 private:
  struct Term {
    std::int64_t start = 0, end = 0;
  };
  std::map<std::string, Term> Read() const;
  void Write(const std::map<std::string, Term>& terms) const;
  std::optional<Term> Running(const std::string& productId) const;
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

  // The terms of its subscriptions; null for a store that sells none.
  virtual SubscriptionTerms* Terms() { return nullptr; }
  // Which of the products are subscriptions (a real store knows it from its catalogue).
  void DeclareSubscription(const std::string& productId) { subscriptions_.insert(productId); }
  bool IsSubscription(const std::string& productId) const { return subscriptions_.contains(productId); }

  static Store& Current();
  static void SetCurrent(std::unique_ptr<Store> store);

 protected:
  // A completed purchase of a subscription starts or extends its term.
  void KeepTerm(PurchaseResult result, const std::string& productId);

 private:
  std::set<std::string> subscriptions_;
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
  SubscriptionTerms* Terms() override { return &terms_; }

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
  SubscriptionTerms terms_;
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
  SubscriptionTerms* Terms() override { return keepsTerms ? &terms : nullptr; }

  // Answers the oldest open request; a purchase carries a receipt signed "signed".
  bool Answer(PurchaseResult result) {
    if (requests.empty()) return false;
    Open r = std::move(requests.front());
    requests.pop_front();
    Receipt receipt;
    if (result == PurchaseResult::Purchased) receipt = {r.productId, "T" + std::to_string(++serial), "signed"};
    if (keepsTerms) KeepTerm(result, r.productId);
    if (r.answer) r.answer(result, receipt);
    return true;
  }

  std::deque<Open> requests;
  std::map<std::string, std::string> prices;
  bool verifies = true;
  unsigned serial = 0;
  // A test store keeps no subscription terms unless told to.
  bool keepsTerms = false;
  SubscriptionTerms terms;
};

}  // namespace driftholm::platform

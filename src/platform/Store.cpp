/*
 * Answers purchase requests later, from Update, and keeps the time spans of bought subscriptions.
 * DesktopStore queues requests, signs a receipt for each successful one, records the subscription
 * term and then calls back. SubscriptionTerms holds no copy of its own: its methods read the saved
 * text again each time, and AddPurchase writes it back.
 */
#include "platform/Store.h"

#include <cstdint>
#include <cstdio>

#include <sstream>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/StaticState.h"

namespace driftholm::platform {

namespace {
// Fails every purchase: the game has not said which store it sells through.
class NoStore final : public Store {
 public:
  void Request(const std::string&, const std::string&, Answer answer) override { pending_.push_back(std::move(answer)); }
  std::string QueryPrice(const std::string&) const override { return {}; }
  bool Verify(const Receipt&) const override { return false; }
  void Update(float) override {
    // The queue is swapped out first, so a request made inside an answer waits for the next Update
    // instead of changing the deque being walked.
    std::deque<Answer> answers;
    answers.swap(pending_);
    for (auto& a : answers) {
      if (a) a(PurchaseResult::Failed, {});
    }
  }

 private:
  std::deque<Answer> pending_;
};

std::unique_ptr<Store>& Slot() {
  static auto* slot = new std::unique_ptr<Store>(std::make_unique<NoStore>());
  return *slot;
}

[[maybe_unused]] const bool kStoreReset =
    engine::StaticState::Register("Store", [] { Slot() = std::make_unique<NoStore>(); });

std::uint64_t Fnv(std::string_view text, std::uint64_t h) {
  // This is the FNV-1a step, exclusive-or and then multiply, wrapping at 64 bits. The cast keeps
  // bytes above 127 from being sign-extended, which would change the hash where char is signed.
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}
}  // namespace

std::string_view ToName(PurchaseResult result) {
  switch (result) {
    case PurchaseResult::Purchased: return "purchased";
    case PurchaseResult::Cancelled: return "cancelled";
    case PurchaseResult::Failed: return "failed";
  }
  return "failed";
}

Store& Store::Current() { return *Slot(); }

// Null installs NoStore, so Current has a store to return.
void Store::SetCurrent(std::unique_ptr<Store> store) { Slot() = store ? std::move(store) : std::make_unique<NoStore>(); }

DesktopStore::DesktopStore(PurchaseResult answer, std::string receiptKey, float answerSeconds)
    : answer_(answer), key_(std::move(receiptKey)), answerSeconds_(answerSeconds) {}

void DesktopStore::Request(const std::string& productId, const std::string&, Answer answer) {
  pending_.push_back({productId, std::move(answer), answerSeconds_});
}

std::string DesktopStore::QueryPrice(const std::string&) const { return {}; }

std::string DesktopStore::Sign(std::string_view key, std::string_view productId, std::string_view transactionId) {
  // The key goes in before and after the message, so neither end can be extended unnoticed.
  std::uint64_t h = Fnv(key, 14695981039346656037ull);
  // The separators mark where the fields meet: without them product "ab" with transaction "c"
  // would hash the same as "a" with "bc".
  h = Fnv(productId, Fnv("|", h));
  h = Fnv(transactionId, Fnv("|", h));
  h = Fnv(key, Fnv("|", h));
  // Sixteen hex digits, padded with zeros, and the closing null.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

bool DesktopStore::Verify(const Receipt& receipt) const {
  // An empty key verifies nothing, even though Sign would still produce a signature for it.
  if (key_.empty() || receipt.productId.empty() || receipt.transactionId.empty()) return false;
  return receipt.signature == Sign(key_, receipt.productId, receipt.transactionId);
}

void DesktopStore::Update(float dt) {
  for (auto& p : pending_) p.secondsLeft -= dt;
  // Looking just at the front is enough while requests share one delay, since the oldest then runs
  // out first.
  while (!pending_.empty() && pending_.front().secondsLeft <= 0) {
    // Moved out and popped before the callback, which may queue another request. With a delay of
    // zero, that new request is answered in this same loop.
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    Receipt receipt;
    // Any other result passes an empty receipt, which Verify refuses.
    if (answer_ == PurchaseResult::Purchased) {
      receipt.productId = p.productId;
      receipt.transactionId = "D" + std::to_string(engine::Clock::NowStamp()) + "-" + std::to_string(++serial_);
      receipt.signature = Sign(key_, receipt.productId, receipt.transactionId);
    }
    // The term is saved before the answer goes out, so the callback already sees the subscription
    // running.
    KeepTerm(answer_, p.productId);
    if (p.answer) p.answer(answer_, receipt);
  }
}

void Store::KeepTerm(PurchaseResult result, const std::string& productId) {
  if (result != PurchaseResult::Purchased || !IsSubscription(productId)) return;
  if (SubscriptionTerms* terms = Terms()) terms->AddPurchase(productId);
}

// ---------------------------------------------------------------- subscription terms

// One line per product: "<id> <start> <end>", local time stamps.
std::map<std::string, SubscriptionTerms::Term> SubscriptionTerms::Read() const {
  std::map<std::string, Term> terms;
  if (!engine::PrefStore::Current()) return terms;
  std::istringstream in(engine::PlayerPrefs::GetString(kSaveKey, ""));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream row(line);
    std::string id;
    Term t;
    // A damaged line is skipped by itself and the other products keep their terms. The next Write
    // then drops it from the save.
    if (!(row >> id >> t.start >> t.end) || t.end < t.start) {
      engine::Log::Error("a subscription term does not read (" + line + "); it is left out");
      continue;
    }
    terms[id] = t;
  }
  return terms;
}

void SubscriptionTerms::Write(const std::map<std::string, Term>& terms) const {
  if (!engine::PrefStore::Current()) return;
  std::string text;
  // Read splits on whitespace, so a product id must not contain any.
  for (const auto& [id, t] : terms) text += id + " " + std::to_string(t.start) + " " + std::to_string(t.end) + "\n";
  engine::PlayerPrefs::SetString(kSaveKey, text);
}

std::optional<SubscriptionTerms::Term> SubscriptionTerms::Running(const std::string& productId) const {
  const auto terms = Read();
  auto it = terms.find(productId);
  const std::int64_t now = engine::Clock::NowStamp();
  // The start belongs to the term and the end does not: at exactly t.end the subscription has
  // stopped.
  if (it == terms.end() || now < it->second.start || now >= it->second.end) return std::nullopt;
  return it->second;
}

bool SubscriptionTerms::IsRunning(const std::string& productId) const { return Running(productId).has_value(); }

int SubscriptionTerms::DayOfTerm(const std::string& productId) const {
  const auto t = Running(productId);
  if (!t) return 0;
  const auto from = engine::LocalDateTime::FromStamp(t->start).Date();
  // Counts calendar dates, not full 24-hour spans: bought at 23:00, it is on day 1 at 01:00 the
  // next morning. The day of purchase is 0, the same value as for no running term, so callers need
  // IsRunning to tell them apart.
  return static_cast<int>((engine::Clock::Today().ToStamp() - from.ToStamp()) / 86400);
}

int SubscriptionTerms::SecondsToEnd(const std::string& productId) const {
  const auto t = Running(productId);
  return t ? static_cast<int>(t->end - engine::Clock::NowStamp()) : 0;
}

engine::LocalDateTime SubscriptionTerms::BoughtAt(const std::string& productId) const {
  const auto t = Running(productId);
  // With no running term this is a default LocalDateTime, not the date of an expired purchase.
  return t ? engine::LocalDateTime::FromStamp(t->start) : engine::LocalDateTime{};
}

void SubscriptionTerms::AddPurchase(const std::string& productId) {
  auto terms = Read();
  const std::int64_t now = engine::Clock::NowStamp();
  Term& t = terms[productId];
  // Buying again during a term adds days at its end, so nothing left is lost: with 3 days
  // remaining, it then ends kTermDays + 3 days from now. The start stays put, so DayOfTerm keeps
  // counting from the first purchase. After a lapse both ends are set afresh from now.
  if (now >= t.start && now < t.end) {
    t.end += std::int64_t{kTermDays} * 86400;
  } else {
    t.start = now;
    t.end = now + std::int64_t{kTermDays} * 86400;
  }
  Write(terms);
}

}  // namespace driftholm::platform

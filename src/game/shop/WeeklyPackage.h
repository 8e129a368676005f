#pragma once
// The weekly package: bought through the store, it pays its bag once on each local day of a 7-day
// period (a repurchase during the period adds 7 days) and raises the offline income's cap while
// the period runs. A day left unclaimed is lost. The subscription variant takes its period from
// the store's subscription term, read through the term queries.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/Event.h"
#include "game/shop/ProductBase.h"

namespace driftholm {

// The subscription term of a product, as its store keeps it. Unset queries answer as if no term
// ran: false, day 0, 0 seconds.
struct SubscriptionTermQueries {
  std::function<bool(const std::string&)> IsValidDaySubscription;
  std::function<int(const std::string&)> GetySubscriptionDay;
  std::function<int(const std::string&)> GetExpireTime;
  std::function<engine::LocalDateTime(const std::string&)> GetBuySubscriptionTime;
};

class ProductWeeklyPackage : public ProductBase {
 public:
  static constexpr const char* buyTimeSaveTag = "weeklyPackage_buy_time";
  static constexpr const char* maxValidDaySaveTag = "weeklyPackage_max_valid_day";
  static constexpr const char* getRewardSaveTag = "weeklyPackage_day_reward_";
  // The latest day number the period has reached: a clock set back does not reopen a passed day.
  static constexpr const char* reachedDaySaveTag = "weeklyPackage_reached_day";

  ProductWeeklyPackage(ProductBaseData* data, bool subscription);
  ~ProductWeeklyPackage() override;

  GiftBagData* package = nullptr;
  bool isSubscription = false;
  int maxValidDay = 7;
  std::optional<engine::LocalDateTime> buyTime;
  int curToday = 0;
  int hasRewardDay = 0;
  int curRewardCount = 0;
  bool isTodayHasRewards = false;
  bool isWeelyRewardFinish = true;
  std::string dayLanguage = "day";
  CallBack<std::string> UpdateRewardTime;
  CallBack<std::string> UpdateTimeLeft;

  // A period runs (the subscription: its term).
  bool IsActive() const { return isBuyComlete; }

  void ResetProductData(ProductBaseData* data) override;
  // The subscription while its term runs is refused before any payment (false); otherwise the
  // store is asked.
  bool BuyProduct(int count) override;
  void BuyCompleted() override;
  void OnUpdate(float seconds) override;
  bool IsShowUI() override;
  bool IsShowRedDot() override { return isTodayHasRewards; }
  bool IsShopProduct() const { return true; }

  // Claims today's bag; nothing when it is not waiting.
  void GetCurRewards();
  bool IsShowBuyButton() const;
  bool IsShowWaittingButton() const;
  const std::vector<ResData>& GetShowRewards() const;
  // Title, tips and description keys.
  std::array<std::string, 3> GetUIShowTextKey() const;
  // "[unclaimed/last day]"
  std::string GetRewardCountText() const;
  // Hours added to the offline cap: the record's while active, else 0.
  float GetValidOfflineTimeH() const;
  bool IsDayValid(int day) const { return day > 0 && day <= maxValidDay; }
  void GMChangDay();
  void ReloadLanguage();

  void InitStatus();
  void UpdateRewards();
  int GetBuyCompletedDay() const;
  int GetHasRewardDay();
  // Time to the next claim, "HH:MM:SS", and its seconds.
  std::string GetShowTime() const;
  std::int64_t GetShowTimeSeconds() const;
  // Time left in the period: "HH:MM:SS" below 86401 s, else the days template; and its seconds.
  std::string GetShowTimeLeft() const;
  std::int64_t GetShowTimeLeftSeconds() const;

  // The term queries, set from outside the shop (the store's term provider).
  inline static SubscriptionTermQueries termQueries;
  static bool HasTermProvider();
  static bool IsValidDaySubscription(const std::string& productId);
  static int GetySubscriptionDay(const std::string& productId);
  static int GetExpireTime(const std::string& productId);
  static engine::LocalDateTime GetBuySubscriptionTime(const std::string& productId);

  // The buy time as saved: ISO 8601 "yyyy-MM-ddTHH:mm:ss"; the reader also takes the older
  // "M/d/yyyy h:mm:ss [AM|PM]" and "yyyy-MM-dd HH:mm:ss" forms.
  static std::string WriteBuyTime(const engine::LocalDateTime& time);
  static std::optional<engine::LocalDateTime> ReadBuyTime(std::string_view text);

 private:
  void ReadRecord();
  void FinishClear();
  void SaveReachedDay();
  int ReachedDay() const;
  engine::EventToken reloadToken_{};
};

}  // namespace driftholm

/*
 * Turns the date of a purchase, or a store's subscription term, into a day number starting at 1
 * and records one claim per day in the saved keys. InitStatus decides whether a period runs, and
 * UpdateRewards derives the day, the next unclaimed day and the flags from that. OnUpdate repeats
 * this when the day number changes and closes the period after its last day. BuyCompleted starts
 * or extends a period, and GetCurRewards claims the current day. GetBuyCompletedDay depends on
 * isBuyComlete, so that flag must be right before UpdateRewards runs.
 */
#include "game/shop/WeeklyPackage.h"

#include <cmath>
#include <cstdio>

#include "engine/Format.h"
#include "engine/Log.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/Utility.h"
#include "game/shop/GiftBags.h"
#include "game/shop/ShopManager.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/RedDot.h"

namespace driftholm {

namespace {

// Whole local days from `from`'s date to today's; negative when the clock is before it.
int DaysSinceDate(const engine::LocalDateTime& from) {
  // Rounds down on both sides of zero: a difference of -1 or -86400 seconds gives -1, and -86401
  // gives -2. Plain division would turn -1 into 0, the same day.
  const std::int64_t diff = engine::Clock::Today().ToStamp() - from.Date().ToStamp();
  return static_cast<int>(diff >= 0 ? diff / 86400 : -((-diff + 86399) / 86400));
}

// Seconds from now to local midnight `n` days ahead.
std::int64_t SecondsToMidnight(int n) {
  // At 23:00, one day ahead gives 3600. With n at 0 the result is zero or negative, so callers
  // that show it clamp it.
  return engine::Clock::Today().AddDays(n).ToStamp() - engine::Clock::NowStamp();
}

// The month is checked before DaysInMonth is called with it.
bool ValidDateTime(int y, int mo, int d, int h, int mi, int s) {
  return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= engine::DaysInMonth(y, mo) && h >= 0 && h <= 23 &&
         mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

}  // namespace

// ---------------------------------------------------------------- the term queries

bool ProductWeeklyPackage::HasTermProvider() {
  // GetBuySubscriptionTime is not required: selling and running a term need only the other three.
  return termQueries.IsValidDaySubscription && termQueries.GetySubscriptionDay && termQueries.GetExpireTime;
}
bool ProductWeeklyPackage::IsValidDaySubscription(const std::string& id) {
  return termQueries.IsValidDaySubscription && termQueries.IsValidDaySubscription(id);
}
int ProductWeeklyPackage::GetySubscriptionDay(const std::string& id) {
  return termQueries.GetySubscriptionDay ? termQueries.GetySubscriptionDay(id) : 0;
}
int ProductWeeklyPackage::GetExpireTime(const std::string& id) {
  return termQueries.GetExpireTime ? termQueries.GetExpireTime(id) : 0;
}
engine::LocalDateTime ProductWeeklyPackage::GetBuySubscriptionTime(const std::string& id) {
  return termQueries.GetBuySubscriptionTime ? termQueries.GetBuySubscriptionTime(id) : engine::LocalDateTime{};
}

// ---------------------------------------------------------------- the buy time's text

std::string ProductWeeklyPackage::WriteBuyTime(const engine::LocalDateTime& t) {
  // The zero padding gives a fixed width, and ReadBuyTime accepts this form first.
  return engine::Format("{0:D4}-{1:D2}-{2:D2}T{3:D2}:{4:D2}:{5:D2}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Tries the year-first form, then the month-first one. Text that fits neither, has something left
// over or names an impossible date gives nullopt.
std::optional<engine::LocalDateTime> ProductWeeklyPackage::ReadBuyTime(std::string_view text) {
  const std::string s(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
  char sep = 0;
  // "2026-12-28T13:05:09" and "2026-12-28 13:05:09"
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &sec, &used) == 7 &&
      (sep == 'T' || sep == ' ') && static_cast<std::size_t>(used) == s.size() && ValidDateTime(y, mo, d, h, mi, sec)) {
    return engine::LocalDateTime(y, mo, d, h, mi, sec);
  }
  // "12/28/2026 1:05:09 PM" and "12/28/2026 13:05:09"
  used = 0;
  // The %n is not counted in the result, so 6 means that all the numbers were read; used then
  // marks where the AM or PM part starts.
  if (std::sscanf(s.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &sec, &used) == 6) {
    std::string_view rest = std::string_view(s).substr(static_cast<std::size_t>(used));
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest == "AM" || rest == "PM") {
      if (h < 1 || h > 12) return std::nullopt;
      // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. Without the remainder 12 PM would be
      // 24 and fail the range check.
      h = h % 12 + (rest == "PM" ? 12 : 0);
    } else if (!rest.empty()) {
      return std::nullopt;
    }
    if (ValidDateTime(y, mo, d, h, mi, sec)) return engine::LocalDateTime(y, mo, d, h, mi, sec);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the package

ProductWeeklyPackage::ProductWeeklyPackage(ProductBaseData* data, bool subscription)
    : ProductBase(ProductType::Discount, data), isSubscription(subscription) {
  ReadRecord();
  // A record of productType 2 makes this a subscription even when the argument is false. It must
  // be settled before InitStatus, which picks its source by it.
  isSubscription = isSubscription || (package && package->productType == 2);
  ReloadLanguage();
  InitStatus();
  if (!LanguageManager::IsInstanceNull()) {
    // The callback captures this, so the token is kept for the destructor to remove it.
    reloadToken_ = LanguageManager::Instance()->ReloadAction.Add([this] { ReloadLanguage(); });
  }
}

ProductWeeklyPackage::~ProductWeeklyPackage() {
  // The language manager may be gone first; then there is nothing to remove from.
  if (reloadToken_ && !LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(reloadToken_);
}

// Null when the data is not a gift bag, so users of package check it.
void ProductWeeklyPackage::ReadRecord() { package = GetData<GiftBagData>(); }

void ProductWeeklyPackage::ResetProductData(ProductBaseData* data) {
  ProductBase::ResetProductData(data);
  ReadRecord();
  isSubscription = package && package->productType == 2;
  InitStatus();
}

void ProductWeeklyPackage::ReloadLanguage() {
  // Without the text link the earlier value stays, at first the default "day".
  if (Links().text) dayLanguage = LinkText("Text_Days");
}

void ProductWeeklyPackage::InitStatus() {
  // Cleared first, so a reload without saved text does not keep the earlier period's time.
  buyTime.reset();
  const std::string saved = PlayerPrefsDictionary::GetString(buyTimeSaveTag, "");
  if (!saved.empty()) {
    buyTime = ReadBuyTime(saved);
    if (!buyTime) engine::Log::Error("the weekly package's buy time does not read (" + saved + "); no period runs");
  }
  if (isSubscription) {
    maxValidDay = 7;
    isBuyComlete = IsValidDaySubscription(productId());
  } else {
    maxValidDay = PlayerPrefsDictionary::GetInt(maxValidDaySaveTag, 7);
    // The day of purchase is day 1. With a limit of 7, six days later is still day 7; one day more
    // makes 8 and the period is over.
    isBuyComlete = buyTime && DaysSinceDate(*buyTime) + 1 <= maxValidDay;
  }
  UpdateRewards();
}

int ProductWeeklyPackage::GetBuyCompletedDay() const {
  // One past the last day, which sends UpdateRewards into its branch without rewards.
  if (!IsActive()) return maxValidDay + 1;
  int day = 1;
  if (isSubscription) {
    // The store's day counts from 0, this one from 1.
    day = GetySubscriptionDay(productId()) + 1;
  } else if (buyTime) {
    day = DaysSinceDate(*buyTime) + 1;
  }
  // A clock set before the purchase date would give 0 or less; it counts as day 1.
  return std::max(day, 1);
}

int ProductWeeklyPackage::ReachedDay() const { return PlayerPrefsDictionary::GetInt(reachedDaySaveTag, 0); }

void ProductWeeklyPackage::SaveReachedDay() {
  // The saved day only rises here; FinishClear puts it back to 0 for a new period.
  if (curToday > ReachedDay()) PlayerPrefsDictionary::SetInt(reachedDaySaveTag, curToday);
}

// Returns the first unclaimed day from today on, or maxValidDay + 1 when none is left, and sets
// curRewardCount on the way. On day 3 of 7 with day 3 claimed, it counts days 4 to 7, so the count
// is 4 and the result 4.
int ProductWeeklyPackage::GetHasRewardDay() {
  curRewardCount = 0;
  if (maxValidDay < curToday) return maxValidDay + 1;
  // A day the period has passed stays passed, even when the clock is set back to it.
  const int from = std::max(curToday, ReachedDay());
  int first = maxValidDay + 1;
  for (int d = from; d <= maxValidDay; ++d) {
    if (PlayerPrefsDictionary::GetInt(getRewardSaveTag + std::to_string(d), 0) != 0) continue;
    ++curRewardCount;
    if (first > maxValidDay) first = d;
  }
  return first;
}

void ProductWeeklyPackage::UpdateRewards() {
  curToday = GetBuyCompletedDay();
  if (curToday >= 1 && curToday <= maxValidDay) {
    // Must come before GetHasRewardDay, which reads the reached day.
    SaveReachedDay();
    hasRewardDay = GetHasRewardDay();
    isWeelyRewardFinish = hasRewardDay <= 0 || hasRewardDay > maxValidDay;
    isTodayHasRewards = hasRewardDay == curToday;
  } else {
    hasRewardDay = 0;
    isTodayHasRewards = false;
    isWeelyRewardFinish = true;
  }
  // The dots and the update event come last, so that they see the finished flags.
  if (RedDotMgr* dots = RedDotMgr::Instance()) {
    dots->UpdateRedDot(RedDotTag::WeeklyPackageReward);
    dots->UpdateRedDot(RedDotTag::ShopDiscountBtn);
  }
  itemUpdateCallback.Invoke();
}

void ProductWeeklyPackage::OnUpdate(float seconds) {
  (void)seconds;
  if (!IsActive()) return;
  // Catches midnight, and also a clock moved either way.
  if (GetBuyCompletedDay() != curToday) UpdateRewards();
  if (!isTodayHasRewards && !isWeelyRewardFinish) UpdateRewardTime.Invoke(GetShowTime());
  UpdateTimeLeft.Invoke(GetShowTimeLeft());
  // When the day passes the limit, for instance 8 of 7, the bought period ends here. For the
  // subscription the term's answer replaces this at once.
  isBuyComlete = maxValidDay >= curToday;
  if (isSubscription) {
    isBuyComlete = IsValidDaySubscription(productId());
    if (isBuyComlete) return;
  }
  if (!isBuyComlete) {
    isWeelyRewardFinish = false;
    // UpdateRewards may have raised this event already, but while IsActive was still true. This
    // one lets listeners redraw the ended state; later ticks return at the top.
    itemUpdateCallback.Invoke();
  }
}

bool ProductWeeklyPackage::IsShowUI() { return baseData->IsUnlock(); }

bool ProductWeeklyPackage::BuyProduct(int count) {
  (void)count;
  if (isSubscription && (!HasTermProvider() || IsValidDaySubscription(productId()))) {
    // A running term is not sold again, and a term nobody keeps is not sold at all.
    engine::Log::Warning("the weekly subscription is not sold now: " +
                         std::string(HasTermProvider() ? "its term runs" : "no store keeps its term"));
    return false;
  }
  // True means only that the purchase was started; isBuyFinish turns true in BuyCompleted.
  isBuyFinish = false;
  if (!ShopManager::IsNull()) ShopManager::Instance()->PurchaseProduct(productId(), "Shop");
  return true;
}

void ProductWeeklyPackage::FinishClear() {
  isWeelyRewardFinish = true;
  // Runs over the old maxValidDay, so it must come before BuyCompleted resets that to 7. After a
  // period extended to 14, the marks of days 8 to 14 would otherwise stay and block claims in a
  // later extension.
  for (int d = 1; d <= maxValidDay; ++d) PlayerPrefsDictionary::SetInt(getRewardSaveTag + std::to_string(d), 0);
  PlayerPrefsDictionary::SetInt(reachedDaySaveTag, 0);
}

void ProductWeeklyPackage::BuyCompleted() {
  if (IsActive()) {
    if (isSubscription) {
      engine::Log::Error("订阅周礼包执行了重复购买");
    } else {
      // The buy time stays, so the day numbers run on: a purchase on day 5 of 7 makes it day 5 of
      // 14, with the earlier claims kept.
      maxValidDay += 7;
    }
  } else {
    FinishClear();
    maxValidDay = 7;
    buyTime = engine::Clock::Now();
    PlayerPrefsDictionary::SetString(buyTimeSaveTag, WriteBuyTime(*buyTime));
  }
  PlayerPrefsDictionary::SetInt(maxValidDaySaveTag, maxValidDay);
  isWeelyRewardFinish = false;
  // Set before UpdateRewards, which would otherwise take the period as not running and offer no
  // reward.
  isBuyComlete = true;
  UpdateRewards();
  itemBuyComplete.Invoke();
  isBuyFinish = true;
}

void ProductWeeklyPackage::GetCurRewards() {
  // The clock may have moved since the last tick.
  if (IsActive() && GetBuyCompletedDay() != curToday) UpdateRewards();
  if (!isTodayHasRewards) return;
  // The day is marked before anything is paid, so a listener that calls back in during the payment
  // finds no reward waiting.
  PlayerPrefsDictionary::SetInt(getRewardSaveTag + std::to_string(curToday), 1);
  isTodayHasRewards = false;
  if (GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance(); gm && package) {
    const std::string channel = isSubscription ? "WeeklyPackageSubscription" : "WeeklyPackage";
    for (const ResData& entry : package->lstRewards) {
      // EntryPay splits an entry into its type, the count that flies and the amount paid.
      const GiftEntryPay pay = ProductDiscount::EntryPay(entry);
      gm->GetReward(pay.type, pay.flyCount, channel, pay.amount);
    }
  }
  // Moves on to the next unclaimed day. The tick after it sends out the new countdown at once; its
  // argument is not used.
  UpdateRewards();
  OnUpdate(1);
}

// A running bought package keeps the button, since another purchase adds days; a running
// subscription hides it.
bool ProductWeeklyPackage::IsShowBuyButton() const { return !isSubscription || !IsActive(); }

bool ProductWeeklyPackage::IsShowWaittingButton() const {
  if (!IsActive()) return false;
  // The bought package waits only while a later day is unclaimed. The subscription also waits once
  // all its days are claimed.
  return !(isSubscription ? isTodayHasRewards : (isTodayHasRewards || isWeelyRewardFinish));
}

const std::vector<ResData>& ProductWeeklyPackage::GetShowRewards() const {
  // Static, so the returned reference stays valid when there is no record.
  static const std::vector<ResData> none;
  return package ? package->lstRewards : none;
}

std::array<std::string, 3> ProductWeeklyPackage::GetUIShowTextKey() const {
  if (IsActive()) {
    return {isSubscription ? "ShopPanel_Weekly_Subscription" : "ShopPanel_Weekly", "ShopPanel_Weekly_Time",
            "Text_Weekly_reward_dec"};
  }
  if (isSubscription) {
    return {"ShopPanel_Weekly_Subscription", "ShopPanel_WeeklySubscription_Tips", "ShopPanel_WeeklySubscription_dec"};
  }
  return {"ShopPanel_Weekly", "ShopPanel_Weekly_Tips", "ShopPanel_Weekly_dec"};
}

std::string ProductWeeklyPackage::GetRewardCountText() const {
  return "[" + std::to_string(curRewardCount) + "/" + std::to_string(maxValidDay) + "]";
}

float ProductWeeklyPackage::GetValidOfflineTimeH() const {
  return IsActive() && package ? static_cast<float>(package->reward.value) : 0.f;
}

void ProductWeeklyPackage::GMChangDay() {
  if (IsActive()) UpdateRewards();
}

std::int64_t ProductWeeklyPackage::GetShowTimeSeconds() const {
  // On day 3 with day 4 next, this is the coming midnight. It is at least one day ahead, as a
  // reward can only open at a later midnight. With all claimed, it runs to the end of the period.
  const int n = isWeelyRewardFinish ? maxValidDay - curToday + 1 : std::max(hasRewardDay - curToday, 1);
  return SecondsToMidnight(n);
}

std::string ProductWeeklyPackage::GetShowTime() const {
  return Utility::FormatTimeHMS(static_cast<int>(std::max<std::int64_t>(GetShowTimeSeconds(), 0)), false);
}

std::int64_t ProductWeeklyPackage::GetShowTimeLeftSeconds() const {
  if (isSubscription) return GetExpireTime(productId());
  // On day 3 of 7 this is five midnights ahead, since today and the last day both count.
  return SecondsToMidnight(maxValidDay - curToday + 1);
}

std::string ProductWeeklyPackage::GetShowTimeLeft() const {
  const std::int64_t s = std::max<std::int64_t>(GetShowTimeLeftSeconds(), 0);
  // Exactly one day, 86400 seconds, still shows as a clock. One second more is rounded up to 2
  // days.
  if (s < 86401) return Utility::FormatTimeHMS(static_cast<int>(s), false);
  std::string text = dayLanguage;
  const std::string days = std::to_string(static_cast<long long>(std::ceil(static_cast<double>(s) / 86400.0)));
  // Replaces each '*' of the template and goes on behind the inserted number.
  for (std::size_t at = text.find('*'); at != std::string::npos; at = text.find('*', at + days.size())) text.replace(at, 1, days);
  return text;
}

}  // namespace driftholm

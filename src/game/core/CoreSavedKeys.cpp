// The keys the game core saves: the wallet, the clock's marks, the first start's flag, the
// offline reward waiting for its panel and the rewarded-ad counters.
#include <climits>

#include "engine/Log.h"
#include "game/core/G.h"
#include "game/core/GameTimeManager.h"
#include "game/core/SavedKeys.h"
#include "game/core/WalletText.h"

namespace driftholm {

void RegisterCoreSavedKeys() {
  using engine::PrefType;
  SavedKeys::Register({"wallet", {G::DATA_CENTER}, PrefType::String, KeyTravel::Uploaded,
                       [](std::string_view, std::string_view value) -> std::string {
                         engine::LogCapture quiet;
                         std::vector<std::pair<std::string, Currency>> amounts;
                         if (ReadWalletText(value, amounts)) return {};
                         const std::string why = quiet.FirstError();
                         return why.empty() ? "not a wallet the game can read" : why;
                       }});
  SavedKeys::Register({"wallet kept aside", {"data_center_unreadable", "data_center_unreadable_{n}"}, PrefType::String,
                       KeyTravel::Local, nullptr});
  SavedKeys::Register({"current world", {G::NOW_WORLD}, PrefType::Int, KeyTravel::Local, nullptr});
  SavedKeys::Register({"play time",
                       {GameTimeManager::kTotalPlayKey, GameTimeManager::kTodayPlayKey},
                       PrefType::Int,
                       KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  SavedKeys::Register({"rewarded ad counters",
                       {"{s}_Number_{n}", G::REWARDADCOUNT, G::ADS_LOOK_GET_REWARD},
                       PrefType::Int,
                       KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});

  // A download can pay no reward: what waits to be paid, what may happen once, and the marks the
  // clock pays time away, days and weeks by stay on the device that earned them.
  SavedKeys::Protect("pending offline reward", {std::string(GameTimeManager::kPendingOfflineKey) + "{n}"});
  SavedKeys::Protect("once-only marks", {std::string(G::FIRST_INIT_WORLD) + "{n}", G::ADS_FIRST_ALLINONE});
  SavedKeys::Protect("clock marks",
                     {GameTimeManager::kLoginDayKey, GameTimeManager::kFirstLoginKey, GameTimeManager::kWorldStampKey,
                      std::string(GameTimeManager::kWorldStampKey) + "{n}", GameTimeManager::kAllStampKey,
                      GameTimeManager::kWeekKey, GameTimeManager::kFocusStampKey, GameTimeManager::kActualDayKey,
                      GameTimeManager::kMaxLoginKey, G::LOGIN_TIME, G::ONLINE_LOGIN_TIME, "last_day_tag"});
  SavedKeys::Protect("preference mirrors", {"PlayerPrefsInt", "PlayerPrefsFloat", "PlayerPrefsString"});
}

}  // namespace driftholm

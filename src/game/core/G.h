/*
 * Gives the game one access point to the wallet, a few conversions from configured names and
 * codes, and one spelling for each shared string. Wallet entries are looked up by exact text, so
 * the case of a resource name matters. Changing the text of a constant that serves as a storage or
 * preference key leaves values saved under the old text unread. The constants are constexpr static
 * members and therefore inline, so they need no definition in a source file.
 */
#pragma once
// The static holder of the wallet and the shared string constants.
#include <memory>
#include <string>
#include <string_view>

#include "game/core/DataCenter.h"
#include "game/core/ResourcesType.h"
#include "game/core/UIModelType.h"

namespace driftholm {

// Everything in it is static, so no object of it is needed. The strings are plain character
// pointers: == between two of them compares addresses, so compare through std::string_view or
// std::string.
class G {
 public:
  // The one wallet, created (with the global configuration) on first use.
  static DataCenter& dc();
  // Destroys the wallet, which ends the life of references obtained from dc(), including amounts
  // taken from it. The next dc() call builds a new one.
  static void ResetForTests();

  // An empty name is turned away before the lookup; an unknown one is quoted in the error line.
  // Both give None.
  static ResourcesType GetEnumType(std::string_view resType);
  // The same for the HUD buttons that unlock by level; a name that is none gives None.
  static UIModelType GetUIModelType(std::string_view type);
  // Turns a typed number into a signed amount. Types 10 and 40 keep its size, 40 with the sign
  // turned: 3 gives -3. Types 11, 42 and 41 count in ten-thousandths, 41 negative: 2500 gives 0.25
  // for 11 and -0.25 for 41. Any other type gives 0.
  static float GetMarkupValue(int type, float value);
  // The localised name of Wood, Food and Diamond; any other type gives its value name. The
  // localisation answers it (GameOutlets::resourcesLanguage); without it, the value name.
  static std::string GetResourcesLanguage(ResourcesType resources);

  // Resource and storage names.
  static constexpr const char* Wood = "Wood";
  static constexpr const char* Metal = "Metal";
  // The text is "Diamond", not the upper-case name of the constant; the same holds for STAR, COIN
  // and FOOD below.
  static constexpr const char* DIAMOND = "Diamond";
  static constexpr const char* STAR = "Star";
  static constexpr const char* COIN = "Coin";
  static constexpr const char* FOOD = "Food";
  static constexpr const char* Gear = "Gear";
  static constexpr const char* STAREXP = "StarEXP";
  static constexpr const char* EVENTMONEY = "EventMoney";
  static constexpr const char* EVENTCOIN = "EventCoin";
  static constexpr const char* EVENTSTAR = "EventStar";
  static constexpr const char* VAULTINCOME = "VaultIncome";
  static constexpr const char* ACTIVITY_SUM_MONEY = "activity_sum_money";
  static constexpr const char* Item = "Item";
  static constexpr const char* Fish = "Fish";
  static constexpr const char* BUILDING = "Building";
  static constexpr const char* DIRECTOR = "Director";
  static constexpr const char* COACH = "Coach";
  static constexpr const char* LEVEL = "Level";
  static constexpr const char* PLAYER = "Player";
  static constexpr const char* CAMERA = "Camera";
  // Preference keys.
  static constexpr const char* DATA_CENTER = "data_center";
  static constexpr const char* NOW_WORLD = "Now_World";
  // The trailing underscore belongs to the text.
  static constexpr const char* FIRST_INIT_WORLD = "first_init_world_";
  static constexpr const char* FIRST_LOGIN_TIME = "first_login_time";
  // This text also occurs inside the first, online and max login keys and in login_time_stamp, so
  // match whole keys when searching saved data.
  static constexpr const char* LOGIN_TIME = "login_time";
  static constexpr const char* ONLINE_LOGIN_TIME = "online_login_time";
  static constexpr const char* MAX_LOGIN_TIME = "max_login_time";
  static constexpr const char* ACTUAL_LOGIN_DAY = "actual_login_day";
  static constexpr const char* LOGIN_TIME_STAMP = "login_time_stamp";
  static constexpr const char* AUDIO = "Audio";
  static constexpr const char* HAPTICS = "Haptics";
  static constexpr const char* BGM = "Bgm";
  // The text does not follow the constant's name: a search for this key must look for
  // Drop_MaxNumber.
  static constexpr const char* DROP_TAKENUMBER = "Drop_MaxNumber";
  static constexpr const char* WORLD_SKIP_UNLOCK = "world_skip_unlock";
  static constexpr const char* FIRST_CHEST_OPEN = "first_chest_open";
  static constexpr const char* ALLINONE_ADS_REDDOT = "allinone_ads_reddot";
  static constexpr const char* MILESTONENUM = "mileStoneNum";
  static constexpr const char* CATCHFISHRESSEAT = "catchFishResSeat";
  static constexpr const char* SurvivorCount = "SurvivorCount";
  static constexpr const char* QUALITYSIFT = "qualitySift";
  static constexpr const char* CAREERSIFT = "careerSift";
  static constexpr const char* HighQuality = "highQuality";
  static constexpr const char* NoMore = "noMore";
  static constexpr const char* GMALLFUC = "gmallfuc";
  // Counters behind missions and collection conditions.
  static constexpr const char* CONDITIONVALUE = "ConditionValue";
  static constexpr const char* FISHCOUNT = "FishCount";
  static constexpr const char* EXPLORECOUNT = "ExploreCount";
  static constexpr const char* HIGHESTQUALITYSURVIVOR = "HighestQualitySurvivor";
  static constexpr const char* DIAMONDCOST = "DiamondCost";
  static constexpr const char* UNLOCKDIAMONDUNIT = "UnlockDiamondUnit";
  static constexpr const char* OPENCHESTCOUNT = "OpenChestCount";
  static constexpr const char* REWARDADCOUNT = "RewardAdCount";
  static constexpr const char* GETCOLLECTIONITEM = "GetCollectionItem";
  static constexpr const char* COLLECTION_UNLOCKDES = "Collection_UnlockDes";
  // Ads and rewards.
  static constexpr const char* ADS_Double = "Ads_Double";
  // This prefix is ADS_, while ADS_Double and the ADS_LOOK and ADS_FIRST constants hold texts
  // starting with Ads_, so one case-sensitive prefix test does not match them all.
  static constexpr const char* ADS_SleepSpeed = "ADS_SleepSpeed";
  static constexpr const char* ADS_CookSpeed = "ADS_CookSpeed";
  static constexpr const char* Reward = "reward_";
  // Also the beginning of REWARDADCOUNT's text, "RewardAdCount"; a prefix match would take one for
  // the other.
  static constexpr const char* REWARDAD = "RewardAd";
  static constexpr const char* FIRSTAD = "firstAd";
  static constexpr const char* FIRSTIAP = "firstIAP";
  static constexpr const char* FIRSTADREWARD = "FirstAdReward";
  static constexpr const char* ADS_LOOK_GET_REWARD = "Ads_look_get_reward";
  static constexpr const char* ADS_FIRST_ALLINONE = "Ads_first_allinone";
  static constexpr const char* DOUBLE_ = "Double_";
  // Analytics and spending labels.
  static constexpr const char* NORMAL = "Normal";
  static constexpr const char* SHOWADS = "ShowAds";
  static constexpr const char* NOADS = "Noads";
  static constexpr const char* USETICKET = "UseTicket";
  static constexpr const char* USEDIAMONDS = "UseDiamonds";
  static constexpr const char* NALO = "NALO::";
  static constexpr float FLY_COINS_DURATION = 0.5f;
};

// Two names occur both here and in G. NORMAL has the same text in both, but USEDIAMONDS is
// "useDiamond" here and "UseDiamonds" there, so changing the qualifier changes the string.
struct GameGAEvent {
  static constexpr const char* MUNICIPAL = "Municipal";
  static constexpr const char* SETTING = "Setting";
  static constexpr const char* NORMAL = "Normal";
  static constexpr const char* USEDIAMONDS = "useDiamond";
  static constexpr const char* NOTUSEDIAMONDS = "notUseDiamond";
  static constexpr const char* USEDIAMONDSPTIPS = "UseDiamondWindow";
};

}  // namespace driftholm

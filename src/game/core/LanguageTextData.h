/*
 * Builds the key table structs from macro lists, so that a field name is written only once. Each
 * list is expanded twice: here into string members, and in the source file into pairs of name and
 * member pointer, which Fields() returns. Generic code can thus loop over a table while other code
 * still names its fields directly. The start config is small enough to be spelled out as nested
 * records. LanguageTextData holds one of each table; Load fills them and AllKeys flattens them
 * into one list.
 */
#pragma once
// The language key tables: each string field holds the key of one text the interface shows, so
// code names a text by field and the data decides its key. The localisation manager reads the
// four tables once, into the wallet's `G::dc().Ltext`.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/JsonRecord.h"

namespace driftholm {

// clang-format off
#define DH_UI_BUTTON_FIELDS(X) \
  X(Button_Upgrade) X(Button_Max) X(Button_Unlock) X(Button_Evolve) X(Button_Claim) X(Button_GO) \
  X(Button_Double) X(Button_Later) X(Button_NoADS) X(Text_DirectorNeed) X(Button_Build) X(Button_Finish) \
  X(Button_Triple) X(Button_Free) X(Button_Renovate) X(Button_ContactUs) X(Button_Nothing) X(Button_Hire) \
  X(Button_NoThanks) X(Button_Video) X(Button_WorldTipsGo) X(Button_Reject) X(Button_Accept) \
  X(Button_SpeedUp) X(Button_ConFirm) X(Button_Replace) X(Button_Raise) X(Button_Back) X(Button_OK) \
  X(Button_Skip)

// Each name is both the C++ member and the member name looked up in the JSON, so its spelling must
// agree with the data. Renaming an entry here alone would cut it off from its key. Every line but
// the last needs its closing backslash to stay inside the macro.
#define DH_UI_TOAST_FIELDS(X) \
  X(Toast_NO_WOOD) X(Toast_NO_FOOD) X(Toast_NO_DIAMOND) X(Toast_NO_COIN) X(Toast_NO_TICKE) X(Toast_NO_GEAR) \
  X(Toast_NO_METAL) X(Toast_NO_COACHEXP) X(Toast_NO_STAR) X(Toast_NO_FISHINGEXP) \
  X(Toast_ADS_REWARD_SUCCESSCE) X(Toast_ADS_REWARD_FAIL) X(Toast_NoAdsYet) X(Toast_Task_Completed) \
  X(Toast_NO_DOUBLE_ADS) X(Toast_TicketReward) X(Toast_ShopItemReward) X(Toast_NoAdsReward) X(Toast_Evolve) \
  X(Toast_Upgrade) X(Toast_AdsUpgradeUnit) X(Toast_ChargeRecovery_Empty) X(Toast_ChargeRecovery_Success) \
  X(Toast_Explore_SelectOneSurvivor) X(Toast_Explore_SelectMax) X(Toast_SurvivorsTips) X(Toast_NotAdCount) \
  X(Toast_SurvivorsResting) X(Toast_RedeemSuccess) X(Toast_SurvivorsCooking) X(Toast_SurvivorsExplore) \
  X(Toast_SurvivorsName) X(Toast_RefreshSuccess) X(Toast_NO_STAR_Extra)

// A name may appear only once within a list, since it becomes a struct member, but it may recur in
// another list: Text_DirectorNeed is also a button field, and Toast_NO_DIAMOND and
// Toast_NoAdsReward are also toast fields. Such twins are separate strings read from separate
// tables and can hold different keys. Case matters too: Text_Lv, Text_lv and TextLv are three
// different fields.
#define DH_UI_TEXT_FIELDS(X) \
  X(Text_Hour) X(Text_Minu) X(Text_Seconds) X(Text_OpenOnce) X(Text_ComeBackLater) X(Text_FreeChestTips) \
  X(Text_Chest) X(Text_Open) X(Text_Shop) X(Upgrade_Star_Need) X(Text_TasksPanel_RewardTitle) \
  X(task_messageReward) X(task_messageTitle) X(task_progressTitle) X(task_ProgressDec) X(task_TapToContinue) \
  X(task_RewardPanelTitle) X(Municipal_GoalDesText) X(Municipal_dialogue1) X(Municipal_dialogue2) \
  X(Municipal_dialogue3) X(Municipal_Reward) X(Municipal_RewardEndText) X(Municipal_NoRewardGetText) \
  X(SettingsUI_Setting_Text) X(SettingsUI_Language_Text) X(SettingsUI_PrivacyPolocy_Text) \
  X(SettingsUI_UserTerms_Text) X(SettingsUI_RESULT) X(SettingsUI_Music) X(SettingsUI_Sound) \
  X(SettingsUI_Haptics) X(SettingsUI_OFF) X(SettingsUI_ON) X(Coach_Epic) X(Coach_Rare) X(Coach_Legend) \
  X(Text_NeedBuildLevl) X(Text_AllFinishTask) X(MunicipalDoubleTipsText) X(AdsDouble_MaxTime_Text) \
  X(AdsDouble_Boost_Text) X(Ads_CiviliansTitle) X(Ads_Civilians) X(Ads_MoneyTitle) X(Ads_Moneyexplain) \
  X(Ads_DiamondsTitle) X(Ads_Diamondsexplain) X(Ads_MoveSpeedTitle) X(Ads_MoveSpeedexplain) \
  X(Ads_DoubleTitle) X(Ads_DoubleMoneyexplain) X(Ads_DoubleDiamondsexplain) X(Ads_SpeedSleepTitle) \
  X(Ads_SpeedSleep) X(Ads_ReduceParkTitle) X(Ads_ReducePark) X(Ads_CarTitle) X(Ads_Car) X(Ads_BusTitle) \
  X(Ads_Bus) X(Text_NeedStarLevel) X(Text_Lv) X(Text_DirectorNeed) X(GuidanceNameText) X(Text_Need) \
  X(Text_Or) X(Text_Tips) X(ResourceLackOfCard) X(ResourceLackOfBuilding) X(ResourceLackOfUnit) \
  X(Toast_NO_DIAMOND) X(Text_NextShow) X(BuildUnlock_SkipMinu) X(SettingsUI_GDPR_Text) X(Text_Video) \
  X(ResourceLackOfBelief) X(Ads_CoinTitle) X(Ads_Coinexplain) X(Text_NeedBuildLevl_n) X(Text_Director) \
  X(Text_GetMoreManager) X(OfflinePanel_OfflineTitle) X(OfflinePanel_OfflineTopBackTitle) \
  X(OfflinePanel_OfflineLimit) X(OfflinePanel_OfflineNowTime) X(OfflinePanel_OfflineDes) \
  X(OfflinePanel_Income) X(Text_Civil) X(Collection_NotUnlocked) X(TextLv) X(Collection_ItemLable) \
  X(Prepareloading_Loading) X(Text_RepairPanel_Renovate) X(Text_RepairPanel_TopName) \
  X(Text_DailyLogin_TopText) X(Text_DAY1) X(Text_MinStar) X(Text_Free) X(Collection_CustomerLable) \
  X(Collection_RewardEndText) X(Collection_Title) X(OfflinePanel_OfflineManagerTitle) \
  X(OfflinePanel_OfflineManagerDes) X(Shop_OfflineManagerTips) X(MapPanelNewMap) X(YouAreHere) \
  X(WolrdTipNewMap) X(WolrdTipContentText) X(WorldSwitch_Loading) X(WorldSwitch_Title) X(Text_Other) \
  X(MapPanel_needStarTip) X(Task_Allfinish) X(Ads_Hungerexplain) X(Ads_HungerTitle) X(Text_New) \
  X(Text_MaxLevel) X(UnitAdsItem_evolveContent) X(UnitAdsItem_upgradeContent) X(Text_lv) X(OrderPanel_Title) \
  X(OrderPanel_NoProducts) X(OrderPanel_WaitTime) X(OrderPanel_StorehouseTitle) X(OrderPanel_NewOrderTitle) \
  X(OrderPanel_StorehouseTotal) X(OrderPanel_StorehouseValueTitle) X(OrderPanel_StorehouseCapacity) \
  X(OrderPanel_OrderNeed) X(OrderPanel_Delivery) X(OrderPanel_GoodDeal) X(OrderPanel_TalkOrderFinish) \
  X(Text_Auto) X(Text_min) X(BaseText) X(IncreaseText) X(NextText) X(ResTips_ShowMore) \
  X(OrderButtonText_NoOrder) X(OrderButtonText_HaveOrder) X(OrderButtonText_WaitFinish) \
  X(OrderButtonText_Finish) X(Text_Wood) X(Text_Food) X(Text_Metal) X(Text_Gear) X(Text_Coin) X(Text_Diamond) \
  X(ChestPanel_YouGet) X(ChestPanel_Anywhere) X(ChestPanel_OpenChest) X(Text_Refresh) X(Text_AutoRefresh) \
  X(Toast_NoAdsReward) X(BuildUnlock_Skip) X(Return_Yes) X(Return_No) X(Return_Content) X(Return_Title) \
  X(Resource_Load_Tips_Content) X(Survivors_Text) X(Explore_Title) X(Explore_SelectSurvivors) \
  X(Explore_SelectWarehouse) X(Explore_ExpectedText) X(Explore_Sailing) X(Explore_ExploringTitle) \
  X(Explore_RemainingTimes) X(Explore_SpeedUpDiamondDes) X(Explore_WaitRewardTitle) X(Explore_BaseRewardDes) \
  X(Explore_AdditionalRewardDes) X(Explore_EventGetTitle) X(Explore_EventGetDes) X(Explore_MaintenanceTitle) \
  X(Text_Select) X(Text_Survivor) X(Text_Replace) X(Text_Rasie) X(Text_Get) X(Text_Lost) \
  X(Text_SelectExplain) X(Text_ReplaceExplain) X(Text_UpdateSurvivors) X(Text_diamondRefresh) \
  X(Text_nextSurvivors) X(Text_Minute) X(Text_Finish) X(Text_YoursSurvivors) X(Text_NextIn) X(Text_Today) \
  X(Text_Days) X(Text_Day) X(Text_Fishing_YouGet) X(Text_Fishing_Depth) X(Text_Fishing_GameDepth) \
  X(Text_Fishing_FishCount) X(Text_Fishing_ProtectDepth) X(Text_Fishing_Skill) \
  X(Text_Fishing_IceFishingCount) X(Text_Fishing_Limit_Skill) X(Text_Fishing_Limit_Unit) \
  X(Text_Fishing_ExpAd_TopOuntLine) X(Text_Fishing_ExpAd_AdOuntLine) X(Text_Fishing_FishCountAd_TopOuntLine) \
  X(Text_Fishing_FishCountAd_AdOuntLine) X(Text_Fishing_FishCountAd_Fishing) X(Text_Fishing_NoExpAdCount) \
  X(Text_Fishing_SkillLevel) X(Text_Fishing_LevelUp) X(Text_Fishing_DepthTips) X(Text_Fishing_FishCountTips) \
  X(Text_Fishing_ProtectDepthTips) X(Text_Level) X(Text_NoSkill) X(Ads_FoodTitle) X(Ads_Foodexplain) \
  X(Text_Meter) X(Text_IceFishCountNoEnough) X(Ads_SpeedCookTitle) X(Ads_SpeedCook) X(Ads_NoOneisSleeping) \
  X(Text_Event) X(ResTips_Explain) X(ResWoodTips_Explain) X(Explore_Extra) X(Explore_EventDes) \
  X(Survivors_All) X(Survivors_Ordinary) X(Survivors_Advanced) X(Survivors_Rare) X(Survivors_Epic) \
  X(Survivors_Legend) X(Survivors_NoCareer) X(SecondExplainTxt) X(NoMoreTxt) X(ShopPanel_StarPackage) \
  X(MainUI_StarPackage) X(Text_OfflineTime) X(Text_OfflineLimit)
// clang-format on

#define DH_KEY_TABLE_FIELD(name) std::string name;

// A field of a key table: its name (the member in the JSON file) and where it lives.
template <class T>
using KeyTableFields = std::vector<std::pair<const char*, std::string T::*>>;

// The instance data is just the strings from the list; the path and the field table are static and
// shared by all instances.
struct UIButtonData {
  // Expands to one declaration per name, for example `std::string Button_Upgrade;`. The strings
  // start empty, so a key that was not read can be told by its empty value.
  DH_UI_BUTTON_FIELDS(DH_KEY_TABLE_FIELD)
  static constexpr const char* kPath = "LanguageText/UIButtonData";
  // Gives the pairs in list order. Apply one to an instance with `table.*member` to reach the
  // string.
  static const KeyTableFields<UIButtonData>& Fields();
};

// Built like UIButtonData from its own list. A member pointer belongs to one struct, so the field
// pairs of one table cannot be applied to another.
struct UITextData {
  DH_UI_TEXT_FIELDS(DH_KEY_TABLE_FIELD)
  static constexpr const char* kPath = "LanguageText/UITextData";
  // The order of these pairs is the order in which AllKeys reports the table, so moving a name in
  // the list moves its entry there.
  static const KeyTableFields<UITextData>& Fields();
};

// The third table made from a list. To add a toast key, extend DH_UI_TOAST_FIELDS and put a member
// of the same name in the JSON table; the helpers then pick it up.
struct UIToastData {
  DH_UI_TOAST_FIELDS(DH_KEY_TABLE_FIELD)
  static constexpr const char* kPath = "LanguageText/UIToastData";
  static const KeyTableFields<UIToastData>& Fields();
};

#undef DH_KEY_TABLE_FIELD

// A notification's texts; `title` and `message` are keys.
struct NotificationMsg {
  // A plain number, not a language key, so AllKeys does not report it.
  int id = 0;
  std::string title;
  std::string message;
};
// The matching define in the source file names the fields one by one. A field added to the struct
// must be added there as well to take part in the JSON.
DH_JSON_RECORD_DECLARE(NotificationMsg)

struct UIStartConfig {
  // Unlike the list-made tables, this struct has no Fields(). A further message needs its own
  // entry in the define and in the loop of AllKeys, or its keys would be missing from that list.
  NotificationMsg offlineMaxTimeTips;
  NotificationMsg buildMaskCompledTip;
  static constexpr const char* kPath = "LanguageText/UIStartConfig";
};
// Both fields are records themselves, so converting this struct relies on the JSON functions of
// NotificationMsg.
DH_JSON_RECORD_DECLARE(UIStartConfig)

void to_json(nlohmann::json& j, const UIButtonData& r);
// Input that is not a JSON object is logged and leaves `r` as it was, so the caller gets no
// failure signal apart from the log.
void from_json(const nlohmann::json& j, UIButtonData& r);
void to_json(nlohmann::json& j, const UITextData& r);
void from_json(const nlohmann::json& j, UITextData& r);
void to_json(nlohmann::json& j, const UIToastData& r);
void from_json(const nlohmann::json& j, UIToastData& r);

// Owns all four tables by value: a copy duplicates every string, and a reference to a field lives
// only as long as this object. The keys are empty until Load has run.
class LanguageTextData {
 public:
  UIButtonData ButtonData;
  UITextData TextData;
  UIToastData ToastData;
  // Filled last by Load and also listed last by AllKeys.
  UIStartConfig startConfig;

  // Reads the four tables, in the order ButtonData, TextData, ToastData, startConfig. A missing
  // or broken table is an error line and leaves that table's keys empty.
  void Load();
  // Every key the tables name, as (table path, field, key), in table and field order.
  struct KeyEntry {
    // The kPath of the struct the entry came from, such as "LanguageText/UITextData". It is needed
    // to tell apart field names that occur in two tables.
    std::string table;
    // The member name, or for the start config a dotted path such as
    // "buildMaskCompledTip.message".
    std::string field;
    // A copy of the key, empty where the table holds none; empty and repeated keys are not
    // filtered out.
    std::string key;
  };
  // Builds a new list on each call, with one entry per list name plus four for the start config.
  // The entries are copies, so a later Load does not change a list already returned.
  std::vector<KeyEntry> AllKeys() const;
};

}  // namespace driftholm

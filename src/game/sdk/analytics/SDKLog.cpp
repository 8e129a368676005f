/*
 * Turns moments of play into analytics events. Many methods describe one moment twice: as a
 * colon-joined id that goes through Design to SDKGAAnalytics, and as a named set of properties
 * that goes through Track to SDKTDAnalytics. The helpers at the top supply the world, star level
 * and play time that ids are built from, and GetMultipleRewardTag turns a reward multiple into the
 * text the reward events carry. Ad counts and the first-ad mark live in PlayerPrefsDictionary; the
 * last guide step is held in the static lastGuidance, which GuidanceEvent sets and
 * SkipGuidanceEvent reports.
 */
#include "game/sdk/analytics/SDKLog.h"

#include <exception>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/CoreLinks.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"
#include "game/sdk/analytics/SDKTDAnalytics.h"
#include "platform/NativeBridge.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kSDKLogReset = engine::StaticState::Register("SDKLog", [] { SDKLog::ResetStatics(); });

using Props = std::vector<std::pair<std::string, AnalyticsValue>>;

int World() { return CurrentWorldId(); }
std::string WorldLog() { return "World_" + std::to_string(World()); }
std::string Str(int v) { return std::to_string(v); }

// An unset star level link, like a missing time manager in PlayMinutes, counts as 0, so ids can
// still be built without them.
int StarLevel() { return Links().starLevel ? Links().starLevel() : 0; }
int PlayMinutes() { return GameTimeManager::IsNull() ? 0 : GameTimeManager::Instance()->AllOnlineMinute(); }
// Milestones are counted per world: in world 2 the key is mileStoneNum2.
int Milestones() { return PlayerPrefsDictionary::GetInt("mileStoneNum" + Str(World()), 0); }

void Design(std::string_view id) { SDKGAAnalytics::NewDesignEvent(id); }
void Track(const std::string& name, const Props& props) { SDKTDAnalytics::Track(name, props); }

// Filters only the property service: a kind not listed here still reaches SDKGAAnalytics through
// AddResourcesEvent and DeleteResourcesEvent. A new resource kind falls under default and stays
// out until it is added.
bool SendsToProperties(ResourcesType t) {
  using enum ResourcesType;
  switch (t) {
    case Coin:
    case Diamond:
    case Gear:
    case FreeChest:
    case RareChest:
    case EpicChest:
    case Ticket:
    case CurrenyChest:
    case LegendChest:
      return true;
    default:
      return false;
  }
}

// "firstAd" and "FirstAdReward" share their tail: the star level with the world, the milestones
// and the play minutes.
std::string FirstAdId(const char* head, const std::string& placement) {
  // With placement Chest, star level 3, world 1, 4 milestones and 25 minutes, the firstAd id is
  // firstAd:Chest:3_1:4:25.
  return std::string(head) + ":" + placement + ":" + Str(StarLevel()) + "_" + Str(World()) + ":" + Str(Milestones()) +
         ":" + Str(PlayMinutes());
}

// The building of a unit, unit type or building id: its first two digits.
int BuildingOf(int id) {
  while (id >= 100) id /= 10;
  // An id below 100 comes back as it is, while 1003 shrinks to 100 and then to 10.
  return id;
}
constexpr int kCampBuilding = 10;

std::string NewInstallId() { return platform::DesktopNativeBridge::NewUnid(); }
}  // namespace

// Takes the host's device id when there is one, then the id stored for this install, and otherwise
// makes and stores a new one. A std::exception from the host is logged and treated like an empty
// id, so the fallback still runs.
std::string InstallDeviceId() {
  std::string id;
  try {
    id = platform::NativeBridge::Current().GetDeviceUnid();
  } catch (const std::exception& ex) {
    engine::Log::Error(std::string("the host could not tell its device id: ") + ex.what());
  }
  if (!id.empty()) return id;
  // One id per install, never shared between installs, and never sent to a cloud save.
  constexpr const char* kKey = "install_unid";
  engine::PrefStore* store = engine::PrefStore::Current();
  // Without a store nothing can be kept, so each call gives a newly made id; a caller that needs
  // one id in several places has to hold on to it.
  if (!store) return NewInstallId();
  id = store->GetString(kKey);
  if (id.empty()) {
    id = NewInstallId();
    store->SetString(kKey, id);
  }
  return id;
}

// After a reset the step is "0", so a skip before the first guide step reports 0.
void SDKLog::ResetStatics() { lastGuidance.assign(1, '0'); }

// ---------------------------------------------------------------- building blocks

std::string SDKLog::DesignEvent(const std::string& placement) {
  Design(placement);
  return placement;
}

std::string SDKLog::DesignEvent(const std::vector<std::string>& args) {
  // More than 5 parts are only logged; the id is still built from all of them and sent.
  if (args.size() > 5) engine::Log::Error("自定义打点最多只能 5 个参数");
  std::string id;
  for (const auto& part : args) {
    // An empty part is logged and left out with its colon, so the later parts move up: World_1, an
    // empty text and 3 give World_1:3.
    if (part.empty()) {
      engine::Log::Error("自定义存在空参数，请检查");
      continue;
    }
    if (!id.empty()) id += ':';
    id += part;
  }
  Design(id);
  return id;
}

void SDKLog::SDKTDLog(const std::string& eventName, const std::vector<AnalyticsValue>& values) {
  // The list runs name, value, name, value. An odd count means some name has no value, so the
  // whole event is dropped rather than sent with shifted pairs.
  if (values.size() % 2 != 0) {
    engine::Log::Error("SDKTDLog =>" + eventName + " 埋点参数错误，请检查");
    return;
  }
  Props props;
  props.reserve(values.size() / 2);
  for (std::size_t i = 0; i < values.size(); i += 2) {
    std::string name;
    // A name may be a text or an int: the list "id", 7, 3, true becomes id with 7 and "3" with
    // true. The value keeps its own type.
    if (const auto* s = std::get_if<std::string>(&values[i])) {
      name = *s;
    } else if (const auto* n = std::get_if<int>(&values[i])) {
      name = Str(*n);
    }
    props.emplace_back(std::move(name), values[i + 1]);
  }
  Track(eventName, props);
}

// A multiple of 2 is reported as the manager's playAdMode, or ShowAds when there is no runtime or
// no manager; 3 gives UseDiamonds, and 1 or another number gives Normal.
std::string SDKLog::GetMultipleRewardTag(int multiple) {
  if (multiple == 2) {
    auto* rt = engine::Runtime::TryCurrent();
    const GameManager* gm = rt ? rt->FindObjectOfType<GameManager>() : nullptr;
    return gm ? gm->playAdMode : "ShowAds";
  }
  if (multiple == 3) return "UseDiamonds";
  return "Normal";
}

// ---------------------------------------------------------------- resources

void SDKLog::AddResourcesEvent(ResourcesType currency, float amount, const std::string& itemId) {
  // SDKGAAnalytics gets every resource kind; AddResEvent then applies its own filter, so a call
  // may send one event or two.
  SDKGAAnalytics::NewResourceEvent(true, ToName(currency), amount, "Earn", itemId);
  AddResEvent(currency, amount, itemId);
}

void SDKLog::DeleteResourcesEvent(ResourcesType currency, float amount, const std::string& itemId, int) {
  SDKGAAnalytics::NewResourceEvent(false, ToName(currency), amount, "Consume", itemId);
  DeleteResEvent(currency, amount, itemId);
}

namespace {
// Every wallet change may send one: written straight into its line.
void ResourceProperties(const char* event, ResourcesType resources, float amount, const std::string& channel) {
  AnalyticsLine("track")
      .Text("event", event)
      .Object("properties")
      .Text("resourceType", ToName(resources))
      .Float("value", amount)
      .Text("channel", channel)
      .EndObject()
      .SendTo(platform::AnalyticsService::ThinkingData);
}
}  // namespace

void SDKLog::AddResEvent(ResourcesType resources, float amount, const std::string& channel) {
  if (SendsToProperties(resources)) ResourceProperties("gain_resource", resources, amount, channel);
}

void SDKLog::DeleteResEvent(ResourcesType resources, float amount, const std::string& channel) {
  if (SendsToProperties(resources)) ResourceProperties("cost_resource", resources, amount, channel);
}

// ---------------------------------------------------------------- the ad gate

void SDKLog::AdsPlacementEvent(const std::string& placement) {
  Design(WorldLog() + ":ad:" + placement);
  Track("ad_reward_button_click", {{"type", placement}});
}

void SDKLog::GALogRewardAdShow(const std::string& curlevel, const std::string& placement) {
  // curlevel is what fills the event's sdkName field, here and in GALogRewardAd.
  SDKGAAnalytics::NewAdEvent(true, curlevel, placement);
  engine::Log::Info("【Log】GA:AdShow " + placement);
}

void SDKLog::SDKLogFirstAdLog(const std::string& placement) {
  if (PlayerPrefsDictionary::IsMarked("firstAd")) return;
  // The mark is set on the first call, so this event goes out at most once for the stored
  // preferences.
  PlayerPrefsDictionary::SetInt("firstAd", 1);
  Design(FirstAdId("firstAd", placement));
}

void SDKLog::GALogRewardAd(const std::string& curlevel, const std::string& placement) {
  SDKGAAnalytics::NewAdEvent(false, curlevel, placement);
  engine::Log::Info("【Log】GA:Ad " + placement);
}

void SDKLog::AdsRewardPlacementEvent(const std::string& placement) { Design(WorldLog() + ":ad_reward:" + placement); }

// Thins out the count events as the number grows: each one up to 50, then 60, 70 and so on to 100,
// then 150, 200 and so on to 1000, then 1100, 1200 and on. So 55 and 120 are not sent.
bool SDKLog::IsRewardAdCountSent(int n) {
  if (n <= 50) return true;
  if (n <= 100) return n % 10 == 0;
  if (n <= 1000) return n % 50 == 0;
  return n % 100 == 0;
}

void SDKLog::SDKLogGetRewardAdCount(const std::string& placement) {
  const int before = PlayerPrefsDictionary::GetCount("RewardAd", 0);
  const int n = before + 1;
  // The count is saved before the test, so it advances even when no event is sent; otherwise it
  // would stay at 50, because 51 is skipped.
  PlayerPrefsDictionary::SetInt("RewardAd", n);
  // The first reward sends the FirstAdReward id and then goes on to its count event with 1,
  // because the else branch is not tested.
  if (before == 0) {
    SDKLogFirstAdRewardLog(placement);
  } else if (!IsRewardAdCountSent(n)) {
    return;
  }
  Design("reward_ad_count:" + Str(n));
  Track("ad_getReward_count", {{"count", n}});
}

void SDKLog::SDKLogFirstAdRewardLog(const std::string& placement) { Design(FirstAdId("FirstAdReward", placement)); }

// ---------------------------------------------------------------- the ad service

void SDKLog::AdMediationInitSuccess() { Track("ad_mediation_init_success", {}); }
void SDKLog::AdRewardRequest(const std::string& unitID) { Track("ad_reward_request", {{"unitID", unitID}}); }
void SDKLog::AdRewardRequestSuccess(const std::string& unitID) {
  Track("ad_reward_request_success", {{"unitID", unitID}});
}
void SDKLog::AdRewardRequestFail(const std::string& errorMessage, const std::string& unitID) {
  Track("ad_reward_request_fail", {{"errorMessage", errorMessage}, {"unitID", unitID}});
}
void SDKLog::AdRewardShowSuccess(const std::string& type, const std::string& unitID) {
  Track("ad_reward_show_success", {{"type", type}, {"unitID", unitID}});
}
void SDKLog::AdRewardShowFail(const std::string& errorMessage, const std::string& type, const std::string& unitID) {
  Track("ad_reward_show_fail", {{"errorMessage", errorMessage}, {"type", type}, {"unitID", unitID}});
}
void SDKLog::AdRewardClick(const std::string& type, const std::string& unitID) {
  Track("ad_reward_click", {{"type", type}, {"unitID", unitID}});
}
void SDKLog::AdRewardGiven(const std::string& type, const std::string& unitID) {
  Track("ad_reward_given", {{"type", type}, {"unitID", unitID}});
}
void SDKLog::AdRewardClose(bool isFinish, const std::string& type, const std::string& unitID) {
  Track("ad_reward_close", {{"isFinish", isFinish}, {"type", type}, {"unitID", unitID}});
}

void SDKLog::AdImpression(double adrevenue, const std::string& unitID, const std::string& adnetwork,
                          const std::string& adformat, const std::string& type) {
  // The impression count has no key at first and starts from the reward count as it stands; from
  // then on it grows by 1 by itself. With 12 rewards counted, the first call stores 12 and the
  // next 13, whatever RewardAd has become.
  const int count = PlayerPrefsDictionary::HasKey("RewardAdAdImpression")
                        ? PlayerPrefsDictionary::GetInt("RewardAdAdImpression", 0) + 1
                        : PlayerPrefsDictionary::GetCount("RewardAd", 0);
  PlayerPrefsDictionary::SetInt("RewardAdAdImpression", count);
  Track("ad_impression", {{"countAll", Str(count)},
                          {"adrevenue", adrevenue},
                          {"unitID", unitID},
                          {"adnetwork", adnetwork},
                          {"adformat", adformat},
                          {"type", type}});
}

// ---------------------------------------------------------------- progress

void SDKLog::SceneLevel(int level) {
  Design(WorldLog() + ":StarLevel:" + Str(level));
  Track("scene_upgrade", {{"scene_id", World()}, {"starlevel", level}});
}

void SDKLog::UnitLevelEvent(int unitId, int level) {
  // Only units of the camp are reported: 1003 belongs to building 10 and passes, 2003 belongs to
  // 20 and is left out.
  if (BuildingOf(unitId) != kCampBuilding) return;
  Design(WorldLog() + ":CampUnitUpgrade:" + Str(unitId) + ":" + Str(level));
  Track("camp_unit_upgrade", {{"scene_id", World()}, {"id", unitId}, {"level", level}});
}

void SDKLog::BuildLevelEvent(int buildId, int level) {
  Design(WorldLog() + ":BuildUpgrade:" + Str(buildId) + ":" + Str(level));
  Track("build_upgrade", {{"scene_id", World()}, {"id", buildId}, {"level", level}});
}

void SDKLog::DirectorLevelEvent(int directorId, int level) {
  Design(WorldLog() + ":DirectorUpgrade:" + Str(directorId) + ":" + Str(level));
  Track("director_upgrade", {{"scene_id", World()}, {"id", directorId}, {"level", level}});
}

void SDKLog::SurvivorRecruitEvent(int survivorId, int removeId) {
  DesignEvent(std::vector<std::string>{WorldLog(), "SurvivorRecruit", Str(survivorId), Str(removeId)});
  Track("survivor_recruit", {{"scene_id", World()}, {"id", survivorId}, {"replace_id", removeId}});
}

void SDKLog::SurvivorRefreshEvent(int count, int milestone) {
  DesignEvent(std::vector<std::string>{WorldLog(), "SurvivorReflesh", Str(count), Str(milestone)});
  Track("survivor_reflesh", {{"scene_id", World()}, {"count", count}, {"milestone", milestone}});
}

void SDKLog::DiscoveryToSeaCount(int count, int, int selectedMax, bool hasRewardEvent, int multiple, int woodPercent,
                                 const std::string& eventRewardTag) {
  std::string mode = GetMultipleRewardTag(multiple);
  // For a multiple of 2, a mode stored for this world is preferred and the usual tag is only the
  // fallback; in world 1 the key is World_1Explore_DoubleResource.
  if (multiple == 2) mode = PlayerPrefsDictionary::GetString(WorldLog() + "Explore_DoubleResource", mode);
  // One id for all of this would pass the 5 parts that DesignEvent takes without logging an error,
  // so it is split: the first has 4 parts and the second 5.
  DesignEvent(std::vector<std::string>{WorldLog(), "BoatToSea", Str(count), Str(selectedMax)});
  DesignEvent(std::vector<std::string>{WorldLog(), "Exploration", Str(woodPercent), eventRewardTag, mode});
  Track("boat_to_sea", {{"day_count", count},
                        {"survivor_max", selectedMax},
                        {"wood_percent", woodPercent},
                        {"reward_event", hasRewardEvent},
                        {"reward_mode", mode},
                        {"reward_event_tag", eventRewardTag}});
}

// ---------------------------------------------------------------- rewards

void SDKLog::NormalMissionEvent(int id, int) {
  Design(WorldLog() + ":Task:" + Str(id));
  Track("task_normal_reward", {{"scene_id", World()}, {"id", id}});
}

void SDKLog::MilestoneMissionEvent(int id, int multiple) {
  const std::string tag = GetMultipleRewardTag(multiple);
  DesignEvent(std::vector<std::string>{WorldLog(), "TaskMilestone", Str(id), tag});
  Track("task_milestone_reward", {{"scene_id", World()}, {"id", id}, {"reward_status", tag}});
}

void SDKLog::OfflineReward(int multiple) {
  const std::string tag = GetMultipleRewardTag(multiple);
  // The design id leaves the world out; it travels only as scene_id. With a multiple of 3 the id
  // is OfflineReward:3:UseDiamonds.
  Design("OfflineReward:" + Str(multiple) + ":" + tag);
  Track("offline_reward", {{"scene_id", World()}, {"reward_status", tag}});
}

void SDKLog::CollectionMissionEvent(int id, int multiple) {
  const std::string tag = GetMultipleRewardTag(multiple);
  Design("Collection:Flotsam:" + Str(id) + ":" + tag);
  Track("item_collection_reward", {{"scene_id", World()}, {"id", id}, {"reward_status", tag}});
}

void SDKLog::FishCollectionMissionEvent(int id, int multiple) {
  const std::string tag = GetMultipleRewardTag(multiple);
  Design("Collection:Fish:" + Str(id) + ":" + tag);
  Track("fish_collection_reward", {{"scene_id", World()}, {"id", id}, {"reward_status", tag}});
}

void SDKLog::MunicipalMissionEvent(int id, int multiple) {
  const std::string tag = GetMultipleRewardTag(multiple);
  DesignEvent(std::vector<std::string>{WorldLog(), "Municipal", Str(id), tag});
  Track("municipal_reward", {{"scene_id", World()}, {"id", id}, {"reward_status", tag}});
}

void SDKLog::SceneLevelReward(int level, int multiple) {
  const std::string tag = GetMultipleRewardTag(multiple);
  Design(WorldLog() + ":SceneLevelReward:" + Str(level) + ":" + tag);
  Track("scene_level_reward", {{"scene_id", World()}, {"level", level}, {"reward_status", tag}});
}

void SDKLog::DailyLogin(int day, bool doubleReward) {
  // The flag is mapped onto a multiple: a doubled reward gives the ad mode tag, a plain one
  // Normal.
  const std::string tag = GetMultipleRewardTag(doubleReward ? 2 : 1);
  Design("DailyLogin:" + Str(day) + ":" + tag);
  Track("daily_login_reward", {{"day", day}, {"reward_status", tag}});
}

// ---------------------------------------------------------------- the novice guides

namespace {
// In world 1, the main guide's step "5" gives the id World_1:Guide:5 and the event guide with step
// "5".
void Guide(const char* what, const char* event, const std::string& msg) {
  Design(WorldLog() + ":" + what + ":" + msg);
  Track(event, {{"step", msg}, {"scene_id", World()}});
}
}  // namespace

void SDKLog::GuidanceEvent(const std::string& msg) {
  // Only the main guide records its step; the other guides leave lastGuidance alone, so a skip
  // reports the last step of the main guide.
  lastGuidance = msg;
  Guide("Guide", "guide", msg);
}
void SDKLog::SkipGuidanceEvent() { Guide("SkipGuide", "guide_skip", lastGuidance); }
void SDKLog::FlotsamGuidance(const std::string& msg) { Guide("FlotsamGuide", "flotsam_guide", msg); }
void SDKLog::FishingGameGuidance(const std::string& msg) { Guide("FishingGuide", "fishing_guide", msg); }
void SDKLog::SurvivorGuidance(const std::string& msg) { Guide("SurvivorGuide", "survivor_guide", msg); }
void SDKLog::ChestGuidance(const std::string& msg) { Guide("ChestGuide", "chest_guide", msg); }
void SDKLog::BoatToSeaGuidance(const std::string& msg) { Guide("DiscoveryGuide", "discovery_guide", msg); }

// ---------------------------------------------------------------- fishing

void SDKLog::FirstEnterFishingGame() {
  const int level = StarLevel();
  DesignEvent(std::vector<std::string>{WorldLog(), "FishingGame", "FirstPlay", Str(level)});
  Track("first_fishing_game", {{"scene_id", World()}, {"level", level}});
}

void SDKLog::FishingGameUpgrade(const std::string& type, int level) {
  DesignEvent(std::vector<std::string>{WorldLog(), "FishingGame", "Upgrade", type, Str(level)});
  Track("fishing_game_upgrade", {{"scene_id", World()}, {"upgrade_type", type}, {"level", level}});
}

void SDKLog::FishingGameCompleted(int count, int depth, const std::string& fish, int value, const std::string& rewards) {
  // Only the count goes into the id; depth, fish, value and rewards travel as properties, which
  // keeps the number of different ids small.
  DesignEvent(std::vector<std::string>{WorldLog(), "FishingGame", "Completed", Str(count)});
  Track("fishing_game_completed", {{"day_count", count},
                                   {"depth", depth},
                                   {"fish_list", fish},
                                   {"completed_value", value},
                                   {"reward_list", rewards}});
}

void SDKLog::FishingGameAddCount(int count, const std::string& mode) {
  DesignEvent(std::vector<std::string>{WorldLog(), "FishingGame", "AddCount", Str(count), mode});
  Track("fishing_game_addCount", {{"day_count", count}, {"add_mode", mode}});
}

void SDKLog::FishingGameLv(int lv, int loginDay) {
  DesignEvent(std::vector<std::string>{WorldLog(), "FishingGame", "FishingLv", Str(lv), Str(loginDay)});
  Track("fishing_game_level", {{"level", lv}, {"login_day", loginDay}});
}

// ---------------------------------------------------------------- shop

void SDKLog::ShopClickItem(const std::string& productId) {
  Design("Shop:Click:" + productId);
  Track("shop_item_click", {{"product_id", productId}});
}

void SDKLog::ShopBuyCompleted(const std::string& productTag, const std::string& productId) {
  // productTag stands where ShopClickItem has Click and goes only into the id; the property event
  // names the product alone.
  Design("Shop:" + productTag + ":" + productId);
  Track("shop_deliver_goods", {{"product_id", productId}});
}

void SDKLog::IAP_ClickPurchase(const std::string& type, const std::string& pid) {
  Track("click_purchase", {{"iappagetype", type}, {"iaptype", pid}});
}

// ---------------------------------------------------------------- login

void SDKLog::FirstLogin() {
  // Asked once and used for both events: with neither a host id nor a store, a second call would
  // give a different id.
  const std::string device = InstallDeviceId();
  Design("FirstInGame:" + device);
  Track("first_inGame", {{"device", device}});
}

void SDKLog::Login(int day) {
  Design("Login:" + Str(day));
  Track("login", {{"day", day}});
}

}  // namespace driftholm

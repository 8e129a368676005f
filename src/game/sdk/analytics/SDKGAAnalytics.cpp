/*
 * Sends design, resource, ad and dimension events to the GameAnalytics sink and settles the A/B
 * groups. Init fills the settings, sends them with the start event, then calls GAUpdateAB, which
 * takes the remote value or, after some retries, falls back to stored and default texts. Both
 * paths end in Apply, which hands the groups to AbTest. Update drives the remote configuration,
 * whose update event calls GAUpdateAB again. Settings, dimensions and A/B flags are static and so
 * shared by all components, while the retry count belongs to one.
 */
#include "game/sdk/analytics/SDKGAAnalytics.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/AppMgr.h"
#include "game/core/GameManager.h"
#include "game/core/LoadingManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/sdk/analytics/AnalyticsLine.h"
#include "platform/RemoteConfig.h"

namespace driftholm {

namespace {
using platform::AnalyticsService;

[[maybe_unused]] const bool kSDKGAAnalyticsReset =
    engine::StaticState::Register("SDKGAAnalytics", [] { SDKGAAnalytics::ResetStatics(); });

void AddOnce(std::vector<std::string>& list, const std::string& value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Remote key, group key and the default text; the login group goes to the property service only.
struct AbRow {
  const char* remoteKey;
  const char* groupKey;
  const char* fallback;
  int start;
};
constexpr AbRow kRows[] = {
    {"ab_upgrade", "upgrade_ad", "0", 0},
    {"ab_skip_guidance", "skip_guidance", "0", 0},
    {"ab_weekly_sub", "weekly_subscription", "1", 1},
};

// The whole text has to be one decimal int: "2" gives 2, while an empty text, "2a" or a number too
// large for an int gives 0.
int ParseGroup(const std::string& text, int start) {
  int value = start;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return 0;
  return value;
}

void Dimension(int index, std::string& current, const std::string& value) {
  current = value;
  AnalyticsLine("dimension").Int("index", index).Text("value", value).SendTo(AnalyticsService::GameAnalytics);
}

// The groups from the stored remote keys, fixed or reloaded, and the flags that say so.
void Apply() {
  AbData data;
  for (const AbRow& row : kRows) {
    const std::string text = PlayerPrefsDictionary::GetString(row.remoteKey, row.fallback);
    const int value = ParseGroup(text, row.start);
    data.abDataDic[row.groupKey] = value;
    // The parsed number is written back, so the key exists from now on and StoreRemoteKey leaves
    // it alone. With nothing stored, ab_weekly_sub takes "1", becomes group 1 and is saved as "1";
    // a stored "x" becomes 0.
    PlayerPrefsDictionary::SetString(row.remoteKey, std::to_string(value));
  }
  AbTest::Init(&data);
  PlayerPrefsDictionary::SetInt("setAbFinish", 1);
  SDKGAAnalytics::isLoadAbFinish = true;
}

void StoreRemoteKey(const std::string& key, const std::string& value) {
  // A key that is already stored wins, so a player keeps the group once given even when the remote
  // value changes.
  if (PlayerPrefsDictionary::HasKey(key)) return;
  if (value.empty()) {
    engine::Log::Info("NALO::  没有找到 " + key + " 的配置");
    return;
  }
  engine::Log::Info("NALO::设置 " + key + " 的AB " + value);
  PlayerPrefsDictionary::SetString(key, value);
}
}  // namespace

const std::vector<std::string>& SDKGAAnalytics::lstABTestKey() {
  static const std::vector<std::string> keys = {"ab_weekly_sub", "ab_skip_guidance", "ab_upgrade", "ab_login"};
  return keys;
}

void SDKGAAnalytics::Awake() {
  if (!isStartManually) Init();
}

void SDKGAAnalytics::Update() {
  platform::RemoteConfig::Current().Update(static_cast<float>(engine::Runtime::Current().unscaledDeltaTime()));
}

void SDKGAAnalytics::OnDestroy() {
  platform::RemoteConfig& remote = platform::RemoteConfig::Current();
  // The handler holds this component, so it must go before the component does. The address check
  // gives the token back only to the configuration that issued it.
  if (remoteToken_ != 0 && remote_ == &remote) remote.OnRemoteConfigsUpdated.Remove(remoteToken_);
}

void SDKGAAnalytics::Init() {
  GAInit();
  // The desktop has no tracking permission to ask for: the service starts at once.
  Initialize();
  if (!isOpenAb) return;
  GAUpdateAB();
  platform::RemoteConfig& remote = platform::RemoteConfig::Current();
  remote_ = &remote;
  remoteToken_ = remote.OnRemoteConfigsUpdated.Add([this] { GAUpdateAB(); }, this);
}

void SDKGAAnalytics::GAUpdateAB() {
  isLoadAbFinish = PlayerPrefsDictionary::GetInt("setAbFinish", 0) == 1;
  const platform::RemoteConfig& remote = platform::RemoteConfig::Current();
  if (!remote.IsRemoteConfigsReady() || isLoadAbFinish) {
    // Without a ready configuration the wait goes on only while the game is still loading. From a
    // count of 0, the retries use delays of 0.1, 0.5, 0.5 and 0.5; at 4 the wait ends and Apply
    // settles on stored or default groups. Once the groups are settled, Apply only reloads them,
    // even with a ready configuration.
    if (retryAttempt <= 3 && !isLoadAbFinish) {
      if (GameManager::IsNull() || !LoadingManager::isLoadingFinish) {
        ++retryAttempt;
        engine::Log::Info("NALO:: AB not configs ready, retry:" + std::to_string(retryAttempt));
        Invoke("GAUpdateAB", retryAttempt == 1 ? 0.1f : 0.5f, [this] { GAUpdateAB(); });
        return;
      }
      engine::Log::Info("NALO::场景都加载完成了，还没有AB设置,retryAttempt:" + std::to_string(retryAttempt));
    }
    Apply();
    return;
  }
  retryAttempt = 0;
  engine::Log::Info("NALO::GA-ABTest " + remote.GetRemoteConfigsContentAsString());
  const std::string all = remote.GetRemoteConfigsValueAsString(OnlineABTestKey, "1;0");
  std::vector<std::string> pieces;
  std::size_t start = 0;
  // "1;;2" splits into "1", "" and "2". The last piece has no semicolon after it, so it is stored
  // before the loop ends, and even an empty text gives one piece.
  while (true) {
    const std::size_t cut = all.find(';', start);
    pieces.push_back(all.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  dicABValue.clear();
  const auto& keys = lstABTestKey();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Pieces pair with keys by position, and a missing or empty one counts as "0": "1;0" gives 1
    // for ab_weekly_sub and 0 for the other three. Pieces beyond the fourth are ignored.
    const std::string value = i < pieces.size() && !pieces[i].empty() ? pieces[i] : "0";
    dicABValue[keys[i]] = value;
    StoreRemoteKey(keys[i], value);
  }
  Apply();
}

// ---------------------------------------------------------------- the service

void SDKGAAnalytics::GAInit() {
  const std::string build = engine::Format("{0}({1})", AppMgr::GetAppVersion(), AppMgr::GetAppVersionCode());
  // An empty list would leave nothing to fill, so it gets one entry first; entries already there
  // all take the same text, such as 1.2.0(15).
  if (settings.build.empty()) settings.build.resize(1);
  std::fill(settings.build.begin(), settings.build.end(), build);
  for (const char* v : {"upgrade_ad_0", "upgrade_ad_1"}) AddOnce(settings.customDimensions01, v);
  AddOnce(settings.customDimensions02, "managerIAP");
  for (const char* v : {"default", "rest_0", "rest_1"}) AddOnce(settings.customDimensions03, v);
  for (const char* v : {"Wood", "Food", "Diamond", "Metal", "Gear", "Ticket", "Coin"}) AddOnce(settings.resourceCurrencies, v);
  for (const char* v : {"Earn", "Consume"}) AddOnce(settings.resourceItemTypes, v);
  // Set without an event of their own, since Initialize sends all three with the settings; each is
  // one of the values allowed above.
  dimension01 = "upgrade_ad_0";
  dimension02 = "managerIAP";
  dimension03 = "default";
}

void SDKGAAnalytics::Initialize() {
  initialized = true;
  AnalyticsLine("initialize")
      .Texts("build", settings.build)
      .Texts("customDimensions01", settings.customDimensions01)
      .Texts("customDimensions02", settings.customDimensions02)
      .Texts("customDimensions03", settings.customDimensions03)
      .Texts("resourceCurrencies", settings.resourceCurrencies)
      .Texts("resourceItemTypes", settings.resourceItemTypes)
      .Text("dimension01", dimension01)
      .Text("dimension02", dimension02)
      .Text("dimension03", dimension03)
      .SendTo(AnalyticsService::GameAnalytics);
}

void SDKGAAnalytics::NewDesignEvent(std::string_view eventId) {
  AnalyticsLine("design").Text("id", eventId).SendTo(AnalyticsService::GameAnalytics);
}

namespace {
// Every wallet change sends a resource event, and those of one resource, flow and channel differ
// only in their amount: the text around the amount is written once and kept.
struct ResourceLineParts {
  bool source = false;
  std::string currency, itemType, itemId;
  std::string head, tail;  // the line up to the amount's value, and after it
};
struct ResourceLines {
  std::array<ResourceLineParts, 16> parts;
  std::size_t used = 0, next = 0;
  std::string line;
};
ResourceLines& TheResourceLines() {
  static auto* lines = new ResourceLines;  // never destroyed: events may be sent at exit
  return *lines;
}
const ResourceLineParts& PartsOf(bool source, std::string_view currency, std::string_view itemType,
                                 std::string_view itemId) {
  ResourceLines& all = TheResourceLines();
  for (std::size_t i = 0; i < all.used; ++i) {
    const ResourceLineParts& p = all.parts[i];
    if (p.source == source && p.itemId == itemId && p.currency == currency && p.itemType == itemType) return p;
  }
  // While there is room the next free place is taken; after that the 16 places are overwritten in
  // turn. A reference returned earlier may then show another combination, so callers must use it
  // at once.
  ResourceLineParts& p = all.parts[all.used < all.parts.size() ? all.used++ : all.next++ % all.parts.size()];
  p.source = source;
  p.currency = currency;
  p.itemType = itemType;
  p.itemId = itemId;
  // {"type":"resource","flow":…,"currency":…}, open again for the amount.
  p.head = AnalyticsLine("resource").Text("flow", source ? "Source" : "Sink").Text("currency", currency).Close();
  // Cuts the closing brace so that the amount can follow; the head is therefore not valid JSON by
  // itself.
  p.head.pop_back();
  p.head += ",\"amount\":";
  // {"type":"","itemType":…,"itemId":…} without its type.
  const std::string rest = AnalyticsLine("").Text("itemType", itemType).Text("itemId", itemId).Close();
  // Drops the first 10 characters, so the tail starts with the comma before itemType and keeps the
  // closing brace. This relies on AnalyticsLine writing type first and without spaces.
  p.tail = rest.substr(std::string_view("{\"type\":\"\"").size());
  return p;
}
}  // namespace

void SDKGAAnalytics::NewResourceEvent(bool source, std::string_view currency, float amount, std::string_view itemType,
                                      std::string_view itemId) {
  const ResourceLineParts& parts = PartsOf(source, currency, itemType, itemId);
  // One text is reused by every call, which saves a new allocation once it has grown; calls must
  // therefore not overlap.
  std::string& line = TheResourceLines().line;
  line.assign(parts.head);
  AnalyticsLine::AppendFloat(line, amount);
  line += parts.tail;
  platform::AnalyticsSinks::Get(AnalyticsService::GameAnalytics).Write(line);
}

void SDKGAAnalytics::NewAdEvent(bool show, std::string_view sdkName, std::string_view placement) {
  AnalyticsLine("ad")
      .Text("action", show ? "Show" : "RewardReceived")
      .Text("adType", "RewardedVideo")
      .Text("sdkName", sdkName)
      .Text("placement", placement)
      .SendTo(AnalyticsService::GameAnalytics);
}

void SDKGAAnalytics::SetCustomDimension01(const std::string& value) { Dimension(1, dimension01, value); }
void SDKGAAnalytics::SetCustomDimension02(const std::string& value) { Dimension(2, dimension02, value); }
void SDKGAAnalytics::SetCustomDimension03(const std::string& value) { Dimension(3, dimension03, value); }

// The cached resource lines stay, since their texts depend only on their own keys.
void SDKGAAnalytics::ResetStatics() {
  isOpenAb = true;
  isLoadAbFinish = false;
  dicABValue.clear();
  settings = {};
  initialized = false;
  dimension01.clear();
  dimension02.clear();
  dimension03.clear();
}

}  // namespace driftholm

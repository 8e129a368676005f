#pragma once
// Local settings of this installation: service ids and keys and the developer switches, from
// "settings" in the data folder. A "developer.json" in the local save folder overrides the
// developer section and nothing else, so a developer can switch them on for one machine. Neither
// file is a saved key, so cloud save can never switch developer behaviour on. Missing or broken
// files log and keep the defaults, in which every developer switch is off.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driftholm {

// One entry of the debug panel's password table: the name of what it guards and its password.
struct DeveloperPassword {
  std::string type;
  std::string password;
};

struct DeveloperSettings {
  // The debug panel and its button exist in the world.
  bool debugPanel = false;
  // The debug panel's password table, "gmPasswords": [{"type", "password"}]; absent: no table.
  std::optional<std::vector<DeveloperPassword>> gmPasswords;
  // The frame-rate counter in the corner of the screen.
  bool showFps = false;
  // The designers' curves draw their debug lines.
  bool editorTools = false;
  // The one device on which developer-only behaviour runs; empty: none.
  std::string deviceName;
};

// How the desktop's stand-in ad network behaves: every ad "complete"s, every load "fail"s, or the
// player "close"s every ad early; how long a load and an ad take.
struct AdSimulationSettings {
  std::string outcome = "complete";
  float loadSeconds = 1;
  float adSeconds = 5;
};

struct AdsSettings {
  std::string adRewarded;   // rewarded ad unit 1
  std::string adRewarded2;  // rewarded ad unit 2
  AdSimulationSettings simulation;
};

struct AnalyticsSettings {
  std::string thinkingDataAppId;
  std::string thinkingDataServerUrl;  // the collector endpoint
  // The attribution service: its app token, environment (Sandbox 0, Production 1) and log level
  // (Suppress 7 allows suppressed logging).
  std::string adjustAppToken;
  int adjustEnvironment = 0;
  int adjustLogLevel = 3;
};

// The remote configuration the desktop plays: its values, and the seconds after start at which it
// becomes ready. Without the section it is never ready.
struct RemoteConfigSettings {
  float readySeconds = -1;  // below 0: never
  std::map<std::string, std::string> values;
};

// How the desktop's stand-in store answers a purchase: "purchased", "cancelled" or "failed", after
// how many seconds, and the key its receipts are signed and verified with.
struct StoreSettings {
  std::string answer = "purchased";
  float answerSeconds = 1;
  std::string receiptKey;
};

// The app as the market knows it.
struct AppSettings {
  std::string package;
};

class Settings {
 public:
  static constexpr std::string_view kResourcePath = "settings";
  static constexpr std::string_view kDeveloperFile = "developer.json";

  DeveloperSettings developer;
  AdsSettings ads;
  AnalyticsSettings analytics;
  RemoteConfigSettings remoteConfig;
  AppSettings app;
  StoreSettings store;

  // The settings in force; loaded without a save folder on first use.
  static const Settings& Get();
  // Loads "settings" from the data folder and, when `saveDir` is not empty, the developer section
  // of `saveDir`/developer.json over it.
  static const Settings& Load(const std::filesystem::path& saveDir);
  // Back to the built-in defaults, not yet loaded (tests).
  static void Reset();

  // Whether developer-only behaviour runs on a device of this name: only with a configured,
  // non-empty developer device name that matches exactly.
  bool IsDeveloperDevice(std::string_view deviceName) const;
};

}  // namespace driftholm

#include "game/core/Settings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace driftholm {

DH_JSON_RECORD(DeveloperSettings, gmallfuc, deviceName)
DH_JSON_RECORD(AdSimulationSettings, outcome, loadSeconds, adSeconds)
DH_JSON_RECORD(AdsSettings, adRewarded, adRewarded2, simulation)
DH_JSON_RECORD(AnalyticsSettings, thinkingDataAppId, thinkingDataServerUrl, adjustAppToken, adjustEnvironment,
               adjustLogLevel)
DH_JSON_RECORD(RemoteConfigSettings, readySeconds, values)
DH_JSON_RECORD(AppSettings, package)
DH_JSON_RECORD(StoreSettings, answer, answerSeconds, receiptKey)

namespace {

struct State {
  Settings settings;
  bool loaded = false;
};

State& TheState() {
  static State state;
  return state;
}

// Reads the member `name` of `j` over `out`; a member that is not an object is logged and skipped.
template <class T>
void ReadSection(const engine::Json& j, const char* name, T& out, std::string_view what) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_object()) {
    engine::Log::Error("section '" + std::string(name) + "' of " + std::string(what) + " is not an object; it is ignored");
    return;
  }
  T value = out;
  from_json(*it, value);
  out = std::move(value);
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Settings LoadSettings(const std::filesystem::path& saveDir) {
  Settings s;
  if (auto text = engine::Resources::LoadText(Settings::kResourcePath)) {
    if (auto j = engine::ParseJson(*text, "settings"); j && j->is_object()) {
      ReadSection(*j, "developer", s.developer, "settings");
      ReadSection(*j, "ads", s.ads, "settings");
      ReadSection(*j, "analytics", s.analytics, "settings");
      ReadSection(*j, "remoteConfig", s.remoteConfig, "settings");
      ReadSection(*j, "app", s.app, "settings");
      ReadSection(*j, "store", s.store, "settings");
    } else if (j) {
      engine::Log::Error("settings is not a json object; defaults are used");
    }
  } else {
    engine::Log::Error("missing settings in the data folder; defaults are used");
  }
  if (saveDir.empty()) return s;

  const auto file = saveDir / Settings::kDeveloperFile;
  auto text = ReadFile(file);
  if (!text) return s;  // the usual case: no developer file
  auto j = engine::ParseJson(*text, file.string());
  if (!j) return s;
  if (!j->is_object()) {
    engine::Log::Error(file.string() + " is not a json object; it is ignored");
    return s;
  }
  for (const auto& [key, value] : j->items()) {
    if (key != "developer") engine::Log::Warning(file.string() + ": only the developer section is read, not '" + key + "'");
  }
  ReadSection(*j, "developer", s.developer, file.string());
  return s;
}

}  // namespace

const Settings& Settings::Get() {
  State& state = TheState();
  if (!state.loaded) Load({});
  return state.settings;
}

const Settings& Settings::Load(const std::filesystem::path& saveDir) {
  State& state = TheState();
  state.settings = LoadSettings(saveDir);
  state.loaded = true;
  return state.settings;
}

void Settings::Reset() {
  State& state = TheState();
  state.settings = Settings{};
  state.loaded = false;
}

bool Settings::IsDeveloperDevice(std::string_view deviceName) const {
  return !developer.deviceName.empty() && developer.deviceName == deviceName;
}

}  // namespace driftholm

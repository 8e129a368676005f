/*
 * Builds the program's settings and serves them from one static state. The settings resource is
 * read section by section over the defaults, then a developer file in the save folder, if there is
 * one, is laid over the developer section alone. Get() loads without a save folder when nothing is
 * loaded yet, so the developer file counts only after a Load that names the folder. Each Load
 * starts again from the defaults.
 */
#include "game/core/Settings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace driftholm {

DH_JSON_RECORD(DeveloperSettings, debugPanel, showFps, editorTools, deviceName)
DH_JSON_RECORD(AdSimulationSettings, outcome, loadSeconds, adSeconds)
DH_JSON_RECORD(AdsSettings, adRewarded, adRewarded2, simulation)
DH_JSON_RECORD(AnalyticsSettings, thinkingDataAppId, thinkingDataServerUrl, adjustAppToken, adjustEnvironment,
               adjustLogLevel)
DH_JSON_RECORD(RemoteConfigSettings, readySeconds, values)
DH_JSON_RECORD(AppSettings, package)
DH_JSON_RECORD(StoreSettings, answer, answerSeconds, receiptKey)

namespace {

// `loaded` is kept apart because settings that were read may equal the defaults.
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
  // An absent or null section is normal: `out` keeps what it had and nothing is logged.
  if (it == j.end() || it->is_null()) return;
  if (!it->is_object()) {
    engine::Log::Error("section '" + std::string(name) + "' of " + std::string(what) + " is not an object; it is ignored");
    return;
  }
  // Reads into a copy that starts from the present values, so `out` is replaced only once
  // from_json has returned.
  T value = out;
  from_json(*it, value);
  out = std::move(value);
}

// The password table of a developer section: a list of {"type", "password"} texts. A table that
// is not one is an error line and no table.
void ReadPasswords(const engine::Json& j, DeveloperSettings& out, std::string_view what) {
  auto dev = j.find("developer");
  // No error line here, since ReadSection, which runs first on the same text, has already logged a
  // section that is not an object.
  if (dev == j.end() || !dev->is_object()) return;
  auto it = dev->find("gmPasswords");
  if (it == dev->end() || it->is_null()) return;
  const std::string where = "developer.gmPasswords of " + std::string(what);
  if (!it->is_array()) {
    engine::Log::Error(where + " is not a list; there is no password table");
    // Also drops a table read earlier: a malformed one in the developer file removes the one from
    // the settings resource.
    out.gmPasswords.reset();
    return;
  }
  // Filled aside and moved over at the end, so it is all or nothing: with three entries and a bad
  // second one, the first is not kept either.
  std::vector<DeveloperPassword> table;
  for (const auto& entry : *it) {
    // Only an object is searched; for other entries both iterators are set to the end and the test
    // below rejects them by its first condition.
    auto type = entry.is_object() ? entry.find("type") : entry.end();
    auto password = entry.is_object() ? entry.find("password") : entry.end();
    if (!entry.is_object() || type == entry.end() || !type->is_string() || password == entry.end() || !password->is_string()) {
      engine::Log::Error(where + " holds an entry that is not {\"type\", \"password\"} texts; there is no password table");
      out.gmPasswords.reset();
      return;
    }
    table.push_back({type->get<std::string>(), password->get<std::string>()});
  }
  // An empty list arrives here too and gives a table with no entries, which is not the same as the
  // reset above.
  out.gmPasswords = std::move(table);
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code form keeps a missing or unreachable path from throwing; a folder is refused as
  // well.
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
    // Text that does not parse leaves `j` empty, so neither branch runs and the defaults stay. The
    // branch below is for valid JSON of another shape, such as a list.
    if (auto j = engine::ParseJson(*text, "settings"); j && j->is_object()) {
      ReadSection(*j, "developer", s.developer, "settings");
      // gmPasswords is not among the members listed for the DeveloperSettings record, so it needs
      // its own pass.
      ReadPasswords(*j, s.developer, "settings");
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
    // Other sections only cause a warning; the developer section is still read.
    if (key != "developer") engine::Log::Warning(file.string() + ": only the developer section is read, not '" + key + "'");
  }
  // Comes after the resource, so what the file sets wins over it.
  ReadSection(*j, "developer", s.developer, file.string());
  ReadPasswords(*j, s.developer, file.string());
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
  // Assigns to the same object, so a reference from an earlier Get() stays valid and shows the new
  // values; pointers into its texts or lists may not survive.
  state.settings = LoadSettings(saveDir);
  state.loaded = true;
  return state.settings;
}

void Settings::Reset() {
  State& state = TheState();
  state.settings = Settings{};
  // Makes the next Get() read the resource again, without a developer file.
  state.loaded = false;
}

bool Settings::IsDeveloperDevice(std::string_view deviceName) const {
  // An empty configured name matches no device, not even one whose own name is empty.
  return !developer.deviceName.empty() && developer.deviceName == deviceName;
}

}  // namespace driftholm

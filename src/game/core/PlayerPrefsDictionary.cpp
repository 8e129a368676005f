/*
 * Each setter writes the value to the engine's store, marks the key for cloud save, copies the
 * value into an in-memory JSON mirror and raises `needSave`. Save then serialises the mirrors into
 * the store and flushes it; Read fills the mirrors again from those texts. The checked readers
 * (GetCount, IsMarked, GetFlag, IsFirstTime) share SavedInt and SavedFlag and differ in what they
 * answer for a missing row and for a refused one. Mirrors and flags live in one lazily made
 * instance and a few statics, which ResetStatics puts back to their starting values.
 */
#include "game/core/PlayerPrefsDictionary.h"

#include <memory>
#include <optional>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/StaticState.h"

namespace driftholm {

namespace {
[[maybe_unused]] const bool kPlayerPrefsDictionaryReset = engine::StaticState::Register(
    "PlayerPrefsDictionary", [] { PlayerPrefsDictionary::ResetStatics(); }, engine::ResetOrder::AfterOthers);
}  // namespace

namespace {
constexpr const char* kInt = "PlayerPrefsInt";
constexpr const char* kFloat = "PlayerPrefsFloat";
constexpr const char* kString = "PlayerPrefsString";

// The owner sits in a function-local static, so it exists from first use whatever the order of
// static initialisation. `instance_` only points at what it owns, so the two must be cleared
// together.
std::unique_ptr<PlayerPrefsDictionary>& Owned() {
  static std::unique_ptr<PlayerPrefsDictionary> owned;
  return owned;
}
}  // namespace

bool PlayerPrefsDictionary::needSave = false;
// While true, setters change only the in-memory mirror and Save turns it into text. While false,
// every setter serialises its whole mirror at once.
bool PlayerPrefsDictionary::delay = true;
PlayerPrefsDictionary* PlayerPrefsDictionary::instance_ = nullptr;

std::string FloatText(float value) { return engine::ToText(value); }

PlayerPrefsDictionary& PlayerPrefsDictionary::Instance() {
  if (!instance_) {
    Owned() = std::make_unique<PlayerPrefsDictionary>();
    instance_ = Owned().get();
  }
  return *instance_;
}

void PlayerPrefsDictionary::ResetStatics() {
  Owned().reset();
  instance_ = nullptr;
  needSave = false;
  delay = true;
}

int PlayerPrefsDictionary::GetInt(std::string_view key, int value) { return engine::PlayerPrefs::GetInt(key, value); }
float PlayerPrefsDictionary::GetFloat(std::string_view key, float value) {
  return engine::PlayerPrefs::GetFloat(key, value);
}
std::string PlayerPrefsDictionary::GetString(std::string_view key, std::string_view value) {
  return engine::PlayerPrefs::GetString(key, value);
}
bool PlayerPrefsDictionary::HasKey(std::string_view key) { return engine::PlayerPrefs::HasKey(key); }

namespace {
// The saved int under `key`; nullopt when missing; `refused` when the row is no int (the store's
// typed reader has reported it).
std::optional<int> SavedInt(std::string_view key, bool& refused) {
  // Cleared first, so a caller can tell the two nullopt results apart: missing leaves it false, a
  // row of another type sets it.
  refused = false;
  switch (engine::PlayerPrefs::TypeOf(key)) {
    case engine::PrefType::None: return std::nullopt;
    case engine::PrefType::Int: return engine::PlayerPrefs::GetInt(key, 0);
    default:
      // Called only for the reader's error report; the result is dropped.
      engine::PlayerPrefs::GetInt(key, 0);
      refused = true;
      return std::nullopt;
  }
}

// A flag holds 0 or 1; anything else is a row we cannot trust.
std::optional<bool> SavedFlag(std::string_view key, bool& refused) {
  const std::optional<int> v = SavedInt(key, refused);
  if (!v) return std::nullopt;
  if (*v == 0 || *v == 1) return *v == 1;
  engine::PlayerPrefs::Refuse(key, "is " + std::to_string(*v) + ", neither 0 nor 1");
  refused = true;
  return std::nullopt;
}
}  // namespace

// With `value` 0 and `unreadable` 5, a missing key gives 0, a saved 7 gives 7, and a saved -3 is
// refused and gives 5.
int PlayerPrefsDictionary::GetCount(std::string_view key, int value, int unreadable) {
  bool refused = false;
  const std::optional<int> v = SavedInt(key, refused);
  if (refused) return unreadable;
  if (!v) return value;
  if (*v >= 0) return *v;
  engine::PlayerPrefs::Refuse(key, "is negative (" + std::to_string(*v) + ")");
  return unreadable;
}

bool PlayerPrefsDictionary::IsMarked(std::string_view key) {
  bool refused = false;
  const std::optional<bool> v = SavedFlag(key, refused);
  // A refused row counts as marked, while a missing one counts as not marked.
  return refused || v.value_or(false);
}

bool PlayerPrefsDictionary::GetFlag(std::string_view key, bool value) {
  bool refused = false;
  // `refused` is not looked at, because a missing and a refused row both fall back to `value`
  // here.
  return SavedFlag(key, refused).value_or(value);
}

bool PlayerPrefsDictionary::IsFirstTime(std::string_view key) {
  bool refused = false;
  const std::optional<bool> v = SavedFlag(key, refused);
  // The refusal has to be tested apart: SavedFlag returns nullopt for it too, and value_or(true)
  // alone would report a first time.
  return !refused && v.value_or(true);
}

void PlayerPrefsDictionary::WriteMirror(const char* storeKey, const nlohmann::ordered_json& mirror) {
  engine::PlayerPrefs::SetString(storeKey, mirror.dump());
}

void PlayerPrefsDictionary::SetInt(std::string_view key, int value) {
  engine::PlayerPrefs::SetInt(key, value);
  if (marks_) marks_->MarkInt(key);
  // Tested before Instance() is called for the mirror, since that call would create the object and
  // hide that it was absent.
  if (!instance_) {
    Instance();
    engine::Log::Info("PlayerPrefsDictionary Instance为NULL PlayerPrefsDictionary");
  }
  auto& self = Instance();
  self.str_int[std::string(key)] = value;
  if (!delay) WriteMirror(kInt, self.str_int);
  needSave = true;
}

void PlayerPrefsDictionary::SetFloat(std::string_view key, float value) {
  engine::PlayerPrefs::SetFloat(key, value);
  if (marks_) marks_->MarkFloat(key);
  auto& self = Instance();
  // The mirror holds floats as text, so 1.5 is kept as the string "1.5" and not as a JSON number.
  self.str_float[std::string(key)] = FloatText(value);
  if (!delay) WriteMirror(kFloat, self.str_float);
  needSave = true;
}

void PlayerPrefsDictionary::SetString(std::string_view key, std::string_view value) {
  engine::PlayerPrefs::SetString(key, value);
  if (marks_) marks_->MarkString(key);
  auto& self = Instance();
  // A key not seen before is inserted here as JSON null, for which get_ptr returns null; the else
  // branch then turns it into a string.
  auto& mirrored = self.str_str[std::string(key)];
  if (auto* text = mirrored.get_ptr<std::string*>()) {
    text->assign(value);  // in place: a long text keeps its storage
  } else {
    mirrored = std::string(value);
  }
  if (!delay) WriteMirror(kString, self.str_str);
  needSave = true;
}

void PlayerPrefsDictionary::RemoveInt(std::string_view key) {
  engine::PlayerPrefs::DeleteKey(key);
  auto& self = Instance();
  auto it = self.str_int.find(std::string(key));
  if (it != self.str_int.end()) {
    self.str_int.erase(it);
    // Written at once even when `delay` is on, so the stored mirror text does not go on listing
    // the removed key until the next Save.
    WriteMirror(kInt, self.str_int);
    needSave = true;
  }
}

// Answers from the mirror, unlike HasKey: an int that is in the store but was neither set through
// SetInt nor loaded by Read is not found.
bool PlayerPrefsDictionary::ContainsInt(std::string_view key) {
  return Instance().str_int.contains(std::string(key));
}

void PlayerPrefsDictionary::Save() {
  // Must run before `needSave` is tested, because any setter it reaches raises that flag.
  engine::PrefStore::WriteDeferred();  // the wallet's pending text goes into the mirrors too
  if (!needSave) return;
  auto& self = Instance();
  // With `delay` off the setters have already written their mirrors, so only the flush is left.
  if (delay) {
    WriteMirror(kInt, self.str_int);
    WriteMirror(kFloat, self.str_float);
    WriteMirror(kString, self.str_str);
  }
  needSave = false;
  engine::PlayerPrefs::Save();
}

// Adds the stored members to the mirrors without clearing them first: a key in both takes the
// stored text's value, and a key only in memory stays.
void PlayerPrefsDictionary::Read() {
  auto& self = Instance();
  auto readMirror = [](const char* storeKey) -> nlohmann::ordered_json {
    std::string text = engine::PlayerPrefs::GetString(storeKey, "");
    if (text.empty()) return nullptr;
    // The last argument turns parse exceptions off; broken text comes back as a discarded value.
    // The null returned for it is not an object, so the callers below skip that mirror.
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      // Keep the stored text: the next Save rewrites it from what the game writes from now on.
      engine::Log::Error(std::string("the mirror ") + storeKey + " is not a JSON object; it starts empty");
      return nullptr;
    }
    return j;
  };
  if (auto j = readMirror(kInt); j.is_object()) {
    for (auto& [k, v] : j.items()) {
      if (v.is_number_integer()) {
        self.str_int[k] = v.get<int>();
      } else if (v.is_number()) {
        // A number with a fraction is cut towards zero: 2.9 becomes 2.
        self.str_int[k] = static_cast<int>(v.get<double>());
      } else {
        engine::Log::Warning("PlayerPrefsInt member " + k + " is not a number; skipped");
      }
    }
  }
  if (auto j = readMirror(kFloat); j.is_object()) {
    // A member saved as a plain number is taken over as its JSON text, so the mirror still holds
    // only strings.
    for (auto& [k, v] : j.items()) self.str_float[k] = v.is_string() ? v.get<std::string>() : v.dump();
  }
  if (auto j = readMirror(kString); j.is_object()) {
    for (auto& [k, v] : j.items()) {
      if (v.is_string()) self.str_str[k] = v.get<std::string>();
    }
  }
}

// Logs the mirror texts as the store has them, not the live mirrors; with `delay` on, values set
// since the last write are not in them.
void PlayerPrefsDictionary::DebugData() {
  if (!developerLogs) return;
  engine::Log::Info("Int:" + engine::PlayerPrefs::GetString(kInt, ""));
  engine::Log::Info("Float:" + engine::PlayerPrefs::GetString(kFloat, ""));
  engine::Log::Info("String:" + engine::PlayerPrefs::GetString(kString, ""));
}

}  // namespace driftholm

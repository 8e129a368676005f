/*
 * Fills the language key tables through the DataManager, converts them to and from JSON and lists
 * their keys. The three large tables share templates that walk each struct's Fields(), so a name
 * added to a header list is read, written and listed without further code. The start config goes
 * through the record macros instead, and its keys are listed by hand. Load has to run before
 * AllKeys for the list to hold the loaded keys.
 */
#include "game/core/LanguageTextData.h"

#include "engine/Json.h"
#include "game/core/DataManager.h"

namespace driftholm {

// The records' readers and writers, declared with the records.
DH_JSON_RECORD_DEFINE(NotificationMsg, id, title, message)
DH_JSON_RECORD_DEFINE(UIStartConfig, offlineMaxTimeTips, buildMaskCompledTip)
namespace {

template <class T>
void WriteFields(nlohmann::json& j, const T& r) {
  // Starting from a fresh object drops whatever j held before.
  j = nlohmann::json::object();
  for (const auto& [name, member] : T::Fields()) j[name] = r.*member;
}

template <class T>
void ReadFields(const nlohmann::json& j, T& r, const char* type) {
  // Anything but an object is logged and leaves r untouched; `type` serves only the log text.
  if (!j.is_object()) {
    engine::Log::Error(std::string("json record ") + type + " is not an object");
    return;
  }
  for (const auto& [name, member] : T::Fields()) engine::json_detail::ReadMember(j, name, r.*member);
}

template <class T>
void AppendKeys(const T& table, const char* path, std::vector<LanguageTextData::KeyEntry>& out) {
  for (const auto& [name, member] : T::Fields()) out.push_back({path, name, table.*member});
}

}  // namespace

// Turns a list name into a pair, Button_Max into {"Button_Max", &Self::Button_Max}. Each function
// using it must define Self as its own struct.
#define DH_KEY_TABLE_ENTRY(Type) {#Type, &Self::Type},

const KeyTableFields<UIButtonData>& UIButtonData::Fields() {
  using Self = UIButtonData;
  // Built on the first call and kept, so the returned reference stays valid and later calls cost
  // no rebuilding.
  static const KeyTableFields<UIButtonData> fields{DH_UI_BUTTON_FIELDS(DH_KEY_TABLE_ENTRY)};
  return fields;
}

const KeyTableFields<UITextData>& UITextData::Fields() {
  using Self = UITextData;
  static const KeyTableFields<UITextData> fields{DH_UI_TEXT_FIELDS(DH_KEY_TABLE_ENTRY)};
  return fields;
}

const KeyTableFields<UIToastData>& UIToastData::Fields() {
  using Self = UIToastData;
  static const KeyTableFields<UIToastData> fields{DH_UI_TOAST_FIELDS(DH_KEY_TABLE_ENTRY)};
  return fields;
}

#undef DH_KEY_TABLE_ENTRY

// These overloads sit in the tables' own namespace because nlohmann::json finds them by
// argument-dependent lookup.
void to_json(nlohmann::json& j, const UIButtonData& r) { WriteFields(j, r); }
void from_json(const nlohmann::json& j, UIButtonData& r) { ReadFields(j, r, "UIButtonData"); }
void to_json(nlohmann::json& j, const UITextData& r) { WriteFields(j, r); }
void from_json(const nlohmann::json& j, UITextData& r) { ReadFields(j, r, "UITextData"); }
void to_json(nlohmann::json& j, const UIToastData& r) { WriteFields(j, r); }
void from_json(const nlohmann::json& j, UIToastData& r) { ReadFields(j, r, "UIToastData"); }

void LanguageTextData::Load() {
  auto& dm = DataManager::GetInstance();
  // Each table is assigned whole, so a second Load replaces earlier keys instead of merging with
  // them.
  ButtonData = dm.ReadObject<UIButtonData>(UIButtonData::kPath);
  TextData = dm.ReadObject<UITextData>(UITextData::kPath);
  ToastData = dm.ReadObject<UIToastData>(UIToastData::kPath);
  startConfig = dm.ReadObject<UIStartConfig>(UIStartConfig::kPath);
}

std::vector<LanguageTextData::KeyEntry> LanguageTextData::AllKeys() const {
  std::vector<KeyEntry> out;
  AppendKeys(ButtonData, UIButtonData::kPath, out);
  AppendKeys(TextData, UITextData::kPath, out);
  AppendKeys(ToastData, UIToastData::kPath, out);
  // The pairs hold pointers to avoid copying the messages. Each message yields two entries, such
  // as "offlineMaxTimeTips.title"; its id is no key and is left out.
  for (const auto& [field, msg] : {std::pair{"offlineMaxTimeTips", &startConfig.offlineMaxTimeTips},
                                   std::pair{"buildMaskCompledTip", &startConfig.buildMaskCompledTip}}) {
    out.push_back({UIStartConfig::kPath, std::string(field) + ".title", msg->title});
    out.push_back({UIStartConfig::kPath, std::string(field) + ".message", msg->message});
  }
  return out;
}

}  // namespace driftholm

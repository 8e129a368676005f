/*
 * Turns manifest JSON into two maps, one from keys to entries and one from labels to ordered key
 * lists, and answers lookups from them. Parse empties both maps first, then reads the assets
 * before the labels, because a label may only name keys that Find already knows. A broken item is
 * logged and skipped while the rest goes on loading. Entries from Parse pass through Add, which
 * fills in a missing name.
 */
#include "engine/AssetsManifest.h"

#include <algorithm>

#include "engine/Log.h"

namespace driftholm::engine {
namespace {
// These kinds take a plain string as source. Parse tests a prefab with an object source earlier,
// so that form does not reach this check.
bool NeedsStringSource(AssetKind kind) {
  return kind == AssetKind::Prefab || kind == AssetKind::Text || kind == AssetKind::Scriptable;
}
}  // namespace

std::string AssetsManifest::NameFromKey(std::string_view key) {
  auto slash = key.find_last_of('/');
  std::string_view last = slash == std::string_view::npos ? key : key.substr(slash + 1);
  auto dot = last.find_last_of('.');
  // A dot in first place is kept, so "UI/.cfg" gives ".cfg" and not an empty name. Only the last
  // extension goes: "UI/a.b.png" gives "a.b".
  if (dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
  return std::string(last);
}

void AssetsManifest::Clear() {
  entries_.clear();
  labels_.clear();
}

void AssetsManifest::Add(AssetEntry entry) {
  if (entry.name.empty()) entry.name = NameFromKey(entry.key);
  // The key is copied first because the entry is moved from in the next statement. An entry
  // already stored under the key is replaced.
  std::string key = entry.key;
  entries_[key] = std::move(entry);
}

void AssetsManifest::Remove(std::string_view key) {
  // Labels are left alone, so a label can still list a key that Find no longer knows.
  if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
}

void AssetsManifest::AddLabel(const std::string& label, const std::string& key) {
  auto& keys = labels_[label];
  // A repeated key keeps its first position, which preserves the label's order.
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

const AssetEntry* AssetsManifest::Find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* AssetsManifest::Label(std::string_view label) const {
  auto it = labels_.find(label);
  return it == labels_.end() ? nullptr : &it->second;
}

bool AssetsManifest::Parse(std::string_view text, std::string_view what) {
  Clear();
  const std::string where(what);
  // The last argument turns exceptions off, so malformed text comes back as a discarded value that
  // is tested below.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error("broken json in " + where + "; no assets are known");
    return false;
  }
  bool clean = true;
  auto bad = [&](const std::string& line) {
    // Each reported problem also makes Parse return false, even where the entry itself is kept.
    Log::Error(where + ": " + line);
    clean = false;
  };

  if (auto assets = j.find("assets"); assets != j.end()) {
    if (!assets->is_object()) {
      bad("\"assets\" is not an object");
    } else {
      for (const auto& [key, item] : assets->items()) {
        if (key.empty()) {
          bad("an entry has an empty key");
          continue;
        }
        if (!item.is_object()) {
          bad("entry '" + key + "' is not an object");
          continue;
        }
        auto kindIt = item.find("kind");
        std::optional<AssetKind> kind =
            kindIt != item.end() && kindIt->is_string() ? ParseAssetKind(kindIt->get<std::string>()) : std::nullopt;
        if (!kind) {
          bad("entry '" + key + "' has no known kind");
          continue;
        }
        AssetEntry entry;
        entry.key = key;
        entry.kind = *kind;
        if (auto src = item.find("source"); src != item.end()) entry.source = *src;
        // An object source is accepted for a prefab only when it holds a non-empty "data" string.
        // Any other prefab source falls through to the string check.
        if (*kind == AssetKind::Prefab && entry.source.is_object()) {
          auto data = entry.source.find("data");
          if (data == entry.source.end() || !data->is_string() || data->get<std::string>().empty()) {
            bad("entry '" + key + "' (prefab) needs a builder name or {\"data\": <resource path>}");
            continue;
          }
        } else if (NeedsStringSource(*kind)) {
          if (!entry.source.is_string() || entry.source.get<std::string>().empty()) {
            bad("entry '" + key + "' (" + ToString(*kind) + ") needs a source name");
            continue;
          }
        } else if (entry.source.is_null()) {
          // A missing or null source becomes an empty record, so past this point the descriptive
          // kinds always have an object.
          entry.source = Json::object();
        } else if (!entry.source.is_object()) {
          bad("entry '" + key + "' (" + ToString(*kind) + ") needs a source record");
          continue;
        }
        if (auto name = item.find("name"); name != item.end()) {
          if (name->is_string()) {
            entry.name = name->get<std::string>();
          } else {
            // The entry is still added: its name stays empty and Add derives it from the key.
            bad("entry '" + key + "' has a name that is not a text; its key names it");
          }
        }
        Add(std::move(entry));
      }
    }
  }

  if (auto labels = j.find("labels"); labels != j.end()) {
    if (!labels->is_object()) {
      bad("\"labels\" is not an object");
    } else {
      for (const auto& [label, keys] : labels->items()) {
        if (!keys.is_array()) {
          bad("label '" + label + "' is not a list of keys");
          continue;
        }
        labels_[label];  // a label may be empty
        for (const auto& k : keys) {
          if (!k.is_string() || !Find(k.get<std::string>())) {
            bad("label '" + label + "' names an unknown key " + k.dump());
            continue;
          }
          AddLabel(label, k.get<std::string>());
        }
      }
    }
  }
  return clean;
}

}  // namespace driftholm::engine

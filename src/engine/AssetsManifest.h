#pragma once
// The asset manifest: every key the game may request, with its kind and source, and the labels
// that group keys. Keys are only ever looked up here; nothing joins a key into a file path.
//
//   {
//     "assets": {
//       "Assets/zDriftholm/Resource/UI/MainPanel.prefab": { "kind": "prefab", "source": "MainPanel" },
//       "Assets/zDriftholm/UISprites/AllResIcon/Wood.png": { "kind": "sprite", "source": { "size": [64, 64], "color": [0.6, 0.4, 0.2, 1] } },
//       "LanguageText/UITextData": { "kind": "text", "source": "LanguageText/UITextData" }
//     },
//     "labels": { "Vehicles": [ "...Boat.prefab", "...Car.prefab" ] }
//   }
//
// Sources: prefab -> the name of a builder in PrefabRegistry, or { "data": "<resource path>" } for
// an object tree built from a scene data file (SceneLoader.h); text and scriptable -> a resource
// path under the data folder; the rest -> a record whose members are all optional:
//   sprite   { "size": [w, h], "pivot": [x, y], "color": [r, g, b] or [r, g, b, a] }
//   atlas    { "sprites": { "<sprite name>": <sprite record>, ... } }
//   font     { "family": "...", "size": 32 }
//   audio    { "length": <seconds>, "file": "<path under the data folder>" }
//   material { "shader": "...", "floats": {"_Alpha": 1}, "colors": {"_Tint": [r, g, b, a]},
//              "vectors": {"_MoveSpeed": [x, y, z, w]} }
// An entry may carry "name" to override the asset's own name, which otherwise is the key's last
// segment without its extension.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AssetsTypes.h"
#include "engine/Json.h"

namespace driftholm::engine {

struct AssetEntry {
  std::string key;
  AssetKind kind = AssetKind::Text;
  Json source;       // a string (prefab, text, scriptable) or an object (descriptive records)
  std::string name;  // the asset's own name
};

class AssetsManifest {
 public:
  // Replaces the contents with the manifest text. A broken text, an unknown kind or a malformed
  // entry is an error line; the broken entry is left out, the rest is kept. Returns false when
  // anything was left out.
  bool Parse(std::string_view text, std::string_view what = "asset manifest");
  void Clear();

  void Add(AssetEntry entry);
  // Forgets an entry (tests: an asset the game does not ship yet).
  void Remove(std::string_view key);
  void AddLabel(const std::string& label, const std::string& key);

  const AssetEntry* Find(std::string_view key) const;
  // The keys of a label in manifest order, or null when no entry carries it.
  const std::vector<std::string>* Label(std::string_view label) const;
  std::size_t size() const { return entries_.size(); }
  const std::map<std::string, AssetEntry, std::less<>>& entries() const { return entries_; }
  const std::map<std::string, std::vector<std::string>, std::less<>>& labels() const { return labels_; }

  // The asset's own name for a key: its last segment without the extension.
  static std::string NameFromKey(std::string_view key);

 private:
  std::map<std::string, AssetEntry, std::less<>> entries_;
  std::map<std::string, std::vector<std::string>, std::less<>> labels_;
};

}  // namespace driftholm::engine

/*
 * Checks the sprite keys in use against the art on disk. CheckSprites parses the manifest into a
 * SpriteBook, merges the window's keys with those DataSpriteKeys gathers from the JSON files,
 * looks each one up, then loads the art files the manifest names to see that they parse. The sets
 * drop duplicates and sort the keys, so the wanted list does not depend on the order directories
 * are read in.
 */
#include "window/SpriteCoverage.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "window/SpriteBook.h"
#include "window/SvgRaster.h"

namespace driftholm::window {

namespace {
bool NamesAnIcon(std::string_view field) {
  std::string lower(field);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("icon") != std::string::npos;
}

// Only a string held directly by a named field is taken as a key. Other values go down a level,
// where a lone string or number matches neither branch and ends the walk.
void Collect(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) {
      if (v.is_string() && NamesAnIcon(k) && !v.get<std::string>().empty()) out.insert(v.get<std::string>());
      else Collect(v, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) Collect(v, out);
  }
}
}  // namespace

std::vector<std::string> DataSpriteKeys(const std::filesystem::path& dataDir) {
  std::set<std::string> keys;
  std::error_code ec;
  for (const char* folder : {"GameData", "ScriptableObject"}) {
    const auto root = dataDir / folder;
    if (!std::filesystem::is_directory(root, ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      // With exceptions off, a file that does not parse comes back discarded, so the walk goes on
      // to the next.
      auto j = nlohmann::json::parse(in, nullptr, false);
      if (!j.is_discarded()) Collect(j, keys);  // a broken file is the data checker's own line
    }
  }
  return {keys.begin(), keys.end()};
}

SpriteCoverage CheckSprites(const std::filesystem::path& dataDir) {
  SpriteCoverage c;
  SpriteBook book;
  std::ifstream in(dataDir / SpriteBook::kManifest);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> problems;
  // Reading through buffer iterators leaves the stream's state alone, so good() still tells
  // whether the file opened: an empty manifest goes to Parse, an absent one does not.
  c.manifestOk = in.good() || !text.empty() ? book.Parse(text, &problems) : false;
  if (!c.manifestOk && problems.empty()) problems.push_back("cannot read " + (dataDir / SpriteBook::kManifest).string());
  c.broken = problems;
  std::set<std::string> wanted;
  for (auto& k : WindowSpriteKeys()) wanted.insert(std::move(k));
  for (auto& k : DataSpriteKeys(dataDir)) wanted.insert(std::move(k));
  c.wanted.assign(wanted.begin(), wanted.end());
  for (const auto& k : c.wanted) {
    if (!book.Find(k)) c.missing.push_back(k);
  }
  // Each file once, however many keys share it.
  std::set<std::string> seen;
  for (const auto& [key, e] : book.entries()) {
    if (!seen.insert(e.file).second) continue;
    std::string why;
    if (!SvgDocument::Load(dataDir / e.file, &why)) c.broken.push_back(key + ": " + why);
  }
  return c;
}

}  // namespace driftholm::window

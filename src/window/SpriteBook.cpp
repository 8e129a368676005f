/*
 * Turns the sprite manifest's JSON into a map from key to file, size and border, then answers
 * lookups from it. Load reads the whole file and passes the text to Parse, which empties the map
 * before it starts. A text without a "sprites" object fails as a whole, while a bad entry costs
 * only itself and a line in the problem list.
 */
#include "window/SpriteBook.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace driftholm::window {

using engine::Log;

bool SpriteBook::Load(const std::filesystem::path& dataDir) {
  // Set before the file is opened, so the folder is remembered even when the manifest cannot be
  // read.
  dataDir_ = dataDir;
  entries_.clear();
  const auto file = dataDir / kManifest;
  std::ifstream in(file);
  if (!in) {
    Log::Error("the sprite manifest " + file.string() + " cannot be read; sprites draw as placeholders");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> problems;
  const bool ok = Parse(text.str(), &problems);
  for (const auto& p : problems) Log::Error(file.string() + ": " + p);
  return ok;
}

bool SpriteBook::Parse(std::string_view text, std::vector<std::string>* problems) {
  entries_.clear();
  // The false turns exceptions off: broken JSON comes back as a discarded value, which the next
  // test catches.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
    if (problems) problems->push_back("not a sprite manifest (an object with \"sprites\")");
    return false;
  }
  auto number = [](const nlohmann::json& v, float fallback) { return v.is_number() ? v.get<float>() : fallback; };
  for (const auto& [key, v] : j["sprites"].items()) {
    SpriteEntry e;
    // A bare string is the short form: it keeps the default 64 by 64 size and has no border.
    if (v.is_string()) {
      e.file = v.get<std::string>();
    } else if (v.is_object() && v.contains("file") && v["file"].is_string()) {
      e.file = v["file"].get<std::string>();
      // A size or border of the wrong type is a fault of the manifest, not a default.
      auto numbers = [](const nlohmann::json& a, std::size_t n) {
        return a.is_array() && a.size() == n && std::all_of(a.begin(), a.end(), [](const auto& x) { return x.is_number(); });
      };
      if (v.contains("size")) {
        if (!numbers(v["size"], 2)) {
          if (problems) problems->push_back("sprite " + key + ": \"size\" is not two numbers");
          continue;
        }
        e.size = {number(v["size"][0], 64), number(v["size"][1], 64)};
      }
      if (v.contains("border")) {
        if (!numbers(v["border"], 4)) {
          if (problems) problems->push_back("sprite " + key + ": \"border\" is not four numbers");
          continue;
        }
        const auto& b = v["border"];
        e.border = {number(b[0], 0), number(b[1], 0), number(b[2], 0), number(b[3], 0)};
      }
    } else {
      if (problems) problems->push_back("sprite " + key + " has no file");
      continue;
    }
    // A path that climbs out of the data folder is not ours to read.
    const std::filesystem::path p(e.file);
    // Judged part by part: "icons/../a.svg" is refused although it ends up inside, while
    // "a..b.svg" passes because no whole part is "..".
    bool climbs = p.is_absolute();
    for (const auto& part : p) climbs = climbs || part == "..";
    // The size must be above zero because the sprite cache divides by it to scale the border.
    if (e.file.empty() || climbs || e.size.x <= 0 || e.size.y <= 0) {
      if (problems) problems->push_back("sprite " + key + " has a bad file or size");
      continue;
    }
    entries_.emplace(key, std::move(e));
  }
  return true;
}

// The pointer leads into the map, so it is good only until the next Load or Parse.
const SpriteEntry* SpriteBook::Find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace driftholm::window

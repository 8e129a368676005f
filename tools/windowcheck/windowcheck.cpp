// windowcheck SHOT.png [--headless SUMMARY] [--hud NAME] [--data DIR] [--chinese]: checks a
// screenshot of the window and the record written beside it (SHOT.png.json).
// windowcheck --drawlist FILE [same options]: checks a headless run's draw list (`--drawlist FILE`
// of the game) with no picture: what needs pixels or painted sizes (whether a thing is seen where
// the record says, overlaps, cut texts, contrast, placeholders, the font) is left out.
//   always:      the picture has the record's size and the screen's shape, is not one colour,
//                the world objects of the record are drawn where it says, no two world labels
//                overlap, and everything drawn can be read: no text over another text or over
//                the edge of a picture, no label under a survivor's bar, no text cut by its box,
//                no text under 4.5:1 contrast with its ground, no placeholder;
//   --headless:  the game state of the shot equals that of a headless run's last line, and
//                every survivor it counts is drawn;
//   --data DIR:  every drawn text is a text of the record's language pack (under DIR) or a number;
//   --chinese:   the texts were drawn in Simplified Chinese, and some of them are Chinese;
//   --hud NAME:  the UI under the object NAME is drawn (exit 77, skipped, while the UI tree has
//                nothing under it yet).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "PackTexts.h"
#include "RecordChecks.h"

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

struct Region {
  int x0, y0, x1, y1;  // picture pixels, top-left origin, exclusive ends
};

int Fail(const std::string& why) {
  std::cerr << "windowcheck: " << why << "\n";
  return 1;
}

// The share of pixels in `r` that differ from the clear colour.
double Drawn(const Picture& p, Region r, const int clear[3]) {
  long total = 0, differ = 0;
  for (int y = std::max(0, r.y0); y < std::min(p.h, r.y1); ++y) {
    for (int x = std::max(0, r.x0); x < std::min(p.w, r.x1); ++x) {
      const unsigned char* px = p.At(x, y);
      ++total;
      if (std::abs(px[0] - clear[0]) + std::abs(px[1] - clear[1]) + std::abs(px[2] - clear[2]) > 12) ++differ;
    }
  }
  return total ? static_cast<double>(differ) / static_cast<double>(total) : 0.0;
}

// A rectangle of the record (engine pixels, lower-left origin) in picture pixels.
Region ToPicture(const nlohmann::json& rect, double sx, double sy, int pictureHeight) {
  double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
  return {static_cast<int>(std::floor(x * sx)), static_cast<int>(std::floor(pictureHeight - (y + h) * sy)),
          static_cast<int>(std::ceil((x + w) * sx)), static_cast<int>(std::ceil(pictureHeight - y * sy))};
}

bool PathHas(const std::string& path, const std::string& name) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, name) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: windowcheck SHOT.png|--drawlist FILE [--headless SUMMARY] [--hud NAME] [--data DIR] [--chinese]\n";
    return 2;
  }
  const bool listOnly = std::string(argv[1]) == "--drawlist";
  if (listOnly && argc < 3) return Fail("--drawlist needs a file");
  std::string shot = argv[listOnly ? 2 : 1], headless, hud, dataDir;
  bool chinese = false;
  for (int i = listOnly ? 3 : 2; i < argc; ++i) {
    std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--headless" && more) headless = argv[++i];
    else if (a == "--hud" && more) hud = argv[++i];
    else if (a == "--data" && more) dataDir = argv[++i];
    else if (a == "--chinese") chinese = true;
    else return Fail("unknown option " + a);
  }

  nlohmann::json rec;
  {
    std::ifstream in(listOnly ? shot : shot + ".json");
    rec = nlohmann::json::parse(in, nullptr, false);
    if (rec.is_discarded() || !rec.is_object() || !rec.contains("drawn") || !rec["drawn"].is_array()) {
      return Fail("cannot read the record " + (listOnly ? shot : shot + ".json"));
    }
  }
  Picture p;
  double sx = 1, sy = 1, drawnShare = 0;
  int clear[3] = {0, 0, 0};
  if (!listOnly) {
    int channels = 0;
    unsigned char* data = stbi_load(shot.c_str(), &p.w, &p.h, &channels, 4);
    if (!data) return Fail("cannot read " + shot + " as a picture");
    p.rgba.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    if (rec["image"][0] != p.w || rec["image"][1] != p.h) return Fail("the picture's size differs from the record's");
    double lw = rec["logical"][0], lh = rec["logical"][1];
    if (std::fabs(p.w / static_cast<double>(p.h) - lw / lh) > 0.01) return Fail("the picture is not the screen's shape");
    for (int c = 0; c < 3; ++c) clear[c] = rec["clear"][c];
    sx = p.w / lw;
    sy = p.h / lh;
    drawnShare = Drawn(p, {0, 0, p.w, p.h}, clear);
    if (drawnShare < 0.001) return Fail("the picture is one colour (the sea)");
  } else {
    // Regions of a draw list are measured in the engine's own pixels.
    if (!rec.contains("logical")) return Fail("the draw list has no screen size");
    p.w = rec["logical"][0].get<int>();
    p.h = rec["logical"][1].get<int>();
  }

  int world = 0, survivors = 0, placeholders = 0, texts = 0;
  std::vector<const nlohmann::json*> labels;
  for (const auto& d : rec["drawn"]) {
    if (d.value("placeholder", false)) ++placeholders;
    if (d["kind"] == "label") labels.push_back(&d);
    if (d["kind"] == "survivor") ++survivors;
    if (d["kind"] != "world" && d["kind"] != "survivor") continue;
    world += d["kind"] == "world";
    if (listOnly) continue;
    // A picture with air around it (a survivor, flotsam) covers less of its box than a building.
    const double least = d["kind"] == "survivor" || d.value("sprite", std::string()).find("debris") != std::string::npos ? 0.15 : 0.5;
    if (Drawn(p, ToPicture(d["rect"], sx, sy, p.h), clear) < least) {
      return Fail("world object " + d["path"].get<std::string>() + " is not drawn where the record says");
    }
  }
  if (world == 0) return Fail("no world object is drawn");

  // World labels stack or hide; two that overlap cannot both be read.
  for (std::size_t a = 0; !listOnly && a < labels.size(); ++a) {
    for (std::size_t b = a + 1; b < labels.size(); ++b) {
      const auto& ra = (*labels[a])["rect"];
      const auto& rb = (*labels[b])["rect"];
      const double ax = ra[0], ay = ra[1], aw = ra[2], ah = ra[3], bx = rb[0], by = rb[1], bw = rb[2], bh = rb[3];
      if (ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah) {
        return Fail("the world labels \"" + (*labels[a]).value("text", std::string()) + "\" and \"" +
                    (*labels[b]).value("text", std::string()) + "\" overlap");
      }
    }
  }

  // What a player cannot read: texts over texts or over the edge of a picture, labels under the
  // survivors' bars, texts cut by their box, texts too faint against their ground, placeholders.
  if (!listOnly) {
    const auto problems = windowcheck::ReadabilityProblems(rec, {p.w, p.h, p.rgba.data()});
    for (const auto& line : problems) std::cerr << "windowcheck: " << line << "\n";
    if (!problems.empty()) return Fail(std::to_string(problems.size()) + " thing(s) on " + shot + " cannot be read");
  }

  const std::string language = rec.value("language", std::string("English"));
  if (!dataDir.empty()) {
    // The pack the game read for that language, by the language table's own path.
    std::string packPath = dataDir + "/Language/" + language + ".json";
    std::ifstream table(dataDir + "/GameData/Language_data.json");
    auto t = nlohmann::json::parse(table, nullptr, false);
    if (!t.is_discarded() && t.contains("languageCorrespondings")) {
      for (const auto& row : t["languageCorrespondings"]) {
        if (row.value("Language", std::string()) == language && row.contains("LanguageJson")) {
          packPath = dataDir + "/" + row["LanguageJson"].get<std::string>() + ".json";
        }
      }
    }
    windowcheck::PackTexts pack;
    std::string why;
    if (!pack.LoadPack(packPath, &why)) return Fail(why);
    pack.AddLanguageNames(dataDir + "/GameData/Language_Setting.json");
    for (const auto& d : rec["drawn"]) {
      if (!d.contains("text")) continue;
      ++texts;
      const std::string text = d["text"];
      if (!pack.Allowed(text)) {
        return Fail("\"" + text + "\" (" + d.value("path", std::string()) + ") is neither a text of the " + language +
                    " pack nor a number");
      }
    }
  }
  if (chinese) {
    // A game that has not made its language manager yet has drawn no translated text at all.
    if (!rec.contains("language")) {
      std::cout << "windowcheck: the game draws no translated text yet\n";
      return 77;
    }
    if (language != "ChineseSimplified") return Fail("the texts were drawn in " + language + ", not in Simplified Chinese");
    if (!listOnly && !rec.value("fontHasChinese", false)) return Fail("the window's font has no Chinese glyphs");
    bool any = false;
    for (const auto& d : rec["drawn"]) any = any || (d.contains("text") && windowcheck::HasChinese(d["text"].get<std::string>()));
    if (!any) return Fail("no Chinese text is drawn");
  }

  if (!headless.empty()) {
    std::ifstream in(headless);
    std::string line, last;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '{') last = line;
    }
    auto h = nlohmann::json::parse(last, nullptr, false);
    if (h.is_discarded()) return Fail("no JSON summary in " + headless);
    const nlohmann::json g = rec.value("game", nlohmann::json::object());
    for (const char* key : {"world", "frames", "wallet", "checksum"}) {
      if (listOnly) break;  // a draw list carries no game state of its own
      if (g[key] != h[key]) return Fail(std::string("the window's ") + key + " " + g[key].dump() + " differs from the headless " + h[key].dump());
    }
    // Every survivor the game counts stands somewhere on screen, under its own name.
    if (h.contains("survivors") && h["survivors"].is_object()) {
      const int count = h["survivors"].value("count", 0);
      std::vector<std::string> names;
      for (const auto& d : rec["drawn"]) {
        if (d["kind"] == "survivor") names.push_back(d.value("name", std::string()));
      }
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      if (static_cast<int>(names.size()) < count) {
        return Fail("the game has " + std::to_string(count) + " survivors and " + std::to_string(names.size()) + " are drawn");
      }
      for (const auto& n : names) {
        if (n.rfind("character_", 0) != 0) return Fail("a survivor is drawn under the name " + n);
      }
    }
  }

  if (!hud.empty()) {
    bool any = false;
    Region r{p.w, p.h, 0, 0};
    for (const auto& d : rec["drawn"]) {
      if (d["kind"] == "world" || !PathHas(d["path"], hud)) continue;
      any = true;
      Region q = ToPicture(d["rect"], sx, sy, p.h);
      r = {std::min(r.x0, q.x0), std::min(r.y0, q.y0), std::max(r.x1, q.x1), std::max(r.y1, q.y1)};
    }
    if (!any) {
      std::cout << "windowcheck: nothing is drawn under " << hud << " yet\n";
      return 77;
    }
    if (r.x1 <= 0 || r.y1 <= 0 || r.x0 >= p.w || r.y0 >= p.h) return Fail(hud + " lies off the picture");
    if (!listOnly && Drawn(p, r, clear) < 0.05) return Fail(hud + "'s area is not drawn");
  }
  std::cout << "windowcheck: " << shot << " ok (" << p.w << "x" << p.h << ", " << world << " world objects, "
            << survivors << " survivors, " << labels.size() << " labels, " << texts << " texts checked in " << language;
  if (listOnly) std::cout << ", a draw list: no picture)\n";
  else std::cout << ", " << placeholders << " placeholders, " << drawnShare * 100 << "% drawn)\n";
  return 0;
}

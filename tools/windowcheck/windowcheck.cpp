// windowcheck SHOT.png [--headless SUMMARY] [--hud NAME]: checks a screenshot of the window and
// the record written beside it (SHOT.png.json).
//   always:      the picture has the record's size and the screen's shape, is not one colour,
//                and the world objects of the record are drawn where it says;
//   --headless:  the game state of the shot equals that of a headless run's last line;
//   --hud NAME:  the UI under the object NAME is drawn (exit 77, skipped, while the UI tree has
//                nothing under it yet).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb_image.h>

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
    std::cerr << "usage: windowcheck SHOT.png [--headless SUMMARY] [--hud NAME]\n";
    return 2;
  }
  std::string shot = argv[1], headless, hud;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--headless") headless = argv[i + 1];
    else if (a == "--hud") hud = argv[i + 1];
    else return Fail("unknown option " + a);
  }

  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(shot.c_str(), &p.w, &p.h, &channels, 4);
  if (!data) return Fail("cannot read " + shot + " as a picture");
  p.rgba.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 4);
  stbi_image_free(data);

  nlohmann::json rec;
  {
    std::ifstream in(shot + ".json");
    rec = nlohmann::json::parse(in, nullptr, false);
    if (rec.is_discarded() || !rec.is_object()) return Fail("cannot read the record " + shot + ".json");
  }
  if (rec["image"][0] != p.w || rec["image"][1] != p.h) return Fail("the picture's size differs from the record's");
  double lw = rec["logical"][0], lh = rec["logical"][1];
  if (std::fabs(p.w / static_cast<double>(p.h) - lw / lh) > 0.01) return Fail("the picture is not the screen's shape");
  int clear[3] = {rec["clear"][0], rec["clear"][1], rec["clear"][2]};
  const double sx = p.w / lw, sy = p.h / lh;

  const Region all{0, 0, p.w, p.h};
  double drawnShare = Drawn(p, all, clear);
  if (drawnShare < 0.001) return Fail("the picture is one colour (the sea)");

  int world = 0;
  for (const auto& d : rec["drawn"]) {
    if (d["kind"] != "world") continue;
    ++world;
    if (Drawn(p, ToPicture(d["rect"], sx, sy, p.h), clear) < 0.5) {
      return Fail("world object " + d["path"].get<std::string>() + " is not drawn where the record says");
    }
  }
  if (world == 0) return Fail("no world object is drawn");

  if (!headless.empty()) {
    std::ifstream in(headless);
    std::string line, last;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '{') last = line;
    }
    auto h = nlohmann::json::parse(last, nullptr, false);
    if (h.is_discarded()) return Fail("no JSON summary in " + headless);
    const auto& g = rec["game"];
    for (const char* key : {"world", "frames", "wallet", "checksum"}) {
      if (g[key] != h[key]) return Fail(std::string("the window's ") + key + " " + g[key].dump() + " differs from the headless " + h[key].dump());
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
    if (Drawn(p, r, clear) < 0.05) return Fail(hud + "'s area is not drawn");
  }
  std::cout << "windowcheck: " << shot << " ok (" << p.w << "x" << p.h << ", " << world << " world objects, "
            << drawnShare * 100 << "% drawn)\n";
  return 0;
}

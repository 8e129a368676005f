#include "RecordChecks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <map>

namespace windowcheck {

namespace {

struct Box {
  double x = 0, y = 0, w = 0, h = 0;  // engine pixels, origin lower left
  double Area() const { return std::max(0.0, w) * std::max(0.0, h); }
};

Box BoxOf(const nlohmann::json& r) { return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()}; }

double Shared(const Box& a, const Box& b) {
  const double w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const double h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

std::string What(const nlohmann::json& d) {
  std::string s = d.value("path", std::string());
  if (d.contains("text")) s = "\"" + d["text"].get<std::string>() + "\" (" + s + ")";
  return s;
}

// Texts a player reads: the interface's and the world labels; not the rising values.
bool Readable(const nlohmann::json& d) {
  if (!d.contains("text")) return false;
  const std::string kind = d.value("kind", std::string());
  if (kind == "label") return true;
  // The world canvas's panels are read like the interface; the values rising over survivors are
  // gone in a moment.
  return kind == "text" && d.value("name", std::string()) != "value";
}

Box InkOf(const nlohmann::json& d) { return BoxOf(d.contains("ink") ? d["ink"] : d["rect"]); }

double Channel(int v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const int c[3]) { return 0.2126 * Channel(c[0]) + 0.7152 * Channel(c[1]) + 0.0722 * Channel(c[2]); }

}  // namespace

double ContrastRatio(const int a[3], const int b[3]) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Texts a later picture of the interface covers whole are not shown to the player (a panel or
// its dimmed mask over the HUD, the interface over a world label): nothing to read there.
// A world text is hidden as well by a picture of the world drawn over it whole (a bubble over a
// building's name). What lies off the screen is not asked to be covered.
std::vector<bool> HiddenTexts(const nlohmann::json& record) {
  const auto& drawn = record["drawn"];
  std::vector<bool> hidden(drawn.size(), false);
  Box screen{0, 0, 1e9, 1e9};
  if (record.contains("logical")) screen = {0, 0, record["logical"][0].get<double>(), record["logical"][1].get<double>()};
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (!Readable(drawn[i])) continue;
    const Box whole = InkOf(drawn[i]);
    const double seen = Shared(whole, screen);
    if (seen <= 0) {
      hidden[i] = true;
      continue;
    }
    const bool worldText = drawn[i]["kind"] == "label" || drawn[i].value("worldSpace", false);
    for (std::size_t k = i + 1; k < drawn.size() && !hidden[i]; ++k) {
      const auto& d = drawn[k];
      if (d["kind"] != "image" && d["kind"] != "graphic") continue;
      if (d.value("worldSpace", false) && (!worldText || d.value("alpha", 1.0) < 0.8)) continue;
      const Box box = BoxOf(d["rect"]);
      const Box onScreen{std::max(whole.x, 0.0), std::max(whole.y, 0.0),
                         std::min(whole.x + whole.w, screen.w) - std::max(whole.x, 0.0),
                         std::min(whole.y + whole.h, screen.h) - std::max(whole.y, 0.0)};
      if (Shared(onScreen, box) >= 0.97 * seen) hidden[i] = true;
    }
  }
  return hidden;
}

namespace {
// The first interface picture after picture `p` that covers it whole and lets little of it show
// through (a panel's sheet over the HUD); the size of the record when none does.
std::size_t CoveredAt(const nlohmann::json& drawn, std::size_t p) {
  const Box box = BoxOf(drawn[p]["rect"]);
  for (std::size_t k = p + 1; k < drawn.size(); ++k) {
    const auto& d = drawn[k];
    if (d.value("worldSpace", false) || d["kind"] != "image" || d.value("alpha", 1.0) < 0.8) continue;
    if (Shared(box, BoxOf(d["rect"])) >= 0.97 * box.Area()) return k;
  }
  return drawn.size();
}
// Whether a picture of the interface drawn between `from` and `to` lies under all of `ink` (the
// text's own button over whatever it stands on) and lets little show through.
bool GroundBetween(const nlohmann::json& drawn, std::size_t from, std::size_t to, const Box& ink) {
  for (std::size_t k = from + 1; k < to && k < drawn.size(); ++k) {
    const auto& d = drawn[k];
    if (d.value("worldSpace", false) || d["kind"] != "image" || d.value("alpha", 1.0) < 0.8) continue;
    if (Shared(ink, BoxOf(d["rect"])) >= 0.97 * ink.Area()) return true;
  }
  return false;
}
}  // namespace

std::vector<std::string> OverlapProblems(const nlohmann::json& record) {
  std::vector<std::string> out;
  const auto& drawn = record["drawn"];
  const std::vector<bool> hidden = HiddenTexts(record);
  std::vector<std::size_t> texts, pictures, overlays;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const auto& d = drawn[i];
    const std::string kind = d.value("kind", std::string());
    if (Readable(d) && !hidden[i]) texts.push_back(i);
    const std::string name = d.value("name", std::string());
    // The guide's hand and the HUD's finger point at a control and are meant to lie over it.
    const bool guideHand = d.value("path", std::string()).find("/UINoviceGuidance/") != std::string::npos ||
                           d.value("sprite", std::string()) == "finger";
    if (kind == "image" && !d.value("worldSpace", false) && d.contains("sprite") && !guideHand) pictures.push_back(i);
    if (d.value("worldSpace", false) && (name == "bar" || name == "bubble")) overlays.push_back(i);
  }
  auto world = [&](std::size_t i) { return drawn[i]["kind"] == "label" || drawn[i].value("worldSpace", false); };
  // Two texts of one layer in one place.
  for (std::size_t a = 0; a < texts.size(); ++a) {
    const Box ia = InkOf(drawn[texts[a]]);
    for (std::size_t b = a + 1; b < texts.size(); ++b) {
      if (world(texts[a]) != world(texts[b])) continue;
      const Box ib = InkOf(drawn[texts[b]]);
      const double s = Shared(ia, ib);
      if (s > 0.05 * std::min(ia.Area(), ib.Area()) && s > 16) {
        out.push_back("the texts " + What(drawn[texts[a]]) + " and " + What(drawn[texts[b]]) + " overlap");
      }
    }
  }
  // An interface text partly over a picture (neither its ground, which holds the whole text, nor
  // apart from it), or partly under a picture drawn after it.
  for (std::size_t t : texts) {
    if (world(t)) continue;
    const Box ink = InkOf(drawn[t]);
    if (ink.Area() <= 0) continue;
    for (std::size_t p : pictures) {
      // A picture a sheet hides before the text is drawn is not seen beside it.
      if (p < t && CoveredAt(drawn, p) < t) continue;
      if (p < t && GroundBetween(drawn, p, t, ink)) continue;
      const Box box = BoxOf(drawn[p]["rect"]);
      const double s = Shared(ink, box);
      if (s <= 0.15 * ink.Area() || s >= 0.97 * ink.Area()) continue;
      if (p > t) {
        // A window opened over the layer below cuts across what it does not hide; the texts
        // below are not laid out wrong for it.
        if (box.Area() > 20 * ink.Area()) continue;
        out.push_back("the text " + What(drawn[t]) + " is partly under " + What(drawn[p]));
      } else if (box.Area() < 4 * ink.Area()) {
        // A picture about the text's size it half stands on: an icon, a button's edge.
        out.push_back("the text " + What(drawn[t]) + " runs over the edge of " + What(drawn[p]));
      }
    }
  }
  // A world label under a survivor's bar or bubble.
  for (std::size_t t : texts) {
    if (drawn[t]["kind"] != "label") continue;
    const Box a = BoxOf(drawn[t]["rect"]);
    for (std::size_t o : overlays) {
      if (o > t && Shared(a, BoxOf(drawn[o]["rect"])) > 4) out.push_back("the label " + What(drawn[t]) + " is under " + What(drawn[o]));
    }
  }
  return out;
}

std::vector<std::string> CutProblems(const nlohmann::json& record) {
  std::vector<std::string> out;
  const std::vector<bool> hidden = HiddenTexts(record);
  for (std::size_t i = 0; i < record["drawn"].size(); ++i) {
    const auto& d = record["drawn"][i];
    if (Readable(d) && !hidden[i] && d.value("cut", false)) out.push_back("the text " + What(d) + " is cut by its box");
  }
  return out;
}

std::vector<std::string> ContrastProblems(const nlohmann::json& record, const Pixels& picture) {
  std::vector<std::string> out;
  if (!picture.rgba || picture.width <= 0 || picture.height <= 0) return out;
  const double lw = record["logical"][0], lh = record["logical"][1];
  const double sx = picture.width / lw, sy = picture.height / lh;
  const std::vector<bool> hidden = HiddenTexts(record);
  const auto& drawn = record["drawn"];
  // A text a window opened over it cuts across: its ground is the window's, not its own.
  // So is a label of the world the interface lies partly over.
  auto underWindow = [&](std::size_t i, const Box& ink) {
    const bool world = drawn[i]["kind"] == "label" || drawn[i].value("worldSpace", false);
    for (std::size_t k = i + 1; k < drawn.size(); ++k) {
      const auto& p = drawn[k];
      if (p.value("worldSpace", false) || p["kind"] != "image" || p.value("alpha", 1.0) < 0.8) continue;
      const Box box = BoxOf(p["rect"]);
      if ((world || box.Area() > 20 * ink.Area()) && Shared(ink, box) > 0.15 * ink.Area()) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const auto& d = drawn[i];
    if (!Readable(d) || hidden[i] || !d.contains("color")) continue;
    const Box ink = InkOf(d);
    if (underWindow(i, ink)) continue;
    const int ix0 = static_cast<int>(std::floor(ink.x * sx)), ix1 = static_cast<int>(std::ceil((ink.x + ink.w) * sx));
    const int iy0 = static_cast<int>(std::floor(picture.height - (ink.y + ink.h) * sy));
    const int iy1 = static_cast<int>(std::ceil(picture.height - ink.y * sy));
    if (ix1 <= ix0 || iy1 <= iy0) continue;
    const auto& c = d["color"];
    const double alpha = c[3].get<double>() / 255.0;
    if (alpha < 0.5) continue;  // fading in or out
    const int text[3] = {c[0], c[1], c[2]};
    // The ground is the commonest colour of a thin band round the glyphs' box: what the text is
    // seen against, without the glyphs' own soft edges.
    // A world label stands on its own pill: the band is the pill's inside round the glyphs.
    const int band = std::max(3, static_cast<int>(std::lround(4 * sx)));
    int ox0 = ix0 - band, ox1 = ix1 + band, oy0 = iy0 - band, oy1 = iy1 + band;
    if (d["kind"] == "label") {
      const Box r = BoxOf(d["rect"]);
      const int inset = std::max(3, static_cast<int>(std::lround(4 * sx)));
      ox0 = static_cast<int>(std::floor(r.x * sx)) + inset;
      ox1 = static_cast<int>(std::ceil((r.x + r.w) * sx)) - inset;
      oy0 = static_cast<int>(std::floor(picture.height - (r.y + r.h) * sy)) + inset;
      oy1 = static_cast<int>(std::ceil(picture.height - r.y * sy)) - inset;
    }
    std::map<int, std::pair<long, std::array<long, 3>>> buckets;
    for (int y = std::max(0, oy0); y < std::min(picture.height, oy1); ++y) {
      for (int x = std::max(0, ox0); x < std::min(picture.width, ox1); ++x) {
        if (x >= ix0 - 1 && x < ix1 + 1 && y >= iy0 - 1 && y < iy1 + 1) continue;
        const std::uint8_t* px = picture.rgba + (static_cast<std::size_t>(y) * picture.width + x) * 4;
        const int key = (px[0] / 24) * 4096 + (px[1] / 24) * 64 + px[2] / 24;
        auto& b = buckets[key];
        ++b.first;
        b.second[0] += px[0];
        b.second[1] += px[1];
        b.second[2] += px[2];
      }
    }
    if (buckets.empty()) continue;
    auto best = std::max_element(buckets.begin(), buckets.end(),
                                 [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    const long n = best->second.first;
    if (n < 8) continue;
    const int ground[3] = {static_cast<int>(best->second.second[0] / n), static_cast<int>(best->second.second[1] / n),
                           static_cast<int>(best->second.second[2] / n)};
    int shown[3];
    for (int i = 0; i < 3; ++i) shown[i] = static_cast<int>(std::lround(text[i] * alpha + ground[i] * (1 - alpha)));
    const double ratio = ContrastRatio(shown, ground);
    if (ratio < 4.5) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f:1", ratio);
      out.push_back("the text " + What(d) + " has a contrast of " + buf + " with its ground (" + std::to_string(ground[0]) +
                    ", " + std::to_string(ground[1]) + ", " + std::to_string(ground[2]) + ")");
    }
  }
  return out;
}

std::vector<std::string> PlaceholderProblems(const nlohmann::json& record) {
  std::vector<std::string> out;
  for (const auto& d : record["drawn"]) {
    if (d.value("placeholder", false)) out.push_back(What(d) + " draws the placeholder of " + d.value("sprite", std::string("?")));
  }
  return out;
}

std::vector<std::string> ReadabilityProblems(const nlohmann::json& record, const Pixels& picture) {
  std::vector<std::string> out = OverlapProblems(record);
  for (auto& p : CutProblems(record)) out.push_back(std::move(p));
  for (auto& p : ContrastProblems(record, picture)) out.push_back(std::move(p));
  for (auto& p : PlaceholderProblems(record)) out.push_back(std::move(p));
  return out;
}

}  // namespace windowcheck

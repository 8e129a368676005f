/*
 * Gathers independent helpers for game code: time and price texts, colours, small interface
 * changes, angles and index wrapping, camera conversions, animation lengths and generated names.
 * No call leaves anything behind for the next; the tables and patterns inside are constant. What
 * they read beyond their arguments is the clock, the random source and the screen width. Several
 * answer unusable input with a neutral value, such as "0", a clear colour or a null pointer, so
 * callers that must tell the difference have to check first.
 */
#include "game/core/Utility.h"

#include <chrono>
#include <cmath>
#include <regex>

#include "engine/Clock.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"

namespace driftholm {

const std::string& Utility::uiGrayMat() {
  static const std::string material = "UI/UIGray";
  return material;
}

// ---------------------------------------------------------------- time texts

std::string Utility::FormatTimeHMS(int s, bool isShowHMS) {
  // 3725 seconds split into 1 hour, 62 - 60 = 2 minutes and 5 seconds: "01:02:05", or "1h02m05s"
  // with the letters.
  const int h = s / 3600;
  const int m = s / 60 - 60 * h;
  const int r = s % 60;
  if (!isShowHMS) return engine::Format("{0:D2}:{1:D2}:{2:D2}", h, m, r);
  // Built from the seconds leftwards, leaving out parts that are zero: 3605 gives "1h05s" and 3600
  // just "1h".
  std::string text;
  if (r > 0) text = engine::Format("{0:D2}s", r);
  if (m > 0) text = engine::Format("{0:D2}m", m) + text;
  if (s >= 3600) text = engine::Format("{0}h", h) + text;
  return text.empty() ? "0s" : text;
}

// Minutes are not carried into hours: 3725 gives "62:05", or "62m05s" with the letters.
std::string Utility::FormatTimeMS(int s, bool isShowMS) {
  if (!isShowMS) return engine::Format("{0:D2}:{1:D2}", s / 60, s % 60);
  std::string text;
  if (s % 60 > 0) text = engine::Format("{0:D2}s", s % 60);
  if (s >= 60) text = engine::Format("{0:D2}m", s / 60) + text;
  return text.empty() ? "0s" : text;
}

double Utility::GetTimeUntilMidnight(int n) {
  const engine::LocalDateTime now = engine::Clock::Now();
  // The target is the start of the day `n` days from today, so 1 means the coming midnight and 0
  // the one already past.
  return engine::LocalDateTime::SecondsBetween(now, now.Date().AddDays(n));
}

std::int64_t Utility::GetTimeStamp() {
  using namespace std::chrono;
  // Reads the system clock, not engine::Clock, which GetTimeUntilMidnight goes by.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Utility::GetTimeStamp(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return engine::LocalDateTime(year, month, day, hour, minute, second, millisecond).ToMilliseconds();
}

std::int64_t Utility::GetTodayTimeStamp(int hour, int minute, int second, int millisecond) {
  // A day has 86400000 ms, so this is the number of whole UTC days since the Unix epoch, from
  // which the date is worked out.
  const std::int64_t days = GetTimeStamp() / 86400000;
  std::int64_t year = 0;
  int month = 0, day = 0;
  engine::CivilFromDays(days, year, month, day);
  return GetTimeStamp(static_cast<int>(year), month, day, hour, minute, second, millisecond);
}

// ---------------------------------------------------------------- prices

std::string Utility::FormatPrice(double price, bool showDecimal, bool showComma) {
  if (showComma) return engine::ToText(price, showDecimal ? "#,##0.00" : "#,##0");
  return engine::ToText(price, showDecimal ? "0.00" : "0");
}

std::string Utility::CalculateOriginalPriceFormatted(std::string_view priceStr, double discount) {
  const std::string text(priceStr);
  if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return "0";
  auto trim = [](std::string s) {
    const auto b = s.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r\n\f\v") - b + 1);
  };
  // Group 1 is the text before the number and group 2 the text after it; either may be missing.
  static const std::regex shape(R"(([^\d.,\s]+)?[\s]*[\d,\.]+[\s]*([^\d.,\s]+)?)");
  // A run of digits is read whole ("1299", not "129"): grouped thousands only when the group ends.
  static const std::regex number(R"(\d{1,3}(,\d{3})*(\.\d+)?(?!\d)|\d+(\.\d+)?)");
  std::smatch m;
  std::string prefix, suffix;
  if (std::regex_search(text, m, shape)) {
    prefix = trim(m[1].str());
    suffix = trim(m[2].str());
  }
  std::smatch n;
  if (!std::regex_search(text, n, number)) return "0";
  std::string digits = n.str();
  bool showComma = digits.find(',') != std::string::npos;
  bool showDecimal = digits.find('.') != std::string::npos;
  // A comma followed by one or two digits that end the number is a decimal comma ("4,99 €"); the
  // dots before it then group thousands ("1.299,99 €"). The result keeps that convention.
  bool decimalComma = false;
  // Kept in a named string because the match `d` points into it and is read further down.
  const std::string after = n.suffix().str();
  static const std::regex commaDecimals(R"(^,(\d{1,2})(?!\d))");
  std::smatch d;
  // A number that already contains a comma uses it for thousands, so this applies only without
  // one. "1.299,99" first matches as "1.299"; the dots are then dropped and ",99" joined on with a
  // dot, giving "1299.99" for the parser.
  if (!showComma && std::regex_search(after, d, commaDecimals)) {
    decimalComma = true;
    showComma = showDecimal;  // dots seen so far were group separators
    std::string whole;
    for (char c : digits) {
      if (c != '.') whole += c;
    }
    digits = whole + "." + d[1].str();
    showDecimal = true;
  }
  std::string plain;
  for (char c : digits) {
    // Commas still left only group thousands, and the parser needs the bare number: "1,299.00"
    // becomes "1299.00".
    if (c != ',') plain += c;
  }
  double price = 0;
  if (!engine::ParseDouble(plain, price)) return "0";
  // `discount` is the share still paid: 4 at 0.8 came from 5. At 0, 1 or anything outside that
  // range the price stays as it is, which also avoids dividing by zero.
  if (discount > 0 && discount < 1) price /= discount;
  std::string shown = FormatPrice(price, showDecimal, showComma);
  if (decimalComma) {
    // Both signs are swapped in one pass, so a fresh comma is not turned back: "2,599.98" becomes
    // "2.599,98".
    for (char& c : shown) c = c == '.' ? ',' : (c == ',' ? '.' : c);
  }
  return prefix + shown + suffix;
}

// ---------------------------------------------------------------- colours

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Accepts a colour name in any letter case, or '#' with 3, 4, 6 or 8 hex digits. Everything else
// gives the clear colour, so a bad text cannot be told from a wish for transparency.
engine::Color Utility::Color16ToColor(std::string_view color16) {
  struct Named {
    const char* name;
    engine::Color color;
  };
  static const Named names[] = {
      {"red", {1, 0, 0, 1}},         {"cyan", {0, 1, 1, 1}},          {"blue", {0, 0, 1, 1}},
      {"darkblue", {0, 0, 0.627f, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}}, {"purple", {0.502f, 0, 0.502f, 1}},
      {"yellow", {1, 1, 0, 1}},      {"lime", {0, 1, 0, 1}},          {"fuchsia", {1, 0, 1, 1}},
      {"magenta", {1, 0, 1, 1}},     {"white", {1, 1, 1, 1}},         {"silver", {0.753f, 0.753f, 0.753f, 1}},
      {"grey", {0.502f, 0.502f, 0.502f, 1}}, {"gray", {0.502f, 0.502f, 0.502f, 1}}, {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.647f, 0, 1}}, {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"maroon", {0.502f, 0, 0, 1}},
      {"green", {0, 0.502f, 0, 1}},  {"olive", {0.502f, 0.502f, 0, 1}}, {"navy", {0, 0, 0.502f, 1}},
      {"teal", {0, 0.502f, 0.502f, 1}}, {"aqua", {0, 1, 1, 1}},
  };
  if (color16.empty()) return engine::Color::clear();
  if (color16[0] != '#') {
    std::string lower;
    // The table's names are lower case, so the input is lowered to match; only ASCII letters
    // change.
    for (char c : color16) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& n : names) {
      if (lower == n.name) return n.color;
    }
    return engine::Color::clear();
  }
  std::string_view hex = color16.substr(1);
  std::vector<int> v;
  for (char c : hex) {
    int h = HexDigit(c);
    if (h < 0) return engine::Color::clear();
    v.push_back(h);
  }
  auto channel = [](int byte) { return static_cast<float>(byte) / 255.0f; };
  switch (v.size()) {
    case 3:
    case 4: {
      // A short form stands for the doubled digit, and times 17 does just that: 8 becomes 136,
      // which is 88 in hex, and f becomes 255. Without a fourth digit the colour is opaque.
      engine::Color c{channel(v[0] * 17), channel(v[1] * 17), channel(v[2] * 17), 1};
      if (v.size() == 4) c.a = channel(v[3] * 17);
      return c;
    }
    case 6:
    case 8: {
      // Two digits make one byte: "80" is 8 * 16 + 0 = 128.
      engine::Color c{channel(v[0] * 16 + v[1]), channel(v[2] * 16 + v[3]), channel(v[4] * 16 + v[5]), 1};
      if (v.size() == 8) c.a = channel(v[6] * 16 + v[7]);
      return c;
    }
    default:
      return engine::Color::clear();
  }
}

// Writes six upper-case digits without '#' and without alpha. To read the result back with
// Color16ToColor, put '#' in front, or it is taken for a name and comes out clear.
std::string Utility::ColorToColor16(engine::Color color) {
  // Clamping keeps the byte within 0 to 255, so both digit lookups stay inside the table; 0.5
  // rounds to 128, written "80".
  auto byte = [](float v) { return static_cast<int>(std::lround(engine::Clamp01(v) * 255.0f)); };
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (float v : {color.r, color.g, color.b}) {
    const int b = byte(v);
    out += digits[b / 16];
    out += digits[b % 16];
  }
  return out;
}

// Lays a thin image across the middle of the text as its child. The width is the text's rectangle
// at this moment plus `horizontalOverflow`, so later resizing does not adjust it, and a second
// call adds a second line. The caller gets the line object back to change or remove it.
engine::GameObject* Utility::AddStrikethrough(engine::TextGraphic* text, engine::Color lineColor, float thickness,
                                              float horizontalOverflow) {
  if (!text) return nullptr;
  auto* line = engine::GameObject::Create("Strikethrough", true);
  line->transform()->SetParent(text->transform(), false);
  auto* rect = line->rectTransform();
  const float width = text->rectTransform() ? text->rectTransform()->rect().width : 0;
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetAnchoredPosition({0, 0});
  rect->SetSizeDelta({width + horizontalOverflow, thickness});
  auto* image = line->AddComponent<engine::Image>();
  image->color = lineColor;
  // The line is decoration and must not catch touches meant for what lies beneath it.
  image->raycastTarget = false;
  return line;
}

void Utility::SetUIDray(engine::GameObject* uiObj, bool isGrey) {
  if (!uiObj) return;
  // The material used before is not remembered: switching grey off writes an empty name to the
  // same graphics.
  for (auto* g : uiObj->GetComponentsInChildren<engine::Graphic>(true)) g->material = isGrey ? uiGrayMat() : "";
}

// Width alone decides: 1500 pixels give 2 and 375 give 0.5.
float Utility::GetUIScale() { return static_cast<float>(engine::Screen::width()) / 750.0f; }

// ---------------------------------------------------------------- geometry

float Utility::GetAngle(engine::Vec3 from, engine::Vec3 to) {
  // One root over the product of the squared lengths equals the product of both lengths.
  const float denominator = std::sqrt(from.SqrLength() * to.SqrLength());
  // A zero vector has no direction, so the angle counts as 0 instead of dividing by zero.
  if (denominator < 1e-15f) return 0;
  // Rounding can push the quotient slightly past 1, where acos would return NaN.
  const float cos = std::clamp(engine::Vec3::Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cos) * engine::kRad2Deg;
}

float Utility::GetAngle(engine::Vec3 from, engine::Vec3 to, engine::Vec3 dir) {
  const float angle = GetAngle(from, to);
  // The sign tells on which side of `dir` the turn lies. Parallel or opposite vectors have a zero
  // cross product, so their 0 or 180 stays positive.
  return engine::Vec3::Dot(dir, engine::Vec3::Cross(from, to)) < 0 ? -angle : angle;
}

bool Utility::IsEqualFloat(float a, float b, float e) { return std::fabs(a - b) < e; }

// At 0.25 the draw must exceed 0.75.
bool Utility::Guess(float probability) { return engine::Random::value() > 1 - probability; }

// Brings `value` into min up to, but not including, max. An empty or reversed range gives min,
// which also keeps the remainder from dividing by zero.
int Utility::Wrap(int value, int min, int max) {
  const int range = max - min;
  if (range <= 0) return min;
  // C++ remainders keep the sign of the left side, hence the added range: for -1 in 0 to 5, -1 % 5
  // is -1, plus 5 is 4.
  return ((value - min) % range + range) % range + min;
}

// After the last index comes min again: 4 in 0 to 5 gives 0.
int Utility::LoopNext(int cur, int min, int max) { return Wrap(cur + 1, min, max); }

engine::Vec3 Utility::CalculateXZCenter(const std::vector<engine::GameObject*>& objects) {
  // Only the objects that are there count: an empty slot must not pull the centre to the origin.
  engine::Vec3 sum{};
  int count = 0;
  for (const auto* o : objects) {
    if (!o) continue;
    sum += o->transform()->position();
    ++count;
  }
  // With no object to average, the origin is returned instead of dividing by zero.
  if (count == 0) return {};
  return {sum.x / static_cast<float>(count), 0, sum.z / static_cast<float>(count)};
}

bool Utility::IsInView(const engine::Camera& cam, engine::Vec3 postion, float upadge, float downadge, float leftadge,
                       float rightadge) {
  const engine::Vec3 vp = cam.WorldToViewportPoint(postion);
  // The four margins are fractions of the view and shrink it from each side: a left margin of 0.1
  // needs x above 0.1. Negative margins widen the area, and a point exactly on the edge is
  // outside.
  return vp.x > leftadge && vp.x < 1 - rightadge && vp.y > downadge && vp.y < 1 - upadge;
}

engine::Vec3 Utility::ProjectToScreen(const engine::Camera& cam, engine::Vec3 world) { return cam.WorldToScreenPoint(world); }
engine::Vec3 Utility::ScreenToWorld(const engine::Camera& cam, engine::Vec3 screen) { return cam.ScreenToWorldPoint(screen); }
engine::Vec3 Utility::ViewToScreen(const engine::Camera& cam, engine::Vec3 viewport) {
  return cam.ViewportToScreenPoint(viewport);
}
engine::Vec3 Utility::WorldToView(const engine::Camera& cam, engine::Vec3 world) { return cam.WorldToViewportPoint(world); }

// ---------------------------------------------------------------- animators

float Utility::GetCurAnimationDuration(const engine::Animator& an) { return an.GetCurrentAnimatorStateInfo().length; }

float Utility::GetCurAnimationResidue(const engine::Animator& an) {
  const engine::AnimatorStateInfo info = an.GetCurrentAnimatorStateInfo();
  // A state 2 seconds long at 0.25 has 1.5 seconds left. Once normalizedTime passes 1 the result
  // is negative, so callers that wait on it must allow for that.
  return info.length * (1 - info.normalizedTime);
}

float Utility::GetAnimatorDuration(const engine::Animator& animator, std::string_view animatorName) {
  // Looks up a clip by its own name, and the first match wins; 0 means no clip has it.
  for (const auto& clip : animator.animationClips()) {
    if (clip.name == animatorName) return clip.length;
  }
  return 0;
}

// ---------------------------------------------------------------- other

void Utility::EnumParseError(std::string_view text) {
  // Only logs; the caller still has to choose the value it goes on with.
  engine::Log::Error("'" + std::string(text) + "' names no value of the enumeration");
}

std::string Utility::GenerateSurname() {
  static const char* first[] = {"Ash", "Black", "Brook", "Cald", "Dun", "Fair", "Glen", "Hal", "Kings", "Lang",
                                "Mar", "North", "Oak", "Pem", "Rad", "Stan", "Thorn", "Wes", "Whit", "York"};
  static const char* middle[] = {"", "", "", "er", "en", "el", "in", "an"};
  static const char* last[] = {"ford", "well", "ton", "ley", "by", "wood", "field", "more", "dale", "wick",
                               "son", "ham", "ridge", "stone"};
  auto pick = [](const auto& table) {
    const int n = static_cast<int>(std::size(table));
    // Relies on Range leaving out its upper bound, since n is one past the table's last entry.
    return std::string(table[engine::Random::Range(0, n)]);
  };
  return pick(first) + pick(middle) + pick(last);
}

}  // namespace driftholm

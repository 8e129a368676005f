#include "game/sdk/analytics/AnalyticsLine.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace driftholm {

namespace {
// No character of `text` needs escaping in JSON.
bool Plain(std::string_view text) {
  bool plain = true;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    plain &= c >= 0x20 && c != '"' && c != '\\';
  }
  return plain;
}

template <class T>
void AppendNumber(std::string& out, T value) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) {
      out += "null";
      return;
    }
    // A small whole amount, the usual one, is written as its digits: the shortest form of such
    // a float is exactly those (below 10^4 no exponent form is as short).
    if (value > -10000 && value < 10000 && value == static_cast<T>(static_cast<int>(value)) &&
        !(value == 0 && std::signbit(value))) {
      AppendNumber(out, static_cast<int>(value));
      return;
    }
  }
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}
// The text of the last line sent, kept for the next: a line is built in storage that has room
// already, so sending an event allocates nothing.
// Never destroyed: an event may still be sent while the program exits.
std::string& SpareText() {
  static auto* spare = new std::string;
  return *spare;
}
}  // namespace

AnalyticsLine::AnalyticsLine(std::string_view type) : text_(std::move(SpareText())) {
  text_.clear();
  text_.reserve(160);
  text_ += "{\"type\":";
  Quote(type);
}

void AnalyticsLine::Key(std::string_view key) {
  // A plain key goes in with its comma, quotes and colon in one piece.
  char piece[72];
  if (key.size() <= 64 && Plain(key)) {
    std::size_t n = 0;
    if (first_) {
      first_ = false;
    } else {
      piece[n++] = ',';
    }
    piece[n++] = '"';
    std::memcpy(piece + n, key.data(), key.size());
    n += key.size();
    piece[n++] = '"';
    piece[n++] = ':';
    text_.append(piece, n);
    return;
  }
  if (first_) {
    first_ = false;
  } else {
    text_ += ',';
  }
  Quote(key);
  text_ += ':';
}

AnalyticsLine& AnalyticsLine::Object(std::string_view key) {
  Key(key);
  text_ += '{';
  first_ = true;
  return *this;
}

AnalyticsLine& AnalyticsLine::EndObject() {
  text_ += '}';
  first_ = false;
  return *this;
}

void AnalyticsLine::Quote(std::string_view text) {
  if (text.size() <= 64 && Plain(text)) {
    char piece[66];
    piece[0] = '"';
    std::memcpy(piece + 1, text.data(), text.size());
    piece[text.size() + 1] = '"';
    text_.append(piece, text.size() + 2);
    return;
  }
  text_ += '"';
  // Plain runs go in whole; only the few characters JSON must escape are written one by one.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    text_.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': text_ += "\\\""; break;
      case '\\': text_ += "\\\\"; break;
      case '\n': text_ += "\\n"; break;
      case '\r': text_ += "\\r"; break;
      case '\t': text_ += "\\t"; break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escaped[] = {'\\', 'u', '0', '0', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
        text_.append(escaped, sizeof escaped);
      }
    }
  }
  text_.append(text.data() + run, text.size() - run);
  text_ += '"';
}

void AnalyticsLine::Raw(const AnalyticsValue& value) {
  if (const int* i = std::get_if<int>(&value)) {
    AppendNumber(text_, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    AppendNumber(text_, *f);
  } else if (const double* d = std::get_if<double>(&value)) {
    AppendNumber(text_, *d);
  } else if (const bool* b = std::get_if<bool>(&value)) {
    text_ += *b ? "true" : "false";
  } else {
    Quote(std::get<std::string>(value));
  }
}

AnalyticsLine& AnalyticsLine::Text(std::string_view key, std::string_view value) {
  Key(key);
  Quote(value);
  return *this;
}

AnalyticsLine& AnalyticsLine::Int(std::string_view key, std::int64_t value) {
  Key(key);
  AppendNumber(text_, value);
  return *this;
}

AnalyticsLine& AnalyticsLine::Float(std::string_view key, float value) {
  Key(key);
  AppendNumber(text_, value);
  return *this;
}

AnalyticsLine& AnalyticsLine::Double(std::string_view key, double value) {
  Key(key);
  AppendNumber(text_, value);
  return *this;
}

AnalyticsLine& AnalyticsLine::Bool(std::string_view key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  return *this;
}

AnalyticsLine& AnalyticsLine::Value(std::string_view key, const AnalyticsValue& value) {
  Key(key);
  Raw(value);
  return *this;
}

AnalyticsLine& AnalyticsLine::Texts(std::string_view key, const std::vector<std::string>& values) {
  Key(key);
  text_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text_ += ',';
    Quote(values[i]);
  }
  text_ += ']';
  return *this;
}

AnalyticsLine& AnalyticsLine::Properties(std::string_view key,
                                         const std::vector<std::pair<std::string, AnalyticsValue>>& props) {
  Key(key);
  text_ += '{';
  for (std::size_t i = 0; i < props.size(); ++i) {
    if (i) text_ += ',';
    Quote(props[i].first);
    text_ += ':';
    Raw(props[i].second);
  }
  text_ += '}';
  return *this;
}

void AnalyticsLine::AppendFloat(std::string& out, float value) { AppendNumber(out, value); }

std::string AnalyticsLine::Close() {
  text_ += '}';
  return std::move(text_);
}

void AnalyticsLine::SendTo(platform::AnalyticsService service) {
  text_ += '}';
  platform::AnalyticsSinks::Get(service).Write(text_);
  SpareText() = std::move(text_);
}

}  // namespace driftholm

#pragma once
// One analytics event as a JSON object on one line, written straight into a text: events are
// sent on hot paths (every wallet change reports one), so no JSON tree is built for them.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/AnalyticsSink.h"

namespace driftholm {

// A property value of an event: an int, float, double, bool or text.
using AnalyticsValue = std::variant<int, float, double, bool, std::string>;

class AnalyticsLine {
 public:
  // Starts the object with "type": `type`.
  explicit AnalyticsLine(std::string_view type);

  AnalyticsLine& Text(std::string_view key, std::string_view value);
  AnalyticsLine& Int(std::string_view key, std::int64_t value);
  AnalyticsLine& Float(std::string_view key, float value);
  AnalyticsLine& Double(std::string_view key, double value);
  AnalyticsLine& Bool(std::string_view key, bool value);
  AnalyticsLine& Value(std::string_view key, const AnalyticsValue& value);
  AnalyticsLine& Texts(std::string_view key, const std::vector<std::string>& values);
  // A nested object of properties, in the order given.
  AnalyticsLine& Properties(std::string_view key, const std::vector<std::pair<std::string, AnalyticsValue>>& props);
  // A nested object whose members the next calls write, up to EndObject.
  AnalyticsLine& Object(std::string_view key);
  AnalyticsLine& EndObject();

  // Closes the object and hands it to the service's sink.
  void SendTo(platform::AnalyticsService service);
  // Closes the object and gives its text.
  std::string Close();
  // A number as the lines write it.
  static void AppendFloat(std::string& out, float value);

 private:
  void Key(std::string_view key);
  void Quote(std::string_view text);
  void Raw(const AnalyticsValue& value);

  std::string text_;
  bool first_ = false;  // the next member opens an object
};

}  // namespace driftholm

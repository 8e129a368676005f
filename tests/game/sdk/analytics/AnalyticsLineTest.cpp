// The one-line JSON writer of analytics events: what it writes must read back as what was given.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "game/sdk/analytics/AnalyticsLine.h"
#include "game/sdk/analytics/SDKGAAnalytics.h"
#include "platform/AnalyticsSink.h"

using namespace driftholm;

namespace {
template <class T>
std::string Shortest(T value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}
}  // namespace

TEST(AnalyticsLineTest, NumbersAreWrittenInTheirShortestForm) {
  // Whole amounts take a short way; every one must come out as the general form writes it.
  for (int i = -10001; i <= 10001; ++i) {
    const float f = static_cast<float>(i);
    ASSERT_EQ(AnalyticsLine("t").Float("v", f).Close(), "{\"type\":\"t\",\"v\":" + Shortest(f) + "}") << i;
  }
  for (float f : {0.5f, -0.0f, 1e5f, 123456.0f, 16777216.0f, 1e-7f, -2.25f, 9999.5f}) {
    EXPECT_EQ(AnalyticsLine("t").Float("v", f).Close(), "{\"type\":\"t\",\"v\":" + Shortest(f) + "}") << f;
  }
  for (double d : {3.0, -0.0, 100000.0, 0.1, 9999.0}) {
    EXPECT_EQ(AnalyticsLine("t").Double("v", d).Close(), "{\"type\":\"t\",\"v\":" + Shortest(d) + "}") << d;
  }
  EXPECT_EQ(AnalyticsLine("t").Float("v", std::numeric_limits<float>::infinity()).Close(), "{\"type\":\"t\",\"v\":null}");
}

TEST(AnalyticsLineTest, TextsAndKeysReadBackAsGiven) {
  const std::string texts[] = {"", "Wood", "a \"quoted\" word", "back\\slash", "line\nbreak\ttab", std::string("nul\0x", 5),
                               "木材", std::string(64, 'x'), std::string(65, 'y') + "\"" + std::string(70, 'z')};
  for (const auto& text : texts) {
    const std::string line = AnalyticsLine("resource").Text(text, text).Text("itemId", text).Close();
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j.at("type"), "resource");
    EXPECT_EQ(j.at(text), text);
    EXPECT_EQ(j.at("itemId"), text);
    EXPECT_EQ(j.size(), text == "itemId" || text == "type" ? 2u : 3u);
  }
}

TEST(AnalyticsLineTest, ResourceEventsAreTheLinesTheWriterBuilds) {
  // The text around the amount is kept per kind of event: more kinds than are kept, revisited,
  // and texts that need escaping all come out as a line written in full would.
  platform::AnalyticsSinks::UseRecording();
  const char* currencies[] = {"Wood", "Metal", "Coin"};
  for (int i = 0; i < 60; ++i) {
    const bool source = i % 2 == 0;
    const std::string currency = currencies[i % 3];
    const std::string itemType = source ? "Earn" : "Consume";
    const std::string itemId = "channel \"" + std::to_string(i % 23) + "\"";
    const float amount = i % 5 == 0 ? 0.5f * static_cast<float>(i) : static_cast<float>(i * 7);
    SDKGAAnalytics::NewResourceEvent(source, currency, amount, itemType, itemId);
    const auto* ring = platform::AnalyticsSinks::Recording(platform::AnalyticsService::GameAnalytics);
    ASSERT_NE(ring, nullptr);
    ASSERT_FALSE(ring->lines().empty());
    EXPECT_EQ(ring->lines().back(), AnalyticsLine("resource")
                                        .Text("flow", source ? "Source" : "Sink")
                                        .Text("currency", currency)
                                        .Float("amount", amount)
                                        .Text("itemType", itemType)
                                        .Text("itemId", itemId)
                                        .Close())
        << i;
  }
  platform::AnalyticsSinks::UseRecording();
}

#include <gtest/gtest.h>

#include "engine/Json.h"

using namespace driftholm::engine;

namespace {
struct Inner {
  std::string type = "Wood";
  int value = 5;
};
DH_JSON_RECORD(Inner, type, value)

struct Record {
  int initWood = 100;
  float speed = 2.5f;
  std::vector<Inner> items;
  Inner one;
  int reads = 0;
  void OnAfterRead() { ++reads; }
};
DH_JSON_RECORD(Record, initWood, speed, items, one)
}  // namespace

TEST(Json, MissingMembersKeepDefaults) {
  Record r;
  ASSERT_TRUE(ParseRecord(R"({"speed": 4, "items": [{"value": 9}], "unknown": 1})", r));
  EXPECT_EQ(r.initWood, 100);
  EXPECT_FLOAT_EQ(r.speed, 4);
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(r.items[0].type, "Wood");
  EXPECT_EQ(r.items[0].value, 9);
  EXPECT_EQ(r.reads, 1);
}

TEST(Json, WrongTypeKeepsDefaultAndLogs) {
  Log::Clear();
  Record r;
  ASSERT_TRUE(ParseRecord(R"({"initWood": "lots", "speed": 3})", r));
  EXPECT_EQ(r.initWood, 100);
  EXPECT_FLOAT_EQ(r.speed, 3);
  EXPECT_TRUE(Log::Contains("initWood", LogLevel::Error));
}

TEST(Json, BrokenTextGivesDefaultRecordAndErrorLine) {
  Log::Clear();
  Record r;
  r.initWood = 7;
  EXPECT_FALSE(ParseRecord("{\"initWood\": 5,", r, "GameData/global_data"));
  EXPECT_EQ(r.initWood, 100);
  EXPECT_TRUE(Log::Contains("GameData/global_data", LogLevel::Error));
}

TEST(Json, WriteThenReadRoundTrips) {
  Record r;
  r.initWood = 42;
  r.items.push_back({"Metal", 3});
  Record back;
  ASSERT_TRUE(ParseRecord(WriteRecord(r), back));
  EXPECT_EQ(back.initWood, 42);
  ASSERT_EQ(back.items.size(), 1u);
  EXPECT_EQ(back.items[0].type, "Metal");
}

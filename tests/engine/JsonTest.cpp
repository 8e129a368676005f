/*
 * Checks how records declared with DH_JSON_RECORD are read from and written to JSON text. Reading
 * starts from the record's defaults and replaces only what the text supplies in a fitting type;
 * problems go to the shared Log. Writing follows the declared member order and uses the shortest
 * float text, so that a written record reads back with equal values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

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
  // Left out of the list below, so it never reaches the JSON and just counts the calls of
  // OnAfterRead.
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
  // New list elements start from their own defaults too, so the missing type is filled in.
  EXPECT_EQ(r.items[0].type, "Wood");
  EXPECT_EQ(r.items[0].value, 9);
  EXPECT_EQ(r.reads, 1);
}

TEST(Json, WrongTypeKeepsDefaultAndLogs) {
  Log::Clear();
  Record r;
  // A member of the wrong type costs only itself; the members after it are still read.
  ASSERT_TRUE(ParseRecord(R"({"initWood": "lots", "speed": 3})", r));
  EXPECT_EQ(r.initWood, 100);
  EXPECT_FLOAT_EQ(r.speed, 3);
  EXPECT_TRUE(Log::Contains("initWood", LogLevel::Error));
}

TEST(Json, BrokenTextGivesDefaultRecordAndErrorLine) {
  Log::Clear();
  Record r;
  // Neither 7 nor the 5 in the cut-off text may survive: 100 proves that a failed parse resets the
  // whole record.
  r.initWood = 7;
  // The last argument names the source of the text, so that the error line can point to it.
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

namespace {
struct Meter {
  int id = 0;
  float hungerValue = -1;
  float staminaValue = -1;
};
DH_JSON_RECORD(Meter, id, hungerValue, staminaValue)

// Declared out of alphabetical order on purpose.
struct SaveLayout {
  std::vector<int> curSurvivors;
  std::vector<int> worldSurvivors;
  std::vector<Meter> curSurvivorValues;
  std::map<std::string, int> byName;
  OrderedJson extra = OrderedJson::object();
  bool flag = true;
  std::string text = "a\"b";
};
DH_JSON_RECORD(SaveLayout, curSurvivors, worldSurvivors, curSurvivorValues, byName, extra, flag, text)
}  // namespace

TEST(Json, RecordsAreWrittenInDeclarationOrder) {
  SaveLayout s;
  s.curSurvivors = {3, 1};
  s.worldSurvivors = {2};
  s.curSurvivorValues = {{3, 0.1f, 37.3f}, {1, 100, -1}};
  // The map sorts its keys, so a is written before z, while the ordered document below keeps zz
  // before aa as inserted.
  s.byName = {{"z", 1}, {"a", 2}};
  s.extra["zz"] = 1;
  s.extra["aa"] = 2;
  EXPECT_EQ(WriteRecord(s),
            R"({"curSurvivors":[3,1],"worldSurvivors":[2],"curSurvivorValues":[{"id":3,"hungerValue":0.1,)"
            R"("staminaValue":37.3},{"id":1,"hungerValue":100.0,"staminaValue":-1.0}],"byName":{"a":2,"z":1},)"
            R"("extra":{"zz":1,"aa":2},"flag":true,"text":"a\"b"})");
  // Reading is as before: the written text reads back to the same record (a free-form member
  // reads through the plain, sorted document, so it is left out here).
  s.extra = OrderedJson::object();
  SaveLayout back;
  ASSERT_TRUE(ParseRecord(WriteRecord(s), back));
  EXPECT_EQ(back.curSurvivors, s.curSurvivors);
  ASSERT_EQ(back.curSurvivorValues.size(), 2u);
  // Compared exactly, since the shortest text of a float restores the same float.
  EXPECT_EQ(back.curSurvivorValues[0].hungerValue, 0.1f);
  EXPECT_EQ(back.curSurvivorValues[0].staminaValue, 37.3f);
  EXPECT_EQ(back.byName, s.byName);
  // Comparing the texts also covers the members not checked one by one, such as flag and the
  // quoted text.
  EXPECT_EQ(WriteRecord(back), WriteRecord(s));
  // A record kept in an ordered document keeps its order there too.
  OrderedJson doc;
  doc["save"] = s.curSurvivorValues[0];
  EXPECT_EQ(doc.dump(), R"({"save":{"id":3,"hungerValue":0.1,"staminaValue":37.3}})");
}

TEST(Json, FloatsAreWrittenInTheirShortestText) {
  struct Case {
    float value;
    const char* text;
  };
  // Whole values keep a .0, exponents use a small e, unlike ToText, and NaN becomes null because
  // JSON has no such number.
  const Case cases[] = {{0.1f, "0.1"}, {1.5f, "1.5"}, {100.0f, "100.0"}, {-0.25f, "-0.25"},
                        {3.4028235e38f, "3.4028235e+38"}, {1e-7f, "1e-07"}, {NAN, "null"}};
  for (const Case& c : cases) {
    Meter m;
    m.hungerValue = c.value;
    EXPECT_EQ(WriteRecord(m), std::string(R"({"id":0,"hungerValue":)") + c.text + R"(,"staminaValue":-1.0})") << c.text;
  }
}

/*
 * Checks animation curves and colour gradients: evaluation between and outside their keys, the
 * upkeep of key order, and reading and writing as JSON. A curve segment is a cubic shaped by the
 * out tangent of its left key and the in tangent of its right key, and wrap modes first map an
 * outside time back into the keyed span. A gradient blends colour and alpha from two separate key
 * lists. Malformed JSON does not throw here but logs an error and leaves a usable value, which is
 * why the fixture clears the log first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/AnimationCurve.h"
#include "engine/Gradient.h"
#include "engine/Log.h"

using namespace driftholm::engine;
using nlohmann::json;

namespace {

class CurveTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
};

void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

}  // namespace

TEST_F(CurveTest, EvaluatesToTheKeyValuesAtTheKeys) {
  // Key fields run time, value, in tangent, out tangent. The tangents differ on purpose, since
  // they may shape the curve between keys but not its value at a key.
  const AnimationCurve curve{{0, 0.0f, 0, 5}, {0.3f, 1.2f, -2, 4}, {1, -0.5f, 1, 0}};
  for (const Keyframe& k : curve.keys()) EXPECT_FLOAT_EQ(curve.Evaluate(k.time), k.value);
  EXPECT_EQ(curve.length(), 3);
  EXPECT_FLOAT_EQ(curve.lastKeyTime(), 1.0f);
}

TEST_F(CurveTest, LinearTangentsGiveStraightSegments) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f, 2.0f}) EXPECT_NEAR(line.Evaluate(t), 2 * t, 1e-5f);

  // Two segments with different slopes, each straight.
  const AnimationCurve bent{{0, 0, 1, 1}, {1, 1, 1, -2}, {3, -3, -2, -2}};
  EXPECT_NEAR(bent.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_NEAR(bent.Evaluate(2.0f), -1.0f, 1e-5f);
}

TEST_F(CurveTest, EaseInOutIsFlatAtTheEnds) {
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3
  EXPECT_NEAR(ease.Evaluate(0.75f), 1 - 0.15625f, 1e-6f);
  // A straight line would give 0.01 here; the flat start gives about 0.0003.
  EXPECT_LT(ease.Evaluate(0.01f), 0.001f);

  const AnimationCurve flat = AnimationCurve::Constant(0, 2, 7);
  for (float t : {-1.0f, 0.0f, 0.7f, 2.0f, 5.0f}) EXPECT_FLOAT_EQ(flat.Evaluate(t), 7);
}

TEST_F(CurveTest, SteepTangentsOvershootTheKeyedRange) {
  const AnimationCurve pop{{0, 0, 0, 8}, {1, 1, 0, 0}};
  float peak = 0;
  // With an out tangent of 8 the segment is 6t^3 - 13t^2 + 8t, which reaches 1.5 at t = 0.5
  // although the keys stop at 1. Clamping results to the key values would lose this overshoot.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, pop.Evaluate(i / 100.0f));
  EXPECT_GT(peak, 1.4f);
}

TEST_F(CurveTest, WrapModesMapTimesOutsideTheKeys) {
  struct Case {
    WrapMode mode;
    float t;
    float expected;
  };
  // Keyed span 1..3, values 0..1 along a straight line.
  const Case cases[] = {
      {WrapMode::Once, 0.0f, 0.0f},      {WrapMode::Once, 9.0f, 1.0f},
      {WrapMode::Loop, 3.5f, 0.25f},     {WrapMode::Loop, 5.5f, 0.25f},
      {WrapMode::Loop, 0.5f, 0.75f},     {WrapMode::Loop, -2.5f, 0.25f},
      {WrapMode::PingPong, 3.5f, 0.75f}, {WrapMode::PingPong, 5.5f, 0.25f},
      {WrapMode::PingPong, 0.5f, 0.25f}, {WrapMode::PingPong, 7.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.mode)) + " at " + std::to_string(c.t));
    AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
    curve.preWrapMode = curve.postWrapMode = c.mode;
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f);
  }
  // Each end follows its own mode.
  AnimationCurve mixed = AnimationCurve::Linear(0, 0, 1, 1);
  mixed.preWrapMode = WrapMode::Once;
  mixed.postWrapMode = WrapMode::Loop;
  // Once holds the first key's value before the span, while Loop takes 1.25 back to 0.25.
  EXPECT_NEAR(mixed.Evaluate(-0.5f), 0.0f, 1e-6f);
  EXPECT_NEAR(mixed.Evaluate(1.25f), 0.25f, 1e-5f);
}

TEST_F(CurveTest, EmptyAndSingleKeyCurves) {
  AnimationCurve empty;
  EXPECT_EQ(empty.length(), 0);
  EXPECT_FLOAT_EQ(empty.Evaluate(0.5f), 0.0f);
  EXPECT_FLOAT_EQ(empty.lastKeyTime(), 0.0f);

  AnimationCurve one{{0.4f, 3.0f}};
  one.postWrapMode = WrapMode::Loop;  // a span of zero must not divide by it
  for (float t : {-1.0f, 0.4f, 2.0f}) EXPECT_FLOAT_EQ(one.Evaluate(t), 3.0f);
}

TEST_F(CurveTest, KeysStaySortedAndUniqueInTime) {
  // The constructor sorts by time, keeps one of the two keys at time 1 and drops the NaN key,
  // which has no place in the order because NaN compares false with any number.
  AnimationCurve curve{{1, 10}, {0, 0}, {1, 99}, {NAN, 5}};
  ASSERT_EQ(curve.length(), 2);
  EXPECT_FLOAT_EQ(curve[1].value, 10);  // the first key at a time wins

  EXPECT_EQ(curve.AddKey({0.5f, 5}), 1);
  // AddKey returns the index of the new key, or -1 when its time is already taken, in which case
  // the curve is unchanged.
  EXPECT_EQ(curve.AddKey({0.5f, 6}), -1);
  EXPECT_EQ(curve.AddKey({2, 20}), 3);
  EXPECT_FLOAT_EQ(curve.lastKeyTime(), 2.0f);
  // Indices outside the keys are ignored, so the length stays 4.
  curve.RemoveKey(7);
  curve.RemoveKey(-1);
  EXPECT_EQ(curve.length(), 4);
  curve.RemoveKey(3);
  EXPECT_FLOAT_EQ(curve.lastKeyTime(), 1.0f);
}

TEST_F(CurveTest, JsonRoundTrip) {
  AnimationCurve curve{{0, 0, 0, 2.5f}, {0.5f, 1.2f, -1, -1}, {1, 1}};
  curve.preWrapMode = WrapMode::PingPong;
  curve.postWrapMode = WrapMode::Loop;
  const json j = curve;
  EXPECT_EQ(j["postWrapMode"], "Loop");
  EXPECT_EQ(j["keys"][1]["inTangent"], -1.0);
  // Exact equality is fair even for 1.2f, because JSON numbers are held as doubles and a double
  // holds any float exactly.
  EXPECT_EQ(j.get<AnimationCurve>(), curve);
}

TEST_F(CurveTest, MalformedJsonMembersKeepTheirValuesAndLog) {
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
  curve.postWrapMode = WrapMode::Loop;
  // Reading into an existing curve replaces just the members that parse, so one broken member does
  // not affect the others. All three are broken here, and the curve stays equal to a freshly built
  // one.
  from_json(json::parse(R"({"keys": 5, "preWrapMode": "Sideways", "postWrapMode": 2})"), curve);
  EXPECT_EQ(curve, [] {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
    c.postWrapMode = WrapMode::Loop;
    return c;
  }());
  EXPECT_TRUE(Log::Contains("\"keys\" is not an array", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("\"preWrapMode\" is not a wrap mode", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("\"postWrapMode\" is not a wrap mode", LogLevel::Error));

  // A broken key member keeps its default; a key that is no object is skipped.
  Log::Clear();
  // 1e300 is a finite double but too large for a float, so it is refused like a value that is not
  // a number, and the tangent stays at 0.
  const auto parsed = json::parse(
      R"({"keys": [{"time": 0, "value": "high"}, 7, {"time": 1, "value": 2, "outTangent": 1e300}]})")
      .get<AnimationCurve>();
  ASSERT_EQ(parsed.length(), 2);
  EXPECT_EQ(parsed[0], Keyframe(0, 0));
  EXPECT_EQ(parsed[1], Keyframe(1, 2));
  EXPECT_EQ(parsed.postWrapMode, WrapMode::Once);
  EXPECT_TRUE(Log::Contains("\"value\" is not a finite number", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("\"outTangent\" is not a finite number", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("not an object, skipped", LogLevel::Error));

  Log::Clear();
  from_json(json::array(), curve);
  EXPECT_TRUE(Log::Contains("curve is not an object", LogLevel::Error));
}

TEST_F(CurveTest, EmptyGradientIsWhite) {
  const Gradient g;
  ExpectColor(g.Evaluate(0.3f), Color::white());
  // Colour keys alone keep alpha 1; alpha keys alone keep the colour white.
  ExpectColor(Gradient({{Color(1, 0, 0), 0}}, {}).Evaluate(0.5f), Color(1, 0, 0, 1));
  // Halfway between alpha 0.2 and 0.6 is 0.4.
  ExpectColor(Gradient({}, {{0.2f, 0}, {0.6f, 1}}).Evaluate(0.5f), Color(1, 1, 1, 0.4f));
}

TEST_F(CurveTest, GradientBlendsBetweenKeys) {
  // The first colour's own alpha of 0.1 has no effect, as alpha comes from the second list. At 0.3
  // the colour is a quarter of the way from 0.2 to 0.6, giving 0.75 red and 0.25 blue, and alpha
  // has fallen to 0.7.
  const Gradient g({{Color(1, 0, 0, 0.1f), 0.2f}, {Color(0, 0, 1), 0.6f}, {Color(0, 1, 0), 1.0f}},
                   {{1.0f, 0.0f}, {0.0f, 1.0f}});
  struct Case {
    float t;
    Color expected;
  };
  for (Case c : {Case{0.0f, {1, 0, 0, 1}}, Case{0.2f, {1, 0, 0, 0.8f}}, Case{0.3f, {0.75f, 0, 0.25f, 0.7f}},
                 Case{0.8f, {0, 0.5f, 0.5f, 0.2f}}, Case{1.0f, {0, 1, 0, 0}},
                 Case{-3.0f, {1, 0, 0, 1}}, Case{4.0f, {0, 1, 0, 0}}}) {
    SCOPED_TRACE(c.t);
    ExpectColor(g.Evaluate(c.t), c.expected);
  }
}

TEST_F(CurveTest, GradientKeysAreSortedAndClamped) {
  // Times are clamped to 0..1, so 2 becomes 1 and -1 becomes 0, and the red key comes first
  // although it was given last.
  const Gradient g({{Color(0, 0, 1), 2.0f}, {Color(1, 0, 0), -1.0f}}, {});
  ASSERT_EQ(g.colorKeys().size(), 2u);
  EXPECT_FLOAT_EQ(g.colorKeys()[0].time, 0.0f);
  EXPECT_FLOAT_EQ(g.colorKeys()[1].time, 1.0f);
  ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f));
}

TEST_F(CurveTest, FixedGradientHoldsEachKeyUpToItsTime) {
  Gradient g({{Color(1, 0, 0), 0.25f}, {Color(0, 1, 0), 0.75f}}, {});
  g.mode = GradientMode::Fixed;
  ExpectColor(g.Evaluate(0.1f), Color(1, 0, 0));
  // A key's own time still belongs to it, so red holds at exactly 0.25 and green starts just
  // after. Past the last key, its colour goes on.
  ExpectColor(g.Evaluate(0.25f), Color(1, 0, 0));
  ExpectColor(g.Evaluate(0.26f), Color(0, 1, 0));
  ExpectColor(g.Evaluate(0.75f), Color(0, 1, 0));
  ExpectColor(g.Evaluate(0.9f), Color(0, 1, 0));
}

TEST_F(CurveTest, GradientJson) {
  // A colour may be written as an array or as an object, and three components are enough. The
  // single alpha key holds 0.5 over the whole range.
  const auto g = json::parse(R"({
      "colorKeys": [{"color": [1, 0, 0], "time": 0}, {"color": {"r": 0, "g": 0, "b": 1}, "time": 1}],
      "alphaKeys": [{"alpha": 0.5, "time": 0}],
      "mode": "Blend"})").get<Gradient>();
  ExpectColor(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FALSE(Log::Contains("gradient", LogLevel::Error));
  EXPECT_EQ(json(g).get<Gradient>(), g);

  // Broken members log and leave what was there.
  Gradient kept = g;
  from_json(json::parse(R"({"colorKeys": "red", "alphaKeys": [{"alpha": "x", "time": 0.5}], "mode": 1})"),
            kept);
  EXPECT_EQ(kept.colorKeys(), g.colorKeys());
  ASSERT_EQ(kept.alphaKeys().size(), 1u);
  // alphaKeys is an array, so it replaces the old list even though its entry is broken: the bad
  // alpha falls back to 1 and the valid time of 0.5 is kept.
  EXPECT_EQ(kept.alphaKeys()[0], GradientAlphaKey(1.0f, 0.5f));
  EXPECT_EQ(kept.mode, GradientMode::Blend);
  EXPECT_TRUE(Log::Contains("\"colorKeys\" is not an array", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("\"alpha\" is not a finite number", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("\"mode\" is not a gradient mode", LogLevel::Error));

  Log::Clear();
  const auto badColor =
      json::parse(R"({"colorKeys": [{"color": [1, 0], "time": 0}]})").get<Gradient>();
  ExpectColor(badColor.Evaluate(0), Color::white());
  EXPECT_TRUE(Log::Contains("\"color\" is not a colour", LogLevel::Error));
}

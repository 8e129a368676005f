// The screenshot check's readability rules on small hand-made records: texts over texts, texts
// over a picture's edge or under a later one, labels under survivors' bars, cut texts, faint
// texts, placeholders; and what a sheet or a bubble hides is not asked to be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RecordChecks.h"

namespace {

using nlohmann::json;

json Text(const std::string& path, const std::string& text, std::vector<double> rect, std::vector<int> color = {20, 20, 20, 255}) {
  return {{"kind", "text"}, {"path", path}, {"name", path}, {"text", text}, {"rect", rect}, {"ink", rect}, {"color", color},
          {"worldSpace", false}};
}
json Image(const std::string& path, std::vector<double> rect, double alpha = 1, const std::string& sprite = "art") {
  json j{{"kind", "image"}, {"path", path}, {"name", path}, {"rect", rect}, {"alpha", alpha}, {"worldSpace", false}};
  if (!sprite.empty()) j["sprite"] = sprite;
  return j;
}
json Record(std::vector<json> drawn) { return {{"logical", {750, 1334}}, {"drawn", drawn}}; }

bool Mentions(const std::vector<std::string>& problems, const std::string& what) {
  for (const auto& p : problems) {
    if (p.find(what) != std::string::npos) return true;
  }
  return false;
}

TEST(RecordChecksTest, TwoTextsInOnePlaceOverlap) {
  const auto problems = windowcheck::OverlapProblems(Record({Text("a", "Director needed", {100, 100, 200, 30}),
                                                             Text("b", "Back", {250, 95, 100, 40})}));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(Mentions(problems, "overlap"));
  EXPECT_TRUE(windowcheck::OverlapProblems(Record({Text("a", "Upgrade", {100, 100, 200, 30}), Text("b", "Back", {400, 100, 100, 30})}))
                  .empty());
}

TEST(RecordChecksTest, ATextOverAPicturesEdgeOrPartlyUnderALaterOne) {
  // Half on a small icon drawn before it.
  auto problems = windowcheck::OverlapProblems(Record({Image("icon", {90, 100, 40, 40}), Text("t", "Settings", {110, 105, 100, 30})}));
  EXPECT_TRUE(Mentions(problems, "runs over the edge of icon"));
  // Partly under a button drawn after it.
  problems = windowcheck::OverlapProblems(Record({Text("t", "Refresh with diamonds", {100, 100, 230, 30}), Image("button", {200, 80, 200, 40})}));
  EXPECT_TRUE(Mentions(problems, "is partly under button"));
  // On its own button that stands over the icon: its ground is the button.
  problems = windowcheck::OverlapProblems(
      Record({Image("icon", {90, 100, 40, 40}), Image("button", {80, 90, 300, 60}), Text("t", "Settings", {110, 105, 100, 30})}));
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The guide's hand over the task it points at, drawn after it.
  problems = windowcheck::OverlapProblems(Record({Text("Tasks/Desc", "Raise the Salvage Rail", {100, 100, 230, 30}),
                                                  Image("UIRoot/UINoviceGuidance/HandGuide", {200, 80, 80, 80})}));
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The HUD's finger over the label of the button it points at.
  problems = windowcheck::OverlapProblems(Record({Text("FunctionalPanel/ExplorBtn/Label", "Expedition", {600, 700, 120, 30}),
                                                  Image("MainPanel/SafeArea/Finger", {640, 640, 80, 80}, 1, "finger")}));
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(RecordChecksTest, WhatASheetHidesIsNotRead) {
  // A text under an opaque sheet drawn after it, and a picture the sheet hides before a text.
  const auto problems = windowcheck::OverlapProblems(Record({Text("hud", "300", {100, 1250, 60, 30}), Image("hudIcon", {90, 1250, 40, 40}),
                                                             Image("sheet", {0, 0, 750, 1334}, 0.97, ""),
                                                             Text("title", "Survivors", {100, 1240, 300, 60})}));
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(RecordChecksTest, ALabelUnderASurvivorsBarIsReported) {
  json label{{"kind", "label"}, {"path", "Camp/label"}, {"name", "Camp"}, {"text", "Camp Lv.1"}, {"rect", {300, 600, 100, 32}},
             {"worldSpace", true}};
  json bar{{"kind", "graphic"}, {"path", "bar"}, {"name", "bar"}, {"rect", {320, 610, 60, 12}}, {"worldSpace", true}};
  EXPECT_TRUE(Mentions(windowcheck::OverlapProblems(Record({label, bar})), "is under bar"));
  EXPECT_TRUE(windowcheck::OverlapProblems(Record({bar, label})).empty()) << "the label drawn over the bar reads";
}

TEST(RecordChecksTest, ACutTextIsReported) {
  json t = Text("t", "300/2000", {600, 1200, 100, 35});
  t["cut"] = true;
  EXPECT_TRUE(Mentions(windowcheck::CutProblems(Record({t})), "is cut by its box"));
  EXPECT_TRUE(windowcheck::CutProblems(Record({Text("t", "300/2000", {100, 100, 200, 40})})).empty());
}

TEST(RecordChecksTest, AFaintTextIsReportedAndADarkOneOnLightIsNot) {
  // A 100x100 picture, all pale blue; the text's box lies in its middle.
  std::vector<std::uint8_t> rgba(100 * 100 * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 213;
    rgba[i + 1] = 225;
    rgba[i + 2] = 247;
    rgba[i + 3] = 255;
  }
  const windowcheck::Pixels picture{100, 100, rgba.data()};
  json record = Record({Text("t", "Fishing Deck", {30, 40, 40, 20}, {255, 255, 255, 255})});
  record["logical"] = {100, 100};
  const auto faint = windowcheck::ContrastProblems(record, picture);
  ASSERT_EQ(faint.size(), 1u);
  EXPECT_TRUE(Mentions(faint, "has a contrast of 1.32:1"));
  record["drawn"][0]["color"] = {40, 52, 80, 255};
  EXPECT_TRUE(windowcheck::ContrastProblems(record, picture).empty());
  const int white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
  EXPECT_NEAR(windowcheck::ContrastRatio(white, black), 21.0, 1e-9);
}

TEST(RecordChecksTest, APlaceholderIsReported) {
  json i = Image("fx", {10, 10, 40, 40}, 1, "buildLevelUp");
  i["placeholder"] = true;
  EXPECT_TRUE(Mentions(windowcheck::PlaceholderProblems(Record({i})), "draws the placeholder of buildLevelUp"));
}

}  // namespace

#pragma once
// What a player cannot read on the frame the window's painter draws now: the record's
// readability problems, any text that is not one of the language pack's (a raw key, a
// not-found text) and, in Chinese, a cost that reads in English.
// DRIFTHOLM_SCENARIO_SHOTS=DIR keeps the frame's picture and record there under `name`.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "PackTexts.h"
#include "RecordChecks.h"
#include "engine/Resources.h"
#include "window/FramePainter.h"
#include "window/ShotRecord.h"

namespace driftholm::window {

inline std::vector<std::string> LookAtFrame(FramePainter& painter, const std::string& name) {
  painter.drawer().SetRecording(true);
  painter.Paint();
  painter.drawer().SetRecording(false);
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_TRUE(painter.ReadPixels(rgba, w, h));
  const nlohmann::json record = ShotRecord(painter, w, h);
  if (const char* dir = std::getenv("DRIFTHOLM_SCENARIO_SHOTS")) {
    std::filesystem::create_directories(dir);
    const std::string file = std::string(dir) + "/" + name + ".png";
    stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4);
    std::ofstream(file + ".json") << record.dump(1) << "\n";
  }
  std::vector<std::string> problems = windowcheck::ReadabilityProblems(record, {w, h, rgba.data()});
  const std::string language = record.value("language", std::string("English"));
  windowcheck::PackTexts pack;
  std::string why;
  EXPECT_TRUE(pack.LoadPack((engine::Resources::DataDir() / "Language" / (language + ".json")).string(), &why)) << why;
  pack.AddLanguageNames((engine::Resources::DataDir() / "GameData" / "Language_Setting.json").string());
  for (const auto& d : record["drawn"]) {
    if (!d.contains("text")) continue;
    const std::string text = d["text"];
    if (!pack.Allowed(text)) problems.push_back("\"" + text + "\" is not a text of the " + language + " pack");
    if (language == "ChineseSimplified" && d.value("path", std::string()).find("Cost") != std::string::npos &&
        !windowcheck::HasChinese(text)) {
      for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
          problems.push_back("the cost \"" + text + "\" reads in English");
          break;
        }
      }
    }
  }
  return problems;
}

}  // namespace driftholm::window

/*
 * Tests the language data in two ways. The shipped files are loaded through LanguageManager, and
 * each key in the key tables must have a text in the Chinese and the English pack. Then a
 * temporary copy of the data folder is broken in one place per case, and CheckDataFolder must
 * report that damage in words that name it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/G.h"
#include "game/world/DataFolderCheck.h"
#include "game/ui/LanguageManager.h"
#include "support/GameFixture.h"

namespace driftholm {
namespace {

using engine::Json;
using engine::SystemLanguage;

// The shipped language files.
class ShippedLanguageTest : public testing::WorldFixture {};

TEST_F(ShippedLanguageTest, BothPacksLoadAndTheKeyTablesAreFilled) {
  // Set before this test asks for the manager, which is expected to take its language from the
  // device.
  engine::DeviceLanguage::Override(SystemLanguage::ChineseSimplified);
  LanguageManager* m = LanguageManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->NowLanguageType, SystemLanguage::ChineseSimplified);
  // The key tables hold keys, not texts: a field such as Toast_NO_WOOD contains its own name, and
  // GetNewLanguage turns that key into the text of the current language.
  const LanguageTextData& keys = G::dc().Ltext;
  EXPECT_EQ(keys.TextData.Prepareloading_Loading, "Prepareloading_Loading");
  EXPECT_EQ(keys.ToastData.Toast_NO_WOOD, "Toast_NO_WOOD");
  EXPECT_EQ(keys.ButtonData.Button_OK, "Button_OK");
  EXPECT_FALSE(keys.startConfig.offlineMaxTimeTips.title.empty());
  EXPECT_EQ(m->GetNewLanguage(keys.ToastData.Toast_NO_WOOD), "木材不足");
  EXPECT_EQ(G::GetResourcesLanguage(ResourcesType::Diamond), "钻石");
  EXPECT_EQ(m->GetNewLanguage("BuildName_Kitchen"), "厨房");
  for (const auto& entry : keys.AllKeys()) {
    // Covers the current pack, Chinese here; the next check looks into the English dictionary
    // directly, so no change of language is needed.
    EXPECT_NE(m->GetNewLanguage(entry.key), kLanguageNotFound) << entry.field;
    EXPECT_NE(m->EnglishDic.count(entry.key), 0u) << entry.field;
  }
}

// Puts the whole report into the failure message, so a case that fails shows what was reported
// instead.
std::string Joined(const DataCheckReport& report) {
  std::string all;
  for (const auto& line : report.lines()) all += line + "\n";
  return all;
}

// A copy of the data folder that a case breaks in one place.
class LanguageDataCheckTest : public ::testing::Test {
 protected:
  // Called for each case, not once per test: removing the old copy first keeps one case's damage
  // from reaching the next.
  void Fresh() {
    engine::Log::Clear();
    // The process id and the test name keep test programs that run at the same time out of each
    // other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("driftholm_langcheck_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(DRIFTHOLM_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Takes a path relative to the copy, without ".json", and rewrites the file with the change
  // applied; the shipped data stays untouched.
  void Edit(const std::string& path, const std::function<void(Json&)>& change) {
    const auto file = dir_ / (path + ".json");
    std::ifstream in(file);
    Json j = Json::parse(in);
    change(j);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // checker reads it.
    std::ofstream(file) << j.dump(1);
  }
  std::filesystem::path dir_;
};

TEST_F(LanguageDataCheckTest, BrokenLanguageFilesAreReported) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(Json&)> change;
    const char* expected;
  };
  // Builds a change that removes the first entry whose Type is `key`. A key that is not found
  // leaves the file as it was, and the case then fails for want of a report.
  auto dropKey = [](const char* key) {
    return [key](Json& j) {
      auto& datas = j["datas"];
      for (auto it = datas.begin(); it != datas.end(); ++it) {
        if ((*it)["Type"] == key) {
          datas.erase(it);
          // Erasing invalidates the iterator, so the loop must not go on.
          return;
        }
      }
    };
  };
  // `expected` is a fragment of the report. Where a text is dropped from a pack, it names the
  // language, the key and the table that needs it.
  const Case cases[] = {
      {"text missing from Chinese", "Language/ChineseSimplified", dropKey("Toast_NO_WOOD"),
       "the ChineseSimplified pack has no text for 'Toast_NO_WOOD' (LanguageText/UIToastData Toast_NO_WOOD)"},
      {"value key missing from English", "Language/English", dropKey("Button_FishingStart"),
       "the English pack has no text for 'Button_FishingStart' (UIButtonLanguage)"},
      {"key table field missing", "LanguageText/UITextData", [](Json& j) { j.erase("Text_Wood"); }, "Text_Wood has no key"},
      {"key table names an unknown key", "LanguageText/UIButtonData", [](Json& j) { j["Button_OK"] = "Button_Okay"; },
       "no text for 'Button_Okay'"},
      {"misspelt key table field", "LanguageText/UIToastData", [](Json& j) { j["Toast_NO_WOOOD"] = "x"; }, "unknown member"},
      {"duplicate language", "GameData/Language_data",
       [](Json& j) { j["languageCorrespondings"].push_back(j["languageCorrespondings"][0]); }, "'English' is listed twice"},
      {"pack missing", "GameData/Language_data", [](Json& j) { j["languageCorrespondings"][1]["LanguageJson"] = "Language/Klingon"; },
       "'Language/Klingon' cannot be read"},
      {"not a language", "GameData/Language_data", [](Json& j) { j["languageCorrespondings"][1]["Language"] = "Chinese Simplified"; },
       "'Chinese Simplified' is not a language name"},
      {"default without pack", "GameData/Language_Setting", [](Json& j) { j["languageVersion"]["versionStr"] = "French"; },
       "the default language 'French' has no pack"},
      {"offered without pack", "GameData/Language_Setting",
       [](Json& j) { j["languageInformation"].push_back({{"LanguageName", "German"}, {"des", "Deutsch"}, {"fontName", "x"}}); },
       "'German' is offered but has no pack"},
      {"no English font", "GameData/Language_Setting", [](Json& j) { j["languageInformation"].erase(0); }, "no font for English"},
      {"duplicate key in a pack", "Language/English", [](Json& j) { j["datas"].push_back(j["datas"][0]); }, "appears twice"},
  };
  for (const auto& c : cases) {
    // Adds the case's name to a failure, since all cases share the same check below.
    SCOPED_TRACE(c.name);
    Fresh();
    Edit(c.file, c.change);
    const DataCheckReport report = CheckDataFolder(dir_);
    // Looks for the expected words anywhere in the report, so further lines caused by the same
    // damage do no harm.
    EXPECT_TRUE(report.Mentions(c.expected)) << Joined(report);
  }
}

}  // namespace
}  // namespace driftholm

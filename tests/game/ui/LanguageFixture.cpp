/*
 * Gives a test its own throwaway copy of the shipped data folder and swaps the language files in
 * it for tiny packs with known texts. Set-up points the engine at the copy and writes the packs
 * before the world starts, and tear-down undoes this in reverse order. Tests can rewrite more
 * files, restart the runtime or register the missing font in between.
 */
#include "LanguageFixture.h"

#include <fstream>
#include <unistd.h>

#include "engine/Assets.h"
#include "engine/Resources.h"
#include "game/core/ResourceMgr.h"

namespace driftholm::testing {

using engine::Json;

void LanguageFixture::SetUp() {
  previousDir_ = engine::Resources::DataDir();
  // The process id and the test name keep test processes that run side by side out of each other's
  // folders.
  dir_ = std::filesystem::temp_directory_path() /
         ("driftholm_lang_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // An aborted run may have left this folder behind, and the copy below fails on files that
  // already exist.
  std::filesystem::remove_all(dir_);
  std::filesystem::copy(DRIFTHOLM_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
  engine::Resources::SetDataDir(dir_);

  // Turns {"Apple", "苹果"} into {"Type": "Apple", "Language": "苹果"} inside the "datas" array.
  auto pack = [](std::initializer_list<std::pair<const char*, const char*>> texts) {
    Json datas = Json::array();
    for (const auto& [k, v] : texts) datas.push_back({{"Type", k}, {"Language", v}});
    return Json{{"datas", datas}};
  };
  // French is left out on purpose: tests use it as the language without a pack.
  WriteData("GameData/Language_data",
            {{"languageCorrespondings",
              {{{"Language", "English"}, {"LanguageJson", "Language/English"}},
               {{"Language", "ChineseSimplified"}, {"LanguageJson", "Language/ChineseSimplified"}},
               {{"Language", "Japanese"}, {"LanguageJson", "Language/Japanese"}}}}});
  // Japanese has no entry here, so its font name falls back to the English "Latin".
  WriteData("GameData/Language_Setting",
            {{"languageInformation",
              {{{"LanguageName", "English"}, {"des", "English"}, {"fontName", "Latin"}},
               {{"LanguageName", "ChineseSimplified"}, {"des", "简体中文"}, {"fontName", "CJK"}}}},
             {"languageVersion", {{"versionStr", "English"}}}});
  WriteData("Language/English", pack({{"Apple", "Apple"}, {"Banana", "Banana"}, {"OnlyEnglish", "english only"},
                                      {"Prepareloading_Loading", "Loading..."}, {"Button_OK", "OK"},
                                      {"Text_Wood", "Wood"}}));
  WriteData("Language/ChineseSimplified", pack({{"Apple", "苹果"}, {"Banana", "香蕉"}, {"OnlyChinese", "只有中文"},
                                                {"Prepareloading_Loading", "加载中..."}, {"Button_OK", "好的"},
                                                {"Text_Wood", "木材"}}));
  WriteData("Language/Japanese", pack({{"Apple", "りんご"}}));

  // Runs last, so whatever the world reads while starting comes from the copy.
  WorldFixture::SetUp();
}

void LanguageFixture::TearDown() {
  WorldFixture::TearDown();
  engine::Resources::SetDataDir(previousDir_);
  std::filesystem::remove_all(dir_);
}

void LanguageFixture::WriteData(const std::string& path, const Json& content) {
  std::filesystem::path file = dir_ / (path + ".json");
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk when the call
  // returns.
  std::ofstream(file) << content.dump(1);
}

void LanguageFixture::Restart() {
  // The old runtime must be gone before the next is built; assigning directly would have both
  // alive for a moment. Manager pointers taken earlier are dead afterwards.
  rt.reset();
  rt = std::make_unique<engine::Runtime>();
}

void LanguageFixture::ProvideChineseFont() {
  engine::AssetEntry entry;
  entry.key = ResFolder::FontPath + "/CJK.asset";
  entry.kind = engine::AssetKind::Font;
  entry.source = Json::object();
  entry.name = "CJK";
  engine::Assets::Current().manifest().Add(entry);
}

}  // namespace driftholm::testing

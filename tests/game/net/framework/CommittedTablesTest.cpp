// The tables under data/Bin are generated; this keeps them in step with their sources and
// proves the game reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../tools/tablegen/TableSource.h"
#include "engine/Log.h"
#include "game/net/framework/ConfigBean.h"
#include "game/net/framework/GameDataManager.h"

namespace driftholm::Vext::Client::Config {
namespace {

const std::filesystem::path kData = DRIFTHOLM_DATA_DIR;
// The sources are found relative to the data folder: /x/data gives /x/tools/tablegen/tables. A
// trailing slash would break this, since parent_path would then strip only the slash.
const std::filesystem::path kSources = kData.parent_path() / "tools" / "tablegen" / "tables";

TEST(CommittedTables, MatchWhatTheGeneratorBuildsFromTheirSources) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSources)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const auto built = tablegen::BuildTable(nlohmann::json::parse(in));
    std::ifstream committed(kData / "Bin" / built.assetFile, std::ios::binary);
    // A missing file ends the test here, while differing bytes below only record a failure, so one
    // run can report several stale tables.
    ASSERT_TRUE(committed) << built.assetFile << " is missing; run tablegen";
    // Stream buffer iterators take the bytes unformatted; formatted extraction would skip
    // whitespace bytes and spoil the comparison.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(committed), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, built.bytes) << built.assetFile << " differs from " << entry.path().filename()
                                  << "; run tablegen and commit the result";
    ++checked;
  }
  // Without this count an empty source folder would pass. It has to change when a table source is
  // added or removed.
  EXPECT_EQ(checked, 4);
}

TEST(CommittedTables, LoadWithoutErrors) {
  engine::Log::Clear();
  const auto [ok, error] = GameDataManager::ReloadAll(kData);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
  EXPECT_EQ(ConfigBean::GetBean<t_itemBean>(1)->t_name, "木材");
  EXPECT_EQ(ConfigBean::GetBean<t_itemBean>(104)->t_desc, std::nullopt);
  EXPECT_EQ(ConfigBean::GetBean<t_testBean>(2)->t_mult(), "食物");
  // This is -(2^53 + 1), which a double cannot hold, so a detour through floating point anywhere
  // on the way would show. The next line does the same with the largest 64-bit value.
  EXPECT_EQ(ConfigBean::GetBean<t_testBean>(3)->t_long, -9007199254740993);
  EXPECT_EQ(ConfigBean::GetBean<t_test2Bean>(11)->t_long, 9223372036854775807);
  EXPECT_EQ(ConfigBean::GetBeanList<t_languageBean>()->size(), 6u);
  // Drops the static store so that later tests in this process do not find these tables loaded.
  GameDataManager::ResetInstance();
}

TEST(CommittedTables, GeneratorRefusesBadSources) {
  // Each source has one fault, so a pass cannot come from another check. 2147483648 is one more
  // than a 32-bit signed id can hold.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"unknown table", R"({"table": "t_fooBean", "rows": []})"},
      {"unknown column", R"({"table": "t_itemBean", "rows": [{"t_id": 1, "t_nmae": "typo"}]})"},
      {"missing number", R"({"table": "t_languageBean", "rows": [{"content": "x"}]})"},
      {"number out of range", R"({"table": "t_itemBean", "rows": [{"t_id": 2147483648}]})"},
      {"number given as text", R"({"table": "t_itemBean", "rows": [{"t_id": "1"}]})"},
      {"string given as number", R"({"table": "t_languageBean", "rows": [{"t_id": 1, "content": 5}]})"},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_THROW(tablegen::BuildTable(nlohmann::json::parse(text)), std::exception) << name;
  }
}

}  // namespace
}  // namespace driftholm::Vext::Client::Config

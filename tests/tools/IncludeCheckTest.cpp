/*
 * Runs the include checker over a small source tree that carries its own layers.txt, and compares
 * the problems it reports as exact, ordered lists of text. The table is read first, and the tree
 * is checked only when the table gave no problem. One test takes the committed fixture as it is.
 * The others change a temporary copy whose one planted problem has been removed, so what is
 * reported there comes from what the test wrote.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "IncludeCheck.h"

namespace fs = std::filesystem;
namespace ic = driftholm::includecheck;

namespace {

// Only read from here. Tests that write do so in a copy.
const fs::path kFixture = fs::path(DRIFTHOLM_TESTS_DIR) / "tools" / "fixtures" / "includecheck";

// Plain strings let a whole result be compared at once, so a missing, extra or reordered problem
// fails and is printed readably.
std::vector<std::string> Texts(const std::vector<ic::Problem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(p.Text());
  return out;
}

// The root must hold layers.txt. The bare name passed beside the path is the one expected in
// messages such as "layers.txt:4:". Problems in the table are returned alone, without looking at
// the tree.
std::vector<std::string> CheckFixture(const fs::path& root) {
  ic::Table table;
  auto problems = ic::ReadTable(root / "layers.txt", "layers.txt", table);
  if (problems.empty()) problems = ic::CheckTree(table, root);
  return Texts(problems);
}

// Makes the parent folders first, so a case can name one the fixture lacks. A file already there
// is replaced, which the last test uses to swap the table.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A copy of the fixture to plant more in.
class IncludeCheckTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("driftholm-includecheck-" + std::to_string(::getpid()));
    // Clears what an aborted run may have left under the same process id, since copying onto
    // existing files would fail.
    fs::remove_all(root);
    fs::copy(kFixture, root, fs::copy_options::recursive);
    // If it stayed, its problem would join each list below and the exact comparisons would fail.
    fs::remove(root / "src/game/core/Ledger.h");  // the planted include of the committed tree
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

}  // namespace

TEST(IncludeCheckTest, ThePlantedIncludeIsTheOnlyProblemAndIsNamedByFileAndLine) {
  // The tree also holds what is allowed: includes relative to the file, a need that names every
  // building folder by "*", includes that reach down through what the folders in between need,
  // commented-out includes, a spaced directive and a library in the one folder it is given to.
  EXPECT_EQ(CheckFixture(kFixture),
            std::vector<std::string>{"src/game/core/Ledger.h:4: game/core may not include game/ui (\"game/ui/Hud.h\")"});
}

// The baseline for the cases below: they can expect exactly one problem because the copy starts
// with none.
TEST_F(IncludeCheckTreeTest, WithoutThePlantedIncludeTheTreeIsClean) { EXPECT_TRUE(CheckFixture(root).empty()); }

TEST_F(IncludeCheckTreeTest, EachWrongIncludeIsFound) {
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"a lower folder reaching up", "src/engine/Tick.h", "#pragma once\n#include \"game/core/Wallet.h\"\n",
       "src/engine/Tick.h:2: engine may not include game/core (\"game/core/Wallet.h\")"},
      {"sideways through a relative path", "src/game/ui/Panel.h", "#include \"../buildings/Building.h\"\n",
       "src/game/ui/Panel.h:1: game/ui may not include game/buildings (\"../buildings/Building.h\")"},
      {"a library outside its folder", "src/game/core/Input.h", "#include <vector>\n#include <SDL_events.h>\n",
       "src/game/core/Input.h:2: game/core may not include <SDL_events.h> (only app)"},
      {"a file of no folder", "src/game/shop/Shop.h", "#pragma once\n",
       "src/game/shop/Shop.h:1: is in no folder of the include table"},
      {"one building folder reaching into another", "src/game/buildings/dock/Dock.h",
       "#pragma once\n#include \"game/buildings/camp/Camp.h\"\n",
       "src/game/buildings/dock/Dock.h:2: game/buildings/dock may not include game/buildings/camp "
       "(\"game/buildings/camp/Camp.h\")"},
      {"the window reaching into the game past the view", "src/window/Look.h",
       "#pragma once\n#include \"game/view/Records.h\"\n#include \"game/ui/Hud.h\"\n",
       "src/window/Look.h:3: window may not include game/ui (\"game/ui/Hud.h\")"},
      {"the window reaching the walk behind the view", "src/window/Look.h", "#include \"game/view/scene/Walk.h\"\n",
       "src/window/Look.h:1: window may not include game/view/scene (\"game/view/scene/Walk.h\")"},
      {"a file that does not exist", "src/game/core/Bank.h", "#include \"game/core/Vault.h\"\n",
       "src/game/core/Bank.h:1: includes \"game/core/Vault.h\", which is no file of the tree"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(root / c.file, c.text);
    EXPECT_EQ(CheckFixture(root), std::vector<std::string>{c.problem});
    // A file left behind would add its problem to the next case's list.
    fs::remove(root / c.file);
  }
}

TEST_F(IncludeCheckTreeTest, ATableWithACircleOrAnUnknownNeedIsRefused) {
  Write(root / "layers.txt", "engine\ngame/core engine game/ui\ngame/ui game/core\napp game/ui\n  game/shop\n");
  EXPECT_EQ(CheckFixture(root), (std::vector<std::string>{"layers.txt:4: app needs game/shop, which is no folder of the table",
                                                          "layers.txt:2: game/core and game/ui need each other",
                                                          "layers.txt:3: game/ui and game/core need each other"}));
}

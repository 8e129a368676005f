// The game's program as a player or a script starts it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct GameRun {
  // Stays -1 when the shell did not exit normally, a value that none of the expected codes 0, 1
  // and 2 can match.
  int code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the game with `args` (a shell word list), headless, with a save folder of its own.
GameRun Game(const std::string& args) {
  // Counts the calls within this process; the process id keeps test processes running side by side
  // apart. The third call in process 4711 works in driftholm_app_4711_3.
  static int n = 0;
  const auto base = std::filesystem::temp_directory_path() /
                    ("driftholm_app_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
  std::filesystem::create_directories(base);
  const std::string errFile = (base / "stderr").string();
  // The shell splits `args` into words, so a value that is empty or holds spaces needs its own
  // quotes. `args` follows the built-in flags, which lets a test give --save-dir a second time and
  // expect that one to count. popen hands back standard output alone, so standard error takes the
  // way over a file.
  const std::string command = std::string(DRIFTHOLM_APP_BIN) + " --headless --save-dir " + (base / "save").string() +
                              " " + args + " 2>" + errFile;
  GameRun run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), got);
  // The pipe has been read to its end by now, so the game never waits on a full pipe. pclose waits
  // for the process and returns its wait status, from which the exit code still has to be
  // unpacked.
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* err = std::fopen(errFile.c_str(), "r")) {
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), err)) run.err.append(buffer.data(), got);
    std::fclose(err);
  }
  // Takes the save and the error file with it, so both streams must be in `run` before this.
  std::filesystem::remove_all(base);
  return run;
}

}  // namespace

TEST(AppCommandLine, SecondsItCannotCountAreRefused) {
  // Not finite, far too large, negative, one past a round number, a word, and nothing at all. The
  // single quotes below keep the last one an argument of its own; without them the shell would
  // drop it.
  for (const char* bad : {"inf", "-inf", "nan", "1e300", "-1", "10000001", "ten", ""}) {
    const GameRun run = Game(std::string("--seconds '") + bad + "'");
    // These tests expect 2 for a command line the game refuses, and 1 for a run that was accepted
    // and then failed.
    EXPECT_EQ(run.code, 2) << bad;
    EXPECT_NE(run.err.find("--seconds"), std::string::npos) << bad;
    // "frames" is a key of the summary a run prints at its end, so its absence shows that no run
    // took place.
    EXPECT_TRUE(run.out.find("\"frames\"") == std::string::npos) << bad << ": it must not run";
  }
}

TEST(AppCommandLine, ADataFolderWithoutGameDataIsAnError) {
  const auto empty = std::filesystem::temp_directory_path() / ("driftholm_nodata_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  // One folder that exists but holds nothing, and one below it that was never made.
  for (const std::string& dir : {empty.string(), empty.string() + "/missing"}) {
    const GameRun run = Game("--seconds 1 --data-dir " + dir);
    EXPECT_NE(run.code, 0) << dir;
    EXPECT_NE(run.err.find(dir), std::string::npos) << "the error names the folder: " << run.err;
  }
  std::filesystem::remove_all(empty);
}

namespace {
// A copy of the game's data that a test breaks.
struct DataCopy {
  std::filesystem::path dir;
  // The name holds the process id alone, so one process can have one DataCopy at a time; a second
  // would wipe the first. Real files are copied, not links, so a case can write or delete in here
  // without touching the game's data.
  DataCopy() {
    dir = std::filesystem::temp_directory_path() / ("driftholm_appdata_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(DRIFTHOLM_DATA_DIR, dir, std::filesystem::copy_options::recursive);
  }
  ~DataCopy() { std::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the game starts. An existing file is replaced whole.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const std::string& file) const {
    std::ifstream in(dir / file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
}  // namespace

TEST(AppCommandLine, AStartUpThatCannotFinishGivesUpWithAnError) {
  struct Case {
    const char* name;
    std::function<void(DataCopy&)> breakIt;
    const char* named;  // what the error line must name
  };
  const Case cases[] = {
      {"broken manifest", [](DataCopy& d) { d.Write("assets.json", "{ \"assets\": "); }, "assets.json"},
      {"missing manifest", [](DataCopy& d) { std::filesystem::remove(d.dir / "assets.json"); }, "assets.json"},
      {"no HUD asset",
       [](DataCopy& d) {
         // The key is renamed inside the text, so the manifest stays valid JSON and lacks just
         // this one panel. That separates the case from the broken manifest above.
         std::string text = d.Read("assets.json");
         const std::string entry = "\"Assets/zDriftholm/Resource/UI/MainPanel.prefab\"";
         const auto at = text.find(entry);
         // Without a match, replace would throw on npos. ASSERT returns from this lambda, not from
         // the test around it.
         ASSERT_NE(at, std::string::npos);
         text.replace(at, entry.size(), "\"Assets/zDriftholm/Resource/UI/NotTheHud.prefab\"");
         d.Write("assets.json", text);
       },
       "MainPanel"},
      {"broken world layout", [](DataCopy& d) { d.Write("Scenes/Scene_1.json", "{ \"objects\": [ {"); }, "Scenes/Scene_1.json"},
      {"empty world layout", [](DataCopy& d) { d.Write("Scenes/Scene_1.json", "{ \"objects\": [] }"); },
       "Scenes/Scene_1.json"},
  };
  // The copy lives for one turn of the loop, so each case breaks a fresh one.
  for (const Case& c : cases) {
    DataCopy data;
    c.breakIt(data);
    // Code 1 and the "could not start" line tell giving up from simply playing out the 60 seconds,
    // which would end with 0.
    const GameRun run = Game("--seconds 60 --data-dir " + data.dir.string());
    EXPECT_EQ(run.code, 1) << c.name;
    EXPECT_NE(run.err.find("could not start"), std::string::npos) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << c.name << ": " << run.err;
  }
}

TEST(AppCommandLine, AQuietConsoleAndTheSummaryLast) {
  const GameRun run = Game("--seconds 1");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "") << "warnings and errors only, and a normal run has none";
  ASSERT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.back(), '\n');
  // Starts the search before the final newline, to find the one that ends the line above. For
  // "hi\n{}\n" (6 characters) it starts at index 4, finds index 2, and the summary is what begins
  // at index 3. With a single line it finds nothing and the summary begins at 0.
  const auto last = run.out.rfind('\n', run.out.size() - 2);
  const std::string summary = run.out.substr(last == std::string::npos ? 0 : last + 1);
  EXPECT_EQ(summary.front(), '{');
  EXPECT_NE(summary.find("\"wallSeconds\""), std::string::npos);

  // The world's start-up (some seconds in) leaves its debug lines.
  const GameRun chatty = Game("--seconds 8 --log-level debug");
  EXPECT_EQ(chatty.code, 0);
  EXPECT_NE(chatty.err.find("startup: "), std::string::npos);
  EXPECT_EQ(Game("--seconds 1 --log-level loud").code, 2);
}

TEST(AppCommandLine, ProfilingWithoutAWindowSaysSo) {
  const GameRun run = Game("--seconds 1 --profile");
  // A flag that has nothing to measure is answered with a message, not with a failure.
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.err.find("--profile measures the window"), std::string::npos) << run.err;
}

TEST(AppCommandLine, TheHelpPutsEachNoteUnderItsOwnFlag) {
  const GameRun run = Game("--help");
  EXPECT_EQ(run.code, 0);
  // The note on real time belongs to --server: it follows that flag's line, before --start-time.
  const auto server = run.out.find("  --server URL");
  const auto realTime = run.out.find("keeps to real time");
  const auto start = run.out.find("  --start-time T");
  // These three come before the order checks because npos is the largest value: a missing
  // --start-time would pass as coming after everything else.
  ASSERT_NE(server, std::string::npos) << run.out;
  ASSERT_NE(realTime, std::string::npos) << run.out;
  ASSERT_NE(start, std::string::npos) << run.out;
  EXPECT_LT(server, realTime);
  EXPECT_LT(realTime, start);
}

TEST(AppCommandLine, ARunWhoseSaveCannotBeWrittenFails) {
  const auto base = std::filesystem::temp_directory_path() / ("driftholm_nosave_" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  // A plain file, a path below a plain file and a device cannot serve as a save folder for root
  // either, so these three places hold whoever runs the test.
  std::ofstream(base / "a-file") << "not a folder";
  std::vector<std::string> places = {(base / "a-file").string(), (base / "a-file" / "below").string(), "/dev/null"};
  if (::geteuid() != 0) {
    // A folder the game may not write in (root may write anywhere).
    std::filesystem::create_directories(base / "read-only");
    std::filesystem::permissions(base / "read-only", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    places.push_back((base / "read-only").string());
  }
  for (const std::string& place : places) {
    const GameRun run = Game("--seconds 1 --save-dir " + place);
    EXPECT_EQ(run.code, 1) << place << ": " << run.err;
    EXPECT_NE(run.err.find("could not be saved"), std::string::npos) << place << ": " << run.err;
    // The summary is still printed: the failed save changes the exit code and the error output,
    // not the play.
    EXPECT_NE(run.out.find("\"frames\""), std::string::npos) << place << ": the run itself plays";
  }
  // As root the read-only folder was never made, and the form of permissions without an error code
  // would throw on the missing path.
  std::error_code ignored;
  std::filesystem::permissions(base / "read-only", std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(base);
}

namespace {
// A folder of the test's own that goes with it.
struct TempDir {
  std::filesystem::path dir;
  // The process id is all that is added to `name`, so two that live at once need different names.
  // Whatever an earlier process of the same id left is removed first.
  explicit TempDir(const std::string& name) {
    dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~TempDir() { std::filesystem::remove_all(dir); }
};
}  // namespace

TEST(AppCommandLine, TheDrawListOfAHeadlessRunIsWhatItsLastSecondShows) {
  const TempDir temp("driftholm_drawlist");
  const std::string file = (temp.dir / "list.json").string();
  const GameRun run = Game("--seconds 200 --drawlist " + file);
  ASSERT_EQ(run.code, 0) << run.err;
  // 200 seconds at 60 frames each make 12000 frames.
  EXPECT_NE(run.out.find("\"frames\":12000"), std::string::npos) << "the run plays and ends with its summary";
  std::ifstream in(file);
  // With exceptions turned off, broken or missing text gives a discarded value, which the next
  // line can report as a plain test failure.
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(list.is_discarded()) << "the file is JSON";
  EXPECT_EQ(list["second"], 200.0);
  EXPECT_EQ(list["logical"], (nlohmann::json{750, 1334}));
  EXPECT_EQ(list["language"], "English");
  int buildings = 0, labels = 0, texts = 0;
  for (const nlohmann::json& d : list["drawn"]) {
    ASSERT_EQ(d["rect"].size(), 4u) << d.dump();
    ASSERT_TRUE(d["path"].is_string()) << d.dump();
    const std::string kind = d["kind"];
    // The comparison yields true or false and adds 1 or 0. rfind with position 0 looks at the
    // start alone, so it asks whether the sprite name begins with the prefix.
    buildings += kind == "world" && d.value("sprite", "").rfind("world/building_", 0) == 0;
    labels += kind == "label" && !d.value("text", "").empty();
    // worldSpace is read from text entries alone, since && stops at any other kind; texts placed
    // in the world are not counted as interface.
    texts += kind == "text" && !d["worldSpace"].get<bool>();
  }
  // The raft's buildings with their names, and the interface's words over them.
  EXPECT_GE(buildings, 5);
  EXPECT_GE(labels, 5);
  EXPECT_GT(texts, 0);
}

TEST(AppCommandLine, ADrawListItCannotWriteOrWithAScreenshotIsAnError) {
  const TempDir temp("driftholm_drawlist_bad");
  struct Case {
    std::string args;
    int code;
    const char* says;
  };
  // The first command line is well formed and fails when the file is written, hence 1; the other
  // two are refused as command lines, hence 2. In the last one --drawlist must be the final word:
  // Game() adds just the redirection after it, which the shell removes, so the flag is left
  // without a value.
  const Case cases[] = {
      {"--seconds 1 --drawlist " + (temp.dir / "no-such-folder" / "list.json").string(), 1, "cannot write the draw list"},
      {"--seconds 1 --drawlist " + (temp.dir / "list.json").string() + " --screenshot " + (temp.dir / "shot.png").string(), 2,
       "give one of them"},
      {"--seconds 1 --drawlist", 2, "--drawlist needs a value"},
  };
  for (const Case& c : cases) {
    const GameRun run = Game(c.args);
    EXPECT_EQ(run.code, c.code) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
  }
}

// The command line and the choice of folders for the pack and the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/default_files.h"
#include "platform/headless/headless_platform.h"
#include "shell/folders.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "support/test_game.h"

namespace tavlo {
namespace {

TEST(GameOptions, ParsesTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool ok, window, integer, help;
    int32_t w, h;
  };
  // Later switches override earlier ones, as the two orders of --window and --fullscreen show.
  // --help does not end the parsing, so a bad word after it still fails. Sizes must be complete,
  // with nothing after the height, and at least 320 x 240: 319x240 and 320x239 are each refused
  // for one side alone.
  const Case cases[] = {
      {{}, true, false, false, false, 640, 480},
      {{"--window"}, true, true, false, false, 640, 480},
      {{"--window=800x600"}, true, true, false, false, 800, 600},
      {{"--window", "--fullscreen"}, true, false, false, false, 640, 480},
      {{"--fullscreen", "--window"}, true, true, false, false, 640, 480},
      {{"--integer-scale", "--window"}, true, true, true, false, 640, 480},
      {{"--help"}, true, false, false, true, 640, 480},
      {{"-h"}, true, false, false, true, 640, 480},
      {{"--windowed"}, false, false, false, false, 640, 480},
      {{"window"}, false, false, false, false, 640, 480},
      {{"--window=800"}, false, false, false, false, 640, 480},
      {{"--window=0x600"}, false, false, false, false, 640, 480},
      {{"--window=800x600x"}, false, false, false, false, 640, 480},
      {{"--window=-800x600"}, false, false, false, false, 640, 480},
      {{"--window=x"}, false, false, false, false, 640, 480},
      {{"--window=100x100"}, false, false, false, false, 640, 480},  // unreadably small
      {{"--window=319x240"}, false, false, false, false, 640, 480},
      {{"--window=320x239"}, false, false, false, false, 640, 480},
      {{"--window=320x240"}, true, true, false, false, 320, 240},
      {{"--keep-running", "--window"}, true, true, false, false, 640, 480},
      {{"--help", "--bogus"}, false, false, false, true, 640, 480},
      {{""}, false, false, false, false, 640, 480},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const OptionsResult r = ParseGameOptions(c.args);
    EXPECT_EQ(r.ok, c.ok) << line;
    // The error text is filled exactly when parsing fails, so a caller can rely on either one.
    EXPECT_EQ(r.error.empty(), c.ok) << line;
    // After a failure the options are not compared, so the remaining columns of those rows have no
    // effect.
    if (!c.ok) continue;
    EXPECT_EQ(r.options.window, c.window) << line;
    EXPECT_EQ(r.options.integerScale, c.integer) << line;
    EXPECT_EQ(r.options.help, c.help) << line;
    EXPECT_EQ(r.options.windowWidth, c.w) << line;
    EXPECT_EQ(r.options.windowHeight, c.h) << line;
  }
  // The message has to name the word that was refused, and for a window that is too small, the
  // smallest size allowed.
  EXPECT_NE(ParseGameOptions({"--bogus"}).error.find("--bogus"), std::string::npos);
  EXPECT_NE(ParseGameOptions({"--window=100x100"}).error.find("320x240"), std::string::npos);
  // A plain --window also yields 640 x 480, so the size alone cannot tell whether the player asked
  // for it. This flag can.
  EXPECT_TRUE(ParseGameOptions({"--window=800x600"}).options.windowSizeGiven);
  EXPECT_FALSE(ParseGameOptions({"--window"}).options.windowSizeGiven);
  EXPECT_TRUE(ParseGameOptions({"--keep-running"}).options.keepRunning);
}

TEST(GameOptions, ChoosesTheScaling) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    ScaleMode scale;
  };
  // Sharp is the default and the last --scale wins. A missing, empty or unknown value is an error
  // and does not fall back to the default.
  const Case cases[] = {
      {{}, true, ScaleMode::Sharp},
      {{"--scale=nearest"}, true, ScaleMode::Nearest},
      {{"--scale=linear", "--integer-scale"}, true, ScaleMode::Linear},
      {{"--scale=nearest", "--scale=sharp"}, true, ScaleMode::Sharp},
      {{"--scale=blurry"}, false, ScaleMode::Sharp},
      {{"--scale="}, false, ScaleMode::Sharp},
      {{"--scale"}, false, ScaleMode::Sharp},
  };
  for (const Case& c : cases) {
    const OptionsResult r = ParseGameOptions(c.args);
    // The first row has no arguments, and args[0] on an empty vector is undefined, hence the check
    // before naming the case.
    EXPECT_EQ(r.ok, c.ok) << (c.args.empty() ? "" : c.args[0]);
    if (c.ok) {
      EXPECT_EQ(r.options.scale, c.scale) << (c.args.empty() ? "" : c.args[0]);
    }
  }
  EXPECT_NE(ParseGameOptions({"--scale=blurry"}).error.find("blurry"), std::string::npos);
}

TEST(GameOptions, RecordAndPlaybackTakeAFileEitherWay) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string record, playback;
  };
  // The file may follow as the next word or after an equals sign. In the first form the next word
  // is taken as it is, even if it looks like a switch. Recording and playing back at once is
  // refused, and --recording does not count as --record with something added.
  const Case cases[] = {
      {{"--record", "a.rec"}, true, "a.rec", ""},
      {{"--record=b.rec", "--window"}, true, "b.rec", ""},
      {{"--playback", "--window"}, true, "", "--window"},  // the next word is the file
      {{"--playback=c.rec"}, true, "", "c.rec"},
      {{"--record"}, false, "", ""},
      {{"--record="}, false, "", ""},
      {{"--recording", "x"}, false, "", ""},
      {{"--record", "a", "--playback", "b"}, false, "", ""},
  };
  for (const Case& c : cases) {
    const OptionsResult r = ParseGameOptions(c.args);
    EXPECT_EQ(r.ok, c.ok) << c.args[0];
    if (!c.ok) continue;
    EXPECT_EQ(r.options.record, c.record) << c.args[0];
    EXPECT_EQ(r.options.playback, c.playback) << c.args[0];
  }
}

TEST(GameOptions, TheHelpListsEveryOption) {
  const std::string text = GameOptionsText();
  // This list is kept by hand, so a new option is only covered once its name is added here.
  for (const char* o : {"--fullscreen", "--window", "--integer-scale", "--scale=", "--keep-running",
                        "--record", "--playback", "--help", "Alt+Enter", "F11", "F1"})
    EXPECT_NE(text.find(o), std::string::npos) << o;
}

TEST(GameFolders, PortableCopiesKeepTheirFolderInstalledGamesUseTheDataHome) {
  struct Case {
    const char* what;
    std::string program;
    // Inputs: whether the pack lies beside the program, and whether an installed pack exists.
    bool beside, installed;
    std::string xdg, home;
    std::string pack, data;
    bool perUser;
  };
  // A pack beside the program wins even if an installed one exists, and with neither the program's
  // own folder is used for both. Only an installed pack alone sends the files to the data home: an
  // absolute XDG_DATA_HOME plus tavlo/, otherwise .local/share/tavlo/ under the home folder.
  // Slashes at the end of either must not be doubled.
  const Case cases[] = {
      {"build folder", "/src/build/game/", true, false, "", "/home/p", "/src/build/game/",
       "/src/build/game/", false},
      {"portable copy beside an install", "/opt/tavlo/bin/", true, true, "/x", "/home/p",
       "/opt/tavlo/bin/", "/opt/tavlo/bin/", false},
      {"a lone program", "/tmp/t/", false, false, "", "/home/p", "/tmp/t/", "/tmp/t/", false},
      {"installed, XDG_DATA_HOME set", "/usr/bin/", false, true, "/home/p/data", "/home/p",
       "/usr/share/tavlo/", "/home/p/data/tavlo/", true},
      {"installed, XDG_DATA_HOME with slash", "/usr/bin/", false, true, "/d/", "/home/p",
       "/usr/share/tavlo/", "/d/tavlo/", true},
      {"installed, default data home", "/opt/p/bin/", false, true, "", "/home/p",
       "/opt/p/share/tavlo/", "/home/p/.local/share/tavlo/", true},
      {"installed, relative XDG_DATA_HOME ignored", "/usr/bin/", false, true, "rel", "/home/p/",
       "/usr/share/tavlo/", "/home/p/.local/share/tavlo/", true},
  };
  for (const Case& c : cases) {
    const GameFolders f = ChooseGameFolders(c.program, c.beside, c.installed, c.xdg, c.home);
    EXPECT_EQ(f.packFolder, c.pack) << c.what;
    EXPECT_EQ(f.dataFolder, c.data) << c.what;
    // The installed field reports the layout that was chosen, not the input of the same name: the
    // portable row passes true and expects false.
    EXPECT_EQ(f.installed, c.perUser) << c.what;
    EXPECT_TRUE(f.error.empty()) << c.what;
  }
  // With neither a data home nor a home folder there is no place for the player's files. The
  // result is an error and an empty path, not a guess.
  const GameFolders none = ChooseGameFolders("/usr/bin/", false, true, "", "");
  EXPECT_FALSE(none.error.empty());
  EXPECT_TRUE(none.dataFolder.empty());
}

TEST(GameFolders, InstalledPackSitsBesideTheProgramsFolder) {
  // The last folder of the program path is replaced by share/tavlo/. Repeated slashes at the end
  // count as one, and a program in /bin/ leads to /share/tavlo/ at the root.
  EXPECT_EQ(InstalledPackFolder("/usr/bin/"), "/usr/share/tavlo/");
  EXPECT_EQ(InstalledPackFolder("/scratch/p/bin//"), "/scratch/p/share/tavlo/");
  EXPECT_EQ(InstalledPackFolder("/bin/"), "/share/tavlo/");
}

}  // namespace
}  // namespace tavlo

namespace tavlo {
namespace {

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty vector, so one that
// was not written shows up as a mismatch with the expected bytes.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FirstStart, MakesOnlyTheFilesThatAreNotThere) {
  HeadlessPlatform p;
  // The default settings depend on the code page, so the expected bytes are built from the same
  // platform object that is later passed to WriteMissingDataFiles.
  const SettingsBytes opt = DefaultSettingsFileBytes(p.AnsiCodePage());
  const GameTableBytes table = DefaultGameTableBytes();
  const std::vector<uint8_t> defaultOpt(opt.begin(), opt.end());
  const std::vector<uint8_t> defaultTable(table.begin(), table.end());
  const std::vector<uint8_t> mine = {1, 2, 3};
  struct Case {
    const char* what;
    bool optThere, tableThere, optIsFolder;
  };
  const Case cases[] = {
      {"an empty folder", false, false, false},
      {"settings already there", true, false, false},
      {"the record already there", false, true, false},
      {"both there", true, true, false},
      {"an unreadable settings file (a folder)", false, false, true},
  };
  for (const Case& c : cases) {
    // Made inside the loop so that each case starts with an empty folder and sees no files from
    // the case before.
    test::ScratchDir dir;
    const std::string optPath = dir.File(kSettingsFileName);
    const std::string tablePath = dir.File(kGameTableFileName);
    // The stream is a temporary and closes at the end of the statement, so the three bytes are in
    // the file before WriteMissingDataFiles looks. They equal mine, which shows later whether the
    // file was left alone.
    if (c.optThere) std::ofstream(optPath, std::ios::binary).write("\1\2\3", 3);
    if (c.tableThere) std::ofstream(tablePath, std::ios::binary).write("\1\2\3", 3);
    // A folder under the settings name exists but cannot be read as a file. It must stay a folder,
    // and the record must still be written.
    if (c.optIsFolder) std::filesystem::create_directory(optPath);
    WriteMissingDataFiles(p, p, dir.path());
    if (c.optIsFolder)
      EXPECT_TRUE(std::filesystem::is_directory(optPath)) << c.what;
    else
      EXPECT_EQ(Bytes(optPath), c.optThere ? mine : defaultOpt) << c.what;
    EXPECT_EQ(Bytes(tablePath), c.tableThere ? mine : defaultTable) << c.what;
  }
  // The record holds the 10000 credits every start begins with.
  EXPECT_EQ(DecodeGameTable(table.data(), table.size()).savedCredits, 10000);
}

}  // namespace
}  // namespace tavlo

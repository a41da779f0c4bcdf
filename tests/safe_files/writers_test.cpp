// Every writer of TAVLO against targets that try to trick it: links, a link
// to a setuid file, a FIFO, a folder, a read-only file and a device node.
// Each case also checks that nothing but the file meant was changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "data/file_codec.h"
#include "pack/pack_writer.h"
#include "support/file_state.h"
#include "support/test_game.h"

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::string SettingsFile(int32_t betUnit = 10) {
  Settings s = DefaultSettings(1252);
  s.betUnit = betUnit;
  const SettingsBytes b = EncodeSettingsFile(1252, s, RoundRecord{}, Controller{});
  return Bytes(b.data(), b.size());
}

const std::string kEntry = "entry bytes";

std::string PackFile() {
  const std::vector<uint8_t> pack =
      EncodePack({{"a.txt", std::vector<uint8_t>(kEntry.begin(), kEntry.end())}});
  return Bytes(pack.data(), pack.size());
}

struct Writer {
  const char* name;
  const char* targetName;  // the file the writer writes, in the game folder
  std::string oldContent;  // what a target that may be replaced holds before
  // The command, given the game folder and a scratch folder for inputs.
  std::function<ToolRun(const std::string& dir, const std::string& inputs)> run;
  // Whether the new bytes are what this writer writes.
  std::function<bool(const std::string& bytes)> wrote;
  std::vector<std::string> alsoWritten;  // other files it may make, from the scratch root
};

// The game's exit save of TAVLO.opt, in this process on the headless
// platform, as a run that loaded its files writes it.
ToolRun GameSave(const std::string& dir) {
  TestGame t;
  t.p.programFolder = dir;
  t.g.shell.programFolder = dir;
  t.g.persist.dataLoaded = true;
  t.g.rules.settings = DefaultSettings(1252);
  t.g.rules.settings.betUnit = 40;
  ToolRun r;
  r.status = SaveSettingsFile(t.g) ? 0 : 1;
  for (const std::string& e : t.p.errors) r.err += e + "\n";
  return r;
}

std::vector<Writer> Writers() {
  return {
      {"game save",
       "TAVLO.opt",
       SettingsFile(),
       [](const std::string& d, const std::string&) { return GameSave(d); },
       [](const std::string& b) { return b == SettingsFile(40); },
       {}},
      {"set",
       "TAVLO.opt",
       SettingsFile(),
       [](const std::string& d, const std::string&) {
         return RunTool("tavlo-settings", {"set", d + "TAVLO.opt", "betUnit=20"});
       },
       [](const std::string& b) { return b == SettingsFile(20); },
       {"game/.tavlo.lock", "other/.tavlo.lock"}},
      {"init --force",
       "TAVLO.opt",
       SettingsFile(30),
       [](const std::string& d, const std::string&) {
         return RunTool("tavlo-settings", {"init", d, "--force"});
       },
       [](const std::string& b) { return b == SettingsFile(); },
       {"game/.tavlo.lock", "game/GameTable.dat"}},
      {"pack create",
       "out.dat",
       "an old pack",
       [](const std::string& d, const std::string& in) {
         WriteAll(in + "a.txt", kEntry);
         return RunTool("tavlo-pack", {"create", d + "out.dat", in + "a.txt"});
       },
       [](const std::string& b) { return b == PackFile(); },
       {}},
      {"pack extract",
       "a.txt",
       "an old entry",
       [](const std::string& d, const std::string& in) {
         WriteAll(in + "TAVLO.dat", PackFile());
         return RunTool("tavlo-pack", {"extract", in + "TAVLO.dat", "a.txt", "-o", d});
       },
       [](const std::string& b) { return b == kEntry; },
       {}},
  };
}

struct HostileTarget {
  const char* name;
  // Makes the target at `at`, with the real file (if any) in `other`; false to skip.
  std::function<bool(const std::string& at, const std::string& other, const std::string& old)> make;
  bool replaced;
  mode_t expectMode;     // of the real file afterwards
  const char* errorHas;  // when refused
};

std::vector<HostileTarget> HostileTargets() {
  return {
      {"link",
       [](auto& at, auto& other, auto& old) {
         WriteAll(other + "real", old, 0640);
         return symlink((other + "real").c_str(), at.c_str()) == 0;
       },
       true, 0640, ""},
      {"link to a setuid file",
       [](auto& at, auto& other, auto& old) {
         WriteAll(other + "real", old, 04755);
         return symlink((other + "real").c_str(), at.c_str()) == 0;
       },
       true, 0755, ""},
      {"FIFO", [](auto& at, auto&, auto&) { return mkfifo(at.c_str(), 0644) == 0; }, false, 0,
       "is a FIFO"},
      {"folder",
       [](auto& at, auto&, auto& old) {
         fs::create_directory(at);
         WriteAll(at + "/inside", old);
         return true;
       },
       false, 0, "is a folder"},
      {"0444 file",
       [](auto& at, auto&, auto& old) {
         WriteAll(at, old, 0444);
         return true;
       },
       false, 0, "read-only"},
      {"device node",
       [](auto& at, auto&, auto&) {
         // Like /dev/full, in a scratch folder; only root may make one.
         return geteuid() == 0 && mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
       },
       false, 0, "character device"},
  };
}

TEST(Writers, HostileTargets) {
  for (const Writer& w : Writers()) {
    for (const HostileTarget& t : HostileTargets()) {
      SCOPED_TRACE(std::string(w.name) + " onto a " + t.name);
      ScratchDir root;
      const std::string dir = root.File("game/"), other = root.File("other/"),
                        inputs = root.File("inputs/");
      for (const std::string& d : {dir, other, inputs}) fs::create_directories(d);
      const std::string at = dir + w.targetName;
      if (!t.make(at, other, w.oldContent)) {
        std::printf("[ SKIPPED  ] %s onto a %s: needs root\n", w.name, t.name);
        continue;
      }
      const auto before = FolderState({dir, other});
      const ToolRun r = w.run(dir, inputs);
      ASSERT_FALSE(r.timedOut) << "the writer blocked";
      const auto after = FolderState({dir, other});
      std::vector<std::string> allowed;
      for (const std::string& f : w.alsoWritten) allowed.push_back(root.File(f));
      if (t.replaced) {
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string real = other + "real";
        EXPECT_TRUE(w.wrote(ReadAll(real))) << "the file the link names got the bytes";
        struct stat st {};
        ASSERT_EQ(lstat(real.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, t.expectMode);
        ASSERT_EQ(lstat(at.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is kept";
        allowed.push_back(real);
      } else {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(t.errorHas), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(w.targetName), std::string::npos) << "names the file: " << r.err;
      }
      EXPECT_EQ(StateDifferences(before, after, allowed), "");
    }
  }
}

// A 12 MB file where TAVLO.opt belongs: every subcommand of every tool
// refuses it and leaves it as it was.
TEST(Writers, HugeSettingsFileIsRefusedByEveryTool) {
  ScratchDir root;
  const std::string dir = root.File("game/"), out = root.File("out/");
  fs::create_directories(dir);
  const std::string huge = "RES" + std::string(12 * 1024 * 1024 - 3, '\x5a');
  const std::string opt = dir + "TAVLO.opt";
  WriteAll(opt, huge);
  WriteAll(root.File("a.txt"), "x");
  WriteAll(root.File("TAVLO.dat"), PackFile());
  const struct {
    const char* tool;
    std::vector<std::string> args;
  } runs[] = {
      {"tavlo-settings", {"show", opt}},
      {"tavlo-settings", {"show", opt, "--json"}},
      {"tavlo-settings", {"set", opt, "betUnit=20"}},
      {"tavlo-settings", {"init", dir}},
      {"tavlo-settings", {"init", dir, "--force"}},
      {"tavlo-sim", {"--opt", opt, "--rounds", "1", "--seed", "1", "--strategy", "random"}},
      {"tavlo-frames",
       {"--pack", root.File("TAVLO.dat"), "--opt", opt, "--out", out, "--frames", "1"}},
      {"tavlo-pack", {"list", opt}},
      {"tavlo-pack", {"extract", opt, "a.txt", "-o", out}},
      {"tavlo-pack", {"create", opt, root.File("a.txt")}},
  };
  for (const auto& run : runs) {
    std::string line = run.tool;
    for (const std::string& a : run.args) line += " " + a;
    SCOPED_TRACE(line);
    const auto before = FolderState({dir});
    const ToolRun r = RunTool(run.tool, run.args, 60);
    ASSERT_FALSE(r.timedOut);
    EXPECT_NE(r.status, 0) << r.out.substr(0, 200);
    EXPECT_NE(r.err.find("TAVLO.opt"), std::string::npos) << r.err;
    EXPECT_EQ(
        StateDifferences(before, FolderState({dir}), {dir + ".tavlo.lock", dir + "GameTable.dat"}),
        "");
    EXPECT_EQ(ReadAll(opt), huge);
  }
}

}  // namespace
}  // namespace tavlo::test

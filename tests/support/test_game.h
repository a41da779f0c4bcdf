// A fresh game on the headless platform, in one line:
//   TestGame t;  t.g is the game, t.p its platform.
#pragma once

#include <memory>
#include <string>

#include "game/game.h"
#include "platform/headless/headless_platform.h"

namespace tavlo::test {

struct TestGame {
  HeadlessPlatform p;
  Game g{p};
  TestGame() { SeedRandomWith(g.rng, 12345); }
};

// A fresh empty folder under the system's temporary folder, removed with
// everything in it when the value goes.
class ScratchDir {
 public:
  ScratchDir();
  // Under the given folder instead (e.g. a memory file system for tests that
  // save thousands of times).
  explicit ScratchDir(const std::string& base);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }  // with a trailing "/"
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

}  // namespace tavlo::test

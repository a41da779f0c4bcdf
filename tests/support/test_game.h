// A fresh game on the headless platform, in one line:
//   TestGame t;  t.g is the game, t.p its platform, and t.faults the
//   wrapper between them that can make any call fail.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/fault_injection.h"
#include "platform/headless/headless_platform.h"
#include "shell/shell.h"

namespace tavlo {

// Round states and race phases print as their numbers in failure messages.
inline std::ostream& operator<<(std::ostream& out, RoundState s) {
  return out << static_cast<int32_t>(s);
}
inline std::ostream& operator<<(std::ostream& out, RacePhase p) {
  return out << static_cast<int32_t>(p);
}

}  // namespace tavlo

namespace tavlo::test {

struct TestGame {
  HeadlessPlatform p;
  FaultInjector faults{p};
  Game g{faults};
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

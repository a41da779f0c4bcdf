// Runs an operator tool and waits for it, at most for a while: a tool that
// blocks is killed and reported, never waited for without end.
#pragma once

#include <string>
#include <vector>

namespace tavlo::test {

struct ToolRun {
  int status = -1;  // exit status; -1 when it had to be killed or died of a signal
  bool timedOut = false;
  std::string out, err;
};

// `tool` is a program in the build's bin folder ("tavlo-settings").
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args,
                double timeoutSeconds = 20);
std::string ToolPath(const std::string& tool);

}  // namespace tavlo::test

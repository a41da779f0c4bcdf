// Runs a built tool as a person runs it and waits for it, at most for a
// while: a tool that blocks is killed and reported, never waited for without
// end. The one way the tests start the operator tools.
#pragma once

#include <string>
#include <vector>

namespace tavlo::test {

struct ToolRun {
  int status = -1;  // exit status; -1 when it had to be killed or died of a signal
  bool timedOut = false;
  std::string out, err;
  std::string output;  // out, then err (out alone when RunToolLine drops err)
};

// `tool` is a program in the build's bin folder ("tavlo-settings").
ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args,
                double timeoutSeconds = 20);
std::string ToolPath(const std::string& tool);

// The arguments as a shell splits them (words, and '...' for one word that
// holds spaces). For runs that may take long, a generous bound.
ToolRun RunToolLine(const std::string& tool, const std::string& arguments, bool withStderr = true,
                    double timeoutSeconds = 600);

}  // namespace tavlo::test

#include "support/test_game.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "content/content.h"

namespace tavlo::test {

bool PointAtCell(TestGame& t, int32_t cell) {
  for (int32_t y = 0; y < content::kScreenHeight; ++y)
    for (int32_t x = 0; x < content::kScreenWidth; ++x)
      if (CellAtPoint(t.g, x, y) == cell) {
        t.p.cursorX = x;
        t.p.cursorY = y;
        return true;
      }
  return false;
}

ScratchDir::ScratchDir(const std::string& base) : ScratchFolder("tavlo-test", base) {
  if (!made()) throw std::runtime_error("cannot make a scratch folder");
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ToolPath(const std::string& tool) {
  return std::string(TAVLO_BINARY_DIR) + "/bin/" + tool;
}

namespace {

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  out += '\'';
  return out;
}

}  // namespace

ToolRun RunToolLine(const std::string& tool, const std::string& arguments, Stderr err) {
  std::string command = ShellQuote(ToolPath(tool));
  if (!arguments.empty()) command += " " + arguments;
  command += err == Stderr::Joined ? " 2>&1" : " 2>/dev/null";
  ToolRun r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args, Stderr err) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    line += ShellQuote(a);
  }
  return RunToolLine(tool, line, err);
}

}  // namespace tavlo::test

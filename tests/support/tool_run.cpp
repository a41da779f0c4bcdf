/*
 * Starts a program with its standard output and error on two pipes, gathers both until they close
 * or the deadline passes, and collects the exit status. The form that takes one line splits it
 * into words and hands them to the same runner. A run that cannot start comes back with status -1,
 * no output and timedOut false.
 */
#include "support/tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace tavlo::test {

std::string ToolPath(const std::string& tool) {
  if (tool.find('/') != std::string::npos) return tool;
  return std::string(TAVLO_BINARY_DIR) + "/bin/" + tool;
}

ToolRun RunTool(const std::string& tool, const std::vector<std::string>& args,
                double timeoutSeconds) {
  ToolRun run;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the pipe descriptors themselves out of the child. The dup2 copies on 1 and
  // 2 do not carry the flag, so they stay open there.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  const std::string path = ToolPath(tool);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write ends, or its reads would never reach end of file once the
  // child is gone.
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeoutSeconds * 1000));
  // Both pipes are watched together: draining one to its end first could leave the child blocked
  // on the other when that one fills up.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      run.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // A timeout or an interrupted poll goes back to the top, where the time left is worked out
    // again.
    if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as readable too, because the read that returns 0 is what closes this end
      // and counts it off.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the finished pipe stays in its slot and index 0
        // still means standard output.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A killed run, or one that died of a signal, keeps the default -1.
  if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.output = run.out + run.err;
  return run;
}

ToolRun RunToolLine(const std::string& tool, const std::string& arguments, bool withStderr,
                    double timeoutSeconds) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : arguments) {
    if (c == '\'') {
      quoted = !quoted;
      // A quote opens a word even if nothing is inside it, so '' gives an empty argument, while a
      // 'b c' d gives the three words a, b c and d.
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  ToolRun run = RunTool(tool, words, timeoutSeconds);
  if (!withStderr) run.output = run.out;
  return run;
}

}  // namespace tavlo::test

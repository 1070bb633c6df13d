/*
 * Runs a child process with its standard streams tied to files in a scratch folder, so a large
 * output cannot fill a pipe and stall it. RunCommand writes the input file, forks, waits for the
 * child, then reads both output files back and removes the folder. FindProgram is a separate
 * lookup along PATH.
 */
#include "support/run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velkor_test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    // At the last folder find gives npos, which min turns into the string's size, so start ends
    // one past it and the loop stops. With "/a:/b" start goes 0, 3, 6.
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input, const std::string& folder) {
  namespace fs = std::filesystem;
  static int counter = 0;
  // The process id separates test programs running side by side, the counter separates calls
  // within one.
  const fs::path scratch =
      fs::temp_directory_path() / ("velkor-cmd-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::create_directories(scratch);
  const std::string in_path = (scratch / "in").string();
  const std::string out_path = (scratch / "out").string();
  const std::string err_path = (scratch / "err").string();
  // The unnamed stream closes at the end of this statement, so the input is on disk before the
  // fork.
  std::ofstream(in_path, std::ios::binary) << input;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  CommandResult result;
  int status = 0;
  // A failed fork or a child killed by a signal leaves exit_code at -1.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = Slurp(out_path);
  result.err = Slurp(err_path);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return result;
}

}  // namespace velkor_test

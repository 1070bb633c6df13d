/*
 * Starts a command with fork and execv, gathers its output through a pipe and reaps it, with
 * deadlines on reading and waiting. The constructor sets pid_, and output_fd_ when capturing;
 * Output reads that descriptor, Wait fills status_ once the child is reaped, and the destructor
 * cleans up what is left. RunToEnd ties these together.
 */
#include "window/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace window_test {

Child::Child(const ChildOptions& options) {
  int pipe_fds[2] = {-1, -1};
  // A failed pipe leaves pid_ at -1, so started() is false and Wait returns nothing at once.
  if (options.capture_output && pipe(pipe_fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    for (const auto& [name, value] : options.set_env) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(127);
    if (options.capture_output) {
      dup2(pipe_fds[1], STDOUT_FILENO);
      dup2(pipe_fds[1], STDERR_FILENO);
      close(pipe_fds[0]);
      close(pipe_fds[1]);
    }
    // Comes after the capture step, so quiet wins when both are set.
    if (options.quiet) {
      const int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
      close(null_fd);
    }
    if (options.extra_fd >= 0) dup2(options.extra_fd, 3);
    std::vector<char*> argv;
    for (const auto& arg : options.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so argv[0] is taken as a path, such as one from FindProgram.
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (options.capture_output) {
    // If the parent kept this write end open, read would never report the end of the output.
    close(pipe_fds[1]);
    output_fd_ = pipe_fds[0];
  }
}

Child::~Child() {
  // A set status_ means the child is already reaped and its pid may belong to another process, so
  // it must not be signalled.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_fd_ >= 0) close(output_fd_);
}

std::optional<int> Child::Wait(std::chrono::milliseconds timeout) {
  if (status_) return WIFEXITED(*status_) ? std::optional<int>(WEXITSTATUS(*status_)) : std::nullopt;
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::string Child::Output(std::chrono::milliseconds timeout) {
  std::string out;
  if (output_fd_ < 0) return out;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd watch{output_fd_, POLLIN, 0};
    // Waking every 50 ms lets the loop check the deadline while the child is silent.
    if (poll(&watch, 1, 50) <= 0) continue;
    const ssize_t n = read(output_fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Reading and waiting each get the full timeout, so a call can take about twice that. A code of -1
// means there was no exit code: not started, killed by a signal, or still running, and then ~Child
// kills it.
std::pair<int, std::string> RunToEnd(const ChildOptions& options, std::chrono::milliseconds timeout) {
  ChildOptions captured = options;
  captured.capture_output = true;
  Child child(captured);
  // Read while it runs, so a child with much output cannot block on the pipe.
  std::string output = child.Output(timeout);
  const auto code = child.Wait(timeout);
  return {code.value_or(-1), output};
}

}  // namespace window_test

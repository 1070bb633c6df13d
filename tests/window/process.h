// Child processes for the end-to-end tests: start one with its own
// environment and folder, read what it wrote, wait for it with a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window_test {

struct ChildOptions {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> set_env;  // value "" unsets
  std::string folder;                                        // working folder; empty: the test's own
  bool capture_output = false;                               // stdout and stderr into one pipe
  bool quiet = false;                                        // stdout and stderr to /dev/null
  int extra_fd = -1;                                         // passed on as file descriptor 3 (Xvfb -displayfd)
};

class Child {
 public:
  explicit Child(const ChildOptions& options);
  ~Child();  // kills the child if it still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit code, or nothing when it did not end in time (or was killed).
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // The output until the child closes it (ends), at most for the timeout.
  std::string Output(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  std::optional<int> status_;
};

// The path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);

// Runs a command to its end and returns its exit code and output.
std::pair<int, std::string> RunToEnd(const ChildOptions& options, std::chrono::milliseconds timeout);

}  // namespace window_test

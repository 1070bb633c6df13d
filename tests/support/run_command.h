// Runs a program to its end for command-line tests: its exit code, standard
// output and standard error, with optional standard input.
#pragma once

#include <string>
#include <vector>

namespace velkor_test {

struct CommandResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& input = "",
                         const std::string& folder = "");

}  // namespace velkor_test

// Runs a shell command line as a player or a test script would, and gives back its exit code
// and everything it printed (standard output and errors together).
#pragma once

#include <string>

namespace test_support {

struct RunResult {
  int exit_code = -1;  // -1 when the command could not run or did not exit normally
  std::string output;
};

RunResult RunCommand(const std::string& commandLine);

}  // namespace test_support

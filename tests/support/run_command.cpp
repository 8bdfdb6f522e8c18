/*
 * Runs the line through popen's shell, collects the output until the pipe ends, then takes the
 * exit code from pclose.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace test_support {

RunResult RunCommand(const std::string& commandLine) {
  RunResult r;
  const std::string cmd = commandLine + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p) != nullptr)
    r.output += buf.data();
  const int status = pclose(p);
  // A shell ended by a signal gives -1.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace test_support

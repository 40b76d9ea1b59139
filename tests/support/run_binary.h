// Running the built program the way a board's event or cron does: in a
// directory of its own, in a new session with no terminal, with given
// standard input, capturing standard output and the exit code.
#ifndef QUOLVARN_TESTS_SUPPORT_RUN_BINARY_H_
#define QUOLVARN_TESTS_SUPPORT_RUN_BINARY_H_

#include <string>
#include <vector>

#include "tests/support/built_files.h"
#include "tests/support/temp_dir.h"

namespace quolvarn::testing {

struct RunOptions {
  std::vector<std::string> args;
  std::string directory;                 // working directory; required
  std::string input;                     // standard input (a pipe)
  long file_size_limit = -1;             // RLIMIT_FSIZE in bytes, -1 for none
  std::vector<std::string> environment;  // extra NAME=value pairs
  // Run as a user whom permissions stop (tests/support/unprivileged.h).
  bool unprivileged = false;
};

struct RunResult {
  int exit_code = -1;  // -1 when killed by a signal
  int signal = 0;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs the built quolvarn binary headless (setsid: no controlling terminal).
RunResult RunQuolvarn(const RunOptions& options);
// Runs any program the same way.
RunResult RunProgram(const std::string& program, const RunOptions& options);
// Runs quolvarn-mklog in `directory` with `args`, `input` its standard input.
RunResult RunLogMaker(const std::string& directory,
                      const std::vector<std::string>& args,
                      const std::string& input = {});

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// The names in `directory`, sorted, so that a stray temporary file shows.
std::vector<std::string> Entries(const std::string& directory);

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_RUN_BINARY_H_

/*
 * Runs a program in a forked child and collects what it wrote and how it ended. The child sets up
 * its session, pipes, folder, limits and user before exec, while the parent feeds the input and
 * drains both outputs in one poll loop, then reaps the child. The other run functions only choose
 * the program and options, and the file helpers prepare or inspect what a run works on.
 */
#include "tests/support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tests/support/unprivileged.h"

namespace quolvarn::testing {

// Pipe and fork failures throw in the parent; setup failures in the child come back as exit codes:
// 120 for the folder, 121 for the change of user, 127 for exec.
RunResult RunProgram(const std::string& program, const RunOptions& options) {
  // Made before the child starts, removed when the run is over.
  std::optional<ReachableProgram> copy;
  if (options.unprivileged) copy.emplace(program);
  const std::string& runs = copy.has_value() ? copy->path() : program;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // A child that kept in_pipe[1] would hold its own standard input open and never see its end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1],
                   err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    // Done before the change of user, so entering the folder needs only the test's own rights.
    if (chdir(options.directory.c_str()) != 0) _exit(120);
    // Zero is a real limit; a negative value sets none.
    if (options.file_size_limit >= 0) {
      rlimit limit = {static_cast<rlim_t>(options.file_size_limit),
                      static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const std::string& pair : options.environment) {
      putenv(const_cast<char*>(pair.c_str()));
    }
    if (options.unprivileged && !BecomeUnprivileged()) _exit(121);
    std::vector<char*> argv;
    // The program sees its original path as argv[0], even when the copy runs.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : options.args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(runs.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end of an output pipe, read would never give 0 and the loop
  // below would not finish.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Writing to a child that has closed its input now fails with EPIPE instead of killing the test
  // process.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  size_t written = 0;
  int in_fd = in_pipe[1];
  if (options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  while (out_fd >= 0 || err_fd >= 0) {
    pollfd fds[3];
    int count = 0;
    if (out_fd >= 0) fds[count++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[count++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in_fd) {
        const ssize_t n = write(in_fd, options.input.data() + written,
                                options.input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if (n < 0 || written == options.input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      std::string& sink = fds[i].fd == out_fd ? result.output : result.errors;
      if (n > 0) {
        sink.append(buffer, static_cast<size_t>(n));
      } else {
        // A hang-up without data also ends up here: revents is set, read gives 0, and the
        // descriptor leaves the next poll.
        close(fds[i].fd);
        (fds[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit code 3 gives {3, 0}; death by SIGKILL gives {-1, 9}.
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

RunResult RunQuolvarn(const RunOptions& options) {
  return RunProgram(QUOLVARN_BINARY, options);
}

RunResult RunLogMaker(const std::string& directory,
                      const std::vector<std::string>& args,
                      const std::string& input) {
  RunOptions options;
  options.directory = directory;
  options.args = args;
  options.input = input;
  return RunProgram(QUOLVARN_MKLOG_BINARY, options);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  // stat follows links, so a dangling link counts as absent.
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quolvarn::testing

/*
 * Runs code without root's rights in a forked child, since a process that gives up root this way
 * cannot take it back. The parent keeps its user and reads the result from the exit status.
 * Without root, the user stays and programs are not copied.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace quolvarn::testing {

bool RunsAsRoot() { return geteuid() == 0; }

uid_t UnprivilegedUser() { return RunsAsRoot() ? kNobody : geteuid(); }

std::string UnprivilegedUserName() {
  const passwd* entry = getpwuid(UnprivilegedUser());
  return entry != nullptr ? entry->pw_name : "?";
}

bool BecomeUnprivileged(gid_t extra_group) {
  if (!RunsAsRoot()) return true;
  const gid_t groups[] = {extra_group};
  // setuid comes last because setgroups and setgid still need root's rights; the chain stops at
  // the first call that fails.
  return setgroups(extra_group != 0 ? 1 : 0, groups) == 0 &&
         setgid(kNoGroup) == 0 && setuid(kNobody) == 0;
}

int RunAsUnprivileged(const std::function<int()>& body, gid_t extra_group) {
  std::fflush(nullptr);  // nothing buffered to be written twice
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // When the switch fails, body is not run and the child exits with 99.
    const int code = BecomeUnprivileged(extra_group) ? body() : 99;
    std::fflush(nullptr);
    _exit(code);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit status keeps only the low 8 bits: a body returning 256 reads as 0 here.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunAsUnprivileged(int (*body)(const std::string&), const std::string& arg,
                      gid_t extra_group) {
  return RunAsUnprivileged([&] { return body(arg); }, extra_group);
}

ReachableProgram::ReachableProgram(const std::string& program)
    : path_(program) {
  if (!RunsAsRoot()) return;
  chmod(folder_.path().c_str(), 0755);
  path_ = folder_.Join(std::filesystem::path(program).filename().string());
  std::filesystem::copy_file(program, path_);
  chmod(path_.c_str(), 0755);
}

}  // namespace quolvarn::testing

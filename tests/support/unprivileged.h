// Runs as a user whom file permissions stop, for the tests of refusals:
// the tests' own user, or "nobody" when the tests run as root, whom no
// permission stops. What runs as that user must lie where that user may
// go, and the build may lie in a folder only its owner may enter (a home
// folder, one made by mktemp -d): programs are run from a copy in a folder
// that every user may enter.
#ifndef QUOLVARN_TESTS_SUPPORT_UNPRIVILEGED_H_
#define QUOLVARN_TESTS_SUPPORT_UNPRIVILEGED_H_

#include <sys/types.h>

#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace quolvarn::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Whether the tests run as root, so that runs "as a user whom permissions
// stop" switch to nobody.
bool RunsAsRoot();
// The user of such runs, and that user's login name.
uid_t UnprivilegedUser();
std::string UnprivilegedUserName();

// Makes this process (a child of the tests) that user, with no group but
// its own and `extra_group` (0: none); nothing when the tests are not
// root. False when that failed.
bool BecomeUnprivileged(gid_t extra_group = 0);

// Runs `body` in a child process as that user and gives the child's exit
// code, `body`'s result, or -1 when it did not end normally. GoogleTest
// failures in the child are printed there but not counted here: a body
// that asserts returns ::testing::Test::HasFailure().
int RunAsUnprivileged(const std::function<int()>& body, gid_t extra_group = 0);
int RunAsUnprivileged(int (*body)(const std::string&), const std::string& arg,
                      gid_t extra_group = 0);

// A program as that user may run it: when the tests are root, a copy in a
// folder of its own that every user may enter, removed with this;
// otherwise the program itself.
class ReachableProgram {
 public:
  explicit ReachableProgram(const std::string& program);
  ReachableProgram(const ReachableProgram&) = delete;
  ReachableProgram& operator=(const ReachableProgram&) = delete;
  const std::string& path() const { return path_; }

 private:
  TempDir folder_;
  std::string path_;
};

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_UNPRIVILEGED_H_

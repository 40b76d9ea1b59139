// What the file layer's unit tests share: the names in a folder, a file
// written the way the bulletin writer writes one, and a write under a
// file-size limit; runs as a user whom permissions stop are in
// unprivileged.h.
#ifndef QUOLVARN_TESTS_SUPPORT_FILE_LAYER_H_
#define QUOLVARN_TESTS_SUPPORT_FILE_LAYER_H_

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "files/text_file.h"
#include "tests/support/unprivileged.h"

namespace quolvarn::testing {

inline constexpr gid_t kBoardGroup = 12345;  // a group of no account here
inline constexpr uid_t kStranger = 12345;    // nor a user

// Every name in `folder`.
inline std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// What the bulletin writer does with a file, start to end. Gives the DOS
// number, which a child also exits with.
inline int WriteNew(const std::string& path) {
  TextFile text;
  DosError result = text.Create(path);
  if (result == dos::kOk) result = text.WriteLine("new");
  if (result == dos::kOk) result = text.Close();
  return DosNumber(result);
}

inline bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Writes 5000 bytes to `path` in a child whose files may hold only 1000
// (a full disk, as the file layer sees it); gives the DOS number of the
// write or the close, or -1 when the child did not end normally.
inline int WriteUnderAFileSizeLimit(const std::string& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    TextFile text;
    if (text.Create(path) != dos::kOk) _exit(1);
    DosError result = text.Write(std::string(5000, 'x'));
    if (result == dos::kOk) result = text.Close();
    _exit(DosNumber(result));
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_FILE_LAYER_H_

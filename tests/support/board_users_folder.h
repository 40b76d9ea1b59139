// A folder of the board's user (nobody) beside a folder only root may
// enter, for the tests that root's runs are never steered by that user's
// settings and links. Made by a test that runs as root.
#ifndef QUOLVARN_TESTS_SUPPORT_BOARD_USERS_FOLDER_H_
#define QUOLVARN_TESTS_SUPPORT_BOARD_USERS_FOLDER_H_

#include <string>

#include "tests/support/temp_dir.h"

namespace quolvarn::testing {

// Whose the board folder is: the board user's, where root's run becomes
// that user, or root's and shared as /tmp is (sticky, everybody may add
// to it), where root stays root and the links of other users are what
// guards it.
enum class BoardFolder { kBoardUsers, kRootsShared };

class BoardUsersFolder {
 public:
  // `board` (nobody's, 0755, or root's, 01777) and `secret` (root's, 0700),
  // side by side in a folder every user may enter; `secret` holds
  // `root_file`, the file of root's that the links lead to, named
  // `root_name`, with `root_text` in it.
  explicit BoardUsersFolder(const std::string& root_text,
                            const std::string& root_name = "root-file",
                            BoardFolder board = BoardFolder::kBoardUsers);
  BoardUsersFolder(const BoardUsersFolder&) = delete;
  BoardUsersFolder& operator=(const BoardUsersFolder&) = delete;

  // A folder of nobody's (0755) named `name` in the board folder; gives its
  // path.
  std::string NobodysFolder(const std::string& name) const;
  // A file of nobody's named `name` in the board folder, holding `bytes`;
  // gives its path.
  std::string NobodysFile(const std::string& name,
                          const std::string& bytes) const;
  // A link of nobody's named `name` in the board folder, leading to `to`;
  // gives its path.
  std::string NobodysLink(const std::string& name, const std::string& to) const;

  const std::string& board() const { return board_; }
  const std::string& secret() const { return secret_; }
  const std::string& root_file() const { return root_file_; }

 private:
  TempDir top_;
  std::string board_;
  std::string secret_;
  std::string root_file_;
};

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_BOARD_USERS_FOLDER_H_

// Root works as the board's user: run by root in a folder of another user,
// or with settings that another user owns, the program becomes that user
// for good before it reads anything of the board, so that the settings can
// reach only what that user could.
#ifndef QUOLVARN_CONFIG_BOARD_USER_H_
#define QUOLVARN_CONFIG_BOARD_USER_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace quolvarn {

// What the switch asks of the system: the running user, the owners of the
// current folder and of its names, the user database, and the calls that
// give up root.
class UserSystem {
 public:
  virtual ~UserSystem() = default;
  virtual uid_t EffectiveUser() = 0;
  // The owner and group of `name` in the current folder, the name itself
  // (a link counts as its own) or, with `follow`, what it leads to. 0 or
  // the errno.
  virtual int OwnerOf(const std::string& name, bool follow, uid_t& uid,
                      gid_t& gid) = 0;
  // The names of the current folder, "." and ".." aside. 0 or the errno.
  virtual int Names(std::vector<std::string>& names) = 0;
  // The user `uid` in the user database: the login name, the primary group
  // and every group the user belongs to (the primary one among them).
  // False when the database does not know the user.
  virtual bool FindUser(uid_t uid, std::string& name, gid_t& gid,
                        std::vector<gid_t>& groups) = 0;
  // setgroups, setgid and setuid: 0 or the errno.
  virtual int SetGroups(const std::vector<gid_t>& groups) = 0;
  virtual int SetGroup(gid_t gid) = 0;
  virtual int SetUser(uid_t uid) = 0;
};

// The user `uid` in the user database files `passwd` and `group` (laid out
// as /etc/passwd and /etc/group): the first entry of the uid gives the name
// and the primary group; the groups are that one and every group whose
// members list the name, as initgroups finds them. False when no entry has
// the uid.
bool FindUserIn(const char* passwd, const char* group, uid_t uid,
                std::string& name, gid_t& gid, std::vector<gid_t>& groups);

// How the switch went: nothing to do (not root, or root's own board),
// done, or failed with the reason.
struct UserSwitch {
  bool switched = false;
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
  // The user as a message names them, and whose the board was found to be
  // ("the current folder", "the settings file ...").
  std::string user;
  std::string whose;
  // Empty unless the switch failed; then what to tell the operator.
  std::string failure;
};

// Root in a folder of another user (or in root's folder whose
// QUOLVARN.CFG, in any capitalisation, belongs to another user) becomes
// that user: the uid, the primary group and the groups from the user
// database, or the file's uid and gid and no other group when the database
// does not know the uid. It checks that root cannot come back. A run that
// is not root's asks the system nothing more.
UserSwitch SwitchToBoardUser(UserSystem& system);

// SwitchToBoardUser on the real system, whose user database is /etc/passwd
// and /etc/group, read directly (the C library's name service is not there
// in a static build): "" when done or nothing to do, else the line that
// names the user and the reason.
std::string BecomeTheBoardsUser();

// BecomeTheBoardsUser, a failure being the failure stop with 5 and that
// line, before anything is read.
void WorkAsTheBoardsUser();

}  // namespace quolvarn

#endif  // QUOLVARN_CONFIG_BOARD_USER_H_

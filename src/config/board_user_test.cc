/*
 * These tests drive SwitchToBoardUser through a fake UserSystem that answers from preset maps and
 * logs each call as a short string, so no test needs root or changes who the test process is. A
 * test fills in the folder's owner, the names and the known users, runs the switch once, then
 * compares the returned UserSwitch and the log. Since the log keeps order, it shows which lookups
 * were made and where a failing run stopped. FindUserIn is tested apart from the fake, on passwd
 * and group files written to a temporary directory.
 */
#include "config/board_user.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

// Both ids default to 0, so a FakeUsers whose folder is left unset stands for a folder of root's.
struct Owner {
  uid_t uid = 0;
  gid_t gid = 0;
};

// As the FindUser contract asks, `groups` has to list the primary `gid` too.
struct KnownUser {
  std::string name;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

// A system whose folder, names and users are given, and which writes down
// the calls that change who the process is.
class FakeUsers final : public UserSystem {
 public:
  // Starts as root. A successful SetUser overwrites it, so after a run it tells which user the
  // process ended up as.
  uid_t euid = 0;
  Owner folder;
  std::map<std::string, Owner> names;  // as they stand
  // Read only when OwnerOf follows links. A name without an entry here falls back to `names`, as a
  // plain file leads to itself.
  std::map<std::string, Owner> leads;  // what the links among them lead to
  std::map<uid_t, KnownUser> users;
  // This and the three failing_ fields hold the errno to return, 0 meaning success. This one
  // applies to "." alone.
  int folder_error = 0;
  int failing_setgroups = 0;
  int failing_setgid = 0;
  int failing_setuid = 0;
  bool root_comes_back = false;
  std::vector<std::string> calls;

  uid_t EffectiveUser() override {
    calls.push_back("geteuid");
    return euid;
  }
  int OwnerOf(const std::string& name, bool follow, uid_t& uid,
              gid_t& gid) override {
    // Logged before the lookup, so a name that turns out to be missing still shows in the expected
    // calls, such as "lstat QUOLVARN.CFG" ahead of "list".
    calls.push_back((follow ? "stat " : "lstat ") + name);
    Owner owner;
    if (name == ".") {
      if (folder_error != 0) return folder_error;
      owner = folder;
    } else if (follow && leads.count(name) != 0) {
      owner = leads[name];
    } else if (names.count(name) != 0) {
      owner = names[name];
    } else {
      return ENOENT;
    }
    uid = owner.uid;
    gid = owner.gid;
    return 0;
  }
  int Names(std::vector<std::string>& listed) override {
    calls.push_back("list");
    for (const auto& [name, owner] : names) listed.push_back(name);
    return 0;
  }
  bool FindUser(uid_t uid, std::string& name, gid_t& gid,
                std::vector<gid_t>& groups) override {
    calls.push_back("find " + std::to_string(uid));
    // The outputs stay untouched here, so the caller still holds the gid that OwnerOf gave and can
    // fall back on it.
    if (users.count(uid) == 0) return false;
    name = users[uid].name;
    gid = users[uid].gid;
    groups = users[uid].groups;
    return true;
  }
  int SetGroups(const std::vector<gid_t>& groups) override {
    // An empty list leaves the bare word "setgroups", which is how the case of the unknown user
    // shows that every supplementary group was dropped.
    std::string call = "setgroups";
    for (const gid_t group : groups) call += " " + std::to_string(group);
    calls.push_back(call);
    return failing_setgroups;
  }
  int SetGroup(gid_t gid) override {
    calls.push_back("setgid " + std::to_string(gid));
    return failing_setgid;
  }
  int SetUser(uid_t uid) override {
    calls.push_back("setuid " + std::to_string(uid));
    // Mirrors the kernel's refusal to give root back. With euid 0, "setuid 1000" passes and sets
    // euid to 1000; the following "setuid 0" then gets EPERM, which the switch takes as success.
    // With root_comes_back set, that second call succeeds instead.
    if (uid == 0 && euid != 0 && !root_comes_back) return EPERM;
    if (failing_setuid != 0) return failing_setuid;
    euid = uid;
    return 0;
  }
};

const KnownUser kBbs = {"bbs", 100, {100, 20, 44}};

// Who the run becomes, and the calls it takes to get there.
TEST(BoardUser, RootBecomesTheOwnerOfTheBoard) {
  struct {
    const char* what;
    Owner folder;
    std::map<std::string, Owner> names;
    std::map<std::string, Owner> leads;
    bool known;
    std::vector<std::string> calls;
    std::string whose;
  } cases[] = {
      {"a folder of the board's user",
       {1000, 1000},
       {{"QUOLVARN.CFG", {0, 0}}},
       {},
       true,
       {"geteuid", "stat .", "find 1000", "setgroups 100 20 44", "setgid 100",
        "setuid 1000", "setuid 0"},
       "the current folder"},
      {"a user the database does not know: the folder's group, no other",
       {1000, 1234},
       {},
       {},
       false,
       {"geteuid", "stat .", "find 1000", "setgroups", "setgid 1234",
        "setuid 1000", "setuid 0"},
       "the current folder"},
      {"root's folder, the settings in a DOS board's capitals",
       {0, 0},
       {{"laston.dat", {0, 0}}, {"Quolvarn.Cfg", {1000, 1000}}},
       {},
       true,
       {"geteuid", "stat .", "lstat QUOLVARN.CFG", "list", "lstat Quolvarn.Cfg",
        "find 1000", "setgroups 100 20 44", "setgid 100", "setuid 1000",
        "setuid 0"},
       "the settings file \"Quolvarn.Cfg\""},
      {"root's folder, root's link to the user's settings",
       {0, 0},
       {{"QUOLVARN.CFG", {0, 0}}},
       {{"QUOLVARN.CFG", {1000, 1000}}},
       true,
       {"geteuid", "stat .", "lstat QUOLVARN.CFG", "stat QUOLVARN.CFG",
        "find 1000", "setgroups 100 20 44", "setgid 100", "setuid 1000",
        "setuid 0"},
       "the settings file \"QUOLVARN.CFG\""},
      {"root's folder, the exact name, which is the one read",
       {0, 0},
       {{"QUOLVARN.CFG", {1000, 1000}}, {"QUOLVARN.cfg", {2000, 2000}}},
       {},
       true,
       {"geteuid", "stat .", "lstat QUOLVARN.CFG", "find 1000",
        "setgroups 100 20 44", "setgid 100", "setuid 1000", "setuid 0"},
       "the settings file \"QUOLVARN.CFG\""},
      {"root's folder, no exact name: other capitals in byte order",
       {0, 0},
       {{"Quolvarn.cfg", {1000, 1000}}, {"quolvarn.cfg", {2000, 2000}}},
       {},
       true,
       {"geteuid", "stat .", "lstat QUOLVARN.CFG", "list", "lstat Quolvarn.cfg",
        "find 1000", "setgroups 100 20 44", "setgid 100", "setuid 1000",
        "setuid 0"},
       "the settings file \"Quolvarn.cfg\""},
  };
  for (const auto& c : cases) {
    FakeUsers system;
    system.folder = c.folder;
    system.names = c.names;
    system.leads = c.leads;
    // Without this entry FindUser fails, and the switch keeps the folder's gid: 1234 in the second
    // case, where a known user would get 100.
    if (c.known) system.users[1000] = kBbs;
    const UserSwitch done = SwitchToBoardUser(system);
    EXPECT_TRUE(done.switched) << c.what;
    EXPECT_EQ(done.failure, "") << c.what;
    EXPECT_EQ(done.uid, 1000u) << c.what;
    EXPECT_EQ(done.user, c.known ? "the user \"bbs\"" : "the user with id 1000")
        << c.what;
    EXPECT_EQ(done.whose, c.whose) << c.what;
    // Compares the whole sequence, so a changed order fails too. setgroups and setgid must precede
    // setuid, because a process that has given up root may no longer make them freely.
    EXPECT_EQ(system.calls, c.calls) << c.what;
    EXPECT_EQ(system.euid, 1000u) << c.what;
  }
}

// A run that is not root's asks nothing beyond who it is: no user database,
// no look at the folder. Root in its own board, with its own settings (or
// none), stays root.
TEST(BoardUser, NoSwitchAsksNothingMore) {
  FakeUsers user;
  user.euid = 1000;
  // The folder belongs to a third user, so only the check for root can be what prevents a switch
  // here.
  user.folder = {2000, 2000};
  EXPECT_FALSE(SwitchToBoardUser(user).switched);
  EXPECT_EQ(user.calls, std::vector<std::string>{"geteuid"});

  for (const bool with_settings : {true, false}) {
    FakeUsers root;
    if (with_settings) root.names = {{"quolvarn.cfg", {0, 0}}};
    // Another user's file whose name merely begins with the settings name. The comparison needs
    // equal lengths, 16 characters against 12, so it must not cause a switch.
    root.names["QUOLVARN.CFG.old"] = {1000, 1000};
    const UserSwitch done = SwitchToBoardUser(root);
    EXPECT_FALSE(done.switched) << with_settings;
    EXPECT_EQ(done.failure, "") << with_settings;
    EXPECT_EQ(root.euid, 0u) << with_settings;
    for (const std::string& call : root.calls) {
      // rfind with position 0 matches only at the start, so this rules out setgroups, setgid and
      // setuid in one check.
      EXPECT_EQ(call.rfind("set", 0), std::string::npos) << call;
    }
  }
}

// Each step that fails stops the switch there with the user and the
// reason; so does a root that could come back.
TEST(BoardUser, AFailedStepIsTheFailureWithTheUserAndTheReason) {
  const std::string prefix =
      "cannot become the user \"bbs\", the owner of the current folder, to "
      "run as that user: ";
  struct {
    const char* what;
    int setgroups, setgid, setuid;
    bool root_comes_back;
    std::string told;
    // Proves that nothing ran after the failing step: with setgid giving EINVAL the log ends at
    // "setgid 100", and no setuid follows.
    std::string last_call;
  } cases[] = {
      {"setgroups", EPERM, 0, 0, false, "setgroups: Operation not permitted",
       "setgroups 100 20 44"},
      {"setgid", 0, EINVAL, 0, false, "setgid: Invalid argument", "setgid 100"},
      {"setuid", 0, 0, EAGAIN, false,
       "setuid: Resource temporarily unavailable", "setuid 1000"},
      {"root comes back", 0, 0, 0, true,
       "root's rights were still there after setuid", "setuid 0"},
  };
  for (const auto& c : cases) {
    FakeUsers system;
    system.folder = {1000, 1000};
    system.users[1000] = kBbs;
    system.failing_setgroups = c.setgroups;
    system.failing_setgid = c.setgid;
    system.failing_setuid = c.setuid;
    system.root_comes_back = c.root_comes_back;
    const UserSwitch done = SwitchToBoardUser(system);
    EXPECT_FALSE(done.switched) << c.what;
    EXPECT_EQ(done.failure, prefix + c.told) << c.what;
    EXPECT_EQ(system.calls.back(), c.last_call) << c.what;
  }

  // The owner lookup itself fails, before any user is known, so the message has no user to name
  // and does not share the prefix above.
  FakeUsers unseen;
  unseen.folder_error = EIO;
  EXPECT_EQ(SwitchToBoardUser(unseen).failure,
            "cannot tell whose the current folder is, to run as that user: "
            "Input/output error");
  EXPECT_EQ(unseen.calls, (std::vector<std::string>{"geteuid", "stat ."}));
}

// The user database as initgroups reads it: the first entry of the uid,
// the primary group and every group that lists the name among its members
// (whole names only), each once; lines that are not entries pass.
TEST(BoardUser, TheUserDatabaseGivesTheNameAndEveryGroup) {
  testing::TempDir dir;
  // For uid 1000, "broken line" has too few fields and "1000x" is not a number, so the bbs line is
  // the first match. The scan stops there and never reaches bbs-again with its group 200.
  testing::WriteFileBytes(dir.Join("passwd"),
                          "root:x:0:0:root:/root:/bin/sh\n"
                          "broken line\n"
                          "odd:x:1000x:100::/:/bin/sh\n"
                          "bbs:x:1000:100:Board:/srv/bbs:/bin/sh\n"
                          "bbs-again:x:1000:200::/:/bin/sh\n"
                          "last:x:1001:101::/:/bin/sh");
  // Starting from {100}, dialout adds 20 and audio adds 44. The bbs2s line holds only longer names
  // containing bbs, users-again repeats 100, and no-gid has an empty id, so these three add
  // nothing.
  testing::WriteFileBytes(dir.Join("group"),
                          "users:x:100:\n"
                          "dialout:x:20:sysop,bbs\n"
                          "bbs2s:x:30:bbs2,xbbs\n"
                          "users-again:x:100:bbs\n"
                          "audio:x:44:bbs,sysop\n"
                          "no-gid:x::bbs\n");
  const std::string passwd = dir.Join("passwd"), group = dir.Join("group");
  std::string name;
  gid_t gid = 0;
  std::vector<gid_t> groups;
  ASSERT_TRUE(
      FindUserIn(passwd.c_str(), group.c_str(), 1000, name, gid, groups));
  EXPECT_EQ(name, "bbs");
  EXPECT_EQ(gid, 100u);
  EXPECT_EQ(groups, (std::vector<gid_t>{100, 20, 44}));
  // The last line without its line end.
  ASSERT_TRUE(
      FindUserIn(passwd.c_str(), group.c_str(), 1001, name, gid, groups));
  EXPECT_EQ(name, "last");
  // The vector still held 100, 20 and 44 from the call before; FindUserIn assigns the list afresh,
  // so none of them carry over.
  EXPECT_EQ(groups, (std::vector<gid_t>{101}));
  EXPECT_FALSE(
      FindUserIn(passwd.c_str(), group.c_str(), 4242, name, gid, groups));
  // A passwd file that cannot be opened yields no entries, so it ends like an unknown uid.
  EXPECT_FALSE(FindUserIn(dir.Join("none").c_str(), group.c_str(), 1000, name,
                          gid, groups));
}

}  // namespace
}  // namespace quolvarn

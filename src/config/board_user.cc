#include "config/board_user.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "files/dos_error.h"
#include "report/failure_stop.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

constexpr std::string_view kSettingsName = "QUOLVARN.CFG";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The fields of one line of /etc/passwd or /etc/group, split at ':'.
std::vector<std::string_view> Fields(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t colon = line.find(':');
    fields.push_back(line.substr(0, colon));
    if (colon == std::string_view::npos) return fields;
    line.remove_prefix(colon + 1);
  }
}

bool Number(std::string_view text, unsigned long& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return true;
}

// Calls `each` with the fields of every line of the database file `path`
// until it gives true.
template <typename Each>
void ForEachEntry(const char* path, Each each) {
  FILE* file = std::fopen(path, "re");
  if (file == nullptr) return;
  char* line = nullptr;
  size_t room = 0;
  while (getline(&line, &room, file) > 0) {
    if (each(Fields(line))) break;
  }
  free(line);
  std::fclose(file);
}

}  // namespace

bool FindUserIn(const char* passwd, const char* group, uid_t uid,
                std::string& name, gid_t& gid, std::vector<gid_t>& groups) {
  bool found = false;
  ForEachEntry(passwd, [&](const std::vector<std::string_view>& f) {
    unsigned long id = 0, primary = 0;
    if (f.size() < 4 || f[0].empty() || !Number(f[2], id) || id != uid ||
        !Number(f[3], primary)) {
      return false;
    }
    name = f[0];
    gid = static_cast<gid_t>(primary);
    found = true;
    return true;
  });
  if (!found) return false;
  groups = {gid};
  ForEachEntry(group, [&](const std::vector<std::string_view>& f) {
    unsigned long id = 0;
    if (f.size() < 4 || !Number(f[2], id)) return false;
    std::string_view members = f[3];
    while (!members.empty()) {
      const size_t comma = members.find(',');
      if (members.substr(0, comma) == name) {
        if (std::find(groups.begin(), groups.end(), id) == groups.end()) {
          groups.push_back(static_cast<gid_t>(id));
        }
        break;
      }
      if (comma == std::string_view::npos) break;
      members.remove_prefix(comma + 1);
    }
    return false;
  });
  return true;
}

namespace {

class RealUserSystem final : public UserSystem {
 public:
  uid_t EffectiveUser() override { return geteuid(); }
  int OwnerOf(const std::string& name, bool follow, uid_t& uid,
              gid_t& gid) override {
    struct stat st;
    if (fstatat(AT_FDCWD, name.c_str(), &st,
                follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
      return errno;
    }
    uid = st.st_uid;
    gid = st.st_gid;
    return 0;
  }
  int Names(std::vector<std::string>& names) override {
    DIR* folder = opendir(".");
    if (folder == nullptr) return errno;
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
      errno = 0;
    }
    const int error = errno;
    closedir(folder);
    return error;
  }
  bool FindUser(uid_t uid, std::string& name, gid_t& gid,
                std::vector<gid_t>& groups) override {
    return FindUserIn("/etc/passwd", "/etc/group", uid, name, gid, groups);
  }
  int SetGroups(const std::vector<gid_t>& groups) override {
    return setgroups(groups.size(), groups.data()) == 0 ? 0 : errno;
  }
  int SetGroup(gid_t gid) override { return setgid(gid) == 0 ? 0 : errno; }
  int SetUser(uid_t uid) override { return setuid(uid) == 0 ? 0 : errno; }
};

// Whether `name` in the current folder is another user's: the name itself
// (a link of that user's) or what it leads to.
bool IsOthers(UserSystem& system, const std::string& name, uid_t& uid,
              gid_t& gid) {
  return (system.OwnerOf(name, false, uid, gid) == 0 && uid != 0) ||
         (system.OwnerOf(name, true, uid, gid) == 0 && uid != 0);
}

// Whose QUOLVARN.CFG a folder of root's holds, when it is not root's: the
// name as written, which is the one read when it is there, else any name
// of it in other capitals (the exact-case lookup first spares the common
// run a listing of the folder). False when it is root's, or not there.
bool SettingsOwner(UserSystem& system, uid_t& uid, gid_t& gid,
                   std::string& whose) {
  const std::string exact(kSettingsName);
  if (system.OwnerOf(exact, false, uid, gid) == 0) {
    // Root's own name is looked at once more, after links.
    const bool others =
        uid != 0 || (system.OwnerOf(exact, true, uid, gid) == 0 && uid != 0);
    if (others) whose = "the settings file " + Quoted(exact);
    return others;
  }
  std::vector<std::string> names;
  // A folder that cannot be listed gives the settings to nobody but root:
  // reading them then fails the same way.
  if (system.Names(names) != 0) return false;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (SameIgnoringCase(name, kSettingsName) &&
        IsOthers(system, name, uid, gid)) {
      whose = "the settings file " + Quoted(name);
      return true;
    }
  }
  return false;
}

}  // namespace

UserSwitch SwitchToBoardUser(UserSystem& system) {
  UserSwitch done;
  if (system.EffectiveUser() != 0) return done;
  uid_t uid = 0;
  gid_t gid = 0;
  if (const int error = system.OwnerOf(".", true, uid, gid); error != 0) {
    done.failure =
        "cannot tell whose the current folder is, to run as that user: " +
        std::string(std::strerror(error));
    return done;
  }
  if (uid != 0) {
    done.whose = "the current folder";
  } else if (!SettingsOwner(system, uid, gid, done.whose)) {
    return done;  // root's own board
  }

  std::string name;
  gid_t primary = 0;
  std::vector<gid_t> groups;
  if (system.FindUser(uid, name, primary, groups)) {
    done.user = "the user " + Quoted(name);
    gid = primary;
  } else {
    done.user = "the user with id " + std::to_string(uid);
    groups.clear();
  }
  done.uid = uid;
  done.gid = gid;
  done.groups = groups;
  const auto failed = [&](const std::string& reason) {
    done.failure = "cannot become " + done.user + ", the owner of " +
                   done.whose + ", to run as that user: " + reason;
    return done;
  };
  // The groups first: once the user is given up, they cannot be.
  if (const int error = system.SetGroups(groups); error != 0) {
    return failed(std::string("setgroups: ") + std::strerror(error));
  }
  if (const int error = system.SetGroup(gid); error != 0) {
    return failed(std::string("setgid: ") + std::strerror(error));
  }
  if (const int error = system.SetUser(uid); error != 0) {
    return failed(std::string("setuid: ") + std::strerror(error));
  }
  // Root's rights are gone only when root cannot be had back.
  if (system.SetUser(0) == 0) {
    return failed("root's rights were still there after setuid");
  }
  done.switched = true;
  return done;
}

std::string BecomeTheBoardsUser() {
  RealUserSystem system;
  const UserSwitch done = SwitchToBoardUser(system);
  return done.failure.empty() ? std::string()
                              : done.failure + "; nothing was read";
}

void WorkAsTheBoardsUser() {
  if (const std::string failure = BecomeTheBoardsUser(); !failure.empty()) {
    StopWithReport(dos::kAccessDenied, {failure});
  }
}

}  // namespace quolvarn

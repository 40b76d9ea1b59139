#include "files/path_resolver.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "files/user_name.h"
#include "text/ascii_case.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

// "." or "..", which name a folder itself or its parent.
bool IsDots(std::string_view part) {
  return (part.size() == 1 || part.size() == 2) && part[0] == '.' &&
         part.back() == '.';
}

std::string UpperCaseOf(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
  return upper;
}

// "C:" and the like: how DOS names a drive.
bool IsDrive(std::string_view part) {
  return part.size() == 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') ||
          (part[0] >= 'a' && part[0] <= 'z'));
}

// The names of a folder that match a part, in byte order, and the one to
// use: the exact name, else the name in capitals, else the first.
struct Matches {
  std::vector<std::string> names;
  size_t taken = 0;
};

void ChooseAmong(std::string_view part, Matches& matches) {
  std::sort(matches.names.begin(), matches.names.end());
  const std::string upper = UpperCaseOf(part);
  size_t taken = matches.names.size();
  for (size_t i = 0; i < matches.names.size(); ++i) {
    if (matches.names[i] == part) {
      taken = i;
      break;
    }
    if (matches.names[i] == upper) taken = i;
  }
  matches.taken = taken < matches.names.size() ? taken : 0;
}

// "2026-12-24 18:05:09", local time.
std::string TimeText(int64_t seconds) {
  const time_t when = static_cast<time_t>(seconds);
  struct tm local;
  char text[32];
  if (localtime_r(&when, &local) == nullptr ||
      strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) {
    return std::to_string(seconds);
  }
  return text;
}

std::string FolderName(const std::string& folder) {
  if (folder.empty() || folder == "." || folder == "./") {
    return "the working folder";
  }
  return "the folder " + Quoted(folder);
}

// The file's name in a found path (the part after the last slash) beside
// a different file whose name differs from it only in capitals: the name
// in capitals is looked at, or in small letters when it is written in
// capitals.
void CheckCompeting(const std::string& path, DirectoryAccess& access,
                    ResolvedPath& result) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t length = path.size() - start;
  if (length == 0 ||
      (path[start] == '.' &&
       (length == 1 || (length == 2 && path[start + 1] == '.')))) {
    return;
  }
  std::string other_path = path;
  char* name = other_path.data() + start;
  bool changed = false;
  for (size_t i = 0; i < length; ++i) {
    const char upper = UpperAscii(name[i]);
    changed |= upper != name[i];
    name[i] = upper;
  }
  if (!changed) {
    for (size_t i = 0; i < length; ++i) {
      const char lower = FoldAscii(name[i]);
      changed |= lower != name[i];
      name[i] = lower;
    }
  }
  // No letters to be in other capitals; else the common case ends at one
  // look that finds nothing.
  if (!changed || !access.Exists(other_path)) return;
  CompetingName competing{path.substr(0, start),
                          path.substr(start),
                          other_path.substr(start),
                          {},
                          {}};
  if (!access.Look(path, competing.taken_facts) ||
      !access.Look(other_path, competing.other_facts)) {
    return;
  }
  // One file under two names (a file system that ignores case, or a link
  // from one to the other) competes with nothing.
  if (competing.taken_facts.device == competing.other_facts.device &&
      competing.taken_facts.inode == competing.other_facts.inode) {
    return;
  }
  result.competing.push_back(std::move(competing));
}

}  // namespace

int DirectoryAccess::ListMatching(const std::string& folder,
                                  std::string_view part,
                                  std::vector<std::string>& names) {
  return List(folder, [&](std::string_view name) {
    if (EqualIgnoringAsciiCase(name, part)) names.emplace_back(name);
  });
}

bool SystemDirectoryAccess::Look(const std::string& path, LookedAtFile& facts) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) {
    return false;
  }
  facts = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
           static_cast<int64_t>(st.st_size),
           static_cast<int64_t>(st.st_mtim.tv_sec)};
  return true;
}

bool SystemDirectoryAccess::Exists(const std::string& path) {
  struct stat st;
  return fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int SystemDirectoryAccess::List(
    const std::string& folder,
    const std::function<void(std::string_view)>& each_name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return errno;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    each_name(name);
  }
  closedir(dir);
  return 0;
}

namespace {

// A part of the path that is not there as written, looked for in its
// folder (the first `folder_length` bytes of the path found so far) in
// other capitals and put in its place. False when no capitalisation of it
// is there: what that tells (a missing DOS drive, a missing folder, a
// folder that may not be read) goes into `result`.
bool FindInOtherCapitals(std::string_view part, bool first, bool last,
                         size_t folder_length, DirectoryAccess& access,
                         ResolvedPath& result) {
  std::string& resolved = result.path;
  const std::string folder =
      folder_length == 0 ? "." : resolved.substr(0, folder_length);
  Matches matches;
  const int error = access.ListMatching(folder, part, matches.names);
  if (error == 0) {
    ChooseAmong(part, matches);
  } else if (error != ENOENT && error != ENOTDIR) {
    // Not a folder that is missing or a file on the way: one that is
    // there and refuses to be read.
    result.unlisted.push_back({folder, std::string(part), error});
  }
  if (matches.names.empty()) {
    if (first && !last && IsDrive(part)) {
      result.missing_drive = std::string(part);
    } else if (!last && error == 0) {
      // A folder on the way, in no capitalisation in a folder that was
      // read: what stops the file's open or creation with 3.
      result.missing_folders.push_back(
          {resolved.substr(0, folder_length), std::string(part)});
    }
    return false;
  }
  resolved.resize(folder_length);
  resolved += matches.names[matches.taken];
  if (matches.names.size() > 1) {
    CaseChoice choice{
        folder, std::string(part), matches.names[matches.taken], {}};
    for (size_t i = 0; i < matches.names.size(); ++i) {
      if (i != matches.taken) choice.others.push_back(matches.names[i]);
    }
    result.choices.push_back(std::move(choice));
  }
  return true;
}

}  // namespace

ResolvedPath ResolvePath(std::string_view written, DirectoryAccess& access,
                         bool missing_as_written) {
  ResolvedPath result;
  std::string path(written);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || (!missing_as_written && access.Exists(path))) {
    if (!path.empty()) CheckCompeting(path, access, result);
    result.path = std::move(path);
    return result;
  }
  std::string& resolved = result.path;
  bool found_nowhere = false;
  bool as_written = true;  // every part so far kept as written
  for (size_t start = 0;;) {
    size_t slash = start;
    while (slash < path.size() && path[slash] != '/') ++slash;
    if (slash == path.size()) slash = std::string::npos;
    const size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string_view part =
        std::string_view(path).substr(start, end - start);
    const size_t folder_length = resolved.size();
    resolved += part;
    // The whole path as written is known to name nothing.
    const bool looked_up = !found_nowhere && !part.empty() && !IsDots(part) &&
                           ((as_written && slash == std::string::npos) ||
                            !access.Exists(resolved));
    if (looked_up) {
      if (FindInOtherCapitals(part, start == 0, slash == std::string::npos,
                              folder_length, access, result)) {
        as_written = false;
      } else {
        found_nowhere = true;
      }
    }
    if (slash == std::string::npos) {
      // The file itself there as written, in a folder found in other
      // capitals.
      if (!looked_up && !found_nowhere)
        CheckCompeting(resolved, access, result);
      break;
    }
    resolved += '/';
    start = slash + 1;
  }
  return result;
}

std::vector<std::string> NoticesOf(const ResolvedPath& resolved,
                                   std::string_view written) {
  std::vector<std::string> notices;
  for (const CaseChoice& choice : resolved.choices) {
    std::string others;
    for (const std::string& other : choice.others) {
      others += others.empty() ? "" : ", ";
      others += Quoted(other);
    }
    notices.push_back("several names in the folder " + Quoted(choice.folder) +
                      " match " + Quoted(choice.written) +
                      " in other capitals: using " + Quoted(choice.taken) +
                      ", not " + others);
  }
  for (const UnlistedFolder& unlisted : resolved.unlisted) {
    notices.push_back("the folder " + Quoted(unlisted.folder) +
                      " may not be read (" + std::strerror(unlisted.error) +
                      "), so " + Quoted(unlisted.written) +
                      " was not looked for in other capitals");
  }
  for (const CompetingName& competing : resolved.competing) {
    const auto facts = [](const LookedAtFile& f) {
      return std::to_string(f.size) + (f.size == 1 ? " byte" : " bytes") +
             ", modified " + TimeText(f.modified);
    };
    notices.push_back("warning: " + FolderName(competing.folder) +
                      " holds both " + Quoted(competing.taken) + " (" +
                      facts(competing.taken_facts) + ") and " +
                      Quoted(competing.other) + " (" +
                      facts(competing.other_facts) +
                      "), two different files: " + Quoted(competing.taken) +
                      ", the name as written, is the one used");
  }
  for (const MissingFolder& missing : resolved.missing_folders) {
    notices.push_back("no capitalisation of the folder " +
                      Quoted(missing.written) + " exists in " +
                      FolderName(missing.parent));
    notices.push_back("make the folder (mkdir -p " +
                      Quoted(missing.parent + missing.written) +
                      ") or correct QUOLVARN.CFG, which leads to " +
                      Quoted(written));
  }
  if (!resolved.missing_drive.empty()) {
    const std::string& drive = resolved.missing_drive;
    notices.push_back("the DOS path " + Quoted(written) +
                      " starts with the drive " + Quoted(drive) +
                      ", and the working folder has no folder " +
                      Quoted(drive));
    notices.push_back(
        "write the Linux path of that folder instead, or link the folder "
        "that is drive " +
        drive + " here: ln -s /path/to/it " + drive);
  }
  return notices;
}

namespace {

// Whether the file name at the end of `path` (which exists, its name
// starting at `start`) has another capitalisation there too: one look, as
// CheckCompeting takes it, at the name in capitals, or in small letters
// where it is written in capitals; none where it holds no letter.
bool OtherCapitalisationExists(const std::string& path, size_t start) {
  bool small = false;
  bool capital = false;
  for (size_t i = start; i < path.size(); ++i) {
    small |= path[i] >= 'a' && path[i] <= 'z';
    capital |= path[i] >= 'A' && path[i] <= 'Z';
  }
  if (!small && !capital) return false;
  char other[4096];
  if (path.size() >= sizeof other) return true;  // let the full check see
  std::memcpy(other, path.c_str(), path.size() + 1);
  for (size_t i = start; i < path.size(); ++i) {
    other[i] = small ? UpperAscii(other[i]) : FoldAscii(other[i]);
  }
  struct stat st;
  return fstatat(AT_FDCWD, other, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

std::string ResolveBoardPath(std::string_view written,
                             std::vector<std::string>& notices,
                             FolderListings* listings) {
  // The usual case first: the name there as written, alone in its
  // capitals. Anything else is resolved in full.
  bool missing = false;
  {
    std::string path(written);
    size_t start = 0;  // where the file name begins
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '\\') path[i] = '/';
      if (path[i] == '/') start = i + 1;
    }
    struct stat st;
    missing = path.empty() ||
              fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
    if (!missing && !OtherCapitalisationExists(path, start)) {
      notices.clear();
      return path;
    }
  }
  ResolvedPath resolved;
  if (listings != nullptr) {
    ListedDirectoryAccess access(*listings);
    resolved = ResolvePath(written, access, missing);
  } else {
    SystemDirectoryAccess access;
    resolved = ResolvePath(written, access, missing);
  }
  if (resolved.choices.empty() && resolved.unlisted.empty() &&
      resolved.competing.empty() && resolved.missing_folders.empty() &&
      resolved.missing_drive.empty()) {
    notices.clear();  // the usual case: nothing to tell
  } else {
    notices = NoticesOf(resolved, written);
  }
  return std::move(resolved.path);
}

}  // namespace quolvarn

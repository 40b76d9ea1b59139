#include "files/path_resolver.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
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

}  // namespace

bool SystemDirectoryAccess::Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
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

ResolvedPath ResolvePath(std::string_view written, DirectoryAccess& access) {
  ResolvedPath result;
  std::string path(written);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || access.Exists(path)) {
    result.path = std::move(path);
    return result;
  }
  std::string& resolved = result.path;
  bool found_nowhere = false;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string_view part =
        std::string_view(path).substr(start, end - start);
    const size_t folder_length = resolved.size();
    resolved += part;
    const bool looked_up = !found_nowhere && !part.empty() && part != "." &&
                           part != ".." && !access.Exists(resolved);
    if (looked_up) {
      const std::string folder =
          folder_length == 0 ? "." : resolved.substr(0, folder_length);
      Matches matches;
      const int error = access.List(folder, [&](std::string_view name) {
        if (EqualIgnoringAsciiCase(name, part)) {
          matches.names.emplace_back(name);
        }
      });
      if (error == 0) {
        ChooseAmong(part, matches);
      } else if (error != ENOENT && error != ENOTDIR) {
        // Not a folder that is missing or a file on the way: one that is
        // there and refuses to be read.
        result.unlisted.push_back({folder, std::string(part), error});
      }
      if (matches.names.empty()) {
        found_nowhere = true;
        if (start == 0 && slash != std::string::npos && IsDrive(part)) {
          result.missing_drive = std::string(part);
        }
      } else {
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
      }
    }
    if (slash == std::string::npos) break;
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

std::string ResolveBoardPath(std::string_view written,
                             std::vector<std::string>& notices) {
  SystemDirectoryAccess access;
  ResolvedPath resolved = ResolvePath(written, access);
  notices = NoticesOf(resolved, written);
  return std::move(resolved.path);
}

}  // namespace quolvarn

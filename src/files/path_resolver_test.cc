#include "files/path_resolver.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/unprivileged.h"

namespace quolvarn {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// A tree of names held in memory, counting what the resolver asks of it.
// Paths are given relative to the working folder ("DATA/LASTON.DAT") or
// absolute; every folder on the way of a path exists.
class FakeDirectories final : public DirectoryAccess {
 public:
  explicit FakeDirectories(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) Add(path);
  }

  void Add(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      entries_.insert(path.substr(0, slash));
      files_.erase(path.substr(0, slash));
    }
    if (entries_.insert(path).second) files_.insert(path);
  }
  void Refuse(const std::string& folder) { refused_.insert(folder); }

  bool Exists(const std::string& path) override {
    return entries_.count(Normal(path)) != 0;
  }
  int List(const std::string& folder,
           const std::function<void(std::string_view)>& each_name) override {
    const std::string parent = Normal(folder);
    ++listings_[parent];
    if (refused_.count(parent) != 0) return EACCES;
    if (!parent.empty() && parent != "/" && !Exists(parent)) return ENOENT;
    if (files_.count(parent) != 0) return ENOTDIR;
    const std::string prefix =
        parent.empty() ? "" : (parent == "/" ? "/" : parent + "/");
    for (const std::string& entry : entries_) {
      if (entry.compare(0, prefix.size(), prefix) == 0 &&
          entry.size() > prefix.size() &&
          entry.find('/', prefix.size()) == std::string::npos) {
        each_name(std::string_view(entry).substr(prefix.size()));
      }
    }
    return 0;
  }

  // How often each folder was listed ("" is the working folder).
  const std::map<std::string, int>& listings() const { return listings_; }

 private:
  // "./DATA//" and "DATA" are one folder, "." and "" the working folder.
  static std::string Normal(const std::string& path) {
    std::string normal = !path.empty() && path[0] == '/' ? "/" : "";
    for (size_t start = 0; start <= path.size();) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      if (!part.empty() && part != ".") {
        if (!normal.empty() && normal != "/") normal += '/';
        normal += part;
      }
      start = end + 1;
    }
    return normal;
  }

  std::set<std::string> entries_;
  std::set<std::string> files_;  // entries that hold nothing
  std::set<std::string> refused_;
  std::map<std::string, int> listings_;
};

// A board as DOS leaves it.
FakeDirectories DosBoard() {
  return FakeDirectories{"QUOLVARN.CFG",      "DATA/LASTON.DAT",
                         "DATA/USERS.DAT",    "MISC/LASTCALL.ASC",
                         "MISC/LASTCALL.RIP", "MISC/WELCOME.ASC"};
}

TEST(PathResolver, FindsEachPartOfADosBoard) {
  struct {
    std::string written;
    std::string resolved;
    std::map<std::string, int> listings;
  } cases[] = {
      // Exists as written: nothing is listed.
      {"DATA/LASTON.DAT", "DATA/LASTON.DAT", {}},
      {"QUOLVARN.CFG", "QUOLVARN.CFG", {}},
      {"DATA/", "DATA/", {}},
      // Another capitalisation: each part that needs it costs one listing.
      {"quolvarn.cfg", "QUOLVARN.CFG", {{"", 1}}},
      {"data/laston.dat", "DATA/LASTON.DAT", {{"", 1}, {"DATA", 1}}},
      {"DATA/laston.dat", "DATA/LASTON.DAT", {{"DATA", 1}}},
      {"Misc/LastCall.ASC", "MISC/LASTCALL.ASC", {{"", 1}, {"MISC", 1}}},
      // Backslashes separate as on DOS.
      {"DATA\\laston.dat", "DATA/LASTON.DAT", {{"DATA", 1}}},
      {"data\\", "DATA/", {{"", 1}}},
      {"DATA\\LASTON.DAT", "DATA/LASTON.DAT", {}},
      // A bulletin not made yet keeps its configured name, in the folder
      // that is there.
      {"misc/lastcall.new", "MISC/lastcall.new", {{"", 1}, {"MISC", 1}}},
      // A folder found nowhere: the rest stays as written, unlisted.
      {"nodir/laston.dat", "nodir/laston.dat", {{"", 1}}},
      {"nodir\\sub\\laston.dat", "nodir/sub/laston.dat", {{"", 1}}},
      // A file on the way is no folder to look into.
      {"QUOLVARN.CFG/laston.dat",
       "QUOLVARN.CFG/laston.dat",
       {{"QUOLVARN.CFG", 1}}},
      // "." and ".." and doubled separators are kept as they are.
      {"./data//laston.dat", "./DATA//LASTON.DAT", {{"", 1}, {"DATA", 1}}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    FakeDirectories board = DosBoard();
    const ResolvedPath resolved = ResolvePath(c.written, board);
    EXPECT_EQ(resolved.path, c.resolved) << c.written;
    EXPECT_EQ(board.listings(), c.listings) << c.written;
    EXPECT_TRUE(resolved.choices.empty()) << c.written;
    EXPECT_EQ(resolved.missing_drive, "") << c.written;
  }
}

TEST(PathResolver, AbsolutePaths) {
  FakeDirectories tree{"/srv/BBS/DATA/LASTON.DAT"};
  struct {
    std::string written;
    std::string resolved;
  } cases[] = {
      {"/srv/bbs/data/laston.dat", "/srv/BBS/DATA/LASTON.DAT"},
      {"/SRV/BBS/DATA/LASTON.DAT", "/srv/BBS/DATA/LASTON.DAT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolvePath(c.written, tree).path, c.resolved) << c.written;
  }
}

TEST(PathResolver, SeveralCapitalisationsAreChosenAndNamed) {
  struct {
    std::vector<std::string> names;
    std::string taken;
    std::vector<std::string> others;
  } cases[] = {
      // The name in capitals, as DOS writes it.
      {{"Laston.dat", "LASTON.DAT", "laston.DAT"},
       "LASTON.DAT",
       {"Laston.dat", "laston.DAT"}},
      // Else the first in byte order (capitals sort before small letters).
      {{"laston.DAT", "lastON.dat", "Laston.Dat"},
       "Laston.Dat",
       {"lastON.dat", "laston.DAT"}},
  };
  for (const auto& c : cases) {
    FakeDirectories board{"DATA/USERS.DAT"};
    for (const std::string& name : c.names) board.Add("DATA/" + name);
    const ResolvedPath resolved = ResolvePath("data\\laston.dat", board);
    EXPECT_EQ(resolved.path, "DATA/" + c.taken) << c.taken;
    ASSERT_EQ(resolved.choices.size(), 1u) << c.taken;
    const CaseChoice& choice = resolved.choices[0];
    EXPECT_EQ(choice.folder, "DATA/");
    EXPECT_EQ(choice.written, "laston.dat");
    EXPECT_EQ(choice.taken, c.taken);
    EXPECT_EQ(choice.others, c.others);
  }
}

TEST(PathResolver, TheExactNameWinsWithoutAListing) {
  FakeDirectories board{"DATA/laston.dat", "DATA/LASTON.DAT", "data/x"};
  const ResolvedPath resolved = ResolvePath("DATA/laston.dat", board);
  EXPECT_EQ(resolved.path, "DATA/laston.dat");
  EXPECT_TRUE(resolved.choices.empty());
  EXPECT_TRUE(board.listings().empty());

  // A name the folder lists but that cannot be looked at by itself (a
  // folder that may be read but not searched) is still the exact one.
  FakeDirectories listed{"DATA/LASTON.DAT"};
  listed.Add("DATA/laston.dat");
  struct OnlyListed final : DirectoryAccess {
    explicit OnlyListed(FakeDirectories& inner) : inner_(inner) {}
    bool Exists(const std::string& path) override {
      return path.find('/') == std::string::npos && inner_.Exists(path);
    }
    int List(const std::string& folder,
             const std::function<void(std::string_view)>& each_name) override {
      return inner_.List(folder, each_name);
    }
    FakeDirectories& inner_;
  } unsearchable(listed);
  const ResolvedPath chosen = ResolvePath("DATA/laston.dat", unsearchable);
  EXPECT_EQ(chosen.path, "DATA/laston.dat");
  ASSERT_EQ(chosen.choices.size(), 1u);
  EXPECT_EQ(chosen.choices[0].others, std::vector<std::string>{"LASTON.DAT"});
}

TEST(PathResolver, FoldsOnlyAsciiLetters) {
  // "CAFÉ" in UTF-8 and in code page 437: the É is not the é.
  FakeDirectories board{"CAF\xC3\x89/X", "M\x90NU/X", "A_B/X"};
  struct {
    std::string written;
    std::string resolved;
  } cases[] = {
      {"caf\xC3\x89/x", "CAF\xC3\x89/X"},
      {"caf\xC3\xA9/x", "caf\xC3\xA9/x"},
      {"m\x90nu/x", "M\x90NU/X"},
      {"m\x82nu/x", "m\x82nu/x"},
      // '_' and DEL are not letters ('_' is 'A' + 30, DEL 'a' + 30).
      {"a\x7f"
       "b/x",
       "a\x7f"
       "b/x"},
      {"a_b/x", "A_B/X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolvePath(c.written, board).path, c.resolved) << c.written;
  }
}

TEST(PathResolver, DriveLetterIsAFolderOfTheWorkingFolder) {
  struct {
    std::vector<std::string> tree;
    std::string written;
    std::string resolved;
    std::string missing_drive;
  } cases[] = {
      {{"C:/RG/DATA/LASTON.DAT"},
       "C:\\RG\\DATA\\laston.dat",
       "C:/RG/DATA/LASTON.DAT",
       ""},
      {{"c:/RG/DATA/LASTON.DAT"},
       "C:\\RG\\DATA\\laston.dat",
       "c:/RG/DATA/LASTON.DAT",
       ""},
      {{"DATA/LASTON.DAT"},
       "C:\\RG\\DATA\\laston.dat",
       "C:/RG/DATA/laston.dat",
       "C:"},
      {{"DATA/LASTON.DAT"}, "d:\\laston.dat", "d:/laston.dat", "d:"},
      // Only a first part names a drive, and only a folder part.
      {{"DATA/LASTON.DAT"}, "DATA\\C:\\laston.dat", "DATA/C:/laston.dat", ""},
      {{"DATA/LASTON.DAT"}, "C:", "C:", ""},
      {{"DATA/LASTON.DAT"}, "CC:\\laston.dat", "CC:/laston.dat", ""},
  };
  for (const auto& c : cases) {
    FakeDirectories board{};
    for (const std::string& path : c.tree) board.Add(path);
    const ResolvedPath resolved = ResolvePath(c.written, board);
    EXPECT_EQ(resolved.path, c.resolved) << c.written;
    EXPECT_EQ(resolved.missing_drive, c.missing_drive) << c.written;
  }
}

TEST(PathResolver, AFolderThatCannotBeListedKeepsTheNameAsWritten) {
  FakeDirectories board = DosBoard();
  board.Refuse("DATA");
  const ResolvedPath refused = ResolvePath("data/laston.dat", board);
  EXPECT_EQ(refused.path, "DATA/laston.dat");
  ASSERT_EQ(refused.unlisted.size(), 1u);
  EXPECT_EQ(refused.unlisted[0].folder, "DATA/");
  EXPECT_EQ(refused.unlisted[0].written, "laston.dat");
  EXPECT_EQ(refused.unlisted[0].error, EACCES);
  EXPECT_EQ(ResolvePath("DATA/LASTON.DAT", board).path, "DATA/LASTON.DAT");
  // A missing folder or a file on the way is no folder that refuses.
  EXPECT_TRUE(ResolvePath("nodir/x", board).unlisted.empty());
  EXPECT_TRUE(ResolvePath("QUOLVARN.CFG/x", board).unlisted.empty());
}

TEST(PathResolver, ALargeFolderIsListedOncePerPart) {
  FakeDirectories board{};
  for (int i = 0; i < 20000; ++i) board.Add("MSGS/M" + std::to_string(i));
  board.Add("MSGS/SUB/LASTON.DAT");
  const ResolvedPath resolved = ResolvePath("msgs/sub/laston.dat", board);
  EXPECT_EQ(resolved.path, "MSGS/SUB/LASTON.DAT");
  const std::map<std::string, int> once = {
      {"", 1}, {"MSGS", 1}, {"MSGS/SUB", 1}};
  EXPECT_EQ(board.listings(), once);
}

TEST(PathResolver, NoticesSayWhatWasTakenAndWhatToDo) {
  FakeDirectories board{"DATA/LASTON.DAT", "DATA/Laston.dat", "DATA/laston.DAT",
                        "MISC/LASTCALL.ASC"};
  board.Refuse("MISC");
  struct {
    std::string written;
    std::vector<std::string> notices;
  } cases[] = {
      {"DATA/laston.dat",
       {"several names in the folder \"DATA/\" match \"laston.dat\" in "
        "other capitals: using \"LASTON.DAT\", not \"Laston.dat\", "
        "\"laston.DAT\""}},
      {"misc\\lastcall.asc",
       {"the folder \"MISC/\" may not be read (Permission denied), so "
        "\"lastcall.asc\" was not looked for in other capitals"}},
      {"C:\\RG\\DATA\\laston.dat",
       {"the DOS path \"C:\\RG\\DATA\\laston.dat\" starts with the drive "
        "\"C:\", and the working folder has no folder \"C:\"",
        "write the Linux path of that folder instead, or link the folder "
        "that is drive C: here: ln -s /path/to/it C:"}},
      {"DATA/LASTON.DAT", {}},
      {"data/new.asc", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoticesOf(ResolvePath(c.written, board), c.written), c.notices)
        << c.written;
  }
}

// ---- The real file system ---------------------------------------------------

using testing::RunAsUnprivileged;

TEST(SystemDirectoryAccess, ResolvesABoardOnDisk) {
  TempDir board;
  mkdir(board.Join("DATA").c_str(), 0755);
  mkdir(board.Join("MISC").c_str(), 0755);
  WriteFileBytes(board.Join("DATA/LASTON.DAT"), "");
  WriteFileBytes(board.Join("MISC/LASTCALL.ASC"), "");
  symlink("nowhere", board.Join("MISC/GONE.RIP").c_str());
  SystemDirectoryAccess access;
  struct {
    std::string written;
    std::string resolved;
  } cases[] = {
      {"data\\laston.dat", "DATA/LASTON.DAT"},
      {"Misc/LastCall.asc", "MISC/LASTCALL.ASC"},
      {"misc/lastcall.rip", "MISC/lastcall.rip"},
      // A link that leads nowhere is still the name the folder holds.
      {"misc/gone.rip", "MISC/GONE.RIP"},
      {"nodir/laston.dat", "nodir/laston.dat"},
      {"misc/../data/./laston.dat", "MISC/../DATA/./LASTON.DAT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolvePath(board.path() + "/" + c.written, access).path,
              board.path() + "/" + c.resolved)
        << c.written;
  }
}

TEST(SystemDirectoryAccess, AFolderThatMayNotBeReadStillGivesExactNames) {
  // Root reads every folder: the check runs as "nobody" then.
  TempDir board;
  chmod(board.path().c_str(), 0755);
  mkdir(board.Join("DATA").c_str(), 0755);
  WriteFileBytes(board.Join("DATA/LASTON.DAT"), "");
  chmod(board.Join("DATA").c_str(), 0311);  // searched, never listed
  const int result = RunAsUnprivileged(
      [](const std::string& root) {
        SystemDirectoryAccess access;
        if (access.List(root + "/DATA", [](std::string_view) {}) != EACCES) {
          return 1;
        }
        if (ResolvePath(root + "/data/LASTON.DAT", access).path !=
            root + "/DATA/LASTON.DAT") {
          return 2;
        }
        if (ResolvePath(root + "/DATA/laston.dat", access).path !=
            root + "/DATA/laston.dat") {
          return 3;
        }
        return 0;
      },
      board.path());
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace quolvarn

namespace quolvarn {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Every name a run looks for in a folder, by any path that leads to it,
// comes from one listing of it; names are found in other capitals and by
// their beginning.
TEST(FolderListings, ListEachFolderOnceForEveryName) {
  TempDir board;
  mkdir(board.Join("MISC").c_str(), 0755);
  for (const char* name :
       {"MISC/LASTCALL.ASC", "MISC/lastcall.asc", "MISC/LASTCALL.RIP",
        "MISC/.quolvarn-abc~", "MISC/.quolvarn-de~", "MISC/OTHER.ASC"}) {
    WriteFileBytes(board.Join(name), "");
  }
  FolderListings listings;
  ListedDirectoryAccess access(listings);
  const std::string misc = board.Join("MISC");
  const ResolvedPath asc = ResolvePath(misc + "/LastCall.Asc", access);
  ASSERT_EQ(asc.choices.size(), 1u);
  EXPECT_EQ(asc.choices[0].taken, "LASTCALL.ASC");
  EXPECT_EQ(asc.choices[0].others, std::vector<std::string>{"lastcall.asc"});
  EXPECT_EQ(ResolvePath(board.Join("misc/lastcall.rip"), access).path,
            misc + "/LASTCALL.RIP");
  std::vector<std::string> names;
  ASSERT_EQ(listings.Matching(board.Join("MISC/../MISC"), "other.ASC", names),
            0);
  EXPECT_EQ(names, std::vector<std::string>{"OTHER.ASC"});
  std::vector<std::string> temporaries;
  const int folder = open(misc.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  EXPECT_EQ(listings.ForEachNameOf(
                folder, ".quolvarn-",
                [&](std::string_view name) { temporaries.emplace_back(name); }),
            0);
  close(folder);
  std::sort(temporaries.begin(), temporaries.end());
  EXPECT_EQ(temporaries,
            (std::vector<std::string>{".quolvarn-abc~", ".quolvarn-de~"}));
  // The board's folder and MISC.
  EXPECT_EQ(listings.listings(), 2);
  EXPECT_EQ(listings.Matching(board.Join("NONE"), "x", names), ENOENT);
}

// A name there as written is checked against its other capitalisation by
// one look, no listing: told when that is another file, not when it is
// the same one.
TEST(FolderListings, ANameAsWrittenBesideAnotherCapitalisation) {
  TempDir board;
  WriteFileBytes(board.Join("laston.dat"), "12345");
  WriteFileBytes(board.Join("LASTON.DAT"), "1");
  FolderListings listings;
  ListedDirectoryAccess access(listings);
  const ResolvedPath found = ResolvePath(board.Join("laston.dat"), access);
  ASSERT_EQ(found.competing.size(), 1u);
  EXPECT_EQ(found.competing[0].taken, "laston.dat");
  EXPECT_EQ(found.competing[0].other, "LASTON.DAT");
  EXPECT_EQ(found.competing[0].taken_facts.size, 5);
  EXPECT_EQ(found.competing[0].other_facts.size, 1);
  EXPECT_EQ(listings.listings(), 0);
  const std::vector<std::string> notices =
      NoticesOf(found, board.Join("laston.dat"));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("warning: the folder ", 0), 0u) << notices[0];

  // A link from one name to the other is one file.
  unlink(board.Join("LASTON.DAT").c_str());
  symlink("laston.dat", board.Join("LASTON.DAT").c_str());
  EXPECT_TRUE(ResolvePath(board.Join("laston.dat"), access).competing.empty());
}

}  // namespace
}  // namespace quolvarn

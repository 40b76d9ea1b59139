// quolvarn-view -o NAME: the file is replaced the way quolvarn replaces a
// bulletin. It gets the whole output or keeps what it held, with its owner,
// mode and other names; a device or FIFO is written through; a link is
// followed only under the link rule, so root running the viewer in the
// board user's folder is never steered by that user's links.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/board_users_folder.h"
#include "tests/support/run_binary.h"
#include "tests/support/unprivileged.h"
#include "tests/support/viewer_board.h"

namespace quolvarn::testing {
namespace {

constexpr char kOldText[] =
    "the old file: longer than nothing, shorter than a bulletin\n";

bool TemporaryLeft(const std::string& folder) {
  for (const std::string& name : Entries(folder)) {
    if (name.starts_with(".quolvarn-")) return true;
  }
  return false;
}

struct stat StatusOf(const std::string& path) {
  struct stat st = {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// An existing file gets a new one renamed over it: a reader that had the
// old one open still reads all of its old text, never a cut one, and the
// name shows the whole new output with the old file's owner and mode. A
// file with a second name is rewritten where it stands, so both names show
// it.
TEST(ViewerOutputFile, AnExistingFileIsReplacedWholeKeepingOwnerAndMode) {
  ViewerBoard board;
  const std::string expected = board.View({"--ansi", "LASTCALL.ASC"}).output;
  ASSERT_GT(expected.size(), sizeof kOldText);
  const std::string out = board.dir().Join("OUT.ANS");
  WriteFileBytes(out, kOldText);
  ASSERT_EQ(chmod(out.c_str(), 0640), 0);
  if (RunsAsRoot()) {
    // Root may give the file away: the new one is to be nobody's too.
    ASSERT_EQ(chown(out.c_str(), kNobody, kNoGroup), 0);
  }
  const struct stat old = StatusOf(out);
  const int old_file = open(out.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(old_file, 0);

  const RunResult run = board.View({"--ansi", "-o", "OUT.ANS", "LASTCALL.ASC"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(ReadFileBytes(out), expected);
  const struct stat now = StatusOf(out);
  EXPECT_NE(now.st_ino, old.st_ino) << "rewritten in place, not replaced";
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_gid, old.st_gid);
  std::string old_text(4096, '\0');
  const ssize_t got = pread(old_file, old_text.data(), old_text.size(), 0);
  close(old_file);
  ASSERT_GE(got, 0);
  old_text.resize(static_cast<size_t>(got));
  EXPECT_EQ(old_text, kOldText);
  EXPECT_FALSE(TemporaryLeft(board.dir().path()));

  // A second name: both show the new output, the file stays one.
  const std::string second = board.dir().Join("SECOND.ANS");
  ASSERT_EQ(link(out.c_str(), second.c_str()), 0);
  const RunResult again =
      board.View({"--plain", "-o", "OUT.ANS", "LASTCALL.ASC"});
  EXPECT_EQ(again.exit_code, 0) << again.errors;
  const std::string plain = board.View({"--plain", "LASTCALL.ASC"}).output;
  EXPECT_EQ(ReadFileBytes(out), plain);
  EXPECT_EQ(ReadFileBytes(second), plain);
  EXPECT_EQ(StatusOf(second).st_ino, StatusOf(out).st_ino);
  EXPECT_FALSE(TemporaryLeft(board.dir().path()));
}

// A device and a FIFO are written through: /dev/null stays the device, a
// FIFO's reader gets the output.
TEST(ViewerOutputFile, ADeviceOrAFifoIsWrittenThrough) {
  ViewerBoard board;
  const std::string plain = board.View({"--plain", "LASTCALL.ASC"}).output;
  const struct stat null_before = StatusOf("/dev/null");
  const RunResult to_null =
      board.View({"--html", "-o", "/dev/null", "LASTCALL.ASC"});
  EXPECT_EQ(to_null.exit_code, 0) << to_null.errors;
  EXPECT_EQ(to_null.output, "");
  EXPECT_EQ(to_null.errors, "");
  const struct stat null_after = StatusOf("/dev/null");
  EXPECT_TRUE(S_ISCHR(null_after.st_mode));
  EXPECT_EQ(null_after.st_rdev, null_before.st_rdev);
  EXPECT_EQ(null_after.st_ino, null_before.st_ino);

  const std::string fifo = board.dir().Join("PIPE");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Its reader is there before the viewer starts; the pipe's buffer holds
  // the whole text.
  ASSERT_LT(plain.size(), 65536u);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const RunResult to_fifo =
      board.View({"--plain", "-o", "PIPE", "LASTCALL.ASC"});
  EXPECT_EQ(to_fifo.exit_code, 0) << to_fifo.errors;
  std::string read_back(65536, '\0');
  const ssize_t got = read(reader, read_back.data(), read_back.size());
  close(reader);
  ASSERT_GE(got, 0);
  read_back.resize(static_cast<size_t>(got));
  EXPECT_EQ(read_back, plain);
  EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
  EXPECT_FALSE(TemporaryLeft(board.dir().path()));
}

// A write that fails half-way (here the file-size limit, as a full disk
// would) leaves the old file as it was and no temporary file; standard
// error says which file and why.
TEST(ViewerOutputFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  ViewerBoard board;
  const std::string out = board.dir().Join("OUT.HTML");
  WriteFileBytes(out, kOldText);
  for (const char* output : {"--html", "--png", "--plain"}) {
    RunOptions options;
    options.directory = board.dir().path();
    options.args = {output, "-o", "OUT.HTML", "LASTCALL.ASC"};
    options.file_size_limit = 200;
    const RunResult run = RunProgram(QUOLVARN_VIEW_BINARY, options);
    EXPECT_EQ(run.exit_code, 1) << output;
    EXPECT_EQ(run.output, "") << output;
    EXPECT_EQ(run.errors, "quolvarn-view: cannot write the output file \"" +
                              std::filesystem::canonical(out).string() +
                              "\": File too large (error 101)\n")
        << output;
    EXPECT_EQ(ReadFileBytes(out), kOldText) << output;
    EXPECT_FALSE(TemporaryLeft(board.dir().path())) << output;
  }

  // A folder that this user may not write to: nothing is made, and
  // standard error says who may not write where.
  ASSERT_EQ(chmod(board.dir().path().c_str(), 0755), 0);
  const std::string closed = board.dir().Join("closed");
  ASSERT_EQ(mkdir(closed.c_str(), 0555), 0);
  RunOptions options;
  options.directory = board.dir().path();
  options.args = {"--plain", "-o", "closed/OUT.TXT", "LASTCALL.ASC"};
  options.unprivileged = true;
  const RunResult run = RunProgram(QUOLVARN_VIEW_BINARY, options);
  const std::string folder = std::filesystem::canonical(closed).string();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.errors,
            "quolvarn-view: cannot create the output file \"" + folder +
                "/OUT.TXT\": Permission denied (error 5)\n"
                "quolvarn-view: the user \"" +
                UnprivilegedUserName() + "\" may not write to the folder \"" +
                folder +
                "\": give that user write permission on it (chmod, chown) or "
                "run quolvarn-view as its owner\n");
  EXPECT_TRUE(Entries(closed).empty());
}

// Root's run in a folder of the board's user (here nobody): that user's
// link to root's file in a folder only root may enter is not followed, so
// nothing is written, and standard error names the link, its owner and the
// rule; a link of that user's to a file of that user's own is followed.
TEST(ViewerOutputFile, RootIsNeverSteeredByTheBoardUsersLink) {
  if (!RunsAsRoot()) {
    GTEST_SKIP() << "needs root: the run is root's, the link another user's";
  }
  ViewerBoard board;
  const std::string plain = board.View({"--plain", "LASTCALL.ASC"}).output;
  struct {
    const char* what;
    bool to_root;
  } cases[] = {{"nobody's link to root's file", true},
               {"nobody's link to nobody's file", false}};
  for (const auto& c : cases) {
    const BoardUsersFolder folders(kOldText);
    const std::string folder = folders.board();
    const std::string secret = folders.secret();
    const std::string root_file = folders.root_file();
    const std::string own_file = folders.NobodysFile("own.txt", kOldText);
    WriteFileBytes(folder + "/LASTCALL.ASC", board.Read("LASTCALL.ASC"));
    const std::string link =
        folders.NobodysLink("OUT.TXT", c.to_root ? root_file : own_file);

    RunOptions options;
    options.directory = folder;
    options.args = {"--plain", "-o", "OUT.TXT", "LASTCALL.ASC"};
    const RunResult run = RunProgram(QUOLVARN_VIEW_BINARY, options);
    EXPECT_EQ(run.output, "") << c.what;
    EXPECT_FALSE(TemporaryLeft(folder)) << c.what;
    EXPECT_FALSE(TemporaryLeft(secret)) << c.what;
    EXPECT_TRUE(S_ISLNK(StatusOf(link).st_mode)) << c.what;
    EXPECT_EQ(ReadFileBytes(root_file), kOldText) << c.what;
    if (!c.to_root) {
      EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.errors;
      EXPECT_EQ(run.errors, "") << c.what;
      EXPECT_EQ(ReadFileBytes(own_file), plain) << c.what;
      EXPECT_EQ(StatusOf(own_file).st_uid, kNobody) << c.what;
      continue;
    }
    EXPECT_EQ(run.exit_code, 1) << c.what;
    const std::string shown =
        std::filesystem::canonical(folder).string() + "/OUT.TXT";
    EXPECT_EQ(run.errors,
              "quolvarn-view: cannot create the output file \"" + shown +
                  "\": access denied\n"
                  "quolvarn-view: the link \"" +
                  shown + "\" belongs to the user \"nobody\" and leads to \"" +
                  std::filesystem::canonical(root_file).string() +
                  "\" of the user \"root\": a link is followed only when it "
                  "belongs to the user running quolvarn, to root, or to the "
                  "owner of what it leads to\n")
        << c.what;
    EXPECT_EQ(ReadFileBytes(own_file), kOldText) << c.what;
  }
}

// -o never writes the board's own files: the settings and the caller log
// of the folder written in, in any capitalisation and whether they exist
// yet or not, nor a file being shown, whatever name, link or hard link
// leads there.
// Each is refused with 1 before anything is written, naming the file; the
// file stays as it was. (The links are this test's user's own: running as
// root does not matter.)
TEST(ViewerOutputFile, TheBoardsOwnFilesAndTheFilesShownAreNeverWritten) {
  ViewerBoard board;
  // The settings name DATA/ as the Data Directory, which holds the log as a
  // board copied from DOS does; a laston.dat stays beside the settings.
  ASSERT_EQ(mkdir(board.dir().Join("DATA").c_str(), 0700), 0);
  WriteFileBytes(board.dir().Join("DATA/LASTON.DAT"), board.Read("laston.dat"));
  const std::string old_settings = board.Read("QUOLVARN.CFG");
  WriteFileBytes(board.dir().Join("QUOLVARN.CFG"),
                 "DATA/" + old_settings.substr(old_settings.find('\r')));
  ASSERT_EQ(link(board.dir().Join("DATA/LASTON.DAT").c_str(),
                 board.dir().Join("hl2.dat").c_str()),
            0);
  ASSERT_EQ(link(board.dir().Join("QUOLVARN.CFG").c_str(),
                 board.dir().Join("DATA/hlcfg").c_str()),
            0);
  ASSERT_EQ(symlink("Quolvarn.Cfg", board.dir().Join("to-settings").c_str()),
            0);
  ASSERT_EQ(symlink("LASTCALL.ASC", board.dir().Join("to-shown").c_str()), 0);
  ASSERT_EQ(link(board.dir().Join("QUOLVARN.CFG").c_str(),
                 board.dir().Join("settings.html").c_str()),
            0);
  ASSERT_EQ(link(board.dir().Join("laston.dat").c_str(),
                 board.dir().Join("log.png").c_str()),
            0);
  const std::string real =
      std::filesystem::canonical(board.dir().path()).string();
  const struct {
    std::string output;
    std::string shown;   // the file refused, as standard error names it
    std::string reason;  // the rest of the line that says why
  } cases[] = {
      {"QUOLVARN.CFG", "QUOLVARN.CFG",
       " is named as the settings file is (\"QUOLVARN.CFG\" in any capitals)"},
      {"quolvarn.cfg", "quolvarn.cfg",
       " is named as the settings file is (\"QUOLVARN.CFG\" in any capitals)"},
      {"to-settings", "Quolvarn.Cfg",
       " is named as the settings file is (\"QUOLVARN.CFG\" in any capitals)"},
      {"LASTON.DAT", "LASTON.DAT",
       " is named as the caller log is (\"laston.dat\" in any capitals)"},
      {"LASTCALL.ASC", "LASTCALL.ASC",
       " is a file being shown (the same file under another name or through "
       "a link)"},
      {"to-shown", "LASTCALL.ASC",
       " is a file being shown (the same file under another name or through "
       "a link)"},
      {"settings.html", "settings.html",
       " is the settings file \"" + real +
           "/QUOLVARN.CFG\" (the same file under another name or through a "
           "link)"},
      {"log.png", "log.png",
       " is the caller log \"" + real +
           "/laston.dat\" (the same file under another name or through a "
           "link)"},
      // The log that the settings name, and the settings of the current
      // folder written from another folder.
      {"hl2.dat", "hl2.dat",
       " is the caller log \"" + real +
           "/DATA/LASTON.DAT\" (the same file under another name or through "
           "a link)"},
      {"DATA/hlcfg", "DATA/hlcfg",
       " is the settings file \"" + real +
           "/QUOLVARN.CFG\" (the same file under another name or through a "
           "link)"},
  };
  const std::set<std::string> names = [&] {
    const std::vector<std::string> entries = Entries(board.dir().path());
    return std::set<std::string>(entries.begin(), entries.end());
  }();
  const std::string settings = board.Read("QUOLVARN.CFG");
  const std::string log = board.Read("laston.dat");
  const std::string data_log = board.Read("DATA/LASTON.DAT");
  const std::string bulletin = board.Read("LASTCALL.ASC");
  for (const auto& c : cases) {
    const RunResult run =
        board.View({"--html", "-o", c.output, "LASTCALL.ASC"});
    EXPECT_EQ(run.exit_code, 1) << c.output;
    EXPECT_EQ(run.output, "") << c.output;
    const std::string path = "\"" + real + "/" + c.shown + "\"";
    EXPECT_EQ(run.errors, "quolvarn-view: cannot create the output file " +
                              path + ": access denied\nquolvarn-view: " + path +
                              c.reason + ", which quolvarn never writes\n")
        << c.output;
    const std::vector<std::string> entries = Entries(board.dir().path());
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), names)
        << c.output;
  }
  EXPECT_EQ(board.Read("QUOLVARN.CFG"), settings);
  EXPECT_EQ(board.Read("laston.dat"), log);
  EXPECT_EQ(board.Read("DATA/LASTON.DAT"), data_log);
  EXPECT_EQ(board.Read("LASTCALL.ASC"), bulletin);
}

}  // namespace
}  // namespace quolvarn::testing

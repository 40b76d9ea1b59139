// What the operator reads on standard error, from the built program in a
// board directory of its own: each stop's line on standard output stays as
// it was, and standard error says what failed, on which path, why, and what
// to do. Unattended (no terminal, as from cron or a board's event) and on a
// terminal in tmux, every cause provoked for real.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"
#include "tests/support/tmux_session.h"
#include "tests/support/unprivileged.h"

namespace quolvarn::testing {
namespace {

// Twelve lines with the given line end; line 1, 2, 11 and 12 as given.
std::string Config(const std::string& data_directory,
                   const std::string& screen_name = "LASTCALL",
                   const std::string& line11 = "10",
                   const std::string& line12 = "1",
                   const std::string& eol = "\r\n") {
  std::string bytes = data_directory + eol + screen_name + eol;
  for (const char* color : {"15", "01", "11", "14", "10", "12", "16", "09"}) {
    bytes += std::string(color) + eol;
  }
  return bytes + line11 + eol + line12 + eol;
}

// The records differ only in the name, which counts from 0, while the program's messages count
// callers from 1: after LogOf(3) the record that cannot be read is "caller 4". Zero callers give
// the bytes of an empty list.
std::string LogOf(int callers) {
  std::vector<Caller> list;
  for (int i = 0; i < callers; ++i) {
    list.push_back({"2400", "Caller " + std::to_string(i), "12:00", 0});
  }
  return CallerLogBytes(list);
}

// The program names files by their resolved path, so the expected text needs the same form even
// when the temporary folder is reached through a link. With a null second argument realpath
// allocates the result, which is freed here; when it fails the path is returned as given, and free
// accepts the null.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  std::string resolved = real != nullptr ? real : path;
  free(real);
  return resolved;
}

// A board folder for one run, removed with its TempDir. `dir` has to stay declared before `real`:
// members are initialised in declaration order, and `real` is worked out from the folder that
// `dir` has made.
struct Board {
  TempDir dir;
  std::string real = RealPath(dir.path());

  // The name may lead into a subfolder, as "DATA/laston.dat" does; the cases call Folder for it
  // first.
  void Write(const std::string& name, const std::string& bytes) const {
    WriteFileBytes(dir.Join(name), bytes);
  }
  // The umask takes bits away from the mode given to mkdir, so chmod sets it again exactly: with a
  // umask of 077, 0555 would otherwise end as 0500. Neither result is checked here.
  void Folder(const std::string& name, mode_t mode = 0755) const {
    mkdir(dir.Join(name).c_str(), mode);
    chmod(dir.Join(name).c_str(), mode);
  }
  // The options are taken by value and their directory is overwritten, so a case can set
  // arguments, input or limits but cannot run outside its own board.
  RunResult Run(RunOptions options = {}) const {
    options.directory = dir.path();
    return RunQuolvarn(options);
  }
};

// Only the fixed start of the line, for comparison with rfind(..., 0), because what follows "at"
// is not known here. The code is padded to three digits: 5 gives "Runtime error 005 at " and 101
// gives "Runtime error 101 at ".
std::string StopLine(int code) {
  char text[40];
  snprintf(text, sizeof text, "Runtime error %03d at ", code);
  return text;
}

// One row for each cause: `setup` prepares a fresh board and may change the run's options, then
// exit code, standard output and the complete standard error are compared. A change of wording in
// the program therefore has to be made here too.
TEST(DiagnosticsUnattended, EachStopSaysWhatFailedOnWhichPathAndWhy) {
  // Looked up before the table is built, because some expected texts have the name joined into
  // them.
  const std::string user = UnprivilegedUserName();
  const struct Case {
    const char* label;
    std::function<void(const Board&, RunOptions&)> setup;
    // Expected twice: as the exit code and as the number in the stop line. For a file that cannot
    // be found, 2 means that its folder exists and 3 that the folder is missing as well.
    int code;
    // Standard error; {board} stands for the board's folder as resolved,
    // {board?} for that and a "/", or for nothing: a file that the run made
    // may be named as resolved or as configured.
    std::string errors;
  } cases[] = {
      {"a DOS data directory",
       [](const Board& b, RunOptions&) {
         // The first message shows the path as it was tried, with slashes, and the second as it
         // was configured, with backslashes. Nothing named "C:" is made in the board, so the
         // folder is missing and the code is 3.
         b.Write("QUOLVARN.CFG", Config("C:\\RG\\DATA\\"));
       },
       3,
       "quolvarn: cannot open the caller log \"C:/RG/DATA/laston.dat\": "
       "No such file or directory (error 3)\n"
       "quolvarn: the DOS path \"C:\\RG\\DATA\\laston.dat\" starts with the "
       "drive \"C:\", and the working folder has no folder \"C:\"\n"
       "quolvarn: write the Linux path of that folder instead, or link the "
       "folder that is drive C: here: ln -s /path/to/it C:\n"},
      {"a data directory without its closing /",
       [](const Board& b, RunOptions&) {
         // The log really exists in the folder, so the missing slash is the only mistake. "DATA"
         // and "laston.dat" join to "DATAlaston.dat", a name in the working folder itself; that
         // folder exists, hence code 2 and not 3.
         b.Folder("DATA");
         b.Write("DATA/laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config("DATA"));
       },
       2,
       "quolvarn: cannot open the caller log \"DATAlaston.dat\": No such file "
       "or directory (error 2)\n"
       "quolvarn: Data Directory (line 1 of QUOLVARN.CFG) names the folder "
       "\"DATA\" but lacks its closing /: laston.dat is added without one; "
       "write \"DATA/\"\n"},
      {"a missing data directory",
       [](const Board& b, RunOptions&) {
         b.Write("QUOLVARN.CFG", Config("nowhere/"));
       },
       3,
       "quolvarn: cannot open the caller log \"nowhere/laston.dat\": No such "
       "file or directory (error 3)\n"
       "quolvarn: no capitalisation of the folder \"nowhere\" exists in the "
       "working folder\n"
       "quolvarn: make the folder (mkdir -p \"nowhere\") or correct "
       "QUOLVARN.CFG, which leads to \"nowhere/laston.dat\"\n"},
      {"LF-only line ends",
       [](const Board& b, RunOptions&) {
         b.Folder("data");
         b.Write("data/laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config("data/", "LASTCALL", "10", "1", "\n"));
       },
       2,
       "quolvarn: cannot open the caller log \"data/\\x0ALASTCALL\\x0A15\\x0A"
       "01\\x0A11\\x0A14\\x0A10\\x0A12\\x0A16\\x0A09\\x0A10\\x0A1\\x0A"
       "laston.dat\": No such file or directory (error 2)\n"
       "quolvarn: QUOLVARN.CFG has lines that end in LF alone, so all of it "
       "was read as line 1 (Data Directory): it needs CR LF line ends\n"
       "quolvarn: convert it with unix2dos QUOLVARN.CFG, or write a new one "
       "with quolvarn MAKECFG\n"},
      // The folder that the whole file names would be missing: no word of
      // making it, only the file's own mistake and its remedy.
      {"LF-only line ends, the bulletins in a folder",
       [](const Board& b, RunOptions&) {
         // The slash in "MISC/LASTCALL" makes a second folder part out of the LF and "MISC". No
         // such folder exists inside DATA, so the same mistake gives code 3 here.
         b.Folder("DATA");
         b.Write("DATA/laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG",
                 Config("DATA/", "MISC/LASTCALL", "10", "1", "\n"));
       },
       3,
       "quolvarn: cannot open the caller log \"DATA/\\x0AMISC/LASTCALL\\x0A15"
       "\\x0A01\\x0A11\\x0A14\\x0A10\\x0A12\\x0A16\\x0A09\\x0A10\\x0A1"
       "\\x0Alaston.dat\": No such file or directory (error 3)\n"
       "quolvarn: QUOLVARN.CFG has lines that end in LF alone, so all of it "
       "was read as line 1 (Data Directory): it needs CR LF line ends\n"
       "quolvarn: convert it with unix2dos QUOLVARN.CFG, or write a new one "
       "with quolvarn MAKECFG\n"},
      // Only the first line ends in CR LF: the rest is one Screen Name, of
      // which no bulletin is made; the file is named as it is found.
      {"LF-only line ends after the first",
       [](const Board& b, RunOptions&) {
         // An empty Data Directory leaves the bare name "laston.dat", so the log belongs in the
         // board's own folder.
         b.Write("laston.dat", LogOf(10));
         std::string settings = Config("", "LASTCALL", "10", "1", "\n");
         settings.insert(0, "\r");
         // Written in lower case on purpose: the expected messages repeat the name as it is in the
         // folder, not as QUOLVARN.CFG.
         b.Write("quolvarn.cfg", settings);
       },
       3,
       "quolvarn: cannot use the Screen Name & Path on line 2 of "
       "\"{board}/quolvarn.cfg\": its byte 9 is a line end, so no file is "
       "written under it\n"
       "quolvarn: quolvarn.cfg has lines that end in LF alone, so its lines "
       "from 2 on were read as line 2 (Screen Name & Path): it needs CR LF "
       "line ends\n"
       "quolvarn: convert it with unix2dos quolvarn.cfg, or write a new one "
       "with quolvarn MAKECFG\n"},
      {"a caller log shorter than the bulletin",
       [](const Board& b, RunOptions&) {
         // The 50 extra bytes are the beginning of a fourth record. They must not count as a
         // caller: the message speaks of 3 whole records, and reading caller 4 meets the end of
         // the file.
         b.Write("laston.dat", LogOf(3) + std::string(50, 'x'));
         b.Write("QUOLVARN.CFG", Config(""));
       },
       100,
       "quolvarn: cannot read caller 4 from the caller log "
       "\"{board}/laston.dat\": the file ends before the record\n"
       "quolvarn: the caller log holds 3 whole records, the .ASC bulletin "
       "lists 10: set Number of Callers (line 11 of QUOLVARN.CFG) to 3 or "
       "less\n"},
      {"a number that is not one",
       [](const Board& b, RunOptions&) {
         // The leading 5 must not be accepted by itself: the whole line has to be a number, and
         // the message quotes it in full.
         b.Write("laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config("", "LASTCALL", "5x"));
       },
       106,
       "quolvarn: cannot read Number of Callers from "
       "\"{board}/QUOLVARN.CFG\": line 11 holds \"5x\", which is not a "
       "number\n"
       "quolvarn: a number is decimal digits, or $ and hexadecimal digits, "
       "with an optional + or - in front\n"},
      {"a number read across an empty line",
       [](const Board& b, RunOptions&) {
         b.Write("laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config("", "LASTCALL", "", "three"));
       },
       106,
       "quolvarn: cannot read Number of Callers from "
       "\"{board}/QUOLVARN.CFG\": line 12 holds \"three\", which is not a "
       "number\n"
       "quolvarn: Number of Callers belongs on line 11, which is empty: a "
       "number is looked for across empty lines\n"
       "quolvarn: a number is decimal digits, or $ and hexadecimal digits, "
       "with an optional + or - in front\n"},
      {"a DOS screen name",
       [](const Board& b, RunOptions&) {
         // The drive letter is recognised with forward slashes too. The log is readable, so the
         // run gets as far as creating the bulletin before it stops.
         b.Write("laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config("", "D:/BBS/LASTCALL"));
       },
       3,
       "quolvarn: cannot create the .ASC bulletin \"D:/BBS/LASTCALL.ASC\": "
       "No such file or directory (error 3)\n"
       "quolvarn: the DOS path \"D:/BBS/LASTCALL.ASC\" starts with the drive "
       "\"D:\", and the working folder has no folder \"D:\"\n"
       "quolvarn: write the Linux path of that folder instead, or link the "
       "folder that is drive D: here: ln -s /path/to/it D:\n"},
      {"a full disk while the .ASC bulletin is written",
       [](const Board& b, RunOptions& options) {
         b.Write("laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config(""));
         // A bulletin of ten callers is longer than 100 bytes, so writing it runs into the limit.
         // The log and the configuration are already in place and are only read by the run.
         options.file_size_limit = 100;
       },
       101,
       "quolvarn: cannot finish the .ASC bulletin \"{board?}LASTCALL.ASC\": "
       "File too "
       "large (error 101)\n"},
      {"a full disk while the .RIP bulletin is written",
       [](const Board& b, RunOptions& options) {
         b.Write("laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config(""));
         // Room for the .ASC bulletin, which the .RIP one outgrows by its
         // preamble.
         Board sizing;
         // The same input on a second board without a limit gives the same .ASC bulletin, whose
         // size is then measured. A fixed number would have to be changed with every change to the
         // layout.
         sizing.Write("laston.dat", LogOf(10));
         sizing.Write("QUOLVARN.CFG", Config(""));
         sizing.Run();
         // A file of exactly the limit still fits, so the .ASC bulletin can be completed and the
         // first byte beyond that size is refused to the .RIP one.
         options.file_size_limit = static_cast<long>(
             ReadFileBytes(sizing.dir.Join("LASTCALL.ASC")).size());
       },
       101,
       "quolvarn: cannot finish the .RIP bulletin \"{board?}LASTCALL.RIP\": "
       "File too "
       "large (error 101)\n"},
      {"a bulletin folder this user may not write",
       [](const Board& b, RunOptions& options) {
         // The other user has to be able to enter the board and read its files; a TempDir starts
         // as 0700, and the run would otherwise fail before it came to the display folder.
         chmod(b.dir.path().c_str(), 0755);
         b.Write("laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config("", "display/LASTCALL"));
         // Mode 0555 lets the user enter and list the folder but create nothing in it, so the
         // message has to blame the folder and not the file.
         b.Folder("display", 0555);
         options.unprivileged = true;
       },
       5,
       "quolvarn: cannot create the .ASC bulletin "
       "\"{board}/display/LASTCALL.ASC\": "
       "Permission denied (error 5)\n"
       "quolvarn: the user \"" +
           user +
           "\" may not write to the folder \"{board}/display\": give that user "
           "write "
           "permission on it (chmod, chown) or run quolvarn as its owner\n"},
      {"a bulletin file this user may not write",
       [](const Board& b, RunOptions& options) {
         // The folder is open to everyone for writing, which leaves the mode of the old bulletin
         // as the only obstacle. The advice must therefore name the file, unlike in the case
         // before.
         chmod(b.dir.path().c_str(), 0777);
         b.Write("laston.dat", LogOf(10));
         b.Write("QUOLVARN.CFG", Config(""));
         b.Write("LASTCALL.ASC", "yesterday's\r\n");
         chmod(b.dir.Join("LASTCALL.ASC").c_str(), 0444);
         options.unprivileged = true;
       },
       5,
       "quolvarn: cannot create the .ASC bulletin \"{board}/LASTCALL.ASC\": "
       "Permission denied (error 5)\n"
       "quolvarn: the user \"" +
           user +
           "\" may not write the file \"{board}/LASTCALL.ASC\": give that "
           "user write permission on it (chmod, chown) or run quolvarn as "
           "its owner\n"},
  };
  for (const Case& c : cases) {
    Board board;
    RunOptions options;
    c.setup(board, options);
    const RunResult result = board.Run(options);
    // Fills the marks in a copy of the expected text, with `optional` in place of {board?}. The
    // search starts anew after each replacement and ends because the inserted paths contain no
    // mark. "{board}" does not match inside "{board?}", so the order of the two does not matter.
    const auto expand = [&](const std::string& optional) {
      std::string errors = c.errors;
      for (const auto& [mark, text] :
           {std::pair<std::string, std::string>{"{board}", board.real},
            {"{board?}", optional}}) {
        for (size_t at; (at = errors.find(mark)) != std::string::npos;) {
          errors.replace(at, mark.size(), text);
        }
      }
      return errors;
    };
    // Both spellings of a file made by the run are accepted: "LASTCALL.ASC" or the same name
    // behind the board's path and a slash. If neither fits, the second one is used for the
    // comparison, so a failure shows the text with the full path.
    const std::string errors =
        result.errors == expand("") ? expand("") : expand(board.real + "/");
    EXPECT_EQ(result.exit_code, c.code) << c.label;
    // The pattern is the same for every case and covers the whole output; the prefix check after
    // it ties the output to this case's code.
    EXPECT_TRUE(MatchesPattern(result.output, StopLinePattern())) << c.label;
    EXPECT_EQ(result.output.rfind(StopLine(c.code), 0), 0u)
        << c.label << ": " << result.output;
    EXPECT_EQ(result.errors, errors) << c.label;
  }
}

// The log is there, so the configuration is the only thing missing. Exit code and standard output
// look like those of a good run, which leaves standard error as the only sign that no bulletin was
// made.
TEST(DiagnosticsUnattended, MissingConfigurationSaysWhereItWasLookedFor) {
  Board board;
  board.Write("laston.dat", LogOf(10));
  const RunResult result = board.Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "quolvarn: QUOLVARN.CFG NOT Found! PROGRAM ABORTING!\n"
            "quolvarn: cannot open the configuration file \"QUOLVARN.CFG\": "
            "No such file or directory: no bulletin is made (exit code 0)\n"
            "quolvarn: QUOLVARN.CFG is looked for in the current folder, \"" +
                board.real +
                "\": cd into the board's folder first (cron starts in the "
                "home folder), or make the file there with quolvarn MAKECFG\n"
                "quolvarn: run quolvarn '?' for a list of options\n");
}

// A QUOLVARN.CFG that is there but cannot be opened ends the run as a
// missing one does (the same screen, nothing on standard output, exit code
// 0), and standard error says why: the system's reason, what the file
// layer found (a link not followed), and the remedy, not "cd into the
// board's folder".
TEST(DiagnosticsUnattended, RefusedConfigurationSaysWhy) {
  const std::string user = UnprivilegedUserName();
  // `opening` stops right after a quotation mark, so each `said` below has to begin with the path
  // and close the quotation itself.
  const std::string opening =
      "quolvarn: QUOLVARN.CFG NOT Found! PROGRAM ABORTING!\n"
      "quolvarn: cannot open the configuration file \"";
  const std::string closing =
      "quolvarn: run quolvarn '?' for a list of options\n";
  const struct Case {
    const char* label;
    bool needs_root;  // to give the link to another user
    // The second folder stands for a place outside the board; only the link case uses it.
    std::function<void(const Board&, const TempDir&, RunOptions&)> setup;
    std::string said;  // between the two lines above and the last
  } cases[] = {
      {"a file this user may not read", false,
       [](const Board& b, const TempDir&, RunOptions& options) {
         // The board has to be open to the other user, so that the refusal comes from the file's
         // mode 0 and the message names the file.
         chmod(b.dir.path().c_str(), 0755);
         b.Write("QUOLVARN.CFG", Config(""));
         chmod(b.dir.Join("QUOLVARN.CFG").c_str(), 0);
         options.unprivileged = true;
       },
       "{board}/QUOLVARN.CFG\": Permission denied: no bulletin is made (exit "
       "code "
       "0)\n"
       "quolvarn: the user \"" +
           user +
           "\" may not read the file \"{board}/QUOLVARN.CFG\": give that "
           "user read permission on it (chmod, chown) or run quolvarn as its "
           "owner\n"},
      {"a folder of that name", false,
       [](const Board& b, const TempDir&, RunOptions&) {
         // No permission would help here, so the system's reason stands without a line of advice
         // after it.
         b.Folder("QUOLVARN.CFG");
       },
       "{board}/QUOLVARN.CFG\": Is a directory: no bulletin is made (exit code "
       "0)\n"},
      // Root in the board user's folder reads as that user: the user's own
      // link is followed, and the system refuses root's file.
      {"the board user's link to root's file", true,
       [](const Board& b, const TempDir& secret, RunOptions&) {
         // Both folders are opened to everyone, which leaves the 0600 file of root as the only
         // thing that can be refused. The message then has to name the link's target and not the
         // link.
         chmod(b.dir.path().c_str(), 0755);
         chmod(secret.path().c_str(), 0755);
         WriteFileBytes(secret.Join("QUOLVARN.CFG"), Config(""));
         chmod(secret.Join("QUOLVARN.CFG").c_str(), 0600);
         symlink(secret.Join("QUOLVARN.CFG").c_str(),
                 b.dir.Join("QUOLVARN.CFG").c_str());
         // lchown changes the owner of the link itself. A plain chown would follow it and hand
         // root's file to "nobody", who could then read it, and nothing would be refused.
         EXPECT_EQ(
             lchown(b.dir.Join("QUOLVARN.CFG").c_str(), kNobody, kNoGroup), 0);
         // The owner of the board folder decides as whom root reads, so without this step the run
         // would read the file as root.
         EXPECT_EQ(chown(b.dir.path().c_str(), kNobody, kNoGroup), 0);
       },
       "{secret}/QUOLVARN.CFG\": Permission denied: no bulletin is made (exit "
       "code 0)\n"
       "quolvarn: the user \"nobody\" may not read the file "
       "\"{secret}/QUOLVARN.CFG\": give that user read permission on it "
       "(chmod, chown) or run quolvarn as its owner\n"},
  };
  for (const Case& c : cases) {
    // A single case is passed over with a note, so the others still run for an ordinary user.
    if (c.needs_root && !RunsAsRoot()) {
      std::fprintf(stderr, "not run without root: %s\n", c.label);
      continue;
    }
    Board board;
    TempDir secret;  // 0700, this user's: nobody else may enter it
    board.Write("laston.dat", LogOf(10));
    RunOptions options;
    c.setup(board, secret, options);
    const RunResult result = board.Run(options);
    chmod(board.dir.path().c_str(), 0755);
    std::string said = c.said;
    for (const auto& [mark, text] :
         {std::pair<std::string, std::string>{"{board}", board.real},
          {"{secret}", RealPath(secret.path())}}) {
      for (size_t at; (at = said.find(mark)) != std::string::npos;) {
        said.replace(at, mark.size(), text);
      }
    }
    EXPECT_EQ(result.exit_code, 0) << c.label;
    EXPECT_EQ(result.output, "") << c.label;
    EXPECT_EQ(result.errors, opening + said + closing) << c.label;
    // With exit code 0 and empty standard output, the absence of the bulletin has to be checked
    // separately.
    EXPECT_FALSE(FileExists(board.dir.Join("LASTCALL.ASC"))) << c.label;
  }
}

// The three runs share one board, and the order counts: the file "x" is made after the first run
// and is still there for the last.
TEST(DiagnosticsUnattended, CommandLineScreensGoOutAsText) {
  Board board;
  RunOptions options;
  // Neither of the two accepted spellings, MAKECFG and makecfg, so it is refused and the extra
  // line explains why.
  options.args = {"Makecfg"};
  RunResult result = board.Run(options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "quolvarn: unrecognised argument \"Makecfg\"\n"
            "quolvarn: run quolvarn '?' for a list of options\n"
            "quolvarn: arguments are compared case by case: write MAKECFG or "
            "makecfg\n");

  // What an unquoted ? becomes when the folder holds a one-letter file.
  board.Write("x", "");
  // The argument is what a shell would have passed for an unquoted ?. The hint about quoting
  // depends on a file of that name being in the folder.
  options.args = {"x"};
  result = board.Run(options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors,
            "quolvarn: unrecognised argument \"x\"\n"
            "quolvarn: run quolvarn '?' for a list of options\n"
            "quolvarn: the shell turns an unquoted ? into the name of a "
            "one-character file, \"x\" here: quote it, quolvarn '?'\n");

  // The file "x" is still there, yet a ? that reaches the program gives the option list. The list
  // was asked for, so it goes to standard output and standard error stays empty, the reverse of
  // the two complaints above.
  options.args = {"?"};
  result = board.Run(options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output,
            "List of available Options:\n\nQUOLVARN ? = This Screen.\n\n"
            "QUOLVARN Runs the program.\n\n"
            "QUOLVARN MAKECFG Makes the QUOLVARN.CFG file.\n\n"
            "Call Quillmoor Keep BBS at (555) 014-2290, node 1:109/47, and "
            "join us!\n"
            "While there, join the Tri-Valley Relay Net as well: download or "
            "file\n"
            "request TVRNET.ZIP, and name Torvo Quistmere as the one who sent "
            "you.\n");
}

// An empty Data Directory and one with its closing slash both have to work. The "data" folder is
// made in both rounds, so only the setting and the place of the log differ.
TEST(DiagnosticsUnattended, SuccessfulRunWritesNothingAtAll) {
  for (const char* data : {"", "data/"}) {
    Board board;
    board.Folder("data");
    board.Write(std::string(data) + "laston.dat", LogOf(10));
    board.Write("QUOLVARN.CFG", Config(data));
    const RunResult result = board.Run();
    EXPECT_EQ(result.exit_code, 0) << data;
    EXPECT_EQ(result.output, "") << data;
    EXPECT_EQ(result.errors, "") << data;
    // Silence and exit code 0 would also fit a run that made nothing, so the bulletin itself is
    // looked for.
    EXPECT_TRUE(FileExists(board.dir.Join("LASTCALL.RIP"))) << data;
  }
}

TEST(DiagnosticsUnattended, FormThatMayNotWriteItsFileSaysWhoAndWhere) {
  Board board;
  // Everyone may enter and list the folder but not write to it, so the refusal does not depend on
  // whether the user is its owner.
  chmod(board.dir.path().c_str(), 0555);
  RunOptions options;
  options.args = {"MAKECFG"};
  // One Enter for each of the twelve fields completes the form, so the run gets as far as creating
  // the file. With fewer it would end at the end of input with 255 instead.
  options.input = std::string(12, '\r');
  options.unprivileged = true;
  const RunResult result = board.Run(options);
  // Write permission is given back right after the run, before any check, so the folder is left
  // the same whatever the checks find.
  chmod(board.dir.path().c_str(), 0755);
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_EQ(result.output.rfind(StopLine(5), 0), 0u) << result.output;
  EXPECT_EQ(result.errors,
            "quolvarn: cannot create the configuration file \"" + board.real +
                "/QUOLVARN.CFG\": Permission denied (error 5)\n"
                "quolvarn: the user \"" +
                UnprivilegedUserName() + "\" may not write to the folder \"" +
                board.real +
                "\": give that user write permission on it (chmod, chown) "
                "or run quolvarn as its owner\n");
}

// The rows of a pane from `first` on, joined, with the empty ones dropped.
std::string RowsFrom(const std::string& capture, size_t first) {
  // Each row that is kept ends in "|": the rows "a", "" and "b" from 0 on give "a|b|". A `first`
  // beyond the last row gives an empty string.
  const std::vector<std::string> rows = SplitRows(capture);
  std::string text;
  for (size_t i = first; i < rows.size(); ++i) {
    if (!rows[i].empty()) text += rows[i] + "|";
  }
  return text;
}

// Standard error is the terminal here, so the lines that the picture already shows, the abort
// notice and the hint about the options, must not appear a second time as "quolvarn:" lines.
TEST(DiagnosticsOnTerminal, WhatTheScreenSaysIsNotRepeated) {
  Board board;
  board.Write("laston.dat", LogOf(10));
  TmuxOptions options;
  options.directory = board.dir.path();
  // The longest expected line has 175 characters besides the folder's path, so 200 columns keep it
  // on one row for a path of up to 25.
  options.width = 200;
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 0);
  const std::vector<std::string> rows = SplitRows(session.Capture());
  // The checks below index the rows directly, so the test has to stop here when there are fewer.
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0], "QUOLVARN.CFG NOT Found!");
  EXPECT_EQ(rows[1], "PROGRAM ABORTING!");
  EXPECT_EQ(rows[2], "Run QUOLVARN ? for a list of options.");
  // The path, the reason and the remedy come after the picture.
  EXPECT_EQ(RowsFrom(session.Capture(), 3),
            "quolvarn: cannot open the configuration file \"QUOLVARN.CFG\": "
            "No such file or directory: no bulletin is made (exit code 0)|"
            "quolvarn: QUOLVARN.CFG is looked for in the current folder, \"" +
                board.real +
                "\": cd into the board's folder first (cron starts in the "
                "home folder), or make the file there with quolvarn MAKECFG|");
}

TEST(DiagnosticsOnTerminal, StandardErrorElsewhereGetsTheScreensTextToo) {
  Board board;
  board.Write("laston.dat", LogOf(10));
  TmuxOptions options;
  options.directory = board.dir.path();
  // The redirection is made by the shell, and the program inherits it: the picture still goes to
  // the terminal, but standard error is now a file.
  options.stdin_prefix = "exec 2>" + board.dir.Join("errors.log") + ";";
  TmuxSession session(options);
  ASSERT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(SplitRows(session.Capture())[0], "QUOLVARN.CFG NOT Found!");
  const std::string log = ReadFileBytes(board.dir.Join("errors.log"));
  // Whoever reads the log later has not seen the picture, so the notice and the hint that the
  // terminal case leaves out have to be in it.
  EXPECT_EQ(log.rfind("quolvarn: QUOLVARN.CFG NOT Found! PROGRAM ABORTING!\n"
                      "quolvarn: cannot open the configuration file",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("quolvarn: run quolvarn '?' for a list of options\n"),
            std::string::npos)
      << log;
}

// TERM=dumb on a real terminal: no screen is drawn, so the option list and
// the complaint come as lines the terminal shows.
TEST(DiagnosticsOnTerminal, DumbTerminalGetsTheOptionListAndTheComplaint) {
  // Only the first rows of each output are listed. What comes after them, such as the hint about
  // capitals for "Makecfg", is not compared here.
  const struct {
    std::string argument;
    std::vector<std::string> rows;
  } cases[] = {
      {"?",
       {"List of available Options:", "", "QUOLVARN ? = This Screen.", "",
        "QUOLVARN Runs the program.", "",
        "QUOLVARN MAKECFG Makes the QUOLVARN.CFG file."}},
      {"Makecfg",
       {"quolvarn: unrecognised argument \"Makecfg\"",
        "quolvarn: run quolvarn '?' for a list of options"}},
  };
  for (const auto& c : cases) {
    Board board;
    TmuxOptions options;
    options.directory = board.dir.path();
    options.args = {c.argument};
    options.environment = {"TERM=dumb"};
    TmuxSession session(options);
    ASSERT_EQ(session.WaitForExit(), 0) << c.argument;
    const std::vector<std::string> rows = SplitRows(session.Capture());
    ASSERT_GE(rows.size(), c.rows.size()) << c.argument;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(rows[i], c.rows[i]) << c.argument << " " << i;
    }
  }
}

// Without a drawn form each field is a prompt on its own row, but the rules for ending a field are
// those of the form: a full field ends by itself, a shorter entry needs Enter.
TEST(DiagnosticsOnTerminal, DumbTerminalFormIsPromptedAndTypedToTheEnd) {
  Board board;
  TmuxOptions options;
  options.directory = board.dir.path();
  options.args = {"MAKECFG"};
  options.environment = {"TERM=dumb"};
  TmuxSession session(options);
  ASSERT_TRUE(session.WaitForText("Data Directory:")) << session.Capture();
  // Typed as an operator would, with a slip taken back on the first field.
  session.SendText("data/x");
  // The Backspace takes the "x" back, so both the file and the screen have to show "data/".
  session.SendKeys({"BSpace", "Enter"});
  session.SendText("LASTCALL");
  session.SendKeys({"Enter"});
  // Twelve digits fill the six colour fields from Header Color to New Color, each ending at its
  // second digit: 15, 01, 11, 14, 10, 12. An Enter among them would end the next field empty.
  session.SendText("150111141012");
  session.SendText("0");  // BackGround Color: 0, written as 16
  session.SendKeys({"Enter"});
  session.SendText("09");
  session.SendText("5");
  session.SendKeys({"Enter"});
  // Header Number is one digit wide, so this key ends the last field and the form without an
  // Enter.
  session.SendText("3");
  // For the form, exit code 1 means that the file was made; a broken-off form gives 255.
  ASSERT_EQ(session.WaitForExit(), 1) << session.Capture();
  EXPECT_EQ(ReadFileBytes(board.dir.Join("QUOLVARN.CFG")),
            "data/\r\nLASTCALL\r\n15\r\n01\r\n11\r\n14\r\n10\r\n12\r\n16\r\n"
            "09\r\n5\r\n3\r\n");
  const std::vector<std::string> rows = SplitRows(session.Capture());
  // The screen keeps what was typed, so BackGround Color reads 0 here although the file holds 16.
  const std::vector<std::string> expected = {
      "quolvarn: Make Configuration Utility",
      "Data Directory: data/",
      "Screen Name & Path: LASTCALL",
      "Header Color: 15",
      "Frame Color: 01",
      "Name Color: 11",
      "Time Color: 14",
      "Baud Color: 10",
      "New Color: 12",
      "BackGround Color: 0",
      "Credit Line Color: 09",
      "Number of Callers: 5",
      "Header Number: 3",
      "quolvarn: Configuration file QUOLVARN.CFG has been made!",
  };
  // More rows may follow, such as the shell's prompt, so only a lower bound is set before the rows
  // are indexed.
  ASSERT_GE(rows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i], expected[i]) << i;
  }
  // Reading single keys needs other terminal modes than the shell's, and they have to be put back
  // on this path too, where no screen was drawn.
  EXPECT_EQ(session.SttyAfter(), session.SttyBefore());
}

}  // namespace
}  // namespace quolvarn::testing

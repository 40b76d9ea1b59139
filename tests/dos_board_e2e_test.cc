// The built program on a board laid out as DOS leaves it: folders and
// files in capitals, a QUOLVARN.CFG that names them in small letters and
// with backslashes. The bulletins must be replaced under the names they
// have, and the operator told on standard error of what was chosen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"
#include "tests/support/text_pattern.h"

namespace quolvarn::testing {
namespace {

const std::vector<Caller>& kCallers = kTenCallers;
// These go into the logs that must not be chosen. They differ from kCallers, so reading the wrong
// log shows in the bulletin.
const std::vector<Caller> kOtherCallers = {
    {"2400", "Somebody Else", "01:02", 0}, {"1200", "Nobody", "03:04", 1}};
const Codes kCodes = {"|14", "|01", "|15", "|14", "|11", "|12", "|16", "|09"};

// The constructor lays out a board with a log and two old bulletins but no configuration, so a
// test calls WriteConfig before Run. Results are then compared with Asc and Rip for the contents
// and with Names for the files present, which is how a second file in other capitals would be
// noticed.
class DosBoard : public ::testing::Test {
 protected:
  DosBoard() {
    std::filesystem::create_directory(board_.Join("DATA"));
    std::filesystem::create_directory(board_.Join("MISC"));
    WriteFileBytes(board_.Join("DATA/LASTON.DAT"), CallerLogBytes(kCallers));
    // Short marker texts, so that a bulletin left alone can be told from one that was replaced.
    // WELCOME.ASC is a bystander that no run should touch or rename.
    WriteFileBytes(board_.Join("MISC/LASTCALL.ASC"), "old ASC");
    WriteFileBytes(board_.Join("MISC/LASTCALL.RIP"), "old RIP");
    WriteFileBytes(board_.Join("MISC/WELCOME.ASC"), "welcome");
  }

  // QUOLVARN.CFG as the configuration editor writes it: two callers and
  // no header block, so that the bulletins are short.
  void WriteConfig(const std::string& data_directory,
                   const std::string& screen_name,
                   const std::string& file_name = "QUOLVARN.CFG") {
    std::string text;
    // The literals are wrapped because a braced list in a range-for needs one type for all its
    // elements, and the first two are std::string.
    for (const std::string& line :
         {data_directory, screen_name, std::string("14"), std::string("01"),
          std::string("15"), std::string("14"), std::string("11"),
          std::string("12"), std::string("16"), std::string("09"),
          std::string("2"), std::string("8")}) {
      text += line + "\r\n";
    }
    WriteFileBytes(board_.Join(file_name), text);
  }

  RunResult Run(const std::vector<std::string>& args = {},
                const std::string& input = "") {
    RunOptions options;
    options.directory = board_.path();
    options.args = args;
    options.input = input;
    return RunQuolvarn(options);
  }

  // Every file and folder of the board, by its path in the board.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    // The iterator does not follow links to folders by default. A linked folder is therefore
    // listed as one name, and its contents appear only under their real path.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(board_.path())) {
      names.insert(entry.path().lexically_relative(board_.path()).string());
    }
    return names;
  }

  static std::string Asc(const std::vector<Caller>& callers = kCallers) {
    return ExpectedTable(kCodes, callers, 2);
  }
  static std::string Rip(const std::vector<Caller>& callers = kCallers) {
    // The .RIP bulletin is the same table behind a fixed preamble.
    return kRipPreambleLines + ExpectedTable(kCodes, callers, 2);
  }

  // What the board holds after WriteConfig with its default name. Comparing the full set catches a
  // file or folder added in another capitalisation, which a check of single files would miss.
  const std::set<std::string> kDosNames = {"DATA",
                                           "DATA/LASTON.DAT",
                                           "MISC",
                                           "MISC/LASTCALL.ASC",
                                           "MISC/LASTCALL.RIP",
                                           "MISC/WELCOME.ASC",
                                           "QUOLVARN.CFG"};

  TempDir board_;
};

TEST_F(DosBoard, BulletinsAreReplacedUnderTheNamesTheyHave) {
  // The same two files reached through either separator, through mixed capitals, through "." and
  // "..", and by an absolute path. In the fourth case "misc" has to be found as MISC before ".."
  // can lead back out of it.
  struct {
    std::string data_directory;
    std::string screen_name;
  } cases[] = {
      {"data\\", "misc\\lastcall"},
      {"Data/", "Misc/LastCall"},
      {"DATA\\", "MISC\\LASTCALL"},
      {".\\data\\", "misc/../MISC\\lastcall"},
      {board_.path() + "/data/", board_.path() + "/misc/lastcall"},
  };
  for (const auto& c : cases) {
    WriteConfig(c.data_directory, c.screen_name);
    // The board is shared by all rounds, so the old contents are put back each time. Otherwise a
    // run that wrote nothing would pass on the bulletins of the round before.
    WriteFileBytes(board_.Join("MISC/LASTCALL.ASC"), "old ASC");
    WriteFileBytes(board_.Join("MISC/LASTCALL.RIP"), "old RIP");
    const RunResult result = Run();
    EXPECT_EQ(result.exit_code, 0) << c.screen_name << result.output;
    // A run with nothing to warn about is silent.
    EXPECT_EQ(result.output, "") << c.screen_name;
    EXPECT_EQ(result.errors, "") << c.screen_name;
    EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.ASC")), Asc())
        << c.screen_name;
    EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.RIP")), Rip())
        << c.screen_name;
    EXPECT_EQ(Names(), kDosNames) << c.screen_name;
  }
}

TEST_F(DosBoard, ABulletinNotMadeYetTakesTheConfiguredName) {
  // Only one of the two bulletins is removed, so a single run shows both rules: the .ASC file
  // keeps the name LASTCALL that it has, and the .RIP file is created as "lastcall.RIP", in the
  // folder that was found as MISC.
  std::filesystem::remove(board_.Join("MISC/LASTCALL.RIP"));
  WriteConfig("data\\", "misc\\lastcall");
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.ASC")), Asc());
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/lastcall.RIP")), Rip());
  EXPECT_FALSE(FileExists(board_.Join("MISC/LASTCALL.RIP")));
}

TEST_F(DosBoard, TheConfigurationIsFoundAndRewrittenUnderItsOwnName) {
  WriteConfig("data\\", "misc\\lastcall", "quolvarn.cfg");
  const RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.ASC")), Asc());

  // The form replaces the file the board has rather than adding another.
  const RunResult form = Run({"MAKECFG"}, std::string(12, '\r'));
  EXPECT_EQ(form.exit_code, 1) << form.output;
  std::string empty;
  for (int i = 0; i < 12; ++i) empty += "\r\n";
  EXPECT_EQ(ReadFileBytes(board_.Join("quolvarn.cfg")), empty);
  // Under a case-sensitive file system both names could exist side by side, so the absence of the
  // one in capitals has to be checked separately.
  EXPECT_FALSE(FileExists(board_.Join("QUOLVARN.CFG")));
}

TEST_F(DosBoard, CompetingCapitalisationsAreChosenAndNamed) {
  // In byte order capitals come before small letters. "Laston.DAT" starts with L and wins;
  // "lASTON.dat" comes before "laston.DAT" because its second letter is a capital. The names not
  // used are listed in the same order, whatever order the folder gives them in.
  struct {
    std::vector<std::string> logs;  // the first holds the callers shown
    std::string warning;
  } cases[] = {
      // The name in capitals, as DOS writes it.
      {{"DATA/LASTON.DAT", "DATA/Laston.dat"},
       "several names in the folder \"DATA/\" match \"laston.dat\" in other "
       "capitals: using \"LASTON.DAT\", not \"Laston.dat\""},
      // Else the first in byte order.
      {{"DATA/Laston.DAT", "DATA/laston.DAT", "DATA/lASTON.dat"},
       "several names in the folder \"DATA/\" match \"laston.dat\" in other "
       "capitals: using \"Laston.DAT\", not \"lASTON.dat\", \"laston.DAT\""},
  };
  for (const auto& c : cases) {
    // Clears the log that the constructor made. In the second round it is already gone, and remove
    // then just returns false.
    std::filesystem::remove(board_.Join("DATA/LASTON.DAT"));
    for (size_t i = 0; i < c.logs.size(); ++i) {
      // Only the first log holds the expected callers, so the bulletin proves which file was read,
      // not just which one the warning names.
      WriteFileBytes(board_.Join(c.logs[i]),
                     CallerLogBytes(i == 0 ? kCallers : kOtherCallers));
    }
    WriteConfig("data\\", "misc\\lastcall");
    const RunResult result = Run();
    EXPECT_EQ(result.exit_code, 0) << c.logs[0] << result.output;
    EXPECT_EQ(result.output, "") << c.logs[0];
    EXPECT_EQ(result.errors, "quolvarn: " + c.warning + "\n") << c.logs[0];
    EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.ASC")), Asc())
        << c.logs[0];
    // A log left behind would compete in the next round and change its warning.
    for (const std::string& log : c.logs) {
      std::filesystem::remove(board_.Join(log));
    }
  }
}

// A folder in two capitalisations is named once, though the caller log
// and both bulletins are found through it.
TEST_F(DosBoard, ACompetingFolderIsNamedOnceARun) {
  // With the log in MISC the data directory and the screen name lead through the same folder, so
  // that one ambiguous name is looked up for three files.
  std::filesystem::rename(board_.Join("DATA/LASTON.DAT"),
                          board_.Join("MISC/LASTON.DAT"));
  // Empty, so choosing it would fail to find the log. The configured "misc" matches neither folder
  // exactly, which is what makes a choice necessary.
  std::filesystem::create_directory(board_.Join("Misc"));
  WriteConfig("misc\\", "misc\\lastcall");
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // An exact comparison: a second copy of the warning, for one of the bulletins, would fail it.
  EXPECT_EQ(result.errors,
            "quolvarn: several names in the folder \".\" match \"misc\" in "
            "other capitals: using \"MISC\", not \"Misc\"\n");
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.ASC")), Asc());
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.RIP")), Rip());
}

TEST_F(DosBoard, CompetingConfigurationFilesAreNamedOnce) {
  std::filesystem::remove(board_.Join("QUOLVARN.CFG"));
  WriteConfig("data\\", "misc\\lastcall", "Quolvarn.Cfg");
  // This file names a folder that does not exist, so the run could not succeed if it were chosen.
  // "Quolvarn.Cfg" wins because Q comes before q in byte order.
  WriteConfig("nodir\\", "nodir\\lastcall", "quolvarn.cfg");
  const RunResult result = Run();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(result.errors,
            "quolvarn: several names in the folder \".\" match "
            "\"QUOLVARN.CFG\" in other capitals: using \"Quolvarn.Cfg\", not "
            "\"quolvarn.cfg\"\n");
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.RIP")), Rip());
}

TEST_F(DosBoard, ADriveIsAFolderOfTheWorkingFolder) {
  WriteConfig("C:\\RG\\DATA\\", "C:\\RG\\MISC\\lastcall");
  const RunResult missing = Run();
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_TRUE(MatchesPattern(missing.output, StopLinePattern(3)))
      << missing.output;
  EXPECT_NE(missing.errors.find("quolvarn: the DOS path "
                                "\"C:\\RG\\DATA\\laston.dat\" starts with the "
                                "drive \"C:\""),
            std::string::npos)
      << missing.errors;
  EXPECT_NE(missing.errors.find("write the Linux path of that folder instead, "
                                "or link the folder that is drive C: here: "
                                "ln -s /path/to/it C:\n"),
            std::string::npos)
      << missing.errors;
  // The run that stopped must leave nothing behind, least of all a folder called "C:".
  EXPECT_EQ(Names(), kDosNames);

  // The folder a DOS emulator uses as drive C, linked in as "C:".
  std::filesystem::create_directories(board_.Join("dosc/RG"));
  std::filesystem::rename(board_.Join("DATA"), board_.Join("dosc/RG/DATA"));
  std::filesystem::rename(board_.Join("MISC"), board_.Join("dosc/RG/MISC"));
  // The target is relative and is resolved from the folder that holds the link, so "C:" leads to
  // dosc on this board. The configuration is not written again: the same DOS paths now work.
  ASSERT_EQ(symlink("dosc", board_.Join("C:").c_str()), 0);
  const RunResult linked = Run();
  ASSERT_EQ(linked.exit_code, 0) << linked.output << linked.errors;
  EXPECT_EQ(linked.errors, "");
  EXPECT_EQ(ReadFileBytes(board_.Join("dosc/RG/MISC/LASTCALL.ASC")), Asc());
  EXPECT_EQ(ReadFileBytes(board_.Join("dosc/RG/MISC/LASTCALL.RIP")), Rip());
  // "C:" stands alone in the list because Names does not go through links. The bulletins have to
  // be the ones in dosc, with no second copy.
  EXPECT_EQ(Names(),
            (std::set<std::string>{"C:", "QUOLVARN.CFG", "dosc", "dosc/RG",
                                   "dosc/RG/DATA", "dosc/RG/DATA/LASTON.DAT",
                                   "dosc/RG/MISC", "dosc/RG/MISC/LASTCALL.ASC",
                                   "dosc/RG/MISC/LASTCALL.RIP",
                                   "dosc/RG/MISC/WELCOME.ASC"}));
}

TEST_F(DosBoard, TheViewerShowsTheFilesTheProgramFinds) {
  WriteConfig("data\\", "misc\\lastcall", "quolvarn.cfg");
  ASSERT_EQ(Run().exit_code, 0);
  RunOptions options;
  options.directory = board_.path();
  options.args = {"--plain", "--no-pause"};
  // The viewer gets no file names here and has to find the bulletins through the configuration.
  // The second call names them outright, and equal output shows that the same files were found.
  const RunResult shown = RunProgram(QUOLVARN_VIEW_BINARY, options);
  options.args = {"--plain", "--no-pause", "MISC/LASTCALL.ASC",
                  "MISC/LASTCALL.RIP"};
  const RunResult named = RunProgram(QUOLVARN_VIEW_BINARY, options);
  EXPECT_EQ(shown.exit_code, 0) << shown.errors;
  // Two empty outputs would also be equal, so the first one must hold something.
  EXPECT_NE(shown.output, "");
  EXPECT_EQ(shown.output, named.output);
  EXPECT_EQ(shown.errors, named.errors);

  options.args = {"--callers"};
  const RunResult callers = RunProgram(QUOLVARN_VIEW_BINARY, options);
  EXPECT_EQ(callers.exit_code, 0) << callers.errors;
  EXPECT_NE(callers.output.find("Night Owl"), std::string::npos)
      << callers.output;
}

// ---- As the board's own user, where folder permissions matter ---------------

// Runs the program as a user whom folder permissions stop.
RunResult RunUnprivileged(const std::string& directory) {
  // The fixture's Run keeps the user of the tests. If that is root, folder permissions would not
  // stop it and the cases below would prove nothing.
  RunOptions options;
  options.directory = directory;
  options.unprivileged = true;
  return RunQuolvarn(options);
}

TEST_F(DosBoard, AFolderThatMayNotBeReadGivesOnlyNamesAsWritten) {
  // The run may be made as another user, who has to enter the board and write in MISC. Both are
  // opened up so that DATA is the only folder in the way.
  ASSERT_EQ(chmod(board_.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(board_.Join("MISC").c_str(), 0777), 0);
  for (const char* name : {"MISC/LASTCALL.ASC", "MISC/LASTCALL.RIP"}) {
    // The old bulletins belong to the user of the tests, so another user needs this write bit to
    // replace them.
    ASSERT_EQ(chmod(board_.Join(name).c_str(), 0666), 0);
  }
  // DATA may be searched but not read: the log is found by the name as
  // written, never by a listing.
  std::filesystem::rename(board_.Join("DATA/LASTON.DAT"),
                          board_.Join("DATA/laston.dat"));
  // Mode 0311 lets others pass through the folder but not list it, and its owner cannot list it
  // either. Opening "DATA/laston.dat" by its exact name works, while looking for other
  // capitalisations needs the listing that is refused.
  ASSERT_EQ(chmod(board_.Join("DATA").c_str(), 0311), 0);
  WriteConfig("data\\", "misc\\lastcall");
  const RunResult found = RunUnprivileged(board_.path());
  EXPECT_EQ(found.exit_code, 0) << found.output << found.errors;
  EXPECT_EQ(found.errors, "");
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.ASC")), Asc());

  // In another capitalisation it cannot be found there, and the operator
  // is told why.
  ASSERT_EQ(chmod(board_.Join("DATA").c_str(), 0755), 0);
  std::filesystem::rename(board_.Join("DATA/laston.dat"),
                          board_.Join("DATA/LASTON.DAT"));
  ASSERT_EQ(chmod(board_.Join("DATA").c_str(), 0311), 0);
  // The run above replaced this bulletin. The marker is put back so that the last comparison shows
  // that the refused run left the file untouched.
  WriteFileBytes(board_.Join("MISC/LASTCALL.ASC"), "old ASC");
  const RunResult refused = RunUnprivileged(board_.path());
  // DATA can be reached and only the name "laston.dat" is not in it, so the code is 2 and not 3.
  EXPECT_EQ(refused.exit_code, 2) << refused.output;
  EXPECT_NE(refused.errors.find("quolvarn: the folder \"DATA/\" may not be "
                                "read (Permission denied), so \"laston.dat\" "
                                "was not looked for in other capitals\n"),
            std::string::npos)
      << refused.errors;
  EXPECT_EQ(ReadFileBytes(board_.Join("MISC/LASTCALL.ASC")), "old ASC");
  // Without the read bit only root could list DATA, and a folder has to be listed before its
  // contents can be removed.
  ASSERT_EQ(chmod(board_.Join("DATA").c_str(), 0755), 0);
}

}  // namespace
}  // namespace quolvarn::testing

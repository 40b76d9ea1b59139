// quolvarn-mklog on a live board: it never replaces a log it was not told
// to replace (in whatever capitalisation the board keeps it), adds a
// logoff's callers to the top of the log with no caller lost while other
// adds run and no half-made log ever seen, and reads other software's
// lists by their columns and separator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "callers/caller_record.h"
#include "tests/support/caller_records.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

RunResult Mklog(const TempDir& dir, const std::vector<std::string>& args,
                const std::string& input = {}) {
  return RunLogMaker(dir.path(), args, input);
}

// The handles of a log, record 0 first.
std::vector<std::string> Handles(const std::string& log) {
  std::vector<std::string> handles;
  for (size_t at = 0; at + kCallerRecordSize <= log.size();
       at += kCallerRecordSize) {
    uint8_t record[kCallerRecordSize];
    std::memcpy(record, log.data() + at, kCallerRecordSize);
    handles.push_back(DecodeCallerRecord(record).handle);
  }
  return handles;
}

std::string LogOf(const std::vector<std::string>& handles) {
  std::vector<Caller> callers;
  for (const std::string& handle : handles) {
    callers.push_back({"2400", handle, "1:00pm", 0});
  }
  return CallerLogBytes(callers);
}

std::string ListOf(const std::vector<std::string>& handles) {
  std::string list;
  for (const std::string& handle : handles) list += handle + "|2400|1:00pm|0\n";
  return list;
}

const std::vector<std::string> kTenCallers = {"c0", "c1", "c2", "c3", "c4",
                                              "c5", "c6", "c7", "c8", "c9"};

// The board keeps DATA/LASTON.DAT; the sysop types it in small letters, or
// through a link. Nothing is written without -f, and the message names the
// file that is there.
TEST(MklogRefusal, AnExistingLogIsReplacedOnlyWithForce) {
  const struct {
    const char* what;
    const char* typed;
    const char* found;  // as named in the refusal
  } cases[] = {
      {"the same name", "DATA/LASTON.DAT", "\"DATA/LASTON.DAT\" exists,"},
      {"another capitalisation", "DATA/laston.dat",
       "\"DATA/LASTON.DAT\" exists (found for \"DATA/laston.dat\"),"},
      {"a folder in another capitalisation", "data/laston.dat",
       "\"DATA/LASTON.DAT\" exists (found for \"data/laston.dat\"),"},
      {"a link to the log", "live.dat", "\"live.dat\" exists,"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.Join("DATA").c_str(), 0755), 0);
    WriteFileBytes(dir.Join("DATA/LASTON.DAT"), LogOf(kTenCallers));
    ASSERT_EQ(symlink("DATA/LASTON.DAT", dir.Join("live.dat").c_str()), 0);
    WriteFileBytes(dir.Join("one.txt"), "Ann|2400|1:00pm|1\n");
    const RunResult refused = Mklog(dir, {"one.txt", c.typed});
    EXPECT_EQ(refused.exit_code, 1) << c.what;
    EXPECT_EQ(refused.output, "") << c.what;
    EXPECT_EQ(refused.errors, std::string("quolvarn-mklog: the caller log ") +
                                  c.found +
                                  " nothing was written: -f (--force) "
                                  "replaces it, --add puts the list's "
                                  "callers at its top\n")
        << c.what;
    EXPECT_EQ(Handles(ReadFileBytes(dir.Join("DATA/LASTON.DAT"))), kTenCallers)
        << c.what;
    EXPECT_EQ(Entries(dir.Join("DATA")), std::vector<std::string>{"LASTON.DAT"})
        << c.what;

    // -f replaces the log quolvarn reads, and says which file it wrote.
    const RunResult forced = Mklog(dir, {"-f", "one.txt", c.typed});
    EXPECT_EQ(forced.exit_code, 0) << c.what << ": " << forced.errors;
    const std::string written =
        std::string(c.typed) == "live.dat" ? "live.dat" : "DATA/LASTON.DAT";
    EXPECT_EQ(forced.output, written + ": 1 caller\n") << c.what;
    EXPECT_EQ(Handles(ReadFileBytes(dir.Join("DATA/LASTON.DAT"))),
              std::vector<std::string>{"Ann"})
        << c.what;
    EXPECT_EQ(Entries(dir.Join("DATA")), std::vector<std::string>{"LASTON.DAT"})
        << c.what;
  }
}

// The list's first line becomes record 0; with --keep the newest records
// stay and the oldest go; a missing log is made.
TEST(MklogAdd, PutsTheListAtTheTopAndKeepsTheNewest) {
  const struct {
    const char* what;
    std::vector<std::string> old_log;  // empty: no log there
    std::vector<std::string> args;     // before the list and the log
    std::vector<std::string> log;      // read back
    std::string told;
  } cases[] = {
      {"all kept",
       {"a", "b", "c"},
       {},
       {"x", "y", "a", "b", "c"},
       "2 callers added, 5 in the log"},
      {"the newest four",
       {"a", "b", "c"},
       {"--keep", "4"},
       {"x", "y", "a", "b"},
       "2 callers added, 4 in the log (1 oldest dropped)"},
      {"fewer kept than added",
       {"a", "b", "c"},
       {"--keep=1"},
       {"x"},
       "2 callers added, 1 in the log (4 oldest dropped)"},
      {"more kept than there are",
       {"a"},
       {"--keep", "10"},
       {"x", "y", "a"},
       "2 callers added, 3 in the log"},
      {"a new log",
       {},
       {"--keep", "10"},
       {"x", "y"},
       "2 callers added, 2 in the log"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.Join("DATA").c_str(), 0755), 0);
    if (!c.old_log.empty()) {
      WriteFileBytes(dir.Join("DATA/LASTON.DAT"), LogOf(c.old_log));
    }
    WriteFileBytes(dir.Join("logoff.txt"), ListOf({"x", "y"}));
    std::vector<std::string> args = {"--add"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("logoff.txt");
    args.push_back("DATA/LASTON.DAT");
    const RunResult result = Mklog(dir, args);
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
    EXPECT_EQ(result.errors, "") << c.what;
    EXPECT_EQ(result.output, "DATA/LASTON.DAT: " + c.told + "\n") << c.what;
    EXPECT_EQ(ReadFileBytes(dir.Join("DATA/LASTON.DAT")), LogOf(c.log))
        << c.what;
    EXPECT_EQ(Entries(dir.Join("DATA")), std::vector<std::string>{"LASTON.DAT"})
        << c.what;
  }
}

// A logoff event that types the name in small letters adds to the log the
// board keeps, and a cut-off record at its end (a damaged log) is told and
// left out, the whole records kept.
TEST(MklogAdd, AddsToTheLogQuolvarnFinds) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.Join("DATA").c_str(), 0755), 0);
  WriteFileBytes(dir.Join("DATA/LASTON.DAT"), LogOf({"a", "b"}) + "cut");
  const RunResult result =
      Mklog(dir, {"--add", "-", "data/laston.dat"}, "Ann|2400|1:00pm|1\n");
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "DATA/LASTON.DAT: 1 caller added, 3 in the log\n");
  EXPECT_NE(result.errors.find("warning: "), std::string::npos)
      << result.errors;
  EXPECT_NE(result.errors.find("cut-off record (3 of 92 bytes)"),
            std::string::npos)
      << result.errors;
  EXPECT_EQ(Handles(ReadFileBytes(dir.Join("DATA/LASTON.DAT"))),
            (std::vector<std::string>{"Ann", "a", "b"}));
  EXPECT_EQ(Entries(dir.Join("DATA")), std::vector<std::string>{"LASTON.DAT"});
  // A folder that is not there: the log cannot be made, and that is said.
  const RunResult nowhere =
      Mklog(dir, {"--add", "-", "nowhere/laston.dat"}, "Ann|2400|1:00pm|1\n");
  EXPECT_EQ(nowhere.exit_code, 1);
  EXPECT_TRUE(nowhere.errors.starts_with(
      "quolvarn-mklog: cannot make the caller log \"nowhere/laston.dat\": No "
      "such file or directory (error 3)\n"))
      << nowhere.errors;
  EXPECT_FALSE(FileExists(dir.Join("nowhere")));
}

// Nodes logging off at once: each add takes its turn, so every caller
// lands, each node's callers together and in their order; and the log,
// read meanwhile as quolvarn reads it, is always whole records.
TEST(MklogAdd, ConcurrentAddsLoseNoCaller) {
  constexpr int kNodes = 6;
  constexpr int kRounds = 4;
  TempDir dir;
  std::string script;
  for (int node = 0; node < kNodes; ++node) {
    const std::string name = "node" + std::to_string(node);
    WriteFileBytes(dir.Join(name + ".txt"),
                   ListOf({name + "-first", name + "-second"}));
    script += "(for r in";
    for (int round = 0; round < kRounds; ++round) {
      script += " " + std::to_string(round);
    }
    script += "; do \"$0\" --add " + name +
              ".txt laston.dat >/dev/null || echo failed; done) & ";
  }
  script += "wait";
  RunOptions options;
  options.directory = dir.path();
  options.args = {"-c", script, QUOLVARN_MKLOG_BINARY};
  std::atomic<bool> only_whole_records = true;
  std::atomic<bool> done = false;
  std::thread reader([&] {
    while (!done) {
      const std::string log = FileExists(dir.Join("laston.dat"))
                                  ? ReadFileBytes(dir.Join("laston.dat"))
                                  : "";
      if (log.size() % kCallerRecordSize != 0) only_whole_records = false;
    }
  });
  const RunResult result = RunProgram("/bin/sh", options);
  done = true;
  reader.join();
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "") << result.errors;
  EXPECT_TRUE(only_whole_records);
  const std::vector<std::string> handles =
      Handles(ReadFileBytes(dir.Join("laston.dat")));
  ASSERT_EQ(handles.size(), static_cast<size_t>(kNodes * kRounds * 2));
  for (size_t i = 0; i < handles.size(); i += 2) {
    const std::string node = handles[i].substr(0, handles[i].find('-'));
    EXPECT_EQ(handles[i], node + "-first") << i;
    EXPECT_EQ(handles[i + 1], node + "-second") << i;
  }
  for (int node = 0; node < kNodes; ++node) {
    const std::string first = "node" + std::to_string(node) + "-first";
    EXPECT_EQ(std::count(handles.begin(), handles.end(), first), kRounds)
        << first;
  }
  EXPECT_EQ(Entries(dir.path()).size(), static_cast<size_t>(kNodes + 1));
}

// Another program's list, as its logoff event writes it: time, node,
// handle and speed, comma-separated.
TEST(MklogFormat, ReadsTheColumnsItIsTold) {
  TempDir dir;
  WriteFileBytes(dir.Join("who.csv"),
                 "10:02pm,1,Red, the Baron,28800\n"
                 "9:15pm,2,Ann,2400\n");
  const RunResult result =
      Mklog(dir, {"--separator", ",", "--fields", "time,-,handle,baud",
                  "who.csv", "laston.dat"});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "laston.dat: 2 callers\n");
  EXPECT_EQ(ReadFileBytes(dir.Join("laston.dat")),
            CallerLogBytes({{"28800", "Red, the Baron", "10:02pm", 0},
                            {"2400", "Ann", "9:15pm", 0}}));
  // --add reads the same way.
  WriteFileBytes(dir.Join("last.csv"), "11:00pm,3,Cy,300\n");
  const RunResult added =
      Mklog(dir, {"--add", "--separator=,", "--fields=time,-,handle,baud",
                  "last.csv", "laston.dat"});
  EXPECT_EQ(added.exit_code, 0) << added.errors;
  EXPECT_EQ(Handles(ReadFileBytes(dir.Join("laston.dat"))),
            (std::vector<std::string>{"Cy", "Red, the Baron", "Ann"}));
}

TEST(MklogFormat, NamesTheLineAndColumnAtFault) {
  const struct {
    std::string list;
    std::string error;
  } cases[] = {
      {"10:02pm,1,Ann,115200\n",
       "\"who.csv\", line 1, column 4: baud longer than 5 characters"},
      {"# heading\n10:02pm,1,Ann,2400\n10:02pm,Bob,2400\n",
       "\"who.csv\", line 3: expected time,-,handle,baud (4 columns), found 3 "
       "columns"},
      {"10:02:00 pm and more,1,Ann,2400\n",
       "\"who.csv\", line 1, column 1: time longer than 10 characters"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes(dir.Join("who.csv"), c.list);
    const RunResult result =
        Mklog(dir, {"--separator", ",", "--fields", "time,-,handle,baud",
                    "who.csv", "laston.dat"});
    EXPECT_EQ(result.exit_code, 1) << c.list;
    EXPECT_EQ(result.errors, "quolvarn-mklog: " + c.error + "\n") << c.list;
    EXPECT_FALSE(FileExists(dir.Join("laston.dat"))) << c.list;
  }
}

}  // namespace
}  // namespace quolvarn::testing

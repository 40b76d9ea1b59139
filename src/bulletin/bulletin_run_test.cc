/*
 * Runs the whole sequence of MakeBulletins in a temporary board folder, once into memory and once
 * into files, and compares the names, the bytes and what the operator is told. A second test
 * checks that a folder that does not exist stops the memory run too. InFolder changes the current
 * folder of the whole process, since QUOLVARN.CFG is looked for there.
 */
#include "bulletin/bulletin_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/random_source.h"
#include "bulletin/bulletin_file.h"
#include "bulletin/in_memory_bulletins.h"
#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"

namespace quolvarn {
namespace {

using testing::TempDir;

// Runs in `folder`, as the run does in the board's folder, and goes back.
class InFolder {
 public:
  // before_ is set in the initializer, ahead of the change, so that the destructor has the folder
  // to go back to.
  explicit InFolder(const std::string& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

struct Made {
  BulletinsMade result;
  std::string told;
};

// Console, clock and random source are new for each call, so two runs share just the current
// folder and what lies in it. A failure stop passes through as ProgramExit.
Made Make(BulletinSink& bulletins) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock(/*record_sleeps=*/false);
  Console console(display, keys, clock);
  StringErrorOutput told;
  Diagnostics diagnostics(told, {});
  TimeSeededRandom random;
  const BulletinsMade result =
      MakeBulletins(console, diagnostics, random, bulletins);
  return {result, told.text()};
}

TEST(BulletinRun, InMemoryTheyAreTheBytesTheFilesGet) {
  TempDir board;
  std::filesystem::create_directories(board.Join("MISC"));
  // The space after LASTCALL stays in the name, which is why the files below are "LASTCALL .ASC"
  // and "LASTCALL .RIP".
  testing::WriteFileBytes(board.Join("QUOLVARN.CFG"),
                          "\r\nMISC\\LASTCALL \r\n15\r\n09\r\n\r\n14\r\n10\r\n"
                          "12\r\n16\r\n08\r\n5\r\n0\r\n");
  testing::WriteFileBytes(board.Join("laston.dat"),
                          testing::CallerLogBytes(testing::kTenCallers));
  // Declared after `board`, so destroyed before it: the process has left the folder by the time
  // TempDir goes.
  const InFolder in_board(board.path());

  InMemoryBulletins in_memory;
  const Made preview = Make(in_memory);
  ASSERT_EQ(preview.result, BulletinsMade::kBoth);
  // Nothing was written: the folder holds what it held.
  EXPECT_FALSE(std::filesystem::exists(board.Join("MISC/LASTCALL .ASC")));
  // Asked before the run into files, which fills this folder.
  EXPECT_TRUE(std::filesystem::is_empty(board.Join("MISC")));

  BulletinFile to_files;
  const Made run = Make(to_files);
  ASSERT_EQ(run.result, BulletinsMade::kBoth);
  EXPECT_EQ(preview.told, run.told);
  EXPECT_NE(run.told.find("warning: Screen Name & Path"), std::string::npos);
  const std::vector<MadeBulletin>& made = in_memory.made();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].name, "MISC/LASTCALL .ASC");
  EXPECT_EQ(made[1].name, "MISC/LASTCALL .RIP");
  EXPECT_EQ(made[0].text,
            testing::ReadFileBytes(board.Join("MISC/LASTCALL .ASC")));
  EXPECT_EQ(made[1].text,
            testing::ReadFileBytes(board.Join("MISC/LASTCALL .RIP")));
}

TEST(BulletinRun, InMemoryTheRunsRefusalsComeToo) {
  TempDir board;
  testing::WriteFileBytes(board.Join("QUOLVARN.CFG"),
                          "\r\nNOFOLDER\\LASTCALL\r\n15\r\n09\r\n15\r\n14\r\n"
                          "10\r\n12\r\n16\r\n08\r\n5\r\n0\r\n");
  testing::WriteFileBytes(board.Join("laston.dat"),
                          testing::CallerLogBytes(testing::kTenCallers));
  const InFolder in_board(board.path());
  InMemoryBulletins in_memory;
  try {
    (void)Make(in_memory);
    ADD_FAILURE() << "no failure stop";
  } catch (const ProgramExit& exit) {
    // 3 is the DOS code for a path not found, which CreateInMemory gives for the missing NOFOLDER.
    EXPECT_EQ(exit.code, 3);
    ASSERT_FALSE(exit.report.empty());
    EXPECT_EQ(exit.report[0].rfind("cannot create the .ASC bulletin", 0), 0u)
        << exit.report[0];
  }
  EXPECT_TRUE(in_memory.made().empty());
}

}  // namespace
}  // namespace quolvarn

// quolvarn-view --preview on a board as a sysop has it (folders in capitals,
// DOS paths in QUOLVARN.CFG, yesterday's bulletins in place): the preview
// in every output against the same output of the bulletins that the
// following quolvarn run writes, the board's folder untouched by it, and a
// board with a mistake, where the preview says what the run says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/expected_bulletin.h"
#include "tests/support/run_binary.h"

namespace quolvarn::testing {
namespace {

// The first test looks for the word "yesterday" in the previews, so this text must keep it, or the
// check that old bulletins are not shown proves nothing.
constexpr char kOld[] = "yesterday's bulletin\r\n";

struct Board {
  TempDir dir;
  explicit Board(const std::string& data = "DATA\\") {
    std::filesystem::create_directories(dir.Join("DATA"));
    std::filesystem::create_directories(dir.Join("MISC"));
    WriteFileBytes(dir.Join("QUOLVARN.CFG"),
                   data +
                       "\r\nMISC\\LASTCALL\r\n15\r\n09\r\n15\r\n14\r\n10\r\n"
                       "12\r\n16\r\n08\r\n10\r\n3\r\n");
    WriteFileBytes(dir.Join("DATA/LASTON.DAT"), CallerLogBytes(kTenCallers));
    WriteFileBytes(dir.Join("MISC/LASTCALL.ASC"), kOld);
    WriteFileBytes(dir.Join("MISC/LASTCALL.RIP"), kOld);
  }
  RunResult View(std::vector<std::string> args) const {
    RunOptions options;
    options.directory = dir.path();
    options.args = std::move(args);
    return RunProgram(QUOLVARN_VIEW_BINARY, options);
  }
  RunResult Run() const {
    RunOptions options;
    options.directory = dir.path();
    return RunQuolvarn(options);
  }
  // Every entry below the board: its bytes, size, mode and times.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    // Folders are entries too, so a file made and removed again inside DATA or MISC still shows in
    // that folder's modification time. Access times are left out, since merely reading a file may
    // move them.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir.path())) {
      struct stat st;
      // lstat describes a link itself, not its target, so a bulletin link replaced by a plain file
      // changes the facts.
      lstat(entry.path().c_str(), &st);
      std::string facts = std::to_string(st.st_size) + " " +
                          std::to_string(st.st_mode) + " " +
                          std::to_string(st.st_mtim.tv_sec) + "." +
                          std::to_string(st.st_mtim.tv_nsec) + " " +
                          std::to_string(st.st_ctim.tv_nsec);
      // is_regular_file follows links: for a link to QUOLVARN.CFG the bytes added are those of the
      // settings.
      if (entry.is_regular_file()) facts += ReadFileBytes(entry.path());
      entries[entry.path().string()] = facts;
    }
    return entries;
  }
};

// The order matters: the first test reads the plain text at index 0 and expects the PNG last, and
// pairs each preview with the later output by index.
const std::vector<std::vector<std::string>> kOutputs = {
    {"--plain"}, {"--ansi"}, {"--cp437"}, {"--cp437", "--plain"},
    {"--html"},  {"--png"}};

std::string Label(const std::vector<std::string>& args) {
  std::string label;
  for (const std::string& arg : args) label += arg + " ";
  return label;
}

TEST(Preview, ShowsWhatTheNextRunWritesInEveryOutputAndWritesNothing) {
  const Board board;
  // All previews are taken before the run, because the run replaces the old bulletins they must
  // not show. The plain views after it then read what was really written.
  const auto before = board.Snapshot();
  std::vector<RunResult> previews;
  for (const auto& output : kOutputs) {
    std::vector<std::string> args = {"--preview"};
    args.insert(args.end(), output.begin(), output.end());
    previews.push_back(board.View(args));
    EXPECT_EQ(previews.back().exit_code, 0)
        << Label(output) << previews.back().errors;
    // Compared after each output, so that a failure names the option that touched the board.
    EXPECT_EQ(board.Snapshot(), before) << Label(output);
  }
  // Yesterday's bulletins were shown by nobody.
  EXPECT_EQ(previews[0].output.find("yesterday"), std::string::npos);

  const RunResult run = board.Run();
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_EQ(run.errors, "");
  for (size_t i = 0; i < kOutputs.size(); ++i) {
    const RunResult shown = board.View(kOutputs[i]);
    EXPECT_EQ(shown.exit_code, 0) << Label(kOutputs[i]);
    EXPECT_EQ(previews[i].output, shown.output) << Label(kOutputs[i]);
    EXPECT_EQ(previews[i].errors, shown.errors) << Label(kOutputs[i]);
  }
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the PNG signature.
  EXPECT_EQ(previews.back().output.rfind("\x89PNG", 0), 0u);
  // The heading shows that one output holds the second bulletin too, under its path with a slash,
  // though the settings say MISC\LASTCALL.
  EXPECT_NE(previews[0].output.find("==> MISC/LASTCALL.RIP <=="),
            std::string::npos)
      << previews[0].output;
}

TEST(Preview, ABoardWithMistakesGetsWhatTheRunWouldSay) {
  // A data folder with a trailing blank: the warning, then the stop.
  const Board board("DATA\\ ");
  const auto before = board.Snapshot();
  const RunResult preview = board.View({"--preview", "--plain"});
  EXPECT_EQ(preview.exit_code, 1);
  EXPECT_EQ(preview.output, "");
  EXPECT_EQ(board.Snapshot(), before);
  const RunResult run = board.Run();
  EXPECT_EQ(run.exit_code, 2);
  // Checked on the run first: the comparison below would also hold if both programs left the
  // warning out.
  ASSERT_NE(run.errors.find("quolvarn: warning: Data Directory"),
            std::string::npos)
      << run.errors;
  // The preview repeats the run's own errors, then adds one line quoting its standard output
  // without the last two bytes, the line end.
  EXPECT_EQ(preview.errors,
            run.errors +
                "quolvarn-view: no preview of the next quolvarn run: it would "
                "stop with exit code 2, \"" +
                run.output.substr(0, run.output.size() - 2) +
                "\" on standard output\n");
}

TEST(Preview, ABulletinThatLeadsToTheSettingsIsRefusedAsTheRunRefusesIt) {
  const Board board;
  // create_symlink fails on a name that exists, so the old bulletin goes first. The link's target
  // is resolved from MISC, hence the "../".
  std::filesystem::remove(board.dir.Join("MISC/LASTCALL.ASC"));
  std::filesystem::create_symlink("../QUOLVARN.CFG",
                                  board.dir.Join("MISC/LASTCALL.ASC"));
  const auto before = board.Snapshot();
  const RunResult preview = board.View({"--preview", "--plain"});
  EXPECT_EQ(preview.exit_code, 1);
  // Had the preview written through the link, the bytes of QUOLVARN.CFG would differ here.
  EXPECT_EQ(board.Snapshot(), before);
  const RunResult run = board.Run();
  EXPECT_EQ(run.exit_code, 5) << run.errors;
  EXPECT_EQ(preview.errors,
            run.errors +
                "quolvarn-view: no preview of the next quolvarn run: it would "
                "stop with exit code 5, \"" +
                run.output.substr(0, run.output.size() - 2) +
                "\" on standard output\n");
}

TEST(Preview, WithoutQuolvarnCfgThereIsNothingToPreview) {
  TempDir empty;
  RunOptions options;
  options.directory = empty.path();
  options.args = {"--preview"};
  const RunResult preview = RunProgram(QUOLVARN_VIEW_BINARY, options);
  EXPECT_EQ(preview.exit_code, 1);
  EXPECT_NE(preview.errors.find("quolvarn: QUOLVARN.CFG NOT Found!"),
            std::string::npos)
      << preview.errors;
  EXPECT_NE(preview.errors.find("it would find no QUOLVARN.CFG"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
  // It takes no file of its own.
  options.args = {"--preview", "LASTCALL.ASC"};
  // The folder still has no QUOLVARN.CFG, which alone gave 1 above; 2 shows that the arguments
  // themselves are refused.
  EXPECT_EQ(RunProgram(QUOLVARN_VIEW_BINARY, options).exit_code, 2);
}

}  // namespace
}  // namespace quolvarn::testing

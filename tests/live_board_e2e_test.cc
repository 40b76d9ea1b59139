// A live board: while the board replaces its caller log the way hosts do
// (a copy, then renamed over laston.dat), runs made beside it must each
// make both bulletins. The replaced log's inode number is free for the
// next file made (a bulletin another run renames into place), so a run
// that compared its bulletins with the log by a number taken earlier,
// rather than with the log it holds open, would refuse a bulletin as the
// caller log and stop with 5.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/viewer_board.h"

namespace quolvarn::testing {
namespace {

TEST(LiveBoard, RunsBesideALogBeingReplacedAllMakeTheirBulletins) {
  TempDir board;
  for (const char* name : {"QUOLVARN.CFG", "laston.dat"}) {
    WriteFileBytes(board.Join(name), ReadFileBytes(kSampleBoard + "/" + name));
  }
  const std::string log = ReadFileBytes(board.Join("laston.dat"));

  // About two seconds, and a bound on the runs whatever the machine's
  // speed.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  constexpr int kRunners = 4;
  constexpr int kMostRunsEach = 1500;
  std::atomic<bool> running{true};

  std::thread replacer([&] {
    const std::string copy = board.Join("l");
    const std::string target = board.Join("laston.dat");
    while (running) {
      WriteFileBytes(copy, log);
      ASSERT_EQ(std::rename(copy.c_str(), target.c_str()), 0);
    }
  });

  std::mutex mutex;
  std::map<int, int> exits;  // exit code: runs
  std::string first_failure;
  std::vector<std::thread> runners;
  for (int i = 0; i < kRunners; ++i) {
    runners.emplace_back([&] {
      for (int run = 0;
           run < kMostRunsEach && std::chrono::steady_clock::now() < end;
           ++run) {
        RunOptions options;
        options.directory = board.path();
        const RunResult result = RunQuolvarn(options);
        const std::lock_guard<std::mutex> lock(mutex);
        ++exits[result.exit_code];
        if (result.exit_code != 0 && first_failure.empty()) {
          first_failure = result.errors;
        }
      }
    });
  }
  for (std::thread& runner : runners) runner.join();
  running = false;
  replacer.join();

  int runs = 0;
  for (const auto& [code, count] : exits) runs += count;
  EXPECT_GT(runs, kRunners);
  EXPECT_EQ(exits.count(5), 0u) << first_failure;
  EXPECT_EQ(exits[0], runs) << first_failure;
  // What the last run left is a whole pair of bulletins.
  EXPECT_EQ(ReadFileBytes(board.Join("LASTCALL.ASC")).substr(0, 3), "%CL");
  EXPECT_FALSE(ReadFileBytes(board.Join("LASTCALL.RIP")).empty());
}

}  // namespace
}  // namespace quolvarn::testing

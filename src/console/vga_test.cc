/*
 * Drives the adapter's ports with a recording display and a clock that moves on when it is told to
 * sleep, so retrace times can be compared to the microsecond. The DAC tests go through the index
 * and data ports and look at the console's palette behind them. The retrace tests poll the status
 * port, and it is the polling itself that carries the clock from edge to edge.
 */
#include "console/vga.h"

#include <gtest/gtest.h>

#include "base/break_flag.h"
#include "base/program_exit.h"
#include "tests/support/recording_display.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::RecordingDisplay;

// The order of the members matters: the console is built from the three above it, and vga keeps a
// reference to the console.
struct VgaFixture : ::testing::Test {
  VirtualClock clock;
  RecordingDisplay display{clock};
  ScriptedKeys keys;
  Console console{display, keys, clock};
  VgaPorts vga{console};

  bool Retrace() { return (vga.In(VgaPorts::kInputStatus) & 8) != 0; }
  void TearDown() override { ClearBreak(); }
};

TEST_F(VgaFixture, DataPortReadsRedGreenBlueAndMovesOn) {
  vga.Out(VgaPorts::kDacReadIndex, 12);
  EXPECT_EQ(vga.In(VgaPorts::kDacData), 63);
  EXPECT_EQ(vga.In(VgaPorts::kDacData), 21);
  EXPECT_EQ(vga.In(VgaPorts::kDacData), 21);
  // Entry 13 follows without a new index.
  EXPECT_EQ(vga.In(VgaPorts::kDacData), 63);
  EXPECT_EQ(vga.In(VgaPorts::kDacData), 21);
  EXPECT_EQ(vga.In(VgaPorts::kDacData), 63);

  // After 255 the index wraps to 0.
  console.dac().set_entry(255, {1, 2, 3});
  vga.Out(VgaPorts::kDacReadIndex, 255);
  // Entry 255 as just set, then black entry 0, then entry 1, {0, 0, 42}.
  for (int expected : {1, 2, 3, 0, 0, 0, 0, 0, 42}) {
    EXPECT_EQ(vga.In(VgaPorts::kDacData), expected);
  }
}

TEST_F(VgaFixture, DataPortWritesAnEntryOnceBlueHasCome) {
  vga.Out(VgaPorts::kDacWriteIndex, 255);
  const uint64_t before = console.generation();
  vga.Out(VgaPorts::kDacData, 10);
  vga.Out(VgaPorts::kDacData, 0xFF);  // the DAC keeps 6 bits
  EXPECT_EQ(console.dac().entry(255), (Rgb6{0, 0, 0}));
  EXPECT_EQ(console.generation(), before);
  vga.Out(VgaPorts::kDacData, 63);
  EXPECT_EQ(console.dac().entry(255), (Rgb6{10, 63, 63}));
  EXPECT_GT(console.generation(), before);  // the display will redraw
  // The write index moved on to 0.
  for (int value : {4, 5, 6}) vga.Out(VgaPorts::kDacData, value);
  EXPECT_EQ(console.dac().entry(0), (Rgb6{4, 5, 6}));
  EXPECT_EQ(console.dac().entry(1), DacPalette::Standard()[1]);
  // A new index starts at red again.
  vga.Out(VgaPorts::kDacData, 9);
  // Writing the index drops the lone 9. Were it kept, entry 3 would become {9, 7, 8}.
  vga.Out(VgaPorts::kDacWriteIndex, 3);
  for (int value : {7, 8, 9}) vga.Out(VgaPorts::kDacData, value);
  EXPECT_EQ(console.dac().entry(3), (Rgb6{7, 8, 9}));
  EXPECT_EQ(console.dac().entry(1), DacPalette::Standard()[1]);
}

TEST_F(VgaFixture, OtherPortsReadAsNoDevice) {
  EXPECT_EQ(vga.In(0x3D4), 0xFF);
  vga.Out(0x3DA, 0);
  vga.Out(0x3C6, 0);
  EXPECT_EQ(console.dac().entry(7), DacPalette::Standard()[7]);
}

TEST_F(VgaFixture, RetraceBitFollowsTheClockSeventyTimesASecond) {
  EXPECT_EQ(VgaPorts::RetraceStartAtOrBefore(0), 0);
  // 1/70 s is 14285.71 microseconds, rounded up to 14286.
  EXPECT_EQ(VgaPorts::RetraceStartAtOrBefore(14285), 0);
  EXPECT_EQ(VgaPorts::RetraceStartAtOrBefore(14286), 14286);
  EXPECT_EQ(VgaPorts::RetraceStartAtOrBefore(1000000), 1000000);
  EXPECT_TRUE(VgaPorts::InRetrace(14286 + 63));
  EXPECT_FALSE(VgaPorts::InRetrace(14286 + 64));

  int retraces = 0;
  for (;;) {
    const bool retrace = Retrace();
    // Checked before counting, so the retrace that begins at exactly 1000000, number 70, stays out
    // and numbers 0 to 69 are counted.
    if (clock.NowMicros() >= 1000000) break;
    if (retrace) ++retraces;
  }
  // The one under way at 0 and every one that began in the first second.
  EXPECT_EQ(retraces, 70);
}

TEST_F(VgaFixture, PollingLoopsSleepToTheEdgeInsteadOfSpinning) {
  clock.Advance(1000);
  int reads = 0;
  while (!Retrace()) ++reads;
  // The first read has no earlier bit to match and returns clear at once; the second sleeps to the
  // retrace.
  EXPECT_LE(reads, 1);
  EXPECT_EQ(clock.NowMicros(), 14286);
  reads = 0;
  while (Retrace()) ++reads;
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(clock.NowMicros(), 14286 + VgaPorts::kRetraceMicros);
  for (int64_t sleep : clock.sleeps()) EXPECT_GT(sleep, 0);
}

TEST_F(VgaFixture, AReadThatSeesARetraceBeginShowsTheConsole) {
  clock.Advance(1000);
  // Records a clear bit, so the later change to set counts as a retrace beginning.
  Retrace();
  EXPECT_TRUE(display.pictures.empty());
  console.dac().set_entry(4, {1, 1, 1});
  while (!Retrace()) {
  }
  ASSERT_EQ(display.pictures.size(), 1u);
  EXPECT_EQ(display.pictures[0].dac.entry(4), (Rgb6{1, 1, 1}));
  EXPECT_EQ(display.pictures[0].micros, 14286);
  while (Retrace()) {
  }
  EXPECT_EQ(display.pictures.size(), 1u);  // not at the end of one
}

TEST_F(VgaFixture, CtrlBreakEndsARetraceWait) {
  RequestBreak();
  try {
    // The read at time 0 returns without a sleep; the second one waits and meets the break there.
    for (int i = 0; i < 3; ++i) Retrace();
    FAIL() << "the wait went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
}

}  // namespace
}  // namespace quolvarn

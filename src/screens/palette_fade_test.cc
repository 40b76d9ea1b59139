#include "screens/palette_fade.h"

#include <gtest/gtest.h>

#include "tests/support/recording_display.h"

namespace quolvarn {
namespace {

using ::quolvarn::testing::Picture;
using ::quolvarn::testing::RecordingDisplay;

// The first whole microsecond at or after k / 70 s.
int64_t RetraceStart(int64_t k) { return (k * 1000000 + 69) / 70; }

struct FadeFixture : ::testing::Test {
  VirtualClock clock;
  RecordingDisplay display{clock};
  ScriptedKeys keys;
  Console console{display, keys, clock};
  VgaPorts vga{console};
};

// The display is shown at the start of every retrace, before that retrace's
// pass: picture k holds the palette after k passes, picture 64 the reset.
TEST_F(FadeFixture, LowersEveryComponentByOnePerRetrace) {
  console.dac().set_entry(5, {10, 0, 63});
  console.dac().set_entry(6, {0, 0, 0});
  console.dac().set_entry(200, {63, 63, 63});
  console.Write("text");
  FadePalette(console, vga);
  const std::vector<Picture>& pictures = display.pictures;
  ASSERT_EQ(pictures.size(), 65u);

  EXPECT_EQ(pictures[0].dac.entry(5), (Rgb6{10, 0, 63}));
  EXPECT_EQ(pictures[1].dac.entry(5), (Rgb6{9, 0, 62}));
  EXPECT_EQ(pictures[10].dac.entry(5), (Rgb6{0, 0, 53}));
  EXPECT_EQ(pictures[62].dac.entry(5), (Rgb6{0, 0, 1}));
  EXPECT_EQ(pictures[63].dac.entry(5), (Rgb6{0, 0, 0}));
  EXPECT_EQ(pictures[62].dac.entry(200), (Rgb6{1, 1, 1}));
  EXPECT_EQ(pictures[63].dac.entry(200), (Rgb6{0, 0, 0}));
  const auto lowered = [](int value, int passes) {
    return static_cast<uint8_t>(value > passes ? value - passes : 0);
  };
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(pictures[k].dac.entry(6), (Rgb6{0, 0, 0})) << k;
    // Every entry, text colour or not, in even steps.
    for (int entry = 0; entry < 256; ++entry) {
      if (entry == 5 || entry == 6 || entry == 200) continue;
      const Rgb6 start = DacPalette::Standard()[entry];
      ASSERT_EQ(pictures[k].dac.entry(entry),
                (Rgb6{lowered(start.red, k), lowered(start.green, k),
                      lowered(start.blue, k)}))
          << "after " << k << " passes, entry " << entry;
    }
    // One pass a frame, each at the start of a retrace (the fade began in
    // the retrace under way at time 0, so the first is retrace 1).
    EXPECT_EQ(pictures[k].micros, RetraceStart(k + 1)) << k;
    // The characters stay where they are while their colours dim.
    EXPECT_EQ(pictures[k].cells, pictures[0].cells) << k;
  }
}

TEST_F(FadeFixture, EndsInTheResetTextMode) {
  console.SetTextColor(14);
  console.SetBackgroundColor(1);
  console.MoveCursor(30, 10);
  console.Write("still here");
  FadePalette(console, vga);

  // Shown at once, although the palette was black a moment before.
  const Picture& last = display.pictures.back();
  EXPECT_EQ(last.micros, display.pictures[63].micros);
  for (const Cell& cell : last.cells) ASSERT_EQ(cell, (Cell{' ', 0x07}));
  EXPECT_EQ(last.cursor_column, 1);
  EXPECT_EQ(last.cursor_row, 1);
  for (int entry = 0; entry < 256; ++entry) {
    ASSERT_EQ(last.dac.entry(entry), DacPalette::Standard()[entry]) << entry;
  }
  EXPECT_EQ(console.text_attr(), Console::kStartupAttr);
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 1);
}

TEST_F(FadeFixture, FirstPassWaitsForTheStartOfTheNextRetrace) {
  struct Case {
    const char* name;
    int64_t start;
    int64_t first_pass;
  };
  const int64_t r5 = RetraceStart(5);
  const int64_t r6 = RetraceStart(6);
  for (const Case& c : {Case{"at the start of a retrace", r5, r6},
                        Case{"in a retrace", r5 + 30, r6},
                        Case{"in the last moment of one", r5 + 63, r6},
                        Case{"just after one", r5 + 64, r6},
                        Case{"just before one", r6 - 1, r6}}) {
    VirtualClock clock;
    clock.Advance(c.start);
    RecordingDisplay display(clock);
    Console console(display, keys, clock);
    VgaPorts vga(console);
    FadePalette(console, vga);
    ASSERT_EQ(display.pictures.size(), 65u) << c.name;
    // Nothing changed before the first pass's retrace began ...
    EXPECT_EQ(display.pictures[0].micros, c.first_pass) << c.name;
    EXPECT_EQ(display.pictures[0].dac.entry(15), (Rgb6{63, 63, 63})) << c.name;
    // ... and that pass is what the next retrace shows.
    EXPECT_EQ(display.pictures[1].dac.entry(15), (Rgb6{62, 62, 62})) << c.name;
    // 64 frames from the first pass to the reset, minus the last one's wait.
    EXPECT_EQ(clock.NowMicros(), RetraceStart(6 + 63)) << c.name;
    for (int64_t sleep : clock.sleeps()) EXPECT_GT(sleep, 0) << c.name;
  }
}

// Unattended, the fade and whatever a screen shows before it are left out:
// the console goes straight into the state the fade ends in.
TEST(FadeUnseen, SkipsStraightToTheEndState) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  VgaPorts vga(console);
  const auto scribble = [&] {
    console.SetTextColor(12);
    console.SetBackgroundColor(3);
    console.MoveCursor(30, 10);
    console.Write("left over");
    console.dac().set_entry(4, {1, 1, 1});
  };
  const auto expect_end_state = [&](const char* how) {
    EXPECT_TRUE(clock.sleeps().empty()) << how;
    for (int row = 1; row <= console.rows(); ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        ASSERT_EQ(console.cell(column, row), (Cell{' ', 0x07})) << how;
      }
    }
    EXPECT_EQ(console.text_attr(), Console::kStartupAttr) << how;
    EXPECT_EQ(console.cursor_column(), 1) << how;
    EXPECT_EQ(console.cursor_row(), 1) << how;
    EXPECT_EQ(console.dac().entry(4), DacPalette::Standard()[4]) << how;
  };
  scribble();
  EXPECT_TRUE(SkipUnseenFade(console));
  expect_end_state("skipped");
  scribble();
  FadePalette(console, vga);
  expect_end_state("faded");
}

TEST_F(FadeFixture, SeenTheShortcutLeavesTheConsoleAlone) {
  console.SetTextColor(12);
  console.Write("still here");
  EXPECT_FALSE(SkipUnseenFade(console));
  EXPECT_EQ(console.cell(1, 1), (Cell{'s', 0x0C}));
  EXPECT_EQ(console.cursor_column(), 11);
  EXPECT_TRUE(display.pictures.empty());
  EXPECT_TRUE(clock.sleeps().empty());
}

}  // namespace
}  // namespace quolvarn

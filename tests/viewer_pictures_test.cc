// quolvarn-view's outputs read back as their receivers read them, against
// the screen model: --ansi through a terminal that wraps late, --cp437
// through one that wraps at once and through the ANSI-art renderer
// ansilove, --png decoded pixel by pixel against the VGA font, --plain
// against the glyphs, on a table of small bulletins that hold each case
// (one for each of the board's display rules) and on boards with long rows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/caller_records.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_binary.h"
#include "tests/support/screen_readers.h"
#include "tests/support/small_bulletins.h"
#include "tests/support/viewer_board.h"
#include "text/cp437.h"
#include "viewer/rip_screen.h"
#include "viewer/screen_picture.h"
#include "viewer/vga_font.h"

namespace quolvarn::testing {
namespace {

bool IsBlank(uint8_t glyph, bool cp437) {
  if (glyph == ' ' || glyph == 0 || glyph == 255) return true;
  // Bytes a CP437 receiver would act on are written as blanks.
  return cp437 && (glyph == 9 || glyph == 11 || glyph == 12 || glyph == 26 ||
                   glyph == 27);
}

// Whether a cell shows anything but a blank on black.
bool Shows(const Cell& cell) {
  return !IsBlank(cell.glyph, false) || (cell.attr & 0x70) != 0;
}

// The rows of the model's picture as far as the last one that shows
// anything: what the text outputs must write.
std::vector<CellRow> ShownRows(const ScreenPicture& picture) {
  std::vector<CellRow> rows = picture.rows;
  while (!rows.empty()) {
    bool shows = false;
    for (const Cell& cell : rows.back()) shows |= Shows(cell);
    if (shows) break;
    rows.pop_back();
  }
  return rows;
}

// Text read back against the model: each cell's glyph and background, its
// foreground and blink where a glyph shows.
void ExpectSameCells(const std::vector<CellRow>& model,
                     const std::vector<CellRow>& shown, bool cp437,
                     const std::string& what) {
  const CellRow blank = [] {
    CellRow row;
    row.fill(Cell{' ', 0x07});
    return row;
  }();
  EXPECT_LE(shown.size(), model.size()) << what;
  int differences = 0;
  for (size_t row = 0; row < std::max(model.size(), shown.size()); ++row) {
    const CellRow& want = row < model.size() ? model[row] : blank;
    const CellRow& got = row < shown.size() ? shown[row] : blank;
    for (size_t column = 0; column < want.size(); ++column) {
      const Cell& a = want[column];
      const Cell& b = got[column];
      const bool blank_a = IsBlank(a.glyph, cp437);
      bool same = blank_a == IsBlank(b.glyph, cp437) &&
                  (a.attr & 0x70) == (b.attr & 0x70);
      if (same && !blank_a) {
        same = a.glyph == b.glyph && (a.attr & 0x8F) == (b.attr & 0x8F);
      }
      if (!same && ++differences <= 3) {
        ADD_FAILURE() << what << ": row " << row + 1 << " column " << column + 1
                      << " is glyph " << int{b.glyph} << " attr " << int{b.attr}
                      << ", the model has " << int{a.glyph} << " attr "
                      << int{a.attr};
      }
    }
  }
}

// Every pixel of the PNG against the model's cells drawn in the VGA font.
void ExpectPictureOfCells(const std::vector<CellRow>& model,
                          const RgbImage& image, const std::string& what) {
  ASSERT_EQ(image.width, Console::kColumns * kVgaCellWidth) << what;
  ASSERT_EQ(image.height, static_cast<int>(model.size()) * kVgaCellHeight)
      << what;
  int differences = 0;
  for (size_t row = 0; row < model.size(); ++row) {
    for (size_t column = 0; column < model[row].size(); ++column) {
      const Cell& cell = model[row][column];
      const VgaGlyph& glyph = VgaGlyphRows(cell.glyph);
      for (int y = 0; y < kVgaCellHeight; ++y) {
        for (int x = 0; x < kVgaCellWidth; ++x) {
          const bool ink = (glyph[static_cast<size_t>(y)] >> (8 - x)) & 1;
          // Blinking text is drawn steady.
          const uint32_t want =
              VgaRgb(ink ? cell.attr & 0x0F : (cell.attr >> 4) & 0x07);
          const uint32_t got =
              image.at(static_cast<int>(column) * kVgaCellWidth + x,
                       static_cast<int>(row) * kVgaCellHeight + y);
          if (got != want && ++differences <= 3) {
            ADD_FAILURE() << what << ": cell row " << row + 1 << " column "
                          << column + 1 << " pixel " << x << "," << y << " is "
                          << std::hex << got << ", not " << want;
          }
        }
      }
    }
  }
}

// ansilove's picture of --cp437 text: 8 by 16 pixel cells, one row of them
// for each row of the model; in each cell only the model's colours, the
// background wherever a blank stands, the foreground where a glyph shows.
void ExpectAnsiloveCells(const std::vector<CellRow>& model,
                         const RgbImage& image, const std::string& what) {
  ASSERT_EQ(image.width, Console::kColumns * 8) << what;
  ASSERT_EQ(image.height, static_cast<int>(model.size()) * 16) << what;
  int differences = 0;
  for (size_t row = 0; row < model.size(); ++row) {
    for (size_t column = 0; column < model[row].size(); ++column) {
      const Cell& cell = model[row][column];
      const uint32_t foreground = VgaRgb(cell.attr & 0x0F);
      const uint32_t background = VgaRgb((cell.attr >> 4) & 0x07);
      bool has_foreground = false, has_background = false, other = false;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          const uint32_t pixel = image.at(static_cast<int>(column) * 8 + x,
                                          static_cast<int>(row) * 16 + y);
          has_foreground |= pixel == foreground;
          has_background |= pixel == background;
          other |= pixel != foreground && pixel != background;
        }
      }
      const bool blank = IsBlank(cell.glyph, true);
      const bool full = cell.glyph == 0xDB;
      const bool right = !other && (blank || full || has_foreground) &&
                         (full || has_background);
      if (!right && ++differences <= 3) {
        ADD_FAILURE() << what << ": ansilove's cell at row " << row + 1
                      << " column " << column + 1 << " does not show glyph "
                      << int{cell.glyph} << " in attr " << int{cell.attr};
      }
    }
  }
}

std::string FindAnsilove() {
  for (const char* path : {"/usr/bin/ansilove", "/usr/local/bin/ansilove"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

RgbImage RenderedByAnsilove(const std::string& ansilove,
                            const std::string& ans) {
  TempDir dir;
  WriteFileBytes(dir.Join("in.ans"), ans);
  RunOptions options;
  options.directory = dir.path();
  options.args = {"-t", "ans", "-o", dir.Join("out.png"), dir.Join("in.ans")};
  const RunResult run = RunProgram(ansilove, options);
  EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
  return DecodePng(ReadFileBytes(dir.Join("out.png")));
}

// The part of ANSI text from its last clear on, which is what a renderer
// of one picture is given.
std::string FromLastClear(const std::string& ansi) {
  const size_t clear = ansi.rfind("\x1b[2J");
  return clear == std::string::npos ? ansi : ansi.substr(clear);
}

// The rows of plain text from its last clear (a form feed) on, as the
// model's glyphs in UTF-8, each up to its last glyph that is not a blank,
// the empty rows at the end left out.
std::vector<std::string> PlainRows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = text.rfind('\f');
  start = start == std::string::npos ? 0 : start + 1;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

std::vector<std::string> PlainRows(const std::vector<CellRow>& cells) {
  std::vector<std::string> rows;
  for (const CellRow& row : cells) {
    size_t last = row.size();
    while (last > 0 && IsBlank(row[last - 1].glyph, false)) --last;
    std::string text;
    for (size_t column = 0; column < last; ++column) {
      text += Cp437ToUtf8(row[column].glyph);
    }
    rows.push_back(text);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

void CheckOutputs(const ViewerBoard& board, const std::string& file,
                  const std::string& what, const std::string& ansilove) {
  const ScreenPicture picture = PictureOfBoardText(board.Read(file));
  const std::vector<CellRow> shown = ShownRows(picture);

  const RunResult plain = board.View({"--plain", file});
  ASSERT_EQ(plain.exit_code, 0) << plain.errors;
  EXPECT_EQ(PlainRows(plain.output), PlainRows(shown)) << what << " --plain";

  const RunResult ansi = board.View({"--ansi", file});
  ASSERT_EQ(ansi.exit_code, 0) << ansi.errors;
  ExpectSameCells(shown, CellsOfAnsiText(ansi.output, TextEncoding::kUtf8),
                  false, what + " --ansi");

  const RunResult cp437 = board.View({"--cp437", file});
  ASSERT_EQ(cp437.exit_code, 0) << cp437.errors;
  ExpectSameCells(shown, CellsOfAnsiText(cp437.output, TextEncoding::kCp437),
                  true, what + " --cp437");
  if (!ansilove.empty()) {
    ExpectAnsiloveCells(
        shown, RenderedByAnsilove(ansilove, FromLastClear(cp437.output)),
        what + " --cp437 in ansilove");
  }

  const RunResult png = board.View({"--png", file});
  ASSERT_EQ(png.exit_code, 0) << png.errors;
  EXPECT_EQ(png.errors, "");
  ExpectPictureOfCells(picture.rows, DecodePng(png.output), what + " --png");
}

TEST(ViewerPictures, EveryOutputShowsTheCellsOfTheModel) {
  const std::string ansilove = FindAnsilove();
  if (ansilove.empty()) {
    std::fprintf(stderr,
                 "ansilove is not installed: --cp437 is not rendered by it "
                 "(install the Debian package \"ansilove\")\n");
  }
  ViewerBoard board;
  for (const Bulletin& bulletin : SmallBulletins()) {
    WriteFileBytes(board.dir().Join("CASE.ASC"), bulletin.text);
    CheckOutputs(board, "CASE.ASC", bulletin.name, ansilove);
  }
}

TEST(ViewerPictures, BoardsWithLongAndFullRows) {
  const std::string ansilove = FindAnsilove();
  // Handles that fill the row to column 80 exactly (38 characters), one
  // past it, and the longest a record holds (69).
  std::vector<Caller> callers;
  for (const int length : {38, 39, 69, 5, 38, 23, 69, 1, 40, 37}) {
    std::string handle;
    for (int i = 0; i < length; ++i) handle += static_cast<char>('A' + i % 26);
    callers.push_back({"2400", handle, "9:15pm", 1});
  }
  const ViewerBoard sample;
  const ViewerBoard long_rows(CallerLogBytes(callers));
  for (const ViewerBoard* board : {&sample, &long_rows}) {
    for (const std::string file : {"LASTCALL.ASC", "LASTCALL.RIP"}) {
      // The board shows a .RIP bulletin without its RIPscrip lines.
      const std::string text = file.ends_with(".RIP")
                                   ? WithoutRipCommands(board->Read(file))
                                   : board->Read(file);
      WriteFileBytes(board->dir().Join("SHOWN.ASC"), text);
      CheckOutputs(*board, "SHOWN.ASC",
                   (board == &sample ? "sample " : "long rows ") + file,
                   ansilove);
    }
  }
}

// Bytes that the board shows as glyphs, in lines of 64: all codes but
// those a terminal or the board's display rules act on.
std::string EveryGlyph() {
  std::string text;
  int in_line = 0;
  for (int code = 1; code < 256; ++code) {
    if (code == 7 || code == 8 || code == 9 || code == 10 || code == 12 ||
        code == 13 || code == 19 || code == 26 || code == 27) {
      continue;
    }
    text += static_cast<char>(code);
    if (++in_line == 64) {
      text += "\r\n";
      in_line = 0;
    }
  }
  return text + "\r\n";
}

// ansilove's picture of `bytes` in `font` (9 columns for the 8x16 font).
RgbImage AnsiloveFont(const std::string& ansilove, const std::string& bytes,
                      const std::string& font) {
  TempDir dir;
  WriteFileBytes(dir.Join("in.ans"), bytes);
  RunOptions options;
  options.directory = dir.path();
  options.args = {"-t", "ans", "-f", font, "-o", dir.Join("out.png")};
  if (font == "80x25") options.args.insert(options.args.end(), {"-b", "9"});
  options.args.push_back(dir.Join("in.ans"));
  const RunResult run = RunProgram(ansilove, options);
  EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
  return DecodePng(ReadFileBytes(dir.Join("out.png")));
}

TEST(ViewerPictures, GlyphsAreAnsilovesPixelForPixel) {
  const std::string ansilove = FindAnsilove();
  if (ansilove.empty()) {
    GTEST_SKIP() << "ansilove is not installed: the glyphs are not compared "
                    "with its drawing (install the Debian package "
                    "\"ansilove\")";
  }
  ViewerBoard board;
  const std::string glyphs = EveryGlyph();
  const int lines = 4;
  WriteFileBytes(board.dir().Join("GLYPHS.ASC"), glyphs);

  // The page's and the picture's 8x16 font, in 9 by 16 cells.
  const RgbImage wide = AnsiloveFont(ansilove, glyphs, "80x25");
  const RgbImage png = DecodePng(board.View({"--png", "GLYPHS.ASC"}).output);
  ASSERT_EQ(wide.width, 720);
  ASSERT_GE(wide.height, lines * 16);
  ASSERT_EQ(png.width, 720);
  int differences = 0;
  for (int y = 0; y < lines * 16; ++y) {
    for (int x = 0; x < 64 * 9; ++x) {
      if (png.at(x, y) != wide.at(x, y) && ++differences <= 3) {
        ADD_FAILURE() << "8x16 glyph of line " << y / 16 + 1 << " column "
                      << x / 9 + 1 << ", pixel " << x % 9 << "," << y % 16;
      }
    }
  }

  // The RIPscrip window's 8x8 font, its left 7 columns in 7 by 8 cells
  // from pixel (35, 32).
  WriteFileBytes(board.dir().Join("GLYPHS.RIP"),
                 "!|*|w05042D0U11\r\n" + glyphs);
  const RgbImage small = AnsiloveFont(ansilove, glyphs, "80x50");
  const RgbImage rip = DecodePng(board.View({"--png", "GLYPHS.RIP"}).output);
  ASSERT_GE(small.height, lines * 8);
  ASSERT_EQ(rip.width, kRipWidth);
  for (int y = 0; y < lines * 8; ++y) {
    for (int x = 0; x < 64 * 7; ++x) {
      const uint32_t want = small.at(x / 7 * 8 + x % 7, y);
      if (rip.at(35 + x, 32 + y) != want && ++differences <= 6) {
        ADD_FAILURE() << "8x8 glyph of line " << y / 8 + 1 << " column "
                      << x / 7 + 1 << ", pixel " << x % 7 << "," << y % 8;
      }
    }
  }
}

TEST(ViewerPictures, RipBulletinDrawnOnThePageAsInThePicture) {
  ViewerBoard board;
  const RunResult png = board.View({"--png", "LASTCALL.RIP"});
  ASSERT_EQ(png.exit_code, 0) << png.errors;
  EXPECT_EQ(png.errors, "");
  // The picture is the drawing of the bulletin's own commands and text.
  const RgbImage image = DecodePng(png.output);
  const auto drawing = DrawRipBulletin(board.Read("LASTCALL.RIP"));
  int differences = 0;
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; ++x) {
      const auto& rgb = EgaPalette()[drawing->Pixel(x, y)];
      const uint32_t want = uint32_t{rgb[0]} << 16 | rgb[1] << 8 | rgb[2];
      if (image.at(x, y) != want && ++differences <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(image.at(25, 20), 0x555555u);  // a mitre
  EXPECT_EQ(image.at(40, 20), 0xAAAAAAu);  // the face

  // The page holds the same PNG inline (its shape in a browser is checked
  // with Chromium), and the .ASC beside it as text.
  const RunResult page = board.View({"--html"});
  ASSERT_EQ(page.exit_code, 0) << page.errors;
  EXPECT_EQ(page.errors, "");
  const std::string& html = page.output;
  const size_t img = html.find("<img ");
  ASSERT_NE(img, std::string::npos);
  const std::string tag = html.substr(img, html.find('>', img) - img);
  const std::string prefix = "src=\"data:image/png;base64,";
  const size_t data = tag.find(prefix);
  ASSERT_NE(data, std::string::npos);
  const std::string base64 =
      tag.substr(data + prefix.size(),
                 tag.find('"', data + prefix.size()) - data - prefix.size());
  std::string bytes;
  const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint32_t group = 0;
  int bits = 0;
  for (const char c : base64) {
    if (c == '=') break;
    group = group << 6 | static_cast<uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  EXPECT_EQ(bytes, png.output);
  EXPECT_EQ(html.find("<img ", img + 1), std::string::npos);
  EXPECT_NE(html.find("<pre>"), std::string::npos);  // the .ASC

  // Without libpng the page still shows the .RIP, as its text, and says so.
  TempDir libraries;
  WriteFileBytes(libraries.Join("libpng16.so.16"), "not a library");
  RunOptions options;
  options.directory = board.dir().path();
  options.args = {"--html", "LASTCALL.RIP"};
  options.environment = {"LD_LIBRARY_PATH=" + libraries.path()};
  const RunResult unloaded = RunProgram(QUOLVARN_VIEW_BINARY, options);
  EXPECT_EQ(unloaded.exit_code, 0) << unloaded.errors;
  if (unloaded.output.find("<img ") != std::string::npos) {
    std::fprintf(stderr,
                 "quolvarn-view carries libpng itself: the page without it "
                 "is not checked\n");
  } else {
    EXPECT_EQ(unloaded.errors,
              "quolvarn-view: \"LASTCALL.RIP\": a RIPscrip screen, shown as "
              "its text: libpng16.so.16 cannot be loaded (on Debian and "
              "Ubuntu: apt-get install libpng16-16)\n");
    EXPECT_NE(unloaded.output.find("Marigold Fenwick"), std::string::npos);
    EXPECT_NE(unloaded.output.find("<p>A RIPscrip screen, shown as its text"),
              std::string::npos);
  }

  // The preview draws the .RIP the next run would write.
  const RunResult preview = board.View({"--preview", "--png"});
  ASSERT_EQ(preview.exit_code, 0) << preview.errors;
  const RgbImage previewed = DecodePng(preview.output);
  EXPECT_EQ(previewed.height % 16, kRipHeight % 16);
  EXPECT_EQ(previewed.at(25, previewed.height - kRipHeight + 20), 0x555555u);
}

TEST(ViewerPictures, UnknownRipCommandsAreNamedOnce) {
  ViewerBoard board;
  WriteFileBytes(board.dir().Join("ODD.RIP"),
                 "!|*|Q0000|c0E|1Z|Q12\r\n!|Q00|L00140A14\r\nHi\r\n");
  const RunResult png = board.View({"--png", "ODD.RIP"});
  EXPECT_EQ(png.exit_code, 0);
  EXPECT_EQ(png.errors,
            "quolvarn-view: \"ODD.RIP\": the RIPscrip command \"Q\" is not "
            "drawn\n"
            "quolvarn-view: \"ODD.RIP\": the RIPscrip command \"1Z\" is not "
            "drawn\n");
  // The commands around them were drawn.
  EXPECT_EQ(DecodePng(png.output).at(5, 40), 0xFFFF55u);
}

TEST(ViewerPictures, PngGoesToAFileOrAPipeButNotOntoATerminal) {
  ViewerBoard board;
  const RunResult named = board.View({"--png", "-o", "A.PNG", "LASTCALL.ASC"});
  EXPECT_EQ(named.exit_code, 0) << named.errors;
  EXPECT_EQ(named.output, "");
  EXPECT_EQ(board.Read("A.PNG"), board.View({"--png", "LASTCALL.ASC"}).output);
  // Both bulletins, one picture below the other: the .RIP as a RIPscrip
  // terminal draws it, black right of its 640 pixels.
  const RgbImage both = DecodePng(board.View({"--png"}).output);
  const int text_height =
      static_cast<int>(
          PictureOfBoardText(board.Read("LASTCALL.ASC")).rows.size()) *
      kVgaCellHeight;
  EXPECT_EQ(both.width, 720);
  ASSERT_EQ(both.height, text_height + kRipHeight);
  const RgbImage rip = DecodePng(board.View({"--png", "LASTCALL.RIP"}).output);
  ASSERT_EQ(rip.width, kRipWidth);
  ASSERT_EQ(rip.height, kRipHeight);
  int differences = 0;
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < both.width; ++x) {
      const uint32_t want = x < kRipWidth ? rip.at(x, y) : 0;
      if (both.at(x, text_height + y) != want && ++differences <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << " of the drawing";
      }
    }
  }

  // Standard output a terminal: refused, nothing written onto it.
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(terminal.slave(), STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    if (chdir(board.dir().path().c_str()) != 0) _exit(126);
    execl(QUOLVARN_VIEW_BINARY, QUOLVARN_VIEW_BINARY, "--png", "LASTCALL.ASC",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errors[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, static_cast<size_t>(n));
  }
  close(errors[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_EQ(said,
            "quolvarn-view: --png writes a picture, which a terminal cannot "
            "show: redirect standard output to a file, or name one with -o "
            "NAME\n");
  const int flags = fcntl(terminal.master(), F_GETFL);
  fcntl(terminal.master(), F_SETFL, flags | O_NONBLOCK);
  EXPECT_LE(read(terminal.master(), buffer, sizeof buffer), 0);

  // The normal program loads libpng for a picture: a library that is not
  // one is said, and no file is made.
  TempDir libraries;
  WriteFileBytes(libraries.Join("libpng16.so.16"), "not a library");
  RunOptions options;
  options.directory = board.dir().path();
  options.args = {"--png", "-o", "B.PNG", "LASTCALL.ASC"};
  options.environment = {"LD_LIBRARY_PATH=" + libraries.path()};
  const RunResult unloaded = RunProgram(QUOLVARN_VIEW_BINARY, options);
  if (unloaded.exit_code == 0) {
    std::fprintf(stderr,
                 "quolvarn-view carries libpng itself: its loading is not "
                 "checked\n");
  } else {
    EXPECT_EQ(unloaded.exit_code, 1);
    EXPECT_EQ(unloaded.errors,
              "quolvarn-view: no PNG picture: libpng16.so.16 cannot be loaded "
              "(on Debian and Ubuntu: apt-get install libpng16-16)\n");
    EXPECT_FALSE(FileExists(board.dir().Join("B.PNG")));
  }

  const RunResult folder =
      board.View({"--png", "-o", "no/such/A.PNG", "LASTCALL.ASC"});
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_EQ(folder.errors,
            "quolvarn-view: cannot create the output file \"no/such/A.PNG\": "
            "No such file or directory (error 3)\n");
}

}  // namespace
}  // namespace quolvarn::testing

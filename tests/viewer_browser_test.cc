// quolvarn-view's web page in a real browser (headless Chromium): a script
// added to a copy of the page reads back each line's text and each cell's
// computed colours, which must be the cells of the console model; and a
// screenshot shows the VGA cells, 9 by 16 pixels without seams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/dac_palette.h"
#include "tests/support/run_binary.h"
#include "tests/support/screen_readers.h"
#include "tests/support/small_bulletins.h"
#include "tests/support/viewer_board.h"
#include "text/cp437.h"
#include "viewer/screen_picture.h"
#include "viewer/vga_font.h"

namespace quolvarn::testing {
namespace {

// Writes, for every <pre>, its lines joined by "/", each line its cells
// "codepoint,foreground,background" in hexadecimal, into <div id=cells>.
// Animations (the blink) are stopped first, so that colours stand still.
constexpr char kReadBack[] = R"(<script>
document.getAnimations().forEach(a => a.cancel());
const hex = c => c.match(/\d+/g).slice(0, 3)
    .map(v => (+v).toString(16).padStart(2, '0')).join('');
const pictures = [];
for (const pre of document.querySelectorAll('pre')) {
  let line = [];
  const lines = [line];
  for (const node of pre.childNodes) {
    const style = getComputedStyle(node.nodeType === 1 ? node : pre);
    for (const ch of node.textContent) {
      if (ch === '\n') { line = []; lines.push(line); continue; }
      line.push(ch.codePointAt(0).toString(16) + ',' + hex(style.color) +
                ',' + hex(style.backgroundColor));
    }
  }
  pictures.push(lines.map(l => l.join(' ')).join('/'));
}
const out = document.createElement('div');
out.id = 'cells';
out.textContent = pictures.join('|');
document.body.appendChild(out);
</script>
)";

std::string FindChromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser",
                           "/usr/local/bin/chromium", "/snap/bin/chromium"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

std::string Hex(const Rgb6& rgb) {
  char text[16];
  snprintf(text, sizeof text, "%02x%02x%02x", (rgb.red & 63) * 255 / 63,
           (rgb.green & 63) * 255 / 63, (rgb.blue & 63) * 255 / 63);
  return text;
}

// The cells a model row shows, in the form the script writes.
std::string ModelLine(const CellRow& row) {
  const auto& palette = DacPalette::Standard();
  std::string line;
  for (int column = 1; column <= Console::kColumns; ++column) {
    const Cell& cell = row[static_cast<size_t>(column - 1)];
    char code[9];
    snprintf(code, sizeof code, "%x",
             static_cast<unsigned>(Cp437ToUnicode(cell.glyph)));
    if (column > 1) line += ' ';
    line += std::string(code) + "," + Hex(palette[cell.attr & 0x0F]) + "," +
            Hex(palette[(cell.attr >> 4) & 0x07]);
  }
  return line;
}

// Headless Chromium on a page in `dir`, with `what` (--dump-dom, or
// --screenshot=...) to do.
RunResult RunChromium(const std::string& chromium, const TempDir& dir,
                      const std::vector<std::string>& what) {
  RunOptions options;
  options.directory = dir.path();
  options.args = {"--headless",
                  "--disable-gpu",
                  "--no-first-run",
                  "--disable-background-networking",
                  "--disable-component-update",
                  "--disable-sync",
                  "--user-data-dir=" + dir.Join("profile")};
  options.args.insert(options.args.end(), what.begin(), what.end());
  options.args.push_back("file://" + dir.Join("page.html"));
  // The sandbox needs a user other than root.
  if (geteuid() == 0) options.args.insert(options.args.begin(), "--no-sandbox");
  return RunProgram(chromium, options);
}

// The lines of each picture as the browser shows them.
std::vector<std::vector<std::string>> ShownInBrowser(
    const std::string& chromium, const TempDir& dir, const std::string& page) {
  std::string copy = page;
  copy.insert(copy.rfind("</body>"), kReadBack);
  WriteFileBytes(dir.Join("page.html"), copy);
  const RunResult run = RunChromium(chromium, dir, {"--dump-dom"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  const std::string start = "<div id=\"cells\">";
  const size_t from = run.output.find(start);
  const size_t to = run.output.find("</div>", from);
  EXPECT_NE(from, std::string::npos)
      << run.output.substr(0, 2000) << run.errors;
  std::vector<std::vector<std::string>> pictures;
  if (from == std::string::npos || to == std::string::npos) return pictures;
  const std::string cells =
      run.output.substr(from + start.size(), to - from - start.size());
  size_t picture_start = 0;
  while (picture_start <= cells.size()) {
    size_t picture_end = cells.find('|', picture_start);
    if (picture_end == std::string::npos) picture_end = cells.size();
    std::vector<std::string>& lines = pictures.emplace_back();
    size_t line_start = picture_start;
    while (line_start <= picture_end) {
      size_t line_end = cells.find('/', line_start);
      if (line_end == std::string::npos || line_end > picture_end) {
        line_end = picture_end;
      }
      lines.push_back(cells.substr(line_start, line_end - line_start));
      line_start = line_end + 1;
    }
    // The line end before </pre> leaves an empty last line.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    picture_start = picture_end + 1;
  }
  return pictures;
}

TEST(ViewerBrowser, PageShowsTheCellsOfTheConsoleModel) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    GTEST_SKIP() << "chromium is not installed, so the web page is not "
                    "checked in a browser (install the Debian package "
                    "\"chromium\")";
  }
  ViewerBoard board;
  // The sample bulletin, and one that starts with an empty line (the line
  // end HTML drops after <pre> must not take it) and holds every glyph
  // but those of the bytes that the board or the terminal acts on.
  std::string glyphs = "\r\n|12|17<&>|16|07 ";
  for (int code = 1; code < 256; ++code) {
    if (code == 7 || code == 8 || code == 9 || code == 10 || code == 12 ||
        code == 13 || code == 0x13 || code == 0x1A || code == 0x1B) {
      continue;
    }
    glyphs += static_cast<char>(code);
  }
  glyphs += "|09|20 on red\r\n";
  WriteFileBytes(board.dir().Join("GLYPHS.ASC"), glyphs);
  // A clear under a background fills the screen with it, a scroll the new
  // row.
  std::string scroll = "a\r\n|20%CL b\r\n|17";
  for (int i = 0; i < 26; ++i) scroll += "line\r\n";
  WriteFileBytes(board.dir().Join("CLEAR.ASC"), scroll);

  for (const std::string name : {"LASTCALL.ASC", "GLYPHS.ASC", "CLEAR.ASC"}) {
    const RunResult page = board.View({"--html", name});
    ASSERT_EQ(page.exit_code, 0) << page.errors;
    TempDir browser;
    const auto pictures = ShownInBrowser(chromium, browser, page.output);
    ASSERT_EQ(pictures.size(), 1u) << name;
    const std::vector<std::string>& lines = pictures[0];

    // The picture from the last %CL on, the whole screen at the end.
    const ScreenPicture model = PictureOfBoardText(board.Read(name));
    ASSERT_GE(model.rows.size(), 25u);
    ASSERT_EQ(lines.size(), model.rows.size()) << name;
    for (size_t row = 0; row < lines.size(); ++row) {
      EXPECT_EQ(lines[row], ModelLine(model.rows[row]))
          << name << " row " << row + 1;
    }
  }
}

TEST(ViewerBrowser, PageOfSeveralFilesShowsEachCase) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    GTEST_SKIP() << "chromium is not installed, so the web page is not "
                    "checked in a browser (install the Debian package "
                    "\"chromium\")";
  }
  ViewerBoard board;
  const std::vector<Bulletin> bulletins = SmallBulletins();
  std::vector<std::string> args = {"--html"};
  for (size_t i = 0; i < bulletins.size(); ++i) {
    args.push_back("CASE" + std::to_string(i) + ".ASC");
    WriteFileBytes(board.dir().Join(args.back()), bulletins[i].text);
  }
  const RunResult page = board.View(args);
  ASSERT_EQ(page.exit_code, 0) << page.errors;
  TempDir browser;
  const auto pictures = ShownInBrowser(chromium, browser, page.output);
  ASSERT_EQ(pictures.size(), bulletins.size());
  for (size_t i = 0; i < bulletins.size(); ++i) {
    const ScreenPicture model = PictureOfBoardText(bulletins[i].text);
    ASSERT_EQ(pictures[i].size(), model.rows.size()) << bulletins[i].name;
    for (size_t row = 0; row < model.rows.size(); ++row) {
      EXPECT_EQ(pictures[i][row], ModelLine(model.rows[row]))
          << bulletins[i].name << " row " << row + 1;
    }
  }
}

TEST(ViewerBrowser, ScreenshotShowsVgaCellsWithoutSeams) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) {
    GTEST_SKIP() << "chromium is not installed, so the web page is not "
                    "checked in a browser (install the Debian package "
                    "\"chromium\")";
  }
  // Column 1: a white block over 24 rows. Row 1: blocks in the 16
  // colours from column 3; row 2: the 8 backgrounds from column 3; row 3:
  // a line of 20 box glyphs; row 25: blocks in every other cell.
  std::string text;
  for (int row = 1; row <= 24; ++row) {
    text += "|15\xDB|07 ";
    if (row == 1) {
      for (int colour = 0; colour < 16; ++colour) {
        char code[8];
        snprintf(code, sizeof code, "|%02d\xDB", colour);
        text += code;
      }
    } else if (row == 2) {
      for (int background = 16; background < 24; ++background) {
        char code[8];
        snprintf(code, sizeof code, "|%02d ", background);
        text += code;
      }
      text += "|16";
    } else if (row == 3) {
      text += "|14" + std::string(20, '\xC4');
    }
    text += "\r\n";
  }
  text += "|15 \xDB \xDB \xDB";
  ViewerBoard board;
  WriteFileBytes(board.dir().Join("CELLS.ASC"), text);
  const RunResult page = board.View({"--html", "CELLS.ASC"});
  ASSERT_EQ(page.exit_code, 0) << page.errors;

  TempDir browser;
  WriteFileBytes(browser.Join("page.html"), page.output);
  const RunResult shot = RunChromium(
      chromium, browser,
      {"--hide-scrollbars", "--force-device-scale-factor=1",
       "--window-size=800,700", "--screenshot=" + browser.Join("shot.png")});
  ASSERT_EQ(shot.exit_code, 0) << shot.errors;
  const RgbImage image = DecodePng(ReadFileBytes(browser.Join("shot.png")));
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 700);

  // The top left of the block column is where the picture starts.
  const uint32_t white = VgaRgb(15);
  int left = -1, top = -1;
  for (int y = 0; y < image.height && top < 0; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == white) {
        left = x;
        top = y;
        break;
      }
    }
  }
  ASSERT_GE(top, 0) << "no white pixel in the screenshot";
  auto pixel = [&](int column, int row, int x, int y) {
    return image.at(left + (column - 1) * 9 + x, top + (row - 1) * 16 + y);
  };

  // One unbroken bar of 9 by 24 x 16 pixels, black around it.
  int breaks = 0;
  for (int y = 0; y < 24 * 16; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (image.at(left + x, top + y) != white && ++breaks <= 3) {
        ADD_FAILURE() << "the block column breaks at pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(image.at(left + 9, top + 20), VgaRgb(0));
  EXPECT_EQ(image.at(left + 4, top + 24 * 16 + 8), VgaRgb(0));

  // Cells of 9 by 16: row 25's blocks start every 18 pixels and are 9
  // wide.
  const int y25 = top + 24 * 16 + 8;
  for (int block = 0; block < 3; ++block) {
    const int start = left + 9 + block * 18;
    EXPECT_EQ(image.at(start - 1, y25), VgaRgb(0)) << block;
    EXPECT_EQ(image.at(start, y25), white) << block;
    EXPECT_EQ(image.at(start + 8, y25), white) << block;
    EXPECT_EQ(image.at(start + 9, y25), VgaRgb(0)) << block;
  }

  // The colours at the cells' centres.
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(pixel(3 + colour, 1, 4, 8), VgaRgb(colour)) << colour;
  }
  for (int background = 0; background < 8; ++background) {
    EXPECT_EQ(pixel(3 + background, 2, 4, 8), VgaRgb(background)) << background;
  }

  // The box line runs through its 20 cells without a gap.
  const VgaGlyph& line = VgaGlyphRows(0xC4);
  int scanline = 0;
  while (scanline < 16 && line[static_cast<size_t>(scanline)] == 0) ++scanline;
  int gaps = 0;
  for (int x = 0; x < 20 * 9; ++x) {
    if (pixel(3, 3, x, scanline) != VgaRgb(14) && ++gaps <= 3) {
      ADD_FAILURE() << "the box line has a gap at pixel " << x;
    }
  }
}

}  // namespace
}  // namespace quolvarn::testing

// quolvarn-view's web page in a real browser (headless Chromium): a script
// added to a copy of the page reads back each line's text and each cell's
// computed colours, which must be the cells of the console model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/dac_palette.h"
#include "tests/support/run_binary.h"
#include "tests/support/viewer_board.h"
#include "text/cp437.h"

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
std::string ModelLine(const Console& console, int row) {
  const auto& palette = DacPalette::Standard();
  std::string line;
  for (int column = 1; column <= Console::kColumns; ++column) {
    const Cell& cell = console.cell(column, row);
    char code[9];
    snprintf(code, sizeof code, "%x",
             static_cast<unsigned>(Cp437ToUnicode(cell.glyph)));
    if (column > 1) line += ' ';
    line += std::string(code) + "," + Hex(palette[cell.attr & 0x0F]) + "," +
            Hex(palette[(cell.attr >> 4) & 0x07]);
  }
  return line;
}

// The lines of each picture as the browser shows them.
std::vector<std::vector<std::string>> ShownInBrowser(
    const std::string& chromium, const TempDir& dir, const std::string& page) {
  std::string copy = page;
  copy.insert(copy.rfind("</body>"), kReadBack);
  WriteFileBytes(dir.Join("page.html"), copy);
  RunOptions options;
  options.directory = dir.path();
  options.args = {"--headless",
                  "--disable-gpu",
                  "--no-first-run",
                  "--disable-background-networking",
                  "--disable-component-update",
                  "--disable-sync",
                  "--user-data-dir=" + dir.Join("profile"),
                  "--dump-dom",
                  "file://" + dir.Join("page.html")};
  // The sandbox needs a user other than root.
  if (geteuid() == 0) options.args.insert(options.args.begin(), "--no-sandbox");
  const RunResult run = RunProgram(chromium, options);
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
  // end HTML drops after <pre> must not take it) and holds every glyph.
  std::string glyphs = "\r\n|12|17<&>|16|07 ";
  for (int code = 1; code < 256; ++code) {
    if (code == 7 || code == 8 || code == 10 || code == 13) continue;
    glyphs += static_cast<char>(code);
  }
  glyphs += "|09|20 on red\r\n";
  WriteFileBytes(board.dir().Join("GLYPHS.ASC"), glyphs);

  for (const std::string name : {"LASTCALL.ASC", "GLYPHS.ASC"}) {
    const RunResult page = board.View({"--html", name});
    ASSERT_EQ(page.exit_code, 0) << page.errors;
    TempDir browser;
    const auto pictures = ShownInBrowser(chromium, browser, page.output);
    ASSERT_EQ(pictures.size(), 1u) << name;
    const std::vector<std::string>& lines = pictures[0];

    std::string text = board.Read(name);
    // The page shows the picture from the last %CL on.
    const size_t clear = text.rfind("%CL");
    if (clear != std::string::npos) text = text.substr(clear);
    // The whole screen.
    const ModelScreen model(text);
    const int rows = model.console().rows();
    ASSERT_EQ(static_cast<int>(lines.size()), rows) << name;
    for (int row = 1; row <= rows; ++row) {
      EXPECT_EQ(lines[static_cast<size_t>(row - 1)],
                ModelLine(model.console(), row))
          << name << " row " << row;
    }
  }
}

}  // namespace
}  // namespace quolvarn::testing

// quolvarn-view's web page in a real browser (headless Chromium): a script
// added to a copy of the page reads back each line's text and each cell's
// computed colours, which must be the cells of the console model; a
// screenshot shows the VGA cells, 9 by 16 pixels without seams; and on a
// phone's screen (device emulation over the DevTools pipe) and a wide one
// the whole screen shows without scrolling sideways.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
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

// Headless Chromium driven over its DevTools pipe (file descriptors 3 and
// 4, messages ended by NUL), for what its command line cannot do: a
// window narrower than 500 pixels, emulated as a phone's screen.
class DevToolsBrowser {
 public:
  DevToolsBrowser(const std::string& chromium, const TempDir& dir) {
    int to_browser[2], from_browser[2];
    if (pipe(to_browser) != 0 || pipe(from_browser) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Above 4 first, so that dup2 onto 3 and 4 cannot close them.
      const int in = fcntl(to_browser[0], F_DUPFD, 10);
      const int out = fcntl(from_browser[1], F_DUPFD, 10);
      dup2(in, 3);
      dup2(out, 4);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string profile = "--user-data-dir=" + dir.Join("profile");
      std::vector<const char*> args = {chromium.c_str(),
                                       "--headless",
                                       "--disable-gpu",
                                       "--no-first-run",
                                       "--disable-background-networking",
                                       "--disable-component-update",
                                       "--disable-sync",
                                       "--remote-debugging-pipe",
                                       profile.c_str()};
      // The sandbox needs a user other than root.
      if (geteuid() == 0) args.push_back("--no-sandbox");
      args.push_back("about:blank");
      args.push_back(nullptr);
      execv(chromium.c_str(), const_cast<char* const*>(args.data()));
      _exit(127);
    }
    close(to_browser[0]);
    close(from_browser[1]);
    to_ = to_browser[1];
    from_ = from_browser[0];
  }
  ~DevToolsBrowser() {
    if (pid_ > 0) {
      Call("Browser.close", "{}", /*to_page=*/false);
      close(to_);
      close(from_);
      for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        usleep(50'000);
      }
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    } else {
      if (to_ >= 0) close(to_);
      if (from_ >= 0) close(from_);
    }
  }
  DevToolsBrowser(const DevToolsBrowser&) = delete;
  DevToolsBrowser& operator=(const DevToolsBrowser&) = delete;

  // A page of its own, shown on a screen `width` pixels wide: a phone's
  // (touch, overlay scroll bars, the page's viewport meta) below 500.
  bool OpenScreen(int width) {
    const std::string target =
        Field(Call("Target.createTarget", R"({"url":"about:blank"})", false),
              "targetId");
    session_ =
        Field(Call("Target.attachToTarget",
                   R"({"targetId":")" + target + R"(","flatten":true})", false),
              "sessionId");
    if (session_.empty()) return false;
    const std::string mobile = width < 500 ? "true" : "false";
    Call("Emulation.setDeviceMetricsOverride",
         "{\"width\":" + std::to_string(width) +
             ",\"height\":1000,\"deviceScaleFactor\":1,\"mobile\":" + mobile +
             "}");
    return true;
  }
  // Loads `url` and waits until it has loaded.
  void Open(const std::string& url) {
    Call("Page.enable", "{}");
    Call("Page.navigate", R"({"url":")" + url + R"("})");
    Next("\"method\":\"Page.loadEventFired\"");
  }
  // The string that `expression` (a promise of one) gives, once the page
  // and its font have loaded. The string must hold no quote or backslash.
  std::string Evaluate(const std::string& expression) {
    const std::string wrapped =
        "new Promise(done => { const go = () => document.fonts.ready.then("
        "() => done(" +
        expression +
        ")).catch(e => done(String(e))); if (document.readyState === "
        "'complete') go(); else "
        "addEventListener('load', go); })";
    std::string quoted;
    for (const char c : wrapped) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return Field(Call("Runtime.evaluate",
                      R"({"expression":")" + quoted +
                          R"(","awaitPromise":true,"returnByValue":true})"),
                 "value");
  }
  RgbImage Screenshot() {
    const std::string data =
        Field(Call("Page.captureScreenshot", R"({"format":"png"})"), "data");
    return DecodePng(FromBase64(data));
  }

 private:
  // Sends a command and waits for its answer (the events on the way are
  // passed over); empty when the browser stops answering.
  std::string Call(const std::string& method, const std::string& params,
                   bool to_page = true) {
    const int id = ++last_id_;
    std::string message = "{\"id\":" + std::to_string(id) + ",";
    if (to_page) message += "\"sessionId\":\"" + session_ + "\",";
    message += "\"method\":\"" + method + "\",\"params\":" + params + "}";
    message.push_back('\0');
    if (write(to_, message.data(), message.size()) !=
        static_cast<ssize_t>(message.size())) {
      return {};
    }
    return Next("{\"id\":" + std::to_string(id) + ",", method);
  }
  // The next message that holds `mark`, those before it passed over.
  std::string Next(const std::string& mark, const std::string& what = {}) {
    for (;;) {
      const size_t end = read_.find('\0');
      if (end != std::string::npos) {
        std::string message = read_.substr(0, end);
        read_.erase(0, end + 1);
        if (message.find(mark) != std::string::npos) return message;
        continue;
      }
      pollfd wait = {from_, POLLIN, 0};
      if (poll(&wait, 1, 30'000) <= 0) {
        ADD_FAILURE() << "chromium did not answer " << what << mark;
        return {};
      }
      char buffer[65536];
      const ssize_t got = read(from_, buffer, sizeof buffer);
      if (got <= 0) return {};
      read_.append(buffer, static_cast<size_t>(got));
    }
  }
  // The text of the first string field `name` in `json`.
  static std::string Field(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const size_t start = json.find(key);
    if (start == std::string::npos) return {};
    const size_t from = start + key.size();
    return json.substr(from, json.find('"', from) - from);
  }
  static std::string FromBase64(const std::string& text) {
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
      int value = -1;
      if (c >= 'A' && c <= 'Z') value = c - 'A';
      if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
      if (c >= '0' && c <= '9') value = c - '0' + 52;
      if (c == '+') value = 62;
      if (c == '/') value = 63;
      if (value < 0) continue;
      bits = (bits << 6) | static_cast<uint32_t>(value);
      count += 6;
      if (count >= 8) {
        count -= 8;
        bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
      }
    }
    return bytes;
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  int last_id_ = 0;
  std::string session_;
  std::string read_;
};

// The tests of the page in a headless browser; without chromium each is
// skipped and says so.
class ViewerBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium = FindChromium();
    if (chromium.empty()) {
      GTEST_SKIP() << "chromium is not installed, so the web page is not "
                      "checked in a browser (install the Debian package "
                      "\"chromium\")";
    }
  }

  std::string chromium;
};

TEST_F(ViewerBrowser, WholeScreenShowsOnAPhoneAndOnAWideScreen) {
  // A white block in column 80 of row 1 and in column 1 of row 25, the
  // rest blank: the picture's corners.
  ViewerBoard board;
  WriteFileBytes(
      board.dir().Join("EDGE.ASC"),
      "|15" + std::string(79, ' ') + "\xDB" + std::string(23, '\n') + "\r\xDB");
  const RunResult page = board.View({"--html", "EDGE.ASC"});
  ASSERT_EQ(page.exit_code, 0) << page.errors;
  TempDir browser_dir;
  WriteFileBytes(browser_dir.Join("page.html"), page.output);

  struct Case {
    int width;
    double cell_width;  // CSS pixels; 0: as wide as the screen allows
  } cases[] = {{360, 0}, {390, 0}, {1600, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE("a screen " + std::to_string(c.width) + " pixels wide");
    DevToolsBrowser browser(chromium, browser_dir);
    ASSERT_TRUE(browser.OpenScreen(c.width));
    browser.Open("file://" + browser_dir.Join("page.html"));
    // The page's width and how far it scrolls, the picture's box, and the
    // first row's 80 cells.
    const std::string measured = browser.Evaluate(
        "(() => { const d = document.documentElement;"
        " const pre = document.querySelector('pre');"
        " const box = pre.getBoundingClientRect();"
        " const text = pre.querySelector('span').firstChild;"
        " const range = document.createRange();"
        " range.setStart(text, 0); range.setEnd(text, 80);"
        " const row = range.getBoundingClientRect();"
        " return [d.clientWidth, d.scrollWidth, box.left, box.width,"
        " box.height, row.width].join(' '); })()");
    double client = 0, scroll = 0, left = 0, width = 0, height = 0, row = 0;
    ASSERT_EQ(std::sscanf(measured.c_str(), "%lf %lf %lf %lf %lf %lf", &client,
                          &scroll, &left, &width, &height, &row),
              6)
        << measured;
    // Nothing to scroll sideways; the 80 cells within the page.
    EXPECT_LE(scroll, client) << measured;
    EXPECT_GE(left, 0) << measured;
    EXPECT_LE(left + row, client + 0.01) << measured;
    // Cells of 9 by 16 (to the browser's 1/64 pixel of layout).
    EXPECT_NEAR(row / 80 * 16 / 9, height / 25, height / 25 * 0.005)
        << measured;
    if (c.cell_width == 0) {
      // As wide as the phone.
      EXPECT_NEAR(row, client, 0.5) << measured;
    } else {
      // Whole pixels: each cell 18 by 32, the picture on a whole pixel.
      EXPECT_EQ(row, 80 * c.cell_width) << measured;
      EXPECT_EQ(height, 25 * c.cell_width * 16 / 9) << measured;
      EXPECT_EQ(left, static_cast<int>(left)) << measured;
    }
    // The corners' blocks are on the screen, the cells beside them black.
    const RgbImage shot = browser.Screenshot();
    ASSERT_EQ(shot.width, c.width);
    const double cell = row / 80;
    const int top = static_cast<int>(16 + 0.5 * cell * 16 / 9);  // row 1
    const int bottom = static_cast<int>(16 + 24.5 * cell * 16 / 9);
    ASSERT_GT(shot.height, bottom);
    EXPECT_EQ(shot.at(static_cast<int>(left + 79.5 * cell), top), VgaRgb(15));
    EXPECT_EQ(shot.at(static_cast<int>(left + 78.5 * cell), top), VgaRgb(0));
    EXPECT_EQ(shot.at(static_cast<int>(left + 0.5 * cell), bottom), VgaRgb(15));
    EXPECT_EQ(shot.at(static_cast<int>(left + 1.5 * cell), bottom), VgaRgb(0));
  }
}

TEST_F(ViewerBrowser, PageShowsTheCellsOfTheConsoleModel) {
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

TEST_F(ViewerBrowser, PageOfSeveralFilesShowsEachCase) {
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

TEST_F(ViewerBrowser, ScreenshotShowsVgaCellsWithoutSeams) {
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

TEST_F(ViewerBrowser, RipScreenShownAtFourToThreeWithSharpPixels) {
  ViewerBoard board;
  const RunResult page = board.View({"--html", "LASTCALL.RIP"});
  ASSERT_EQ(page.exit_code, 0) << page.errors;
  // As wide as a screen of text beside it: 720 pixels, twice that on a
  // wide screen.
  for (const int window : {800, 1600}) {
    const int shown_width = window < 1472 ? 720 : 1440;
    const std::string size = "--window-size=" + std::to_string(window) + "," +
                             std::to_string(shown_width * 3 / 4 + 100);

    // Where the browser puts the picture, and at what size.
    TempDir browser;
    std::string measured = page.output;
    measured.insert(measured.rfind("</body>"), R"(<script>
addEventListener('load', () => {
const img = document.querySelector('img');
const box = img.getBoundingClientRect();
const out = document.createElement('div');
out.id = 'box';
out.textContent = [img.naturalWidth, img.naturalHeight, box.left, box.top,
                   box.width, box.height, document.body.clientWidth].join(',');
document.body.appendChild(out);
});
</script>
)");
    WriteFileBytes(browser.Join("page.html"), measured);
    const RunResult dom =
        RunChromium(chromium, browser,
                    {"--force-device-scale-factor=1", size, "--dump-dom"});
    ASSERT_EQ(dom.exit_code, 0) << dom.errors;
    const std::string start = "<div id=\"box\">";
    const size_t box = dom.output.find(start);
    ASSERT_NE(box, std::string::npos) << dom.output.substr(0, 2000);
    int natural_width = 0, natural_height = 0;
    double left = 0, top = 0, width = 0, height = 0, page_width = 0;
    ASSERT_EQ(
        sscanf(dom.output.c_str() + box + start.size(),
               "%d,%d,%lf,%lf,%lf,%lf,%lf", &natural_width, &natural_height,
               &left, &top, &width, &height, &page_width),
        7);
    EXPECT_EQ(natural_width, 640);
    EXPECT_EQ(natural_height, 350);
    EXPECT_EQ(width, shown_width);
    EXPECT_EQ(height, shown_width * 3 / 4);
    // Centred on a whole pixel, as the text is, even where the page (less
    // a scroll bar) leaves an odd number of pixels beside it: half a pixel
    // off would blend every column of the picture.
    EXPECT_EQ(left, std::floor((page_width - width) / 2))
        << "window " << window << ", page " << page_width;

    // A screenshot of the picture holds only the 16 colours: no pixel
    // blended between two of them.
    WriteFileBytes(browser.Join("page.html"), page.output);
    const RunResult shot =
        RunChromium(chromium, browser,
                    {"--hide-scrollbars", "--force-device-scale-factor=1", size,
                     "--screenshot=" + browser.Join("shot.png")});
    ASSERT_EQ(shot.exit_code, 0) << shot.errors;
    const RgbImage image = DecodePng(ReadFileBytes(browser.Join("shot.png")));
    int blended = 0;
    for (int y = static_cast<int>(top);
         y < static_cast<int>(top + height) && y < image.height; ++y) {
      for (int x = static_cast<int>(left); x < static_cast<int>(left + width);
           ++x) {
        const uint32_t pixel = image.at(x, y);
        bool in_palette = false;
        for (int i = 0; i < 16; ++i) in_palette |= pixel == VgaRgb(i);
        if (!in_palette && ++blended <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                        << pixel;
        }
      }
    }
    // The grey face and the black panel where the drawing has them.
    auto at = [&](int x, int y) {
      return image.at(static_cast<int>(left + (x + 0.5) * width / 640),
                      static_cast<int>(top + (y + 0.5) * height / 350));
    };
    EXPECT_EQ(at(40, 20), VgaRgb(7));
    EXPECT_EQ(at(300, 250), VgaRgb(0));
    EXPECT_EQ(at(320, 295), VgaRgb(7));
  }
}

}  // namespace
}  // namespace quolvarn::testing

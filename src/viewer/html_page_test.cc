#include "viewer/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "console/console.h"
#include "tests/support/run_binary.h"
#include "viewer/board_display.h"
#include "viewer/output_sink.h"

namespace quolvarn {
namespace {

std::string Page(std::string_view text, const std::string& name = "A.ASC") {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  std::vector<ScreenPicture> pictures(1);
  pictures[0].name = name;
  ScreenPictureOutput output(pictures[0]);
  ShowBoardText(console, text, output);
  TakeRowsOnScreen(console, output);
  return RenderHtmlPage(pictures);
}

std::string PreOf(const std::string& page) {
  const size_t start = page.find("<pre>");
  const size_t end = page.find("</pre>");
  if (start == std::string::npos || end == std::string::npos) return {};
  return page.substr(start, end - start);
}

TEST(HtmlPage, FirstRowSurvivesTheLineEndThatHtmlDrops) {
  // The page's own line end after <pre> is the one a browser drops; an
  // empty first row of the picture stays.
  const std::string pre = PreOf(Page("\r\nsecond"));
  EXPECT_TRUE(pre.starts_with("<pre>\n<span class=\"f7 b0\">" +
                              std::string(80, ' ') + "</span>\n"))
      << pre;
}

TEST(HtmlPage, EveryCellInItsColoursAfterTheLastClear) {
  // The rest of the row keeps the colours the screen was cleared in.
  const std::string pre = PreOf(Page("gone%CL|12|17<a&b>|16!\xDA\x01\x7F\xFF"));
  EXPECT_EQ(pre,
            "<pre>\n"
            "<span class=\"f12 b1\">&lt;a&amp;b&gt;</span>"
            "<span class=\"f12 b0\">!┌☺⌂\u00A0</span>"
            "<span class=\"f7 b0\">" +
                std::string(70, ' ') + "</span>\n");
}

TEST(HtmlPage, PictureHoldsTheRowsAfterTheLastClear) {
  struct Case {
    std::string text;
    std::string first_row;  // glyphs of the picture's first row, trimmed
  } cases[] = {
      {"gone\r\n%CLkept", "kept"},
      {"%CLfirst\r\nsecond", "first"},
      {"a%CLb%clc", "c"},
      {"a\x0C"
       "b",
       "b"},
      {"a\x1b[2Jb", "b"},
      {"no clear", "no clear"},
      // Not clears: 0x13 takes the "%", SUB ends the file first.
      {"x\x13%CLy", "xCLy"},
      {"x\x1A%CLy", "x"},
  };
  for (const Case& c : cases) {
    HeadlessDisplay display;
    ScriptedKeys keys;
    VirtualClock clock;
    Console console(display, keys, clock);
    StringSink sink;
    HtmlPageWriter page(sink);
    page.Begin({"A.ASC"});
    WriteHtmlPicture(console, c.text, page);
    page.EndPicture("");
    page.End();
    std::string pre = PreOf(sink.text);
    // The first row's glyphs, its spans left out.
    std::string row;
    bool in_tag = false;
    for (const char ch : pre.substr(pre.find('\n') + 1)) {
      if (ch == '\n') break;
      if (ch == '<' || ch == '>') {
        in_tag = ch == '<';
        continue;
      }
      if (!in_tag) row += ch;
    }
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.first_row) << c.text;
  }
}

TEST(HtmlPage, BlinkingCellsCarryTheirOwnClass) {
  HeadlessDisplay display;
  ScriptedKeys keys;
  VirtualClock clock;
  Console console(display, keys, clock);
  console.SetTextColor(28);  // blinking light red
  console.Write("!");
  std::vector<ScreenPicture> pictures(1);
  ScreenPictureOutput output(pictures[0]);
  TakeRowsOnScreen(console, output);
  const std::string pre = PreOf(RenderHtmlPage(pictures));
  EXPECT_TRUE(pre.starts_with("<pre>\n<span class=\"f12 b0 k\">!</span>"))
      << pre;
}

TEST(HtmlPage, SelfContainedWithTitleAndColours) {
  const std::string page = Page("x", "<b>&.ASC");
  EXPECT_NE(page.find("<title>&lt;b&gt;&amp;.ASC</title>"), std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
  // The VGA colours: brown is not dark yellow, light blue is #5555ff.
  EXPECT_NE(page.find(".f6{color:#aa5500}"), std::string::npos);
  EXPECT_NE(page.find(".f9{color:#5555ff}"), std::string::npos);
  EXPECT_NE(page.find(".b7{background:#aaaaaa}"), std::string::npos);
  // Nothing is fetched from elsewhere: the font is in the page, its
  // notice names its licence.
  EXPECT_EQ(page.find("src="), std::string::npos);
  const size_t font = page.find("url(");
  EXPECT_EQ(page.substr(font, 28), "url(data:font/woff;base64,d0");
  EXPECT_EQ(page.find("url(", font + 1), std::string::npos);
  EXPECT_NE(
      page.find(
          "<!-- Font: the IBM VGA 8x16 and 8x8 glyphs as drawn by ansilove"),
      std::string::npos);
  EXPECT_NE(page.find("BSD 2-Clause licence"), std::string::npos);
  // Cells of 9 by 16 px: the font's own size and a line as high.
  EXPECT_NE(page.find("font:16px/16px \"Quolvarn VGA\""), std::string::npos);
}

// The page carries the font, so it carries the font's licence whole: the
// copyright lines, the conditions and the disclaimer, as the licence file
// beside the font has them, in one comment that nothing in them ends early.
TEST(HtmlPage, FontNoticeCarriesTheWholeLicence) {
  const std::string file = testing::ReadFileBytes(
      std::string(QUOLVARN_SOURCE_DIR) + "/src/viewer/VGA_FONT_LICENSE.txt");
  const std::string rule = std::string(71, '-') + "\n\n";
  const size_t rule_at = file.find(rule);
  ASSERT_NE(rule_at, std::string::npos);
  std::string licence = file.substr(rule_at + rule.size());
  while (!licence.empty() && licence.back() == '\n') licence.pop_back();
  ASSERT_NE(licence.find("POSSIBILITY OF SUCH DAMAGE."), std::string::npos);

  const std::string page = Page("x");
  const size_t open = page.find("<!--");
  ASSERT_NE(open, std::string::npos);
  const size_t close = page.find("-->", open);
  ASSERT_NE(close, std::string::npos);
  const std::string comment = page.substr(open, close - open);
  EXPECT_NE(comment.find("\n\n" + licence + " "), std::string::npos) << comment;
  EXPECT_NE(comment.find("BSD 2-Clause licence"), std::string::npos);
  EXPECT_EQ(comment.find("--", 4), std::string::npos);
  EXPECT_LT(close, page.find("<style>"));
}

TEST(HtmlPage, ImageIsItsPngInBase64WithItsNote) {
  // Every length of the last group of three bytes.
  for (const auto& [png, base64] :
       std::vector<std::pair<std::string, std::string>>{
           {"a", "YQ=="},
           {"ab", "YWI="},
           {"abc", "YWJj"},
           {std::string("\xFF\x00\xFE\x01", 4), "/wD+AQ=="}}) {
    StringSink sink;
    HtmlPageWriter page(sink);
    page.Begin({"X.RIP"});
    page.Image(png, "a <note>");
    page.End();
    EXPECT_NE(sink.text.find("src=\"data:image/png;base64," + base64 +
                             "\">\n<p>a &lt;note&gt;</p>\n"),
              std::string::npos)
        << base64;
  }
}

}  // namespace
}  // namespace quolvarn

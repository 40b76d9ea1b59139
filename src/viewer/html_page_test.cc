#include "viewer/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "base/clock.h"
#include "console/console.h"
#include "viewer/board_display.h"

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

}  // namespace
}  // namespace quolvarn

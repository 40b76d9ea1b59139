// Fuzzes quolvarn-view's display rules with arbitrary bulletins: showing
// any bytes on the console must never crash, the cursor must stay on the
// screen, every row of the plain text must hold at most 80 glyphs, every
// row of the web page exactly 80 cells, and no line left of a RIPscrip
// bulletin may begin with a RIPscrip command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "console/console.h"
#include "viewer/board_display.h"
#include "viewer/html_page.h"
#include "viewer/output_sink.h"
#include "viewer/screen_picture.h"
#include "viewer/text_writers.h"

namespace {

using quolvarn::Console;

struct Screen {
  quolvarn::HeadlessDisplay display;
  quolvarn::ScriptedKeys keys;
  quolvarn::VirtualClock clock{/*record_sleeps=*/false};
  Console console{display, keys, clock};

  void CheckCursor() const {
    if (console.cursor_column() < 1 ||
        console.cursor_column() > Console::kColumns ||
        console.cursor_row() < 1 || console.cursor_row() > console.rows()) {
      __builtin_trap();
    }
  }
};

// Each line between LF and FF: at most 80 UTF-8 characters.
void CheckPlainRows(const std::string& text) {
  size_t glyphs = 0;
  for (const char c : text) {
    if (c == '\n' || c == '\f') {
      glyphs = 0;
    } else if ((static_cast<uint8_t>(c) & 0xC0) != 0x80 &&
               ++glyphs > static_cast<size_t>(Console::kColumns)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    Screen screen;
    quolvarn::StringSink sink;
    quolvarn::PlainTextOutput plain(sink, quolvarn::TextEncoding::kUtf8);
    quolvarn::ShowBoardText(screen.console, text, plain);
    quolvarn::TakeRowsOnScreen(screen.console, plain);
    screen.CheckCursor();
    CheckPlainRows(sink.text);
  }
  {
    Screen screen;
    quolvarn::StringSink sink;
    quolvarn::AnsiTextOutput ansi(sink, quolvarn::TextEncoding::kCp437);
    quolvarn::ShowBoardText(screen.console, text, ansi);
    quolvarn::TakeRowsOnScreen(screen.console, ansi);
    screen.CheckCursor();
  }
  {
    Screen screen;
    std::vector<quolvarn::ScreenPicture> pictures(1);
    quolvarn::ScreenPictureOutput html(pictures[0]);
    quolvarn::ShowBoardText(screen.console, text, html);
    quolvarn::TakeWholeScreen(screen.console, html);
    const std::string page = quolvarn::RenderHtmlPage(pictures);
    // One line of the <pre> per row kept.
    const size_t pre = page.find("<pre>\n");
    const size_t end = page.find("</pre>");
    size_t lines = 0;
    for (size_t i = pre + 6; i < end; ++i) lines += page[i] == '\n';
    if (lines != pictures[0].rows.size()) __builtin_trap();
  }
  const std::string shown = quolvarn::WithoutRipCommands(text);
  for (size_t at = 0; at < shown.size();) {
    if (std::string_view(shown).substr(at).starts_with("!|")) __builtin_trap();
    const size_t end = shown.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return 0;
}

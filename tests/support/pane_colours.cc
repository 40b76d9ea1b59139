/*
 * Parses a capture byte by byte into rows of cells. The Pane constructor keeps one pen: ApplySgr
 * changes it at each SGR sequence, and every glyph read after that is stored with a copy of it.
 * Lookups then work on the finished rows, and Cell, Text and Find all go through Row. TrueColour
 * takes apart the colour strings that the pen stores.
 */
#include "tests/support/pane_colours.h"

#include <cstdlib>

namespace quolvarn::testing {
namespace {

// Keeps empty parameters: "" gives one and "1;;3" gives three, and ApplySgr treats an empty one as
// a reset.
std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> parameters;
  for (size_t start = 0;;) {
    const size_t semicolon = text.find(';', start);
    // Without a further semicolon the count is huge, and substr stops at the end of the text.
    parameters.push_back(text.substr(start, semicolon - start));
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return parameters;
}

bool InRange(const std::string& code, int low, int high) {
  if (code.empty() || code.find_first_not_of("0123456789") != code.npos) {
    return false;
  }
  const int value = std::atoi(code.c_str());
  return value >= low && value <= high;
}

// Applies one SGR sequence's parameters to the pen.
void ApplySgr(const std::string& text, PaneCell& pen) {
  const std::vector<std::string> parameters = SplitParameters(text);
  for (size_t p = 0; p < parameters.size(); ++p) {
    const std::string& n = parameters[p];
    if (n.empty() || n == "0") {
      pen.foreground.clear();
      pen.background.clear();
      pen.blink = false;
    } else if ((n == "38" || n == "48") && p + 1 < parameters.size()) {
      // An extended colour: 5;n or 2;r;g;b.
      const size_t count = parameters[p + 1] == "2" ? 4 : 2;
      std::string colour = n;
      for (size_t k = 1; k <= count && p + k < parameters.size(); ++k) {
        colour += ";" + parameters[p + k];
      }
      (n == "38" ? pen.foreground : pen.background) = colour;
      // Steps over the colour's own numbers, which would otherwise be read as codes. In
      // "38;5;196;5" the foreground becomes "38;5;196" and only the last 5 turns on blinking.
      p += count;
    } else if (n == "39") {
      pen.foreground.clear();
    } else if (n == "49") {
      pen.background.clear();
    } else if (n == "5") {
      pen.blink = true;
    } else if (n == "25") {
      pen.blink = false;
    } else if (InRange(n, 30, 37) || InRange(n, 90, 97)) {
      pen.foreground = n;
    } else if (InRange(n, 40, 47) || InRange(n, 100, 107)) {
      pen.background = n;
    }
  }
}

// Gives at least 1, even for a stray continuation byte, so the caller's loop keeps moving.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Starts with one row, so an empty capture has one empty row, and a newline at the very end leaves
// an empty row behind it.
Pane::Pane(const std::string& capture) : rows_(1) {
  PaneCell pen;
  for (size_t i = 0; i < capture.size();) {
    const auto byte = static_cast<unsigned char>(capture[i]);
    if (byte == '\n') {
      rows_.emplace_back();
      ++i;
    } else if (byte == 0x1B && i + 1 < capture.size() &&
               capture[i + 1] == '[') {
      // A control sequence up to its final byte; only SGR changes the pen.
      size_t end = i + 2;
      while (end < capture.size() &&
             !(capture[end] >= '@' && capture[end] <= '~')) {
        ++end;
      }
      // A sequence cut off by the end of the capture is dropped, and parsing ends there.
      if (end == capture.size()) break;
      if (capture[end] == 'm')
        ApplySgr(capture.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else if (byte == 0x1B) {
      // Any other escape is skipped together with the one byte after it.
      i += 2;
    } else {
      PaneCell cell = pen;
      cell.glyph = capture.substr(i, Utf8Length(byte));
      rows_.back().push_back(cell);
      // Advances by the bytes taken, which are fewer than the lead byte promises when the capture
      // ends inside a glyph.
      i += cell.glyph.size();
    }
  }
}

const std::vector<PaneCell>& Pane::Row(int row) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<PaneCell> kNone;
  if (row < 1 || row > rows()) return kNone;
  return rows_[row - 1];
}

const PaneCell& Pane::Cell(int row, int column) const {
  static const PaneCell kBlank;
  const std::vector<PaneCell>& cells = Row(row);
  if (column < 1 || column > static_cast<int>(cells.size())) return kBlank;
  return cells[column - 1];
}

std::string Pane::Text(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += Cell(row, column).glyph;
  }
  return text;
}

std::pair<int, int> Pane::Find(const std::string& text) const {
  for (int row = 1; row <= rows(); ++row) {
    const std::vector<PaneCell>& cells = Row(row);
    for (size_t start = 0; start < cells.size(); ++start) {
      std::string run;
      // Gathers whole cells until the run is at least as long as the text in bytes, so a match
      // starts and ends on cell borders and stays within one row.
      for (size_t k = start; k < cells.size() && run.size() < text.size();
           ++k) {
        run += cells[k].glyph;
      }
      if (run == text) return {row, static_cast<int>(start) + 1};
    }
  }
  return {0, 0};
}

std::optional<std::array<int, 3>> TrueColour(const std::string& sgr) {
  const std::vector<std::string> parameters = SplitParameters(sgr);
  // "38;2;255;128;0" splits into five parts and gives {255, 128, 0}; "38;5;196" has three and
  // gives nullopt.
  if (parameters.size() != 5 ||
      (parameters[0] != "38" && parameters[0] != "48") ||
      parameters[1] != "2") {
    return std::nullopt;
  }
  std::array<int, 3> rgb;
  for (int k = 0; k < 3; ++k) {
    if (!InRange(parameters[2 + k], 0, 255)) return std::nullopt;
    rgb[k] = std::atoi(parameters[2 + k].c_str());
  }
  return rgb;
}

std::vector<std::vector<std::string>> Foregrounds(const std::string& capture) {
  const Pane pane(capture);
  std::vector<std::vector<std::string>> rows;
  for (int row = 1; row <= pane.rows(); ++row) {
    // Added before its cells, so an empty row keeps its place and the indexes still match the
    // capture.
    rows.emplace_back();
    for (const PaneCell& cell : pane.Row(row)) {
      rows.back().push_back(cell.foreground);
    }
  }
  return rows;
}

}  // namespace quolvarn::testing

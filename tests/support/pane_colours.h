// Reading a tmux capture with escapes (`capture-pane -p -e`) back into the
// cells a user sees: each glyph with the colours and blinking in force.
#ifndef QUOLVARN_TESTS_SUPPORT_PANE_COLOURS_H_
#define QUOLVARN_TESTS_SUPPORT_PANE_COLOURS_H_

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quolvarn::testing {

// One character cell. The colours are the SGR parameters that set them:
// "" for the terminal's default, else "38;2;r;g;b" or "38;5;n" (48 for a
// background) or a "31"-style code.
struct PaneCell {
  std::string glyph = " ";  // UTF-8
  std::string foreground;
  std::string background;
  bool blink = false;
};

// A capture as rows of cells. The pen carries over from one row to the
// next, as tmux writes them. Rows and columns count from 1; cells the
// capture leaves out (trailing blanks, rows below the last) are blanks.
class Pane {
 public:
  explicit Pane(const std::string& capture);

  int rows() const { return static_cast<int>(rows_.size()); }
  // The cells the capture holds for `row`, blanks at its end left out.
  const std::vector<PaneCell>& Row(int row) const;
  const PaneCell& Cell(int row, int column) const;
  // The glyphs of columns `first` to `last` of `row`.
  std::string Text(int row, int first, int last) const;
  // Row and column of the first cell of the first run of cells that spells
  // `text` (UTF-8), rows from the top; {0, 0} when there is none.
  std::pair<int, int> Find(const std::string& text) const;

 private:
  std::vector<std::vector<PaneCell>> rows_;
};

// The red, green and blue of a 24-bit colour ("38;2;r;g;b" or
// "48;2;r;g;b"); nullopt for any other.
std::optional<std::array<int, 3>> TrueColour(const std::string& sgr);

// The foreground of every character of a capture, row by row (rows and
// columns from 0), as in PaneCell.
std::vector<std::vector<std::string>> Foregrounds(const std::string& capture);

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_PANE_COLOURS_H_

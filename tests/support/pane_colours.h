// Reading colours back from a tmux capture (`capture-pane -p -e`).
#ifndef QUOLVARN_TESTS_SUPPORT_PANE_COLOURS_H_
#define QUOLVARN_TESTS_SUPPORT_PANE_COLOURS_H_

#include <string>
#include <vector>

namespace quolvarn::testing {

// The foreground of every character of a capture, row by row, as the SGR
// parameters that set it ("" for the default; "38;2;r;g;b", "38;5;n" or
// "31"-style codes otherwise). Attributes carry over from one row to the
// next, as tmux writes them; a UTF-8 character counts once.
std::vector<std::vector<std::string>> Foregrounds(const std::string& capture);

}  // namespace quolvarn::testing

#endif  // QUOLVARN_TESTS_SUPPORT_PANE_COLOURS_H_

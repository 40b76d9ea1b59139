// Texts from the board's files as a message shows them: in double quotes,
// valid UTF-8 as it stands and every other byte as \xNN, so that a fact
// stays on its line and a name cannot steer the operator's terminal.
#ifndef QUOLVARN_TEXT_QUOTING_H_
#define QUOLVARN_TEXT_QUOTING_H_

#include <string>
#include <string_view>

namespace quolvarn {

// `bytes` in double quotes: valid UTF-8 as it stands, every other byte and
// every control character as \xNN.
std::string Quoted(std::string_view bytes);

// The same without the quotes, for a text that stands alone.
std::string Escaped(std::string_view bytes);

}  // namespace quolvarn

#endif  // QUOLVARN_TEXT_QUOTING_H_

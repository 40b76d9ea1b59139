// What quolvarn-view makes of the files it reads (read whole through the
// file layer, files/text_file.h): how each is named, and which are
// RIPscrip bulletins.
#ifndef QUOLVARN_VIEWER_VIEW_INPUT_H_
#define QUOLVARN_VIEWER_VIEW_INPUT_H_

#include <string>
#include <string_view>

namespace quolvarn {

// How a file is called in messages and titles.
std::string DisplayName(const std::string& name);

// A RIPscrip bulletin: named .RIP in any case, or, from standard input,
// starting with a RIPscrip command line.
bool IsRipBulletin(const std::string& name, std::string_view bytes);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_VIEW_INPUT_H_

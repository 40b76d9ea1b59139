/*
 * Passes the list's name, "-" included, unchanged to the file layer, and quotes other names for
 * messages.
 */
#include "mklog/list_input.h"

#include "files/text_file.h"
#include "text/quoting.h"

namespace quolvarn {

FileStatus ReadList(const std::string& list, std::string& bytes) {
  return ReadWholeFile(list, bytes);
}

std::string ListName(const std::string& list) {
  return list == "-" ? kStandardInputName : Quoted(list);
}

}  // namespace quolvarn

// A bulletin file in the operator's words, for the failure stop: which
// bulletin it is by the extension of its name, and the task of writing it.
// The writer, the header styles and the RIPscrip preamble share it.
#ifndef QUOLVARN_BULLETIN_BULLETIN_FILE_H_
#define QUOLVARN_BULLETIN_BULLETIN_FILE_H_

#include <string_view>

#include "files/files.h"
#include "report/failure_stop.h"

namespace quolvarn {

// "the .ASC bulletin", "the .RIP bulletin", else "the bulletin".
std::string_view BulletinObject(const TextFile& bulletin);

// Writing `verb` ("create", "write", "finish") the bulletin.
inline FileTask BulletinTask(std::string_view verb, const TextFile& bulletin) {
  return Writing(verb, BulletinObject(bulletin));
}

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_FILE_H_

// The temporary file that a written file is made in before it replaces its
// target: in the target's folder, under a name nobody can foresee, readable
// and writable by its owner only, locked for as long as it is being made.
#ifndef QUOLVARN_FILES_TEMPORARY_FILE_H_
#define QUOLVARN_FILES_TEMPORARY_FILE_H_

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "files/descriptor.h"

namespace quolvarn {

// Creates a temporary file in `folder` and holds an advisory lock on it for
// as long as `fd` stays open (where the file system keeps locks). Gives 0
// or the errno; after a failure no file is left. With `made`, what the new
// file is (its owner and group among it) goes there.
[[nodiscard]] int CreateTemporary(int folder, std::string& name, Descriptor& fd,
                                  struct stat* made = nullptr);

// Whether `name` is one this program gives its temporary files: exactly
// ".quolvarn-", 16 of the letters 0-9 and a-v, and "~".
bool IsTemporaryName(std::string_view name);
// How every such name begins.
inline constexpr std::string_view kTemporaryPrefix = ".quolvarn-";

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_TEMPORARY_FILE_H_

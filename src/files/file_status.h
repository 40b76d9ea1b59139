// What a file operation came to, the one value that the file layer hands
// to the programs' reports: the DOS number, the system's errno behind it,
// the file as the system found it and what finding or refusing it told.
#ifndef QUOLVARN_FILES_FILE_STATUS_H_
#define QUOLVARN_FILES_FILE_STATUS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/dos_error.h"

namespace quolvarn {

// How the programs name the file that "-" reads.
inline constexpr char kStandardInputName[] = "standard input";

// What the file layer refused of its own (5 with no errno): a link that
// the link rule does not follow, or the file itself (its kind, its owner,
// one that is never written).
enum class RefusalKind : uint8_t { kNone, kLink, kFile };

struct FileStatus {
  DosError error = DosError::kOk;
  // The errno behind `error`; 0 when the number is the file layer's own (a
  // link not followed, a file too large, a record cut short).
  int system_error = 0;
  // The file as the system found it: after links, the one opened or
  // created, else the name as far as it resolves.
  std::string path;
  // One fact a line: competing capitalisations, a folder that may not be
  // read, a missing DOS drive, why a file was refused and what to do.
  std::vector<std::string> notices = {};
  // Read as "-": named kStandardInputName, not by the path behind it.
  bool standard_input = false;
  RefusalKind refusal = RefusalKind::kNone;

  bool ok() const { return error == DosError::kOk; }
};

// The file of `status` in a message: kStandardInputName, or its path
// quoted as quolvarn quotes names.
std::string NameOf(const FileStatus& status);

// The failure for the system's `error_number` met on `path` (its DOS
// number as DosErrorFromErrno gives it).
FileStatus SystemFailure(int error_number, std::string path);

// A refusal of the file layer's own: 5 with no errno, `why` told.
FileStatus Refusal(std::string path, std::string why,
                   RefusalKind kind = RefusalKind::kFile);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_FILE_STATUS_H_

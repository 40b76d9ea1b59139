#include "report/failure_stop.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/program_exit.h"
#include "console/console.h"

namespace quolvarn {

std::string RuntimeErrorMessage(DosError error, const char* file, int line) {
  // The location names the call site: a hash of its source file as the
  // segment and its line as the offset, the same in every build.
  uint32_t hash = 2166136261u;
  const char* base = std::strrchr(file, '/');
  for (const char* p = base != nullptr ? base + 1 : file; *p != '\0'; ++p) {
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  const unsigned segment = (hash ^ (hash >> 16)) & 0xFFFF;
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n",
                DosNumber(error), segment,
                static_cast<unsigned>(line) & 0xFFFF);
  return text;
}

void StopForIo(DosError result, SourceSite site) {
  if (result == dos::kBreak) throw ProgramExit{kBreakExitCode, {}};
  throw ProgramExit{DosNumber(result),
                    RuntimeErrorMessage(result, site.file_name(),
                                        static_cast<int>(site.line()))};
}

void StopForIo(DosError result, Console& console, SourceSite site) {
  if (result == dos::kBreak) console.CheckBreak();
  StopForIo(result, site);
}

}  // namespace quolvarn

// What a run never does to files, checked before it writes one: write
// under a name that the system would cut short (a setting holding a NUL),
// or write a bulletin over the settings file or the caller log.
#ifndef QUOLVARN_BULLETIN_RUN_GUARDS_H_
#define QUOLVARN_BULLETIN_RUN_GUARDS_H_

#include <string>

#include "bulletin/bulletin_sink.h"
#include "callers/caller_log.h"
#include "config/settings.h"

namespace quolvarn {

// The failure stop with 3 when Data Directory or Screen Name & Path holds
// a byte that no file name can hold; standard error names the setting, its
// line in the settings file at `config_path` and the byte.
void CheckNameSettings(const Settings& settings,
                       const std::string& config_path);

// Makes `bulletin` refuse to write over the settings file at `config_path`
// or the caller log `log` (the file it holds open), whatever name leads to
// them.
void GuardRunFiles(BulletinSink& bulletin, const std::string& config_path,
                   const CallerLog& log);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_RUN_GUARDS_H_

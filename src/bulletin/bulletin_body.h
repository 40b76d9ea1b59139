// What the .ASC and the .RIP bulletin share: preparing the settings, the
// header choice, the caller table with its progress lines on the console
// and the footer. A pass says only where the two files differ.
#ifndef QUOLVARN_BULLETIN_BULLETIN_BODY_H_
#define QUOLVARN_BULLETIN_BULLETIN_BODY_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "callers/caller_log.h"
#include "config/settings.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/random_source.h"

namespace quolvarn {

inline constexpr int kMaxCallerRows = 10;

// Where one bulletin differs from the other.
struct BulletinPass {
  std::string_view extension;  // appended to ScreenName: ".ASC", ".RIP"
  int16_t default_header;      // the style for HeaderNumber 0 (or a drawn 0)
  // True: NumberOfCallers ends as the highest index read (the row count
  // minus 1); false: as the clamped count itself.
  bool count_becomes_highest_index;
  // Lines written right after the caller log is reopened, before the header
  // block, each as one write and CR LF.
  std::span<const std::string_view> preamble;
  // A console line after the preamble; none when empty.
  std::string_view console_intro;
};

// The bulletin in the operator's words, by the extension of its name:
// "the .ASC bulletin", "the .RIP bulletin".
std::string_view BulletinObject(const TextFile& bulletin);

// The table's rows for a configured count: 10 for 0 or above 10, none for
// a negative count, else the count.
int CallerRows(int16_t number_of_callers);

// Writes one whole bulletin, from the colour codes to closing the file:
// `settings` changed in place (a bar before each colour, the extension
// behind ScreenName, the count, the style used), the file created at
// <ScreenName><extension> and closed complete, `log` reopened, read for
// rows 0 to N - 1 and closed. Every file operation and console write is
// followed by CheckIo.
void WriteBulletin(Console& console, Settings& settings, CallerLog& log,
                   TextFile& bulletin, RandomSource& random,
                   const BulletinPass& pass);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_BODY_H_

#include "bulletin/bulletin_writer.h"

#include "bulletin/bulletin_body.h"

namespace quolvarn {

void WriteAscBulletin(Console& console, Settings& settings, CallerLog& log,
                      TextFile& bulletin, RandomSource& random) {
  // A configured or drawn 0 gives style 4, so a random choice never gives
  // style 7 here.
  static constexpr BulletinPass kAscPass = {
      .extension = ".ASC",
      .default_header = 4,
      .count_becomes_highest_index = true,
      .preamble = {},
      .console_intro = {},
  };
  WriteBulletin(console, settings, log, bulletin, random, kAscPass);
}

}  // namespace quolvarn

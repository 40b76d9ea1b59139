#include "bulletin/bulletin_writer.h"

namespace quolvarn {

// Placeholder until the bulletin writer lands.
void WriteAscBulletin(Console&, Settings&, CallerLog&, TextFile&,
                      RandomSource&) {}

}  // namespace quolvarn

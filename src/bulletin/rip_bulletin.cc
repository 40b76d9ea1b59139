#include "bulletin/rip_bulletin.h"

namespace quolvarn {

// Placeholder until the RIP writer lands.
void WriteRipBulletin(Console&, Settings&, CallerLog&, TextFile&,
                      RandomSource&) {}

}  // namespace quolvarn

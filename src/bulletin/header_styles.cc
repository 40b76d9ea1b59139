#include "bulletin/header_styles.h"

namespace quolvarn {

// Placeholder until the header blocks land.
void WriteHeaderStyle(TextFile&, int16_t) {}

}  // namespace quolvarn

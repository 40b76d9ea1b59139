#include "bulletin/rip_bulletin.h"

#include <string_view>

#include "bulletin/bulletin_sink.h"

namespace quolvarn {
namespace {

// RIPscrip commands: a bar in colour 7 from (10,8) to (630,272) with light
// bevels top and left and dark ones right and bottom, a black panel inside,
// an empty button below, then a text window over the panel.
// One line each, as the file holds them.
// clang-format off
constexpr std::string_view kRipPreamble[] = {
    "!|*|1K|S0107|B0K0GH87C|S010F|p040K7C0A7K0A080K0G|p040K0G0A08HI08H80G|S0108",
    "!|p04HI08H80GH87CHI7K|p04HI7KH87C0K7C0A7K|S0100|B0U0OGY74|c08|LH80GGY0O",
    "!|L0K0G0U0O|L0K7C0U74|LH87CGY74|LH87CHI7K|LH87CHI7K|c0F|LH87CHI7K",
    "!|1B00000200LC030F000F080700000F07000000|Y00000100|1U0B7RHJ8N0000<><>|c01|W0",
    "!|Y02000500|c04",
    "!|w05042D0U11|#|#|#",
};
// clang-format on

}  // namespace

void WriteRipPreamble(BulletinSink& bulletin) {
  for (std::string_view line : kRipPreamble) {
    CheckWrite(bulletin.WriteLine(line), bulletin);
  }
}

}  // namespace quolvarn

// The three advertisement lines for the maker's board and the regional
// message network. The usage screen and the closing screen both end with
// them, so they live here once.
#ifndef QUOLVARN_SCREENS_ADVERTISEMENT_H_
#define QUOLVARN_SCREENS_ADVERTISEMENT_H_

#include <array>
#include <string_view>

namespace quolvarn {

inline constexpr std::array<std::string_view, 3> kAdvertisementLines = {
    "Call Quillmoor Keep BBS at (555) 014-2290, node 1:109/47, and join us!",
    "While there, join the Tri-Valley Relay Net as well: download or file",
    "request TVRNET.ZIP, and name Torvo Quistmere as the one who sent you.",
};

}  // namespace quolvarn

#endif  // QUOLVARN_SCREENS_ADVERTISEMENT_H_

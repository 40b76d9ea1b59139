// The seven header blocks that may open a bulletin: banners with the words
// Last Callers and the author's credit, in PipeCode colours. A style writes
// the same bytes into both bulletins, whatever the settings hold.
#ifndef QUOLVARN_BULLETIN_HEADER_STYLES_H_
#define QUOLVARN_BULLETIN_HEADER_STYLES_H_

#include <cstdint>

#include "bulletin/bulletin_sink.h"
#include "files/files.h"

namespace quolvarn {

// Writes style n (1 to 7) into the open bulletin; any other n writes
// nothing. Each write is followed by the failure stop's check.
void WriteHeaderStyle(BulletinSink& bulletin, int16_t n);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_HEADER_STYLES_H_

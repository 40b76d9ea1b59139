// The RIPscrip preamble that opens every .RIP bulletin: six fixed command
// lines that draw a framed panel and open a text window over it, in which
// the terminal then shows the pipe-code body of the bulletin.
#ifndef QUOLVARN_BULLETIN_RIP_BULLETIN_H_
#define QUOLVARN_BULLETIN_RIP_BULLETIN_H_

#include "bulletin/bulletin_sink.h"
#include "files/files.h"

namespace quolvarn {

// Writes the six preamble lines into the open bulletin, each as one write
// and CR LF followed by CheckIo. They take nothing from the settings.
void WriteRipPreamble(BulletinSink& bulletin);

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_RIP_BULLETIN_H_

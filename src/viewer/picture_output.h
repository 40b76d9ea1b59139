// quolvarn-view's PNG picture: the whole screen each bulletin leaves, from
// a console of its own, one below the other in one image.
#ifndef QUOLVARN_VIEWER_PICTURE_OUTPUT_H_
#define QUOLVARN_VIEWER_PICTURE_OUTPUT_H_

#include <vector>

#include "report/diagnostics.h"
#include "viewer/output_destination.h"
#include "viewer/shown_file.h"

namespace quolvarn {

// The picture to `destination`; what is not shown of a RIPscrip bulletin is
// said. False (said) when it cannot be made: a named file then keeps what
// it held rather than take half a picture.
bool WritePictureOutput(const std::vector<ShownFile>& bulletins,
                        OutputDestination& destination,
                        Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_PICTURE_OUTPUT_H_

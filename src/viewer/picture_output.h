// quolvarn-view's PNG picture: the whole screen each bulletin leaves, from
// a console of its own, or a RIPscrip bulletin's drawing, one below the
// other in one image.
#ifndef QUOLVARN_VIEWER_PICTURE_OUTPUT_H_
#define QUOLVARN_VIEWER_PICTURE_OUTPUT_H_

#include <memory>
#include <vector>

#include "report/diagnostics.h"
#include "viewer/output_destination.h"
#include "viewer/png_picture.h"
#include "viewer/rip_screen.h"
#include "viewer/shown_file.h"

namespace quolvarn {

// The picture to `destination`. False (said) when it cannot be made: a
// named file then keeps what it held rather than take half a picture.
bool WritePictureOutput(const std::vector<ShownFile>& bulletins,
                        OutputDestination& destination,
                        Diagnostics& diagnostics);

// A RIPscrip bulletin as a RIPscrip terminal draws it; the commands it does
// not draw by are said, each once.
std::unique_ptr<RipScreen> DrawnRip(const ShownFile& bulletin,
                                    Diagnostics& diagnostics);

// The drawing as the PNG writer takes it.
PixelPicture PictureOf(const RipScreen& screen);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_PICTURE_OUTPUT_H_

#include "viewer/picture_output.h"

#include <string>

#include "text/quoting.h"
#include "viewer/board_display.h"
#include "viewer/headless_console.h"
#include "viewer/screen_picture.h"
#include "viewer/view_input.h"

namespace quolvarn {

std::unique_ptr<RipScreen> DrawnRip(const ShownFile& bulletin,
                                    Diagnostics& diagnostics) {
  std::unique_ptr<RipScreen> screen = DrawRipBulletin(bulletin.rip_bytes);
  for (const std::string& name : screen->unknown_commands()) {
    diagnostics.Report(ShownName(bulletin.name) + ": the RIPscrip command " +
                       Quoted(name) + " is not drawn");
  }
  return screen;
}

PixelPicture PictureOf(const RipScreen& screen) {
  return {kRipWidth, kRipHeight, screen.pixels(), &EgaPalette()};
}

bool WritePictureOutput(const std::vector<ShownFile>& bulletins,
                        OutputDestination& destination,
                        Diagnostics& diagnostics) {
  // Each bulletin's screen, or its drawing.
  std::vector<ScreenPicture> pictures(bulletins.size());
  std::vector<std::unique_ptr<RipScreen>> drawings(bulletins.size());
  std::vector<PixelPicture> drawn(bulletins.size());
  std::vector<PngPart> parts;
  for (size_t i = 0; i < bulletins.size(); ++i) {
    const ShownFile& bulletin = bulletins[i];
    if (bulletin.rip) {
      drawings[i] = DrawnRip(bulletin, diagnostics);
      drawn[i] = PictureOf(*drawings[i]);
      parts.push_back({nullptr, &drawn[i]});
      continue;
    }
    HeadlessConsole screen;
    ScreenPicture& picture = pictures[i];
    picture.name = DisplayName(bulletin.name);
    ScreenPictureOutput kept(picture);
    ShowBoardText(screen.console, bulletin.text, kept);
    TakeWholeScreen(screen.console, kept);
    parts.push_back({&picture.rows, nullptr});
  }
  std::string error;
  if (WritePngParts(parts, destination.sink(), error)) return true;
  diagnostics.Report("no PNG picture: " + error);
  destination.Abandon();
  return false;
}

}  // namespace quolvarn

#include "viewer/picture_output.h"

#include <string>

#include "viewer/board_display.h"
#include "viewer/headless_console.h"
#include "viewer/png_picture.h"
#include "viewer/screen_picture.h"
#include "viewer/view_input.h"

namespace quolvarn {

bool WritePictureOutput(const std::vector<ShownFile>& bulletins,
                        OutputDestination& destination,
                        Diagnostics& diagnostics) {
  std::vector<ScreenPicture> pictures;
  for (const ShownFile& bulletin : bulletins) {
    HeadlessConsole screen;
    ScreenPicture& picture = pictures.emplace_back();
    picture.name = DisplayName(bulletin.name);
    if (bulletin.rip) picture.note = kRipNoteForThePage;
    ScreenPictureOutput kept(picture);
    ShowBoardText(screen.console, bulletin.text, kept);
    TakeWholeScreen(screen.console, kept);
    if (bulletin.rip) {
      diagnostics.Report(ShownName(bulletin.name) + ": " + kRipNote);
    }
  }
  std::vector<CellRow> rows;
  for (const ScreenPicture& picture : pictures) {
    rows.insert(rows.end(), picture.rows.begin(), picture.rows.end());
  }
  std::string error;
  if (WritePng(rows, destination.sink(), error)) return true;
  diagnostics.Report("no PNG picture: " + error);
  destination.Abandon();
  return false;
}

}  // namespace quolvarn

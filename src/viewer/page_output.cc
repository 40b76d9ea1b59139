#include "viewer/page_output.h"

#include <string>

#include "viewer/headless_console.h"
#include "viewer/html_page.h"
#include "viewer/picture_output.h"
#include "viewer/view_input.h"

namespace quolvarn {

void WritePageOutput(const std::vector<ShownFile>& bulletins, OutputSink& out,
                     Diagnostics& diagnostics) {
  HtmlPageWriter page(out);
  std::vector<std::string> names;
  for (const ShownFile& bulletin : bulletins) {
    names.push_back(DisplayName(bulletin.name));
  }
  page.Begin(names);
  for (const ShownFile& bulletin : bulletins) {
    if (bulletin.rip) {
      StringSink png;
      std::string error;
      if (WritePixelPng(PictureOf(*DrawnRip(bulletin, diagnostics)), png,
                        error)) {
        page.Image(png.text, "");
        continue;
      }
      diagnostics.Report(ShownName(bulletin.name) +
                         ": a RIPscrip screen, shown as its text: " + error);
    }
    HeadlessConsole screen;
    WriteHtmlPicture(screen.console, bulletin.text, page);
    page.EndPicture(bulletin.rip ? kRipNoteForThePage : "");
  }
  page.End();
}

}  // namespace quolvarn

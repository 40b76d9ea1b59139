// The files quolvarn-view shows: each one's name as given ("-" for
// standard input) and its text as the board shows it, read from the files
// named or made by the preview; and how they are named in messages.
#ifndef QUOLVARN_VIEWER_SHOWN_FILE_H_
#define QUOLVARN_VIEWER_SHOWN_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "files/file_status.h"
#include "report/diagnostics.h"

namespace quolvarn {

// What is said of a RIPscrip bulletin where its drawing is not shown: on
// standard error for the terminal and the text outputs, and under its text
// on a page that cannot have the drawing.
inline constexpr char kRipNote[] =
    "a RIPscrip screen, shown as its text (--png and --html draw it)";
inline constexpr char kRipNoteForThePage[] =
    "A RIPscrip screen, shown as its text: its drawing needs libpng.";

struct ShownFile {
  std::string name;
  std::string text;  // as the board shows it: RIPscrip lines left out
  bool rip = false;
  std::string rip_bytes;  // a RIPscrip bulletin as it stands, to be drawn
};

// The bulletin `name` with the bytes `bytes`: a RIPscrip one gives only its
// text.
ShownFile BulletinAsShown(std::string name, std::string bytes);

// A file in a message: quoted as quolvarn quotes it (every byte that is not
// printable UTF-8 as \xNN), or "standard input".
std::string ShownName(const std::string& name);

struct ReadFiles {
  std::vector<ShownFile> files;  // those that could be read, in order
  bool all_read = true;
  bool from_disk = false;  // read from their files (not made in memory)
};

// A file that could not be read, `object` ("the configuration file", or ""
// for a file shown), told as quolvarn tells it, with `remedies`; Ctrl-C
// while the read waited ends the program.
void TellUnread(std::string_view object, const FileStatus& status,
                std::vector<std::string> remedies, Diagnostics& diagnostics);

// Reads every file of `names` in turn, as bulletins or as they stand (caller
// logs); one that cannot be read is said and left out. Ctrl-C while a read
// waits ends the program.
ReadFiles ReadShownFiles(const std::vector<std::string>& names,
                         bool as_bulletins, Diagnostics& diagnostics);

}  // namespace quolvarn

#endif  // QUOLVARN_VIEWER_SHOWN_FILE_H_

#include "bulletin/bulletin_body.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "bulletin/header_styles.h"
#include "config/settings_advice.h"
#include "platform/diagnostics.h"

namespace quolvarn {
namespace {

constexpr size_t kMaxPieceLength = 255;

// The parts joined, cut at 255 characters: no text the program composes
// is longer.
std::string Compose(std::initializer_list<std::string_view> parts) {
  std::string piece;
  for (std::string_view part : parts) {
    piece.append(part.substr(0, kMaxPieceLength - piece.size()));
  }
  return piece;
}

// One line of the bulletin, composed whole before it goes to the file in a
// single write. It is made of pieces: each run of constants and colours
// that the line writes at once holds at most 255 characters and is cut
// there; the caller's texts go in whole.
class Line {
 public:
  // A composed piece: the parts joined, cut at 255 characters.
  Line& Piece(std::initializer_list<std::string_view> parts) {
    return Text(Compose(parts));
  }
  // A text as it stands: a caller's text, or a piece composed before.
  Line& Text(std::string_view text) {
    Append(text);
    return *this;
  }
  // The spaces that fill a text of `length` characters up to `width`; none
  // when it is as long or longer (it is never cut).
  Line& Fill(size_t length, size_t width) {
    static constexpr std::string_view kSpaces = "                       ";
    static_assert(kSpaces.size() == 23);
    if (length < width) Append(kSpaces.substr(0, width - length));
    return *this;
  }
  // CR LF, and the line is written. CheckIo names the caller's line.
  void End(TextFile& file,
           std::source_location site = std::source_location::current()) {
    Append("\r\n");
    CheckIo(file.Write(std::string_view(bytes_, size_)), "write",
            BulletinObject(file), file, site);
    size_ = 0;
  }

 private:
  // Room for the longest row: six pieces of 255, the caller's texts at
  // their longest (69, 5, 10), their fill and the line end.
  static constexpr size_t kCapacity = 6 * kMaxPieceLength + 69 + 5 + 10 + 35;

  void Append(std::string_view text) {
    const size_t n = std::min(text.size(), kCapacity - size_);
    if (n == 0) return;  // an empty view may have no storage at all
    std::memcpy(bytes_ + size_, text.data(), n);
    size_ += n;
  }

  char bytes_[kCapacity];
  size_t size_ = 0;
};

constexpr std::string_view kMargin16 = "                ";
constexpr std::string_view kBar = "\xB3";  // │
constexpr std::string_view kTopBorder =
    "                "
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xBF";
constexpr std::string_view kBottomBorder =
    "                "
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xD9";
static_assert(kTopBorder.size() == 16 + 49 && kBottomBorder.size() == 16 + 49);

// Each colour setting becomes a PipeCode: the bar, then the configured text.
void AddColorBars(Settings& settings) {
  for (std::string* color :
       {&settings.background_color, &settings.header_color,
        &settings.frame_color, &settings.name_color, &settings.time_color,
        &settings.baud_color, &settings.new_color,
        &settings.credit_line_color}) {
    *color = Compose({"|", *color});
  }
}

int16_t ChooseHeaderStyle(int16_t configured, int16_t default_style,
                          RandomSource& random) {
  int16_t style = configured;
  if (style == 10) {
    random.Randomize();
    style = static_cast<int16_t>(random.Random(7));
  }
  return style == 0 ? default_style : style;
}

// "NN% Completed!" at the top left of the console.
void WriteProgress(Console& console, int percent) {
  char text[32];
  char* end = std::to_chars(text, text + 8, percent).ptr;
  constexpr std::string_view kCompleted = "% Completed!\r\n";
  std::memcpy(end, kCompleted.data(), kCompleted.size());
  end += kCompleted.size();
  console.MoveCursor(1, 1);
  console.Write(std::string_view(text, static_cast<size_t>(end - text)));
  // Shown at once: nothing else in the pass would draw it, and the next
  // pass or the closing screen soon covers it.
  console.Refresh();
}

// The pieces of a table row around the caller's texts. They depend only on
// the settings, so they are composed once for the whole table.
struct RowPieces {
  explicit RowPieces(const Settings& s)
      : baud_open(Compose({kMargin16, s.frame_color, kBar, s.baud_color,
                           s.background_color, " "})),
        baud_close(Compose({" ", s.frame_color, kBar})),
        handle_open(Compose({s.name_color, s.background_color})),
        time_open(Compose(
            {s.frame_color, kBar, s.time_color, " ", s.background_color})),
        time_close(Compose({s.frame_color, kBar})),
        is_new(Compose({s.new_color, " Yes  ", s.frame_color, kBar})),
        // The blank cell carries no NewColor.
        not_new(Compose({"      ", s.frame_color, kBar})) {}

  std::string baud_open, baud_close, handle_open, time_open, time_close, is_new,
      not_new;
};

void WriteCallerRow(TextFile& file, const RowPieces& pieces,
                    const CallerRecord& caller) {
  Line line;
  line.Text(pieces.baud_open)
      .Text(caller.baud)
      .Fill(caller.baud.size(), 5)
      .Text(pieces.baud_close)
      .Text(pieces.handle_open)
      .Text(caller.handle)
      .Fill(caller.handle.size(), 23)
      .Text(pieces.time_open)
      .Text(caller.time)
      .Fill(caller.time.size(), 7)
      .Text(pieces.time_close)
      .Text(caller.is_new == 1 ? pieces.is_new : pieces.not_new)
      .End(file);
}

// What stopped making or finishing the bulletin file, with the remedy for
// a DOS path and for a folder or file this user may not write.
[[noreturn]] void StopOnBulletin(
    int result, std::string_view verb, const TextFile& bulletin,
    const Settings& settings,
    std::source_location site = std::source_location::current()) {
  std::vector<std::string> report = WriteFailureReport(
      std::string(verb) + " " + std::string(BulletinObject(bulletin)),
      bulletin.path(), bulletin.last_errno(), result);
  const std::vector<std::string> advice = ScreenNameAdvice(settings);
  report.insert(report.begin() + 1, advice.begin(), advice.end());
  StopWithReport(result, std::move(report), site);
}

}  // namespace

std::string_view BulletinObject(const TextFile& bulletin) {
  const std::string& name = bulletin.name();
  if (name.ends_with(".ASC")) return "the .ASC bulletin";
  if (name.ends_with(".RIP")) return "the .RIP bulletin";
  return "the bulletin";
}

int CallerRows(int16_t number_of_callers) {
  if (number_of_callers < 0) return 0;
  if (number_of_callers == 0 || number_of_callers > kMaxCallerRows) {
    return kMaxCallerRows;
  }
  return number_of_callers;
}

void WriteBulletin(Console& console, Settings& settings, CallerLog& log,
                   TextFile& bulletin, RandomSource& random,
                   const BulletinPass& pass) {
  AddColorBars(settings);

  // A negative count gives no row; it is kept as it is (it does not wrap
  // round to a large count).
  const int rows = CallerRows(settings.number_of_callers);
  if (settings.number_of_callers >= 0) {
    settings.number_of_callers = static_cast<int16_t>(
        pass.count_becomes_highest_index ? rows - 1 : rows);
  } else if (pass.count_becomes_highest_index &&
             settings.number_of_callers > std::numeric_limits<int16_t>::min()) {
    --settings.number_of_callers;
  }

  settings.screen_name = Compose({settings.screen_name, pass.extension});
  if (const int result = bulletin.Create(settings.screen_name); result != 0) {
    StopOnBulletin(result, "create", bulletin, settings);
  }

  settings.header_number =
      ChooseHeaderStyle(settings.header_number, pass.default_header, random);

  ReopenCallerLog(log);

  for (std::string_view text : pass.preamble) {
    CheckIo(bulletin.WriteLine(text), "write", BulletinObject(bulletin),
            bulletin);
  }
  if (!pass.console_intro.empty()) console.WriteLine(pass.console_intro);

  if (settings.header_number >= 1 && settings.header_number <= 7) {
    WriteHeaderStyle(bulletin, settings.header_number);
  }

  Line line;
  line.Piece({"                   ", settings.background_color,
              settings.header_color, "Baud           Handle          "})
      .Text(" Time    New?")
      .End(bulletin);
  line.Piece({settings.frame_color, kTopBorder}).End(bulletin);

  console.WriteLine("Please Wait...");
  console.WriteLine("Accessing User Database...");

  log.rows_listed = rows;
  log.listed_by = pass.extension;
  const RowPieces pieces(settings);
  CallerRecord caller;
  for (int index = 0; index < rows; ++index) {
    ReadCaller(log, static_cast<int16_t>(index), caller);
    WriteProgress(console, (index + 1) * 100 / rows);
    WriteCallerRow(bulletin, pieces, caller);
  }
  // The run is complete, whatever the count was.
  WriteProgress(console, 100);

  CloseCallerLog(log);

  line.Piece({settings.frame_color, kBottomBorder}).End(bulletin);
  line.Piece({"                  ", settings.credit_line_color,
              "Last Callers Program from Quillmoor Software"})
      .End(bulletin);
  line.End(bulletin);
  line.Text(" %PA").End(bulletin);
  if (const int result = bulletin.Close(); result != 0) {
    StopOnBulletin(result, "finish", bulletin, settings);
  }
}

}  // namespace quolvarn

#include "bulletin/bulletin_body.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>

#include "bulletin/header_styles.h"

namespace quolvarn {
namespace {

// A text the program composes: like every text of the board's tools it
// holds at most 255 characters, and whatever would go beyond is cut.
class Piece {
 public:
  static constexpr size_t kMaxLength = 255;

  explicit Piece(std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) {
      const size_t n = std::min(part.size(), kMaxLength - size_);
      std::memcpy(bytes_ + size_, part.data(), n);
      size_ += n;
    }
  }
  std::string_view view() const { return {bytes_, size_}; }

 private:
  char bytes_[kMaxLength];
  size_t size_ = 0;
};

// The call site's own location goes with each check, so a failure stop
// names the write that failed.
void Write(TextFile& file, std::string_view bytes,
           const char* site = __builtin_FILE(), int line = __builtin_LINE()) {
  CheckIo(file.Write(bytes), site, line);
}
void WriteLine(TextFile& file, std::string_view bytes,
               const char* site = __builtin_FILE(),
               int line = __builtin_LINE()) {
  CheckIo(file.WriteLine(bytes), site, line);
}

constexpr std::string_view kSpaces = "                        ";  // 24

// The spaces that fill a field of `length` characters up to `width`; none
// when it is as long or longer (it is never cut).
void WriteFill(TextFile& file, size_t length, size_t width,
               const char* site = __builtin_FILE(),
               int line = __builtin_LINE()) {
  if (length < width) Write(file, kSpaces.substr(0, width - length), site, line);
}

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
    *color = Piece({"|", *color}).view();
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

void WriteCallerRow(TextFile& file, const Settings& s,
                    const CallerRecord& caller) {
  Write(file, Piece({kMargin16, s.frame_color, kBar, s.baud_color,
                     s.background_color, " "})
                  .view());
  Write(file, caller.baud);
  WriteFill(file, caller.baud.size(), 5);
  Write(file, Piece({" ", s.frame_color, kBar}).view());
  Write(file, Piece({s.name_color, s.background_color}).view());
  Write(file, caller.handle);
  WriteFill(file, caller.handle.size(), 23);
  Write(file, Piece({s.frame_color, kBar, s.time_color, " ",
                     s.background_color})
                  .view());
  Write(file, caller.time);
  WriteFill(file, caller.time.size(), 7);
  Write(file, Piece({s.frame_color, kBar}).view());
  if (caller.is_new == 1) {
    WriteLine(file, Piece({s.new_color, " Yes  ", s.frame_color, kBar}).view());
  } else {
    // The blank cell carries no NewColor.
    WriteLine(file, Piece({"      ", s.frame_color, kBar}).view());
  }
}

}  // namespace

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
             settings.number_of_callers > INT16_MIN) {
    --settings.number_of_callers;
  }

  settings.screen_name = Piece({settings.screen_name, pass.extension}).view();
  CheckIo(bulletin.Create(settings.screen_name));

  settings.header_number =
      ChooseHeaderStyle(settings.header_number, pass.default_header, random);

  ReopenCallerLog(log);

  for (std::string_view line : pass.preamble) WriteLine(bulletin, line);
  if (!pass.console_intro.empty()) console.WriteLine(pass.console_intro);

  if (settings.header_number >= 1 && settings.header_number <= 7) {
    WriteHeaderStyle(bulletin, settings.header_number);
  }

  Write(bulletin, Piece({"                   ", settings.background_color,
                         settings.header_color,
                         "Baud           Handle          "})
                      .view());
  WriteLine(bulletin, " Time    New?");
  WriteLine(bulletin, Piece({settings.frame_color, kTopBorder}).view());

  console.WriteLine("Please Wait...");
  console.WriteLine("Accessing User Database...");

  CallerRecord caller;
  for (int index = 0; index < rows; ++index) {
    ReadCaller(log, static_cast<int16_t>(index), caller);
    WriteProgress(console, (index + 1) * 100 / rows);
    WriteCallerRow(bulletin, settings, caller);
  }
  // The run is complete, whatever the count was.
  WriteProgress(console, 100);

  CloseCallerLog(log);

  WriteLine(bulletin, Piece({settings.frame_color, kBottomBorder}).view());
  WriteLine(bulletin, Piece({"                  ", settings.credit_line_color,
                             "Last Callers Program from Quillmoor Software"})
                          .view());
  WriteLine(bulletin, "");
  WriteLine(bulletin, " %PA");
  CheckIo(bulletin.Close());
}

}  // namespace quolvarn

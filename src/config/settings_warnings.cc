/*
 * Checks loaded settings for values that can be read but will not do what the operator expects,
 * and words a warning for each. SettingsWarnings runs the checks in the order of the file's lines,
 * and its helpers append to the one vector it returns, so the warnings come out in that order too.
 * No setting is corrected and nothing is printed. UnreadableLogRemedy stands apart: it works from
 * a path and an errno value, not from the settings.
 */
#include "config/settings_warnings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "files/user_name.h"
#include "text/quoting.h"

namespace quolvarn {
namespace {

constexpr char kLf = 10;

// Where a setting stands and what it is called, for the operator.
std::string Where(std::string_view label, int line) {
  return std::string(label) + " (line " + std::to_string(line) +
         " of QUOLVARN.CFG)";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A path setting with a blank at either end: the blank belongs to the
// name, so the file read or written is not the one the board uses. `what`
// says which file that is, made only when there is something to tell.
template <typename What>
void CheckPathBlanks(std::string_view label, int line, const std::string& value,
                     What what, std::vector<std::string>& out) {
  // The empty test guards front() and back(), which need at least one character.
  if (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back()))) {
    return;
  }
  // A value of a single blank is both leading and trailing, and is told as "begins and ends".
  const bool leading = IsBlank(value.front());
  const bool trailing = IsBlank(value.back());
  out.push_back(std::string(kWarningPrefix) + Where(label, line) + " is " +
                Quoted(value) + ", which " +
                (leading && trailing ? "begins and ends"
                 : leading           ? "begins"
                                     : "ends") +
                " with a blank: blanks belong to the name, so " + what());
}

// What each colour stands before in the bulletin.
struct ColourSetting {
  std::string_view label;
  int line;
  // A pointer to member lets one table and one check serve all the colours; the value is read from
  // whichever Settings is passed in.
  const std::string Settings::*value;
  std::string_view before;
};

constexpr ColourSetting kColours[] = {
    {"Header Color", 3, &Settings::header_color, "the column heading"},
    {"Frame Color", 4, &Settings::frame_color, "every piece of the frame"},
    {"Name Color", 5, &Settings::name_color, "every handle"},
    {"Time Color", 6, &Settings::time_color, "every time"},
    {"Baud Color", 7, &Settings::baud_color, "every speed"},
    {"New Color", 8, &Settings::new_color, "every \"Yes\""},
    {"BackGround Color", 9, &Settings::background_color,
     "the heading and every cell"},
    {"Credit Line Color", 10, &Settings::credit_line_color, "the credit line"},
};
// Must match the line given to BackGround Color in the table above: CheckColour picks the allowed
// range by comparing the two.
constexpr int kBackgroundLine = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CheckColour(const ColourSetting& colour, const Settings& settings,
                 std::vector<std::string>& out) {
  const std::string& value = settings.*colour.value;
  const bool background = colour.line == kBackgroundLine;
  const int low = background ? 16 : 0;
  const int high = background ? 23 : 15;
  const bool two_digits =
      value.size() == 2 && IsDigit(value[0]) && IsDigit(value[1]);
  // Anything but exactly two digits becomes -1, below both ranges, so it can never pass as valid:
  // "07" gives 0 * 10 + 7 = 7, while "7", "123" and an empty value give -1.
  const int code = two_digits ? (value[0] - '0') * 10 + (value[1] - '0') : -1;
  if (code >= low && code <= high) return;

  const std::string kind = background ? "a background" : "a text colour";
  std::string line =
      std::string(kWarningPrefix) + Where(colour.label, colour.line) + " is ";
  line += value.empty() ? std::string("empty") : Quoted(value);
  line += ", not " + kind + " the board shows (" + (background ? "16" : "00") +
          " to " + std::to_string(high) + "): the bulletin puts ";
  // Shown with the bar in front, as it will stand in the bulletin: "99" is quoted as "|99".
  const std::string code_text = "|" + value;
  line += value.empty() ? std::string("a lone \"|\"") : Quoted(code_text);
  line += " before " + std::string(colour.before);
  if (value.empty()) {
    line += ", which the board shows as it stands";
  } else if (value.size() == 1 && IsDigit(value[0])) {
    line += ", which is no colour code (it needs two digits): write " +
            Quoted("0" + value);
  } else if (two_digits && code <= 23) {
    // Codes in the right range have already returned, so what is left up to 23 belongs to the
    // other kind: "04" as the background, or "17" as a text colour.
    line += background ? ", which the board takes as a text colour"
                       : ", which the board takes as a background";
  } else if (two_digits) {
    // Two digits from 24 to 99.
    line += ", which the board leaves out, the colour before it kept";
  } else {
    // What remains is neither one nor two digits, such as "1x", "red" or "123".
    line += ", which the board shows as it stands";
  }
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> SettingsWarnings(const Settings& settings,
                                          int line_count) {
  std::vector<std::string> out;
  // A file of LF-only lines reads as one long line (or, after a first line
  // that ends in CR LF, as a Screen Name of the rest): that is its own
  // mistake, told when the caller log is looked for or the name is used.
  if (settings.data_directory.find(kLf) != std::string::npos ||
      settings.screen_name.find(kLf) != std::string::npos) {
    // Stops before the other checks: with several lines run together in one setting, the fields
    // after it are empty or shifted, and warnings about them would only hide the real cause.
    return out;
  }
  // No return here, so the empty fields of a short file are told again below: a file of 9 lines
  // also gets the warning for an empty Credit Line Color.
  if (line_count < kConfigLineCount) {
    out.push_back(std::string(kWarningPrefix) + "QUOLVARN.CFG has " +
                  std::to_string(line_count) +
                  (line_count == 1 ? " line" : " lines") + " of " +
                  std::to_string(kConfigLineCount) +
                  ": the settings of the missing lines are read as empty "
                  "(numbers as 0); quolvarn MAKECFG writes all twelve");
  }
  CheckPathBlanks(
      "Data Directory", 1, settings.data_directory,
      [&] {
        // Joined without a separator, so the blank shows where it ends up: "logs/ " gives "logs/
        // laston.dat".
        return "the caller log is looked for as " +
               Quoted(settings.data_directory + "laston.dat");
      },
      out);
  CheckPathBlanks(
      "Screen Name & Path", 2, settings.screen_name,
      [&] {
        return "the bulletins are written as " +
               Quoted(settings.screen_name + ".ASC") + " and " +
               Quoted(settings.screen_name + ".RIP");
      },
      out);
  for (const ColourSetting& colour : kColours) {
    CheckColour(colour, settings, out);
  }
  return out;
}

std::string UnreadableLogRemedy(const std::string& path, int error_number) {
  struct stat st;
  // The error number alone settles EISDIR; otherwise stat tells, whatever error was given. It
  // follows links, so a link to a folder counts as a folder.
  if (error_number == EISDIR ||
      (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    return Quoted(path) +
           " is a folder, not the board's caller log: Data Directory (line 1 "
           "of QUOLVARN.CFG) names the folder that holds laston.dat";
  }
  // An empty string means there is no remedy to offer, as for ENOENT.
  if (error_number != EACCES && error_number != EPERM) return {};
  // The effective user is named because file permissions are checked against it, not against the
  // user who started the program.
  return "the user " + UserNameOf(geteuid()) + " may not read the caller log " +
         Quoted(path) +
         ": give that user read permission on it (chmod g+r and the board's "
         "group, or chmod o+r) or run quolvarn as the board's user";
}

}  // namespace quolvarn

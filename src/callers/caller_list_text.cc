/*
 * Turns caller records into lines of the form handle|baud|time|new and back. ParseCallerList feeds
 * each line that is neither empty nor a comment to ParseCallerLine, and CallerListText writes a
 * heading and one CallerLine per record. CallerLine does not check its record, so
 * CallerLineProblem has to be asked first whether the line could be read back.
 */
#include "callers/caller_list_text.h"

#include <array>

namespace quolvarn {
namespace {

// The list's texts as the messages name them.
struct TextField {
  const char* name;
  CallerTextField layout;
  std::string CallerRecord::*member;
};
// The order must match the texts cut out in ParseCallerLine, which uses one index for both.
constexpr TextField kTextFields[] = {
    {"handle", kHandleField, &CallerRecord::handle},
    {"baud", kBaudField, &CallerRecord::baud},
    {"time", kTimeField, &CallerRecord::time}};

constexpr char kNewRange[] = "new must be a number 0 to 255";

// The IsNew byte written as decimal digits; empty is 0.
bool ParseNew(std::string_view digits, uint8_t& value) {
  int number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return false;
    number = number * 10 + (digit - '0');
    // Checking after each digit keeps the number far from overflow however long the input is: 256
    // goes 2, 25, 256 and is refused. `value` is untouched on failure.
    if (number > 255) return false;
  }
  value = static_cast<uint8_t>(number);
  return true;
}

bool HasLineEnd(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

bool ParseCallerLine(std::string_view line, CallerRecord& record,
                     std::string& error) {
  // The last three bars, from the right.
  std::array<size_t, 3> bars = {};
  size_t found = 0;
  // Searching from the right lets a handle hold bars: "Tom|Dick|2400|10:05|1" gives bars at 8, 13
  // and 19 and the handle "Tom|Dick".
  for (size_t i = line.size(); i > 0 && found < 3; --i) {
    if (line[i - 1] == '|') bars[2 - found++] = i - 1;
  }
  if (found < 3) {
    error = "expected handle|baud|time|new";
    return false;
  }
  const std::string_view texts[] = {
      line.substr(0, bars[0]), line.substr(bars[0] + 1, bars[1] - bars[0] - 1),
      line.substr(bars[1] + 1, bars[2] - bars[1] - 1)};
  for (size_t i = 0; i < 3; ++i) {
    const auto room = static_cast<size_t>(kTextFields[i].layout.room);
    if (texts[i].size() > room) {
      error = std::string(kTextFields[i].name) + " longer than " +
              std::to_string(room) + " characters";
      return false;
    }
  }
  uint8_t is_new = 0;
  if (!ParseNew(line.substr(bars[2] + 1), is_new)) {
    error = kNewRange;
    return false;
  }
  // The record is filled only after every check has passed, so a refused line leaves it as it was.
  for (size_t i = 0; i < 3; ++i) {
    record.*kTextFields[i].member = std::string(texts[i]);
  }
  record.is_new = is_new;
  return true;
}

CallerListParse ParseCallerList(std::string_view text) {
  CallerListParse parse;
  int line_number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Without a final newline, end is the text size, so start goes one past it and the loop ends.
    start = end + 1;
    // Comments and empty lines are counted too, so bad_line matches the line seen in an editor.
    ++line_number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    CallerRecord record;
    if (!ParseCallerLine(line, record, parse.error)) {
      parse.bad_line = line_number;
      parse.records.clear();
      return parse;
    }
    parse.records.push_back(std::move(record));
  }
  return parse;
}

std::string CallerLine(const CallerRecord& record) {
  std::string line;
  // The 6 covers three bars and up to three digits.
  line.reserve(record.handle.size() + record.baud.size() + record.time.size() +
               6);
  line.append(record.handle).append("|").append(record.baud).append("|");
  line.append(record.time).append("|");
  line += std::to_string(record.is_new);
  return line;
}

std::string CallerLineProblem(const CallerRecord& record) {
  if (HasLineEnd(record.handle) || HasLineEnd(record.baud) ||
      HasLineEnd(record.time)) {
    return "a text holds a line end";
  }
  // A bar in the handle is no problem, because the parser takes the last three bars as separators.
  if (record.baud.find('|') != std::string::npos ||
      record.time.find('|') != std::string::npos) {
    return "the speed or the time holds \"|\"";
  }
  if (record.handle.starts_with('#')) {
    return "the handle starts with \"#\", which marks a comment line";
  }
  return {};
}

std::string CallerListHeading(size_t count) {
  return "# " + std::to_string(count) + (count == 1 ? " caller" : " callers") +
         ", in the order of the log (the first is record 0):\n"
         "# handle|baud|time|new\n";
}

std::string CallerListText(const std::vector<CallerRecord>& records) {
  std::string text = CallerListHeading(records.size());
  for (const CallerRecord& record : records) {
    text += CallerLine(record);
    text += '\n';
  }
  return text;
}

}  // namespace quolvarn

/*
 * Turns the program's arguments into one MklogCommandLine, or into a misuse at the first fault
 * met. A lone help or version option is answered first; otherwise a single pass sorts the
 * arguments into options and operands. Rules that join several of them are checked after the pass,
 * so -f may stand before or after --add. An option given twice keeps its last value.
 */
#include "mklog/mklog_command_line.h"

#include <string_view>

#include "text/quoting.h"

namespace quolvarn {

const char kMklogUsage[] =
    "usage: quolvarn-mklog [-f] [--separator C] [--fields LIST] CALLERS.TXT "
    "LASTON.DAT\n"
    "       quolvarn-mklog --add [--keep N] [--separator C] [--fields LIST] "
    "CALLERS.TXT LASTON.DAT\n"
    "  one caller per line: handle|baud|time|new\n";

namespace {

// A count of records: decimal digits, 1 or more, within reason (a log of
// a million records is some 92 MB).
bool ParseKeep(std::string_view digits, size_t& count) {
  // The length limit comes first, so the sum below cannot pass 9999999 or overflow. Leading zeros
  // count towards it: "0000007" gives 7, "00000007" is refused.
  if (digits.empty() || digits.size() > 7) return false;
  size_t number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return false;
    number = number * 10 + static_cast<size_t>(digit - '0');
  }
  if (number == 0) return false;
  count = number;
  return true;
}

// The action is left at its default, kMisused; only the message is filled in.
MklogCommandLine Misused(std::string why) {
  MklogCommandLine misused;
  misused.misuse = std::move(why);
  return misused;
}

}  // namespace

MklogCommandLine ParseMklogCommandLine(const std::vector<std::string>& args) {
  if (args.size() == 1) {
    if (args[0] == "-h" || args[0] == "--help") {
      return {.action = MklogAction::kHelp};
    }
    if (args[0] == "-V" || args[0] == "--version") {
      return {.action = MklogAction::kVersion};
    }
  }
  MklogCommandLine line;
  bool add = false;
  std::vector<std::string> operands;
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone is standard input, an operand.
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // The options with a value take it as the next argument or after "=".
    std::string name = arg;
    std::optional<std::string> value;
    // Only the first "=" splits, so "--separator==" gives "=" as the value. A short option is left
    // whole: "-f=x" ends as an unknown option.
    if (const size_t equals = arg.find('=');
        arg.starts_with("--") && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    const bool takes_value =
        name == "--keep" || name == "--separator" || name == "--fields";
    if (takes_value && !value) {
      if (i + 1 == args.size()) return Misused(name + " needs a value");
      // The next argument is taken whatever it looks like: in "--keep --add" the value is "--add",
      // which ParseKeep then refuses.
      value = args[++i];
    }
    if (!takes_value && value) {
      return Misused(name + " takes no value");
    }
    if (name == "-f" || name == "--force") {
      line.force = true;
    } else if (name == "--add") {
      add = true;
    } else if (name == "--keep") {
      size_t count = 0;
      if (!ParseKeep(*value, count)) {
        return Misused(
            "--keep needs a number of records from 1 to 9999999, "
            "not " +
            Quoted(*value));
      }
      line.keep = count;
    } else if (name == "--separator") {
      if (value->size() != 1 || (*value)[0] == '\n' || (*value)[0] == '\r') {
        return Misused(
            "--separator needs one character (not a line end), "
            "not " +
            Quoted(*value));
      }
      line.format.separator = (*value)[0];
    } else if (name == "--fields") {
      std::string error;
      if (!ParseListColumns(*value, line.format.columns, error)) {
        return Misused("--fields " + Quoted(*value) + ": " + error);
      }
    } else {
      return Misused("unknown option " + Quoted(arg));
    }
  }
  // An empty result is kMisused without a message, so the caller shows the usage alone. This comes
  // before the checks on clashing options.
  if (operands.size() != 2) return {};
  if (add && line.force) {
    return Misused("--add keeps the log's callers: it takes no -f");
  }
  if (!add && line.keep) return Misused("--keep goes with --add");
  line.action = add ? MklogAction::kAdd : MklogAction::kMake;
  line.list = operands[0];
  line.log = operands[1];
  return line;
}

}  // namespace quolvarn

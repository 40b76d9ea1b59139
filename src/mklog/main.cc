// quolvarn-mklog: makes a caller log (laston.dat) from a readable list, so
// that boards, colours and caller counts can be tried without a host system.
//
//   quolvarn-mklog CALLERS.TXT LASTON.DAT  ("-" reads the list from stdin)
//   quolvarn-mklog --help | --version
//
// The list holds one caller per line, in the order of the log (the first
// line becomes record 0, the newest caller):
//
//   handle|baud|time|new
//
//   handle  up to 69 bytes; it may itself hold "|" (pipe colour codes):
//           the last three "|" of a line split the fields
//   baud    up to 5 bytes, e.g. 28800
//   time    up to 10 bytes, e.g. 10:42pm
//   new     the record's IsNew byte, 0 to 255 (1 marks a new caller);
//           empty means 0
//
// Empty lines and lines starting with "#" are skipped; a CR before the line
// end is dropped. Bytes pass unchanged (code page 437). Each record is laid
// out as the host keeps it (callers/caller_log.h): Handle, Baud and Time as
// a length byte and their characters, and the IsNew byte; every other byte
// is zero. The log is written to a temporary file and renamed over
// LASTON.DAT only when complete.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "callers/caller_log.h"
#include "mklog/laston_writer.h"

namespace {

// The list's fields as the messages name them.
struct Field {
  const char* name;
  quolvarn::CallerTextField layout;
};
constexpr Field kFields[] = {{"handle", quolvarn::kHandleField},
                             {"baud", quolvarn::kBaudField},
                             {"time", quolvarn::kTimeField}};

bool ReadAll(const char* path, std::string& bytes) {
  FILE* in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
  if (in == nullptr) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    bytes.append(buffer, n);
  const bool ok = std::ferror(in) == 0;
  if (in != stdin) std::fclose(in);
  return ok;
}

// Adds the record of one list line to `log`; an error text when the line
// is bad.
std::string AddRecord(std::string_view line,
                      quolvarn::tools::LastonWriter& log) {
  std::vector<size_t> bars;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '|') bars.push_back(i);
  }
  if (bars.size() < 3) return "expected handle|baud|time|new";
  const size_t a = bars[bars.size() - 3], b = bars[bars.size() - 2],
               c = bars[bars.size() - 1];
  const std::string_view texts[] = {line.substr(0, a),
                                    line.substr(a + 1, b - a - 1),
                                    line.substr(b + 1, c - b - 1)};
  const std::string_view is_new = line.substr(c + 1);

  for (int i = 0; i < 3; ++i) {
    const size_t room = static_cast<size_t>(kFields[i].layout.room);
    if (texts[i].size() > room) {
      return std::string(kFields[i].name) + " longer than " +
             std::to_string(room) + " characters";
    }
  }
  int value = 0;
  for (const char digit : is_new) {
    if (digit < '0' || digit > '9') return "new must be a number 0 to 255";
    value = value * 10 + (digit - '0');
    if (value > 255) return "new must be a number 0 to 255";
  }
  log.Add(texts[0], texts[1], texts[2], static_cast<uint8_t>(value));
  return {};
}

constexpr char kUsage[] =
    "usage: quolvarn-mklog CALLERS.TXT LASTON.DAT\n"
    "  one caller per line: handle|baud|time|new\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("%s  \"-\" reads the list from standard input\n", kUsage);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("quolvarn-mklog %s\n", QUOLVARN_VERSION);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string list;
  if (!ReadAll(argv[1], list)) {
    std::fprintf(stderr, "quolvarn-mklog: cannot read %s: %s\n", argv[1],
                 std::strerror(errno));
    return 1;
  }
  quolvarn::tools::LastonWriter log;
  int line_number = 0;
  for (size_t start = 0; start < list.size();) {
    size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string_view line(list.data() + start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::string error = AddRecord(line, log);
    if (!error.empty()) {
      std::fprintf(stderr, "%s:%d: %s\n", argv[1], line_number, error.c_str());
      return 1;
    }
  }

  if (const int result = log.WriteTo(argv[2]); result != 0) {
    std::fprintf(stderr, "quolvarn-mklog: cannot write %s (DOS error %d)\n",
                 argv[2], result);
    return 1;
  }
  std::printf("%s: %zu callers\n", argv[2], log.records());
  return 0;
}

/*
 * Turns the argument list into a command and carries it out on the console, with plain text for
 * when the screen is not visible. ParseCommandLine() just classifies; CarryOutCommand() draws,
 * reports and gives back the exit. The usage screen and its text form both come from kUsageLines,
 * so they cannot list different options. InformationRequested() stands apart from that path:
 * ParseCommandLine() would turn its two options into a complaint, so it has to be asked first.
 */
#include "driver/command_line.h"

#include <strings.h>
#include <sys/stat.h>

#include <array>
#include <string_view>

#include "config/config_editor.h"
#include "screens/advertisement.h"
#include "text/cp437.h"

namespace quolvarn {
namespace {

// A line of a screen with the text colour set before it (-1: unchanged).
struct ScreenLine {
  int color;
  std::string_view text;
};

// Colour 3 lasts for four lines and 11 from the fifth to the end, as -1 leaves the colour alone.
// The texts are code page 437 bytes, which UsageText() converts to UTF-8.
constexpr std::array<ScreenLine, 13> kUsageLines = {{
    {3, ""},
    {-1, "List of available Options:"},
    {-1, ""},
    {-1, ""},
    {11, "QUOLVARN ? = This Screen."},
    {-1, ""},
    {-1, "QUOLVARN Runs the program."},
    {-1, ""},
    {-1, "QUOLVARN MAKECFG Makes the QUOLVARN.CFG file."},
    {-1, ""},
    {-1, kAdvertisementLines[0]},
    {-1, kAdvertisementLines[1]},
    {-1, kAdvertisementLines[2]},
}};

constexpr std::string_view kOptionsHint =
    "run quolvarn '?' for a list of options";

// What the operator most likely meant by an argument that is not one, or
// nothing.
std::string ArgumentRemedy(const std::string& argument) {
  // ParseCommandLine() has already taken the accepted spellings, so a match here is one it
  // refuses, such as "Makecfg".
  for (const char* keyword : {"MAKECFG", "QUOLVARN.CFG"}) {
    if (strcasecmp(argument.c_str(), keyword) == 0) {
      return std::string("arguments are compared case by case: write ") +
             (keyword[0] == 'M' ? "MAKECFG or makecfg"
                                : "QUOLVARN.CFG, or nothing at all");
    }
  }
  // An unquoted ? is a pattern to the shell: it becomes the name of a
  // one-character file in the current folder.
  struct stat st;
  // A lone "?" was taken as the usage command, so one character is worth this hint only if a file
  // of that name exists; "x" without such a file gets none.
  if (argument.size() == 1 && stat(argument.c_str(), &st) == 0) {
    return "the shell turns an unquoted ? into the name of a one-character "
           "file, " +
           Quoted(argument) + " here: quote it, quolvarn '?'";
  }
  return {};
}

}  // namespace

void ShowUsageScreen(Console& console) {
  for (const ScreenLine& line : kUsageLines) {
    if (line.color >= 0) console.SetTextColor(line.color);
    console.WriteLine(line.text);
  }
  console.SetTextColor(7);
}

std::string UsageText() {
  std::string text;
  bool after_empty = true;  // no empty line leads
  for (const ScreenLine& line : kUsageLines) {
    // Drops the first line and the second of two empty ones, so the 13 screen lines become 11.
    if (line.text.empty() && after_empty) continue;
    for (const char c : line.text) {
      // The cast keeps bytes from 0x80 up positive where char is signed.
      text += Cp437ToUtf8(static_cast<uint8_t>(c));
    }
    text += '\n';
    after_empty = line.text.empty();
  }
  // Doubled empty lines are gone by now, so at most one newline has to go.
  if (after_empty && !text.empty()) text.pop_back();  // nor trails
  return text;
}

std::string InformationRequested(const std::vector<std::string>& args) {
  if (args.size() != 1) return {};
  // QUOLVARN_VERSION has to be a string literal to be joined with its neighbours.
  if (args[0] == "--version") return "quolvarn " QUOLVARN_VERSION "\n";
  if (args[0] != "--help") return {};
  return "Usage: quolvarn [? | /? | MAKECFG | makecfg | QUOLVARN.CFG]\n"
         "Makes the board's last callers bulletins, <ScreenName>.ASC and\n"
         "<ScreenName>.RIP, from its caller log, as QUOLVARN.CFG in the\n"
         "current folder says.\n"
         "\n"
         "  (none), QUOLVARN.CFG  make both bulletins\n"
         "  ? or /?               the list of options (quote it: '?')\n"
         "  MAKECFG or makecfg    the form that writes QUOLVARN.CFG (exit "
         "code 1)\n"
         "  --help, --version     this text, the version\n"
         "\n"
         "Exit codes: 0 done (also without QUOLVARN.CFG), 1 after the form,\n"
         "the DOS error number after a failed file operation (its line on\n"
         "standard output, the reason on standard error), 255 after Ctrl-C.\n"
         "quolvarn-view --preview shows the next bulletins without writing "
         "them.\n"
         "See quolvarn(1) and quolvarn.cfg(5).\n";
}

void ShowUnrecognisedArgumentScreen(Console& console) {
  console.WriteLine();
  console.SetTextColor(12);
  console.WriteLine("Huh? What in the world was that?");
  console.WriteLine();
  console.SetTextColor(14);
  console.WriteLine("Run QUOLVARN ? for a list of options.");
  console.SetTextColor(7);
  console.WriteLine();
}

Command ParseCommandLine(const std::vector<std::string>& args) {
  // No argument, or two and more: all of them are ignored.
  if (args.size() != 1) return {};
  const std::string& argument = args[0];
  if (argument == "?" || argument == "/?") return {CommandAction::kUsage, {}};
  if (argument == "MAKECFG" || argument == "makecfg") {
    return {CommandAction::kMakeConfig, {}};
  }
  // The configuration file is always the fixed one; naming it changes
  // nothing.
  if (argument == "QUOLVARN.CFG" || argument == "QUOLvarn.cfg") return {};
  // Takes in the empty argument and other spellings such as "quolvarn.cfg".
  return {CommandAction::kComplain, argument};
}

ProgramExit CarryOutCommand(Console& console, Diagnostics& diagnostics,
                            const Command& command) {
  // The exit code is 0 except after the form, which gives its own; a complaint does not count as a
  // failure.
  switch (command.action) {
    case CommandAction::kRun:
      break;
    case CommandAction::kUsage:
      ShowUsageScreen(console);
      // Asked for where no screen shows it: the list itself, as text.
      if (!console.visible()) return {0, UsageText()};
      break;
    case CommandAction::kMakeConfig:
      return {RunConfigEditor(console, diagnostics), {}};
    case CommandAction::kComplain:
      ShowUnrecognisedArgumentScreen(console);
      // Repeat() takes what the screen says too, Report() what it does not. With the screen on the
      // error terminal, the first kind is left out and the remedy comes at Flush().
      diagnostics.Repeat("unrecognised argument " + Quoted(command.argument));
      diagnostics.Repeat(kOptionsHint);
      if (const std::string remedy = ArgumentRemedy(command.argument);
          !remedy.empty()) {
        diagnostics.Report(remedy);
      }
      break;
  }
  return {0, {}};
}

}  // namespace quolvarn

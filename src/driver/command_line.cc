#include "driver/command_line.h"

#include "config/config_editor.h"
#include "platform/program_exit.h"
#include "screens/advertisement.h"

namespace quolvarn {

void ShowUsageScreen(Console& console) {
  console.SetTextColor(3);
  console.WriteLine();
  console.WriteLine("List of available Options:");
  console.WriteLine();
  console.WriteLine();
  console.SetTextColor(11);
  console.WriteLine("QUOLVARN ? = This Screen.");
  console.WriteLine();
  console.WriteLine("QUOLVARN Runs the program.");
  console.WriteLine();
  console.WriteLine("QUOLVARN MAKECFG Makes the QUOLVARN.CFG file.");
  console.WriteLine();
  for (std::string_view line : kAdvertisementLines) console.WriteLine(line);
  console.SetTextColor(7);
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

void ParseCommandLine(Console& console, const std::vector<std::string>& args) {
  // No argument, or two and more: all of them are ignored.
  if (args.size() != 1) return;
  const std::string& argument = args[0];
  if (argument == "?" || argument == "/?") {
    ShowUsageScreen(console);
    EndProgram(0);
  }
  if (argument == "MAKECFG" || argument == "makecfg") {
    RunConfigEditor(console);
  }
  // The configuration file is always the fixed one; naming it changes
  // nothing.
  if (argument == "QUOLVARN.CFG" || argument == "QUOLvarn.cfg") return;
  ShowUnrecognisedArgumentScreen(console);
  EndProgram(0);
}

}  // namespace quolvarn

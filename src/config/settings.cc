#include "config/settings.h"

#include "platform/program_exit.h"

namespace quolvarn {

// Placeholder until the configuration reader lands: always "not found".
void LoadSettings(Console& console, Settings& settings,
                  const std::string& path) {
  (void)settings;
  (void)path;
  console.SetTextColor(12);
  console.WriteLine("QUOLVARN.CFG NOT Found!");
  console.SetTextColor(28);
  console.WriteLine("PROGRAM ABORTING!");
  console.WriteLine("Run QUOLVARN ? for a list of options.");
  EndProgram(0);
}

}  // namespace quolvarn

#include "viewer/preview.h"

#include <string>
#include <utility>

#include "base/program_exit.h"
#include "base/random_source.h"
#include "bulletin/bulletin_run.h"
#include "bulletin/in_memory_bulletins.h"
#include "config/board_user.h"
#include "report/program_end.h"
#include "text/quoting.h"
#include "viewer/headless_console.h"

namespace quolvarn {
namespace {

// The ends that are this program's own whatever it runs, not the run's.
bool EndsThisProgram(const ProgramExit& end) {
  return end.code == kBreakExitCode || end.code == kHeapOverflowExitCode ||
         end.code == kUnexpectedErrorExitCode;
}

// Why the run would make no bulletin: it would stop with `end`.
std::string StopOf(const ProgramExit& end) {
  std::string line = end.message;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  return "it would stop with exit code " + std::to_string(end.code) +
         (line.empty() ? std::string() : ", " + Quoted(line)) +
         " on standard output";
}

}  // namespace

std::optional<std::vector<ShownFile>> PreviewBulletins(
    Diagnostics& diagnostics) {
  HeadlessConsole screen;
  StringErrorOutput told;
  Diagnostics run_diagnostics(told, {});
  TimeSeededRandom random;
  InMemoryBulletins in_memory;
  bool finished = false;
  BulletinsMade result = BulletinsMade::kBoth;
  const ProgramExit end = EndOf([&] {
    WorkAsTheBoardsUser();  // as the run would, before the settings are read
    result = MakeBulletins(screen.console, run_diagnostics, random, in_memory);
    finished = true;
    return ProgramExit{};
  });
  if (!finished && EndsThisProgram(end)) throw end;
  for (const std::string& fact : end.report) run_diagnostics.Report(fact);
  // The run's own lines, as it writes them.
  diagnostics.Echo(told.text());
  std::string none;
  if (!finished) {
    none = StopOf(end);
  } else if (result == BulletinsMade::kNoConfiguration) {
    none = "it would find no QUOLVARN.CFG and make no bulletin";
  }
  if (!none.empty()) {
    diagnostics.Report("no preview of the next quolvarn run: " + none);
    return std::nullopt;
  }
  std::vector<ShownFile> bulletins;
  for (MadeBulletin& made_bulletin : in_memory.made()) {
    bulletins.push_back(BulletinAsShown(std::move(made_bulletin.name),
                                        std::move(made_bulletin.text)));
  }
  return bulletins;
}

}  // namespace quolvarn

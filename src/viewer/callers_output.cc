/*
 * Lists each named log in turn and reports what went wrong with it. ListCallerLogFile is tried
 * first; when it declines, the log is read whole and formatted from memory. Both ways fill the
 * same ListedLog, so the reports after them are shared.
 */
#include "viewer/callers_output.h"

#include <string>

#include "viewer/caller_list.h"

namespace quolvarn {

CallersListed WriteCallersOutput(const std::vector<std::string>& names,
                                 const std::vector<std::string>& advice,
                                 const CallersForm& form, OutputSink& out,
                                 Diagnostics& diagnostics) {
  CallersListed outcome;
  CallerListing listing = {.as_list = form.list,
                           .bytes = form.to_terminal ? ListBytes::kForTerminal
                                                     : ListBytes::kAsTheyStand};
  for (const std::string& log : names) {
    const std::string name = ShownName(log);
    listing.heading = names.size() > 1 && !form.list ? name + ":\n" : "";
    // Made anew for each log, so one log's findings are not reported under the next.
    ListedLog listed;
    if (!ListCallerLogFile(log, listing, out, listed)) {
      ReadFiles read = ReadShownFiles({log}, false, diagnostics);
      if (!read.all_read) {
        // Tested before all_read is cleared below, so the advice is given at most once.
        if (outcome.all_read) {
          for (const std::string& line : advice) diagnostics.Report(line);
        }
        outcome.all_read = false;
        continue;
      }
      const std::string& text = read.files.front().text;
      // ListCallerLogFile put nothing when it declined, so the heading is still due here.
      out.Put(listing.heading);
      out.Put(listing.as_list
                  ? CallerListFile(text, listed.problems, listing.bytes)
                  : CallerTable(text));
      listed.cut_off = CutOffNote(text);
    }
    for (const std::string& problem : listed.problems) {
      diagnostics.Report(name + ": " + problem);
      outcome.all_listed = false;
    }
    if (!listed.read_failure.ok()) {
      TellUnread("record " + std::to_string(listed.failed_record) + " from",
                 listed.read_failure, {}, diagnostics);
      outcome.all_read = false;
    }
    // Reported only: a cut-off record changes neither flag of the outcome.
    if (!listed.cut_off.empty()) {
      diagnostics.Report(name + ": " + listed.cut_off);
    }
  }
  return outcome;
}

}  // namespace quolvarn

#include "viewer/callers_output.h"

#include <string>

#include "viewer/caller_list.h"

namespace quolvarn {

bool WriteCallersOutput(const std::vector<ShownFile>& logs,
                        const CallersForm& form, OutputSink& out,
                        Diagnostics& diagnostics) {
  bool all_listed = true;
  for (const ShownFile& log : logs) {
    const std::string name = ShownName(log.name);
    if (logs.size() > 1 && !form.list) out.Put(name + ":\n");
    if (form.list) {
      std::vector<std::string> problems;
      out.Put(CallerListFile(log.text, problems,
                             form.to_terminal ? ListBytes::kForTerminal
                                              : ListBytes::kAsTheyStand));
      for (const std::string& problem : problems) {
        diagnostics.Report(name + ": " + problem);
        all_listed = false;
      }
    } else {
      out.Put(CallerTable(log.text));
    }
    const std::string note = CutOffNote(log.text);
    if (!note.empty()) diagnostics.Report(name + ": " + note);
  }
  return all_listed;
}

}  // namespace quolvarn

// Where a bulletin's bytes go, and how it is named to the operator: the
// writers, the header styles and the RIPscrip preamble write through this,
// whether the bulletin becomes a file (a run) or stays in memory (the
// viewer's preview of the next run).
#ifndef QUOLVARN_BULLETIN_BULLETIN_SINK_H_
#define QUOLVARN_BULLETIN_BULLETIN_SINK_H_

#include <string>
#include <string_view>
#include <vector>

#include "files/descriptor.h"
#include "files/dos_error.h"
#include "files/file_status.h"
#include "report/failure_stop.h"

namespace quolvarn {

class FolderListings;

class BulletinSink {
 public:
  virtual ~BulletinSink() = default;

  // Starts the bulletin `name`, as TextFile::Create: a target that is one
  // of the files given to NeverWrite is refused with 5.
  [[nodiscard]] virtual DosError Create(const std::string& name) = 0;
  // A file no Create writes, whatever name leads to it; `what` names it
  // for the operator, followed by the path `named` leads to when given.
  virtual void NeverWrite(FileId id, std::string what,
                          std::string named = {}) = 0;
  // Names are found with the run's one listing of each folder; `listings`
  // outlives this.
  virtual void UseListings(FolderListings& listings) = 0;
  [[nodiscard]] virtual DosError Write(std::string_view bytes) = 0;
  // `bytes`, then CR LF.
  [[nodiscard]] virtual DosError WriteLine(std::string_view bytes) = 0;
  // Finishes the bulletin: it is complete only now.
  [[nodiscard]] virtual DosError Close() = 0;

  // The bulletin's name as found, what finding it told, and the status of
  // the last failure (as TextFile::status()).
  virtual const std::string& name() const = 0;
  virtual const std::vector<std::string>& notices() const = 0;
  virtual FileStatus status() const = 0;
};

// "the .ASC bulletin", "the .RIP bulletin", else "the bulletin".
std::string_view BulletinObject(const BulletinSink& bulletin);

// Writing `verb` ("create", "write", "finish") the bulletin.
inline FileTask BulletinTask(std::string_view verb,
                             const BulletinSink& bulletin) {
  return Writing(verb, BulletinObject(bulletin));
}

// The failure stop after a write to `bulletin` that gave `result`; what the
// operator is told of the bulletin is looked up only then.
inline void CheckWrite(DosError result, const BulletinSink& bulletin,
                       SourceSite site = SourceSite::current()) {
  if (result != DosError::kOk) [[unlikely]] {
    CheckIo(result, BulletinTask("write", bulletin), bulletin, site);
  }
}

}  // namespace quolvarn

#endif  // QUOLVARN_BULLETIN_BULLETIN_SINK_H_

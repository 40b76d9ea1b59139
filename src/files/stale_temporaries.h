// The temporary files that runs ended before they could remove them (a
// kill, a power cut): found in a folder and removed, and only those.
#ifndef QUOLVARN_FILES_STALE_TEMPORARIES_H_
#define QUOLVARN_FILES_STALE_TEMPORARIES_H_

namespace quolvarn {

class FolderListings;

// Removes from `folder` the files whose names have exactly the form this
// program gives its temporaries, that belong to this user, are plain files
// and that no process holds locked. A file that cannot be locked (a file
// system without locks) stays: nothing tells it from one being written.
// Nothing that fails here is a failure. With `listings`, the names come
// from the run's one listing of the folder.
void RemoveStaleTemporaries(int folder, FolderListings* listings = nullptr);

}  // namespace quolvarn

#endif  // QUOLVARN_FILES_STALE_TEMPORARIES_H_

// A folder this process made for itself and holds open, and its removal with everything that was
// put into it, done through descriptors so that no other user can swap the folder under the
// process or have it remove something of theirs.
#pragma once

#include <sys/types.h>

namespace feecalc::ui {

struct OwnedFolder {
    int parent = -1;      // the folder it was made in, held open
    int folder = -1;      // the folder itself, held open
    char name[32] = {};   // its name in parent
    dev_t device = 0;     // its identity while held open: an inode in use is never reused
    ino_t inode = 0;
};

// Makes a new, empty folder of mode 0700 in the folder parentPath names, under the name prefix
// followed by six random letters and digits (mkdir with O_EXCL semantics, retried on a clash),
// and opens it through the parent's descriptor without following a symbolic link. Refuses a
// parent where someone other than this user or root may rename entries: one owned by another
// user, or one that group or others may write to without the sticky bit (/tmp has it). The folder
// opened must be this user's, 0700 and empty, or it is left alone and nothing is returned.
// Returns true and fills made on success; false with made untouched otherwise.
//   makeOwnedFolder("/tmp", "feecalc-runtime-", f)          -> true, f.name "feecalc-runtime-a8Zq3k"
//   makeOwnedFolder("/srv/drop", ...)  mode 0777, no sticky -> false
//   makeOwnedFolder("tmp", ...)        relative             -> false
// prefix must leave room for the six letters in OwnedFolder::name.
bool makeOwnedFolder(const char* parentPath, const char* prefix, OwnedFolder& made);

// Removes everything in the folder, through its descriptor: files, symbolic links (never
// followed), and folders within, to sixteen levels, each opened with O_NOFOLLOW and entered only
// on the folder's own file system. Then removes the folder itself, but only if its name in the
// parent still leads to it (same device and inode); a name that now leads elsewhere is left
// alone. Closes both descriptors. Async-signal-safe: it allocates nothing and takes no lock.
void removeOwnedFolder(const OwnedFolder& folder) noexcept;

}  // namespace feecalc::ui

// A runtime folder for Qt where the session gives none that it can use.
#pragma once

namespace feecalc::ui {

// Qt looks into the runtime folder while it starts (for the file a Flatpak sandbox leaves there).
// Where XDG_RUNTIME_DIR is unset or unusable (not a folder of this user's own with mode 0700,
// or missing), Qt warns on stderr and makes a folder of its own, which stays behind: the path
// named, or runtime-USER in the temporary folder. Where that would happen, this makes an empty
// folder of mode 0700 under the temporary folder (TMPDIR, else /tmp) and points XDG_RUNTIME_DIR
// at it for the life of the process. A WAYLAND_DISPLAY that names a socket in the folder given
// before is first made a full path, so that the compositor is still found. The folder goes when
// removePrivateRuntimeFolder is called, or on SIGHUP, SIGINT or SIGTERM, which then end the
// process as they would have, but only if it is empty by then (rmdir): a file that something
// left in it stays, and the folder with it. Changes nothing when the folder given is usable or
// none can be made.
void usePrivateRuntimeFolderIfNeeded();

// Removes the folder usePrivateRuntimeFolderIfNeeded made, if any and if empty; safe to call
// again.
void removePrivateRuntimeFolder();

}  // namespace feecalc::ui

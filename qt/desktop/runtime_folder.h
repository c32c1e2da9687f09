// A runtime folder for Qt where the session gives none that it can use.
#pragma once

namespace feecalc::ui {

// Qt looks into the runtime folder while it starts (for the file a Flatpak sandbox leaves there).
// Where XDG_RUNTIME_DIR is unset or unusable (not a folder of this user's own with mode 0700,
// or missing), Qt warns on stderr and makes a folder of its own, which stays behind: the path
// named, or runtime-USER in the temporary folder. Where that would happen, this makes an empty
// folder of mode 0700, feecalc-runtime-XXXXXX, in the temporary folder (TMPDIR, else /tmp; one
// where others could rename what is in it is passed over: makeOwnedFolder), holds it open and
// points XDG_RUNTIME_DIR at it for the life of the process.
// What the session gave in the folder named before stays reachable: a WAYLAND_DISPLAY that names
// a socket there is made a full path, and without DBUS_SESSION_BUS_ADDRESS its bus socket (bus,
// where the D-Bus library would have looked) is named there. Where the session names no bus at
// all, DBUS_SESSION_BUS_ADDRESS is set to "disabled:", an address the D-Bus library refuses
// without starting anything: the bus daemon it would otherwise start on an X display (dbus-launch)
// lives on after the program, takes the private folder as its own runtime folder, writes into it
// and would read services from its name after it has gone. A session that names its bus keeps it,
// and with it the accessibility bus.
// The folder goes, with whatever was put into it, at exit() (Qt's own too), on every signal that
// ends the process (cleanUpAtEveryExit), on the fatal paths (endWithFatalLine) and on Qt's line
// that the display's connection broke, which Qt follows with _exit() on Wayland (display_check.h);
// never a folder that has taken its name since (removeOwnedFolder). Changes nothing when the
// folder given is usable or none can be made.
void usePrivateRuntimeFolderIfNeeded();

// Removes the folder usePrivateRuntimeFolderIfNeeded made, if any, with everything in it; safe to
// call again, and async-signal-safe. Does nothing in a child forked from the process that made
// it, which shares its exit hooks and handlers.
void removePrivateRuntimeFolder();

}  // namespace feecalc::ui

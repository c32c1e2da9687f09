// A runtime folder for Qt where the session gives none that it can use, and what of the folder the
// session named stays in use.
#pragma once

#include <optional>
#include <string>

namespace feecalc::ui {

// Qt looks into the runtime folder while it starts (for the file a Flatpak sandbox leaves there).
// Where XDG_RUNTIME_DIR is unset or unusable (not a folder of this user's own with mode 0700,
// or missing), Qt warns on stderr and makes a folder of its own, which stays behind: the path
// named, or runtime-USER in the temporary folder. Where that would happen, this holds a private
// folder instead (holdPrivateRuntimeFolder, which also removes it however the process ends) and
// points XDG_RUNTIME_DIR at it for the life of the process.
// What the session gave in the folder named before stays reachable where nobody else could have
// put it there: a WAYLAND_DISPLAY that names a socket there is made a full path, and without
// DBUS_SESSION_BUS_ADDRESS its bus socket (bus, where the D-Bus library would have looked, and
// only one of this user's own) is named there. Where the session names no bus at all,
// DBUS_SESSION_BUS_ADDRESS is set to "disabled:", an address the D-Bus library refuses without
// starting anything: the bus daemon it would otherwise start on an X display (dbus-launch) lives
// on after the program, takes the private folder as its own runtime folder, writes into it and
// would read services from its name after it has gone. A session that names its bus keeps it, and
// with it the accessibility bus.
// A folder named that another user owns, or that its group or others may write to, may hold a
// Wayland socket another user put there for the program to connect to: WAYLAND_DISPLAY is unset
// where it names a socket in such a folder, and refusedWaylandSocket says why. Changes nothing
// when the folder given is usable.
void usePrivateRuntimeFolderIfNeeded();

// Why the Wayland socket the session named was not used, for the line that says why no display
// could be opened; nothing when none was refused.
//   XDG_RUNTIME_DIR=/tmp/r (mode 0777), WAYLAND_DISPLAY=wayland-0
//     -> "the Wayland socket wayland-0 in /tmp/r is not used, as others may write to that folder"
//   XDG_RUNTIME_DIR=/run/user/1001 (another user's), WAYLAND_DISPLAY=wayland-0
//     -> "the Wayland socket wayland-0 in /run/user/1001 is not used, as that folder is another user's"
std::optional<std::string> refusedWaylandSocket();

}  // namespace feecalc::ui

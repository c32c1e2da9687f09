#include "qt/desktop/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qt/desktop/exit_cleanup.h"
#include "qt/desktop/owned_folder.h"

namespace feecalc::ui {

namespace {
OwnedFolder made;
// Whether made is held: taken by the first remover, which may be a signal handler.
std::atomic<bool> held{false};
// A child forked without exec shares the descriptors, the handlers and the exit hooks, but the
// folder is not its own.
pid_t maker = 0;

// The test Qt makes of a runtime folder, without making it.
bool usable(const char* path) {
    struct stat info {};
    return path && *path == '/' && lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
}

// A path in a D-Bus address: bytes other than letters, digits and -_/.\* escaped as %XX.
std::string busAddressOf(const std::string& socket) {
    std::string address = "unix:path=";
    for (const unsigned char c : socket) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           std::string_view("-_/.\\*").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02x", c);
            address += escaped;
        }
    }
    return address;
}

// The session bus the D-Bus library would find from the runtime folder given, as its own
// look-up does: a socket named bus there, of this user's own; "disabled:" where there is none.
std::string sessionBusFrom(const char* given) {
    struct stat info {};
    if (given && *given == '/') {
        const std::string socket = std::string(given) + "/bus";
        if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == getuid())
            return busAddressOf(socket);
    }
    return "disabled:";
}
}  // namespace

void usePrivateRuntimeFolderIfNeeded() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (usable(given) || held.load())
        return;
    std::string parent;
    for (const char* candidate : {static_cast<const char*>(std::getenv("TMPDIR")), "/tmp"}) {
        if (candidate && makeOwnedFolder(candidate, "feecalc-runtime-", made)) {
            parent = candidate;
            break;
        }
    }
    if (parent.empty())
        return;
    maker = getpid();
    held.store(true);
    cleanUpAtEveryExit(removePrivateRuntimeFolder);
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    const std::string path = (parent == "/" ? "" : parent) + "/" + made.name;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (given && *given && wayland && *wayland && *wayland != '/')
        setenv("WAYLAND_DISPLAY", (std::string(given) + "/" + wayland).c_str(), 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", sessionBusFrom(given).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

void removePrivateRuntimeFolder() {
    if (getpid() == maker && held.exchange(false))
        removeOwnedFolder(made);
}

}  // namespace feecalc::ui

#include "qt/desktop/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "qt/desktop/process_end.h"

namespace feecalc::ui {

namespace {
std::optional<std::string> refused;

// The test Qt makes of a runtime folder, without making it.
bool usable(const char* path) {
    struct stat info {};
    return path && *path == '/' && lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
}

// Why someone other than this user or root could have put an entry into the folder; nothing for a
// folder only they can write to, or one that does not exist, which holds no socket to connect to.
std::optional<std::string_view> othersCouldWriteTo(const char* folder) {
    struct stat info {};
    if (lstat(folder, &info) != 0)
        return errno == ENOENT ? std::nullopt : std::optional<std::string_view>("that folder cannot be examined");
    if (!S_ISDIR(info.st_mode))
        return "that is no folder";
    if (info.st_uid != geteuid() && info.st_uid != 0)
        return "that folder is another user's";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return "others may write to that folder";
    return std::nullopt;
}

// Whether the socket WAYLAND_DISPLAY names lies in the folder: a name alone is looked up there.
bool socketIn(std::string_view wayland, std::string_view folder) {
    if (!wayland.starts_with('/'))
        return true;
    while (folder.size() > 1 && folder.ends_with('/'))
        folder.remove_suffix(1);
    return wayland.substr(0, wayland.rfind('/')) == folder;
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
    if (usable(given))
        return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool givenFolder = given && *given == '/';
    if (givenFolder && wayland && *wayland && socketIn(wayland, given)) {
        if (const auto why = othersCouldWriteTo(given)) {
            refused = "the Wayland socket " + std::string(wayland) + " in " + given + " is not used, as " + std::string(*why);
            unsetenv("WAYLAND_DISPLAY");
            wayland = nullptr;
        }
    }
    const std::optional<std::string> path = holdPrivateRuntimeFolder();
    if (!path)
        return;
    if (givenFolder && wayland && *wayland && *wayland != '/')
        setenv("WAYLAND_DISPLAY", (std::string(given) + "/" + wayland).c_str(), 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", sessionBusFrom(given).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", path->c_str(), 1);
}

std::optional<std::string> refusedWaylandSocket() { return refused; }

}  // namespace feecalc::ui

#include "ui/desktop/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace feecalc::ui {

namespace {
std::string madeFolder;
// The same path for the signal handler, which may only make async-signal-safe calls.
char madePath[4096];

// A session that ends sends SIGHUP or SIGTERM, Ctrl+C in a terminal SIGINT: the folder goes first,
// if empty, then the signal takes its usual course.
void removeAndDie(int signalNumber) {
    if (madePath[0])
        rmdir(madePath);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// The test Qt makes of a runtime folder, without making it.
bool usable(const char* path) {
    struct stat info {};
    return path && *path == '/' && lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
}

std::string madeUnder(const char* parent) {
    if (!parent || *parent != '/')
        return {};
    std::string pattern = std::string(parent) + "/feecalc-runtime-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}
}  // namespace

void usePrivateRuntimeFolderIfNeeded() {
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (usable(given) || !madeFolder.empty())
        return;
    madeFolder = madeUnder(std::getenv("TMPDIR"));
    if (madeFolder.empty())
        madeFolder = madeUnder("/tmp");
    if (madeFolder.empty() || madeFolder.size() >= sizeof madePath) {
        removePrivateRuntimeFolder();
        return;
    }
    std::strcpy(madePath, madeFolder.c_str());
    for (const int signalNumber : {SIGHUP, SIGINT, SIGTERM})
        std::signal(signalNumber, removeAndDie);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (given && *given && wayland && *wayland && *wayland != '/')
        setenv("WAYLAND_DISPLAY", (std::string(given) + "/" + wayland).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", madeFolder.c_str(), 1);
}

void removePrivateRuntimeFolder() {
    if (madeFolder.empty())
        return;
    madePath[0] = '\0';
    rmdir(madeFolder.c_str());
    madeFolder.clear();
}

}  // namespace feecalc::ui

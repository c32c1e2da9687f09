// The environment the program gives Qt with a private runtime folder: what the session gave in the
// folder named before stays reachable where nobody else could have put it there, and no bus daemon
// is started that would keep the folder.
// Each row runs in a child process of its own, with only the variables the row gives.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qt/desktop/process_end.h"
#include "qt/desktop/runtime_folder.h"

namespace {

namespace fs = std::filesystem;

struct After {
    std::string runtime, wayland, bus;
    std::string refused;      // why the Wayland socket was not used, "(none)" if it was
    bool folderMade = false;  // a folder of mode 0700 at runtime while the process lived
    bool folderGone = false;  // and none there after removePrivateRuntimeFolder
};

// The variables after usePrivateRuntimeFolderIfNeeded, in a child started with only given.
After environmentAfter(const std::vector<std::string>& given) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        clearenv();
        for (const std::string& variable : given)
            putenv(const_cast<char*>(variable.c_str()));
        feecalc::ui::usePrivateRuntimeFolderIfNeeded();
        std::string report;
        for (const char* name : {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) {
            const char* value = std::getenv(name);
            report += std::string(value ? value : "(unset)") + '\n';
        }
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat info {};
        report += runtime && stat(runtime, &info) == 0 && (info.st_mode & 07777) == 0700 ? "made\n" : "none\n";
        feecalc::ui::removePrivateRuntimeFolder();
        report += runtime && stat(runtime, &info) != 0 ? "gone\n" : "there\n";
        report += feecalc::ui::refusedWaylandSocket().value_or("(none)") + '\n';
        if (write(fds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size()))
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(report.substr(start, end - start));
    if (lines.size() != 6) {
        ADD_FAILURE() << "the child reported: " << report;
        return {};
    }
    return {lines[0], lines[1], lines[2], lines[5], lines[3] == "made", lines[4] == "gone"};
}

// A listening socket at path, as a bus daemon's; closed when destroyed.
struct ListeningSocket {
    int fd = -1;
    explicit ListeningSocket(const fs::path& path) {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
        EXPECT_EQ(listen(fd, 1), 0);
    }
    ~ListeningSocket() { close(fd); }
};

TEST(RuntimeFolder, WhatTheSessionGaveStaysReachableAndNoBusIsStartedInThePrivateFolder) {
    std::string pattern = (fs::temp_directory_path() / "feecalc-runtime-test-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    // A runtime folder the session gave but Qt would refuse (open to others), holding the session's
    // bus and Wayland sockets; a space in its name, which a bus address escapes.
    const fs::path given = root / "given folder";
    fs::create_directory(given);
    fs::permissions(given, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    const ListeningSocket bus(given / "bus");
    const std::string tmp = "TMPDIR=" + root.string();
    const std::string givenVariable = "XDG_RUNTIME_DIR=" + given.string();
    const std::string escapedBus = "unix:path=" + root.string() + "/given%20folder/bus";
    // Folders where others could have put a Wayland socket for the program to connect to.
    const fs::path openToAll = root / "open";
    fs::create_directory(openToAll);
    fs::permissions(openToAll, fs::perms::all, fs::perm_options::replace);
    const fs::path sticky = root / "sticky";
    fs::create_directory(sticky);
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
    const std::string refusedInOpen = "the Wayland socket wayland-0 in " + openToAll.string() +
                                      " is not used, as others may write to that folder";

    struct Case {
        const char* what;
        std::vector<std::string> environment;
        const char* wayland;  // expected; "(unset)" when it is not set
        std::string bus;
        std::string refused = "(none)";
    } const cases[] = {
        {"nothing given: no bus is named, so none is started", {tmp}, "(unset)", "disabled:"},
        {"a session bus named stays", {tmp, "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/bus"}, "(unset)",
         "unix:path=/run/bus"},
        {"the bus socket in the folder given is named", {tmp, givenVariable}, "(unset)", escapedBus},
        {"a Wayland socket in the folder given is named by its full path",
         {tmp, givenVariable, "WAYLAND_DISPLAY=wayland-1"}, nullptr, escapedBus},
        {"a full Wayland path stays", {tmp, givenVariable, "WAYLAND_DISPLAY=/run/w"}, "/run/w", escapedBus},
        {"a folder given that does not exist holds no bus", {tmp, "XDG_RUNTIME_DIR=" + (root / "missing").string()},
         "(unset)", "disabled:"},
        {"a Wayland socket in a folder open to all is not used",
         {tmp, "XDG_RUNTIME_DIR=" + openToAll.string(), "WAYLAND_DISPLAY=wayland-0"}, "(unset)", "disabled:",
         refusedInOpen},
        {"nor one named there by its full path",
         {tmp, "XDG_RUNTIME_DIR=" + openToAll.string(), "WAYLAND_DISPLAY=" + (openToAll / "wayland-0").string()},
         "(unset)", "disabled:", "the Wayland socket " + (openToAll / "wayland-0").string() + " in " +
                                     openToAll.string() + " is not used, as others may write to that folder"},
        {"nor one in a folder open to all with the sticky bit, where others may add names",
         {tmp, "XDG_RUNTIME_DIR=" + sticky.string(), "WAYLAND_DISPLAY=wayland-0"}, "(unset)", "disabled:",
         "the Wayland socket wayland-0 in " + sticky.string() + " is not used, as others may write to that folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const After after = environmentAfter(c.environment);
        EXPECT_TRUE(after.runtime.starts_with(root.string() + "/feecalc-runtime-")) << after.runtime;
        EXPECT_TRUE(after.folderMade);
        EXPECT_TRUE(after.folderGone);
        EXPECT_EQ(after.wayland, c.wayland ? c.wayland : (given / "wayland-1").string());
        EXPECT_EQ(after.bus, c.bus);
        EXPECT_EQ(after.refused, c.refused);
    }

    // Another user's folder: only root can give one away.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(sticky.c_str(), 65534, 65534), 0);
        fs::permissions(sticky, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec, fs::perm_options::replace);
        const After another = environmentAfter({tmp, "XDG_RUNTIME_DIR=" + sticky.string(), "WAYLAND_DISPLAY=wayland-0"});
        EXPECT_EQ(another.wayland, "(unset)");
        EXPECT_EQ(another.refused, "the Wayland socket wayland-0 in " + sticky.string() +
                                       " is not used, as that folder is another user's");
    }

    // A usable folder given is kept, and nothing else changes.
    fs::permissions(given, fs::perms::owner_all, fs::perm_options::replace);
    const After kept = environmentAfter({tmp, givenVariable, "WAYLAND_DISPLAY=wayland-1"});
    EXPECT_EQ(kept.runtime, given.string());
    EXPECT_EQ(kept.wayland, "wayland-1");
    EXPECT_EQ(kept.bus, "(unset)");
    fs::remove_all(root);
}

// A child forked without exec shares the exit hooks: its exit must leave the folder to its maker.
TEST(RuntimeFolder, AForkedChildThatExitsLeavesTheFolderToItsMaker) {
    std::string pattern = (fs::temp_directory_path() / "feecalc-runtime-test-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    const pid_t maker = fork();
    if (maker == 0) {
        clearenv();
        setenv("TMPDIR", root.c_str(), 1);
        feecalc::ui::usePrivateRuntimeFolderIfNeeded();
        const pid_t child = fork();
        if (child == 0)
            std::exit(0);
        int status = 0;
        waitpid(child, &status, 0);
        struct stat info {};
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::exit(runtime && stat(runtime, &info) == 0 ? 0 : 1);  // whose hook removes it
    }
    int status = 0;
    waitpid(maker, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's exit removed the folder";
    EXPECT_TRUE(fs::is_empty(root)) << "the maker's own exit left the folder";
    fs::remove_all(root);
}

}  // namespace

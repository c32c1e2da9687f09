// How the real program ends where the session gives it no runtime folder Qt can use, so that it
// makes a private one in its temporary folder: by each signal that ends a process, by a signal its
// parent ignored (not at all), by a lost X server, by a Wayland compositor that hangs up, without
// a display while nobody reads its stderr; and that the private folder goes every time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace feecalc::x11;

// The scratch's environment for the display, less the variables named: the program's temporary
// folder is the scratch's (Scratch::Folders::EveryXdgFolder), where it makes its private folder.
std::vector<std::string> environmentWithout(const Scratch& scratch, const std::string& display,
                                            const std::vector<std::string>& dropped) {
    std::vector<std::string> environment;
    for (const std::string& variable : scratch.environment(display)) {
        bool drop = false;
        for (const std::string& name : dropped)
            drop = drop || variable.starts_with(name + "=");
        if (!drop)
            environment.push_back(variable);
    }
    return environment;
}

std::vector<std::string> withoutRuntime(const Scratch& scratch, const std::string& display) {
    return environmentWithout(scratch, display, {"XDG_RUNTIME_DIR"});
}

// The private folders in the scratch's temporary folder.
std::vector<fs::path> privateFolders(const Scratch& scratch) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(scratch.root() / "tmp"))
        if (entry.path().filename().string().starts_with("feecalc-runtime-"))
            found.push_back(entry.path());
    return found;
}

// Signals that dump core would leave a file for each row.
void noCoreFiles() {
    const rlimit none{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
}

TEST(ProgramEnd, EachSignalThatEndsAProcessRemovesThePrivateFolderAndStillEndsIt) {
    noCoreFiles();
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    // The signals a clerk's desktop sends, the faults, and some of those a list written by hand once
    // left out: the end of the process takes them all from the system (tests/process has each one).
    for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGPIPE,
                                   SIGUSR1, SIGUSR2, SIGALRM, SIGTRAP, SIGVTALRM, SIGPROF, SIGPWR, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(signalNumber));
        Scratch scratch("feecalc-end", Scratch::Folders::EveryXdgFolder);
        Child program(FEECALC_PROGRAM, withoutRuntime(scratch, screen.display()));
        ASSERT_TRUE(paintedWindow(x).has_value());
        EXPECT_EQ(privateFolders(scratch).size(), 1u) << "no private folder was made";
        kill(program.pid(), signalNumber);
        const Exit exit = program.wait(20s);
        EXPECT_FALSE(exit.timedOut);
        EXPECT_FALSE(exit.exited) << "exit code " << exit.code;
        EXPECT_EQ(exit.signal, signalNumber) << strsignal(exit.signal);
        EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
    }
}

// nohup leaves SIGHUP ignored, `&` in a script SIGINT and SIGQUIT: the program must live on.
TEST(ProgramEnd, ASignalItsParentIgnoredStaysIgnored) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    for (const int signalNumber : {SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        Scratch scratch("feecalc-end", Scratch::Folders::EveryXdgFolder);
        // A child inherits an ignored signal through posix_spawn.
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = SIG_IGN;
        sigaction(signalNumber, &ignore, &previous);
        Child program(FEECALC_PROGRAM, withoutRuntime(scratch, screen.display()));
        sigaction(signalNumber, &previous, nullptr);
        const auto window = paintedWindow(x);
        ASSERT_TRUE(window.has_value());
        kill(program.pid(), signalNumber);
        // A signal that ended the program would end it before it reads the request to close.
        x.requestClose(*window);
        const Exit exit = program.wait(20s);
        expectEndedWithZero(exit);
        EXPECT_EQ(exit.standardError, "");
        EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
    }
}

TEST(ProgramEnd, AnXServerThatGoesAwayEndsTheProgramWith255AndThePrivateFolderGoes) {
    Scratch scratch("feecalc-end", Scratch::Folders::EveryXdgFolder);
    std::optional<VirtualScreen> screen(std::in_place, 1024, 768);
    std::optional<Connection> x(std::in_place, screen->display());
    Child program(FEECALC_PROGRAM, withoutRuntime(scratch, screen->display()));
    ASSERT_TRUE(paintedWindow(*x).has_value());
    EXPECT_EQ(privateFolders(scratch).size(), 1u) << "no private folder was made";
    x.reset();
    screen.reset();  // stops Xvfb and waits for its end
    const Exit exit = program.wait(20s);
    EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
    EXPECT_EQ(exit.code, 255);
    EXPECT_TRUE(exit.standardError.starts_with("The X11 connection broke")) << exit.standardError;
    EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
}

// A Wayland compositor that takes each connection and closes it at once.
class HangingUpCompositor {
public:
    explicit HangingUpCompositor(const fs::path& socketPath) {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listening_, 8), 0);
        thread_ = std::thread([this] {
            pollfd ready{listening_, POLLIN, 0};
            while (!stopping_) {
                if (poll(&ready, 1, 50) > 0) {
                    const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (connection >= 0)
                        close(connection);
                }
            }
        });
    }
    ~HangingUpCompositor() {
        stopping_ = true;
        thread_.join();
        close(listening_);
    }

private:
    int listening_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

TEST(ProgramEnd, AWaylandCompositorThatHangsUpEndsTheStartWith255AndSaysWhy) {
    struct Case {
        const char* what;
        bool privateFolder;                // XDG_RUNTIME_DIR unset, the socket named by its full path
        std::vector<std::string> platform;
    } const cases[] = {
        {"X11 first, as the program chooses, then Wayland", false, {}},
        {"Wayland asked for, with a private runtime folder", true, {"QT_QPA_PLATFORM=wayland"}},
        // Where Qt goes on with a fake screen (Qt 6.4), the main thread must not reach the first
        // window on a connection whose compositor hung up before announcing anything.
        {"Wayland asked for, Qt's threads that read the connection held back", false,
         {"QT_QPA_PLATFORM=wayland", "LD_PRELOAD=" FEECALC_WAYLAND_EVENT_THREADS_HELD,
          "ASAN_OPTIONS=verify_asan_link_order=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch("feecalc-end", Scratch::Folders::EveryXdgFolder);
        const fs::path socketPath = scratch.runtime() / "feecalc-hangs-up";
        const HangingUpCompositor compositor(socketPath);
        std::vector<std::string> environment =
            c.privateFolder ? withoutRuntime(scratch, "") : scratch.environment("");
        const std::string display = c.privateFolder ? socketPath.string() : "feecalc-hangs-up";
        environment.push_back("WAYLAND_DISPLAY=" + display);
        environment.insert(environment.end(), c.platform.begin(), c.platform.end());
        Child program(FEECALC_PROGRAM, environment);
        const Exit exit = program.wait(20s);
        EXPECT_TRUE(exit.exited) << "signal " << exit.signal;
        EXPECT_EQ(exit.code, 255);
        // Qt may fail to start on the hang-up (Qt 6.8), or see it on a thread of its own while it
        // starts or, now and then, just after, or go on with a fake screen, where the program sees
        // the hang-up itself (Qt 6.4): the last line says why in the program's words, or in Qt's
        // once the platform is up.
        std::string lastLine = exit.standardError;
        if (lastLine.ends_with('\n'))
            lastLine.pop_back();
        lastLine = lastLine.substr(lastLine.rfind('\n') + 1);
        const bool programsWords = lastLine.starts_with("cannot open a display: ") &&
                                   lastLine.ends_with("the Wayland compositor at " + display + " hung up");
        EXPECT_TRUE(programsWords || lastLine == "The Wayland connection broke. Did the Wayland compositor die?")
            << exit.standardError;
        EXPECT_EQ(privateFolders(scratch), std::vector<fs::path>{});
    }
}

// Starts the program with standard error a pipe whose reading end is already closed, with SIGPIPE
// at its default action whatever the test's, and waits for its end.
Exit runWithStandardErrorUnread(const std::vector<std::string>& environment) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    close(fds[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::string program = FEECALC_PROGRAM;
    std::vector<std::string> variables = environment;
    std::vector<char*> argv{program.data(), nullptr}, envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[1]);
    Exit result;
    int status = 0;
    if (!processEndsBy(pid, Clock::now() + 20s)) {
        result.timedOut = true;
        kill(pid, SIGKILL);
    }
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

TEST(ProgramEnd, WithoutADisplayAndAStderrNobodyReadsItStillEndsWith255) {
    struct Case {
        const char* what;
        std::vector<std::string> extraEnvironment;
    } const cases[] = {
        {"DISPLAY not set", {}},
        {"no server at the display", {"DISPLAY=:4093"}},
        {"a platform plugin that does not exist", {"QT_QPA_PLATFORM=nosuchplatform"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch("feecalc-end", Scratch::Folders::EveryXdgFolder);
        auto environment = withoutRuntime(scratch, "");
        environment.insert(environment.end(), c.extraEnvironment.begin(), c.extraEnvironment.end());
        const Exit exit = runWithStandardErrorUnread(environment);
        EXPECT_FALSE(exit.timedOut);
        EXPECT_TRUE(exit.exited) << "ended by " << strsignal(exit.signal);
        EXPECT_EQ(exit.code, 255);
        EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
    }
}

// The folders of the program's process, seen through the descriptors it holds open.
std::vector<fs::path> heldFolders(pid_t pid) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(fd.path(), error);
        if (!error && target.filename().string().starts_with("feecalc-runtime-"))
            folders.push_back(target);
    }
    return folders;
}

// In a temporary folder where anyone may rename what is in it, another user could put a folder of
// theirs in the place of the program's: /tmp, which has the sticky bit, is taken instead.
TEST(ProgramEnd, ATemporaryFolderWhereOthersCouldRenameIsPassedOver) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    Scratch scratch("feecalc-end", Scratch::Folders::EveryXdgFolder);
    fs::permissions(scratch.root() / "tmp", fs::perms::all, fs::perm_options::replace);
    Child program(FEECALC_PROGRAM, withoutRuntime(scratch, screen.display()));
    const auto window = paintedWindow(x);
    ASSERT_TRUE(window.has_value());
    const std::vector<fs::path> held = heldFolders(program.pid());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held.front().parent_path(), fs::path("/tmp"));
    EXPECT_TRUE(fs::is_directory(held.front()));
    x.requestClose(*window);
    const Exit exit = program.wait(20s);
    expectEndedWithZero(exit);
    EXPECT_EQ(exit.standardError, "");
    EXPECT_FALSE(fs::exists(held.front()));
    EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});
}

// The D-Bus library starts a bus daemon of its own on an X display where no session bus is named
// (dbus-launch --autolaunch, which claims an X selection for it); the daemon would live on and
// keep the private folder as its runtime folder.
TEST(ProgramEnd, WithoutASessionBusNoBusDaemonIsStartedForThePrivateFolder) {
    VirtualScreen screen(1024, 768);
    Connection x(screen.display());
    Scratch scratch("feecalc-end", Scratch::Folders::EveryXdgFolder);
    Child program(FEECALC_PROGRAM,
                  environmentWithout(scratch, screen.display(), {"XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"}));
    const auto window = paintedWindow(x);
    ASSERT_TRUE(window.has_value());
    x.requestClose(*window);
    const Exit exit = program.wait(20s);
    expectEndedWithZero(exit);
    EXPECT_EQ(exit.standardError, "");
    EXPECT_EQ(scratch.leftBehind(), std::vector<std::string>{});

    std::string machine;
    std::ifstream("/etc/machine-id") >> machine;
    if (machine.empty())
        std::ifstream("/var/lib/dbus/machine-id") >> machine;
    ASSERT_FALSE(machine.empty());
    const std::string selection = std::string("_DBUS_SESSION_BUS_SELECTION_") + getpwuid(geteuid())->pw_name + "_" + machine;
    EXPECT_EQ(x.selectionOwner(selection.c_str()), static_cast<xcb_window_t>(XCB_NONE))
        << "a bus daemon was started on the display";
}

}  // namespace

#include "tests/desktop/x11_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace feecalc::x11 {

namespace {
using Clock = std::chrono::steady_clock;

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Starts program with arguments and environment; the child's descriptor keep stays open under
// the same number, and errorTo (if not -1) becomes its standard error. Its standard input and
// output are /dev/null, never the test runner's: whatever the child leaves running would otherwise
// hold the runner's output open, and the runner would wait for it until its timeout. With
// ownGroup, the child leads a process group of its own, which everything it starts joins.
pid_t spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int keep, int errorTo,
            bool ownGroup = false) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (keep >= 0) {
        // Duplicating a descriptor onto itself clears its close-on-exec flag.
        posix_spawn_file_actions_adddup2(&actions, keep, keep);
    }
    if (errorTo >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorTo, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
    return pid;
}

// Kills every process left in the group whose leader, still unreaped, is leader, then reaps the
// leader and the rest: once this returns, none of them runs or writes anything any more. The
// leader's zombie keeps the group's number from being reused until then.
int endGroup(pid_t leader, rusage& usage) {
    kill(-leader, SIGKILL);
    int status = 0;
    wait4(leader, &status, 0, &usage);
    // Those it orphaned are this process's children (a subreaper), so they are reaped here too.
    while (waitpid(-leader, nullptr, 0) > 0 || errno == EINTR) {
    }
    return status;
}

// What is in the pipe now: a process that left the child's group may hold it open still.
std::string readAll(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}
}  // namespace

VirtualScreen::VirtualScreen(int width, int height, Reset reset, const std::string& cookieFile) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for Xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> command{FEECALC_XVFB, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen};
    // The arguments every virtual X server of the tests and of scripts/run is given.
    std::istringstream arguments(FEECALC_XVFB_ARGUMENTS);
    for (std::string argument; arguments >> argument;)
        command.push_back(argument);
    if (reset == Reset::Never)
        command.push_back("-noreset");
    if (!cookieFile.empty())
        command.insert(command.end(), {"-auth", cookieFile});
    pid_ = spawn(command, environment, fds[1], devNull);
    close(devNull);
    close(fds[1]);
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    char name[16];
    std::snprintf(name, sizeof name, ":%d", std::atoi(number.c_str()));
    display_ = name;
}

VirtualScreen::~VirtualScreen() {
    if (pid_ < 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

Child::Child(const std::string& program, const std::vector<std::string>& environment,
             const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // What the child starts and orphans (a bus's services) comes back here, to be ended with it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    pid_ = spawn(command, environment, -1, fds[1], true);
    close(fds[1]);
    errorPipe_ = fds[0];
}

Child::~Child() {
    if (pid_ > 0) {
        rusage usage{};
        endGroup(pid_, usage);
    }
    if (errorPipe_ >= 0)
        close(errorPipe_);
}

bool processEndsBy(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    const auto ended = [pid] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    };
    // The kernel wakes a poll on the process's descriptor when it ends. Asked by its system call:
    // some releases' <sys/pidfd.h> declares pidfd_open without C linkage for C++.
#ifdef SYS_pidfd_open
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    const int process = -1;
#endif
    for (;;) {
        if (ended())
            break;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        if (process < 0) {  // a kernel without process descriptors
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        pollfd wake{process, POLLIN, 0};
        poll(&wake, 1, static_cast<int>(std::min<decltype(left)>(left, INT_MAX)));
    }
    if (process >= 0)
        close(process);
    return ended();
}

bool Child::endsWithin(std::chrono::milliseconds timeout) const {
    return processEndsBy(pid_, std::chrono::steady_clock::now() + timeout);
}

Exit Child::wait(std::chrono::milliseconds timeout) {
    Exit result;
    result.timedOut = !endsWithin(timeout);
    rusage usage{};
    const int status = endGroup(pid_, usage);
    pid_ = -1;
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.peakResidentKb = usage.ru_maxrss;
    result.standardError = readAll(errorPipe_);
    return result;
}

}  // namespace feecalc::x11

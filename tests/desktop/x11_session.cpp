#include "tests/desktop/x11_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// the same number, and errorTo (if not -1) becomes its standard error.
pid_t spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int keep, int errorTo) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keep >= 0) {
        // Duplicating a descriptor onto itself clears its close-on-exec flag.
        posix_spawn_file_actions_adddup2(&actions, keep, keep);
    }
    if (errorTo >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorTo, STDERR_FILENO);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
    return pid;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}
}  // namespace

VirtualScreen::VirtualScreen(int width, int height, Reset reset) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe for Xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<std::string> command{FEECALC_XVFB, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-br"};
    if (reset == Reset::Never)
        command.push_back("-noreset");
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
    pid_ = spawn(command, environment, -1, fds[1]);
    close(fds[1]);
    errorPipe_ = fds[0];
}

Child::~Child() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (errorPipe_ >= 0)
        close(errorPipe_);
}

bool Child::endsWithin(std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

Exit Child::wait(std::chrono::milliseconds timeout) {
    Exit result;
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    while ((ended = wait4(pid_, &status, WNOHANG, &usage)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ended == 0) {
        result.timedOut = true;
        kill(pid_, SIGKILL);
        wait4(pid_, &status, 0, &usage);
    }
    pid_ = -1;
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.peakResidentKb = usage.ru_maxrss;
    result.standardError = readAll(errorPipe_);
    return result;
}

}  // namespace feecalc::x11

// A function run in a child process of the test's own, forked without exec, so that what it does
// to its process (signal handlers, exit hooks, the end itself) stays there; the two talk through
// pipes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

namespace feecalc::process {

// How the child ended, and what it wrote on stderr.
struct Ended {
    bool exited = false;   // by exit() or _exit(), not by a signal
    int code = -1;         // its exit code when exited
    int signal = 0;        // the signal that ended it otherwise
    bool timedOut = false; // killed as it did not end in time
    std::string standardError;
};

// The child: every signal at its default action and unblocked, no core files, an empty environment
// but TMPDIR, stderr a pipe to the test. body gets the descriptor to report lines on; if it
// returns, the child ends with _exit(kBodyReturned).
class ForkedChild {
public:
    static constexpr int kBodyReturned = 7;

    ForkedChild(const std::string& temporaryFolder, const std::function<void(int report)>& body);
    ~ForkedChild();
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    pid_t pid() const { return pid_; }
    // The next line the child reported, without its newline; nothing if it ended or said nothing
    // for 20 s.
    std::optional<std::string> reported();
    // Waits up to timeout for the end, killing the child after it.
    Ended wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    pid_t pid_ = -1;
    int report_ = -1;
    int standardError_ = -1;
    std::string pending_;
};

// Writes text and a newline on fd, from the child; ends it with _exit(8) if it cannot.
void report(int fd, const std::string& text);

namespace forked_child_detail {
using Clock = std::chrono::steady_clock;

inline std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

inline void startClean(const std::string& temporaryFolder) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(signalNumber, &byDefault, nullptr);  // refused for SIGKILL, SIGSTOP and the C library's own
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    clearenv();
    setenv("TMPDIR", temporaryFolder.c_str(), 1);
}
}  // namespace forked_child_detail

inline std::ostream& operator<<(std::ostream& out, const Ended& ended) {
    if (ended.timedOut)
        out << "killed after the time allowed; ";
    if (ended.exited)
        out << "exit code " << ended.code;
    else
        out << "ended by signal " << ended.signal << " (" << strsignal(ended.signal) << ")";
    return out << "; stderr: \"" << ended.standardError << '"';
}

inline ForkedChild::ForkedChild(const std::string& temporaryFolder, const std::function<void(int report)>& body) {
    int reportEnds[2], errorEnds[2];
    if (pipe2(reportEnds, O_CLOEXEC) != 0 || pipe2(errorEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the pipes for a child");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        close(reportEnds[0]);
        close(errorEnds[0]);
        dup2(errorEnds[1], STDERR_FILENO);
        forked_child_detail::startClean(temporaryFolder);
        body(reportEnds[1]);
        _exit(kBodyReturned);
    }
    close(reportEnds[1]);
    close(errorEnds[1]);
    report_ = reportEnds[0];
    standardError_ = errorEnds[0];
}

inline ForkedChild::~ForkedChild() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(report_);
    close(standardError_);
}

inline std::optional<std::string> ForkedChild::reported() {
    const auto deadline = forked_child_detail::Clock::now() + std::chrono::seconds(20);
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - forked_child_detail::Clock::now()).count();
        pollfd readable{report_, POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t n = read(report_, buffer, sizeof buffer);
        if (n <= 0)
            return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

inline Ended ForkedChild::wait(std::chrono::milliseconds timeout) {
    Ended ended;
    int status = 0;
    const auto deadline = forked_child_detail::Clock::now() + timeout;
    pid_t got = 0;
    while ((got = waitpid(pid_, &status, WNOHANG)) == 0 && forked_child_detail::Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (got == 0) {
        ended.timedOut = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    ended.exited = WIFEXITED(status);
    ended.code = ended.exited ? WEXITSTATUS(status) : -1;
    ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    ended.standardError = forked_child_detail::readAll(standardError_);
    return ended;
}

inline void report(int fd, const std::string& text) {
    const std::string line = text + '\n';
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        _exit(8);
}

}  // namespace feecalc::process

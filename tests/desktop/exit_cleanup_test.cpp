// The clean-up however the process ends: each row runs in a child process of its own that has a
// clean-up remove a marker file, then ends as the row says.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "qt/desktop/exit_cleanup.h"

namespace {

namespace fs = std::filesystem;

char markerPath[4096];

void removeMarker() { unlink(markerPath); }

enum class Before { Nothing, IgnoreTheSignal, HandleTheSignal };

volatile bool deeper = true;

int overflow(int depth) {
    if (!deeper)
        return 0;
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return overflow(depth + 1) + frame[0];
}

// How the child ends.
using Ending = void (*)(int signalNumber);

void exitWith3(int) { std::exit(3); }
void abortLikeQFatal(int) { std::abort(); }
void touchAForbiddenPage(int) {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}
void overflowTheStack(int) { overflow(0); }
// A signal sent by another process arrives the same way: from outside the process's own code.
void sendTheSignal(int signalNumber) { kill(getpid(), signalNumber); }
// SIGPIPE tells a write to a connection whose other end has gone from one another process sends:
// here a child of the process sends it.
void sendFromAnotherProcess(int signalNumber) {
    if (fork() == 0) {
        kill(getppid(), signalNumber);
        _exit(0);
    }
    for (;;)
        pause();
}
// The process's own write to a pipe nobody reads fails with EPIPE, and the process goes on: 5.
void writeToAPipeNobodyReads(int) {
    int ends[2];
    if (pipe(ends) != 0)
        _exit(8);
    close(ends[0]);
    if (write(ends[1], "x", 1) == -1 && errno == EPIPE)
        std::exit(5);
    _exit(8);
}

struct Ended {
    bool exited;
    int code;
    int signal;
};

Ended runChild(Ending ending, int signalNumber, Before before) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (before == Before::IgnoreTheSignal)
            signal(signalNumber, SIG_IGN);
        if (before == Before::HandleTheSignal)
            signal(signalNumber, [](int) { _exit(9); });
        feecalc::ui::cleanUpAtEveryExit(removeMarker);
        ending(signalNumber);
        _exit(7);  // the signal did not end the process
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status), WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

TEST(ExitCleanup, RunsOnEveryEndTheProcessCanActOnAndTheEndStaysWhatItWas) {
    struct Case {
        const char* what;
        Ending ending;
        int signalNumber;  // the signal that ends the process, 0 for an exit
        int code;          // the exit code otherwise
    } const cases[] = {
        {"exit()", exitWith3, 0, 3},
        {"abort(), as qFatal and a failed assertion end", abortLikeQFatal, SIGABRT, 0},
        {"a page fault", touchAForbiddenPage, SIGSEGV, 0},
        {"a stack overflow", overflowTheStack, SIGSEGV, 0},
        {"SIGHUP", sendTheSignal, SIGHUP, 0},
        {"SIGINT", sendTheSignal, SIGINT, 0},
        {"SIGQUIT", sendTheSignal, SIGQUIT, 0},
        {"SIGTERM", sendTheSignal, SIGTERM, 0},
        {"SIGPIPE from another process", sendFromAnotherProcess, SIGPIPE, 0},
        {"the process's own write to a pipe nobody reads", writeToAPipeNobodyReads, 0, 5},
        {"SIGUSR1", sendTheSignal, SIGUSR1, 0},
        {"SIGUSR2", sendTheSignal, SIGUSR2, 0},
        {"SIGALRM", sendTheSignal, SIGALRM, 0},
        {"SIGSEGV sent", sendTheSignal, SIGSEGV, 0},
        {"SIGBUS sent", sendTheSignal, SIGBUS, 0},
        {"SIGFPE sent", sendTheSignal, SIGFPE, 0},
        {"SIGILL sent", sendTheSignal, SIGILL, 0},
        {"SIGXCPU", sendTheSignal, SIGXCPU, 0},
        {"SIGSYS", sendTheSignal, SIGSYS, 0},
    };
    const fs::path marker = fs::temp_directory_path() / ("feecalc-exit-cleanup-" + std::to_string(getpid()));
    std::strcpy(markerPath, marker.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(marker) << "";
        const Ended ended = runChild(c.ending, c.signalNumber, Before::Nothing);
        if (c.signalNumber != 0) {
            EXPECT_FALSE(ended.exited) << "exit code " << ended.code;
            EXPECT_EQ(ended.signal, c.signalNumber) << strsignal(ended.signal);
        } else {
            EXPECT_TRUE(ended.exited) << "signal " << ended.signal;
            EXPECT_EQ(ended.code, c.code);
        }
        EXPECT_FALSE(fs::exists(marker)) << "the clean-up did not run";
    }
    fs::remove(marker);
}

// nohup, and `&` in a script (INT and QUIT), leave signals ignored; a sanitizer or a debugging aid
// may have its own handler.
TEST(ExitCleanup, LeavesASignalIgnoredOrHandledBeforeAsItWas) {
    struct Case {
        const char* what;
        int signalNumber;
        Before before;
        int code;  // 7: the signal did not end the process; 9: the handler in place ended it
    } const cases[] = {
        {"SIGHUP ignored, as under nohup", SIGHUP, Before::IgnoreTheSignal, 7},
        {"SIGINT ignored, as for `&` in a script", SIGINT, Before::IgnoreTheSignal, 7},
        {"SIGQUIT ignored, as for `&` in a script", SIGQUIT, Before::IgnoreTheSignal, 7},
        {"SIGPIPE ignored", SIGPIPE, Before::IgnoreTheSignal, 7},
        {"SIGSEGV with a handler in place", SIGSEGV, Before::HandleTheSignal, 9},
    };
    const fs::path marker = fs::temp_directory_path() / ("feecalc-exit-cleanup-" + std::to_string(getpid()));
    std::strcpy(markerPath, marker.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(marker) << "";
        const Ended ended = runChild(sendTheSignal, c.signalNumber, c.before);
        EXPECT_TRUE(ended.exited) << "ended by " << strsignal(ended.signal);
        EXPECT_EQ(ended.code, c.code);
        // The process did not end by the signal through the clean-up, so the clean-up waits for the
        // process's own end, which _exit skips.
        EXPECT_TRUE(fs::exists(marker));
    }
    fs::remove(marker);
}

}  // namespace
